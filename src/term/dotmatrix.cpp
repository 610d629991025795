// Dot-matrix printers: Epson 8-pin at 72 and 60 dots per inch, Okidata
// 320/321, Epson 24-pin at 180 dots per inch, the NEC CP6 colour printer
// and the Star colour printer. A picture is drawn into the printer bitmap,
// whose bands of eight pixel rows are the byte columns these printers take,
// and sent from the top of the picture down at end_picture.
#include <cstdio>
#include "bitmap.h"
#include "settings/settings.h"
#include "expr/scanner.h"
#include "term.h"

nec_state nec;

namespace {

// Pixel values (bit p = plane p) of the line types -2 .. 5 on the colour
// printers; the colour number each plane prints in.
constexpr std::uint16_t nec_line_colors[8] = {1, 8, 4, 2, 10, 12, 6, 14};
constexpr std::uint16_t starc_line_colors[8] = {1, 8, 4, 2, 10, 12, 6, 14};
constexpr unsigned char nec_plane_colors[4] = {0, 2, 1, 4};
constexpr unsigned char starc_plane_colors[4] = {0, 2, 1, 4};

// The Okidata takes the top dot in the lowest bit.
constexpr auto make_bit_reverse() {
    std::array<unsigned char, 256> table{};
    for (int i = 0; i < 256; ++i) {
        int r = 0;
        for (int k = 0; k < 8; ++k)
            if (i >> k & 1) r |= 0x80 >> k;
        table[i] = static_cast<unsigned char>(r);
    }
    return table;
}
constexpr std::array<unsigned char, 256> okidata_bit_reverse = make_bit_reverse();

void put(const char *text) { std::fputs(text, output_file); }
void put_byte(unsigned byte) { std::fputc(static_cast<unsigned char>(byte), output_file); }
// nL nH: a column count, low byte first.
void put_count(unsigned n) {
    put_byte(n & 0xff);
    put_byte(n >> 8 & 0xff);
}

const unsigned char *band(std::uint16_t b, std::uint16_t plane = 0) {
    return bitmap.rows[b + plane * bitmap.bands];
}
void put_band(std::uint16_t b, std::uint16_t plane = 0) {
    std::fwrite(band(b, plane), 1, bitmap.x_size, output_file);
}

// The colour printers' pixel value for a line type: 6 and above wrap.
std::uint16_t line_color(const std::uint16_t (&colors)[8], int16 type) {
    if (type >= 6) type %= 6;
    if (type < -2) type = -2;
    return colors[type + 2];
}

// The canvas of one picture, in the printer's font.
void begin_canvas(int16 font, double width, double height, int16 planes) {
    bitmap_select_font(font);
    bitmap_create(bitmap_scaled_size(width, x_size_factor), bitmap_scaled_size(height, y_size_factor), planes);
}

// After the bands went out: tell the user how to print the file, and free
// the canvas.
void finish_job() {
    std::fputs("Print using: lp -o raw FILE\n", stderr);
    bitmap_free();
}

}  // namespace

static void epson_lx800_begin_picture() { begin_canvas(0, 512, 384, 1); }

static void epson_lx800_end_picture() {
    if (!bitmap.rows) return;
    for (std::uint16_t b = bitmap.bands; b-- > 0;) {
        put("\033J\030");       // paper feed 24/216 inch
        put("\r\033*\005");     // graphics mode 5, 72 dots per inch
        put_count(bitmap.x_size);
        put_band(b);
    }
    finish_job();
}

static void epson_60dpi_begin_picture() { begin_canvas(0, 480, 360, 1); }

static void epson_60dpi_end_picture() {
    if (!bitmap.rows) return;
    std::fprintf(output_file, "\033%c\030", '3');   // line spacing 24/216 inch
    for (std::uint16_t b = bitmap.bands; b-- > 0;) {
        put("\r\n\033K");
        put_count(bitmap.x_size);
        put_band(b);
    }
    std::fprintf(output_file, "\033%c$\r\n", '3');   // back to 36/216 inch
    finish_job();
}

