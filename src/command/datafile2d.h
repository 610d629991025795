// 2-D text data files read into a curve.
#pragma once
#include <cstdio>
#include "alloc.h"

// The data file being read by the plot commands (closed when a read ends).
extern FILE *data_file;

// Reads the file named by the quoted token at current_token, with its
// thru/using/format options, into the curve.
void read_curve_file(plot_curve *curve);
// Marks and widens for the y range once the item's style is known.
void check_curve_y_range(plot_curve *curve);
