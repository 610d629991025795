// The "gpic" terminal: pictures as pic programs for groff.
#pragma once
#include "expr/value.h"

// The driver's state between calls.
struct gpic_state {
    float origin_x = 0, origin_y = 0;   // written into each picture, in inches; set by the options
    int16 line_type = 0;                // -2 .. 3
    int16 chain_count = 0;              // 0: no line chain open; 1 after a move; then one more per segment
    int16 text_alignment = 0;
};
extern gpic_state gpic;

void gpic_release_device();   // flushes output_file
