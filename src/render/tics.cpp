// Tics and grid of the 2-D picture: the step of computed tics, one routine per
// tic kind, and the single tic with its grid line, marks and label; and the
// tic generator the 3-D box shares.
#include "tics.h"
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include "base/interrupt.h"
#include "graphics.h"
#include "term/term.h"

const char *const month_abbrev_table[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char *const weekday_abbrev_table[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

namespace {

constexpr double degree = 0.017453292519943295;   // pi / 180
// The device column and row of the origin in polar mode (not quite 0, so
// that a logarithmic mapping would still be defined).
constexpr double origin_place = 1e-08;

// Widths and precisions beyond this cannot show in a label; a format asking
// for more is not applied.
constexpr long max_format_number = 1000;

// Skips a run of digits and tells whether their number stays within
// max_format_number.
bool skip_format_number(const char *&p) {
    long n = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        if (n <= max_format_number) n = n * 10 + (*p - '0');
        ++p;
    }
    return n <= max_format_number;
}

// True when the format holds at most one conversion and that conversion
// takes a double ("%%" is no conversion).
bool format_takes_one_double(const char *format) {
    int conversions = 0;
    for (const char *p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p && std::strchr("-+ #0", *p)) ++p;
        if (!skip_format_number(p)) return false;
        if (*p == '.') {
            ++p;
            if (!skip_format_number(p)) return false;
        }
        if (*p == 'l') ++p;
        if (!*p || !std::strchr("eEfFgGaA", *p)) return false;
        if (++conversions > 1) return false;
    }
    return true;
}

// The 2-D axes: the view range, and draw_one_ytic or draw_one_xtic.
tic_axis y_tic_axis(const picture_2d &pic) {
    return {pic.y_min, pic.y_max, y_axis, [&pic](double place, const char *format, double spacing, double length) {
                draw_one_ytic(pic, place, format, spacing, length);
            }};
}
tic_axis x_tic_axis(const picture_2d &pic) {
    return {pic.x_min, pic.x_max, x_axis, [&pic](double place, const char *format, double spacing, double length) {
                draw_one_xtic(pic, place, format, spacing, length);
            }};
}

// Computed tics of the 2-D picture. Unlike the 3-D box, the end is cut to the
// range and each tic is tested against the range widened by a hundredth of
// the step here; the minor tics of a log axis are thinned on long spans and
// tested alike; and x tics in polar mode (polar_rule) keep only the first tic
// and one that falls exactly on the loop's limit.
void draw_auto_tics(const tic_axis &a, double start, double step, double end, bool polar_rule) {
    double larger = a.larger();
    if (end == huge_sentinel) end = larger;
    end = std::min(end, larger);
    double tol = step * 0.01;
    double lo = a.smaller() - tol, hi = larger + tol;
    double limit = end + tol;
    for (double t = start; t <= limit;) {
        poll_interrupt();
        if (lo <= t && t <= hi && (!polar_rule || t == start || t == limit))
            a.one_tic(t, a.format(), step, 1.0);
        if (a.axis.is_log && step == 1.0) {
            double span = limit - start;
            int first = span >= 10 ? 10 : 2, increment = span >= 10 ? 5 : span >= 5 ? 3 : 1;
            for_each_minor_tic(t, a.axis.log_base, a.axis.log_base_ln, first, increment, [&](double mt) {
                if (lo <= mt && mt <= hi) a.one_tic(mt, "", step, 0.5);
            });
        }
        if (!advance_tic(t, step)) break;
    }
}

// Month and weekday tics of the 2-D picture: from the least whole number not
// below the range start to the integer part of its end, a divisor-th of the
// count of whole numbers apart (the 3-D box divides their difference).
void draw_name_tics_2d(const tic_axis &a, std::int64_t divisor, const char *const *names, int count, int offset) {
    std::int64_t first = saturate_int32(a.range_min);
    if (static_cast<double>(first) < a.range_min) ++first;
    std::int64_t last = saturate_int32(a.range_max);
    std::int64_t step = (last - first + 1) / divisor;
    if (step < 1) step = 1;
    draw_name_tics(a, first, last, step, names, count, offset);
}

// The label of a tic of the 2-D axis at place: its own format, or the
// axis's, given the place, the radius in polar mode, and the base raised to
// it on a logarithmic axis.
std::string tic_label_2d(const char *format, const axis_settings &axis, double place) {
    double value = polar_mode ? std::fabs(place) + r_axis.range_min : place;
    return tic_label_text(format, axis.tic_format, axis.value_at(value));
}

}  // namespace

std::string format_tic_label(const char *format, double value) {
    char buffer[TIC_LABEL_SIZE];
    if (format_takes_one_double(format)) {
        if (std::snprintf(buffer, sizeof buffer, format, value) < 0) buffer[0] = '\0';
        return buffer;
    }
    return std::string(format, std::min(std::strlen(format), TIC_LABEL_SIZE - 1));
}

double raise_to_int_power(double base, int16 n) {
    double r = 1.0;
    int count = n < 0 ? -static_cast<int>(n) : n;
    for (int i = 0; i < count; ++i) r = base * r;
    return n < 0 ? 1.0 / r : r;
}

