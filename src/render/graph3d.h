// The 3-D picture: the surfaces with their key entries and contour lines,
// the box base with its tics and axis labels, and the routines of the
// picture that these share. The geometry lives in render/view3d.h.
#pragma once
#include "base/plot_records.h"
#include "settings/settings.h"
#include "view3d.h"

// ---------------------------------------------------------------------------
// The picture.

// Draws one complete 3-D picture of the first frame.count surfaces of the
// frame through the current driver, in the box over frame.x_lo .. frame.z_hi.
// Errors do not return. Changes nothing of the frame; does not free the
// surfaces. Returns the picture as it was drawn.
picture_3d do_3dplot(const plot_frame &frame);

// Lays out the 3-D plot area from the current row and the size factors.
// driver_scaled: apply_scale returned 1.
void compute_plot_area_3d(picture_3d &pic, int16 driver_scaled);

// value unchanged on a linear axis, its logarithm to the axis's base on a
// logarithmic one; a value not above 0 there ends the picture and reports it,
// as checked_log_coord does.
double checked_log_coord_3d(double value, const axis_settings &axis, const char *what);

// 1.0 multiplied by base |n| times; the reciprocal for n < 0.
double raise_to_int_power_3d(double base, int16 n);

// The tic step of a box axis over a..b (axis 'x', 'y' or 'z'), or -1.0 when
// the axis projects shorter than three characters and gets no tics.
double choose_tic_step_3d(picture_3d &pic, double a, double b, const axis_settings &axis);

// ---------------------------------------------------------------------------
// Surfaces and contour pieces. Every drawer widens z_low_seen, z_high_seen
// with the z of each point it draws. Points marked undefined_point carry no
// z and are left out.

void draw_surface_lines(picture_3d &pic, const plot_surface *surface);
void draw_surface_impulses(picture_3d &pic, const plot_surface *surface);
void draw_surface_points(picture_3d &pic, const plot_surface *surface);
void draw_surface_dots(picture_3d &pic, const plot_surface *surface);
// At the level, on the base or both, as contour_place says.
void draw_contour_lines(picture_3d &pic, const contour_polyline *piece);
void draw_contour_impulses(picture_3d &pic, const contour_polyline *piece, const plot_surface *surface);
void draw_contour_points(picture_3d &pic, const contour_polyline *piece, const plot_surface *surface);
void draw_contour_dots(picture_3d &pic, const contour_polyline *piece);

// ---------------------------------------------------------------------------
// The box base, tics and axis labels.

// Drawn once per picture, after the first surface; z_low, z_high are the z
// extent seen so far.
void draw_3d_box_tics_labels(picture_3d &pic, const plot_surface *surface, double z_low, double z_high);

// The leftmost and the lowest device positions among the base points seen
// in one base drawing. They start beyond every device position, so the
// first point takes both.
struct box_corner_tracker {
    long left_x = 100000, left_y = 100000;
    long low_x = 100000, low_y = 100000;
};
// Offers the device projection (x, y) of the base point (data_x, data_y);
// updates left_corner_x .. bottom_corner_y when it takes over a corner.
void track_box_corners(picture_3d &pic, int16 x, int16 y, box_corner_tracker &corners, double data_x, double data_y);

// The base at z_min3d, each with its own corner tracking: a rectangle or a
// grid of lines; or the outline (with grid_shown every line) of a grid
// surface with posts up to the surface at its corners.
void draw_base_rectangle_or_grid(picture_3d &pic, const plot_surface *surface);
void draw_base_from_surface_grid(picture_3d &pic, const plot_surface *surface);

// The tics of the box. x tics stand on the line y = y_position, z = z_min3d;
// y tics on x = x_position, z = z_min3d; z tics on the vertical through
// (x_position, y_position), over z_low .. z_high. Places are in axis units;
// series tics take start, increment and end in data units.
void draw_auto_xtics_3d(picture_3d &pic, double start, double step, double end, double y_position);
void draw_auto_ytics_3d(picture_3d &pic, double start, double step, double end, double x_position);
void draw_auto_ztics_3d(picture_3d &pic, double start, double step, double end, double x_position, double y_position,
                        double z_low, double z_high);
void draw_series_xtics_3d(picture_3d &pic, double start, double increment, double end, double y_position);
void draw_series_ytics_3d(picture_3d &pic, double start, double increment, double end, double x_position);
void draw_series_ztics_3d(picture_3d &pic, double start, double increment, double end, double x_position,
                          double y_position, double z_low, double z_high);
void draw_listed_xtics_3d(picture_3d &pic, const tic_list_entry *first, double y_position);
void draw_listed_ytics_3d(picture_3d &pic, const tic_list_entry *first, double x_position);
void draw_listed_ztics_3d(picture_3d &pic, const tic_list_entry *first, double x_position, double y_position,
                          double z_low, double z_high);
void draw_month_xtics_3d(picture_3d &pic, double y_position);
void draw_month_ytics_3d(picture_3d &pic, double x_position);
void draw_month_ztics_3d(picture_3d &pic, double x_position, double y_position, double z_low, double z_high);
void draw_weekday_xtics_3d(picture_3d &pic, double y_position);
void draw_weekday_ytics_3d(picture_3d &pic, double x_position);
void draw_weekday_ztics_3d(picture_3d &pic, double x_position, double y_position, double z_low, double z_high);

// One tic with its mark and label. format null: the axis's tic format.
// spacing: the step of the tic's family (a place nearer 0 than a hundredth
// of it is 0); length_factor: 1.0, or 0.5 for minor tics of log axes.
void draw_one_xtic_3d(picture_3d &pic, double place, const char *format, double spacing, double length_factor,
                      double y_position);
void draw_one_ytic_3d(picture_3d &pic, double place, const char *format, double spacing, double length_factor,
                      double x_position);
void draw_one_ztic_3d(picture_3d &pic, double place, const char *format, double spacing, double length_factor,
                      double x_position, double y_position);
