// The "dumb" terminal: a picture as a page of characters.
#pragma once
#include "expr/value.h"

// The driver's state between calls.
struct dumb_state {
    int16 width = 79, height = 24;   // canvas cells; the row's x_extent and y_extent follow them
};
extern dumb_state dumb;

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

// One cell; cells outside the canvas are ignored.
void dumb_put_cell(int x, int y, char c, signed char priority);
