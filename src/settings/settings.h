// The settings store: every process-wide setting that describes how the next
// plot is made, with its initial value, and the records kept in lists (text
// labels, arrows, tic definitions).
//
// set writes these, show prints them, save writes them back as set commands,
// and the plot commands, renderers and a few drivers read them. Nothing ever
// restores the initial values during a run.
//
// Conventions: an int16 setting is a flag (0 off, 1 on) unless its comment
// lists codes. Texts are std::string; the comment gives the longest text the
// setters store (the scanner's quoted-text copies cut longer input). Settings kept in single precision
// are float and are widened to double where they are used.
#pragma once
#include <array>
#include <cmath>
#include <memory>
#include <new>
#include <string>
#include "expr/value.h"
#include "base/memory.h"
#include "expr/transcendental.h"   // zero_threshold lives there (the Bessel functions read it)

// ---------------------------------------------------------------------------
// Value codes

// key_placement
inline constexpr int16 KEY_STANDARD = -1;     // key at its standard place
inline constexpr int16 KEY_OFF = 0;           // no key
inline constexpr int16 KEY_AT_POSITION = 1;   // key at (key_pos_x, key_pos_y, key_pos_z)

// contour_place
inline constexpr int16 CONTOUR_NONE = 0;
inline constexpr int16 CONTOUR_BASE = 1;
inline constexpr int16 CONTOUR_SURFACE = 2;
inline constexpr int16 CONTOUR_BOTH = 3;

// contour_interpolation
inline constexpr int16 CONTOUR_LINEAR = 0;
inline constexpr int16 CONTOUR_CUBIC_SPLINE = 1;
inline constexpr int16 CONTOUR_BSPLINE = 2;

// contour_level_mode
inline constexpr int16 LEVELS_AUTO = 0;          // contour_level_count levels chosen automatically
inline constexpr int16 LEVELS_INCREMENTAL = 1;   // start, step in contour_level_values[0], [1]
inline constexpr int16 LEVELS_DISCRETE = 2;      // the first contour_level_count values

// mapping3d_mode
inline constexpr int16 MAP3D_CARTESIAN = 0;
inline constexpr int16 MAP3D_SPHERICAL = 1;
inline constexpr int16 MAP3D_CYLINDRICAL = 2;

// angles_are_degrees
inline constexpr int16 ANGLES_RADIANS = 0;
inline constexpr int16 ANGLES_DEGREES = 1;

// placed_label::justification
inline constexpr int16 JUSTIFY_LEFT = 0;
inline constexpr int16 JUSTIFY_CENTRE = 1;
inline constexpr int16 JUSTIFY_RIGHT = 2;

// tic_spec::kind
inline constexpr int16 TICS_COMPUTED = 1;    // chosen automatically from the range
inline constexpr int16 TICS_SERIES = 2;      // start, increment, end
inline constexpr int16 TICS_USER_LIST = 3;   // the list at first
inline constexpr int16 TICS_MONTHS = 4;
inline constexpr int16 TICS_DAYS = 5;        // days of the week

// Room in contour_level_values.
inline constexpr int MAX_DISCRETE_LEVELS = 30;

// ---------------------------------------------------------------------------
// Records allocated with checked_alloc and owned through record_ptr

// Destroys a record made by make_record and returns its block.
template <class T>
struct record_deleter {
    void operator()(T *p) const noexcept {
        p->~T();
        free_block(p);
    }
};
template <class T>
using record_ptr = std::unique_ptr<T, record_deleter<T>>;

// A new value-initialised record in a block from checked_alloc under label.
// Out of memory: with a label checked_alloc reports and abandons the command;
// without one the result is empty.
template <class T>
record_ptr<T> make_record(const char *label) {
    void *block = checked_alloc(static_cast<std::uint32_t>(sizeof(T)), label);
    if (!block) return nullptr;
    return record_ptr<T>(new (block) T());
}

// A text in a block from checked_alloc (the labels of a user tic list).
struct block_deleter {
    void operator()(char *p) const noexcept { free_block(p); }
};
using block_text = std::unique_ptr<char[], block_deleter>;

// Frees a chain linked through `next` one record at a time, so that a long
// list cannot exhaust the stack with nested destructors.
template <class T>
void release_chain(record_ptr<T> &head) noexcept {
    while (head) head = std::move(head->next);
}

// A text label of the picture. The list at label_list_head is in ascending
// order of tag.
struct placed_label {
    record_ptr<placed_label> next;
    int16 tag = 0;                        // at least 1, unique within the list
    double x = 0, y = 0, z = 0;           // plot coordinates (z for 3-D plots)
    int16 justification = JUSTIFY_LEFT;   // JUSTIFY_LEFT, _CENTRE, _RIGHT
    std::string text;                     // at most 1024 characters
    ~placed_label() { release_chain(next); }
};

