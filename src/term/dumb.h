// The "dumb" terminal: a picture as a page of characters.
#pragma once
#include "expr/value.h"

// Canvas size in cells; the row's x_extent and y_extent follow them.
extern int16 dumb_width, dumb_height;

// Cell priorities: a cell is overwritten only by a strictly higher one, so
// text wins over marks, marks over curves, curves over the border and the
// border over the axes, whatever the drawing order.
enum dumb_priority_level : signed char {
    DUMB_EMPTY = 0,
    DUMB_AXES = 1,
    DUMB_BORDER = 2,
    DUMB_CURVE = 3,
    DUMB_MARK = 4,
    DUMB_TEXT = 5,
};

void dumb_parse_options();
void dumb_prepare_device();
void dumb_release_device();
void dumb_begin_picture();
void dumb_end_picture();
void dumb_move_to(int16 x, int16 y);
void dumb_line_to(int16 x, int16 y);
void dumb_set_line_type(int16 type);
void dumb_write_text(int16 x, int16 y, const char *text);
void dumb_draw_mark(int16 x, int16 y, int16 mark);
void dumb_draw_arrow(int16 x1, int16 y1, int16 x2, int16 y2, int16 head);

// One cell; cells outside the canvas are ignored.
void dumb_put_cell(int x, int y, char c, signed char priority);
