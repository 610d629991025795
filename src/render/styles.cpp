// The plot styles of the 2-D picture and the clipping of segments and steps
// at the border of the view.
#include <algorithm>
#include <cstdint>
#include "settings/settings.h"
#include "base/interrupt.h"
#include "graphics.h"
#include "term/term.h"

namespace {

// Coordinates are compared with -H by exact equality below, so the sentinel has to arrive here
// unscaled and unrounded.
constexpr double H = huge_sentinel;   // -H stands for the logarithm of 0

struct device_point {
    int16 x, y;
};
device_point device_of(const picture_2d &pic, const plot_point &p) { return {pic.map_x(p.x), pic.map_y(p.y)}; }

// The first point counts as following an undefined one. That starts a new run and keeps every
// caller from reading points[-1].
int16 status_before(const plot_point *points, point_count i) {
    return i == 0 ? int16(undefined_point) : points[i - 1].point_status;
}

// Beyond the y_min end or the y_max end of the y range, whichever way the
// range runs.
bool ascending_y(const picture_2d &pic) { return pic.y_max >= pic.y_min; }
// A value equal to the border is not beyond it. On a range running down from y_min = 10 to y_max =
// 0, y = 12 is beyond y_min and y = -3 is beyond y_max.
bool beyond_y_min(const picture_2d &pic, double y) { return ascending_y(pic) ? y < pic.y_min : y > pic.y_min; }
bool beyond_y_max(const picture_2d &pic, double y) { return ascending_y(pic) ? y > pic.y_max : y < pic.y_max; }
bool ascending_x(const picture_2d &pic) { return pic.x_max >= pic.x_min; }
bool beyond_x_min(const picture_2d &pic, double x) { return ascending_x(pic) ? x < pic.x_min : x > pic.x_min; }
bool beyond_x_max(const picture_2d &pic, double x) { return ascending_x(pic) ? x > pic.x_max : x < pic.x_max; }

// The tests go by the named end, not by the smaller value, so a reversed range clamps to the
// correct border as well.
double clamp_x(const picture_2d &pic, double x) {
    return beyond_x_min(pic, x) ? pic.x_min : beyond_x_max(pic, x) ? pic.x_max : x;
}
double clamp_y(const picture_2d &pic, double y) {
    return beyond_y_min(pic, y) ? pic.y_min : beyond_y_max(pic, y) ? pic.y_max : y;
}

// Where the segment from a to b crosses the line u = e, u being the
// coordinate that crosses and v the other one: false unless e lies strictly
// between the ends and the crossing's v is within its range v_lo .. v_hi
// (either order).
bool cut_at(double e, double au, double av, double bu, double bv, double v_lo, double v_hi, double &v) {
    // Rejecting a crossing at either end also rules out au == bu, so the division below cannot be
    // by zero. A segment that merely starts or ends on an edge therefore yields no crossing here,
    // and the callers have to deal with that.
    if (!between(e, au, bu) || e == au || e == bu) return false;
    // Linear interpolation along the segment: from (0, 0) to (10, 5) with e = 4, v = 0 + 5 / 10 *
    // 4 = 2. v is already written when the range test below fails, so it means something only
    // after a true result.
    v = av + (bv - av) / (bu - au) * (e - au);
    return between(v, v_lo, v_hi);
}

// A crossing of a sloping segment with one of the four edges (y_min, y_max,
// x_min, x_max, in this order), numbered 0 to 3; false when that edge does
// not cut the segment inside the view.
bool edge_crossing(const picture_2d &pic, int edge, double ax, double ay, double bx, double by, double &cx,
                   double &cy) {
    // Edges 0 and 1 are lines of constant y, so y is the crossing coordinate and x the
    // interpolated one; for edges 2 and 3 the roles swap. cx and cy are set only on success, which
    // lets callers pass their results straight in.
    const double e = edge == 0 ? pic.y_min : edge == 1 ? pic.y_max : edge == 2 ? pic.x_min : pic.x_max;
    double v;
    if (edge < 2) {
        if (!cut_at(e, ay, ax, by, bx, pic.x_min, pic.x_max, v)) return false;
        cx = v;
        cy = e;
    } else {
        if (!cut_at(e, ax, ay, bx, by, pic.y_min, pic.y_max, v)) return false;
        cx = e;
        cy = v;
    }
    return true;
}

// The border (the max end first) between the ends a and b of a segment
// along one axis. None lies there only when the point statuses do not match
// the final view range.
double border_between(double max_end, double min_end, double a, double b) {
    if (between(max_end, a, b)) return max_end;
    if (between(min_end, a, b)) return min_end;
    abort_picture("error in edge_intersect");
}

void set_pair(double lx[2], double ly[2], double x0, double x1, double y0, double y1) {
    lx[0] = x0;
    lx[1] = x1;
    ly[0] = y0;
    ly[1] = y1;
}

}  // namespace

