// Reading 3-D data files into surfaces.
#include "datafile3d.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include "binary.h"
#include "datafile2d.h"
#include "settings/parsers.h"
#include "settings/settings.h"
#include "expr/eval.h"
#include "expr/scanner.h"
#include "base/interrupt.h"

namespace {

struct iso_curve_deleter {
    void operator()(iso_curve *c) const { iso_curve_free(c); }
};
using iso_curve_owner = std::unique_ptr<iso_curve, iso_curve_deleter>;

// Frees a chain of iso-curves linked through next.
void free_iso_chain(iso_curve *c) {
    while (c) {
        iso_curve *next = c->next;
        iso_curve_free(c);
        c = next;
    }
}
struct iso_chain_owner {
    iso_curve *head = nullptr;
    ~iso_chain_owner() { free_iso_chain(head); }
};

std::int32_t count_iso_curves(const plot_surface *s) {
    std::int32_t n = 0;
    for (const iso_curve *c = s->iso_curves; c; c = c->next) ++n;
    return n;
}

// The iso-curve count is 16 bits wide in the record; the readers count in
// 32 bits and never size anything by the record's count.
void set_iso_curves_read(plot_surface *s, std::int32_t n) { s->iso_curves_read = saturate_int16(n); }

int16 read_column() {
    tagged_value v;
    return saturate_int16(magnitude(evaluate_constant_expression(&v)));
}

bool is_blank_line(const data_line_reader &r) { return r.length() == 1 && r.text()[0] == '\n'; }

// How a line is read. Without a read format its fields are walked from
// column 1 to last_column: each must be a number (the columns not wanted
// are read as numbers too, not kept), and the wanted ones give the values
// in ascending column order. Value k of the line is for the axis order[k]
// (0 x, 1 y, 2 z). swap_angles: the two values of a spherical or
// cylindrical line come y column first.
struct scan_plan {
    int16 column[3] = {1, 2, 3};   // by axis: its column, from 1
    int order[3] = {0, 1, 2};
    bool swap_angles = false;
    int16 last_column = 0;
    bool wanted[3] = {};   // by axis: its column is read
};

bool wants_column(const scan_plan &plan, int column) {
    return (plan.wanted[0] && column == plan.column[0]) || (plan.wanted[1] && column == plan.column[1]) ||
           (plan.wanted[2] && column == plan.column[2]);
}

scan_plan plan_scan(const surface_file_options &o) {
    scan_plan plan;
    plan.column[0] = o.surface_x_column;
    plan.column[1] = o.surface_y_column;
    plan.column[2] = o.surface_z_column;
    if (mapping3d_mode == MAP3D_CARTESIAN) {
        if (o.surface_one_column) {
            plan.wanted[2] = true;
            plan.last_column = o.surface_z_column;
        } else {
            // The values come in ascending column order.
            const int16 column[3] = {o.surface_x_column, o.surface_y_column, o.surface_z_column};
            for (int a = 0; a < 3; ++a) {
                int place = 0;
                for (int b = 0; b < 3; ++b)
                    if (column[b] < column[a]) ++place;
                plan.order[place] = a;
            }
            plan.wanted[0] = plan.wanted[1] = plan.wanted[2] = true;
            plan.last_column = std::max({o.surface_x_column, o.surface_y_column, o.surface_z_column});
        }
    } else {
        if (o.surface_one_column)
            report_error_at_token("Two or three columns for spherical/cylindrical coords.", current_token);
        plan.swap_angles = o.surface_y_column < o.surface_x_column;
        plan.wanted[0] = plan.wanted[1] = true;
        plan.last_column = std::max(o.surface_x_column, o.surface_y_column);
    }
    return plan;
}

// The values of a line without a read format, as the plan walks it; the
// count is the number of wanted values read before the walk stopped (at
// the end of the line or at a field that is not a number).
int read_line_values(const char *s, const scan_plan &plan, float v[3]) {
    int n = 0;
    for (int column = 1; column <= plan.last_column; ++column) {
        s = skip_field_space(s);
        if (!starts_number(*s)) break;
        if (wants_column(plan, column)) v[n++] = static_cast<float>(leading_decimal(s));
        s = skip_field(s);
    }
    return n;
}

// The iso-curves of one data set as the lines come.
class surface_builder {
public:
    surface_builder(plot_surface *s, const plot_frame &frame)
        : s_(s), frame_(frame), current_(iso_curve_alloc(sampling_rate)) {}

    std::int32_t finished() const { return finished_; }
    point_count points() const { return points_; }

    // Finishes a non-empty current iso-curve: onto the surface's list, a
    // new one started when more lines may follow.
    void finish_current(bool start_next) {
        if (points_ == 0) return;
        if (first_length_ < 0) first_length_ = points_;
        iso_curve *c = current_.release();
        c->current_points = points_;
        c->next = s_->iso_curves;
        s_->iso_curves = c;
        set_iso_curves_read(s_, ++finished_);
        if (points_ != first_length_) s_->is_grid = 0;
        points_ = 0;
        if (start_next) current_.reset(iso_curve_alloc(first_length_));
    }