static void okidata_end_picture() {
    if (!bitmap.rows) return;
    std::fprintf(output_file, "\033%c%c\020\033*eP:\003", '%', '9');
    for (std::uint16_t b = bitmap.bands; b-- > 0;) {
        put("\003\016");
        const unsigned char *bytes = band(b);
        for (std::uint16_t x = 0; x < bitmap.x_size; ++x) {
            unsigned char c = okidata_bit_reverse[bytes[x]];
            if (c == 3) put_byte(3);   // 3 introduces a command: doubled to stand for itself
            put_byte(c);
        }
    }
    std::fprintf(output_file, "\003\002\033%c%c\030\r\n", '%', '9');
    finish_job();
}

static void epson_180dpi_begin_picture() { begin_canvas(2, 1260, 1080, 1); }

// Passes of three bands (24 pins); when the bands run out in the last pass
// its missing bands are sent blank.
static void epson_180dpi_end_picture() {
    if (!bitmap.rows) return;
    put("\033@\033+0\033l\005");   // reset, line spacing 48/360 inch, left margin 5
    for (int n = int(bitmap.bands) - 1; n >= 0; n -= 3) {
        put("\r\n\033*'");   // graphics mode 39, 180 dots per inch
        put_count(bitmap.x_size);
        for (std::uint16_t x = 0; x < bitmap.x_size; ++x)
            for (int b = n; b > n - 3; --b) put_byte(b >= 0 ? band(static_cast<std::uint16_t>(b))[x] : 0);
    }
    put("\r\n\033@\r\n");
    finish_job();
}

static void nec_parse_options() {
    nec.mode = 'm';
    driver_options_text = "monochrome";
    if (at_command_end()) return;
    if (token_matches_abbrev(current_token, "m$onochrome")) {
        nec.mode = 'm';
        driver_options_text = "monochrome";
    } else if (token_matches_abbrev(current_token, "c$olor")) {
        nec.mode = 'c';
        driver_options_text = "color";
    } else if (token_matches_abbrev(current_token, "d$raft")) {
        nec.mode = 'd';
        driver_options_text = "draft";
    } else {
        report_error_at_token("modes: color, monochrome, draft", current_token);
    }
    ++current_token;
}

static void nec_begin_picture() { begin_canvas(0, 400, 320, nec.mode == 'c' ? 4 : 1); }

static void nec_set_line_type(int16 type) {
    if (nec.mode == 'c')
        bitmap_set_color(line_color(nec_line_colors, type));
    else
        bitmap_set_line_type(type);
}

// Marks are solid; in colour mode they keep their curve's colour.
static void nec_draw_mark(int16 x, int16 y, int16 mark) {
    if (nec.mode == 'c')
        bitmap_draw_mark_solid(x, y, mark);
    else
        stroke_mark_solid(x, y, mark);
}

namespace {

// "\033r" and the colour of a plane, on a canvas with more than one.
void select_plane_color(const unsigned char (&colors)[4], std::uint16_t plane) {
    if (bitmap.planes <= 1) return;
    put("\033r");
    put_byte(colors[plane]);
}

void reset_color() {
    if (bitmap.planes <= 1) return;
    put("\033r");
    put_byte(0);
}

// Each band from the top of the picture down: a paper feed, then each
// plane in its colour.
template <class F>
void send_bands(const unsigned char (&colors)[4], F send_plane) {
    for (std::uint16_t b = bitmap.bands; b-- > 0;) {
        put("\033J\030");
        for (std::uint16_t p = 0; p < bitmap.planes; ++p) {
            select_plane_color(colors, p);
            send_plane(b, p);
        }
    }
}

// Fine dump: every pixel a three-by-three block of dots. Each bit k of a
// column byte becomes pins 3k .. 3k+2 of a 24-pin column, sent three times.
void nec_fine_dump() {
    put("\033P\033l\005");
    send_bands(nec_plane_colors, [](std::uint16_t b, std::uint16_t p) {
        put("\r\033*'");   // graphics mode 39
        put_count(3u * bitmap.x_size);
        const unsigned char *bytes = band(b, p);
        for (std::uint16_t x = 0; x < bitmap.x_size; ++x) {
            std::uint32_t v = 0;
            for (int k = 0; k < 8; ++k)
                if (bytes[x] >> k & 1) v |= 7u << (3 * k);
            for (int copy = 0; copy < 3; ++copy) {
                put_byte(v >> 16);
                put_byte(v >> 8);
                put_byte(v);
            }
        }
    });
    put("\r\033l");   // left margin 0
    put_byte(0);
    reset_color();
}

void nec_draft_dump() {
    put("\033P\033l\005\r");
    send_bands(nec_plane_colors, [](std::uint16_t b, std::uint16_t p) {
        put("\r\033*");
        put_byte(0);   // graphics mode 0
        put_count(bitmap.x_size);
        put_band(b, p);
    });
    put("\r\033l");
    put_byte(0);
    reset_color();
}

}  // namespace

