// Evaluation of a 3-D plot. Two passes run over the same item tokens: the
// first parses every item, runs definitions, reads data files (a surface per
// data set) and makes one surface per function; the second compiles each
// function again and samples it on two families of iso-curves over the
// ranges settled between the passes.
#include "plot3d.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>
#include "commands.h"
#include "data/datafile3d.h"
#include "settings/parsers.h"
#include "plot2d.h"
#include "plotitems.h"
#include "settings/settings.h"
#include "table.h"
#include "expr/blockeval.h"
#include "expr/eval.h"
#include "expr/parse.h"
#include "expr/scanner.h"
#include "base/interrupt.h"
#include "render/contour.h"
#include "render/graph3d.h"
#include "render/graphics.h"
#include "term/term.h"

namespace {

using surface_list_builder = record_list_builder<surface_list_owner>;

// The counters of one command's first pass.
struct item_counters {
    int surfaces = 0;
    int line_type = 0;
    int point_type = 0;
    int position = 0;                         // in a parametric triple: 1, 2, then 0
    plot_surface *titled[2] = {};             // the triple's first and second function,
                                              // when they got the automatic title
    bool data_seen = false;
    std::vector<int> data_sets;               // surfaces made by each data item, in order
};

// Reads every data set of a data item into its own surface; returns the
// item's style.
int16 parse_data_item(plot_frame &frame, surface_list_builder &surfaces, item_counters &n) {
    int16 line_type = wrap16(n.line_type), point_type = wrap16(n.point_type);
    int16 style = data_plot_style;
    if (parametric_mode && n.position != 0)
        report_error_at_token("previous parametric function not fully specified", current_token);
    if (!n.data_seen) {
        n.data_seen = true;
        empty_autoscaled_range(frame.x_autoscale_now, x_axis);
        empty_autoscaled_range(frame.y_autoscale_now, y_axis);
    }
    const int file_token = current_token;
    surface_file file;   // the item's own file, closed however the item ends
    int sets = 0;
    do {
        plot_surface *s = surfaces.append(surface_alloc(0, 0, 0, 0));
        s->plot_type = DATA3D;
        read_surface_file(s, frame, file);
        if (sets == 0) {
            parse_item_title(s, 0, file_token, file_token, std::span<plot_surface *>(n.titled));
            if (token_matches_abbrev(current_token, "w$ith")) style = parse_plot_style_keyword();
            read_item_types(&line_type, &point_type);
        } else {
            // The further data sets of a file read no title and get an
            // empty one.
            s->plot_title = std::string();
            ++n.surfaces;
        }
        s->line_type = line_type;
        s->point_type = point_type;
        s->plot_style = style;
        ++sets;
    } while (file.data_file_continues);
    n.data_sets.push_back(sets);
    return style;
}

int16 parse_function_item(plot_frame &frame, surface_list_builder &surfaces, item_counters &n) {
    if (parametric_mode) n.position = (n.position + 1) % 3;
    plot_surface *s = surfaces.append(
        surface_alloc(sampling_rate_1, iso_sampling_rate_1, sampling_rate_2, iso_sampling_rate_2));
    s->plot_type = FUNC3D;
    s->is_grid = 1;
    s->plot_style = function_plot_style;
    const int first = current_token;
    compile_plotted_function(frame);
    parse_item_title(s, n.position, first, current_token - 1, std::span<plot_surface *>(n.titled));
    s->line_type = wrap16(n.line_type);
    s->point_type = wrap16(n.point_type);
    if (token_matches_abbrev(current_token, "w$ith")) s->plot_style = parse_plot_style_keyword();
    read_item_types(&s->line_type, &s->point_type);
    return s->plot_style;
}

void parse_item(plot_frame &frame, surface_list_builder &surfaces, item_counters &n) {
    ++n.surfaces;
    const int16 style = token_is_string(current_token) ? parse_data_item(frame, surfaces, n)
                                                       : parse_function_item(frame, surfaces, n);
    if (n.position == 0) {
        // A surface's contour lines take the line type after its own.
        advance_automatic_types(style, 1 + (contour_place ? 1 : 0), &n.line_type, &n.point_type);
        n.titled[0] = n.titled[1] = nullptr;
    }
}

// An empty sampling range (equal bounds): widened with a warning when
// autoscaled, refused when fixed.
void check_equal_range(char letter, double *low, double *high, int16 autoscaled, const char *error_message) {
    if (*low != *high) return;
    adjust_empty_range(letter, low, high, autoscaled, error_message, *low == 0);
}

// The sampling ranges on the axis scales and the steps of the two families.
struct sampling_plan {
    double x_lo, x_hi, y_lo, y_hi;
    double x_step, y_step, x_iso_step, y_iso_step;
};

sampling_plan plan_sampling(const plot_frame &frame) {
    check_equal_range('x', &x_axis.range_min, &x_axis.range_max, frame.x_autoscale_now, "x range is empty");
    check_equal_range('y', &y_axis.range_min, &y_axis.range_max, frame.y_autoscale_now, "y range is empty");
    sampling_plan p{};
    sampling_bounds(x_axis, "x range is invalid", "x range must be greater than 0 for log scale!", &p.x_lo, &p.x_hi);
    sampling_bounds(y_axis, "y range is invalid", "y range must be greater than 0 for log scale!", &p.y_lo, &p.y_hi);
    if (sampling_rate_1 < 2 || sampling_rate_2 < 2 || iso_sampling_rate_1 < 2 || iso_sampling_rate_2 < 2)
        report_error_at_token("samples or iso_samples < 2. Must be at least 2.", -1);
    p.x_step = (p.x_hi - p.x_lo) / (sampling_rate_1 - 1);
    p.y_step = (p.y_hi - p.y_lo) / (sampling_rate_2 - 1);
    p.x_iso_step = (p.x_hi - p.x_lo) / (iso_sampling_rate_1 - 1);
    p.y_iso_step = (p.y_hi - p.y_lo) / (iso_sampling_rate_2 - 1);
    return p;
}

// How the values of one function are stored: the axis its values belong to
// (x and y for a triple's first and second function, else z; only z values
// take part in the z range), and whether the z range is autoscaled.
struct value_axis {
    const axis_settings &settings;
    int16 z_autoscale_now;
    bool z_values() const { return &settings == &z_axis; }
};

value_axis axis_of_position(const plot_frame &frame, int position) {
    return {position == 1 ? x_axis : position == 2 ? y_axis : z_axis, frame.z_autoscale_now};
}

// The first (slot 0, x) or second (slot 1, y) argument of the function, on
// the data scale.
double argument_value(int slot, double v) {
    return (slot == 0 ? x_axis : y_axis).value_at(v);
}

// One sample at (x, y) on the axis scales, from the function's value.
void sample_point(plot_point &p, const tagged_value &result, bool undefined, double x, double y,
                  const value_axis &axis) {
    // Undefined samples keep a defined z for the table output.
    p = plot_point{undefined_point, x, y, 0, 0, 0};
    if (undefined || std::fabs(imag_part(&result)) > zero_threshold) return;
    const double v = real_part(&result);
    if (axis.settings.is_log) {
        if (v < 0) return;
        if (v == 0) {
            p.point_status = out_of_range;
            p.z = -huge_sentinel;
            return;
        }
        p.z = axis.settings.place_of(v);
    } else {
        p.z = v;
    }
    p.point_status = in_range;
    if (!axis.z_values()) return;
    if (!axis.z_autoscale_now) {
        if (!between(v, z_axis.range_min, z_axis.range_max)) p.point_status = out_of_range;
    } else {
        widen_range(v, &z_axis.range_min, &z_axis.range_max);
    }
}

// One family of iso-curves: each curve holds one coordinate (fixed_slot: 0
// x, 1 y) at its own value and runs the other along its samples.
struct iso_family {
    int curves;
    int samples;
    int fixed_slot;
    double fixed_lo, fixed_step, run_lo, run_step;
};

// Samples the family into the curves from c on; returns the curve after
// them.
iso_curve *sample_family(user_function &function, iso_curve *c, const iso_family &f, const action_table *body,
                         const value_axis &axis) {
    const int run_slot = 1 - f.fixed_slot;
    sample_evaluator evaluator(body, &function, run_slot);
    double xy[2], args[sample_evaluator::BLOCK];
    for (int k = 0; k < f.curves && c; ++k, c = c->next) {
        xy[f.fixed_slot] = f.fixed_lo + k * f.fixed_step;
        make_complex(&function.arguments[f.fixed_slot], argument_value(f.fixed_slot, xy[f.fixed_slot]), 0.0);
        const point_count n = std::min<point_count>(f.samples, c->max_points);
        for (point_count first = 0; first < n; first += sample_evaluator::BLOCK) {
            poll_interrupt();
            const int m = static_cast<int>(std::min<point_count>(sample_evaluator::BLOCK, n - first));
            for (int j = 0; j < m; ++j) args[j] = argument_value(run_slot, f.run_lo + (first + j) * f.run_step);
            evaluator.evaluate_each(args, m, [&](int j, const tagged_value &result, bool undefined) {
                xy[run_slot] = f.run_lo + (first + j) * f.run_step;
                sample_point(c->points[first + j], result, undefined, xy[0], xy[1], axis);
            });
        }
        c->current_points = n;
    }
    return c;
}

// Samples the compiled expression into the function surface: first the
// iso-curves along x (one per y of the y iso-samples), then those along y.
void sample_surface(plot_frame &frame, plot_surface *s, const action_table *body, int position,
                    const sampling_plan &p) {
    const value_axis axis = axis_of_position(frame, position);
    const iso_family along_x{iso_sampling_rate_2, sampling_rate_1, 1, p.y_lo, p.y_iso_step, p.x_lo, p.x_step};
    const iso_family along_y{iso_sampling_rate_1, sampling_rate_2, 0, p.x_lo, p.x_iso_step, p.y_lo, p.y_step};
    iso_curve *rest = sample_family(frame.function, s->iso_curves, along_x, body, axis);
    sample_family(frame.function, rest, along_y, body, axis);
}

void sample_items(plot_frame &frame, int first_item, const std::vector<int> &data_sets, const sampling_plan &plan) {
    plot_surface *s = frame.surfaces.get();
    current_token = static_cast<int16>(first_item);
    int position = 0;
    std::size_t data_item = 0;
    for_each_item(nullptr, [&] {
        if (token_is_string(current_token)) {
            ++current_token;
            surface_file_options unused;
            parse_surface_file_options(unused);
            pass_item_tail();
            for (int k = 0; k < data_sets[data_item] && s; ++k) s = s->next;
            ++data_item;
        } else {
            if (parametric_mode) position = (position + 1) % 3;
            sample_surface(frame, s, compile_plotted_function(frame), position, plan);
            pass_item_tail();
            s = s->next;
        }
    });
}

// Unlinks and frees the data surfaces that got no iso-curve.
void drop_empty_data_sets(surface_list_owner &list, int *count) {
    plot_surface *head = list.release();
    plot_surface **link = &head;
    while (*link) {
        plot_surface *s = *link;
        if (s->plot_type == DATA3D && s->iso_curves_read == 0) {
            *link = s->next;
            s->next = nullptr;
            surface_list_free(s);
            --*count;
        } else {
            link = &s->next;
        }
    }
    list.reset(head);
}

void add_contour_lines(plot_surface *list, int count) {
    plot_surface *s = list;
    for (int k = 0; k < count && s; ++k, s = s->next) {
        // The surfaces are new: none holds contour lines yet.
        if (!s->is_grid) {
            std::fputs("Notice: cannot contour non grid data!\n", stderr);
            continue;
        }
        const int grid_curves = s->plot_type == DATA3D ? s->iso_curves_read : iso_sampling_rate_2;
        s->contour_list = contour_surface(grid_curves, s->iso_curves, contour_level_count, contour_points,
                                          contour_interpolation, bspline_order, contour_level_mode,
                                          contour_level_values.data());
    }
}

}  // namespace

