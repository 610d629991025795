// The "hpgl" terminal (HP-GL for six-pen plotters such as the HP 7475) and
// the "pcl5" terminal (HP-GL/2 inside PCL 5 for the LaserJet III).
#pragma once
#include "expr/value.h"

// State the two drivers share.
extern int16 hpgl_text_direction;
extern int16 hpgl_last_x, hpgl_last_y;   // the last pen position written
extern bool hpgl_pen_up;                  // the next line must lower the pen first
extern int16 hpgl_pen;                    // pen (hpgl) or line type (pcl5); HPGL_NO_PEN for none
extern bool pcl5_in_polyline;             // a "PE" instruction is open
extern bool pcl5_absolute_next;           // the next encoded pair is absolute
constexpr int16 HPGL_NO_PEN = -10;

// The pcl5 options: 0 landscape, 1 portrait; 0 univers, 1 stick, 2 cg_times.
extern int16 pcl5_mode;
extern int16 pcl5_font;
// The height in points of a proportional font, the pitch of a fixed one.
double &pcl5_font_size(int16 font);
void pcl5_reset_fonts();   // every font back to its built-in size
