// The contour generator: level lines of a gridded surface.
#pragma once
#include "command/alloc.h"

// The newest piece of the contour lines of the surface given by its
// iso-curves, or null when no level crosses it.
contour_polyline *contour_surface(int iso_curve_count, iso_curve *iso_curves, int level_count, int points,
                                  int interpolation, int order, int level_mode, const double *level_values);