    // Stores a point given in data units. A value it cannot hold (one
    // beyond huge_sentinel or single precision, or an infinity or NaN of a
    // read format) makes the point undefined; it widens no range.
    void store(float x, float y, float z) {
        if (points_ == current_->max_points) {
            point_count grow = points_ < 1000 ? points_ : 1000;
            iso_curve_resize(current_.get(), points_ + (grow > 0 ? grow : 1));
        }
        plot_point &p = current_->points[points_];
        if (!(data_value_held(x) && data_value_held(y) && data_value_held(z))) {
            p = undefined_data_point();
            ++points_;
            return;
        }
        p.point_status = in_range;
        p.x = surface_axis_value(x, x_axis, "X value must be above 0 for log scale!");
        p.y = surface_axis_value(y, y_axis, "Y value must be above 0 for log scale!");
        p.z = surface_axis_value(z, z_axis, "Z value must be above 0 for log scale!");
        p.ylow = p.yhigh = 0;
        ++points_;
        if (frame_.x_autoscale_now) widen_range(x, &x_axis.range_min, &x_axis.range_max);
        if (frame_.y_autoscale_now) widen_range(y, &y_axis.range_min, &y_axis.range_max);
        if (frame_.z_autoscale_now) widen_range(z, &z_axis.range_min, &z_axis.range_max);
    }

private:
    plot_surface *s_;
    const plot_frame &frame_;
    iso_curve_owner current_;
    point_count points_ = 0;
    std::int32_t finished_ = 0;
    point_count first_length_ = -1;
};

constexpr double DEGREE = 0.017453292519943295;

// One data line scanned into a point.
void store_line(surface_builder &b, const char *line, const scan_plan &plan, const surface_file &f) {
    float v[3] = {0, 0, 0};
    int n = f.options.surface_format_given ? std::sscanf(line, f.options.surface_format.c_str(), &v[0], &v[1], &v[2])
                                 : read_line_values(line, plan, v);
    const bool mapped = mapping3d_mode != MAP3D_CARTESIAN;
    // Under a mapping only the two angles are used (the radius is 1), also
    // when a read format gives a third value.
    if (n == 3 && mapped) n = 2;
    if (n == 3 && f.options.surface_one_column && !f.options.surface_format_given) n = 1;
    float x, y, z;
    switch (n) {
    case 1:
        if (!f.options.surface_one_column && !f.options.surface_format_given)
            report_error_at_token("3 columns expected, only 1 found", current_token);
        x = static_cast<float>(b.points());
        y = static_cast<float>(b.finished());
        z = v[0];
        if (parametric_mode) report_error_at_token("Must be in non parametric mode.", -1);
        break;
    case 2: {
        if (plan.swap_angles) std::swap(v[0], v[1]);
        if (!mapped) report_error_at_token("2 columns found, 1 or 3 expected", current_token);
        const double r = 1;
        float t = v[0];
        if (angles_are_degrees) t = static_cast<float>(t * DEGREE);
        if (mapping3d_mode == MAP3D_SPHERICAL) {
            float p = v[1];
            if (angles_are_degrees) p = static_cast<float>(p * DEGREE);
            x = static_cast<float>(r * std::cos(t) * std::cos(p));
            y = static_cast<float>(r * std::sin(t) * std::cos(p));
            z = static_cast<float>(r * std::sin(p));
        } else {
            x = static_cast<float>(r * std::cos(t));
            y = static_cast<float>(r * std::sin(t));
            z = v[1];
        }
        break;
    }
    case 3: {
        float *axis[3] = {&x, &y, &z};
        for (int k = 0; k < 3; ++k) *axis[plan.order[k]] = v[k];
        if (!parametric_mode) report_error_at_token("Must be in parametric mode.", -1);
        break;
    }
    default:
        report_error_at_token("bad data on line " + std::to_string(f.surface_line_number), current_token);
    }
    b.store(x, y, z);
}

// Passes over the item's surface_index data sets: each ends at two blank lines in a
// row (any other line, a comment too, breaks the pair).
void skip_data_sets(surface_file &f) {
    data_line_reader &reader = *f.surface_reader;
    int skipped = 0;
    bool previous_blank = false;
    while (skipped < f.options.surface_index) {
        if (!reader.next()) report_error_at_token("mesh index overflow", -1);
        poll_interrupt();
        ++f.surface_line_number;
        const bool blank = is_blank_line(reader);
        if (blank && previous_blank) {
            ++skipped;
            previous_blank = false;
        } else {
            previous_blank = blank;
        }
    }
}

// Reads the lines of one data set; sets data_file_continues when it ended
// at two blank lines.
void read_text_set(plot_surface *s, const scan_plan &plan, const plot_frame &frame, surface_file &f) {
    data_line_reader &reader = *f.surface_reader;
    surface_builder b(s, frame);
    bool previous_blank = false;
    while (reader.next()) {
        poll_interrupt();
        ++f.surface_line_number;
        if (reader.text()[0] == '#') continue;
        if (is_blank_line(reader)) {
            if (previous_blank) {
                f.data_file_continues = 1;
                break;
            }
            previous_blank = true;
            b.finish_current(true);
            continue;
        }
        previous_blank = false;
        store_line(b, reader.text(), plan, f);
    }
    b.finish_current(false);
}

// For a grid: one iso-curve across the others for each point index, so that
// the surface is drawn as a mesh. They go behind the others, the one for the
// last index first.
void add_crossing_iso_curves(plot_surface *s) {
    const std::int32_t k = count_iso_curves(s);
    point_count m = s->iso_curves ? s->iso_curves->current_points : 0;
    for (const iso_curve *c = s->iso_curves; c; c = c->next)
        if (c->current_points < m) m = c->current_points;
    if (m <= 0) return;
    // Pushing each new curve on the head leaves them last index first.
    iso_chain_owner fresh;
    for (point_count i = 0; i < m; ++i) {
        iso_curve *c = iso_curve_alloc(k);
        c->current_points = k;
        c->next = fresh.head;
        fresh.head = c;
    }
    std::int32_t j = 0;
    for (const iso_curve *c = s->iso_curves; c; c = c->next, ++j) {
        poll_interrupt();
        point_count i = m - 1;
        for (iso_curve *f = fresh.head; f; f = f->next, --i) f->points[j] = c->points[i];
    }
    iso_curve *tail = s->iso_curves;
    while (tail->next) tail = tail->next;
    tail->next = fresh.head;
    fresh.head = nullptr;
}

// What every data set gets once its iso-curves are read.
void finish_surface(plot_surface *s, surface_file &f) {
    if (f.options.surface_index >= 0) f.data_file_continues = 0;
    if (!f.data_file_continues) {
        if (count_iso_curves(s) <= 1) s->is_grid = 0;
        end_surface_file(f);
    }
    if (dgrid3d_enabled) grid_scattered_surface(s);
    if (count_iso_curves(s) <= 1) s->is_grid = 0;
    if (s->is_grid && !hidden3d_flag) add_crossing_iso_curves(s);
}

// The distance of the inverse-distance weights in the norm n.
double grid_distance(double a, double b, int n) {
    double q = a * a + b * b;
    switch (n) {
    case 1: return a + b;
    case 2: return q;
    case 4: return q * q;
    case 8: q *= q; return q * q;
    case 16: q *= q; q *= q; return q * q;
    default: return std::pow(a, n) + std::pow(b, n);
    }
}

// The z of the point nearest to (x, y).
double nearest_height(const iso_curve *curves, double x, double y) {
    double nearest = 0, z = 0;
    bool any = false;
    for (const iso_curve *o = curves; o; o = o->next)
        for (point_count k = 0; k < o->current_points; ++k) {
            const plot_point &p = o->points[k];
            if (p.point_status == undefined_point) continue;
            const double h = std::hypot(p.x - x, p.y - y);
            if (!any || h < nearest) {
                nearest = h;
                z = p.z;
                any = true;
            }
        }
    return z;
}

}  // namespace

