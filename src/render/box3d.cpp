// The base of the 3-D box with its corner tracking, the tics of the three box
// axes in their five kinds, and the axis labels.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include "base/interrupt.h"
#include "graph3d.h"
#include "graphics.h"
#include "tics.h"
#include "term/term.h"

namespace {

// ---------------------------------------------------------------------------
// Base

device_point project_base(picture_3d &pic, double x, double y) { return project_point_3d(pic, x, y, pic.z_min3d); }

// A base line from (x1, y1) to (x2, y2); both ends are offered as corners.
void draw_base_line(picture_3d &pic, double x1, double y1, double x2, double y2, box_corner_tracker &corners) {
    device_point a = project_base(pic, x1, y1), b = project_base(pic, x2, y2);
    pen_set_position(pic, a);
    pen_draw_to(pic, b);
    track_box_corners(pic, a.x, a.y, corners, x1, y1);
    track_box_corners(pic, b.x, b.y, corners, x2, y2);
}

// The places of one family of grid lines.
struct grid_family {
    double start = 0, step = 0;
    long count = 0;
};

// The grid lines of one axis: at its tic series when its tics are a series,
// else count lines spread over the box range. A series without an end runs
// to the end of the box range.
grid_family grid_places(const axis_settings &axis, double lo_end, double hi_end, long count) {
    grid_family g;
    const tic_spec &spec = axis.tic_spec;
    if (axis.tics_shown && spec.kind == TICS_SERIES) {
        double end = spec.end == huge_sentinel ? std::max(lo_end, hi_end) : spec.end;
        double lines = std::trunc((end - spec.start) / spec.increment) + 1;
        if (lines > MAX_SERIES_TICS) abort_picture(TOO_MANY_TICS);
        g.start = spec.start;
        g.step = spec.increment;
        g.count = lines > 0 ? static_cast<long>(lines) : 0;
        return g;
    }
    g.start = lo_end;
    g.count = count;
    g.step = count > 1 ? (hi_end - lo_end) / static_cast<double>(count - 1) : 0;
    return g;
}

// The first and the last line of a family are outlines, the others grid.
void select_family_line_type(long i, long count) { select_line_type_3d(i == 0 || i == count - 1 ? -2 : -1); }

void draw_base_grid(picture_3d &pic, long count_x, long count_y, box_corner_tracker &corners) {
    grid_family xs = grid_places(x_axis, pic.x_min3d, pic.x_max3d, count_x);
    grid_family ys = grid_places(y_axis, pic.y_min3d, pic.y_max3d, count_y);
    for (long j = 0; j < ys.count; ++j) {
        poll_interrupt();
        double y = ys.start + static_cast<double>(j) * ys.step;
        select_family_line_type(j, ys.count);
        draw_base_line(pic, pic.x_min3d, y, pic.x_max3d, y, corners);
    }
    for (long i = 0; i < xs.count; ++i) {
        poll_interrupt();
        double x = xs.start + static_cast<double>(i) * xs.step;
        select_family_line_type(i, xs.count);
        draw_base_line(pic, x, pic.y_min3d, x, pic.y_max3d, corners);
    }
}

void draw_base_rectangle(picture_3d &pic, box_corner_tracker &corners) {
    const double xs[5] = {pic.x_min3d, pic.x_max3d, pic.x_max3d, pic.x_min3d, pic.x_min3d};
    const double ys[5] = {pic.y_min3d, pic.y_min3d, pic.y_max3d, pic.y_max3d, pic.y_min3d};
    select_line_type_3d(-2);
    for (int k = 0; k < 5; ++k) {
        device_point p = project_base(pic, xs[k], ys[k]);
        if (k == 0) {
            pen_set_position(pic, p);
        } else {
            pen_draw_to(pic, p);
        }
        if (k < 4) track_box_corners(pic, p.x, p.y, corners, xs[k], ys[k]);
    }
}

// At an end of an outer curve, with the surface drawn: a post from the base
// up to the surface point (a sample without a z gets none), and the base
// point is offered as a corner. The pen ends at the base point.
void draw_post(picture_3d &pic, const plot_point &p, device_point base, box_corner_tracker &corners) {
    if (!surface_drawn) return;
    if (p.point_status != undefined_point) {
        pen_draw_to(pic, project_point_3d(pic, p.x, p.y, p.z));
        pen_set_position(pic, base);
    }
    track_box_corners(pic, base.x, base.y, corners, p.x, p.y);
}

// One straight base segment from the first to the last point of a curve.
void draw_curve_base(picture_3d &pic, const iso_curve *c, bool outer, box_corner_tracker &corners) {
    if (c->current_points <= 0) return;
    const plot_point &first = c->points[0], &last = c->points[c->current_points - 1];
    select_line_type_3d(outer ? -2 : -1);
    device_point a = project_base(pic, first.x, first.y);
    pen_set_position(pic, a);
    if (outer) draw_post(pic, first, a, corners);
    if (c->current_points == 1) return;
    device_point b = project_base(pic, last.x, last.y);
    pen_draw_to(pic, b);
    if (outer) draw_post(pic, last, b, corners);
}

const iso_curve *curve_at(const plot_surface *s, long position) {
    const iso_curve *c = s->iso_curves;
    for (long i = 0; c && i < position; ++i) c = c->next;
    return position < 0 ? nullptr : c;
}

long curve_count(const plot_surface *s) {
    long n = 0;
    for (const iso_curve *c = s->iso_curves; c; c = c->next) ++n;
    return n;
}

// ---------------------------------------------------------------------------
// Tics

// One box axis: its tics as the shared generator sees them, and where they
// stand (x tics use at_y, y tics at_x, z tics both).
struct box_axis {
    double at_x, at_y;
    tic_axis tics;
    bool is(const axis_settings &axis) const { return &tics.axis == &axis; }
    // The vertical z axis from base to top; nothing for x and y.
    void draw_z_axis(picture_3d &pic, double base, double top) const {
        if (!is(z_axis)) return;
        select_line_type_3d(-2);
        pen_set_position(pic, project_point_3d(pic, at_x, at_y, base));
        pen_draw_to(pic, project_point_3d(pic, at_x, at_y, top));
        select_line_type_3d(-1);
    }
};

box_axis x_box_axis(picture_3d &pic, double y_position) {
    return {0, y_position,
            {pic.x_min3d, pic.x_max3d, x_axis,
             [&pic, y_position](double place, const char *format, double spacing, double length_factor) {
                 draw_one_xtic_3d(pic, place, format, spacing, length_factor, y_position);
             }}};
}
box_axis y_box_axis(picture_3d &pic, double x_position) {
    return {x_position, 0,
            {pic.y_min3d, pic.y_max3d, y_axis,
             [&pic, x_position](double place, const char *format, double spacing, double length_factor) {
                 draw_one_ytic_3d(pic, place, format, spacing, length_factor, x_position);
             }}};
}
box_axis z_box_axis(picture_3d &pic, double x_position, double y_position, double z_low, double z_high) {
    return {x_position, y_position,
            {z_low, z_high, z_axis,
             [&pic, x_position, y_position](double place, const char *format, double spacing, double length_factor) {
                 draw_one_ztic_3d(pic, place, format, spacing, length_factor, x_position, y_position);
             }}};
}

// Computed tics of the box. Unlike the 2-D picture, the end is not cut to the
// range and the loop draws every tic it reaches (the x and y tics test the
// range themselves, the z tics not at all); the minor tics of a log axis
// stand at every multiplier from 2 below the base, without thinning or range
// test; and the z axis follows.
void auto_tics(picture_3d &pic, const box_axis &b, double start, double step, double end) {
    const tic_axis &a = b.tics;
    end += step * 0.01;
    for (double t = start; t <= end;) {
        poll_interrupt();
        a.one_tic(t, a.format(), step, 1.0);
        if (a.axis.is_log && step == 1.0)
            for_each_minor_tic(t, a.axis.log_base, a.axis.log_base_ln, 2, 1,
                               [&a, step](double mt) { a.one_tic(mt, "", step, 0.5); });
        if (!advance_tic(t, step)) break;
    }
    b.draw_z_axis(pic, pic.z_min3d, std::max(end, a.range_max) + (a.axis.is_log ? step : 0.0));
}

void series_tics(picture_3d &pic, const box_axis &b, double start, double increment, double end) {
    const tic_axis &a = b.tics;
    series_extent ran = draw_series_tics(a, start, increment, end);
    // The axis runs up to the end of the series in axis units, the
    // logarithm on a log axis, as the tic places are.
    double end_place = a.place_of(ran.end);
    b.draw_z_axis(pic, pic.z_min3d, std::max(end_place, a.range_max) + (a.axis.is_log ? ran.spacing : 0.0));
}

void listed_tics(picture_3d &pic, const box_axis &b, const tic_list_entry *entry) {
    double spacing = draw_listed_tics(b.tics, entry);
    b.draw_z_axis(pic, b.tics.range_min, b.tics.range_max + (b.tics.axis.is_log ? spacing : 0.0));
}

// Month and weekday tics of the box: from the least whole number not below
// the range start to the integer part of its end, a divisor-th of their
// difference apart (the 2-D picture divides the count of whole numbers).
// No z axis follows.
void name_tics(const box_axis &b, std::int64_t divisor, const char *const *names, int count, int offset) {
    std::int64_t first = saturate_int32(std::ceil(b.tics.range_min));
    std::int64_t last = saturate_int32(b.tics.range_max);
    std::int64_t step = std::max<std::int64_t>((last - first) / divisor, 1);
    draw_name_tics(b.tics, first, last, step, names, count, offset);
}

// The tics of the box axis b, when the axis shows tics and got a step.
void draw_box_axis_tics(picture_3d &pic, const box_axis &b, double step, const char *unknown_message) {
    if (!b.tics.axis.tics_shown || step <= 0) return;
    const tic_kind_routines r = {
        [&pic, &b](double start, double s, double end) { auto_tics(pic, b, start, s, end); },
        [&pic, &b](double start, double increment, double end) { series_tics(pic, b, start, increment, end); },
        [&pic, &b](const tic_list_entry *first) { listed_tics(pic, b, first); },
        [&b] { name_tics(b, 12, month_abbrev_table, 12, 1); },
        [&b] { name_tics(b, 14, weekday_abbrev_table, 7, 0); },
    };
    draw_tics_of_kind(b.tics.axis.tic_spec, r, b.tics.smaller(), b.tics.larger(), step, unknown_message);
}


// v moved by the truncated offset d, saturated.
int16 offset_device(int16 v, double d) { return to_device(static_cast<double>(v) + std::trunc(d)); }

// An x tic (along y = position) or a y tic (along x = position): the mark
// points along the projected direction toward the box's middle, the label
// stands beyond the mark's foot.
void draw_one_box_tic(picture_3d &pic, const box_axis &b, double place, const char *format, double spacing,
                      double length_factor) {
    const tic_axis &a = b.tics;
    const double len = tic_length(current_row().tick_width, length_factor);
    place = snap_tic_to_zero(place, spacing);
    // A tic at an end of the range may lie just beyond it by rounding (the
    // logarithm of 1000 is 2.9999999999999996): a hundredth of the spacing
    // is allowed at either end.
    const double tolerance = std::fabs(spacing) * 0.01;
    if (!(a.smaller() - tolerance <= place && place <= a.larger() + tolerance)) return;
    device_point foot, middle;
    if (b.is(x_axis)) {
        foot = project_base(pic, place, b.at_y);
        middle = project_base(pic, place, (pic.y_min3d + pic.y_max3d) / 2);
    } else {
        foot = project_base(pic, b.at_x, place);
        middle = project_base(pic, (pic.x_min3d + pic.x_max3d) / 2, place);
    }
    double ux = middle.x - foot.x, uy = middle.y - foot.y;
    double norm = std::sqrt(ux * ux + uy * uy);
    if (norm == 0) return;
    ux /= norm;
    uy /= norm;
    const double sign = tics_point_inward ? 1.0 : -1.0, label_lengths = tics_point_inward ? 3.0 : 4.0;
    pen_set_position(pic, foot);
    pen_draw_to(pic, {offset_device(foot.x, len * ux * sign), offset_device(foot.y, len * uy * sign)});
    int16 lx = offset_device(foot.x, -(label_lengths * len * ux)),
          ly = offset_device(foot.y, -(label_lengths * len * uy));
    int16 mode = std::fabs(ux) < 0.001 ? 1 : ux > 0 ? 2 : 0;
    write_aligned_3d(pic, lx, ly, tic_label_text(format, a.axis.tic_format, a.value_at(place)), mode, true);
}

}  // namespace

