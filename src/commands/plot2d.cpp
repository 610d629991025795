// Evaluation of a 2-D plot. Two passes run over the same item tokens: the
// first parses every item, runs definitions, reads data files and makes one
// curve per item; the second compiles each function again and samples it
// over the range settled between the passes.
#include "plot2d.h"
#include <algorithm>
#include <cmath>
#include <utility>
#include "commands.h"
#include "plotitems.h"
#include "table.h"
#include "base/interrupt.h"
#include "data/datafile2d.h"
#include "data/datafile3d.h"   // widen_range
#include "expr/blockeval.h"
#include "expr/eval.h"
#include "expr/scanner.h"
#include "render/graphics.h"
#include "settings/parsers.h"
#include "settings/settings.h"
#include "term/term.h"

namespace {

using curve_list_builder = record_list_builder<curve_list_owner>;

// The counters of one command's first pass.
struct item_counters {
    int items = 0;
    int line_type = 0;
    int point_type = 0;
    bool pair_open = false;                 // after a pair's first function
    plot_curve *pair_first_titled = nullptr;   // that function, when it got the automatic title
    bool data_seen = false;
};

plot_curve *parse_data_item(plot_frame &frame, curve_list_builder &curves, item_counters &n) {
    if (parametric_mode && n.pair_open)
        report_error_at_token("previous parametric function not fully specified", current_token);
    if (!n.data_seen) {
        n.data_seen = true;
        empty_autoscaled_range(frame.x_autoscale_now, x_axis);
    }
    plot_curve *c = curves.append(curve_alloc(100));
    c->plot_type = DATA;
    c->plot_style = data_plot_style;
    read_curve_file(c, frame);
    return c;
}

plot_curve *parse_function_item(plot_frame &frame, curve_list_builder &curves, item_counters &n) {
    if (parametric_mode) n.pair_open = !n.pair_open;
    plot_curve *c = curves.append(curve_alloc(static_cast<point_count>(sampling_rate) + 1));
    c->plot_type = FUNC;
    c->plot_style = function_plot_style;
    compile_plotted_function(frame);
    return c;
}

void parse_item(plot_frame &frame, curve_list_builder &curves, item_counters &n) {
    ++n.items;
    const int first = current_token;
    plot_curve *c;
    int name_end;
    if (token_is_string(current_token)) {
        name_end = current_token;
        c = parse_data_item(frame, curves, n);
    } else {
        c = parse_function_item(frame, curves, n);
        name_end = current_token - 1;
    }
    // The pair's first function is at position 1 of its group.
    parse_item_title(c, n.pair_open ? 1 : 0, first, name_end, std::span<plot_curve *>(&n.pair_first_titled, 1));
    c->line_type = wrap16(n.line_type);
    c->point_type = wrap16(n.point_type);
    if (token_matches_abbrev(current_token, "w$ith")) {
        if (parametric_mode && n.pair_open)
            report_error_at_token("\"with\" allowed only after parametric function fully specified",
                                  current_token);
        c->plot_style = parse_plot_style_keyword();
    }
    read_item_types(&c->line_type, &c->point_type);
    if (!n.pair_open) {
        // The two functions of a pair share the automatic types.
        advance_automatic_types(c->plot_style, 1, &n.line_type, &n.point_type);
        n.pair_first_titled = nullptr;
    }
    if (c->plot_type == DATA) check_curve_y_range(c, frame);
}

// Passes over a data item's file name and options without reading the file.
void pass_data_item(plot_frame &frame) {
    ++current_token;
    curve_file_options unused;
    parse_curve_file_options(unused, frame.through_function);
}

// The sampling range on the axis scale and the step between samples.
struct sampling_plan {
    double lo, hi, step;
};

sampling_plan plan_sampling(const plot_frame &frame) {
    check_empty_range(parametric_mode ? 't' : 'x', &x_axis.range_min, &x_axis.range_max, frame.x_autoscale_now,
                      "x range is less than `zero`");
    sampling_plan p{};
    sampling_bounds(x_axis, "x range is invalid", "x range must be greater than 0 for log scale!", &p.lo, &p.hi);
    p.step = (p.hi - p.lo) / (sampling_rate - 1);
    return p;
}

// Samples the compiled expression into the curve. The first function of a
// parametric pair gives x values, so the x axis's scale applies to it and
// it does not widen the y range.
void sample_function(plot_frame &frame, plot_curve *c, const action_table *body, bool first_of_pair,
                     const sampling_plan &plan) {
    const axis_settings &value_axis = first_of_pair ? x_axis : y_axis;
    const int16 log_flag = value_axis.is_log;
    const bool test_y_range = !frame.y_autoscale_now && !polar_mode;
    const bool widen_y = !first_of_pair && frame.y_autoscale_now;
    // Stores sample i of the curve.
    auto store = [&](int i, const tagged_value &result, bool undefined) {
        plot_point &p = c->points[i];
        const double t = plan.lo + i * plan.step;
        // Every sample gets its coordinates, undefined ones included, so
        // that no point holds stale values.
        p.x = t;
        p.y = 0;
        p.z = -1.0;
        const double v = real_part(&result);
        if (undefined || std::fabs(imag_part(&result)) > zero_threshold || (log_flag && v < 0)) {
            p.point_status = undefined_point;
            return;
        }
        if (log_flag && v == 0) {
            p.point_status = out_of_range;
            p.y = -huge_sentinel;
            return;
        }
        p.y = value_axis.place_of(v);
        if (test_y_range && !between(v, y_axis.range_min, y_axis.range_max)) {
            p.point_status = out_of_range;
            return;
        }
        p.point_status = in_range;
        if (widen_y) widen_range(v, &y_axis.range_min, &y_axis.range_max);
    };
    sample_evaluator evaluator(body, &frame.function, 0);
    double args[sample_evaluator::BLOCK];
    for (int first = 0; first < sampling_rate; first += sample_evaluator::BLOCK) {
        poll_interrupt();
        const int n = std::min(sample_evaluator::BLOCK, sampling_rate - first);
        for (int k = 0; k < n; ++k) {
            const double t = plan.lo + (first + k) * plan.step;
            args[k] = x_axis.value_at(t);
        }
        evaluator.evaluate_each(args, n, [&](int k, const tagged_value &r, bool u) { store(first + k, r, u); });
    }
    c->current_points = sampling_rate;
}

void sample_items(plot_frame &frame, int first_item, const sampling_plan &plan) {
    plot_curve *c = frame.curves.get();
    current_token = static_cast<int16>(first_item);
    bool pair_open = false;
    for_each_item(nullptr, [&] {
        if (token_is_string(current_token)) {
            pass_data_item(frame);
        } else {
            if (parametric_mode) pair_open = !pair_open;
            sample_function(frame, c, compile_plotted_function(frame), pair_open, plan);
        }
        pass_item_tail();
        c = c->next;
    });
}

// The y bound on the axis scale; a bound still holding its sentinel (an
// autoscaled axis that no point widened) passes unchanged.
double y_axis_bound(double v) {
    if (v == huge_sentinel || v == -huge_sentinel) return v;
    return y_axis.place_of(v);
}

}  // namespace


