/*
 * do_plot ignores its arguments and ends in the not-available error.
 */
#include "render/graphics.h"
#include "pending.h"
void do_plot(plot_curve *, int, double, double, double, double) { not_available("drawing"); }
