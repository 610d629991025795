// Table output: with the "table" terminal the plot commands print the points
// they computed on output_file instead of drawing them.
#pragma once

// Prints every curve of curve_list, head to end, then flushes output_file.
void print_curve_table();

// Prints the first count surfaces of surface_list, each iso-curve with its
// points, then flushes output_file.
void print_surface_table(int count);
