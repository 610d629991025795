// Table output: with the "table" terminal the plot commands print the points
// they computed on output_file instead of drawing them.
#pragma once

#include "base/plot_records.h"

// Prints every curve of the frame, head to end, then flushes output_file.
void print_curve_table(const plot_frame &frame);

// Prints the first frame.count surfaces of the frame, each iso-curve with
// its points, then flushes output_file.
void print_surface_table(const plot_frame &frame);
