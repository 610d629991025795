// The "texdraw" terminal: each picture is a texdraw environment. Every
// picture defines two small path macros (\path starts a polyline, \cpath
// continues one) so that a polyline needs no command per point.
#include <cstdio>
#include "latex.h"
#include "term.h"

static void texdraw_set_line_type(int16 type);

namespace {

// The driver's state between calls.
struct texdraw_state {
    int16 last_x = 0, last_y = 0;
    int16 line_type = 0;      // -2 .. 2
    int16 written_type = 0;   // the type whose width was written last
    int16 path_open = 0;
    int16 path_count = 0;   // points on the current output line
    int16 text_ref = 0;     // reference point last written: 0 left, 1 centre, 2 right
    int16 text_alignment = 0, text_direction = 0;
};
texdraw_state texdraw;

// Line widths by line type, from -2 on.
constexpr int texdraw_line_widths[5] = {4, 3, 3, 4, 6};
int line_width(int16 type) { return texdraw_line_widths[type + 2]; }

// Centred on the point: the diamond, square and triangle are drawn as
// paths (the boxes of their symbols lie lower than their ink, so a centred
// symbol stands above the point); the other symbols' ink is centred.
const char *const texdraw_marks[12] = {
    "\\rmove(0 14)\\rlvec(14 -14)\\rlvec(-14 -14)\\rlvec(-14 14)\\rlvec(14 14)",
    "\\htext{$+$}",
    "\\rmove(-12 -12)\\rlvec(24 0)\\rlvec(0 24)\\rlvec(-24 0)\\rlvec(0 -24)",
    "\\htext{$\\times$}",
    "\\rmove(0 15)\\rlvec(16 -30)\\rlvec(-32 0)\\rlvec(16 30)",
    "\\htext{$\\star$}",
    // Circles of radius 9, 12, 16; filled ones with grey level 0.9.
    "\\lcir r:9",
    "\\lcir r:12",
    "\\lcir r:16",
    "\\fcir f:0.9 r:9",
    "\\fcir f:0.9 r:12",
    "\\fcir f:0.9 r:16",
};

// Moves, lines and marks take their points as unsigned 16-bit values,
// arrows and labels as signed ones.
int path_coordinate(int16 v) { return int(unsigned_coordinate(v)); }

void texdraw_end_path() { end_path_line(texdraw.path_open); }

void write_text_ref(int16 ref) {
    static const char *const refs[3] = {"\\textref h:L v:C ", "\\textref h:C v:C ", "\\textref h:R v:C "};
    texdraw.text_ref = ref;
    std::fputs(refs[ref], output_file);
}

}  // namespace

static void texdraw_prepare_device() {
    texdraw.last_x = texdraw.last_y = 0;
    texdraw_set_line_type(-1);
    std::fputs("% QUENLOW: LaTeX using TEXDRAW macros\n", output_file);
}

static void texdraw_release_device() {
    texdraw_end_path();
    texdraw.last_x = texdraw.last_y = 0;
}

// The renderer draws into the scaled extents, so the coordinates it gives
// are written as they are: scaling them again would shrink the picture by
// the square of the factors.
static int16 texdraw_apply_scale(double x_scale, double y_scale) { return scale_tex_picture(x_scale, y_scale); }

static void texdraw_begin_picture() {
    std::fprintf(output_file,
                 "\\begin{texdraw}\n\\normalsize\n\\ifx\\pathDEFINED\\relax\\else\\let\\pathDEFINED\\relax\n"
                 " \\def\\QtGfr{\\ifx (\\TGre \\let\\YhetT\\cpath\\else\\let\\YhetT\\relax\\fi\\YhetT}\n"
                 " \\def\\path (#1 #2){\\move (#1 #2)\\futurelet\\TGre\\QtGfr}\n"
                 " \\def\\cpath (#1 #2){\\lvec (#1 #2)\\futurelet\\TGre\\QtGfr}\n"
                 "\\fi\n\\drawdim pt\n\\setunitscale %2.2f\n\\linewd %d\n\\textref h:L v:C\n",
                 TEX_UNIT_POINTS, line_width(0));
    // texdraw sizes its box by the points moved and drawn to, not by the
    // texts: moving to two corners makes the box the whole picture, so the
    // labels at its edges lie inside.
    const output_driver &row = current_row();
    std::fprintf(output_file, "\\move (0 0)\\move (%d %d)\n", row.x_extent, row.y_extent);
    // What the header set.
    texdraw.line_type = texdraw.written_type = 0;
    texdraw.text_ref = 0;
}

