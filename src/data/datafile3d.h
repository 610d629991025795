// 3-D data files read into surfaces, one data set at a time: text files of
// iso-curves separated by blank lines (data sets separated by two), or
// binary matrix files; with spherical and cylindrical mapping, logarithmic
// axes, gridding of scattered data and the crossing iso-curves of a grid.
#pragma once
#include <string>
#include "base/plot_records.h"
#include "settings/ranges.h"
#include "settings/settings.h"

// 1 after a data set ended at two blank lines and no index was given: the
// next read_surface_file goes on reading the same open data_file.
extern int16 data_file_continues;

// The item options of the file being read, set when it is opened and used
// by every data set of it.
extern int16 surface_index;          // data set to read, from 0; -1 all
extern int16 surface_one_column;     // 1 when only z is read
extern int16 surface_x_column, surface_y_column, surface_z_column;   // from 1
extern int16 surface_format_given;   // 1 when the item had a read format
extern std::string surface_format;   // the read format given, else empty

// Reads the next data set into the surface. With data_file_continues 0 the
// current token is the quoted file name: the file is opened and the name
// and its options ("index", "using", a read format) are consumed.
// The x, y and z ranges widen while the frame autoscales them.
void read_surface_file(plot_surface *surface, const plot_frame &frame);

// Consumes the options after a 3-D data file name and sets the remembered
// options above from them (the 3-D evaluation also uses it to pass over
// an item's options).
void parse_surface_file_options();

// Closes data_file and forgets any data set still to come.
void end_surface_file();

// Ends the reading of a file when it goes out of scope, however the item
// ends.
struct surface_file_guard {
    surface_file_guard() = default;
    surface_file_guard(const surface_file_guard &) = delete;
    surface_file_guard &operator=(const surface_file_guard &) = delete;
    ~surface_file_guard() { end_surface_file(); }
};


// A coordinate of a data point on its axis's scale: on a logarithmic axis
// its logarithm, a value not above 0 being refused with the message.
double surface_axis_value(double v, const axis_settings &axis, const char *refusal);

// Replaces the surface's points by a grid of dgrid3d_cols iso-curves of
// dgrid3d_rows points over their x-y extent, each node weighted from every
// point by inverse distance in the norm dgrid3d_norm. A surface without
// points is left as it is.
void grid_scattered_surface(plot_surface *surface);