int16 tic_step_decade(double l) {
    // An empty range (l is minus infinity) saturates, so a linear step
    // comes out 0.
    int k = to_device(l);
    if (l < 0) k -= 1;
    return static_cast<int16>(std::max(k, -32768));
}

double log_tic_step(double log_base, int16 decade) {
    double step = raise_to_int_power(log_base, decade);
    return step < 1.0 ? 1.0 : step;
}

double choose_tic_step(double a, double b, int16 is_log, double log_base) {
    double l = std::log10(std::fabs(a - b));
    int16 k = tic_step_decade(l);
    if (is_log) return log_tic_step(log_base, k);
    double m = std::pow(10.0, l - k);
    double factor = m <= 2.0 ? 0.2 : m <= 5.0 ? 0.5 : 1.0;
    return raise_to_int_power(10.0, k) * factor;
}

void draw_auto_ytics(const picture_2d &pic, double start, double step, double end) {
    draw_auto_tics(y_tic_axis(pic), start, step, end, false);
}
void draw_auto_xtics(const picture_2d &pic, double start, double step, double end) {
    draw_auto_tics(x_tic_axis(pic), start, step, end, polar_mode != 0);
}
void draw_series_ytics(const picture_2d &pic, double start, double increment, double end) {
    draw_series_tics(y_tic_axis(pic), start, increment, end);
}
void draw_series_xtics(const picture_2d &pic, double start, double increment, double end) {
    draw_series_tics(x_tic_axis(pic), start, increment, end);
}
void draw_listed_ytics(const picture_2d &pic, const tic_list_entry *first) { draw_listed_tics(y_tic_axis(pic), first); }
void draw_listed_xtics(const picture_2d &pic, const tic_list_entry *first) { draw_listed_tics(x_tic_axis(pic), first); }
void draw_month_ytics(const picture_2d &pic) { draw_name_tics_2d(y_tic_axis(pic), 12, month_abbrev_table, 12, 1); }
void draw_month_xtics(const picture_2d &pic) { draw_name_tics_2d(x_tic_axis(pic), 12, month_abbrev_table, 12, 1); }
void draw_weekday_ytics(const picture_2d &pic) { draw_name_tics_2d(y_tic_axis(pic), 14, weekday_abbrev_table, 7, 0); }
void draw_weekday_xtics(const picture_2d &pic) { draw_name_tics_2d(x_tic_axis(pic), 14, weekday_abbrev_table, 7, 0); }

void draw_one_ytic(const picture_2d &pic, double place, const char *format, double spacing, double length_factor) {
    output_driver &row = current_row();
    int16 len = tic_length(row.tick_width, length_factor);
    place = snap_tic_to_zero(place, spacing);
    int16 y = pic.map_y(place);
    int16 x0 = pic.map_x(origin_place);
    if (grid_shown) {
        row.set_line_type(-1);
        if (!polar_mode) {
            row.move_to(pic.area_left, y);
            row.line_to(pic.area_right, y);
        } else {
            row.move_to(x0, y);
            for (int i = 0; i <= 360; ++i) {
                double a = i * degree;
                row.line_to(pic.map_x(place * std::sin(a)), pic.map_y(place * std::cos(a)));
            }
        }
        row.set_line_type(-2);
    }
    int16 xb = polar_mode ? x0 : pic.area_left;
    if (tics_point_inward && !polar_mode) {
        row.move_to(pic.area_left, y);
        row.line_to(wrap16(pic.area_left + len), y);
        row.move_to(pic.area_right, y);
        row.line_to(wrap16(pic.area_right - len), y);
    } else if (tics_point_inward) {
        row.move_to(x0, y);
        row.line_to(wrap16(x0 + len), y);
        row.move_to(x0, y);
        row.line_to(wrap16(x0 - len), y);
    } else {
        row.move_to(xb, y);
        row.line_to(wrap16(xb - len), y);
    }
    std::string text = tic_label_2d(format, y_axis, place);
    if (row.set_text_alignment(2))
        row.write_text(wrap16(xb - row.char_width), y, text.c_str());
    else
        row.write_text(wrap16(xb - text_span(text.size() + 1, row.char_width)), y, text.c_str());
}

