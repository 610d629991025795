// The "gpic" terminal: pictures as pic programs for groff.
#pragma once
#include "expr/value.h"

// The driver's state between calls.
struct gpic_state {
    float origin_x = 0, origin_y = 0;   // written into each picture, in inches; set by the options
};
extern gpic_state gpic;

void gpic_release_device();   // flushes output_file