double surface_axis_value(double v, const axis_settings &axis, const char *refusal) {
    if (axis.is_log && v <= 0) report_error_at_token(refusal, -1);
    return axis.place_of(v);
}

void end_surface_file(surface_file &f) {
    f.surface_reader.reset();
    f.data_file.reset();
    f.data_file_continues = 0;
}

void parse_surface_file_options(surface_file_options &o) {
    o.surface_index = -1;
    o.surface_one_column = 0;
    o.surface_x_column = 1;
    o.surface_y_column = 2;
    o.surface_z_column = 3;
    o.surface_format_given = 0;
    o.surface_format.clear();
    if (token_matches_abbrev(current_token, "i$ndex")) {
        ++current_token;
        o.surface_index = read_column();
    }
    if (!token_matches_abbrev(current_token, "u$sing")) {
        if (!parametric_mode) {
            o.surface_one_column = 1;
            o.surface_z_column = 1;
        }
        return;
    }
    ++current_token;
    if (!at_command_end() && !token_is_string(current_token)) {
        int given = 1;
        o.surface_z_column = read_column();
        o.surface_one_column = 1;
        if (token_equals(current_token, ":")) {
            ++current_token;
            o.surface_one_column = 0;
            o.surface_y_column = o.surface_z_column;
            o.surface_z_column = read_column();
            given = 2;
            if (token_equals(current_token, ":")) {
                ++current_token;
                o.surface_x_column = o.surface_y_column;
                o.surface_y_column = o.surface_z_column;
                o.surface_z_column = read_column();
                given = 3;
            }
        }
        if (given == 2) {
            if (mapping3d_mode == MAP3D_CARTESIAN)
                report_error_at_token("Must specify 1 or 3 columns", current_token);
            // Under a mapping the two columns are the two angles.
            o.surface_x_column = o.surface_y_column;
            o.surface_y_column = o.surface_z_column;
        }
        if (!o.surface_one_column) {
            const bool repeated = given == 3 ? o.surface_x_column == o.surface_y_column ||
                                                   o.surface_y_column == o.surface_z_column ||
                                                   o.surface_x_column == o.surface_z_column
                                             : o.surface_x_column == o.surface_y_column;
            if (repeated) report_error_at_token("Columns must be distinct", current_token);
        }
    }
    if (!at_command_end() && token_is_string(current_token)) {
        o.surface_format = copy_quoted_token_long(current_token);
        check_read_format(o.surface_format, 3, current_token);
        o.surface_format_given = 1;
        ++current_token;
    }
}

