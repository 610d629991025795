// The "hpgl" terminal (HP-GL for six-pen plotters such as the HP 7475) and
// the "pcl5" terminal (HP-GL/2 inside PCL 5 for the LaserJet III).
#pragma once
#include "expr/value.h"

constexpr int16 HPGL_NO_PEN = -10;

// The state the hpgl and pcl5 drivers share between calls.
struct hpgl_state {
    int16 text_direction = 0;
    int16 last_x = -10, last_y = -10;   // the last pen position written
    bool pen_up = true;                 // the next line must lower the pen first
    int16 pen = HPGL_NO_PEN;            // pen (hpgl) or line type (pcl5); HPGL_NO_PEN for none
};
extern hpgl_state hpgl;

// The pcl5 driver's own state between calls.
struct pcl5_state {
    bool in_polyline = false;     // a "PE" instruction is open
    bool absolute_next = false;   // the next encoded pair is absolute
    // The options: 0 landscape, 1 portrait; 0 univers, 1 stick, 2 cg_times.
    int16 mode = 0;
    int16 font = 0;
};
extern pcl5_state pcl5;

// The height in points of a proportional font, the pitch of a fixed one.
double &pcl5_font_size(int16 font);
void pcl5_reset_fonts();   // every font back to its built-in size
