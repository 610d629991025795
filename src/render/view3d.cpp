// The view matrix, the projection of data points, the integer clipper of the
// 3-D plot area and the pen of the 3-D picture.
#include "view3d.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include "settings/settings.h"
#include "term/term.h"


namespace {

// Maps data points to device coordinates through one 4x4 matrix and draws segments cut to the plot
// rectangle. build_view_matrix fills pic.view_matrix, which project_point_3d reads, so it has to
// run before projecting and again after view_rot_x, view_rot_z or view_scale changes. The pen
// keeps its last point in pic.pen and hands each segment to draw_clipped_segment, which sends what
// is visible to the current output driver.
constexpr double degree = 0.017453292519943295;   // pi / 180

}  // namespace

void matrix_set_identity(transform_matrix m) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1.0 : 0.0;
}

void matrix_set_scaling(double sx, double sy, double sz, transform_matrix m) {
    matrix_set_identity(m);
    m[0][0] = sx;
    m[1][1] = sy;
    m[2][2] = sz;
}

// Points are row vectors multiplied from the left, so a positive angle turns the y axis towards
// negative z: at 90 degrees (0, 1, 0) becomes (0, 0, -1).
void matrix_set_rotation_x(double degrees, transform_matrix m) {
    double a = degrees * degree;
    matrix_set_identity(m);
    m[1][1] = std::cos(a);
    m[1][2] = -std::sin(a);
    m[2][1] = std::sin(a);
    m[2][2] = std::cos(a);
}

void matrix_set_rotation_z(double degrees, transform_matrix m) {
    double a = degrees * degree;
    matrix_set_identity(m);
    m[0][0] = std::cos(a);
    m[0][1] = -std::sin(a);
    m[1][0] = std::sin(a);
    m[1][1] = std::cos(a);
}

void matrix_multiply_into(transform_matrix result, const transform_matrix a, const transform_matrix b) {
    // The product is built apart because build_view_matrix passes the same matrix as result and a;
    // writing in place would overwrite elements still to be read.
    transform_matrix product;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[i][k] * b[k][j];
            product[i][j] = sum;
        }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) result[i][j] = product[i][j];
}

// With row vectors the leftmost factor acts first: rotation about z, then about x, then the
// uniform scaling. Swapping the factors would change the view.
void build_view_matrix(picture_3d &pic) {
    transform_matrix step;
    matrix_set_rotation_z(view_rot_z, pic.view_matrix);
    matrix_set_rotation_x(view_rot_x, step);
    matrix_multiply_into(pic.view_matrix, pic.view_matrix, step);
    double s = view_scale * 0.5;
    matrix_set_scaling(s, s, s, step);
    matrix_multiply_into(pic.view_matrix, pic.view_matrix, step);
}

device_point project_point_3d(picture_3d &pic, double x, double y, double z) {
    // The range minimum maps to -1 on each axis, so the rotations turn about a point inside the
    // box rather than about its corner.
    const double v[4] = {(x - pic.x_min3d) * pic.x_unit_factor_3d - 1.0, (y - pic.y_min3d) * pic.y_unit_factor_3d - 1.0,
                         (z - pic.z_min3d) * pic.z_unit_factor_3d - 1.0, 1.0};
    double r[4];
    for (int j = 0; j < 4; ++j) {
        double sum = 0;
        for (int i = 0; i < 4; ++i) sum += v[i] * pic.view_matrix[i][j];
        r[j] = sum;
    }
    // A matrix from build_view_matrix leaves the fourth component at 1, so this divides by 1; the
    // substitute only keeps a zero component from dividing by zero.
    double w = r[3] == 0.0 ? 0.00001 : r[3];
    device_point p;
    // The offset is truncated towards zero before the centre is added: -3.7 around centre 100
    // gives 97, where rounding down would give 96.
    p.x = to_device(std::trunc(static_cast<double>(pic.projection_scale_x) / w * r[0]) + pic.area_center_x_3d);
    p.y = to_device(std::trunc(static_cast<double>(pic.projection_scale_y) / w * r[1]) + pic.area_center_y_3d);
    return p;
}

void select_line_type_3d(int16 type) { current_row().set_line_type(type); }

// One bit per side, 0 for a point inside or on the border. Two ends sharing a bit lie beyond the
// same border, so nothing between them can be visible.
int16 outcode_3d(picture_3d &pic, int16 x, int16 y) {
    int16 code = 0;
    if (x < pic.area_left_3d) code += 1;
    if (x > pic.area_right_3d) code += 2;
    if (y < pic.area_bottom_3d) code += 4;
    if (y > pic.area_top_3d) code += 8;
    return code;
}

