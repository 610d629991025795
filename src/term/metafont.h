// The "mf" terminal: a Metafont program in which every picture is one
// character of a font.
#pragma once
#include "expr/value.h"

extern int16 mf_char_code;   // the code of the next character
extern double mf_width_inches, mf_height_inches;
extern int16 mf_last_x, mf_last_y;
extern int16 mf_text_alignment;
extern int16 mf_text_angle;   // 0 or 90

void mf_prepare_device();
void mf_release_device();
int16 mf_apply_scale(double x_scale, double y_scale);
void mf_begin_picture();
void mf_end_picture();
void mf_move_to(int16 x, int16 y);
void mf_line_to(int16 x, int16 y);
void mf_set_line_type(int16 type);
void mf_write_text(int16 x, int16 y, const char *text);
int16 mf_set_text_direction(int16 direction);
int16 mf_set_text_alignment(int16 mode);
void mf_draw_arrow(int16 x1, int16 y1, int16 x2, int16 y2, int16 head);