// An arrow of the picture; the head is drawn at the end point. The list at
// arrow_list_head is in ascending order of tag.
struct placed_arrow {
    record_ptr<placed_arrow> next;
    int16 tag = 0;                        // at least 1, unique within the list
    double from_x = 0, from_y = 0, from_z = 0;
    double to_x = 0, to_y = 0, to_z = 0;
    int16 head = 1;                       // 1 with a head, 0 "nohead"
    ~placed_arrow() { release_chain(next); }
};

// One tic of a user tic list; entries stay in the order given.
struct tic_list_entry {
    double position = 0;                  // the tic's place on the axis
    block_text label;                     // its text (at most 50 characters), or
                                          // null: then the axis's tic format labels it
    record_ptr<tic_list_entry> next;
    ~tic_list_entry() { release_chain(next); }
};

// The tic definition of one axis. kind selects which fields mean anything:
// TICS_USER_LIST uses first, TICS_SERIES uses start, increment and end, the
// other kinds use neither. The spec owns its list: whoever gives a spec of
// kind TICS_USER_LIST another definition frees the old list first.
struct tic_spec {
    int16 kind = TICS_COMPUTED;
    record_ptr<tic_list_entry> first;     // kind TICS_USER_LIST
    double start = 0;                     // kind TICS_SERIES: always stored with a
    double increment = 0;                 // positive increment; end == huge_sentinel
    double end = 0;                       // runs to the end of the axis range
};

// ---------------------------------------------------------------------------
// The axes. Each of r, t, u, v, x, y and z has one record of this type, and
// its fields are the axis's settings named without the axis letter
// (x_axis.range_min is the setting x_range_min, x_axis.tics_shown is
// xtics_shown, x_axis.label_text is xlabel_text).
//
// Which settings an axis has:
//   r, t, u, v  range_min, range_max, autoscale
//   x, y, z     all of them: also the logarithmic scale, the tics, the tic
//               format and the label with its shifts
// The fields an axis does not have keep their initial values and are never
// read.
//
// A range option that gives a bound clears the axis's autoscale flag; the
// plot commands write the ranges they use or find.
struct axis_settings {
    char letter = 0;              // 'r', 't', 'u', 'v', 'x', 'y' or 'z'
    double range_min = 0, range_max = 0;   // r: 0, 10 (range_min is the polar radius origin);
                                  // t, u, v: -5, 5 (the parameters of plot and splot);
                                  // x, y, z: -10, 10 (x is also the sampling range)
    int16 autoscale = 1;
    int16 is_log = 0;
    double log_base = 0;          // 10 when set logscale names none
    double log_base_ln = 0;       // ln of the base, the divisor of every logarithm on the axis
    ::tic_spec tic_spec;          // kind TICS_COMPUTED
    int16 tics_shown = 1;
    std::string tic_format = "%g";   // at most 50 characters
    std::string label_text;       // empty; at most 1024 characters
    int16 label_shift_x = 0, label_shift_y = 0;   // in characters (see Texts below)

    // A data value on the axis's scale (its logarithm to the base on a
    // logarithmic axis), and a place on that scale back in data units.
    double place_of(double value) const { return is_log ? std::log(value) / log_base_ln : value; }
    double value_at(double place) const { return is_log ? std::pow(log_base, place) : place; }
};

extern axis_settings r_axis, t_axis, u_axis, v_axis, x_axis, y_axis, z_axis;

// The seven axes in their fixed order r, t, u, v, x, y, z, for the code that
// treats them alike.
inline constexpr std::array<axis_settings *, 7> all_axes{&r_axis, &t_axis, &u_axis, &v_axis,
                                                         &x_axis, &y_axis, &z_axis};

// The three axes that have every setting, in the order x, y, z.
inline constexpr std::array<axis_settings *, 3> xyz_axes{&x_axis, &y_axis, &z_axis};

// The axes that set autoscale names (u and v have no autoscale keyword).
inline constexpr std::array<axis_settings *, 5> autoscale_axes{&r_axis, &t_axis, &x_axis, &y_axis, &z_axis};

// The record of the axis with that letter, or null for any other letter.
axis_settings *axis_for(char letter) noexcept;

// ---------------------------------------------------------------------------
// Tics and the drawn axes

