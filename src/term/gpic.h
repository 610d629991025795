// The "gpic" terminal: pictures as pic programs for groff.
#pragma once
#include "expr/value.h"

// The origin written into each picture, in inches; set by the options.
extern float gpic_origin_x, gpic_origin_y;

void gpic_release_device();   // flushes output_file
