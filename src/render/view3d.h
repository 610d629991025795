// The geometry of the 3-D picture: the view matrix, the parallel projection
// of data points into device units, the clipper of the 3-D plot area, the
// pen that remembers the last position, and the clipped text writer.
//
// Everything here is in the device units of the current driver row and
// draws only with its move_to, line_to, set_line_type and write_text.
#pragma once
#include <string>
#include "expr/value.h"
#include "term/term.h"

// A 4x4 matrix stored row by row; points are row vectors, p' = p * M, so
// the product a * b applies a first, then b.
using transform_matrix = double[4][4];

struct device_point {
    int16 x = 0, y = 0;
};

// ---------------------------------------------------------------------------
// The picture being drawn: made afresh by every do_3dplot and handed to each
// routine that projects, clips or draws into it.

struct picture_3d {
    transform_matrix view_matrix{};
    // The box ranges (axis units) and 2 / (max - min) of each axis.
    double x_min3d = 0, x_max3d = 0, y_min3d = 0, y_max3d = 0, z_min3d = 0, z_max3d = 0;
    double x_unit_factor_3d = 0, y_unit_factor_3d = 0, z_unit_factor_3d = 0;
    // The 3-D plot area with its centre and the projection scales.
    int16 area_left_3d = 0, area_right_3d = 0, area_bottom_3d = 0, area_top_3d = 0;
    int16 area_center_x_3d = 0, area_center_y_3d = 0;
    int16 projection_scale_x = 0, projection_scale_y = 0;
    // 1 while the device pen is known to stand at the start of the next
    // segment: draw_clipped_segment then leaves out its move_to. Only the
    // contour line drawer sets it.
    int16 segment_continues = 0;
    // The pen: where pen_set_position and pen_draw_to left it.
    device_point pen;
    // The lowest and highest z drawn so far; the z tics, the z axis and the
    // z label cover this extent.
    double z_low_seen = 0, z_high_seen = 0;
    // Data x, y of the base corner that lies leftmost on the device (the z
    // axis stands there) and of the one that lies lowest (the x and y tics
    // run along its edges).
    double left_corner_x = 0, left_corner_y = 0, bottom_corner_x = 0, bottom_corner_y = 0;
};

// ---------------------------------------------------------------------------
// Matrices. Angles are in degrees.

void matrix_set_identity(transform_matrix m);
void matrix_set_scaling(double sx, double sy, double sz, transform_matrix m);
void matrix_set_rotation_x(double degrees, transform_matrix m);
void matrix_set_rotation_z(double degrees, transform_matrix m);
// result = a * b; result may be a or b.
void matrix_multiply_into(transform_matrix result, const transform_matrix a, const transform_matrix b);

// view_matrix from view_rot_z, view_rot_x and view_scale: turned about the
// vertical axis, tilted about x, then scaled by view_scale / 2.
void build_view_matrix(picture_3d &pic);

// ---------------------------------------------------------------------------
// Projection and clipping.

// The device position of a data point (axis units): normalised into the box
// [-1, 1]^3, turned by view_matrix, scaled about the area's centre.
device_point project_point_3d(picture_3d &pic, double x, double y, double z);

void select_line_type_3d(int16 type);

// 1 left of the area, 2 right, 4 below, 8 above, summed; 0 inside (the
// borders belong to the area).
int16 outcode_3d(picture_3d &pic, int16 x, int16 y);

// Draws the part of the segment that lies inside the area. Returns true when
// the segment was drawn up to its own second end, so that the device pen
// now stands at (x2, y2).
bool draw_clipped_segment(picture_3d &pic, int16 x1, int16 y1, int16 x2, int16 y2);

// The pen: pen_set_position moves it without drawing; pen_draw_to draws the
// clipped segment from it to p and leaves it at p whether or not anything
// was visible (the result is draw_clipped_segment's).
void pen_set_position(picture_3d &pic, device_point p);
bool pen_draw_to(picture_3d &pic, device_point p);

// write_text at (x, y) when that point lies inside the area, else nothing.
void write_text_if_inside(picture_3d &pic, int16 x, int16 y, const std::string &text);

// A device coordinate moved by offset units, saturated to the int16 range.
inline int16 shift_device(int16 v, long long offset) {
    return to_device(static_cast<double>(v) + static_cast<double>(offset));
}

// Writes text at (x, y) aligned by mode (0 left, 1 centre, 2 right): by the
// driver when it can, else moved left by half or all of its width.
// clipped: through write_text_if_inside.
void write_aligned_3d(picture_3d &pic, int16 x, int16 y, const std::string &text, int16 mode, bool clipped);