// Finds where the segment from points[i - 1] to points[i] meets the border, for a pair with one
// end inside and one outside; i must be at least 1. Segments along an axis come first, then the
// four edges, then ends at the logarithm of 0, and last the inside point itself.
void edge_intersect(const picture_2d &pic, const plot_point *points, point_count i, double *ex, double *ey) {
    const double ax = points[i - 1].x, ay = points[i - 1].y, bx = points[i].x, by = points[i].y;
    if (ay == by) {
        *ey = by;
        *ex = border_between(pic.x_max, pic.x_min, ax, bx);
        return;
    }
    if (ax == bx) {
        *ex = bx;
        *ey = border_between(pic.y_max, pic.y_min, ay, by);
        return;
    }
    // The first edge cut is enough: with one end inside, the segment leaves the view at one place,
    // and at a corner both edges give that same place.
    for (int edge = 0; edge < 4; ++edge)
        if (edge_crossing(pic, edge, ax, ay, bx, by, *ex, *ey)) return;
    // No edge gave a crossing. An end whose one coordinate is -H lies infinitely far along that
    // axis, so the line is taken as parallel to it: it meets the lower border at the other end's
    // remaining coordinate. When both coordinates of that end are -H there is no such direction,
    // and the fallback below applies.
    if (ax == -H) {
        if (ay != -H) {
            *ex = std::min(pic.x_min, pic.x_max);
            *ey = by;
            return;
        }
    } else if (bx == -H) {
        if (by != -H) {
            *ex = std::min(pic.x_min, pic.x_max);
            *ey = ay;
            return;
        }
    } else if (ay == -H) {
        *ex = bx;
        *ey = std::min(pic.y_min, pic.y_max);
        return;
    } else if (by == -H) {
        *ex = ax;
        *ey = std::min(pic.y_min, pic.y_max);
        return;
    }
    // An inside point lying exactly on an edge ends up here, since cut_at refuses crossings at the
    // ends. With a view of 0 to 10 both ways, the segment from (10, 5) to (12, 6) gives (10, 5), a
    // visible part of length zero.
    const plot_point &inside = points[i].point_status == in_range ? points[i] : points[i - 1];
    *ex = inside.x;
    *ey = inside.y;
}

