// Small parsers shared by set and the plot commands: the inside of a range
// bracket, the style word, and the reading of numeric option arguments.
#pragma once
#include "expr/value.h"

// The drawing style of a plot item (plot_curve::plot_style,
// plot_surface::plot_style, data_plot_style, function_plot_style).
enum plot_style_code : int16 {
    LINES = 0,
    POINTS = 1,
    IMPULSES = 2,
    LINESPOINTS = 3,
    DOTS = 4,
    ERRORBARS = 5,
    BOXES = 6,
    BOXERRORBARS = 7,
    STEPS = 8,
};

// Reads the inside of a bracketed range; current_token is the token after
// "[". Each bound given is stored at once through low or high. Returns 1 when
// at least one bound was given. The closing "]" is left for the caller.
int16 parse_range_bounds(double *low, double *high);

// Consumes the keyword that introduces a style ("with", or "style" of set
// data style) and the style word after it; returns the style's code.
int16 parse_plot_style_keyword();

// Numeric arguments: the constant expression at current_token, read as its
// real part (a value) or its magnitude (a size).
double read_value();
double read_size();

// A number rounded to single precision; magnitudes beyond the largest
// float saturate at it.
float narrow_to_float(double x);
