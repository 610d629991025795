// The item-list and range helpers shared by the 2-D and 3-D evaluations.
#include "plotitems.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include "plot2d.h"
#include "term/term.h"

bool item_continues() { return !at_command_end() && !token_equals(current_token, ","); }

// A number left out leaves the caller's value as it was, so defaults must be set before the call.
// A point type can only follow a line type; typing 3 stores 2.
void read_item_types(int16 *line_type, int16 *point_type) {
    if (!item_continues()) return;
    *line_type = wrap16(saturate_int16(read_value()) - 1);
    if (!item_continues()) return;
    *point_type = wrap16(saturate_int16(read_value()) - 1);
}

void pass_item_tail() {
    // Keyword and operand are skipped together without a check, in the fixed order title, style,
    // types.
    if (token_matches_abbrev(current_token, "t$itle"))
        current_token += 2;
    else if (token_matches_abbrev(current_token, "not$itle"))
        ++current_token;
    if (token_matches_abbrev(current_token, "w$ith")) current_token += 2;
    // The values are thrown away; the call is made for moving current_token past the numbers.
    int16 unused_line_type = 0, unused_point_type = 0;
    read_item_types(&unused_line_type, &unused_point_type);
}

const action_table *compile_plotted_function(plot_frame &frame) {
    parse_target_function = &frame.function;
    return parse_to_scratch_table();
}

void advance_automatic_types(int16 style, int step, int *line_type, int *point_type) {
    if (style == POINTS || style == LINESPOINTS || style == ERRORBARS) *point_type += step;
    *line_type += step;
}

void range_exchange::begin(std::initializer_list<std::pair<axis_range, axis_range>> pairs) {
    // A second exchange would swap the ranges back, so begin does nothing while one is in force.
    if (active_) return;
    count_ = 0;
    for (const auto &p : pairs)
        if (count_ < 2) pairs_[count_++] = p;
    exchange();
    active_ = true;
}

// Clearing active_ lets an explicit undo be followed by the destructor's without swapping twice.
void range_exchange::undo() {
    if (active_) exchange();
    active_ = false;
}

// The swap is its own inverse, so begin and undo share it, provided that no axis appears in both
// pairs. With x at [0:10] and its partner at [-5:5], x samples over [-5:5] until undo. Other
// settings, such as is_log, stay with their axis.
void range_exchange::exchange() {
    for (int k = 0; k < count_; ++k) {
        const axis_range &a = pairs_[k].first, &b = pairs_[k].second;
        std::swap(*a.autoscale_now, *b.autoscale_now);
        std::swap(a.axis->range_min, b.axis->range_min);
        std::swap(a.axis->range_max, b.axis->range_max);
    }
}

void start_value_range(int16 autoscaled, axis_settings &axis, const char *log_refusal) {
    empty_autoscaled_range(autoscaled, axis);
    // An autoscaled range is skipped here, since its emptied maximum is negative and would always
    // be refused.
    if (!autoscaled && axis.is_log && (axis.range_min <= 0 || axis.range_max <= 0))
        report_error_at_token(log_refusal, -1);
}

void empty_autoscaled_range(int16 autoscaled, axis_settings &axis) {
    if (!autoscaled) return;
    // The bounds start inverted so that the first value compared replaces both: 3 gives [3:3].
    axis.range_min = huge_sentinel;
    axis.range_max = -huge_sentinel;
}



void axis_bounds(double low, double high, const axis_settings &axis, const char *log_refusal, double *lo,
                 double *hi) {
    if (axis.is_log && (low <= 0 || high <= 0)) report_error_at_token(log_refusal, -1);
    *lo = axis.place_of(low);
    *hi = axis.place_of(high);
}

void sampling_bounds(const axis_settings &axis, const char *invalid_message, const char *log_refusal, double *lo,
                     double *hi) {
    // Tested before the logarithm check, which would otherwise report an untouched maximum with
    // the wrong message.
    if (axis.range_min == huge_sentinel || axis.range_max == -huge_sentinel)
        report_error_at_token(invalid_message, current_token);
    axis_bounds(axis.range_min, axis.range_max, axis, log_refusal, lo, hi);
}

bool table_terminal_selected() {
    const char *name = current_row().driver_name;
    return name && std::strcmp(name, "table") == 0;
}
