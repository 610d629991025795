// The table of output drivers, the default operations and the stroked marks
// and arrows.
#include "term.h"
#include <cmath>
#include "aifm.h"
#include "bitmap.h"
#include "dumb.h"
#include "dxf.h"
#include "hpgl.h"
#include "latex.h"
#include "gpic.h"
#include "metafont.h"
#include "mif.h"
#include "pcscreen.h"
#include "postscript.h"
#include "tpic.h"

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

namespace {

// A row that takes no options and draws nothing: "unknown", "table", and
// the rows whose drivers have not been written yet.
constexpr output_driver plain_row(const char *name, const char *summary, std::uint16_t x_extent,
                                  std::uint16_t y_extent, std::uint16_t char_height,
                                  std::uint16_t char_width, std::uint16_t tick_height,
                                  std::uint16_t tick_width) {
    return {name,          summary,      x_extent,    y_extent,    char_height,   char_width,
            tick_height,   tick_width,   no_options,  ignore_call, ignore_call,   ignore_call,
            cannot_scale,  ignore_call,  ignore_call, ignore_call, ignore_call,   ignore_call,
            cannot_rotate, cannot_align, ignore_call, ignore_call};
}

}  // namespace

// The order of the rows is what the list of terminals shows and what name
// prefixes are matched against: keep it.
output_driver output_driver_table[DRIVER_COUNT] = {
    plain_row("unknown", "Unknown terminal type - not a plotting device", 100, 100, 1, 1, 1, 1),
    // The plot commands recognise "table" by its name and print the points
    // they computed; nothing is ever drawn on it.
    plain_row("table", "Dump ASCII table of X Y [Z] values to output", 100, 100, 1, 1, 1, 1),
    {"dumb", "printer or glass dumb terminal", 79, 24, 1, 1, 1, 1, dumb_parse_options,
     dumb_prepare_device, dumb_release_device, dumb_end_picture, cannot_scale, dumb_begin_picture,
     dumb_move_to, dumb_line_to, dumb_set_line_type, dumb_write_text, cannot_rotate, cannot_align,
     dumb_draw_mark, dumb_draw_arrow},
    {"att", "AT&T PC/6300 graphics", 640, 400, 11, 7, 4, 5, no_options, cga_prepare_device,
     pc_release_device, pc_end_picture, cannot_scale, att_begin_picture, pc_move_to, att_line_to,
     cga_set_line_type, att_write_text, pc_set_text_direction, cannot_align, stroke_mark_solid, stroke_arrow},
    {"cga", "IBM PC/Clone with CGA graphics board", 640, 200, 11, 7, 4, 6, no_options, cga_prepare_device,
     pc_release_device, pc_end_picture, cannot_scale, cga_begin_picture, pc_move_to, cga_line_to,
     cga_set_line_type, cga_write_text, pc_set_text_direction, cannot_align, stroke_mark_solid, stroke_arrow},
    {"corona325", "Corona graphics ???", 640, 325, 11, 7, 4, 5, no_options, corona_prepare_device,
     pc_release_device, corona_end_picture, cannot_scale, corona_begin_picture, corona_move_to, corona_line_to,
     corona_set_line_type, corona_write_text, pc_set_text_direction, cannot_align, stroke_mark_solid,
     stroke_arrow},
    {"egabios", "IBM PC/Clone with EGA graphics board (BIOS)", 640, 350, 11, 7, 4, 5, no_options,
     ega_prepare_device, pc_release_device, pc_end_picture, cannot_scale, ega_begin_picture, pc_move_to,
     ega_line_to, ega_set_line_type, ega_write_text, pc_set_text_direction, cannot_align, stroke_mark,
     stroke_arrow},
    {"hercules", "IBM PC/Clone with Hercules graphics board", 720, 348, 11, 7, 4, 5, no_options,
     hercules_prepare_device, pc_release_device, hercules_end_picture, cannot_scale, hercules_begin_picture,
     hercules_move_to, hercules_line_to, hercules_set_line_type, hercules_write_text, pc_set_text_direction,
     cannot_align, stroke_mark_solid, stroke_arrow},
    {"vgabios", "IBM PC/Clone with VGA graphics board (BIOS)", 640, 480, 11, 7, 5, 5, no_options,
     vga_prepare_device, pc_release_device, pc_end_picture, cannot_scale, vga_begin_picture, pc_move_to,
     vga_line_to, ega_set_line_type, vga_write_text, pc_set_text_direction, cannot_align, stroke_mark,
     stroke_arrow},
    {"aifm", "Adobe Illustrator 3.0 Format", 5000, 3500, 140, 84, 43, 43, aifm_parse_options,
     aifm_prepare_device, aifm_release_device, aifm_end_picture, cannot_scale, aifm_begin_picture, aifm_move_to,
     aifm_line_to, aifm_set_line_type, aifm_write_text, aifm_set_text_direction, aifm_set_text_alignment,
     aifm_draw_mark, stroke_arrow},
    {"dxf", "dxf-file for AutoCad (default size 120x80)", 7200, 4800, 124, 100, 48, 72, no_options,
     dxf_prepare_device, dxf_release_device, dxf_end_picture, cannot_scale, dxf_begin_picture, dxf_move_to,
     dxf_line_to, dxf_set_line_type, dxf_write_text, dxf_set_text_direction, dxf_set_text_alignment, stroke_mark,
     stroke_arrow},
    {"eepic", "EEPIC -- extended LaTeX picture environment", 1500, 900, 45, 22, 20, 20, no_options,
     eepic_prepare_device, eepic_release_device, eepic_end_picture, eepic_apply_scale, eepic_begin_picture,
     eepic_move_to, eepic_line_to, eepic_set_line_type, eepic_write_text, eepic_set_text_direction,
     eepic_set_text_alignment, eepic_draw_mark, eepic_draw_arrow},
    {"emtex", "LaTeX picture environment with emTeX specials", 1500, 900, 45, 22, 20, 20,
     latex_parse_options, emtex_prepare_device, emtex_release_device, emtex_end_picture, latex_apply_scale,
     latex_begin_picture, latex_move_to, latex_line_to, latex_set_line_type, latex_write_text,
     latex_set_text_direction, latex_set_text_alignment, latex_draw_mark, latex_draw_arrow},
    {"epson_180dpi", "Epson LQ-style 180-dot per inch (24 pin) printers", 1260, 1080, 31, 19, 18, 18,
     no_options, reopen_output_binary, ignore_call, epson_180dpi_end_picture, cannot_scale,
     epson_180dpi_begin_picture, bitmap_move_to, bitmap_line_to, bitmap_set_line_type,
     bitmap_write_text, bitmap_set_text_direction, cannot_align, bitmap_draw_mark_solid, stroke_arrow},
    {"epson_60dpi", "Epson-style 60-dot per inch printers", 480, 360, 11, 7, 6, 6, no_options,
     reopen_output_binary, ignore_call, epson_60dpi_end_picture, cannot_scale, epson_60dpi_begin_picture,
     bitmap_move_to, bitmap_line_to, bitmap_set_line_type, bitmap_write_text, bitmap_set_text_direction,
     cannot_align, bitmap_draw_mark_solid, stroke_arrow},
    {"epson_lx800", "Epson LX-800, Star NL-10, NX-1000, PROPRINTER ...", 512, 384, 11, 7, 6, 6, no_options,
     reopen_output_binary, ignore_call, epson_lx800_end_picture, cannot_scale, epson_lx800_begin_picture,
     bitmap_move_to, bitmap_line_to, bitmap_set_line_type, bitmap_write_text, bitmap_set_text_direction,
     cannot_align, stroke_mark_solid, stroke_arrow},
    {"gpic", "GPIC -- Produce graphs in groff using the gpic preprocessor", 1500, 900, 45, 22, 20, 20,
     gpic_parse_options, gpic_prepare_device, gpic_release_device, gpic_end_picture, gpic_apply_scale,
     gpic_begin_picture, gpic_move_to, gpic_line_to, gpic_set_line_type, gpic_write_text,
     gpic_set_text_direction, gpic_set_text_alignment, stroke_mark_solid, gpic_draw_arrow},
    {"hp500c", "HP DeskJet 500c, [75 100 150 300] [rle tiff]", 480, 480, 48, 80, 5, 5, hp500c_parse_options,
     reopen_output_binary, ignore_call, hp500c_end_picture, cannot_scale, hp500c_begin_picture,
     bitmap_move_to, bitmap_line_to, hp500c_set_line_type, bitmap_write_text, bitmap_set_text_direction,
     cannot_align, stroke_mark, stroke_arrow},
    {"hpgl", "HP7475 and (hopefully) lots of others (6 pens)", 10000, 7500, 240, 120, 107, 107, no_options,
     ignore_call, ignore_call, hpgl_end_picture, cannot_scale, hpgl_begin_picture, hpgl_move_to, hpgl_line_to,
     hpgl_set_line_type, hpgl_write_text, hpgl_set_text_direction, cannot_align, stroke_mark, stroke_arrow},
    {"hpljii", "HP Laserjet series II, [75 100 150 300]", 480, 480, 48, 80, 5, 5, hplj_parse_options,
     reopen_output_binary, ignore_call, hpljii_end_picture, cannot_scale, hpljii_begin_picture,
     bitmap_move_to, bitmap_line_to, hplj_set_line_type, hpljii_write_text, bitmap_set_text_direction,
     cannot_align, stroke_mark_solid, stroke_arrow},
    {"hpdj", "HP DeskJet 500, [75 100 150 300]", 480, 480, 48, 80, 5, 5, hplj_parse_options,
     reopen_output_binary, ignore_call, hpdj_end_picture, cannot_scale, hpdj_begin_picture, bitmap_move_to,
     bitmap_line_to, hplj_set_line_type, bitmap_write_text, bitmap_set_text_direction, cannot_align,
     stroke_mark_solid, stroke_arrow},
    {"hppj", "HP PaintJet and HP3630 [FNT5X9 FNT9X17 FNT13X25]", 1712, 1440, 21, 13, 10, 6,
     hppj_parse_options, reopen_output_binary, ignore_call, hppj_end_picture, cannot_scale,
     hppj_begin_picture, bitmap_move_to, bitmap_line_to, hppj_set_line_type, bitmap_write_text,
     bitmap_set_text_direction, cannot_align, stroke_mark, stroke_arrow},
    {"latex", "LaTeX picture environment", 1500, 900, 45, 22, 20, 20, latex_parse_options,
     latex_prepare_device, latex_release_device, latex_end_picture, latex_apply_scale, latex_begin_picture,
     latex_move_to, latex_line_to, latex_set_line_type, latex_write_text, latex_set_text_direction,
     latex_set_text_alignment, latex_draw_mark, latex_draw_arrow},
    {"mf", "Metafont plotting standard", 1500, 900, 45, 22, 20, 20, no_options, mf_prepare_device,
     mf_release_device, mf_end_picture, mf_apply_scale, mf_begin_picture, mf_move_to, mf_line_to, mf_set_line_type,
     mf_write_text, mf_set_text_direction, mf_set_text_alignment, stroke_mark_solid, mf_draw_arrow},
    {"mif", "Frame maker MIF 3.00 format", 15000, 10000, 322, 157, 66, 66, mif_parse_options, mif_prepare_device,
     mif_release_device, mif_end_picture, cannot_scale, mif_begin_picture, mif_move_to, mif_line_to,
     mif_set_line_type, mif_write_text, mif_set_text_direction, mif_set_text_alignment, stroke_mark,
     stroke_arrow},
    {"nec_cp6", "NEC printer CP6, Epson LQ-800 [monocrome color draft]", 400, 320, 11, 7, 6, 6,
     nec_parse_options, reopen_output_binary, ignore_call, nec_end_picture, cannot_scale, nec_begin_picture,
     bitmap_move_to, bitmap_line_to, nec_set_line_type, bitmap_write_text, bitmap_set_text_direction,
     cannot_align, nec_draw_mark, stroke_arrow},
    {"okidata", "OKIDATA 320/321 Standard", 480, 360, 11, 7, 6, 6, no_options, reopen_output_binary,
     ignore_call, okidata_end_picture, cannot_scale, epson_60dpi_begin_picture, bitmap_move_to,
     bitmap_line_to, bitmap_set_line_type, bitmap_write_text, bitmap_set_text_direction, cannot_align,
     bitmap_draw_mark_solid, stroke_arrow},
    {"pbm", "Portable bitmap [small medium large] [monochrome gray color]", 640, 480, 11, 11, 5, 5,
     pbm_parse_options, reopen_output_binary, ignore_call, pbm_end_picture, cannot_scale, pbm_begin_picture,
     bitmap_move_to, bitmap_line_to, pbm_set_line_type, bitmap_write_text, bitmap_set_text_direction,
     cannot_align, pbm_draw_mark, stroke_arrow},
    {"pcl5", "HP LaserJet III [mode] [font] [point]", 10000, 7440, 197, 131, 106, 106, pcl5_parse_options,
     pcl5_prepare_device, pcl5_release_device, pcl5_end_picture, cannot_scale, pcl5_begin_picture, pcl5_move_to,
     pcl5_line_to, pcl5_set_line_type, pcl5_write_text, pcl5_set_text_direction, pcl5_set_text_alignment,
     stroke_mark, stroke_arrow},
    {"postscript", "PostScript graphics language [mode \"fontname\" font_size]", 7200, 5040, 140, 84, 63, 63,
     postscript_parse_options, postscript_prepare_device, postscript_release_device, postscript_end_picture,
     cannot_scale, postscript_begin_picture, postscript_move_to, postscript_line_to, postscript_set_line_type,
     postscript_write_text, postscript_set_text_direction, postscript_set_text_alignment, postscript_draw_mark,
     stroke_arrow},
    {"pslatex", "LaTeX picture environment with PostScript \\specials", 7200, 5040, 100, 60, 63, 63,
     pslatex_parse_options, pslatex_prepare_device, pslatex_release_device, pslatex_end_picture,
     pslatex_apply_scale, pslatex_begin_picture, postscript_move_to, postscript_line_to, postscript_set_line_type,
     pslatex_write_text, pslatex_set_text_direction, pslatex_set_text_alignment, postscript_draw_mark,
     stroke_arrow},
    {"pstricks", "LaTeX picture environment with PSTricks macros", 1500, 900, 45, 22, 20, 20, no_options,
     pstricks_prepare_device, pstricks_release_device, pstricks_end_picture, pstricks_apply_scale,
     pstricks_begin_picture, pstricks_move_to, pstricks_line_to, pstricks_set_line_type, pstricks_write_text,
     pstricks_set_text_direction, pstricks_set_text_alignment, pstricks_draw_mark, pstricks_draw_arrow},
    {"starc", "Star Color Printer", 512, 384, 11, 7, 6, 6, no_options, reopen_output_binary, ignore_call,
     starc_end_picture, cannot_scale, starc_begin_picture, bitmap_move_to, bitmap_line_to,
     starc_set_line_type, bitmap_write_text, bitmap_set_text_direction, cannot_align, bitmap_draw_mark_solid,
     stroke_arrow},
    {"texdraw", "LaTeX texdraw environment", 1500, 900, 45, 22, 20, 20, no_options, texdraw_prepare_device,
     texdraw_release_device, texdraw_end_picture, texdraw_apply_scale, texdraw_begin_picture,
     texdraw_move_to, texdraw_line_to, texdraw_set_line_type, texdraw_write_text,
     texdraw_set_text_direction, texdraw_set_text_alignment, texdraw_draw_mark, texdraw_draw_arrow},
    {"tpic", "TPIC -- LaTeX picture environment with tpic \\specials", 4999, 2999, 152, 73, 69, 69,
     tpic_parse_options, tpic_prepare_device, tpic_release_device, tpic_end_picture, tpic_apply_scale,
     tpic_begin_picture, tpic_move_to, tpic_line_to, tpic_set_line_type, tpic_write_text, tpic_set_text_direction,
     tpic_set_text_alignment, tpic_draw_mark, tpic_draw_arrow},
};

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
