// HP-GL for pen plotters and HP-GL/2 inside PCL 5 for laser printers. Both
// write text on output_file; the plotter gets its device-control escapes,
// the printer page orientation, a scalable font, line widths and dash
// patterns, and coordinates in the HP-GL/2 base-64 polyline encoding.
#include "hpgl.h"
#include <cstddef>
#include <cstdio>
#include "expr/numtext.h"
#include "expr/scanner.h"
#include "term.h"

hpgl_state hpgl;
pcl5_state pcl5;

namespace {


struct pcl5_mode_entry {
    const char *keyword, *name, *orientation;
    std::uint16_t x_extent, y_extent;
};
constexpr pcl5_mode_entry pcl5_mode_table[2] = {
    {"l$andscape", "landscape", "\033&l1O", 10000, 7440},
    {"p$ortrait", "portrait", "\033&l0O", 7440, 10000},
};

struct pcl5_font_entry {
    const char *keyword, *name;
    int16 symbol_set;
    int16 spacing;   // 1 proportional, 0 fixed
    double pitch;    // characters per inch (fixed fonts)
    double height;   // points (proportional fonts)
    int16 posture, weight, typeface;
    double point_size = 0;   // the size given in the options, 0 when none was
};
constexpr pcl5_font_entry pcl5_builtin_fonts[3] = {
    {"u$nivers", "univers", 277, 1, 0, 14, 0, 0, 4148},
    {"s$tick", "stick", 277, 0, 7, 0, 0, 0, 48},
    {"c$g_times", "cg_times", 277, 1, 0, 14, 0, 0, 4101},
};
// The point size option rewrites the chosen font's height or pitch.
pcl5_font_entry pcl5_font_table[3] = {pcl5_builtin_fonts[0], pcl5_builtin_fonts[1],
                                      pcl5_builtin_fonts[2]};

// Line widths in millimetres by line type div 6, dash forms by mod 6.
constexpr const char *pcl5_widths[3] = {".15", ".12", ".08"};
constexpr const char *pcl5_dashes[6] = {"", "4,2", "5,2", "6,2", "7,2", "8,2"};

void put(const char *text) { std::fputs(text, output_file); }

// The entry of the table whose keyword the current word matches, or -1.
template <class Entry, std::size_t N>
int16 find_keyword(const Entry (&table)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (token_matches_abbrev(current_token, table[i].keyword)) return static_cast<int16>(i);
    return -1;
}

// Six pens: border 1, axes 2, curves 3, 4, 5, 6, 1, 2 ...
int16 hpgl_pen_for(int16 type) {
    int p = (type + 2) % 6;
    if (p < 0) p += 6;
    return static_cast<int16>(p + 1);
}

// One value of the HP-GL/2 polyline encoding (8-bit form): the sign in the
// lowest bit, then six bits a byte, low bits first; the last byte is marked
// by the higher range.
void pcl5_encode(int v) {
    long u = v >= 0 ? 2L * v : 2L * -static_cast<long>(v) + 1;
    while (u >= 64) {
        std::fputc(static_cast<int>(63 + (u & 63)), output_file);
        u >>= 6;
    }
    std::fputc(static_cast<int>(191 + u), output_file);
}

void pcl5_encode_pair(int x, int y) {
    pcl5_encode(x);
    pcl5_encode(y);
}

// The pair for (x, y): absolute when the printer's pen position is not
// known to us (after a label or the initialisation), else relative.
void pcl5_encode_point(int16 x, int16 y) {
    if (pcl5.absolute_next) {
        pcl5.absolute_next = false;
        put("=");
        pcl5_encode_pair(x, y);
    } else {
        pcl5_encode_pair(x - hpgl.last_x, y - hpgl.last_y);
    }
}

void pcl5_close_polyline() {
    if (pcl5.in_polyline) {
        put(";\n");
        pcl5.in_polyline = false;
    }
}

void pcl5_select_font() {
    const pcl5_font_entry &f = pcl5_font_table[pcl5.font];
    std::fprintf(output_file, "INSP1SD1,%d,2,%d,", f.symbol_set, f.spacing);
    if (f.spacing)
        std::fprintf(output_file, "4,%f,", f.height);
    else
        std::fprintf(output_file, "3,%f,", f.pitch);
    std::fprintf(output_file, "5,%d,6,%d,7,%d\n", f.posture, f.weight, f.typeface);
    hpgl.text_direction = 0;
    pcl5.in_polyline = false;
    pcl5.absolute_next = true;
    hpgl.pen_up = true;
    hpgl.pen = HPGL_NO_PEN;   // the initialisation reset line type and width
}

void pcl5_parse_font() {
    if (!at_command_end()) {
        const int16 chosen = find_keyword(pcl5_font_table);
        if (chosen < 0) report_error_at_token("expecting font: stick, cg_times, or univers", current_token);
        pcl5.font = chosen;
        ++current_token;
        if (!at_command_end()) {
            tagged_value size;
            if (token_is_number(current_token)) token_constant(&size, current_token);
            if (!token_is_number(current_token) || !(real_part(&size) > 0))
                report_error_at_token("expecting font point size: real number", current_token);
            const double s = real_part(&size);
            output_driver &row = driver_row("pcl5");
            // Plotter units of 1/1016 inch per point.
            row.char_height = static_cast<std::uint16_t>(to_device(14.111111111111111 * s));
            row.char_width = static_cast<std::uint16_t>(2 * row.char_height / 3);
            pcl5_font_entry &f = pcl5_font_table[pcl5.font];
            f.point_size = s;
            if (f.spacing)
                f.height = s;
            else
                f.pitch = 216 / (2 * s);
            ++current_token;
        }
    }
    const pcl5_font_entry &f = pcl5_font_table[pcl5.font];
    char text[64];
    std::snprintf(text, sizeof text, " %s %f", f.name, f.spacing ? f.height : f.pitch);
    driver_options_text += text;
    // The text shows a fixed font's pitch, which reads back as a point size:
    // save the size given instead.
    std::string saved = std::string(pcl5_mode_table[pcl5.mode].name) + " " + f.name;
    if (f.point_size > 0) {
        std::snprintf(text, sizeof text, " %.17g", f.point_size);
        saved += text;
    }
    driver_saved_options = saved;
}

}  // namespace

