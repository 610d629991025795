/*
 * Ends plot, splot and replot alike in the not-available error.
 */
#include "command/commands.h"
#include "pending.h"
void plot_command() { not_available("plot"); }
void splot_command() { not_available("splot"); }
void replot_command() { not_available("replot"); }
