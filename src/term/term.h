// The table of output drivers, the selection state and the default operations.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include "expr/value.h"

struct output_driver {
    const char *driver_name;
    const char *driver_summary;
    std::uint16_t x_extent, y_extent, char_height, char_width, tick_height, tick_width;
    void (*parse_options)();
    void (*prepare_device)();
    void (*release_device)();
    void (*end_picture)();
    int16 (*apply_scale)(double x_scale, double y_scale);
    void (*begin_picture)();
    void (*move_to)(int16 x, int16 y);
    void (*line_to)(int16 x, int16 y);
    void (*set_line_type)(int16 type);
    void (*write_text)(int16 x, int16 y, const char *text);
    int16 (*set_text_direction)(int16 direction);
    int16 (*set_text_alignment)(int16 mode);
    void (*draw_mark)(int16 x, int16 y, int16 mark);
    void (*draw_arrow)(int16 x1, int16 y1, int16 x2, int16 y2, int16 head);
};

constexpr int DRIVER_COUNT = 35;

extern output_driver output_driver_table[DRIVER_COUNT];
extern int16 current_driver;
extern int16 driver_ready;
extern std::string driver_options_text;
extern FILE *output_file;

inline output_driver &current_row() { return output_driver_table[current_driver]; }

// Default operations shared by many rows.
void no_options();
void ignore_call();
int16 cannot_scale(double, double);
int16 cannot_rotate(int16);
int16 cannot_align(int16);
