// The "gpic" terminal: pictures as pic programs for groff.
#pragma once
#include "expr/value.h"

// The origin written into each picture, in inches; set by the options.
extern float gpic_origin_x, gpic_origin_y;

void gpic_release_device();   // flushes output_file
void gpic_end_picture();
int16 gpic_apply_scale(double x_scale, double y_scale);
void gpic_begin_picture();
void gpic_set_line_type(int16 type);
void gpic_write_text(int16 x, int16 y, const char *text);
int16 gpic_set_text_direction(int16 direction);
int16 gpic_set_text_alignment(int16 mode);
void gpic_draw_arrow(int16 x1, int16 y1, int16 x2, int16 y2, int16 head);
