// The plot commands' shared state and the evaluation of a 2-D plot: the item
// list of a plot command becomes a list of curves, sampled, combined into
// parametric pairs, and handed to the renderer or the table output.
#pragma once
#include <string>
#include "base/plot_records.h"
#include "settings/settings.h"

// ---------------------------------------------------------------------------
// State shared by plot, splot and replot (replot_text and plot_start_token
// are the dispatcher's, in commands.h).

// 0 after plot started, 1 after splot started: what replot runs again.
extern int16 last_plot_3d;

// One range bracket of a plot command: the axis whose range settings it
// writes, the autoscale flag of the frame it clears, and whether a dummy name
// "name=" may open it.
struct range_bracket {
    axis_settings *axis;
    int16 *autoscale_now;
    bool name_allowed;
};

// Reads the optional brackets in order, each at most once, stopping at the
// first token that is not "[". names[i] receives the token index of the
// dummy name given in bracket i, or -1.
void parse_range_brackets(const range_bracket *brackets, int count, int *names);

// The start of a plot (begin_2d_frame) or splot (begin_3d_frame) command at
// the token after its keyword, up to its first item: last_plot_3d, the
// dummy name settings of parametric mode, the frame's autoscale flags from
// the settings, the terminal check, the range brackets (they write the range
// settings and clear the frame's flags) and the command's dummy names, whose
// argument slots are those of the frame's function.
void begin_2d_frame(plot_frame &frame);
void begin_3d_frame(plot_frame &frame);

// Saves the command text for replot, from the plot keyword to last_token,
// unless it was saved already (plot_start_token -1).
void save_replot_text(int last_token);

// ---------------------------------------------------------------------------
// 2-D evaluation

// Evaluates the item list at current_token into the frame and draws (or
// prints) the plot.
void evaluate_2d_plot(plot_frame &frame);

// The evaluation without the drawing: both passes, the range checks, the
// saving of the command text and the parametric combination. On return the
// frame holds the curves (only the first frame.count are drawn) and the
// view ranges x_lo .. y_hi on the axis scales.
void build_2d_plot(plot_frame &frame);


// Merges every parametric pair of function curves of the frame into one
// curve (x from the first function, y from the second), lowers frame.count
// by one per pair and stores the x bounds for drawing in frame.x_lo and
// frame.x_hi. The records of the pairs' first functions move behind the
// last record, so that only the first frame.count records are drawn and all
// are freed with the list.
void combine_parametric_curves(plot_frame &frame);
