// Reading 2-D text data files into a curve.
#include "datafile2d.h"
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include "base/input_file.h"
#include "base/interrupt.h"
#include "expr/eval.h"
#include "expr/scanner.h"
#include "expr/userdefs.h"
#include "settings/parsers.h"
#include "settings/ranges.h"
#include "settings/settings.h"

input_file_owner open_data_file(int t) {
    std::string name = copy_quoted_file_name(t);
    input_file_owner f(open_input_file(name));
    if (!f) report_system_error_at_token("can't open data file", t);
    return f;
}

// ---------------------------------------------------------------------------
// Lines

data_line_reader::data_line_reader(FILE *file, int file_token)
    : file_(file), file_token_(file_token), block_(new char[BLOCK]) {}

// Reads the next block of the stream; false when nothing is left to read.
bool data_line_reader::refill() {
    pos_ = 0;
    end_ = std::fread(block_.get(), 1, BLOCK, file_);
    if (end_ == 0 && std::ferror(file_)) report_system_error_at_token("can't open data file", file_token_);
    return end_ > 0;
}

bool data_line_reader::next() {
    line_.clear();
    bool ended = false;
    try {
        while (!ended) {
            if (pos_ == end_ && !refill()) break;
            const char *from = block_.get() + pos_;
            const void *nl = std::memchr(from, '\n', end_ - pos_);
            std::size_t n = nl ? static_cast<const char *>(nl) - from + 1 : end_ - pos_;
            line_.append(from, n);
            pos_ += n;
            ended = nl != nullptr;
        }
    } catch (const std::bad_alloc &) {
        report_error_at_token("out of memory for data line", -1);
    }
    std::size_t length = line_.size();
    if (ended && length >= 2 && line_[length - 2] == '\r') {
        line_[length - 2] = '\n';
        line_.pop_back();
    }
    return length > 0;
}

// ---------------------------------------------------------------------------
// Options

void check_read_format(const std::string &format, int max_values, int t) {
    static const char *const refused =
        "read format may hold only %f %e %g %E %G (each with optional * and width), %% and text";
    int storing = 0;
    std::size_t i = 0, n = format.size();
    while (i < n) {
        if (format[i++] != '%') continue;
        if (i < n && format[i] == '%') {
            ++i;
            continue;
        }
        bool suppressed = i < n && format[i] == '*';
        if (suppressed) ++i;
        std::size_t digits = i;
        long width = 0;
        while (i < n && format[i] >= '0' && format[i] <= '9') {
            if (width <= DATA_FIELD_WIDTH_MAX) width = width * 10 + (format[i] - '0');
            ++i;
        }
        if (i > digits && (width == 0 || width > DATA_FIELD_WIDTH_MAX))
            report_error_at_token("read format field width must be 1 to 1024", t);
        if (i >= n || !std::strchr("feEgG", format[i])) report_error_at_token(refused, t);
        ++i;
        if (!suppressed && ++storing > max_values)
            report_error_at_token("read format stores more than " + std::to_string(max_values) + " values", t);
    }
}

// A column number: the magnitude of the expression, truncated.
static int16 read_column() {
    tagged_value v;
    return saturate_int16(magnitude(evaluate_constant_expression(&v)));
}

void parse_curve_file_options(curve_file_options &options, user_function &through_function) {
    if (token_matches_abbrev(current_token, "thru$")) {
        ++current_token;
        parse_target_function = &through_function;
        options.through = parse_to_new_table();
    }
    if (!token_matches_abbrev(current_token, "u$sing")) return;
    options.using_given = true;
    ++current_token;
    if (!at_command_end() && !token_is_string(current_token)) {
        for (int16 &c : options.columns) c = -1;
        options.columns[0] = read_column();
        for (int k = 1; k < 5 && token_equals(current_token, ":"); ++k) {
            ++current_token;
            options.columns[k] = read_column();
        }
    }
    if (!at_command_end() && token_is_string(current_token)) {
        options.format = copy_quoted_token_long(current_token);
        check_read_format(options.format, 5, current_token);
        ++current_token;
    }
}

// ---------------------------------------------------------------------------
// Storing a point

int16 log_scale_value(int16 status, double *value, double base_ln) {
    if (*value < 0) return undefined_point;
    if (*value == 0) {
        *value = -huge_sentinel;
        return out_of_range;
    }
    *value = std::log(*value) / base_ln;
    return status;
}