// ---------------------------------------------------------------------------
// Base

void track_box_corners(picture_3d &pic, int16 x, int16 y, box_corner_tracker &t, double data_x, double data_y) {
    if (x + 2 < t.left_x || (std::labs(t.left_x - x) <= 2 && y < t.left_y)) {
        t.left_x = x;
        t.left_y = y;
        pic.left_corner_x = data_x;
        pic.left_corner_y = data_y;
    }
    if (y + 2 < t.low_y || (std::labs(t.low_y - y) <= 2 && x > t.low_x)) {
        t.low_x = x;
        t.low_y = y;
        pic.bottom_corner_x = data_x;
        pic.bottom_corner_y = data_y;
    }
}

void draw_base_rectangle_or_grid(picture_3d &pic, const plot_surface *s) {
    box_corner_tracker corners;
    long count_x = iso_sampling_rate_1, count_y = iso_sampling_rate_2;
    if (s->plot_type == DATA3D && s->is_grid) {
        count_x = s->iso_curves ? s->iso_curves->current_points : 0;
        count_y = s->iso_curves_read;
    }
    if (grid_shown && s->is_grid)
        draw_base_grid(pic, count_x, count_y, corners);
    else
        draw_base_rectangle(pic, corners);
}

void draw_base_from_surface_grid(picture_3d &pic, const plot_surface *s) {
    box_corner_tracker corners;
    // The first n curves run one way, the rest the other way.
    const long n = s->plot_type == DATA3D ? s->iso_curves_read : iso_sampling_rate_2;
    const long last = curve_count(s) - 1;
    auto outer = [n, last](long i) { return i == 0 || i == n - 1 || i == n || i == last; };
    if (grid_shown) {
        long i = 0;
        for (const iso_curve *c = s->iso_curves; c; c = c->next, ++i) {
            poll_interrupt();
            draw_curve_base(pic, c, outer(i), corners);
        }
        return;
    }
    for (long position : {0L, n - 1, n, last})
        if (const iso_curve *c = curve_at(s, position)) draw_curve_base(pic, c, true, corners);
}