namespace {

// Integer points of the clipper; 64 bits so that no product of two device
// differences can overflow, whatever the extents.
struct clip_point {
    std::int64_t x, y;
};

bool within(std::int64_t v, std::int64_t a, std::int64_t b) { return a <= v && v <= b; }

// The points where the infinite line through the segment meets the borders
// of the area, in the order bottom, top, left, right.
int border_crossings(picture_3d &pic, clip_point p1, clip_point p2, clip_point found[4]) {
    const std::int64_t left = pic.area_left_3d, right = pic.area_right_3d, bottom = pic.area_bottom_3d,
                       top = pic.area_top_3d;
    const std::int64_t dx = p2.x - p1.x, dy = p2.y - p1.y;
    int n = 0;
    if (dy != 0) {
        for (std::int64_t border : {bottom, top}) {
            // Multiplying before dividing keeps the precision; the quotient truncates towards
            // zero. On the left border at 0, the line from (-10, 5) to (20, 15) gets y = 15 +
            // (-200 / 30) = 9.
            std::int64_t x = p2.x + (border - p2.y) * dx / dy;
            if (within(x, left, right)) found[n++] = {x, border};
        }
    }
    if (dx != 0) {
        for (std::int64_t border : {left, right}) {
            std::int64_t y = p2.y + (border - p2.x) * dy / dx;
            if (within(y, bottom, top)) found[n++] = {border, y};
        }
    }
    return n;
}

// A line through a corner of the area (or, after truncation, within a unit
// of one) meets both borders there, which gives three or four crossings for
// two real ones. Keeps the two that lie farthest apart along the segment,
// in the order found; they bound the visible part.
int outermost_crossings(clip_point p1, clip_point p2, clip_point found[4], int n) {
    if (n <= 2) return n;
    const std::int64_t dx = p2.x - p1.x, dy = p2.y - p1.y;
    // Unnormalized projection onto the segment's direction; only comparisons matter, so no
    // division is needed.
    auto along = [&](const clip_point &c) { return (c.x - p1.x) * dx + (c.y - p1.y) * dy; };
    int lo = 0, hi = 0;
    for (int i = 1; i < n; ++i) {
        if (along(found[i]) < along(found[lo])) lo = i;
        if (along(found[i]) > along(found[hi])) hi = i;
    }
    // All crossings project to the same spot, as when the line merely touches a corner; the caller
    // then draws nothing.
    if (lo == hi) return 1;
    clip_point first = found[std::min(lo, hi)], second = found[std::max(lo, hi)];
    found[0] = first;
    found[1] = second;
    return 2;
}

}  // namespace

// Returns true only if something was drawn and the second end is inside; a line cut at its second
// end is drawn but still gives false.
bool draw_clipped_segment(picture_3d &pic, int16 x1, int16 y1, int16 x2, int16 y2) {
    const int16 c1 = outcode_3d(pic, x1, y1), c2 = outcode_3d(pic, x2, y2);
    clip_point a{x1, y1}, b{x2, y2};
    if (c1 != 0 || c2 != 0) {
        if (c1 & c2) return false;
        clip_point p[4];
        if (outermost_crossings(a, b, p, border_crossings(pic, a, b, p)) != 2) return false;
        const std::int64_t dx = b.x - a.x, dy = b.y - a.y;
        if (c1 != 0 && c2 != 0) {
            a = p[0];
            b = p[1];
        } else if (c1 != 0) {
            // Of the two crossings, takes the one lying behind the inside end b, seen in the
            // drawing direction.
            a = (b.x - p[0].x) * dx + (b.y - p[0].y) * dy > 0 ? p[0] : p[1];
        } else {
            b = (p[0].x - a.x) * dx + (p[0].y - a.y) * dy > 0 ? p[0] : p[1];
        }
        // Crossings belong to the infinite line, so one lying beyond the segment's own ends is
        // refused here.
        const std::int64_t lo_x = std::min<std::int64_t>(x1, x2), hi_x = std::max<std::int64_t>(x1, x2);
        const std::int64_t lo_y = std::min<std::int64_t>(y1, y2), hi_y = std::max<std::int64_t>(y1, y2);
        for (const clip_point &e : {a, b})
            if (!within(e.x, lo_x, hi_x) || !within(e.y, lo_y, hi_y)) return false;
    }
    output_driver &row = current_row();
    // Every end now lies inside the area, so it fits a device coordinate.
    if (!pic.segment_continues) row.move_to(static_cast<int16>(a.x), static_cast<int16>(a.y));
    row.line_to(static_cast<int16>(b.x), static_cast<int16>(b.y));
    return c2 == 0;
}

// Sends nothing to the driver; the move comes with the next visible segment.
void pen_set_position(picture_3d &pic, device_point p) { pic.pen = p; }

bool pen_draw_to(picture_3d &pic, device_point p) {
    bool reached = draw_clipped_segment(pic, pic.pen.x, pic.pen.y, p.x, p.y);
    // The pen advances to the unclipped point even if nothing was drawn, so the next segment keeps
    // its true slope.
    pic.pen = p;
    return reached;
}

// Only the anchor point is tested; the text itself may run past the border.
void write_text_if_inside(picture_3d &pic, int16 x, int16 y, const std::string &text) {
    if (outcode_3d(pic, x, y) == 0) current_row().write_text(x, y, text.c_str());
}

void write_aligned_3d(picture_3d &pic, int16 x, int16 y, const std::string &text, int16 mode, bool clipped) {
    output_driver &row = current_row();
    // A driver that cannot align gets a shifted start instead: 5 characters of width 8 move x left
    // by 20 for mode 1 and by 40 for mode 2. The inside test below then sees the shifted x.
    if (!row.set_text_alignment(mode)) {
        long long width = static_cast<long long>(text.size()) * row.char_width;
        if (mode == 1) x = shift_device(x, -width / 2);
        if (mode == 2) x = shift_device(x, -width);
    }
    if (clipped)
        write_text_if_inside(pic, x, y, text);
    else
        row.write_text(x, y, text.c_str());
}
