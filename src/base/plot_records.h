// The records that carry points from the plot commands to the renderers.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include "expr/value.h"

enum point_status_code : int16 { in_range = 0, out_of_range = 1, undefined_point = 2 };
enum plot_type_code : int16 { FUNC = 0, DATA = 1, FUNC3D = 2, DATA3D = 3 };

struct plot_point {
    int16 point_status;
    double x, y, z, ylow, yhigh;
};

// Point counts are 32-bit: an array is bounded by memory alone.
using point_count = std::int32_t;

struct plot_curve {
    plot_curve *next = nullptr;
    int16 plot_type = FUNC;
    int16 plot_style = 0;
    std::optional<std::string> plot_title;
    int16 line_type = 0, point_type = 0;
    point_count max_points = 0;
    point_count current_points = 0;
    plot_point *points = nullptr;
};

struct contour_point { double x, y, z; };   // z is the level

// One piece of a contour line (from checked_alloc; coords from alloc_block).
// A surface's list is newest first; consecutive pieces of one line share the
// point where they join.
struct contour_polyline {
    contour_polyline *next = nullptr;   // the next older piece
    contour_point *coords = nullptr;    // num_points points
    int16 is_new_level = 0;             // 1 on the newest piece of each level
    std::string level_label;            // on that piece: the level as "%8.3g", at most 12 characters
    point_count num_points = 0;         // 1 to 99
};

struct iso_curve {
    iso_curve *next = nullptr;
    point_count max_points = 0;
    point_count current_points = 0;
    plot_point *points = nullptr;
};

struct plot_surface {
    plot_surface *next = nullptr;
    int16 plot_type = FUNC3D;
    int16 plot_style = 0;
    std::optional<std::string> plot_title;
    int16 line_type = 0, point_type = 0;
    int16 is_grid = 0;
    int16 iso_curves_read = 0;
    contour_polyline *contour_list = nullptr;
    iso_curve *iso_curves = nullptr;
};

plot_curve *curve_alloc(point_count n);
point_count curve_resize(plot_curve *c, point_count n);
void curve_list_free(plot_curve *list);
iso_curve *iso_curve_alloc(point_count n);
point_count iso_curve_resize(iso_curve *c, point_count n);
void iso_curve_free(iso_curve *c);
plot_surface *surface_alloc(point_count size_a, int count_a, point_count size_b, int count_b);
void surface_replace_iso_curves(plot_surface *s, point_count size_a, int count_a, point_count size_b, int count_b);
void surface_list_free(plot_surface *list);
// Frees a list of contour pieces with their points.
void contour_list_free(contour_polyline *list);

// Owners that free a whole list when a command ends, however it ends.
struct curve_list_deleter { void operator()(plot_curve *c) const { curve_list_free(c); } };
struct surface_list_deleter { void operator()(plot_surface *s) const { surface_list_free(s); } };
using curve_list_owner = std::unique_ptr<plot_curve, curve_list_deleter>;
using surface_list_owner = std::unique_ptr<plot_surface, surface_list_deleter>;