// ---------------------------------------------------------------------------
// Tics

void draw_auto_xtics_3d(picture_3d &pic, double start, double step, double end, double y_position) {
    auto_tics(pic, x_box_axis(pic, y_position), start, step, end);
}
void draw_auto_ytics_3d(picture_3d &pic, double start, double step, double end, double x_position) {
    auto_tics(pic, y_box_axis(pic, x_position), start, step, end);
}
void draw_auto_ztics_3d(picture_3d &pic, double start, double step, double end, double x_position, double y_position,
                        double z_low, double z_high) {
    auto_tics(pic, z_box_axis(pic, x_position, y_position, z_low, z_high), start, step, end);
}
void draw_series_xtics_3d(picture_3d &pic, double start, double increment, double end, double y_position) {
    series_tics(pic, x_box_axis(pic, y_position), start, increment, end);
}
void draw_series_ytics_3d(picture_3d &pic, double start, double increment, double end, double x_position) {
    series_tics(pic, y_box_axis(pic, x_position), start, increment, end);
}
void draw_series_ztics_3d(picture_3d &pic, double start, double increment, double end, double x_position,
                          double y_position, double z_low, double z_high) {
    series_tics(pic, z_box_axis(pic, x_position, y_position, z_low, z_high), start, increment, end);
}
void draw_listed_xtics_3d(picture_3d &pic, const tic_list_entry *first, double y_position) {
    listed_tics(pic, x_box_axis(pic, y_position), first);
}
void draw_listed_ytics_3d(picture_3d &pic, const tic_list_entry *first, double x_position) {
    listed_tics(pic, y_box_axis(pic, x_position), first);
}
void draw_listed_ztics_3d(picture_3d &pic, const tic_list_entry *first, double x_position, double y_position,
                          double z_low, double z_high) {
    listed_tics(pic, z_box_axis(pic, x_position, y_position, z_low, z_high), first);
}
void draw_month_xtics_3d(picture_3d &pic, double y_position) {
    name_tics(x_box_axis(pic, y_position), 12, month_abbrev_table, 12, 1);
}
void draw_month_ytics_3d(picture_3d &pic, double x_position) {
    name_tics(y_box_axis(pic, x_position), 12, month_abbrev_table, 12, 1);
}
void draw_month_ztics_3d(picture_3d &pic, double x_position, double y_position, double z_low, double z_high) {
    name_tics(z_box_axis(pic, x_position, y_position, z_low, z_high), 12, month_abbrev_table, 12, 1);
}
void draw_weekday_xtics_3d(picture_3d &pic, double y_position) {
    name_tics(x_box_axis(pic, y_position), 14, weekday_abbrev_table, 7, 0);
}
void draw_weekday_ytics_3d(picture_3d &pic, double x_position) {
    name_tics(y_box_axis(pic, x_position), 14, weekday_abbrev_table, 7, 0);
}
void draw_weekday_ztics_3d(picture_3d &pic, double x_position, double y_position, double z_low, double z_high) {
    name_tics(z_box_axis(pic, x_position, y_position, z_low, z_high), 14, weekday_abbrev_table, 7, 0);
}