double &pcl5_font_size(int16 font) {
    pcl5_font_entry &f = pcl5_font_table[font];
    return f.spacing ? f.height : f.pitch;
}

void pcl5_reset_fonts() {
    for (int i = 0; i < 3; ++i) pcl5_font_table[i] = pcl5_builtin_fonts[i];
}

// ---------------------------------------------------------------------------
// hpgl

static void hpgl_begin_picture() {
    // Plotter on, handshake set-up; then the 10000 x 7500 frame and the
    // character size in per cent of it.
    put("\033.Y\n\033.I81;;17:\033.N;19:\033.M500:\n");
    std::fprintf(output_file, "IN;\nSC0,%d,0,%d;\nSR%f,%f;\n", 10000, 7500, 0.8, 1.6);
    hpgl.text_direction = 0;
}

static void hpgl_end_picture() {
    put("PUSP0;\033.Z\n");   // pen up, pen away, plotter off
    hpgl.pen_up = true;
    hpgl.pen = HPGL_NO_PEN;
}

static void hpgl_set_line_type(int16 type) {
    const int16 p = hpgl_pen_for(type);
    if (p == hpgl.pen) return;
    std::fprintf(output_file, "PU;\nSP%d;\n", p);
    hpgl.pen = p;
    hpgl.pen_up = true;
}

static void hpgl_move_to(int16 x, int16 y) {
    if (x == hpgl.last_x && y == hpgl.last_y) return;
    write_pair_text(output_file, "PU;PA", x, ',', y, ";\n");
    hpgl.pen_up = true;
    hpgl.last_x = x;
    hpgl.last_y = y;
}

static void hpgl_line_to(int16 x, int16 y) {
    write_pair_text(output_file, hpgl.pen_up ? "PD;PA" : "PA", x, ',', y, ";\n");
    hpgl.pen_up = false;
    hpgl.last_x = x;
    hpgl.last_y = y;
}

static void hpgl_write_text(int16 x, int16 y, const char *text) {
    if (hpgl.text_direction == 1)
        hpgl_move_to(to_device(x + 60), y);
    else
        hpgl_move_to(x, to_device(y - 60));
    std::fprintf(output_file, "LB%s\003\n", text);
}

static int16 hpgl_set_text_direction(int16 direction) {
    hpgl.text_direction = direction;
    put(direction == 1 ? "DI0,1;\n" : "DI1,0;\n");
    return 1;
}

// ---------------------------------------------------------------------------
// pcl5

static void pcl5_parse_options() {
    if (!at_command_end()) {
        const int16 chosen = find_keyword(pcl5_mode_table);
        if (chosen < 0) report_error_at_token("expecting mode: portrait or landscape", current_token);
        pcl5.mode = chosen;
        ++current_token;
    }
    driver_options_text = std::string(" ") + pcl5_mode_table[pcl5.mode].name;
    driver_saved_options = pcl5_mode_table[pcl5.mode].name;
    pcl5_parse_font();
}

