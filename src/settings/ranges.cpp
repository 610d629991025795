// Ranges of the axes: spreading an empty range, with the warning or the
// refusal that goes with it.
#include "ranges.h"
#include <cmath>
#include <cstdio>
#include "expr/scanner.h"
#include "expr/transcendental.h"

// Catches a range too narrow to plot and either refuses it or widens it in place.
// check_empty_range tests the width, adjust_empty_range rejects a fixed range or warns about an
// autoscaled one, and spread_empty_range sets the new bounds, so 5:5 becomes 4.5:5.5.
void spread_empty_range(double *low, double *high, bool at_zero) {
    if (at_zero) {
        *low = -1;
        *high = 1;
    } else {
        *low *= 0.9;
        *high *= 1.1;
    }
}

void adjust_empty_range(char letter, double *low, double *high, int16 autoscaled, const char *error_message,
                        bool at_zero) {
    if (!autoscaled) report_error_at_token(error_message, current_token);
    // Printed before the spread, which overwrites the old bounds.
    std::fprintf(stderr, "Warning: empty %c range [%g:%g], ", letter, *low, *high);
    spread_empty_range(low, high, at_zero);
    std::fprintf(stderr, "adjusting to [%g:%g]\n", *low, *high);
}

void check_empty_range(char letter, double *low, double *high, int16 autoscaled, const char *error_message) {
    if (!(std::fabs(*high - *low) < zero_threshold)) return;
    // Scaling cannot open 0:0, so a low bound near zero selects -1:1.
    adjust_empty_range(letter, low, high, autoscaled, error_message, std::fabs(*low) < zero_threshold);
}
