// The "mf" terminal: a Metafont program in which every picture is one
// character of a font.
#pragma once
#include "expr/value.h"

// The driver's state between calls.
struct mf_state {
    int16 char_code = 0;   // the code of the next character
    double width_inches = 5, height_inches = 3;
    int16 last_x = 0, last_y = 0;
    int16 text_alignment = 0;
    int16 text_angle = 0;   // 0 or 90
    int16 line_row = 2;
    int16 pen_set = 0;   // a pen was picked up in this character
    int16 solid = 1;
    int16 dash_index = 0;
    double dash_left = 0;
};
extern mf_state mf;
