// The evaluation of a 3-D plot: the item list of an splot command becomes a
// list of surfaces (one per function, one per data set of a file), sampled
// on two families of iso-curves, combined into parametric triples, given
// contour lines, and handed to the renderer or the table output.
#pragma once
#include "base/plot_records.h"

// The surfaces of the 3-D plot being handed to the renderer or the table
// output. Null between commands: the evaluator owns the list and frees it
// however the command ends.
extern plot_surface *surface_list;

// Evaluates the item list at current_token and draws (or prints) the plot.
void evaluate_3d_plot();

// A 3-D plot ready to draw: the surfaces (only the first count are drawn)
// and the view ranges on the axis scales.
struct built_3d_plot {
    surface_list_owner surfaces;
    int count = 0;
    double x_lo = 0, x_hi = 0, y_lo = 0, y_hi = 0, z_lo = 0, z_hi = 0;
};

// The evaluation without the drawing: both passes, the range checks, the
// saving of the command text, the parametric combination, the dropping of
// data sets without data and the contour lines.
built_3d_plot build_3d_plot();

// Merges each parametric triple of function surfaces into its third (x from
// the first function, y from the second), lowers *count by two per triple
// and stores the bounds for drawing on the data scale. The records of the
// triples' first and second functions move behind the last record, so that
// only the first *count records are drawn and all are freed with the list.
void combine_parametric_surfaces(surface_list_owner &list, int *count, double *x_lo, double *x_hi, double *y_lo,
                                 double *y_hi, double *z_lo, double *z_hi);