static void pcl5_prepare_device() {
    const pcl5_mode_entry &m = pcl5_mode_table[pcl5.mode];
    // Reset, one copy, orientation.
    std::fprintf(output_file, "\033E\033&l1X%s\n", m.orientation);
    driver_row("pcl5").x_extent = m.x_extent;
    driver_row("pcl5").y_extent = m.y_extent;
}

static void pcl5_release_device() { put("\033%0A\033E\n"); }

static void pcl5_begin_picture() {
    put("\033%0B");   // HP-GL/2 at the PCL cursor
    pcl5_select_font();
}

static void pcl5_end_picture() {
    pcl5_close_polyline();
    put("\033%1A\033&l0H\n");   // back to PCL at the pen, eject the page
}

static void pcl5_set_line_type(int16 type) {
    pcl5_close_polyline();
    if (type >= 0) type = static_cast<int16>(type % 18);
    if (type == hpgl.pen) return;
    // No ";" after LT: the letters of the next instruction end it.
    if (type == -2)
        put("PW.2LT");
    else if (type == -1)
        put("PW.1LT1,.25");
    else if (type >= 0)
        std::fprintf(output_file, "PW%sLT%s", pcl5_widths[type / 6], pcl5_dashes[type % 6]);
    hpgl.pen = type;
}

static void pcl5_move_to(int16 x, int16 y) {
    if (pcl5.in_polyline) {
        put("<");   // pen up for the next pair
        pcl5_encode_pair(x - hpgl.last_x, y - hpgl.last_y);
    } else {
        put("PE<");
        pcl5_encode_point(x, y);
        pcl5.in_polyline = true;
    }
    put("\n");
    hpgl.last_x = x;
    hpgl.last_y = y;
}

static void pcl5_line_to(int16 x, int16 y) {
    if (pcl5.in_polyline) {
        pcl5_encode_pair(x - hpgl.last_x, y - hpgl.last_y);
    } else {
        put("PE");
        pcl5_encode_point(x, y);
        pcl5.in_polyline = true;
    }
    put("\n");
    hpgl.last_x = x;
    hpgl.last_y = y;
}

static void pcl5_write_text(int16 x, int16 y, const char *text) {
    const int offset = driver_row("pcl5").char_height / 4;
    if (hpgl.text_direction == 1)
        x = to_device(x + offset);
    else
        y = to_device(y - offset);
    pcl5_move_to(x, y);
    pcl5_close_polyline();
    std::fprintf(output_file, "LB%s\003\n", text);
    pcl5.absolute_next = true;
}

static int16 pcl5_set_text_direction(int16 direction) {
    if (pcl5.in_polyline) {
        put(";");
        pcl5.in_polyline = false;
    }
    put(direction == 1 ? "DI0,1" : "DI1,0");
    hpgl.text_direction = direction;
    return 1;
}

static int16 pcl5_set_text_alignment(int16 mode) {
    pcl5_close_polyline();
    // The printer aligns the label on its left end, centre or right end.
    static constexpr const char *origins[3] = {"LO1", "LO4", "LO7"};
    if (mode < 0 || mode > 2) return 0;
    put(origins[mode]);
    return 1;
}

// The rows of the terminal list.
extern constinit const output_driver hpgl_row{
    .driver_name = "hpgl",
    .driver_summary = "HP7475 and (hopefully) lots of others (6 pens)",
    .x_extent = 10000, .y_extent = 7500, .char_height = 240, .char_width = 120, .tick_height = 107, .tick_width = 107,
    .end_picture = hpgl_end_picture,
    .begin_picture = hpgl_begin_picture,
    .move_to = hpgl_move_to,
    .line_to = hpgl_line_to,
    .set_line_type = hpgl_set_line_type,
    .write_text = hpgl_write_text,
    .set_text_direction = hpgl_set_text_direction,
};
extern constinit const output_driver pcl5_row{
    .driver_name = "pcl5",
    .driver_summary = "HP LaserJet III [mode] [font] [point]",
    .x_extent = 10000, .y_extent = 7440, .char_height = 197, .char_width = 131, .tick_height = 106, .tick_width = 106,
    .parse_options = pcl5_parse_options,
    .prepare_device = pcl5_prepare_device,
    .release_device = pcl5_release_device,
    .end_picture = pcl5_end_picture,
    .begin_picture = pcl5_begin_picture,
    .move_to = pcl5_move_to,
    .line_to = pcl5_line_to,
    .set_line_type = pcl5_set_line_type,
    .write_text = pcl5_write_text,
    .set_text_direction = pcl5_set_text_direction,
    .set_text_alignment = pcl5_set_text_alignment,
};
