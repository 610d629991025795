// The "mif" terminal: FrameMaker's Maker Interchange Format 3.00.
#pragma once
#include "expr/value.h"

extern bool mif_in_file;         // the file header has been written
extern bool mif_in_frame;        // a frame is open
extern int16 mif_frame_number;   // frames written by the program, never reset
extern int16 mif_color;          // 1 colour, 0 monochrome
extern int16 mif_polyline;       // 1 polylines, 0 separate vectors
extern int16 mif_text_direction;
extern int16 mif_group;          // objects carry GroupID mif_group + 1

// Drops the pending polyline (for a fresh start in tests).
void mif_discard_points();
