// The table of output drivers, assembled from the rows the drivers' files
// define, the default operations and the stroked marks and arrows.
#include "term.h"
#include <cmath>
#include <cstdlib>
#include <iterator>

int16 current_driver = 0;
int16 driver_ready = 0;
int16 picture_open = 0;
std::string driver_options_text;
std::optional<std::string> driver_saved_options;

const std::string &saved_terminal_options() {
    return driver_saved_options ? *driver_saved_options : driver_options_text;
}
FILE *output_file = stdout;

void no_options() {
    driver_options_text.clear();
    driver_saved_options.reset();
}
void ignore_call() {}
void ignore_call(int16) {}
void ignore_call(int16, int16) {}
void ignore_call(int16, int16, int16) {}
void ignore_call(int16, int16, const char *) {}
void ignore_call(int16, int16, int16, int16, int16) {}
int16 cannot_scale(double, double) { return 0; }
int16 cannot_rotate(int16) { return 0; }
int16 cannot_align(int16) { return 0; }

// Each driver's file defines its own rows as constants. The table holds
// copies of them: a driver rewrites the six numbers of its copy, found with
// driver_row.
extern const output_driver dumb_row, att_row, cga_row, corona325_row, egabios_row, hercules_row,
    vgabios_row, aifm_row, dxf_row, eepic_row, emtex_row, epson_180dpi_row, epson_60dpi_row,
    epson_lx800_row, gpic_row, hp500c_row, hpgl_row, hpljii_row, hpdj_row, hppj_row, latex_row,
    mf_row, mif_row, nec_cp6_row, okidata_row, pbm_row, pcl5_row, postscript_row, pslatex_row,
    pstricks_row, starc_row, texdraw_row, tpic_row;

namespace {

// "unknown" draws nothing. The plot commands recognise "table" by its name
// and print the points they computed; nothing is ever drawn on it.
constexpr output_driver drawing_nothing(const char *name, const char *summary) {
    return {
        .driver_name = name,
        .driver_summary = summary,
        .x_extent = 100, .y_extent = 100, .char_height = 1, .char_width = 1, .tick_height = 1, .tick_width = 1,
        .draw_mark = ignore_call,
        .draw_arrow = ignore_call,
    };
}
constexpr output_driver unknown_row = drawing_nothing("unknown", "Unknown terminal type - not a plotting device");
constexpr output_driver table_row = drawing_nothing("table", "Dump ASCII table of X Y [Z] values to output");

}  // namespace

// The order of the rows is what the list of terminals shows and what name
// prefixes are matched against: keep it.
output_driver output_driver_table[] = {
    unknown_row, table_row, dumb_row, att_row, cga_row, corona325_row, egabios_row,
    hercules_row, vgabios_row, aifm_row, dxf_row, eepic_row, emtex_row, epson_180dpi_row,
    epson_60dpi_row, epson_lx800_row, gpic_row, hp500c_row, hpgl_row, hpljii_row, hpdj_row,
    hppj_row, latex_row, mf_row, mif_row, nec_cp6_row, okidata_row, pbm_row, pcl5_row,
    postscript_row, pslatex_row, pstricks_row, starc_row, texdraw_row, tpic_row,
};
static_assert(std::size(output_driver_table) == DRIVER_COUNT);

output_driver &driver_row(std::string_view name) {
    for (output_driver &row : output_driver_table)
        if (row.driver_name == name) return row;
    std::abort();   // a driver asked for a row that is not in the table
}

// ---------------------------------------------------------------------------
// Stroked marks and arrows

namespace {

void move(long x, long y) { current_row().move_to(to_device(x), to_device(y)); }
void line(long x, long y) { current_row().line_to(to_device(x), to_device(y)); }

// The line to the point just moved to marks the starting pixel on drivers
// that draw nothing for a bare move.
void stroke_plus(long x, long y, long hw, long hh) {
    move(x - hw, y);
    line(x - hw, y);
    line(x + hw, y);
    move(x, y - hh);
    line(x, y - hh);
    line(x, y + hh);
}

void stroke_cross(long x, long y, long hw, long hh) {
    move(x - hw, y - hh);
    line(x - hw, y - hh);
    line(x + hw, y + hh);
    move(x - hw, y + hh);
    line(x - hw, y + hh);
    line(x + hw, y - hh);
}

void centre_dot(long x, long y) {
    move(x, y);
    line(x, y);
}

}  // namespace

void stroke_mark(int16 x, int16 y, int16 mark) {
    const output_driver &row = current_row();
    const long hw = row.tick_width / 2, hh = row.tick_height / 2;
    if (mark < 0) {
        centre_dot(x, y);
        return;
    }
    switch (mark % 6) {
    case 0:   // diamond
        move(x - hw, y);
        line(x, y - hh);
        line(x + hw, y);
        line(x, y + hh);
        line(x - hw, y);
        centre_dot(x, y);
        break;
    case 1:
        stroke_plus(x, y, hw, hh);
        break;
    case 2:   // square
        move(x - hw, y - hh);
        line(x - hw, y - hh);
        line(x + hw, y - hh);
        line(x + hw, y + hh);
        line(x - hw, y + hh);
        line(x - hw, y - hh);
        centre_dot(x, y);
        break;
    case 3:
        stroke_cross(x, y, hw, hh);
        break;
    case 4:   // triangle
        move(x, y + (4 * hh) / 3);
        line(x - (4 * hw) / 3, y - (2 * hh) / 3);
        line(x + (4 * hw) / 3, y - (2 * hh) / 3);
        line(x, y + (4 * hh) / 3);
        centre_dot(x, y);
        break;
    default:   // star
        stroke_plus(x, y, hw, hh);
        stroke_cross(x, y, hw, hh);
        break;
    }
}

void stroke_mark_solid(int16 x, int16 y, int16 mark) {
    current_row().set_line_type(0);
    stroke_mark(x, y, mark);
}

void stroke_arrow(int16 x1, int16 y1, int16 x2, int16 y2, int16 head) {
    const output_driver &row = current_row();
    move(x1, y1);
    line(x2, y2);
    if (head == 0) return;
    const long len = (row.tick_width + row.tick_height) / 2;
    if (x1 == x2) {
        // 0.7071... is 1/1.41421: the barbs at 45 degrees.
        long d = static_cast<long>(len * 0.7071085623775818 + 0.5);
        if (y2 > y1) d = -d;
        move(x2 - d, y2 + d);
        line(x2, y2);
        line(x2 + d, y2 + d);
        return;
    }
    // The shaft back from the tip, turned 45 degrees each way, len long.
    const double dx = x1 - x2, dy = y1 - y2;
    const double k = len / std::sqrt(2 * (dx * dx + dy * dy));
    current_row().move_to(to_device(x2 + k * (dx + dy)), to_device(y2 + k * (dy - dx)));
    line(x2, y2);
    current_row().line_to(to_device(x2 + k * (dx - dy)), to_device(y2 + k * (dy + dx)));
}
