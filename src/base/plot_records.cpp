// Allocation, growth and release of curves and surfaces.
#include "plot_records.h"
#include <limits>
#include <new>
#include "expr/parse.h"
#include "expr/scanner.h"
#include "memory.h"

// Bytes for n points, refusing counts whose size does not fit the allocator.
static std::uint32_t points_bytes(point_count n, const char *label) {
    std::uint64_t bytes = static_cast<std::uint64_t>(n) * sizeof(plot_point);
    if (bytes > std::numeric_limits<std::uint32_t>::max())
        report_error_at_token(std::string("out of memory for ") + label, -1);
    return static_cast<std::uint32_t>(bytes);
}

// A new record through the checked allocator, so that running out of
// memory is reported with its label.
template <typename T>
static T *new_record(const char *label) {
    void *p = checked_alloc(sizeof(T), label);
    return new (p) T();
}

template <typename T>
static void delete_record(T *r) {
    r->~T();
    free_block(r);
}

// Each record is owned while it is being made, so that running out of memory
// for its points (or a surface's further iso-curves) frees what was made.
plot_curve *curve_alloc(point_count n) {
    curve_list_owner c(new_record<plot_curve>("curve"));
    if (n > 0) {
        c->points = static_cast<plot_point *>(alloc_block(points_bytes(n, "curve points"), "curve points"));
        c->max_points = n;
    }
    return c.release();
}

template <typename C>
static point_count resize_points(C *c, point_count n, const char *label) {
    if (n == c->max_points) return 0;
    if (n > 0) {
        std::uint32_t bytes = points_bytes(n, label);
        if (!c->points) {
            c->points = static_cast<plot_point *>(alloc_block(bytes, label));
        } else {
            void *p = resize_block(c->points, bytes);
            if (!p) report_error_at_token("No memory available for expanding curve points", -1);
            c->points = static_cast<plot_point *>(p);
        }
        c->max_points = n;
        return n;
    }
    free_block(c->points);
    c->points = nullptr;
    c->max_points = 0;
    return 0;
}

point_count curve_resize(plot_curve *c, point_count n) { return resize_points(c, n, "curve points"); }

void curve_list_free(plot_curve *list) {
    while (list) {
        plot_curve *next = list->next;
        free_block(list->points);
        delete_record(list);
        list = next;
    }
}

namespace {
struct iso_curve_deleter { void operator()(iso_curve *c) const { iso_curve_free(c); } };
}  // namespace

iso_curve *iso_curve_alloc(point_count n) {
    std::unique_ptr<iso_curve, iso_curve_deleter> c(new_record<iso_curve>("iso curve"));
    if (n > 0) {
        c->points = static_cast<plot_point *>(alloc_block(points_bytes(n, "iso curve points"), "iso curve points"));
        c->max_points = n;
    }
    return c.release();
}

point_count iso_curve_resize(iso_curve *c, point_count n) { return resize_points(c, n, "iso curve points"); }

void iso_curve_free(iso_curve *c) {
    if (!c) return;
    free_block(c->points);
    delete_record(c);
}

// Each new iso-curve is linked into the surface at once: running out of
// memory leaves the surface whole, with the curves made so far.
static void make_iso_curves(plot_surface *s, point_count size_a, int count_a, point_count size_b, int count_b) {
    if (count_b <= 0 || size_a <= 0) return;
    auto push = [s](point_count n) {
        iso_curve *c = iso_curve_alloc(n);
        c->next = s->iso_curves;
        s->iso_curves = c;
    };
    for (int i = 0; i < count_a; ++i) push(size_b);
    for (int i = 0; i < count_b; ++i) push(size_a);
}

plot_surface *surface_alloc(point_count size_a, int count_a, point_count size_b, int count_b) {
    surface_list_owner s(new_record<plot_surface>("surface"));
    make_iso_curves(s.get(), size_a, count_a, size_b, count_b);
    return s.release();
}

static void free_iso_curves(plot_surface *s) {
    while (iso_curve *c = s->iso_curves) {
        s->iso_curves = c->next;
        iso_curve_free(c);
    }
}

void surface_replace_iso_curves(plot_surface *s, point_count size_a, int count_a, point_count size_b, int count_b) {
    free_iso_curves(s);
    make_iso_curves(s, size_a, count_a, size_b, count_b);
}

void contour_list_free(contour_polyline *list) {
    while (list) {
        contour_polyline *next = list->next;
        free_block(list->coords);
        delete_record(list);
        list = next;
    }
}

void surface_list_free(plot_surface *list) {
    while (list) {
        plot_surface *next = list->next;
        contour_list_free(list->contour_list);
        list->contour_list = nullptr;
        free_iso_curves(list);
        delete_record(list);
        list = next;
    }
}

plot_frame::~plot_frame() {
    if (parse_target_function == &function || parse_target_function == &through_function)
        parse_target_function = nullptr;
}
