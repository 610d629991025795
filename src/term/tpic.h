// The "tpic" terminal: LaTeX picture environments drawn with tpic \specials.
#pragma once
#include "expr/value.h"

// The driver's state between calls.
struct tpic_state {
    int16 point_size = 40;   // milli-inches
    int16 line_width = 6;    // milli-inches
    double interval = 0.1;   // inches
    int16 pen_x = 0, pen_y = 0;
    int16 line_type = -1;   // -2 .. 38
    int16 text_direction = 0, text_alignment = 0;
    bool path_open = false;
    int path_count = 0;
};
extern tpic_state tpic;