void draw_one_xtic_3d(picture_3d &pic, double place, const char *format, double spacing, double length_factor,
                      double y_position) {
    draw_one_box_tic(pic, x_box_axis(pic, y_position), place, format, spacing, length_factor);
}
void draw_one_ytic_3d(picture_3d &pic, double place, const char *format, double spacing, double length_factor,
                      double x_position) {
    draw_one_box_tic(pic, y_box_axis(pic, x_position), place, format, spacing, length_factor);
}

void draw_one_ztic_3d(picture_3d &pic, double place, const char *format, double spacing, double length_factor,
                      double x_position, double y_position) {
    output_driver &row = current_row();
    const long long len = tic_length(row.tick_width, length_factor);
    place = snap_tic_to_zero(place, spacing);
    device_point p = project_point_3d(pic, x_position, y_position, place);
    pen_set_position(pic, p);
    pen_draw_to(pic, {shift_device(p.x, tics_point_inward ? len : -len), p.y});
    int16 lx = shift_device(p.x, tics_point_inward ? -len : -2 * len);
    std::string text = tic_label_text(format, z_axis.tic_format, z_axis.value_at(place));
    if (row.set_text_alignment(2))
        write_text_if_inside(pic, lx, p.y, text);
    else
        write_text_if_inside(pic, shift_device(lx, -static_cast<long long>(text.size() + 1) * row.char_width), p.y,
                             text);
}

