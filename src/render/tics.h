// Tics of the 2-D picture, and the tic generator the 3-D box shares with it.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include "settings/settings.h"
#include "expr/value.h"

struct picture_2d;   // graphics.h

extern const char *const month_abbrev_table[12];
extern const char *const weekday_abbrev_table[7];

// Room of a tic label: 101 characters and the end.
inline constexpr std::size_t TIC_LABEL_SIZE = 102;

// The label of a tic: format applied to value when it holds at most one
// conversion and that conversion takes a double; any other format is copied
// as it stands. Cut at TIC_LABEL_SIZE - 1 characters.
std::string format_tic_label(const char *format, double value);

// 1.0 multiplied by base |n| times; the reciprocal for n < 0.
double raise_to_int_power(double base, int16 n);

// The step of computed tics for the range a..b (in decades of log_base on a
// logarithmic axis).
double choose_tic_step(double a, double b, int16 is_log, double log_base);

// One routine per tic kind and axis of the 2-D picture; do_plot calls the y
// member first.
void draw_auto_ytics(const picture_2d &pic, double start, double step, double end);
void draw_auto_xtics(const picture_2d &pic, double start, double step, double end);
void draw_series_ytics(const picture_2d &pic, double start, double increment, double end);
void draw_series_xtics(const picture_2d &pic, double start, double increment, double end);
void draw_listed_ytics(const picture_2d &pic, const tic_list_entry *first);
void draw_listed_xtics(const picture_2d &pic, const tic_list_entry *first);
void draw_month_ytics(const picture_2d &pic);
void draw_month_xtics(const picture_2d &pic);
void draw_weekday_ytics(const picture_2d &pic);
void draw_weekday_xtics(const picture_2d &pic);

// One tic with its grid line, marks and label. format null: the axis's tic
// format. spacing: the step of the tic's family; length_factor: 1.0, or 0.5
// for the minor tics of logarithmic axes.
void draw_one_ytic(const picture_2d &pic, double place, const char *format, double spacing, double length_factor);
void draw_one_xtic(const picture_2d &pic, double place, const char *format, double spacing, double length_factor);

// The tic generator shared by the 2-D picture and the 3-D box. The series
// and list loops, the month and weekday loop, the dispatch by tic kind, the
// snap to 0, the label text and the mark length are the same for both; the
// computed tics and the single tic differ (see draw_auto_tics in tics.cpp and
// box3d.cpp) and each picture keeps its own.

// One axis as the tic loops of a picture see it: its range in axis units
// (logarithms on a logarithmic axis), the axis's settings (tic format and
// logarithmic scale), and the routine that draws one tic of it.
struct tic_axis {
    double range_min, range_max;   // x_min, x_max (2-D); the box range or z_low, z_high (3-D)
    const axis_settings &axis;
    std::function<void(double place, const char *format, double spacing, double length_factor)> one_tic;
    double smaller() const { return std::min(range_min, range_max); }
    double larger() const { return std::max(range_min, range_max); }
    const char *format() const { return axis.tic_format.c_str(); }
    double place_of(double value) const { return axis.place_of(value); }
    double value_at(double place) const { return axis.value_at(place); }
};

// Where a series loop ended: its end with the tolerance (data units), and
// the spacing of its tics (axis units).
struct series_extent {
    double end, spacing;
};

// Series tics from start by increment (data units) while within end, which
// is cut to the top of the range (huge_sentinel: the top itself); a place
// gets a tic when it lies within the range widened by a hundredth of the
// increment.
series_extent draw_series_tics(const tic_axis &a, double start, double increment, double end);
// List tics: an entry's place gets a tic when it lies within the range or
// within a hundredth of the spacing (a tenth of the range) of an end; an
// entry without a label gets the axis's format. Returns the spacing.
double draw_listed_tics(const tic_axis &a, const tic_list_entry *first);
// Month or weekday tics at first, first + step, ... up to last, labelled by
// names[(t - offset) mod count]. The bounds differ between the pictures and
// are their callers' to choose.
void draw_name_tics(const tic_axis &a, std::int64_t first, std::int64_t last, std::int64_t step,
                    const char *const *names, int count, int offset);

// The five tic kinds of one axis.
struct tic_kind_routines {
    std::function<void(double start, double step, double end)> computed;
    std::function<void(double start, double increment, double end)> series;
    std::function<void(const tic_list_entry *first)> listed;
    std::function<void()> months, weekdays;
};
// Calls the routine of spec's kind; computed tics run from the whole step at
// or below lo to the one at or above hi (lo <= hi). Any other kind ends the
// picture with unknown_message.
void draw_tics_of_kind(const tic_spec &spec, const tic_kind_routines &r, double lo, double hi, double step,
                       const char *unknown_message);

// The places of the minor tics after the major tic t of a logarithmic axis:
// t + ln(j) / log_base_ln for j = first, first + increment, ... below the
// integer part of the base.
template <typename F>
void for_each_minor_tic(double t, double log_base, double log_base_ln, int first, int increment, F &&f);

// A place nearer 0 than a hundredth of the spacing is 0, so that rounding
// shows no 1e-17 label.
inline double snap_tic_to_zero(double place, double spacing) {
    return std::fabs(place) < spacing * 0.01 ? 0.0 : place;
}
// The label of a tic: its own format, or the axis's when it has none.
std::string tic_label_text(const char *format, const std::string &axis_format, double value);
// The length of a tic mark: tick (the row's tick width or height) times the
// length factor, truncated.
int16 tic_length(std::uint16_t tick, double length_factor);

// The decade of a range for the step choice: the integer part of l =
// log10|a - b|, one below it for negative l, saturated into int16 (an empty
// range, l minus infinity, gives -32768).
int16 tic_step_decade(double l);
// The step of computed tics on a logarithmic axis: the base raised to the
// decade, at least 1.
double log_tic_step(double log_base, int16 decade);

// Helpers of the tic loops.
// More tics or grid lines than device coordinates (int16) can never be told
// apart; a series asking for more is refused with this message.
inline constexpr double MAX_SERIES_TICS = 32768;
inline constexpr const char *TOO_MANY_TICS = "too many tics: the tic increment is too small for the range";

// The next value of a tic loop, or false when adding the step no longer
// changes it (a step too small for the magnitude would never end the loop).
bool advance_tic(double &t, double step);
// The integer part of a logarithm base, the bound of the minor tic
// multipliers, saturated into int16.
int base_integer_part(double base);
// A range end as a 32-bit integer, saturated (NaN gives 0).
std::int64_t saturate_int32(double v);
// Where a tic series from start by increment should begin for the visible
// range from lo; ends the picture with an error when the series would have
// more tics than device coordinates.
double bounded_tic_series_start(double start, double increment, double lo, double end, bool is_log);

template <typename F>
void for_each_minor_tic(double t, double log_base, double log_base_ln, int first, int increment, F &&f) {
    int bound = base_integer_part(log_base);
    for (int j = first; j < bound; j += increment) f(std::log(static_cast<double>(j)) / log_base_ln + t);
}
