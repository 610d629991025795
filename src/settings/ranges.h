// Ranges of the axes: the tests and the widening that the readers, the plot
// commands and the pictures share.
#pragma once
#include "expr/value.h"

// v between a and b inclusive, in either order.
inline bool between(double v, double a, double b) { return a <= b ? (a <= v && v <= b) : (b <= v && v <= a); }

// Widens the range from *low to *high to include v (the readers and the
// 3-D evaluation widen autoscaled ranges with it).
inline void widen_range(double v, double *low, double *high) {
    if (v < *low) *low = v;
    if (v > *high) *high = v;
}

// Widens an empty range: to [-1:1] when at_zero, else its low bound times 0.9
// and its high bound times 1.1.
void spread_empty_range(double *low, double *high, bool at_zero);

// An empty range (the callers decide what counts as empty): when fixed,
// error_message is reported at the current token; when autoscaled, a warning
// on standard error ("Warning: empty <letter> range [lo:hi], adjusting to
// [..]") and the range is spread (see spread_empty_range).
void adjust_empty_range(char letter, double *low, double *high, int16 autoscaled, const char *error_message,
                        bool at_zero);

// A range narrower than zero_threshold: when autoscaled, warns on standard
// error ("Warning: empty <letter> range [lo:hi], adjusting to [..]") and
// widens it; when fixed, reports error_message at the current token.
void check_empty_range(char letter, double *low, double *high, int16 autoscaled, const char *error_message);