// ---------------------------------------------------------------------------
// The whole of it

namespace {

// The axis's label centred at (x, y, z), moved by its shifts.
void write_axis_label(picture_3d &pic, const axis_settings &axis, double x, double y, double z) {
    if (axis.label_text.empty()) return;
    output_driver &row = current_row();
    device_point p = project_point_3d(pic, x, y, z);
    write_aligned_3d(pic, shift_device(p.x, static_cast<long long>(axis.label_shift_x) * row.char_width),
                     shift_device(p.y, static_cast<long long>(axis.label_shift_y) * row.char_height), axis.label_text,
                     1, true);
}

// A quarter of the range beyond the tic edge at edge.
double beyond_edge(double edge, double lo_end, double hi_end) {
    double quarter = (hi_end - lo_end) / 4;
    return std::fabs(edge - lo_end) < 0.001 ? edge - quarter : edge + quarter;
}

}  // namespace

void draw_3d_box_tics_labels(picture_3d &pic, const plot_surface *s, double z_low, double z_high) {
    const double x_step = choose_tic_step_3d(pic, pic.x_min3d, pic.x_max3d, x_axis);
    const double y_step = choose_tic_step_3d(pic, pic.y_min3d, pic.y_max3d, y_axis);
    const double z_step = choose_tic_step_3d(pic, z_low, z_high, z_axis);
    if (border_shown) {
        if (!parametric_mode && s->is_grid)
            draw_base_from_surface_grid(pic, s);
        else
            draw_base_rectangle_or_grid(pic, s);
    }
    select_line_type_3d(-2);
    const bool z_shown = surface_drawn || contour_place == CONTOUR_SURFACE || contour_place == CONTOUR_BOTH;
    draw_box_axis_tics(pic, x_box_axis(pic, pic.bottom_corner_y), x_step, "unknown tic type in xticdef in do_3dplot");
    draw_box_axis_tics(pic, y_box_axis(pic, pic.bottom_corner_x), y_step, "unknown tic type in yticdef in do_3dplot");
    if (z_shown)
        draw_box_axis_tics(pic, z_box_axis(pic, pic.left_corner_x, pic.left_corner_y, z_low, z_high), z_step,
                           "unknown tic type in zticdef in do_3dplot");
    write_axis_label(pic, x_axis, (pic.x_min3d + pic.x_max3d) / 2,
                     beyond_edge(pic.bottom_corner_y, pic.y_min3d, pic.y_max3d), pic.z_min3d);
    write_axis_label(pic, y_axis, beyond_edge(pic.bottom_corner_x, pic.x_min3d, pic.x_max3d),
                     (pic.y_min3d + pic.y_max3d) / 2, pic.z_min3d);
    if (z_shown) write_axis_label(pic, z_axis, pic.left_corner_x, pic.left_corner_y, z_high + (z_high - z_low) / 4);
}
