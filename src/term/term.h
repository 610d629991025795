// The table of output drivers, the selection state, the default operations
// and the routines every driver can draw marks and arrows with.
//
// Every picture goes through the row at current_driver. Callers follow one
// protocol: prepare_device once while driver_ready is 0 (then set it to 1);
// per picture apply_scale, begin_picture, drawing calls, end_picture;
// release_device (and driver_ready = 0) before another row or output file
// is chosen and at program end. Ctrl-C calls end_picture only while a
// picture is open (picture_open).
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include "expr/value.h"

// Default operations shared by many rows. ignore_call fits every slot that
// has no result.
void no_options();
void ignore_call();
void ignore_call(int16);
void ignore_call(int16, int16);
void ignore_call(int16, int16, int16);
void ignore_call(int16, int16, const char *);
void ignore_call(int16, int16, int16, int16, int16);
int16 cannot_scale(double, double);
int16 cannot_rotate(int16);
int16 cannot_align(int16);

// Marks and arrows drawn with the current row's move_to and line_to.
void stroke_mark(int16 x, int16 y, int16 mark);
void stroke_mark_solid(int16 x, int16 y, int16 mark);   // line type 0 first
void stroke_arrow(int16 x1, int16 y1, int16 x2, int16 y2, int16 head);

// One row of the table. A row names only what differs from the defaults:
// stroke_mark and stroke_arrow for marks and arrows, no_options,
// cannot_scale, cannot_rotate and cannot_align in their slots, ignore_call
// in every other.
struct output_driver {
    const char *driver_name;      // typed after "set terminal"
    const char *driver_summary;   // shown in the list of terminals
    // Drawing surface 0 .. x_extent-1 by 0 .. y_extent-1, origin lower left;
    // text line height and character width; tic lengths (twice the half
    // height and half width of a point mark). Only the row's own driver
    // rewrites these six.
    std::uint16_t x_extent, y_extent, char_height, char_width, tick_height, tick_width;
    void (*parse_options)() = no_options;      // reads words at current_token, writes driver_options_text
    void (*prepare_device)() = ignore_call;
    void (*release_device)() = ignore_call;
    void (*end_picture)() = ignore_call;
    int16 (*apply_scale)(double x_scale, double y_scale) = cannot_scale;   // 1: the driver scaled its extents
    void (*begin_picture)() = ignore_call;
    void (*move_to)(int16 x, int16 y) = ignore_call;
    void (*line_to)(int16 x, int16 y) = ignore_call;
    void (*set_line_type)(int16 type) = ignore_call;   // -2 border, -1 axes and grid, 0, 1, ... curves
    void (*write_text)(int16 x, int16 y, const char *text) = ignore_call;
    int16 (*set_text_direction)(int16 direction) = cannot_rotate;   // 0 horizontal, 1 upwards; 1: done
    int16 (*set_text_alignment)(int16 mode) = cannot_align;        // 0 left, 1 centre, 2 right; 1: done
    void (*draw_mark)(int16 x, int16 y, int16 mark) = stroke_mark;   // -1 a dot, 0, 1, ... symbols
    void (*draw_arrow)(int16 x1, int16 y1, int16 x2, int16 y2, int16 head) = stroke_arrow;
};

// The table has no end marker: walk it with this count.
constexpr int DRIVER_COUNT = 35;

extern output_driver output_driver_table[DRIVER_COUNT];
extern int16 current_driver;              // row index; 0 ("unknown") at start
extern int16 driver_ready;                // 1 once prepare_device of the current row ran
extern int16 picture_open;                // 1 from begin_picture until its end_picture
extern std::string driver_options_text;   // the chosen options, for show and save
// The options as a "set terminal" line reads them back, for the drivers
// whose shown text does not; set by their parse_options.
extern std::optional<std::string> driver_saved_options;
// What save writes after the terminal's name.
const std::string &saved_terminal_options();
extern FILE *output_file;                 // where every file and printer driver writes

inline output_driver &current_row() { return output_driver_table[current_driver]; }

// The table's row with exactly this name: drivers rewrite their own row's
// numbers through it. The name must be in the table.
output_driver &driver_row(std::string_view name);

// Before a picture: prepare the current row's device unless it is ready.
inline void make_device_ready() {
    if (!driver_ready) {
        current_row().prepare_device();
        driver_ready = 1;
    }
}

// A picture of the current row begins or ends. Ctrl-C ends a picture only
// while one is open: ending a finished one again would print a page twice.
inline void begin_current_picture() {
    current_row().begin_picture();
    picture_open = 1;
}
inline void end_current_picture() {
    current_row().end_picture();
    picture_open = 0;
}

// Before another row or output file is chosen, and at program end.
inline void release_device_if_ready() {
    if (current_driver != 0 && driver_ready) {
        current_row().release_device();
        driver_ready = 0;
    }
}

// A device coordinate from a double: truncated toward zero and saturated to
// the int16 range (NaN gives 0).
inline int16 to_device(double v) { return saturate_int16(v); }

// Selection. select_driver_by_name returns the row whose name begins with
// the text, -1 when none does, -2 when several do; on success the row is
// current and driver_ready is 0.
void list_drivers();
int16 select_driver_by_name(std::string_view name);
int16 select_driver_from_token(int16 token);
void select_driver_from_environment();   // ZAVTERM, at start-up
void output_redirect_hook(int16 code);   // 1: a file was opened, 4: back to standard output
void reopen_output_binary();             // prepare_device of the printer and bitmap drivers


// The test command.
void draw_test_pattern();

// The set command's "terminal" and "output" options, with current_token at
// the word after the keyword; each consumes its own words. Both report a
// write to the output that failed, as check_output_stream does, once the
// change is made.
void set_terminal_option();
void set_output_option();

// Writes are checked at the end of each picture and when the output is
// closed or changed: a write that failed since the last check (a full disk,
// /dev/full) is reported as "cannot write output to <file>" with the
// system's reason (the error is then cleared, so it is reported once).
void check_output_stream();
// The same at program end: flushes the output, closes a file, and returns
// the reason of a write that failed (0 when all was written), for main to
// report; output_error_text gives the message.
int finish_output_stream();
std::string output_error_text();
// A stream writing to the descriptor fd (closed with the stream unless it
// is standard output or error) that keeps the system's reason of a failed
// write for the check; null when none can be made.
FILE *open_checked_output(int fd);
// The reason of a write to stream that failed since the last check, 0 when
// none did (exact for checked streams, else an I/O error); flushes the
// stream and clears its error.
int stream_write_error(FILE *stream);
