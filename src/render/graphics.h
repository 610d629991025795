// The 2-D picture.
#pragma once
#include "command/alloc.h"

// Draws one complete 2-D picture of the first count curves of the list
// through the current driver. Errors do not return. Does not free the list.
void do_plot(plot_curve *list, int count, double x_min, double x_max, double y_min, double y_max);
