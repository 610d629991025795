// The "dxf" terminal: each picture a whole AutoCAD drawing exchange file.
#pragma once
#include "expr/value.h"

extern int16 dxf_pen_x, dxf_pen_y;   // the last point written
extern int16 dxf_layer;              // 0 .. 6
extern bool dxf_polyline_open;       // a POLYLINE not yet ended with SEQEND
extern float dxf_text_angle;         // 0.0 or 90.0
extern int16 dxf_text_alignment;     // 0 left, 1 centre, 2 right