void combine_parametric_surfaces(plot_frame &frame) {
    surface_list_owner &list = frame.surfaces;
    // The extent the points make on each axis, from the range setting of a
    // fixed axis.
    struct axis {
        const axis_settings &settings;
        int16 autoscaled;
        double lo, hi;
    };
    axis ax[3] = {
        {x_axis, frame.x_autoscale_now, 0, 0},
        {y_axis, frame.y_autoscale_now, 0, 0},
        {z_axis, frame.z_autoscale_now, 0, 0},
    };
    for (axis &a : ax) {
        a.lo = a.autoscaled ? huge_sentinel : a.settings.range_min;
        a.hi = a.autoscaled ? -huge_sentinel : a.settings.range_max;
    }
    auto widen_point = [&ax](const plot_point &p) {
        widen_range(p.x, &ax[0].lo, &ax[0].hi);
        widen_range(p.y, &ax[1].lo, &ax[1].hi);
        widen_range(p.z, &ax[2].lo, &ax[2].hi);
    };
    auto titled = [](const plot_surface *s) { return s->plot_title && !s->plot_title->empty(); };

    // First the points and titles, while the list keeps its shape; the first
    // and second functions are noted to move afterwards.
    std::vector<plot_surface *> moving;
    plot_surface *s = list.get();
    for (int visited = 0; s && visited < frame.count; ++visited) {
        if (s->plot_type == DATA3D) {
            for (const iso_curve *c = s->iso_curves; c; c = c->next)
                for (point_count i = 0; i < c->current_points; ++i) widen_point(c->points[i]);
            s = s->next;
            continue;
        }
        plot_surface *fx = s, *fy = fx->next, *fz = fy ? fy->next : nullptr;
        if (!fz) break;   // the triples were checked complete
        frame.count -= 2;
        const iso_curve *cx = fx->iso_curves, *cy = fy->iso_curves;
        for (iso_curve *cz = fz->iso_curves; cz && cx && cy; cz = cz->next, cx = cx->next, cy = cy->next) {
            const point_count n = std::min({cx->current_points, cy->current_points, cz->current_points});
            for (point_count i = 0; i < n; ++i) {
                const plot_point &px = cx->points[i], &py = cy->points[i];
                plot_point &pz = cz->points[i];
                pz.x = px.z;
                pz.y = py.z;
                if (px.point_status == undefined_point || py.point_status == undefined_point ||
                    pz.point_status == undefined_point) {
                    pz.point_status = undefined_point;
                    continue;
                }
                widen_point(pz);
            }
        }
        if (titled(fx) || titled(fy)) {
            std::string title;
            if (titled(fx)) title += *fx->plot_title + ", ";
            if (titled(fy)) title += *fy->plot_title + ", ";
            if (fz->plot_title) title += *fz->plot_title;
            fz->plot_title = std::move(title);
        }
        moving.push_back(fx);
        moving.push_back(fy);
        s = fz->next;
    }

    // Then the first and second functions move, in order, behind the last
    // record.
    plot_surface *head = list.release();
    plot_surface **link = &head;
    std::size_t next_moving = 0;
    while (*link) {
        if (next_moving < moving.size() && *link == moving[next_moving]) {
            *link = (*link)->next;
            ++next_moving;
        } else {
            link = &(*link)->next;
        }
    }
    for (plot_surface *m : moving) {
        m->next = nullptr;
        *link = m;
        link = &m->next;
    }
    list.reset(head);

    double *out_lo[3] = {&frame.x_lo, &frame.y_lo, &frame.z_lo}, *out_hi[3] = {&frame.x_hi, &frame.y_hi, &frame.z_hi};
    for (int k = 0; k < 3; ++k) {
        axis &a = ax[k];
        if (a.hi - zero_threshold < a.lo) spread_empty_range(&a.lo, &a.hi, std::fabs(a.hi) < zero_threshold);
        if (a.autoscaled) {
            *out_lo[k] = a.settings.value_at(a.lo);
            *out_hi[k] = a.settings.value_at(a.hi);
        } else {
            *out_lo[k] = a.settings.range_min;
            *out_hi[k] = a.settings.range_max;
        }
    }
}

