// The "mif" terminal: FrameMaker's Maker Interchange Format 3.00.
#pragma once
#include <string>
#include "expr/value.h"

// The driver's state between calls.
struct mif_state {
    bool in_file = false;     // the file header has been written
    bool in_frame = false;    // a frame is open
    int16 frame_number = 0;   // frames written by the program, never reset
    int16 color = 1;          // 1 colour, 0 monochrome
    int16 polyline = 1;       // 1 polylines, 0 separate vectors
    int16 text_direction = 0;
    int16 group = 0;   // objects carry GroupID group + 1
    // Style attributes, each empty or one attribute between blanks. They are
    // emptied after every object, so an attribute is written only on the first
    // object after it changed.
    std::string pen_text{}, pen_width_text{}, separation_text{}, alignment_text{};
    float start_x = 0, start_y = 0;
    int point_count = 0;   // nodes in the list
};
extern mif_state mif;

// Drops the pending polyline (for a fresh start in tests).
void mif_discard_points();
