// The 3-D picture.
#pragma once
#include "command/alloc.h"

// Draws one complete 3-D picture of the first count surfaces of the list
// through the current driver. Errors do not return. Does not free the list.
void do_3dplot(plot_surface *list, int count, double x_min, double x_max, double y_min, double y_max,
               double z_min, double z_max);