void build_3d_plot(plot_frame &frame) {
    surface_list_builder surfaces;
    start_value_range(frame.z_autoscale_now, z_axis, "z range must be above 0 for log scale!");

    const int first_item = current_token;
    item_counters n;
    for_each_item("function to plt3d expected", [&] { parse_item(frame, surfaces, n); });
    frame.surfaces = std::move(surfaces.list);

    // In parametric mode the sampling ranges are the u and v ranges.
    range_exchange exchange;
    if (parametric_mode) {
        if (n.position != 0) report_error_at_token("parametric function not fully specified", -1);
        const axis_range x{&x_axis, &frame.x_autoscale_now};
        const axis_range y{&y_axis, &frame.y_autoscale_now};
        const axis_range u{&u_axis, &frame.u_autoscale_now};
        const axis_range v{&v_axis, &frame.v_autoscale_now};
        exchange.begin({{x, u}, {y, v}});
    }
    const sampling_plan plan = plan_sampling(frame);
    sample_items(frame, first_item, n.data_sets, plan);

    if (!frame.surfaces) report_error_at_token("no functions or data to plot", current_token);
    check_empty_range('z', &z_axis.range_min, &z_axis.range_max, frame.z_autoscale_now, "z range is less than `zero`");
    frame.count = n.surfaces;
    frame.x_lo = plan.x_lo;
    frame.x_hi = plan.x_hi;
    frame.y_lo = plan.y_lo;
    frame.y_hi = plan.y_hi;
    axis_bounds(z_axis.range_min, z_axis.range_max, z_axis, "z range must be greater than 0 for log scale!",
                &frame.z_lo, &frame.z_hi);
    save_replot_text(current_token - 1);
    if (parametric_mode) {
        exchange.undo();
        combine_parametric_surfaces(frame);
        axis_bounds(frame.x_lo, frame.x_hi, x_axis, "x range must be greater than 0 for log scale!",
                    &frame.x_lo, &frame.x_hi);
        axis_bounds(frame.y_lo, frame.y_hi, y_axis, "y range must be greater than 0 for log scale!",
                    &frame.y_lo, &frame.y_hi);
        axis_bounds(frame.z_lo, frame.z_hi, z_axis, "z range must be greater than 0 for log scale!",
                    &frame.z_lo, &frame.z_hi);
    }
    drop_empty_data_sets(frame.surfaces, &frame.count);
    if (!frame.surfaces) report_error_at_token("no data found in file", -1);
    if (contour_place) add_contour_lines(frame.surfaces.get(), frame.count);
}

void evaluate_3d_plot(plot_frame &frame) {
    build_3d_plot(frame);
    if (table_terminal_selected())
        print_surface_table(frame);
    else
        do_3dplot(frame);
}