void draw_one_xtic(const picture_2d &pic, double place, const char *format, double spacing, double length_factor) {
    output_driver &row = current_row();
    int16 len = tic_length(row.tick_height, length_factor);
    place = snap_tic_to_zero(place, spacing);
    int16 x = pic.map_x(place);
    if (grid_shown) {
        row.set_line_type(-1);
        if (!polar_mode) {
            row.move_to(x, pic.area_bottom);
            row.line_to(x, pic.area_top);
        } else {
            for (int i = 0; i <= 350; i += 10) {
                row.move_to(pic.map_x(origin_place), pic.map_y(origin_place));
                double a = i * degree;
                row.line_to(pic.map_x(-place * std::cos(a)), pic.map_y(-place * std::sin(a)));
                if (i % 90 == 0) {
                    char angle_text[8];
                    std::snprintf(angle_text, sizeof angle_text, "%d", i);
                    std::uint16_t half = text_span(std::strlen(angle_text), row.char_width) / 2;
                    row.write_text(wrap16(pic.map_x(-1.05 * place * std::cos(a)) + half),
                                   pic.map_y(-1.05 * place * std::sin(a)), angle_text);
                }
            }
        }
        row.set_line_type(-2);
    }
    int16 y0 = polar_mode ? pic.map_y(origin_place) : pic.area_bottom;
    if (tics_point_inward && !polar_mode) {
        row.move_to(x, pic.area_bottom);
        row.line_to(x, wrap16(pic.area_bottom + len));
        row.move_to(x, pic.area_top);
        row.line_to(x, wrap16(pic.area_top - len));
    } else if (tics_point_inward) {
        row.move_to(x, y0);
        row.line_to(x, wrap16(y0 + len));
        row.move_to(x, y0);
        row.line_to(x, wrap16(y0 - len));
    } else {
        row.move_to(x, y0);
        row.line_to(x, wrap16(y0 - len));
    }
    std::string text = tic_label_2d(format, x_axis, place);
    int16 y = wrap16(y0 - row.char_height);
    if (row.set_text_alignment(1))
        row.write_text(x, y, text.c_str());
    else
        row.write_text(wrap16(x - text_span(text.size(), row.char_width) / 2), y, text.c_str());
}

// ---------------------------------------------------------------------------
// The generator shared with the 3-D box

series_extent draw_series_tics(const tic_axis &a, double start, double increment, double end) {
    double spacing = a.place_of(increment);
    // The log base is at least 1.1, so the larger end is also the larger in
    // data units.
    double top = a.value_at(a.larger());
    end = end == huge_sentinel ? top : std::min(end, top);
    double tol = increment * 0.01;
    double lo = a.smaller() - tol, hi = a.larger() + tol;
    end += tol;
    start = bounded_tic_series_start(start, increment, lo, end, a.axis.is_log);
    for (double t = start; t <= end;) {
        poll_interrupt();
        double place = a.place_of(t);
        if (lo <= place && place <= hi) a.one_tic(place, a.format(), spacing, 1.0);
        if (!advance_tic(t, increment)) break;
    }
    return {end, spacing};
}

double draw_listed_tics(const tic_axis &a, const tic_list_entry *entry) {
    double spacing = (a.range_max - a.range_min) * 0.1;
    for (; entry; entry = entry->next.get()) {
        double place = a.place_of(entry->position);
        if (between(place, a.range_min, a.range_max) || std::fabs(place - a.range_min) < spacing * 0.01 ||
            std::fabs(place - a.range_max) < spacing * 0.01)
            a.one_tic(place, entry->label.get(), spacing, 1.0);
    }
    return spacing;
}

void draw_name_tics(const tic_axis &a, std::int64_t first, std::int64_t last, std::int64_t step,
                    const char *const *names, int count, int offset) {
    for (std::int64_t t = first; t <= last; t += step) {
        std::int64_t m = (t - offset) % count;
        if (m < 0) m += count;
        a.one_tic(static_cast<double>(t), names[m], static_cast<double>(step), 1.0);
    }
}

void draw_tics_of_kind(const tic_spec &spec, const tic_kind_routines &r, double lo, double hi, double step,
                       const char *unknown_message) {
    switch (spec.kind) {
    case TICS_COMPUTED: r.computed(std::floor(lo / step) * step, step, std::ceil(hi / step) * step); break;
    case TICS_SERIES: r.series(spec.start, spec.increment, spec.end); break;
    case TICS_USER_LIST: r.listed(spec.first.get()); break;
    case TICS_MONTHS: r.months(); break;
    case TICS_DAYS: r.weekdays(); break;
    default: abort_picture(unknown_message);
    }
}

std::string tic_label_text(const char *format, const std::string &axis_format, double value) {
    return format_tic_label(format ? format : axis_format.c_str(), value);
}

int16 tic_length(std::uint16_t tick, double length_factor) { return to_device(tick * length_factor); }

// ---------------------------------------------------------------------------
// Helpers of the tic loops

bool advance_tic(double &t, double step) {
    double next = t + step;
    if (next == t) return false;
    t = next;
    return true;
}

int base_integer_part(double base) {
    if (!(base == base) || base <= 0) return 0;
    return base >= 32767.0 ? 32767 : static_cast<int>(base);
}

std::int64_t saturate_int32(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483648LL;
    return static_cast<std::int64_t>(v);
}

// Steps far below the visible range are jumped over, and a series with more
// tics than device coordinates (int16) is refused, so that a tiny increment
// cannot stall the picture for hours. Ordinary series keep their tics as
// repeated additions.
double bounded_tic_series_start(double start, double increment, double lo, double end, bool is_log) {
    constexpr double MAX_SKIPPED_TIC_STEPS = 1e6;
    if (!is_log && start < lo && (lo - start) / increment > MAX_SKIPPED_TIC_STEPS)
        start += std::floor((lo - start) / increment) * increment;
    double first_visible = is_log ? start : std::max(start, lo);
    if ((end - first_visible) / increment > MAX_SERIES_TICS)
        abort_picture(TOO_MANY_TICS);
    return start;
}
