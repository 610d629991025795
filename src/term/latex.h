// The drivers that write pictures for TeX: "latex" and "emtex" (one driver,
// plain LaTeX picture commands or emTeX line specials), "eepic", "texdraw"
// and "pstricks", and the helpers they share. The slope-matching line of
// the latex driver also draws the arrows of eepic and tpic.
#pragma once
#include <cstdint>
#include <string>
#include "expr/value.h"

// Helpers shared by the TeX drivers and gpic.

// One LaTeX unit length in points: 1500 units are about 5 inches.
constexpr double TEX_UNIT_POINTS = 0.2409;

// An extent of the default size base times a "set size" factor, truncated;
// results outside 0 .. 65535 saturate.
std::uint16_t scaled_extent(double base, double factor);

// The apply_scale of the drivers whose picture is 1500 x 900 units: the
// current row's extents become those times the factors; returns 1.
int16 scale_tex_picture(double x_scale, double y_scale);

// "\setlength{\unitlength}{0.240900pt}" and a line end, on output_file.
void write_tex_unit_length();
// The pictures select \tenrm, which LaTeX2e does not define: the header
// defines it when the document has not.
void write_tenrm_definition();
// Defines \Diamond and \Box for the marks where no package did.
void write_mark_symbol_definitions();

// The line type a driver with `styles` curve styles uses for type n: the
// border (-2) and the axes (-1) keep theirs, curve types n >= styles become
// n mod styles, and the other negative types (from plot items) wrap into the
// curve styles the same way.
int16 cycle_line_type(int16 n, int16 styles);

// The index of a point mark into a list of `count` symbols (mark >= 0).
inline int mark_index(int16 mark, int count) { return mark % count; }

// A device coordinate as the unsigned 16-bit value some formats print.
inline unsigned unsigned_coordinate(int16 v) { return static_cast<std::uint16_t>(v); }

// The text alignment as an index: 0 left, 1 centre, 2 right (anything else
// is taken as left).
inline int alignment_index(int16 mode) { return mode == 1 || mode == 2 ? mode : 0; }

// The set_text_direction and set_text_alignment of drivers that do both:
// the value is stored, and the driver says it is done.
inline int16 store_and_accept(int16 &setting, int16 value) {
    setting = value;
    return 1;
}

// Polylines written as path commands, each holding at most `limit`
// segments on one output line (open: a command is being written; count: its
// segments).
enum path_step { PATH_GOES_ON, PATH_BEGINS, PATH_SPLITS };
// Counts the next segment. PATH_BEGINS: the path was opened, the driver
// writes its command and start point; PATH_SPLITS: the command is full, the
// driver ends it and continues from the pen with a new one.
path_step next_path_segment(int16 &open, int16 &count, int16 limit);
// Ends the output line of an open path.
void end_path_line(int16 &open);

// The state of the latex and emtex drivers between calls.
struct latex_state {
    std::string font = "cmr";   // "cmr" (roman) or "cmtt" (courier)
    int16 font_size = 10;       // in points
    int16 emtex_mode = 0;       // 1 while the emtex row is prepared
    int16 last_x = 0, last_y = 0;
    int16 path_restart = 0;   // the next line starts a new path
    float dot_size = 0;       // line width of the current line type, points
    float dot_units = 0;      // the same in units
    float dot_spacing = 0;    // distance of the dots, points; 0 solid
    float dot_phase = 0;      // steps since the last dot
    int16 dot_pending = 0;    // the end point still needs its dot
    // The horizontal or vertical rule being accumulated.
    float rule_x = 0, rule_y = 0, rule_w = 0, rule_h = 0;
    int16 rule_pending = 0;
    int16 text_alignment = 0, text_direction = 0;
};
extern latex_state latex;

// A line from (x1, y1) to (x2, y2) with an arrow head at the end when head
// is not 0. A slope LaTeX can draw becomes one \line or \vector; any other
// is drawn as a line of line type 0 (emTeX specials while the emtex row is
// prepared, else rules in mode 1, an eepic path in the current eepic line
// type in mode 2) with a zero-length \vector of the closest slope as head.
constexpr int16 SLOPE_RULES = 1;
constexpr int16 SLOPE_EEPIC = 2;
void latex_slope_line(int16 x1, int16 y1, int16 x2, int16 y2, int16 mode, int16 head);

// eepic.
void eepic_move_to(int16 x, int16 y);
void eepic_line_to(int16 x, int16 y);
void eepic_end_path();
