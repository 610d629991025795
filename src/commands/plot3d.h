// The evaluation of a 3-D plot: the item list of an splot command becomes a
// list of surfaces (one per function, one per data set of a file), sampled
// on two families of iso-curves, combined into parametric triples, given
// contour lines, and handed to the renderer or the table output.
#pragma once
#include "base/plot_records.h"

// Evaluates the item list at current_token into the frame and draws (or
// prints) the plot.
void evaluate_3d_plot(plot_frame &frame);

// The evaluation without the drawing: both passes, the range checks, the
// saving of the command text, the parametric combination, the dropping of
// data sets without data and the contour lines. On return the frame holds
// the surfaces (only the first frame.count are drawn) and the view ranges
// x_lo .. z_hi on the axis scales.
void build_3d_plot(plot_frame &frame);

// Merges each parametric triple of function surfaces of the frame into its
// third (x from the first function, y from the second), lowers frame.count
// by two per triple and stores the bounds for drawing, on the data scale,
// in frame.x_lo .. frame.z_hi. The records of the triples' first and second
// functions move behind the last record, so that only the first frame.count
// records are drawn and all are freed with the list.
void combine_parametric_surfaces(plot_frame &frame);
