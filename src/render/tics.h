// Tics of the 2-D picture, and the tic helpers the 3-D picture shares.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include "command/settings.h"
#include "expr/value.h"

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

// One routine per tic kind and axis; do_plot calls the y member first.
void draw_auto_ytics(double start, double step, double end);
void draw_auto_xtics(double start, double step, double end);
void draw_series_ytics(double start, double increment, double end);
void draw_series_xtics(double start, double increment, double end);
void draw_listed_ytics(const tic_list_entry *first);
void draw_listed_xtics(const tic_list_entry *first);
void draw_month_ytics();
void draw_month_xtics();
void draw_weekday_ytics();
void draw_weekday_xtics();

// One tic with its grid line, marks and label. format null: the axis's tic
// format. spacing: the step of the tic's family; length_factor: 1.0, or 0.5
// for the minor tics of logarithmic axes.
void draw_one_ytic(double place, const char *format, double spacing, double length_factor);
void draw_one_xtic(double place, const char *format, double spacing, double length_factor);

// Helpers of the tic loops, shared by the 2-D and 3-D pictures.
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
