// 3-D data files read into surfaces, one data set at a time: text files of
// iso-curves separated by blank lines (data sets separated by two), or
// binary matrix files; with spherical and cylindrical mapping, logarithmic
// axes, gridding of scattered data and the crossing iso-curves of a grid.
#pragma once
#include <memory>
#include <string>
#include "base/input_file.h"
#include "base/plot_records.h"
#include "datafile2d.h"
#include "settings/ranges.h"
#include "settings/settings.h"

// The item options of a 3-D data file, as they follow its name.
struct surface_file_options {
    int16 surface_index = -1;                                             // data set to read, from 0; -1 all
    int16 surface_one_column = 0;                                         // 1 when only z is read
    int16 surface_x_column = 1, surface_y_column = 2, surface_z_column = 3;   // from 1
    int16 surface_format_given = 0;                                       // 1 when the item had a read format
    std::string surface_format;                                           // the read format given, else empty
};

// The 3-D data file of one splot item while its data sets are read: the
// item's options, read when the file is opened and used by every data set
// of it; the open file with one line reader for the whole file, since it
// reads ahead of the set it hands out; the file's physical line number,
// counted over all its data sets; and whether another data set follows.
// The file closes with it, however the item ends.
struct surface_file {
    surface_file_options options;
    input_file_owner data_file;
    std::unique_ptr<data_line_reader> surface_reader;
    long long surface_line_number = 0;
    // 1 after a data set ended at two blank lines and no index was given:
    // the next read_surface_file goes on reading the same open data_file.
    int16 data_file_continues = 0;
};

// Reads the next data set of the item's file into the surface. With
// file.data_file_continues 0 the current token is the quoted file name: the
// file is opened and the name and its options ("index", "using", a read
// format) are consumed. The x, y and z ranges widen while the frame
// autoscales them. The file is closed after the last data set.
void read_surface_file(plot_surface *surface, const plot_frame &frame, surface_file &file);

// Consumes the options after a 3-D data file name into options (the 3-D
// evaluation also uses it to pass over an item's options).
void parse_surface_file_options(surface_file_options &options);

// Closes the file and forgets any data set still to come.
void end_surface_file(surface_file &file);

// A coordinate of a data point on its axis's scale: on a logarithmic axis
// its logarithm, a value not above 0 being refused with the message.
double surface_axis_value(double v, const axis_settings &axis, const char *refusal);

// Replaces the surface's points by a grid of dgrid3d_cols iso-curves of
// dgrid3d_rows points over their x-y extent, each node weighted from every
// point by inverse distance in the norm dgrid3d_norm. A surface without
// points is left as it is.
void grid_scattered_surface(plot_surface *surface);
