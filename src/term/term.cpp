// Temporary table until the drivers land: only the row "unknown".
#include "term.h"

void no_options() { driver_options_text.clear(); }
void ignore_call() {}
int16 cannot_scale(double, double) { return 0; }
int16 cannot_rotate(int16) { return 0; }
int16 cannot_align(int16) { return 0; }
static void ignore_xy(int16, int16) {}
static void ignore_type(int16) {}
static void ignore_text(int16, int16, const char *) {}
static void ignore_mark(int16, int16, int16) {}
static void ignore_arrow(int16, int16, int16, int16, int16) {}

output_driver output_driver_table[DRIVER_COUNT] = {
    {"unknown", "Unknown terminal type - not a plotting device", 100, 100, 1, 1, 1, 1, no_options,
     ignore_call, ignore_call, ignore_call, cannot_scale, ignore_call, ignore_xy, ignore_xy, ignore_type,
     ignore_text, cannot_rotate, cannot_align, ignore_mark, ignore_arrow},
};
int16 current_driver = 0;
int16 driver_ready = 0;
std::string driver_options_text;
FILE *output_file = stdout;
