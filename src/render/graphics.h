// The 2-D picture: view range, plot area, the mapping from data to device
// coordinates, and the routines that draw the picture through the current
// row of the driver table.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include "base/plot_records.h"
#include "expr/value.h"
#include "settings/ranges.h"
#include "settings/settings.h"

// ---------------------------------------------------------------------------
// The picture being drawn: made afresh by every do_plot and handed to each
// routine that draws into it.

struct picture_2d {
    // The view range. x_min is the value at the left border, x_max at the
    // right (x_min > x_max gives a reversed axis); y_min at the bottom, y_max
    // at the top. On a logarithmic axis these are in logarithmic units, like
    // the points.
    double x_min = 0, x_max = 0, y_min = 0, y_max = 0;
    // The plot area (the border rectangle) in device units.
    int16 area_left = 0, area_right = 0, area_bottom = 0, area_top = 0;
    double x_device_per_unit = 0, y_device_per_unit = 0;

    // The device column and row of a value (axis units): scaled, 0.5 added,
    // truncated toward zero and saturated into int16.
    int16 map_x(double v) const;
    int16 map_y(double v) const;

    bool within_x_range(double v) const { return between(v, x_min, x_max); }
    bool within_y_range(double v) const { return between(v, y_min, y_max); }
};

// The 16-bit product of a text length and a character size, as the layout
// arithmetic has it.
inline std::uint16_t text_span(std::size_t length, std::uint16_t size) {
    return static_cast<std::uint16_t>((length & 0xffffu) * size);
}

// ---------------------------------------------------------------------------
// The picture.

// Which view ranges the picture autoscales: those the frame autoscales, in
// the picture's own copy, because polar conversion autoscales x along with y.
struct autoscaled_axes {
    bool x = false, y = false;
};

// Draws one complete 2-D picture of the first frame.count curves of the
// frame through the current driver, over the view ranges frame.x_lo ..
// frame.y_hi. A range the frame autoscales is widened to whole tic steps.
// Errors do not return. Changes nothing of the frame but the points of its
// curves (polar conversion); does not free them. Returns the picture as it
// was drawn: the settled view range and the plot area.
picture_2d do_plot(const plot_frame &frame);

// Lays out pic.area_left .. pic.area_top from the current row, the size
// factors and the texts written around the area. driver_scaled:
// apply_scale returned 1.
void compute_plot_area(picture_2d &pic, int16 driver_scaled);

// value unchanged on a linear axis, its logarithm to the axis's base on a
// logarithmic one; a value not above 0 there ends the picture and reports
// "<what> has <axis letter> coord of <value>; must be above 0 for log scale!".
double checked_log_coord(double value, const axis_settings &axis, const char *what);

// Ends the open picture (end_picture of the current row, flush of
// output_file) and reports message without a caret. Does not return.
[[noreturn]] void abort_picture(const std::string &message);

// The current time as the date stamp shows it, its local calendar text
// "Sun Dec 27 12:45:09 2026" (24 characters).
std::string read_date_stamp();

// ---------------------------------------------------------------------------
// Polar data.

// Converts the count curves from first (x an angle, y a radius) in place to
// Cartesian points, settles the view range of the picture and each point's
// status. With y autoscaled both ranges come from the points, and x counts
// as autoscaled.
void polar_to_cartesian(picture_2d &pic, plot_curve *first, int count, autoscaled_axes &autoscaled);

// ---------------------------------------------------------------------------
// Plot styles. Each draws one curve in device coordinates of the picture,
// from the point statuses and the clip settings.

void draw_line_curve(const picture_2d &pic, const plot_curve *curve);
void draw_step_curve(const picture_2d &pic, const plot_curve *curve);
void draw_impulse_curve(const picture_2d &pic, const plot_curve *curve, int16 origin_column, int16 baseline_row);
void draw_box_curve(const picture_2d &pic, const plot_curve *curve, int16 baseline_row);
void draw_errorbar_curve(const picture_2d &pic, const plot_curve *curve);
void draw_point_curve(const picture_2d &pic, const plot_curve *curve);
void draw_dot_curve(const picture_2d &pic, const plot_curve *curve);

// Border crossings of the segment (or step) from points[i - 1] to points[i]
// with the view of the picture. One end inside: the crossing in ex, ey.
// Both outside: 1 and the entry and exit points in lx, ly when the path
// passes through the view, else 0.
void edge_intersect(const picture_2d &pic, const plot_point *points, point_count i, double *ex, double *ey);
int16 double_edge_crossing(const picture_2d &pic, const plot_point *points, point_count i, double lx[2],
                           double ly[2]);
void step_edge_crossing(const picture_2d &pic, const plot_point *points, point_count i, double *ex, double *ey);
int16 step_double_crossing(const picture_2d &pic, const plot_point *points, point_count i, double lx[2],
                           double ly[2]);
