// Polar data: angles and radii become Cartesian points before the 2-D
// picture is drawn.
#include <cmath>
#include <cstdio>
#include "graphics.h"
#include "settings/ranges.h"
#include "settings/settings.h"

namespace {

void widen(double v, double &lo, double &hi) {
    if (v < lo) lo = v;
    if (v > hi) hi = v;
}

}  // namespace

void polar_to_cartesian(picture_2d &pic, plot_curve *first, int count, autoscaled_axes &autoscaled) {
    const double factor = angles_are_degrees == ANGLES_DEGREES ? 0.017453292519943295 : 1.0;
    if (autoscaled.y) {
        pic.x_min = pic.y_min = huge_sentinel;
        pic.x_max = pic.y_max = -huge_sentinel;
        autoscaled.x = true;
    } else {
        pic.x_min = pic.y_min;
        pic.x_max = pic.y_max;
    }
    bool converted = false;
    plot_curve *c = first;
    for (int n = 0; n < count && c; ++n, c = c->next) {
        for (point_count i = 0; i < c->current_points; ++i) {
            plot_point &p = c->points[i];
            if (p.point_status == undefined_point) continue;
            converted = true;
            double r = p.y - r_axis.range_min;
            double theta = factor * p.x;
            p.x = r * std::cos(theta);
            p.y = r * std::sin(theta);
            if (autoscaled.y) {
                widen(p.x, pic.x_min, pic.x_max);
                widen(p.y, pic.y_min, pic.y_max);
                p.point_status = in_range;
            } else {
                p.point_status = pic.within_x_range(p.x) && pic.within_y_range(p.y) ? in_range : out_of_range;
            }
        }
    }
    // An autoscaled range that the data left (nearly) empty is widened as the
    // 2-D plot evaluation widens it: a point on an axis has a cosine or sine
    // of about 1e-16, which counts as 0.
    if (autoscaled.x && converted) check_empty_range('x', &pic.x_min, &pic.x_max, 1, "");
    if (autoscaled.y && converted) check_empty_range('y', &pic.y_min, &pic.y_max, 1, "");
}