static void texdraw_end_picture() {
    texdraw_end_path();
    std::fputs("\\end{texdraw}\n", output_file);
}

static void texdraw_set_line_type(int16 type) {
    texdraw_end_path();
    texdraw.line_type = cycle_line_type(type, 3);
}

static void texdraw_move_to(int16 x, int16 y) {
    texdraw_end_path();
    texdraw.last_x = x;
    texdraw.last_y = y;
}

// The first output line of a path holds its start and five points, each
// continuation line five more.
static void texdraw_line_to(int16 x, int16 y) {
    switch (next_path_segment(texdraw.path_open, texdraw.path_count, 5)) {
    case PATH_BEGINS:
        if (texdraw.line_type != texdraw.written_type) {
            if (line_width(texdraw.line_type) != line_width(texdraw.written_type))
                std::fprintf(output_file, "\\linewd %d\n", line_width(texdraw.line_type));
            texdraw.written_type = texdraw.line_type;
        }
        std::fprintf(output_file, "\\path (%d %d)", path_coordinate(texdraw.last_x),
                     path_coordinate(texdraw.last_y));
        break;
    case PATH_SPLITS:
        std::fputs("\n\\cpath ", output_file);
        break;
    case PATH_GOES_ON:
        break;
    }
    std::fprintf(output_file, "(%d %d)", path_coordinate(x), path_coordinate(y));
    texdraw.last_x = x;
    texdraw.last_y = y;
}

static void texdraw_draw_mark(int16 x, int16 y, int16 mark) {
    texdraw_move_to(x, y);
    std::fprintf(output_file, "\\move (%d %d)\n", path_coordinate(x), path_coordinate(y));
    if (texdraw.text_ref != 1) write_text_ref(1);
    std::fprintf(output_file, "%s\n", mark < 0 ? "\\htext{$\\cdot$}" : texdraw_marks[mark_index(mark, 12)]);
}

// No line end follows: the next command continues the line.
static void texdraw_draw_arrow(int16 x1, int16 y1, int16 x2, int16 y2, int16 head) {
    std::fprintf(output_file, "\\move (%d %d)\\%cvec (%d %d)", x1, y1, head ? 'a' : 'l',
                 x2, y2);
    texdraw.last_x = x2;
    texdraw.last_y = y2;
}

static int16 texdraw_set_text_direction(int16 direction) { return store_and_accept(texdraw.text_direction, direction); }
static int16 texdraw_set_text_alignment(int16 mode) { return store_and_accept(texdraw.text_alignment, mode); }

static void texdraw_write_text(int16 x, int16 y, const char *text) {
    texdraw_end_path();
    std::fprintf(output_file, "\\move (%d %d)", x, y);
    const int16 ref = int16(alignment_index(texdraw.text_alignment));
    if (ref != texdraw.text_ref) write_text_ref(ref);
    std::fprintf(output_file, "\\%ctext{%s}\n", texdraw.text_direction == 0 ? 'h' : 'v', text);
}

// The row of the terminal list.
extern constinit const output_driver texdraw_row{
    .driver_name = "texdraw",
    .driver_summary = "LaTeX texdraw environment",
    .x_extent = 1500, .y_extent = 900, .char_height = 45, .char_width = 22, .tick_height = 20, .tick_width = 20,
    .prepare_device = texdraw_prepare_device,
    .release_device = texdraw_release_device,
    .end_picture = texdraw_end_picture,
    .apply_scale = texdraw_apply_scale,
    .begin_picture = texdraw_begin_picture,
    .move_to = texdraw_move_to,
    .line_to = texdraw_line_to,
    .set_line_type = texdraw_set_line_type,
    .write_text = texdraw_write_text,
    .set_text_direction = texdraw_set_text_direction,
    .set_text_alignment = texdraw_set_text_alignment,
    .draw_mark = texdraw_draw_mark,
    .draw_arrow = texdraw_draw_arrow,
};
