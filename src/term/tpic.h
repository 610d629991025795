// The "tpic" terminal: LaTeX picture environments drawn with tpic \specials.
#pragma once
#include "expr/value.h"

extern int16 tpic_point_size;   // milli-inches
extern int16 tpic_line_width;   // milli-inches
extern double tpic_interval;    // inches
extern int16 tpic_pen_x, tpic_pen_y;
extern int16 tpic_line_type;    // -2 .. 38
extern int16 tpic_text_direction, tpic_text_alignment;

void tpic_prepare_device();
int16 tpic_apply_scale(double x_scale, double y_scale);
void tpic_begin_picture();
void tpic_end_picture();
void tpic_move_to(int16 x, int16 y);
void tpic_line_to(int16 x, int16 y);
void tpic_set_line_type(int16 type);
void tpic_write_text(int16 x, int16 y, const char *text);
int16 tpic_set_text_direction(int16 direction);
int16 tpic_set_text_alignment(int16 mode);
void tpic_draw_mark(int16 x, int16 y, int16 mark);
void tpic_draw_arrow(int16 x1, int16 y1, int16 x2, int16 y2, int16 head);
