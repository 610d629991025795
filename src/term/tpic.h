// The "tpic" terminal: LaTeX picture environments drawn with tpic \specials.
#pragma once
#include "expr/value.h"

extern int16 tpic_point_size;   // milli-inches
extern int16 tpic_line_width;   // milli-inches
extern double tpic_interval;    // inches
extern int16 tpic_pen_x, tpic_pen_y;
extern int16 tpic_line_type;    // -2 .. 38
extern int16 tpic_text_direction, tpic_text_alignment;