void combine_parametric_curves(plot_frame &frame) {
    curve_list_owner &list = frame.curves;
    // Autoscaled: the bounds grow from the empty range. Fixed: the x range
    // on the scale of the stored points.
    double lo = huge_sentinel, hi = -huge_sentinel;
    if (!frame.x_autoscale_now) {
        lo = x_axis.place_of(x_axis.range_min);
        hi = x_axis.place_of(x_axis.range_max);
    }
    const bool test_x = !frame.x_autoscale_now && !polar_mode;
    // First the points and titles, while the list keeps its shape (a title
    // that cannot be allocated then leaves a list that frees cleanly).
    for (plot_curve *c = list.get(); c; c = c->next) {
        if (c->plot_type != FUNC || !c->next) continue;
        plot_curve *first = c, *second = c->next;
        --frame.count;
        for (point_count i = 0; i < second->current_points; ++i) {
            const plot_point &a = first->points[i];
            plot_point &b = second->points[i];
            const double x = a.y;
            b.x = x;
            if (a.point_status == undefined_point) {
                b.point_status = undefined_point;
                continue;
            }
            if (test_x && b.point_status != undefined_point && !between(x, lo, hi))
                b.point_status = out_of_range;
            if (frame.x_autoscale_now) widen_range(x, &lo, &hi);
        }
        if (first->plot_title && !first->plot_title->empty())
            second->plot_title = *first->plot_title + ", " + second->plot_title.value_or(std::string());
        c = second;
    }
    // Then the first functions move, in order, behind the last record.
    plot_curve *head = list.release();
    plot_curve *moved = nullptr, **moved_tail = &moved;
    plot_curve **link = &head;
    while (*link) {
        plot_curve *c = *link;
        if (c->plot_type == FUNC && c->next) {
            *link = c->next;
            c->next = nullptr;
            *moved_tail = c;
            moved_tail = &c->next;
            link = &(*link)->next;
        } else {
            link = &c->next;
        }
    }
    *link = moved;
    list.reset(head);
    frame.x_lo = lo;
    frame.x_hi = hi;
}

void build_2d_plot(plot_frame &frame) {
    curve_list_builder curves;
    start_value_range(frame.y_autoscale_now, y_axis, "y range must be above 0 for log scale!");

    const int first_item = current_token;
    item_counters n;
    for_each_item("function to plot expected", [&] { parse_item(frame, curves, n); });
    frame.curves = std::move(curves.list);

    // In parametric mode the sampling range is the t range.
    range_exchange swap;
    if (parametric_mode) {
        if (n.pair_open) report_error_at_token("parametric function not fully specified", -1);
        const axis_range x{&x_axis, &frame.x_autoscale_now};
        const axis_range t{&t_axis, &frame.t_autoscale_now};
        swap.begin({{x, t}});
    }
    const sampling_plan plan = plan_sampling(frame);
    sample_items(frame, first_item, plan);

    if (!frame.curves) report_error_at_token("no functions or data to plot", current_token);
    check_empty_range('y', &y_axis.range_min, &y_axis.range_max, frame.y_autoscale_now, "y range is less than `zero`");
    frame.count = n.items;
    frame.x_lo = plan.lo;
    frame.x_hi = plan.hi;
    frame.y_lo = y_axis_bound(y_axis.range_min);
    frame.y_hi = y_axis_bound(y_axis.range_max);
    save_replot_text(current_token - 1);
    if (parametric_mode) {
        swap.undo();
        if (n.data_seen && frame.x_autoscale_now) frame.x_autoscale_now = 0;
        combine_parametric_curves(frame);
    }
}

void evaluate_2d_plot(plot_frame &frame) {
    build_2d_plot(frame);
    if (table_terminal_selected())
        print_curve_table(frame);
    else
        do_plot(frame);
}