// The thru function's value for v; NaN where the function is undefined.
static double through(user_function &through_function, double v) {
    make_complex(&through_function.arguments[0], v, 0.0);
    tagged_value result;
    evaluate_action_table(through_function.body.get(), &result);
    return result_undefined ? NAN : real_part(&result);
}

void store_curve_point(plot_curve *curve, point_count i, double x, double y, double ylow, double yhigh,
                       double width, plot_frame &frame) {
    plot_point &p = curve->points[i];
    auto all_held = [&] {
        return data_value_held(x) && data_value_held(y) && data_value_held(ylow) && data_value_held(yhigh) &&
               data_value_held(width);
    };
    // A value the point cannot hold, as read or as thru makes it, and a
    // thru function undefined for a value, leave the point undefined.
    if (!all_held()) {
        p = undefined_data_point();
        return;
    }
    if (frame.through_function.body) {
        y = through(frame.through_function, y);
        ylow = through(frame.through_function, ylow);
        yhigh = through(frame.through_function, yhigh);
        if (!all_held()) {
            p = undefined_data_point();
            return;
        }
    }
    int16 status = in_range;
    double x_read = x;
    if (x_axis.is_log) {
        status = log_scale_value(status, &x, x_axis.log_base_ln);
        // The box width is a length along x: it takes the x axis's base.
        log_scale_value(status, &width, x_axis.log_base_ln);
    }
    if (y_axis.is_log) {
        status = log_scale_value(status, &y, y_axis.log_base_ln);
        log_scale_value(status, &ylow, y_axis.log_base_ln);
        log_scale_value(status, &yhigh, y_axis.log_base_ln);
    }
    if (status == in_range) {
        if (!frame.x_autoscale_now) {
            if (!between(x_read, x_axis.range_min, x_axis.range_max)) status = out_of_range;
        } else {
            widen_range(x_read, &x_axis.range_min, &x_axis.range_max);
        }
    }
    p.point_status = status;
    p.x = x;
    p.y = y;
    p.z = width;
    p.ylow = ylow;
    p.yhigh = yhigh;
}

// ---------------------------------------------------------------------------
// Reading

// The value of the longest decimal number at the start of s (a sign alone,
// or no digits at all, gives 0).
double leading_decimal(const char *s) {
    const char *p = s;
    if (*p == '+' || *p == '-') ++p;
    const char *digits = p;
    while (is_digit(*p)) ++p;
    bool any = p > digits;
    if (*p == '.') {
        const char *frac = ++p;
        while (is_digit(*p)) ++p;
        any = any || p > frac;
    }
    if (!any) return 0.0;
    if (*p == 'e' || *p == 'E') {
        const char *q = p + 1;
        if (*q == '+' || *q == '-') ++q;
        if (is_digit(*q)) {
            while (is_digit(*q)) ++q;
            p = q;
        }
    }
    const char *first = *s == '+' ? s + 1 : s;
    double v = 0.0;
    auto [end, ec] = std::from_chars(first, p, v);
    if (ec == std::errc::result_out_of_range) {
        // Beyond double: what the C library's conversion gives (HUGE_VAL or 0).
        std::string text(first, p);
        v = std::strtod(text.c_str(), nullptr);
    }
    return v;
}

namespace {

// Which fields a line is asked for.
struct column_plan {
    const int16 *columns;   // the five columns of the options
    int16 sorted[5] = {};   // the distinct columns above 0, ascending
    int sorted_count = 0;
    int16 place[5] = {};    // each column's 1-based place in sorted; 0 counter, -1 not given
    int16 highest = 0;

