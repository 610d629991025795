// The "pstricks" terminal: each picture is a pspicture environment of the
// PSTricks macros: polylines, dots, arrows and labels placed with \rput.
#include <cstdio>
#include "latex.h"
#include "term.h"

// Turns the terminal's drawing calls, which arrive through pstricks_row, into PSTricks macros on
// output_file. The pen, the line type and the open \psline live in one shared state: line_to
// extends the \psline point by point, while moves, marks, line type changes, labels and the
// picture's end close it before they go on. Text settings are only stored until a label is
// written.
static void pstricks_set_line_type(int16 type);

namespace {

// The driver's state between calls.
struct pstricks_state {
    // The pen. line_to is given only the end of a segment, so a new \psline takes its first point
    // from here.
    int16 last_x = 0, last_y = 0;
    int16 line_type = 0;    // -2 .. 3
    int16 path_open = 0;    // a \psline is being written
    int16 path_count = 0;   // its segments
    int16 text_alignment = 0, text_direction = 0;
};
pstricks_state pstricks;

// By line type, from -2 on.
const char *const pstricks_line_styles[6] = {
    "\\psset{linewidth=0.35pt,linestyle=solid}",
    "\\psset{linewidth=0.3pt,linestyle=dotted,dotsep=1pt}",
    "\\psset{linewidth=0.35pt,linestyle=solid}",
    "\\psset{linewidth=0.35pt,linestyle=dashed,dash=5pt 3pt}",
    "\\psset{linewidth=0.35pt,linestyle=dotted,dotsep=3pt}",
    "\\psset{linewidth=0.35pt,linestyle=dashed,dash=10pt 3pt}",
};

// Indexed by mark number, so the 12 passed to mark_index must match its length. Entry 0 is a
// square turned 45 degrees, a diamond; entries 7 to 11 are filled styles.
const char *const pstricks_dot_styles[12] = {
    "\\psset{dotstyle=square, dotangle=45}",
    "\\psset{dotstyle=+}",
    "\\psset{dotstyle=square}",
    "\\psset{dotstyle=+, dotangle=45}",
    "\\psset{dotstyle=triangle}",
    "\\psset{dotstyle=pentagon}",
    "\\psset{dotstyle=o}",
    "\\psset{dotstyle=square*, dotangle=45}",
    "\\psset{dotstyle=square*}",
    "\\psset{dotstyle=triangle*}",
    "\\psset{dotstyle=pentagon*}",
    "\\psset{dotstyle=*}",
};

void pstricks_close_polyline() { end_path_line(pstricks.path_open); }

// A \psline at the pen, after the \psset of its line type.
void pstricks_start_polyline() {
    // Adding 2 maps type -2 to entry 0 and type 3 to entry 5. No newline follows, because line_to
    // appends its points to the same line.
    std::fprintf(output_file, "%s\\psline(%u,%u)", pstricks_line_styles[pstricks.line_type + 2],
                 unsigned_coordinate(pstricks.last_x), unsigned_coordinate(pstricks.last_y));
}

}  // namespace

static void pstricks_prepare_device() {
    pstricks.last_x = pstricks.last_y = 0;
    pstricks_set_line_type(-1);
    std::fputs("% QUENLOW: LaTeX picture using PSTRICKS macros\n", output_file);
    // Makes one PSTricks unit equal one device unit, so coordinates are written as plain integers.
    std::fprintf(output_file, "\\psset{unit=%fpt}\n", TEX_UNIT_POINTS);
    std::fputs("\\psset{arrowsize=3pt 3.2 1.4 .3}\n", output_file);
    write_tenrm_definition();
}

static void pstricks_release_device() {
    // Ends a path still being written while output_file is still the file it began in.
    pstricks_close_polyline();
    pstricks.last_x = pstricks.last_y = 0;
}

static int16 pstricks_apply_scale(double x_scale, double y_scale) { return scale_tex_picture(x_scale, y_scale); }

static void pstricks_begin_picture() {
    // The extents are read here, so any scaling of the row must come before this call.
    std::fprintf(output_file, "\\begin{pspicture}(0,0)(%u,%u)\n", unsigned(current_row().x_extent),
                 unsigned(current_row().y_extent));
    std::fputs("\\tenrm\n", output_file);
}