extern int16 tics_point_inward;                          // 1 "in", 0 "out"
extern float tics_level;                                 // 0.5, at least 0: places the 3-D base plane
extern int16 grid_shown;                                 // 0
extern int16 x_axis_line_shown, y_axis_line_shown;       // 1: the lines y = 0 and x = 0
extern int16 border_shown;                               // 1: 2-D border and 3-D base border

// ---------------------------------------------------------------------------
// Texts. Shifts are offsets from the standard place in character widths and
// heights.

// The axis labels are in the axis records.

extern std::string title_text;                 // empty; at most 1024 characters
extern int16 title_shift_x, title_shift_y;     // 0
extern int16 date_stamp_shown;                 // 0
extern int16 date_stamp_shift_x, date_stamp_shift_y;   // 0
extern std::string dummy_name_1, dummy_name_2;   // "x", "y"; at most 50 characters each
// "STDOUT", or the output file's name in single quotes: up to 52 characters,
// so that a file name of the full 50 characters keeps both quotes.
extern std::string output_description;

// ---------------------------------------------------------------------------
// Two-dimensional appearance

extern int16 key_placement;                    // KEY_STANDARD (initial), KEY_OFF, KEY_AT_POSITION
extern double key_pos_x, key_pos_y, key_pos_z;   // 0, plot coordinates
extern double box_width_setting;               // -1: negative means computed from neighbouring points
extern int16 clip_marks_at_border;             // 0: no marks nearer the border than a tic length
extern int16 clip_one_outside;                 // 1: inside-to-outside lines drawn up to the border
extern int16 clip_both_outside;                // 0: outside-to-outside lines drawn between crossings
extern double range_pad_left, range_pad_right, range_pad_top, range_pad_bottom;   // 0 (set offsets)
extern float x_size_factor, y_size_factor;     // 1: scale of the picture relative to the terminal
extern int16 data_plot_style;                  // 1 (points): style of data items without "with"
extern int16 function_plot_style;              // 0 (lines): style of function items without "with"

// ---------------------------------------------------------------------------
// Three-dimensional appearance, contours and gridding

extern float view_rot_x;                       // 60: degrees about the x axis, 0 to 180
extern float view_rot_z;                       // 30: degrees about the z axis, 0 to 360
extern float view_scale, view_scale_z;         // 1, 1: each at least 1e-6
extern int16 surface_drawn;                    // 1
extern int16 hidden3d_flag;                    // 0, and stays 0 (no hidden-line removal)
extern int16 clabel_flag;                      // 1: levels get their own line types and key entries
extern int16 contour_place;                    // CONTOUR_NONE (initial), _BASE, _SURFACE, _BOTH
extern int16 contour_points;                   // 5: points per interval of spline smoothing
extern int16 contour_interpolation;            // CONTOUR_LINEAR (initial), _CUBIC_SPLINE, _BSPLINE
extern int16 bspline_order;                    // 4, 2 to 10
extern int16 contour_level_count;              // 5
extern int16 contour_level_mode;               // LEVELS_AUTO (initial), _INCREMENTAL, _DISCRETE
using contour_level_array = std::array<double, MAX_DISCRETE_LEVELS>;
extern contour_level_array contour_level_values;   // all 0; see contour_level_mode
extern int16 dgrid3d_enabled;                  // 0: scattered 3-D data are put on a grid
extern int16 dgrid3d_rows, dgrid3d_cols;       // 10, 10: 2 to 1000 each
extern int16 dgrid3d_norm;                     // 1: distance norm, 1 to 100
extern int16 mapping3d_mode;                   // MAP3D_CARTESIAN (initial), _SPHERICAL, _CYLINDRICAL

// ---------------------------------------------------------------------------
// Sampling, modes and numbers

extern int16 sampling_rate;                    // 100: samples of a function in plot, at least 2
extern int16 sampling_rate_1, sampling_rate_2;           // 100, 100: the two directions of splot
extern int16 iso_sampling_rate_1, iso_sampling_rate_2;   // 10, 10: iso-curves of a function surface
extern int16 parametric_mode;                  // 0
extern int16 polar_mode;                       // 0: x is the angle, y the radius
extern int16 angles_are_degrees;               // ANGLES_RADIANS (initial) or ANGLES_DEGREES
// zero_threshold (double, 1e-8), declared in expr/transcendental.h: magnitudes below
// it count as zero.

// ---------------------------------------------------------------------------
// Lists: the first label and the first arrow, empty at start.

extern record_ptr<placed_label> label_list_head;
extern record_ptr<placed_arrow> arrow_list_head;

// Test support only (no command restores the initial values): gives every
// setting of this store, zero_threshold included, its initial value and frees
// the label, arrow and tic lists.
void reset_settings_to_initial();