// For a segment with both ends outside: returns 1 with the two ends of the visible part in lx and
// ly, or 0 with both arrays untouched when nothing shows. The pair follows the order of the edges,
// not the direction of the segment.
int16 double_edge_crossing(const picture_2d &pic, const plot_point *points, point_count i, double lx[2], double ly[2]) {
    const double ax = points[i - 1].x, ay = points[i - 1].y, bx = points[i].x, by = points[i].y;
    if (ay == by) {
        // Both ends are outside, so with y in range both x values must be out of range. If x_min
        // lies between them, x_max does too, and one test covers the whole width.
        if (!pic.within_y_range(by) || !between(pic.x_min, ax, bx)) return 0;
        set_pair(lx, ly, pic.x_min, pic.x_max, by, by);
        return 1;
    }
    if (ax == bx) {
        if (!pic.within_x_range(bx) || !between(pic.y_min, ay, by)) return 0;
        set_pair(lx, ly, bx, bx, pic.y_min, pic.y_max);
        return 1;
    }
    // A segment through a corner meets two edges there: take the first two
    // distinct crossings, and a lone crossing (a segment touching a corner)
    // as both ends of a segment of length zero.
    int found = 0;
    for (int edge = 0; edge < 4 && found < 2; ++edge) {
        double cx, cy;
        if (!edge_crossing(pic, edge, ax, ay, bx, by, cx, cy)) continue;
        // With a view of 0 to 10 both ways, the segment from (-10, -5) to (20, 10) meets y_min at
        // (0, 0), then x_min at the same corner. Skipping the repeat leaves room for the real
        // second crossing, (10, 5) on x_max.
        if (found == 1 && cx == lx[0] && cy == ly[0]) continue;
        lx[found] = cx;
        ly[found] = cy;
        ++found;
    }
    if (found == 1) {
        lx[1] = lx[0];
        ly[1] = ly[0];
    }
    if (found > 0) return 1;
    // As in edge_intersect, an end at -H makes the line run parallel to that axis at the finite
    // end's other coordinate. It shows if that coordinate is in range and the line gets as far as
    // the max border, and it then spans the full view.
    if (ax == -H) {
        if (ay == -H || !pic.within_y_range(by) || !between(pic.x_max, ax, bx)) return 0;
        set_pair(lx, ly, pic.x_min, pic.x_max, by, by);
        return 1;
    }
    if (bx == -H) {
        if (by == -H || !pic.within_y_range(ay) || !between(pic.x_max, ax, bx)) return 0;
        set_pair(lx, ly, pic.x_min, pic.x_max, ay, ay);
        return 1;
    }
    if (ay == -H) {
        if (!pic.within_x_range(bx) || !between(pic.y_max, ay, by)) return 0;
        set_pair(lx, ly, bx, bx, pic.y_min, pic.y_max);
        return 1;
    }
    if (by == -H) {
        if (!pic.within_x_range(ax) || !between(pic.y_max, ay, by)) return 0;
        set_pair(lx, ly, ax, ax, pic.y_min, pic.y_max);
        return 1;
    }
    return 0;
}

// The border a run leaves or enters by is the end of the range its far
// point lies beyond, whichever way the range runs.
void step_edge_crossing(const picture_2d &pic, const plot_point *points, point_count i, double *ex, double *ey) {
    const double ax = points[i - 1].x, ay = points[i - 1].y, bx = points[i].x, by = points[i].y;
    // A step runs level at ay from ax to bx, then upright at bx from ay to by. On the way out, bx
    // in range puts the exit on the upright run, otherwise on the level one. In a view of 0 to 10,
    // (4, 5) to (8, 14) leaves at (8, 10).
    if (points[i].point_status != in_range) {
        if (pic.within_x_range(bx)) {
            *ex = bx;
            *ey = beyond_y_max(pic, by) ? pic.y_max : pic.y_min;
        } else {
            *ex = beyond_x_max(pic, bx) ? pic.x_max : pic.x_min;
            *ey = ay;
        }
    } else if (pic.within_y_range(ay)) {
        *ey = ay;
        *ex = beyond_x_max(pic, ax) ? pic.x_max : pic.x_min;
    } else {
        *ex = bx;
        *ey = beyond_y_max(pic, ay) ? pic.y_max : pic.y_min;
    }
}