void read_surface_file(plot_surface *s, const plot_frame &frame, surface_file &f) {
    const bool continuing = f.data_file_continues && f.data_file && f.surface_reader;
    if (!continuing) end_surface_file(f);
    s->plot_type = DATA3D;
    s->is_grid = 1;
    int file_token = current_token;
    if (!continuing) {
        f.data_file = open_data_file(file_token);
        f.surface_line_number = 0;
        ++current_token;
        parse_surface_file_options(f.options);
    }
    const scan_plan plan = plan_scan(f.options);
    surface_replace_iso_curves(s, 0, 0, 0, 0);
    s->iso_curves_read = 0;
    s->is_grid = 1;
    if (!continuing) {
        if (looks_binary(f.data_file.get())) {
            // There is no text mode to leave: the stream reads the same
            // bytes either way.
            iso_curve *last;
            read_binary_surface(s, f.data_file.get(), &last, frame);
            finish_surface(s, f);
            return;
        }
        f.surface_reader = std::make_unique<data_line_reader>(f.data_file.get(), file_token);
    }
    f.data_file_continues = 0;
    if (!continuing && f.options.surface_index > 0) skip_data_sets(f);
    read_text_set(s, plan, frame, f);
    finish_surface(s, f);
}

void grid_scattered_surface(plot_surface *s) {
    bool any = false;
    double x_min = 0, x_max = 0, y_min = 0, y_max = 0;
    for (const iso_curve *c = s->iso_curves; c; c = c->next)
        for (point_count i = 0; i < c->current_points; ++i) {
            const plot_point &p = c->points[i];
            if (p.point_status == undefined_point) continue;
            if (!any) {
                x_min = x_max = p.x;
                y_min = y_max = p.y;
                any = true;
            }
            widen_range(p.x, &x_min, &x_max);
            widen_range(p.y, &y_min, &y_max);
        }
    if (!any) return;
    const int rows = dgrid3d_rows, cols = dgrid3d_cols, norm = dgrid3d_norm;
    const double dx = (x_max - x_min) / (cols - 1), dy = (y_max - y_min) / (rows - 1);

    iso_chain_owner old;
    old.head = s->iso_curves;
    s->iso_curves = nullptr;
    s->iso_curves_read = saturate_int16(cols);
    s->is_grid = 1;
    double x = x_min;
    for (int i = 0; i < cols; ++i, x += dx) {
        iso_curve *c = iso_curve_alloc(rows + 1);
        c->next = s->iso_curves;
        s->iso_curves = c;
        double y = y_min;
        for (int j = 0; j < rows; ++j, y += dy) {
            poll_interrupt();
            double sum_w = 0, sum_wz = 0;
            for (const iso_curve *o = old.head; o; o = o->next)
                for (point_count k = 0; k < o->current_points; ++k) {
                    const plot_point &p = o->points[k];
                    if (p.point_status == undefined_point) continue;
                    const double d = grid_distance(std::fabs(p.x - x), std::fabs(p.y - y), norm);
                    // A point at the node (or so near that the distance
                    // underflows) weighs huge_sentinel; no weight is infinite.
                    const double w = d > 1 / huge_sentinel ? 1 / d : huge_sentinel;
                    sum_w += w;
                    sum_wz += w * p.z;
                }
            // When every distance overflowed, every weight is 0: the nearest
            // point, which the weights tend to, gives the height.
            const double z = sum_w > 0 ? sum_wz / sum_w : nearest_height(old.head, x, y);
            c->points[j] = plot_point{in_range, x, y, z, 0, 0};
        }
        c->current_points = rows;
    }
}