static void pstricks_end_picture() {
    pstricks_close_polyline();
    std::fputs("\\end{pspicture}\n", output_file);
}

static void pstricks_set_line_type(int16 type) {
    // The style is written only where a \psline starts; without closing, the next segments would
    // continue in the old style.
    pstricks_close_polyline();
    pstricks.line_type = cycle_line_type(type, 4);
}

static void pstricks_move_to(int16 x, int16 y) {
    pstricks_close_polyline();
    pstricks.last_x = x;
    pstricks.last_y = y;
}

// Each \psline holds its start and at most 50 more points on one line.
static void pstricks_line_to(int16 x, int16 y) {
    // A split starts the next \psline at the last point written, so the curve has no gap: 120
    // joined segments give pieces of 50, 50 and 20.
    switch (next_path_segment(pstricks.path_open, pstricks.path_count, 50)) {
    case PATH_SPLITS:
        std::fputc('\n', output_file);
        [[fallthrough]];
    case PATH_BEGINS:
        pstricks_start_polyline();
        break;
    case PATH_GOES_ON:
        break;
    }
    std::fprintf(output_file, "(%u,%u)", unsigned_coordinate(x), unsigned_coordinate(y));
    // Stored only now, since pstricks_start_polyline above needs the previous point.
    pstricks.last_x = x;
    pstricks.last_y = y;
}

static void pstricks_draw_mark(int16 x, int16 y, int16 mark) {
    pstricks_move_to(x, y);
    // A negative mark is a dot of fixed radius, independent of the dot styles.
    if (mark < 0)
        std::fprintf(output_file, "\\qdisk(%d,%d){%fpt}\n", x, y, 0.25);
    else
        std::fprintf(output_file, "%s\\psdots(%d,%d)\n", pstricks_dot_styles[mark_index(mark, 12)], x, y);
}

static void pstricks_draw_arrow(int16 x1, int16 y1, int16 x2, int16 y2, int16 head) {
    // The bracketed option holds for this line alone, so a dashed or dotted line type does not
    // reach the arrow.
    std::fprintf(output_file, "\\psline[linestyle=solid]%s(%d,%d)(%d,%d)\n", head ? "{->}" : "", x1, y1, x2, y2);
    pstricks.last_x = x2;
    pstricks.last_y = y2;
}

static int16 pstricks_set_text_direction(int16 direction) {
    return store_and_accept(pstricks.text_direction, direction);
}
static int16 pstricks_set_text_alignment(int16 mode) { return store_and_accept(pstricks.text_alignment, mode); }

static void pstricks_write_text(int16 x, int16 y, const char *text) {
    pstricks_close_polyline();
    std::fputs("\\rput", output_file);
    // \rput centres by default, so alignment 1 writes no reference point. Alignment 2 with
    // direction 1 at (10,20) gives \rput[r]{L}(10,20), where L turns the label to read upwards.
    if (pstricks.text_alignment == 0) std::fputs("[l]", output_file);
    if (pstricks.text_alignment == 2) std::fputs("[r]", output_file);
    if (pstricks.text_direction == 1) std::fputs("{L}", output_file);
    std::fprintf(output_file, "(%d,%d){%s}\n", x, y, text);
}

// The row of the terminal list.
extern constinit const output_driver pstricks_row{
    .driver_name = "pstricks",
    .driver_summary = "LaTeX picture environment with PSTricks macros",
    .x_extent = 1500, .y_extent = 900, .char_height = 45, .char_width = 22, .tick_height = 20, .tick_width = 20,
    .prepare_device = pstricks_prepare_device,
    .release_device = pstricks_release_device,
    .end_picture = pstricks_end_picture,
    .apply_scale = pstricks_apply_scale,
    .begin_picture = pstricks_begin_picture,
    .move_to = pstricks_move_to,
    .line_to = pstricks_line_to,
    .set_line_type = pstricks_set_line_type,
    .write_text = pstricks_write_text,
    .set_text_direction = pstricks_set_text_direction,
    .set_text_alignment = pstricks_set_text_alignment,
    .draw_mark = pstricks_draw_mark,
    .draw_arrow = pstricks_draw_arrow,
};