int16 step_double_crossing(const picture_2d &pic, const plot_point *points, point_count i, double lx[2], double ly[2]) {
    const double ax = points[i - 1].x, ay = points[i - 1].y, bx = points[i].x, by = points[i].y;
    const double x_lo = std::min(pic.x_min, pic.x_max), x_hi = std::max(pic.x_min, pic.x_max);
    const double y_lo = std::min(pic.y_min, pic.y_max), y_hi = std::max(pic.y_min, pic.y_max);
    // Both runs stay within the box spanned by the two points, so a box clear of the view means
    // nothing shows. The cases below rely on this: past it, a run that is in line with the view
    // and has both ends outside goes right across.
    if (std::max(ax, bx) < x_lo || std::min(ax, bx) > x_hi || std::max(ay, by) < y_lo || std::min(ay, by) > y_hi)
        return 0;
    if (!pic.within_y_range(ay) && !pic.within_x_range(bx)) return 0;   // both runs miss the view
    if (pic.within_y_range(ay)) {
        if (pic.within_x_range(bx)) {
            // The step's corner (bx, ay) is inside: it enters on the side where ax lies and leaves
            // on the side where by lies. In a view of 0 to 10, (-3, 4) to (6, 12) gives x 0, 6 and
            // y 4, 10, drawn as (0, 4), (6, 4), (6, 10).
            set_pair(lx, ly, beyond_x_min(pic, ax) ? pic.x_min : pic.x_max, bx, ay,
                     beyond_y_min(pic, by) ? pic.y_min : pic.y_max);
        } else {
            set_pair(lx, ly, pic.x_min, pic.x_max, ay, ay);
        }
        return 1;
    }
    // The level run is outside the y range, so just the upright run at bx shows, over the full
    // height.
    set_pair(lx, ly, bx, bx, pic.y_min, pic.y_max);
    return 1;
}

namespace {

// What a lines or steps walk draws between two successive points, by the
// statuses of the two; the walk itself is the same for both styles.
struct segment_rules {
    // Both inside: on from the pen (last_y: the device row of the last
    // inside point).
    void (*both_inside)(device_point p, int16 last_y);
    // Into the view from outside, when clip_one_outside is set.
    void (*entering)(const picture_2d &pic, const plot_point *points, point_count i, device_point p);
    // Out of the view, when clip_one_outside is set.
    void (*leaving)(const picture_2d &pic, const plot_point *points, point_count i, int16 last_y);
    // Both outside, when clip_both_outside is set.
    void (*passing)(const picture_2d &pic, const plot_point *points, point_count i);
};

// Chooses a rule from the statuses of each point and the one before. After an inside point the pen
// rests on it, and both_inside and leaving draw on from there without a move, so a rule that ends
// at an inside point must leave the pen there. An undefined point draws nothing and makes the next
// one start a new run.
void walk_segments(const picture_2d &pic, const plot_curve *curve, const segment_rules &rules) {
    output_driver &row = current_row();
    const plot_point *points = curve->points;
    int16 last_y = 0;
    for (point_count i = 0; i < curve->current_points; ++i) {
        poll_interrupt();
        const int16 status = points[i].point_status, prev = status_before(points, i);
        if (status == in_range) {
            device_point p = device_of(pic, points[i]);
            if (prev == in_range) {
                rules.both_inside(p, last_y);
            } else if (prev == out_of_range && clip_one_outside) {
                rules.entering(pic, points, i, p);
            } else {
                // Reached after an undefined point, or after an outside one with clip_one_outside
                // off; in the second case the line simply resumes at this point.
                row.move_to(p.x, p.y);
                // The first point of a run gets a line of length zero, so
                // that a lone point shows.
                if (prev == undefined_point) row.line_to(p.x, p.y);
            }
            last_y = p.y;
        } else if (status == out_of_range) {
            if (prev == in_range && clip_one_outside)
                rules.leaving(pic, points, i, last_y);
            else if (prev == out_of_range && clip_both_outside)
                rules.passing(pic, points, i);
        }
    }
}

// The functions are matched to the fields of segment_rules by position, so their order must stay
// both_inside, entering, leaving, passing.
const segment_rules line_rules = {
    [](device_point p, int16) { current_row().line_to(p.x, p.y); },
    [](const picture_2d &pic, const plot_point *points, point_count i, device_point p) {
        double ex, ey;
        edge_intersect(pic, points, i, &ex, &ey);
        current_row().move_to(pic.map_x(ex), pic.map_y(ey));
        current_row().line_to(p.x, p.y);
    },
    [](const picture_2d &pic, const plot_point *points, point_count i, int16) {
        double ex, ey;
        edge_intersect(pic, points, i, &ex, &ey);
        current_row().line_to(pic.map_x(ex), pic.map_y(ey));
    },
    [](const picture_2d &pic, const plot_point *points, point_count i) {
        double lx[2], ly[2];
        if (!double_edge_crossing(pic, points, i, lx, ly)) return;
        current_row().move_to(pic.map_x(lx[0]), pic.map_y(ly[0]));
        current_row().line_to(pic.map_x(lx[1]), pic.map_y(ly[1]));
    },
};

const segment_rules step_rules = {
    [](device_point p, int16 last_y) {
        // Level at the old row to the new column, then upright: from (10, 20) to (30, 50) the pen
        // goes by way of (30, 20).
        current_row().line_to(p.x, last_y);
        current_row().line_to(p.x, p.y);
    },
    [](const picture_2d &pic, const plot_point *points, point_count i, device_point p) {
        double ex, ey;
        step_edge_crossing(pic, points, i, &ex, &ey);
        current_row().move_to(pic.map_x(ex), pic.map_y(ey));
        current_row().line_to(p.x, pic.map_y(ey));
        current_row().line_to(p.x, p.y);
    },
    [](const picture_2d &pic, const plot_point *points, point_count i, int16 last_y) {
        double ex, ey;
        step_edge_crossing(pic, points, i, &ex, &ey);
        // One pair of lines serves both exits. Leaving on the level run, ey is the last point's y
        // and the second line has no length; leaving on the upright run, ex is the new point's x
        // and the second line climbs or drops to the border.
        current_row().line_to(pic.map_x(ex), last_y);
        current_row().line_to(pic.map_x(ex), pic.map_y(ey));
    },
    [](const picture_2d &pic, const plot_point *points, point_count i) {
        double lx[2], ly[2];
        if (!step_double_crossing(pic, points, i, lx, ly)) return;
        current_row().move_to(pic.map_x(lx[0]), pic.map_y(ly[0]));
        // The pair holds the two outer ends; the corner between them is the second x with the
        // first y.
        current_row().line_to(pic.map_x(lx[1]), pic.map_y(ly[0]));
        current_row().line_to(pic.map_x(lx[1]), pic.map_y(ly[1]));
    },
};

}  // namespace

