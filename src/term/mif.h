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

void mif_prepare_device();
void mif_release_device();
void mif_begin_picture();
void mif_end_picture();
void mif_set_line_type(int16 type);
void mif_move_to(int16 x, int16 y);
void mif_line_to(int16 x, int16 y);
void mif_write_text(int16 x, int16 y, const char *text);
int16 mif_set_text_direction(int16 direction);
int16 mif_set_text_alignment(int16 mode);

// Drops the pending polyline (for a fresh start in tests).
void mif_discard_points();
