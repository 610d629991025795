// The "aifm" terminal: Adobe Illustrator 3.0 documents (EPSF-1.2).
#pragma once
#include <string>
#include "expr/value.h"

extern int16 aifm_color;             // 0 monochrome, 1 color
extern std::string aifm_font_name;   // at most 50 characters
extern int16 aifm_font_size;         // points
extern bool aifm_path_open;          // a path was started and not yet stroked
extern int16 aifm_path_count;        // segments in the current path
extern int16 aifm_text_direction, aifm_text_alignment;
extern int16 aifm_line_type;         // the last set, for the dash after a mark
