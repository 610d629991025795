// The records that carry points from the plot commands to the renderers.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include "expr/userdefs.h"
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

// ---------------------------------------------------------------------------
// The plot frame: what one plot, splot or replot command builds and hands on
// by reference, to the data readers, the sampler, the picture and the table
// output. It lives as long as the command; nothing of it outlives the command.
struct plot_frame {
    plot_frame() = default;
    plot_frame(const plot_frame &) = delete;
    plot_frame &operator=(const plot_frame &) = delete;
    // The function records stop being the compiler's target with the frame.
    ~plot_frame();

    // The autoscale flags of this command: loaded from the autoscale
    // settings when it starts, one cleared by a range bracket that gives a
    // bound for its variable. The readers and the sampler widen a range
    // only while its flag is 1; the picture widens an autoscaled view range
    // to whole tic steps.
    int16 t_autoscale_now = 1, u_autoscale_now = 1, v_autoscale_now = 1;
    int16 x_autoscale_now = 1, y_autoscale_now = 1, z_autoscale_now = 1;

    // The unnamed function whose argument slots receive the sample
    // coordinates of the plotted expressions (the first the x or t, u
    // coordinate, the second the y or v one).
    user_function function;
    // The function "thru" applies to the values of the 2-D data item being
    // read; its first argument slot receives the value.
    user_function through_function;

    // The records in item order: curves of a plot, surfaces of an splot.
    // Only the first count are drawn or printed; all are freed with the
    // frame.
    curve_list_owner curves;
    surface_list_owner surfaces;
    int count = 0;

    // The ranges in use once the items are evaluated: the view ranges on
    // the axis scales (logarithms on a logarithmic axis).
    double x_lo = 0, x_hi = 0, y_lo = 0, y_hi = 0, z_lo = 0, z_hi = 0;
};
