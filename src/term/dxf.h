// The "dxf" terminal: each picture a whole AutoCAD drawing exchange file.
#pragma once
#include "expr/value.h"

// The driver's state between calls.
struct dxf_state {
    int16 pen_x = 0, pen_y = 0;   // the last point written
    int16 layer = 0;              // 0 .. 6
    bool polyline_open = false;   // a POLYLINE not yet ended with SEQEND
    float text_angle = 0.0f;      // 0.0 or 90.0
    int16 text_alignment = 0;     // 0 left, 1 centre, 2 right
};
extern dxf_state dxf;