    explicit column_plan(const int16 *c) : columns(c) {
        int16 last = 0;
        for (;;) {
            int16 next = 0;
            for (int k = 0; k < 5; ++k)
                if (c[k] > last && (next == 0 || c[k] < next)) next = c[k];
            if (next == 0) break;
            sorted[sorted_count++] = last = next;
        }
        highest = last;
        for (int k = 0; k < 5; ++k) {
            place[k] = c[k] < 0 ? -1 : 0;
            for (int s = 0; s < sorted_count; ++s)
                if (sorted[s] == c[k]) place[k] = static_cast<int16>(s + 1);
        }
    }
};



// Walks the fields of a line without a format. Returns the number of
// wanted values read into values (in the order of plan.sorted);
// non_numeric tells that the walk stopped at a wanted field that is not a
// number.
int read_fields(const char *s, const column_plan &plan, double values[5], bool &non_numeric) {
    non_numeric = false;
    int got = 0;
    int16 field = 0;
    while (got < plan.sorted_count) {
        s = skip_field_space(s);
        if (*s == '\0') break;
        ++field;
        if (field == plan.sorted[got]) {
            if (!starts_number(*s)) {
                non_numeric = true;
                break;
            }
            values[got++] = leading_decimal(s);
        }
        s = skip_field(s);
    }
    return got;
}

// The point's values a..e from the columns of the options; returns how
// many. by_place: the columns index the values read by their place in the
// sorted list (a field walk), else directly (a format scan, whose count may
// be -1). Column 0 gives the point counter.
int take_columns(const column_plan &plan, const double *read, int read_count, double counter,
                 bool by_place, double out[5]) {
    int n = 0;
    for (int k = 0; k < 5; ++k) {
        if (plan.columns[k] < 0) break;
        int index = by_place ? plan.place[k] : plan.columns[k];
        if (index > read_count) break;
        out[n++] = index == 0 ? counter : read[index - 1];
    }
    return n;
}

void store_by_count(plot_curve *curve, point_count i, const double *v, int n, double counter,
                    plot_frame &frame) {
    switch (n) {
    case 1: store_curve_point(curve, i, counter, v[0], v[0], v[0], -1.0, frame); break;
    case 2: store_curve_point(curve, i, v[0], v[1], v[1], v[1], -1.0, frame); break;
    case 3: store_curve_point(curve, i, v[0], v[1], v[1] - v[2], v[1] + v[2], -1.0, frame); break;
    case 4: store_curve_point(curve, i, v[0], v[1], v[2], v[3], -1.0, frame); break;
    default: store_curve_point(curve, i, v[0], v[1], v[2], v[3], v[4], frame); break;
    }
}

}  // namespace

void read_curve_file(plot_curve *curve, plot_frame &frame) {
    frame.through_function.body.reset();
    curve->plot_type = DATA;
    int file_token = current_token;
    input_file_owner data_file = open_data_file(file_token);

    ++current_token;
    curve_file_options options;
    parse_curve_file_options(options, frame.through_function);
    frame.through_function.body = std::move(options.through);
    column_plan plan(options.columns);
    bool with_format = !options.format.empty();

    data_line_reader reader(data_file.get(), file_token);
    int line_number = 0;
    point_count counter = 0, stored = 0;
    curve->current_points = 0;
    while (reader.next()) {
        poll_interrupt();
        ++line_number;
        const char *line = reader.text();
        if (line[0] == '#') continue;
        if (stored == curve->max_points) {
            point_count grow = stored < 1000 ? stored : 1000;
            curve_resize(curve, stored + (grow > 0 ? grow : 1));
        }
        if (reader.length() == 1 && line[0] == '\n') {
            curve->points[stored++] = undefined_data_point();
            curve->current_points = stored;
            continue;
        }
        double read[5], values[5];
        int n;
        if (with_format) {
            float f[5] = {};
            int scanned = std::sscanf(line, options.format.c_str(), &f[0], &f[1], &f[2], &f[3], &f[4]);
            for (int k = 0; k < 5; ++k) read[k] = f[k];
            n = take_columns(plan, read, scanned, counter, false, values);
        } else {
            bool non_numeric;
            int got = read_fields(line, plan, read, non_numeric);
            if (non_numeric && options.using_given) continue;
            n = take_columns(plan, read, got, counter, true, values);
        }
        if (n == 0) report_error_at_token("bad data on line " + std::to_string(line_number), current_token);
        store_by_count(curve, stored++, values, n, counter, frame);
        curve->current_points = stored;
        ++counter;
    }
    curve->current_points = stored;
    curve_resize(curve, stored);
}

void check_curve_y_range(plot_curve *curve, const plot_frame &frame) {
    auto widen = [](double v) { widen_range(v, &y_axis.range_min, &y_axis.range_max); };
    for (point_count i = 0; i < curve->current_points; ++i) {
        plot_point &p = curve->points[i];
        if (p.point_status != in_range) continue;
        double y = y_axis.value_at(p.y);
        if (!frame.y_autoscale_now) {
            if (!polar_mode && !between(y, y_axis.range_min, y_axis.range_max)) p.point_status = out_of_range;
        } else {
            widen(y);
            if (curve->plot_style == ERRORBARS) {
                widen(y_axis.value_at(p.ylow));
                widen(y_axis.value_at(p.yhigh));
            }
        }
    }
}
