// Table output: with the "table" terminal the plot commands print the points
// they computed on output_file instead of drawing them.
#pragma once

// Prints every curve of curve_list, head to end, then flushes output_file.
void print_curve_table();
