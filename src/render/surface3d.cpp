// The drawers of surfaces and contour pieces in the 3-D picture: lines,
// impulses, points and dots of the iso-curves, and the same four styles for
// each contour piece at its level, on the base, or both.
#include "base/interrupt.h"
#include "graph3d.h"
#include "term/term.h"

namespace {

// The logarithm of 0 is held as -huge_sentinel: no height to widen with
// (the z tics would otherwise run from -1.7e38 in steps of the range).
void widen_seen(picture_3d &pic, double z) {
    if (z <= -huge_sentinel) return;
    if (z > pic.z_high_seen) pic.z_high_seen = z;
    if (z < pic.z_low_seen) pic.z_low_seen = z;
}

// The device position of a surface point, after it widened the seen extent.
device_point project_seen(picture_3d &pic, const plot_point &p) {
    widen_seen(pic, p.z);
    return project_point_3d(pic, p.x, p.y, p.z);
}

void mark_if_inside(picture_3d &pic, device_point p, int16 mark) {
    if (outcode_3d(pic, p.x, p.y) == 0) current_row().draw_mark(p.x, p.y, mark);
}

// Calls visit for every point of every iso-curve that has a z: undefined
// samples carry none and are passed over.
template <class F>
void for_each_defined_point(const plot_surface *s, F visit) {
    for (const iso_curve *c = s->iso_curves; c; c = c->next) {
        poll_interrupt();
        for (point_count i = 0; i < c->current_points; ++i)
            if (c->points[i].point_status != undefined_point) visit(c->points[i]);
    }
}

void draw_surface_marks(picture_3d &pic, const plot_surface *s, int16 mark) {
    for_each_defined_point(s, [&pic, mark](const plot_point &p) { mark_if_inside(pic, project_seen(pic, p), mark); });
}

// The passes of a contour piece: at its level, then on the base, as
// contour_place asks; visit_pass(on_base) draws one.
template <class F>
void for_each_contour_pass(F visit_pass) {
    if (contour_place == CONTOUR_SURFACE || contour_place == CONTOUR_BOTH) visit_pass(false);
    if (contour_place == CONTOUR_BASE || contour_place == CONTOUR_BOTH) visit_pass(true);
}

device_point project_contour(picture_3d &pic, const contour_point &c, bool on_base) {
    widen_seen(pic, c.z);
    return project_point_3d(pic, c.x, c.y, on_base ? pic.z_min3d : c.z);
}

void draw_contour_marks(picture_3d &pic, const contour_polyline *piece, int16 mark) {
    for_each_contour_pass([&](bool on_base) {
        for (point_count i = 0; i < piece->num_points; ++i)
            mark_if_inside(pic, project_contour(pic, piece->coords[i], on_base), mark);
    });
}

// A line from the base of the box up to (x, y, z).
void draw_impulse(picture_3d &pic, double x, double y, double z) {
    device_point top = project_point_3d(pic, x, y, z);
    pen_set_position(pic, project_point_3d(pic, x, y, pic.z_min3d));
    pen_draw_to(pic, top);
}

}  // namespace

void draw_surface_lines(picture_3d &pic, const plot_surface *s) {
    for (const iso_curve *c = s->iso_curves; c; c = c->next) {
        poll_interrupt();
        // An undefined sample breaks the line; it goes on from the next one.
        bool pen_down = false;
        for (point_count i = 0; i < c->current_points; ++i) {
            const plot_point &p = c->points[i];
            if (p.point_status == undefined_point) {
                pen_down = false;
                continue;
            }
            device_point d = project_seen(pic, p);
            if (pen_down)
                pen_draw_to(pic, d);
            else
                pen_set_position(pic, d);
            pen_down = true;
        }
    }
}

void draw_surface_impulses(picture_3d &pic, const plot_surface *s) {
    for_each_defined_point(s, [&pic](const plot_point &p) {
        widen_seen(pic, p.z);
        draw_impulse(pic, p.x, p.y, p.z);
    });
}

void draw_surface_points(picture_3d &pic, const plot_surface *s) { draw_surface_marks(pic, s, s->point_type); }
void draw_surface_dots(picture_3d &pic, const plot_surface *s) { draw_surface_marks(pic, s, -1); }

void draw_contour_lines(picture_3d &pic, const contour_polyline *piece) {
    for_each_contour_pass([&pic, piece](bool on_base) {
        for (point_count i = 0; i < piece->num_points; ++i) {
            device_point d = project_contour(pic, piece->coords[i], on_base);
            if (i == 0) {
                pen_set_position(pic, d);
                continue;
            }
            // The device pen stands at the start of the next segment only
            // when this one was drawn up to its own end; after a segment cut
            // at the border, the next one begins with a move.
            pic.segment_continues = pen_draw_to(pic, d) ? 1 : 0;
        }
        pic.segment_continues = 0;
    });
}

void draw_contour_impulses(picture_3d &pic, const contour_polyline *piece, const plot_surface *s) {
    if (contour_place == CONTOUR_BASE) {
        draw_contour_points(pic, piece, s);
        return;
    }
    for (point_count i = 0; i < piece->num_points; ++i) {
        const contour_point &c = piece->coords[i];
        widen_seen(pic, c.z);
        draw_impulse(pic, c.x, c.y, c.z);
    }
}

void draw_contour_points(picture_3d &pic, const contour_polyline *piece, const plot_surface *s) {
    draw_contour_marks(pic, piece, s->point_type);
}
void draw_contour_dots(picture_3d &pic, const contour_polyline *piece) { draw_contour_marks(pic, piece, -1); }
