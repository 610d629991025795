// The "eepic" terminal: each picture is a LaTeX picture environment for the
// eepic macros, whose path command draws polylines of any slope.
#include <cstdio>
#include "latex.h"
#include "term.h"

static void eepic_set_line_type(int16 type);

namespace {

// The driver's state between calls.
struct eepic_state {
    int16 last_x = 0, last_y = 0;
    int16 line_type = 0;    // -2 .. 2
    int16 path_open = 0;    // a path command is being written
    int16 path_count = 0;   // its segments
    int16 text_alignment = 0, text_direction = 0;
};
eepic_state eepic;

// The path command of each line type, from -2 on.
const char *const eepic_line_styles[5] = {
    "\\thicklines \\path", "\\thinlines \\drawline[-50]", "\\thinlines \\path", "\\thicklines \\path",
    "\\Thicklines \\path",
};

const char *const eepic_marks[12] = {
    "\\raisebox{-1.2pt}{\\makebox(0,0){$\\Diamond$}}",
    "\\makebox(0,0){$+$}",
    "\\raisebox{-1.2pt}{\\makebox(0,0){$\\Box$}}",
    "\\makebox(0,0){$\\times$}",
    "\\makebox(0,0){$\\triangle$}",
    "\\makebox(0,0){$\\star$}",
    "\\circle{12}",
    "\\circle{18}",
    "\\circle{24}",
    "\\circle*{12}",
    "\\circle*{18}",
    "\\circle*{24}",
};

// A path command at the pen: its line type's command and the start point.
void eepic_start_path() {
    std::fprintf(output_file, "%s(%u,%u)", eepic_line_styles[eepic.line_type + 2],
                 unsigned_coordinate(eepic.last_x), unsigned_coordinate(eepic.last_y));
}

}  // namespace

void eepic_end_path() { end_path_line(eepic.path_open); }

static void eepic_prepare_device() {
    eepic.last_x = eepic.last_y = 0;
    eepic_set_line_type(-1);
    std::fputs("% QUENLOW: LaTeX picture using EEPIC macros\n", output_file);
    write_tex_unit_length();
    write_tenrm_definition();
    write_mark_symbol_definitions();
}

static void eepic_release_device() {
    eepic_end_path();
    eepic.last_x = eepic.last_y = 0;
}

static int16 eepic_apply_scale(double x_scale, double y_scale) { return scale_tex_picture(x_scale, y_scale); }

static void eepic_begin_picture() {
    std::fprintf(output_file, "\\begin{picture}(%u,%u)(0,0)\n", unsigned(current_row().x_extent),
                 unsigned(current_row().y_extent));
    std::fputs("\\tenrm\n", output_file);
}

static void eepic_end_picture() {
    eepic_end_path();
    std::fputs("\\end{picture}\n", output_file);
}

static void eepic_set_line_type(int16 type) {
    eepic_end_path();
    eepic.line_type = cycle_line_type(type, 3);
}

void eepic_move_to(int16 x, int16 y) {
    eepic_end_path();
    eepic.last_x = x;
    eepic.last_y = y;
}

// A path command holds its start and at most 50 more points on one line;
// the next one continues from the last point.
void eepic_line_to(int16 x, int16 y) {
    switch (next_path_segment(eepic.path_open, eepic.path_count, 50)) {
    case PATH_SPLITS:
        std::fputc('\n', output_file);
        [[fallthrough]];
    case PATH_BEGINS:
        eepic_start_path();
        break;
    case PATH_GOES_ON:
        break;
    }
    std::fprintf(output_file, "(%u,%u)", unsigned_coordinate(x), unsigned_coordinate(y));
    eepic.last_x = x;
    eepic.last_y = y;
}

static void eepic_draw_mark(int16 x, int16 y, int16 mark) {
    eepic_move_to(x, y);
    std::fprintf(output_file, "\\put(%d,%d){%s}\n", x, y,
                 mark < 0 ? "\\rule{.1pt}{.1pt}" : eepic_marks[mark_index(mark, 12)]);
}

static void eepic_draw_arrow(int16 x1, int16 y1, int16 x2, int16 y2, int16 head) {
    latex_slope_line(x1, y1, x2, y2, SLOPE_EEPIC, head);
    eepic.last_x = x2;
    eepic.last_y = y2;
}

static int16 eepic_set_text_direction(int16 direction) { return store_and_accept(eepic.text_direction, direction); }
static int16 eepic_set_text_alignment(int16 mode) { return store_and_accept(eepic.text_alignment, mode); }

// Rotated text is a shortstack of its characters, one above the other.
static void eepic_write_text(int16 x, int16 y, const char *text) {
    eepic_end_path();
    std::fprintf(output_file, "\\put(%d,%d)", x, y);
    const int a = alignment_index(eepic.text_alignment);
    if (eepic.text_direction == 0) {
        static const char *const formats[3] = {"{\\makebox(0,0)[l]{%s}}\n", "{\\makebox(0,0){%s}}\n",
                                               "{\\makebox(0,0)[r]{%s}}\n"};
        std::fprintf(output_file, formats[a], text);
    } else {
        static const char *const formats[3] = {"{\\makebox(0,0)[lb]{\\shortstack{%s}}}\n",
                                               "{\\makebox(0,0)[l]{\\shortstack{%s}}}\n",
                                               "{\\makebox(0,0)[lt]{\\shortstack{%s}}}\n"};
        std::fprintf(output_file, formats[a], text);
    }
}

// The row of the terminal list.
extern constinit const output_driver eepic_row{
    .driver_name = "eepic",
    .driver_summary = "EEPIC -- extended LaTeX picture environment",
    .x_extent = 1500, .y_extent = 900, .char_height = 45, .char_width = 22, .tick_height = 20, .tick_width = 20,
    .prepare_device = eepic_prepare_device,
    .release_device = eepic_release_device,
    .end_picture = eepic_end_picture,
    .apply_scale = eepic_apply_scale,
    .begin_picture = eepic_begin_picture,
    .move_to = eepic_move_to,
    .line_to = eepic_line_to,
    .set_line_type = eepic_set_line_type,
    .write_text = eepic_write_text,
    .set_text_direction = eepic_set_text_direction,
    .set_text_alignment = eepic_set_text_alignment,
    .draw_mark = eepic_draw_mark,
    .draw_arrow = eepic_draw_arrow,
};