void draw_line_curve(const picture_2d &pic, const plot_curve *curve) { walk_segments(pic, curve, line_rules); }
void draw_step_curve(const picture_2d &pic, const plot_curve *curve) { walk_segments(pic, curve, step_rules); }

void draw_impulse_curve(const picture_2d &pic, const plot_curve *curve, int16 origin_column, int16 baseline_row) {
    output_driver &row = current_row();
    for (point_count i = 0; i < curve->current_points; ++i) {
        poll_interrupt();
        const plot_point &p = curve->points[i];
        device_point d;
        if (p.point_status == in_range) {
            d = device_of(pic, p);
        } else if (p.point_status == out_of_range && pic.within_x_range(p.x)) {
            // An impulse whose point is out of range still shows up to the border if its x is in
            // view. Undefined points and those outside the x range are passed over.
            d.x = pic.map_x(p.x);
            d.y = beyond_y_min(pic, p.y)   ? pic.area_bottom
                  : beyond_y_max(pic, p.y) ? pic.map_y(pic.y_max)
                                           : pic.map_y(p.y);
        } else {
            continue;
        }
        // In polar mode the impulses fan out from the origin column instead of standing upright
        // below their points.
        row.move_to(polar_mode ? origin_column : d.x, baseline_row);
        row.line_to(d.x, d.y);
    }
}

