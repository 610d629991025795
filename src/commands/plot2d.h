// The plot commands' shared state and the evaluation of a 2-D plot: the item
// list of a plot command becomes a list of curves, sampled, combined into
// parametric pairs, and handed to the renderer or the table output.
#pragma once
#include <string>
#include "base/plot_records.h"
#include "expr/userdefs.h"

// ---------------------------------------------------------------------------
// State shared by plot, splot and replot (replot_text and plot_start_token
// are the dispatcher's, in commands.h).

// 0 after plot started, 1 after splot started: what replot runs again.
extern int16 last_plot_3d;

// The autoscale flags of the command being run: loaded from the settings when
// a plot command starts, cleared by a range bracket that gives a bound.
extern int16 t_autoscale_now, u_autoscale_now, v_autoscale_now;
extern int16 x_autoscale_now, y_autoscale_now, z_autoscale_now;

// The curves of the 2-D plot being handed to the renderer or the table
// output. Null between commands: the evaluator owns the list and frees it
// however the command ends, so there is never a list left over to free.
extern plot_curve *curve_list;

// The unnamed function whose first argument slot receives the sample
// coordinate of a plotted expression.
extern user_function plot_function;

// One range bracket of a plot command: the two range settings it writes, the
// autoscale copy it clears, and whether a dummy name "name=" may open it.
struct range_bracket {
    double *low;
    double *high;
    int16 *autoscale_now;
    bool name_allowed;
};

// Reads the optional brackets in order, each at most once, stopping at the
// first token that is not "[". names[i] receives the token index of the
// dummy name given in bracket i, or -1.
void parse_range_brackets(const range_bracket *brackets, int count, int *names);

// Saves the command text for replot, from the plot keyword to last_token,
// unless it was saved already (plot_start_token -1).
void save_replot_text(int last_token);

// ---------------------------------------------------------------------------
// 2-D evaluation

// Evaluates the item list at current_token and draws (or prints) the plot.
void evaluate_2d_plot();

// A plot ready to draw: the curves (only the first count are drawn) and the
// view ranges on the axis scales.
struct built_2d_plot {
    curve_list_owner curves;
    int count = 0;
    double x_lo = 0, x_hi = 0, y_lo = 0, y_hi = 0;
};

// The evaluation without the drawing: both passes, the range checks, the
// saving of the command text and the parametric combination.
built_2d_plot build_2d_plot();


// Merges every parametric pair of function curves into one curve (x from the
// first function, y from the second), lowers *count by one per pair and
// stores the x bounds for drawing in *x_lo and *x_hi. The records of the
// pairs' first functions move behind the last record, so that only the
// first *count records are drawn and all are freed with the list.
void combine_parametric_curves(curve_list_owner &list, int *count, double *x_lo, double *x_hi);
