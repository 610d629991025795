// The "gpic" terminal: each picture is a pic program between .PS and .PE for
// groff's pic preprocessor. A device unit is 1/300 inch; every position is
// written relative to the origin (x, y) that the options set.
#include "gpic.h"
#include <cstdio>
#include <string>
#include "latex.h"
#include "term.h"
#include "expr/scanner.h"
#include "settings/parsers.h"

static void gpic_set_line_type(int16 type);

gpic_state gpic;

namespace {


// By line type, from -2 on.
const char *const gpic_line_styles[6] = {"thickness 1.0", "", "", "dotted", "dashed 0.05", "dashed 0.075"};

// Inches from device units, through 1/300 held in single precision.
constexpr float INCHES_PER_UNIT = 1.0f / 300;
double inches(int v) { return v * double(INCHES_PER_UNIT); }
// Moves and lines take their points as unsigned 16-bit values, arrows and
// labels as signed ones.
double unsigned_inches(int16 v) { return inches(int(unsigned_coordinate(v))); }

void gpic_close_path() {
    if (gpic.chain_count <= 0) return;
    std::fputs("; reset linewid\n", output_file);
    gpic.chain_count = 0;
}

}  // namespace

namespace {

// The text shows the origin; the saved options are its two numbers in
// full, the second in parentheses when negative so that it is not read as
// a subtraction from the first.
void gpic_describe_origin() {
    char text[128];
    std::snprintf(text, sizeof text, "Origin is at (%f,%f)", gpic.origin_x, gpic.origin_y);
    driver_options_text = text;
    std::snprintf(text, sizeof text, gpic.origin_y < 0 ? "%.9g (%.9g)" : "%.9g %.9g", gpic.origin_x,
                  gpic.origin_y);
    driver_saved_options = text;
}

}  // namespace

static void gpic_parse_options() {
    gpic.origin_x = gpic.origin_y = 0;
    gpic_describe_origin();
    if (!at_command_end()) {
        const double x = read_value();
        if (!at_command_end()) {
            const double y = read_value();
            gpic.origin_x = narrow_to_float(x);
            gpic.origin_y = narrow_to_float(y);
        }
    }
    gpic_describe_origin();
}

static void gpic_prepare_device() {
    gpic_set_line_type(-1);
    std::fputs(".\\\"QUENLOW: GROFF picture using the gpic preprocessor\n", output_file);
}

void gpic_release_device() { std::fflush(output_file); }

static int16 gpic_apply_scale(double x_scale, double y_scale) { return scale_tex_picture(x_scale, y_scale); }

static void gpic_begin_picture() {
    std::fprintf(output_file, ".PS %f %f\n", inches(current_row().x_extent), inches(current_row().y_extent));
    std::fprintf(output_file, "x=%f; y=%f\n", gpic.origin_x, gpic.origin_y);
}

static void gpic_end_picture() {
    gpic_close_path();
    std::fputs(".PE\n", output_file);
}

// A change of line type takes effect at the next chain.
static void gpic_set_line_type(int16 type) { gpic.line_type = cycle_line_type(type, 4); }

static void gpic_move_to(int16 x, int16 y) {
    gpic_close_path();
    std::fprintf(output_file, "move to (x+%f,y+%f)\n", unsigned_inches(x), unsigned_inches(y));
    gpic.chain_count = 1;
}

static void gpic_line_to(int16 x, int16 y) {
    if (gpic.chain_count == 1)
        std::fprintf(output_file, "line %s to (x+%f,y+%f)", gpic_line_styles[gpic.line_type + 2],
                     unsigned_inches(x), unsigned_inches(y));
    else
        std::fprintf(output_file, " \\\n   then to (x+%f,y+%f)", unsigned_inches(x), unsigned_inches(y));
    ++gpic.chain_count;
}

static void gpic_draw_arrow(int16 x1, int16 y1, int16 x2, int16 y2, int16 head) {
    gpic_close_path();
    std::fprintf(output_file, head ? "arrowhead=7; arrow from x+%f,y+%f to x+%f,y+%f\n"
                                   : "line from x+%f,y+%f to x+%f,y+%f\n",
                 inches(x1), inches(y1), inches(x2), inches(y2));
}

// Text is never rotated: the renderer places vertical labels itself.
static int16 gpic_set_text_direction(int16) {
    gpic_close_path();
    return 0;
}

static int16 gpic_set_text_alignment(int16 mode) {
    gpic.text_alignment = mode;
    return 1;
}

static void gpic_write_text(int16 x, int16 y, const char *text) {
    gpic_close_path();
    // pic ends a string at a bare double quote and reads \" as one.
    std::string quoted;
    for (const char *c = text; *c; ++c) {
        if (*c == '"') quoted += '\\';
        quoted += *c;
    }
    std::fprintf(output_file, "\"%s\" %sat x+%f,y+%f\n", quoted.c_str(),
                 gpic.text_alignment == 0 ? "ljust " : gpic.text_alignment == 2 ? "rjust " : "", inches(x),
                 inches(y));
}

// The row of the terminal list.
extern constinit const output_driver gpic_row{
    .driver_name = "gpic",
    .driver_summary = "GPIC -- Produce graphs in groff using the gpic preprocessor",
    .x_extent = 1500, .y_extent = 900, .char_height = 45, .char_width = 22, .tick_height = 20, .tick_width = 20,
    .parse_options = gpic_parse_options,
    .prepare_device = gpic_prepare_device,
    .release_device = gpic_release_device,
    .end_picture = gpic_end_picture,
    .apply_scale = gpic_apply_scale,
    .begin_picture = gpic_begin_picture,
    .move_to = gpic_move_to,
    .line_to = gpic_line_to,
    .set_line_type = gpic_set_line_type,
    .write_text = gpic_write_text,
    .set_text_direction = gpic_set_text_direction,
    .set_text_alignment = gpic_set_text_alignment,
    .draw_mark = stroke_mark_solid,
    .draw_arrow = gpic_draw_arrow,
};