static void nec_end_picture() {
    if (!bitmap.rows) return;
    if (nec.mode == 'd')
        nec_draft_dump();
    else
        nec_fine_dump();
    finish_job();
}

static void starc_begin_picture() { begin_canvas(0, 512, 384, 4); }

static void starc_set_line_type(int16 type) { bitmap_set_color(line_color(starc_line_colors, type)); }

static void starc_end_picture() {
    if (!bitmap.rows) return;
    send_bands(starc_plane_colors, [](std::uint16_t b, std::uint16_t p) {
        put("\r\033*\005");
        put_count(bitmap.x_size);
        put_band(b, p);
    });
    reset_color();
    finish_job();
}

// The rows of the terminal list. Every dot-matrix row draws into the
// printer bitmap with its operations and sends its page as raw bytes; a row
// names its sizes, how its pictures start and end, its marks and, on the
// colour printers, its line types.
struct dot_matrix_text {
    std::uint16_t char_height, char_width, tick;
};
constexpr dot_matrix_text NINE_PIN_TEXT{11, 7, 6};

constexpr output_driver dot_matrix_row(const char *name, const char *summary, std::uint16_t x_extent,
                                       std::uint16_t y_extent, void (*begin_picture)(), void (*end_picture)(),
                                       void (*draw_mark)(int16, int16, int16),
                                       void (*set_line_type)(int16) = bitmap_set_line_type,
                                       dot_matrix_text text = NINE_PIN_TEXT) {
    return {
        .driver_name = name,
        .driver_summary = summary,
        .x_extent = x_extent, .y_extent = y_extent, .char_height = text.char_height,
        .char_width = text.char_width, .tick_height = text.tick, .tick_width = text.tick,
        .prepare_device = reopen_output_binary,
        .end_picture = end_picture,
        .begin_picture = begin_picture,
        .move_to = bitmap_move_to,
        .line_to = bitmap_line_to,
        .set_line_type = set_line_type,
        .write_text = bitmap_write_text,
        .set_text_direction = bitmap_set_text_direction,
        .draw_mark = draw_mark,
    };
}

extern constinit const output_driver epson_180dpi_row =
    dot_matrix_row("epson_180dpi", "Epson LQ-style 180-dot per inch (24 pin) printers", 1260, 1080,
                   epson_180dpi_begin_picture, epson_180dpi_end_picture, bitmap_draw_mark_solid,
                   bitmap_set_line_type, {31, 19, 18});
extern constinit const output_driver epson_60dpi_row =
    dot_matrix_row("epson_60dpi", "Epson-style 60-dot per inch printers", 480, 360, epson_60dpi_begin_picture,
                   epson_60dpi_end_picture, bitmap_draw_mark_solid);
extern constinit const output_driver epson_lx800_row =
    dot_matrix_row("epson_lx800", "Epson LX-800, Star NL-10, NX-1000, PROPRINTER ...", 512, 384,
                   epson_lx800_begin_picture, epson_lx800_end_picture, stroke_mark_solid);
extern constinit const output_driver nec_cp6_row = [] {
    output_driver row = dot_matrix_row("nec_cp6", "NEC printer CP6, Epson LQ-800 [monocrome color draft]", 400, 320,
                                       nec_begin_picture, nec_end_picture, nec_draw_mark, nec_set_line_type);
    row.parse_options = nec_parse_options;
    return row;
}();
extern constinit const output_driver okidata_row =
    dot_matrix_row("okidata", "OKIDATA 320/321 Standard", 480, 360, epson_60dpi_begin_picture, okidata_end_picture,
                   bitmap_draw_mark_solid);
extern constinit const output_driver starc_row =
    dot_matrix_row("starc", "Star Color Printer", 512, 384, starc_begin_picture, starc_end_picture,
                   bitmap_draw_mark_solid, starc_set_line_type);