void draw_box_curve(const picture_2d &pic, const plot_curve *curve, int16 baseline_row) {
    output_driver &row = current_row();
    const plot_point *points = curve->points;
    const point_count n = curve->current_points;
    for (point_count i = 0; i < n; ++i) {
        poll_interrupt();
        const plot_point &p = points[i];
        if (p.point_status != in_range && p.point_status != out_of_range) continue;
        double l, r;
        // The width comes from the point's own z if that is not negative, else from
        // box_width_setting if that is not negative, else from the neighbours.
        if (p.z >= 0) {
            l = -p.z * 0.5;
            r = p.z * 0.5;
        } else if (box_width_setting >= 0) {
            l = -box_width_setting * 0.5;
            r = box_width_setting * 0.5;
        } else {
            bool has_prev = i > 0 && points[i - 1].point_status != undefined_point;
            bool has_next = i + 1 < n && points[i + 1].point_status != undefined_point;
            // Each side reaches halfway to its neighbour: x = 4 between 2 and 10 gives l = -1 and
            // r = 3, a box from 3 to 7. Where a neighbour is missing or undefined, the other
            // side's half width is mirrored; with neither, the box has no width.
            l = has_prev ? (points[i - 1].x - p.x) * 0.5 : 0;
            r = has_next ? (points[i + 1].x - p.x) * 0.5 : -l;
            if (!has_prev) l = -r;
        }
        // Clamping before the mapping cuts a box at the border of the view, so out-of-range points
        // can still be drawn.
        int16 left = pic.map_x(clamp_x(pic, p.x + l)), right = pic.map_x(clamp_x(pic, p.x + r));
        int16 top = pic.map_y(clamp_y(pic, p.y));
        row.move_to(left, baseline_row);
        row.line_to(left, top);
        row.line_to(right, top);
        row.line_to(right, baseline_row);
        row.line_to(left, baseline_row);
    }
}

void draw_errorbar_curve(const picture_2d &pic, const plot_curve *curve) {
    output_driver &row = current_row();
    const std::uint16_t h = row.tick_width / 2;
    auto end_row = [&pic](double e) {
        if (pic.within_y_range(e)) return pic.map_y(e);
        // The product is positive when e lies past the y_max end, whichever way the range runs.
        // With y_min = 10 and y_max = 0, e = -3 gives -10 * -3 = 30 and the y_max row; e = 12
        // gives -120 and the y_min row.
        return (pic.y_max - pic.y_min) * (e - pic.y_max) >= 0 ? pic.map_y(pic.y_max) : pic.map_y(pic.y_min);
    };
    for (point_count i = 0; i < curve->current_points; ++i) {
        poll_interrupt();
        const plot_point &p = curve->points[i];
        if (p.point_status == undefined_point || !pic.within_x_range(p.x)) continue;
        int16 u = pic.map_x(p.x);
        int16 high = end_row(p.yhigh), low = end_row(p.ylow);
        // Both ends beyond the same border means no part of the bar is in view. Ends beyond
        // opposite borders land on different rows, and that bar is drawn over the full height.
        if (!pic.within_y_range(p.yhigh) && !pic.within_y_range(p.ylow) && high == low) continue;
        row.move_to(u, low);
        row.line_to(u, high);
        row.move_to(wrap16(u - h), low);
        row.line_to(wrap16(u + h), low);
        row.move_to(wrap16(u - h), high);
        row.line_to(wrap16(u + h), high);
    }
}

void draw_point_curve(const picture_2d &pic, const plot_curve *curve) {
    output_driver &row = current_row();
    for (point_count i = 0; i < curve->current_points; ++i) {
        poll_interrupt();
        const plot_point &p = curve->points[i];
        if (p.point_status != in_range) continue;
        device_point d = device_of(pic, p);
        if (clip_marks_at_border) {
            // Positions are compared as unsigned 16-bit numbers, so a column of -1 counts as
            // 65535. A mark must stay a full tick size away from each border: with area_left 100
            // and tick_width 10, columns below 110 are dropped.
            auto u = [](long long v) { return static_cast<std::uint16_t>(v & 0xffff); };
            if (!(u(d.x) >= u(pic.area_left + row.tick_width) && u(d.y) >= u(pic.area_bottom + row.tick_height) &&
                  u(d.x) <= u(pic.area_right - row.tick_width) && u(d.y) <= u(pic.area_top - row.tick_height)))
                continue;
        }
        row.draw_mark(d.x, d.y, curve->point_type);
    }
}

void draw_dot_curve(const picture_2d &pic, const plot_curve *curve) {
    output_driver &row = current_row();
    for (point_count i = 0; i < curve->current_points; ++i) {
        poll_interrupt();
        const plot_point &p = curve->points[i];
        if (p.point_status != in_range) continue;
        device_point d = device_of(pic, p);
        // Dots pass -1 in place of the curve's point_type, and clip_marks_at_border has no effect
        // on them: a dot on the border itself is drawn.
        row.draw_mark(d.x, d.y, -1);
    }
}
