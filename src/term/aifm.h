// The "aifm" terminal: Adobe Illustrator 3.0 documents (EPSF-1.2).
#pragma once
#include <string>
#include "expr/value.h"

// The driver's state between calls.
struct aifm_state {
    int16 color = 0;                         // 0 monochrome, 1 color
    std::string font_name = "Times-Roman";   // at most 50 characters
    int16 font_size = 14;                    // points
    bool path_open = false;                  // a path was started and not yet stroked
    int16 path_count = 0;                    // segments in the current path
    int16 text_direction = 0, text_alignment = 0;
    int16 line_type = -2;   // the last set, for the dash after a mark
};
extern aifm_state aifm;
