// The "mf" terminal: a Metafont program in which every picture is one
// character of a font.
#pragma once
#include "expr/value.h"

extern int16 mf_char_code;   // the code of the next character
extern double mf_width_inches, mf_height_inches;
extern int16 mf_last_x, mf_last_y;
extern int16 mf_text_alignment;
extern int16 mf_text_angle;   // 0 or 90
