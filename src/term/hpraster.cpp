// HP raster printers through PCL: the DeskJet 500C (three colour planes,
// with a choice of compression), the LaserJet II (labels in the printer's
// own font), the DeskJet 500 and the PaintJet (eight-colour palette). A
// picture is drawn into the printer bitmap and sent as raster rows, one per
// canvas column, at end_picture.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include "bitmap.h"
#include "settings/settings.h"
#include "expr/scanner.h"
#include "base/memory.h"
#include "term.h"

hp500c_state hp500c;
hplj_state hplj;
hppj_state hppj;

namespace {


// Dash patterns of the line types -2 .. 6 at 300 dots per inch, where the
// bitmap's patterns would be too fine to see.
constexpr std::uint16_t hplj_300dpi_patterns[9] = {0xffff, 0x1111, 0xffff, 0x3333, 0x0f0f,
                                                   0x3f3f, 0x0fff, 0x00ff, 0x33ff};

struct rgb {
    int red, green, blue;
};
constexpr rgb hppj_palette[8] = {{90, 88, 85}, {53, 8, 14}, {3, 26, 22}, {4, 4, 29},
                                 {53, 5, 25},  {2, 22, 64}, {89, 83, 13}, {4, 4, 6}};

struct block_release {
    void operator()(unsigned char *p) const noexcept { free_block(p); }
};
using byte_buffer = std::unique_ptr<unsigned char, block_release>;

int resolution(int16 divisor) { return 300 / divisor; }

// The picture size along one axis in device units: 6.4 inches at the
// resolution, times the "set size" factor, in whole bands.
std::uint16_t picture_size(double factor, int16 divisor) {
    const double bands = factor / divisor * 1920 * 0.125 + 0.9;
    if (!(bands >= 1)) return 0;
    if (bands >= BITMAP_MAX_BANDS) return 8 * BITMAP_MAX_BANDS;
    return static_cast<std::uint16_t>(8 * static_cast<int>(bands));
}

// Extents and tic sizes of a row for a resolution, with the size factors in
// force now.
void size_row(output_driver &row, int16 divisor) {
    static const std::uint16_t tic_sizes[4] = {15, 8, 6, 5};
    row.x_extent = picture_size(x_size_factor, divisor);
    row.y_extent = picture_size(y_size_factor, divisor);
    row.tick_height = row.tick_width = tic_sizes[divisor - 1];
}

// The bitmap font and the row's text sizes of a resolution: the largest font
// at 300 and 150 dots per inch.
void select_font_by_resolution(output_driver &row, int16 divisor) {
    static const struct {
        int16 font;
        std::uint16_t char_height, char_width;
    } by_divisor[4] = {{2, 31, 19}, {2, 31, 19}, {1, 21, 13}, {0, 11, 7}};
    const auto &f = by_divisor[divisor - 1];
    bitmap_select_font(f.font);
    row.char_height = f.char_height;
    row.char_width = f.char_width;
}

// The turned canvas of one picture: each canvas column is one raster row of
// the upright picture.
void begin_rotated_canvas(int16 divisor, int16 planes) {
    bitmap_create(picture_size(y_size_factor, divisor), picture_size(x_size_factor, divisor), planes);
    bitmap.rotate = 1;
}

int16 divisor_of_word(const std::string &word) {
    if (word == "75") return 4;
    if (word == "100") return 3;
    if (word == "150") return 2;
    if (word == "300") return 1;
    return 0;
}

// Line types wrap at 7 in the tables of seven curve types.
int table_index(int16 type) {
    if (type >= 7) type %= 7;
    if (type < -2) type = -2;
    return type + 2;
}

void put(const char *text) { std::fputs(text, output_file); }

}  // namespace

// ---------------------------------------------------------------------------
// Packing

std::uint32_t pack_run_length(const unsigned char *in, std::uint32_t n, unsigned char *out) {
    std::uint32_t length = 0;
    for (std::uint32_t i = 0; i < n;) {
        std::uint32_t run = 1;
        while (i + run < n && run < 255 && in[i + run] == in[i]) ++run;
        out[length++] = static_cast<unsigned char>(run - 1);
        out[length++] = in[i];
        i += run;
    }
    return length;
}

// PackBits: repeat runs of 2 to 128 bytes as -(length - 1) and the byte;
// literal runs of 1 to 128 bytes as length - 1 and the bytes. A literal run
// stops before a byte that two equal bytes follow.
std::uint32_t pack_tiff(const unsigned char *in, std::uint32_t n, unsigned char *out) {
    std::uint32_t length = 0;
    for (std::uint32_t i = 0; i < n;) {
        std::uint32_t run = 1;
        while (i + run < n && run < 128 && in[i + run] == in[i]) ++run;
        if (run >= 2) {
            out[length++] = static_cast<unsigned char>(256 - (run - 1));
            out[length++] = in[i];
            i += run;
            continue;
        }
        std::uint32_t end = i + 1;   // one past the literal run
        while (end < n && end - i < 128) {
            ++end;
            const unsigned char last = in[end - 1];
            if (end + 1 < n && in[end] == last && in[end + 1] == last) {
                --end;
                break;
            }
        }
        out[length++] = static_cast<unsigned char>(end - i - 1);
        for (; i < end; ++i) out[length++] = in[i];
    }
    return length;
}

// ---------------------------------------------------------------------------
// DeskJet 500C

static void hp500c_parse_options() {
    while (!at_command_end()) {
        if (token_table[current_token].length > 4)
            report_error_at_token(
                "expecting dots per inch size 75, 100, 150 or 300 and/or compression method",
                current_token);
        const std::string word = token_text(current_token);
        if (int16 divisor = divisor_of_word(word)) {
            hp500c.dpi_divisor = divisor;
            hp500c.compression = 0;
        } else if (word == "rle") {
            hp500c.compression = 1;
        } else if (word == "tiff") {
            hp500c.compression = 2;
        }
        ++current_token;
    }
    size_row(driver_row("hp500c"), hp500c.dpi_divisor);
    static const char *const compression_names[3] = {" no comp", " RLE", " TIFF"};
    static const char *const compression_words[3] = {"", " rle", " tiff"};
    const std::string dpi = std::to_string(resolution(hp500c.dpi_divisor));
    driver_options_text = dpi + compression_names[hp500c.compression];
    driver_saved_options = dpi + compression_words[hp500c.compression];
}

static void hp500c_begin_picture() {
    select_font_by_resolution(current_row(), hp500c.dpi_divisor);
    begin_rotated_canvas(hp500c.dpi_divisor, 3);
}

// Colours by plane bits: 1 cyan, 2 magenta, 4 yellow; 7 is black.
static void hp500c_set_line_type(int16 type) {
    static const std::uint16_t colors[8] = {6, 5, 3, 2, 1, 4, 7, 7};
    if (type < 0)
        bitmap_set_color(7);
    else
        bitmap_set_color(colors[type % 8]);
}

static void hp500c_end_picture() {
    if (!bitmap.rows) return;
    const std::uint32_t n = bitmap.bands;
    byte_buffer in(static_cast<unsigned char *>(checked_alloc(100 * n, nullptr)));
    if (!in) {
        std::fputs("FATAL!-- couldn't get enough memory for obuf", stdout);
        bitmap_free();
        return;
    }
    byte_buffer out(static_cast<unsigned char *>(checked_alloc(400 * n, nullptr)));
    if (!out) {
        std::fputs("FATAL!-- couldn't get enough memory for cbuf", stdout);
        bitmap_free();
        return;
    }
    std::fprintf(output_file, "\033*t%dR", resolution(hp500c.dpi_divisor));
    put("\033*r1A");
    std::fprintf(output_file, "\033*b%1dM", hp500c.compression);
    std::fprintf(output_file, "\033*r%dS", bitmap.y_size);
    put("\033*r-3U");   // three planes, CMY
    for (std::uint16_t i = bitmap.x_size; i-- > 0;) {
        for (std::uint16_t p = 0; p < 3; ++p) {
            bitmap_gather_column(in.get(), i, p);
            const unsigned char *packed = in.get();
            std::uint32_t length = n;
            if (hp500c.compression == 1) {
                length = pack_run_length(in.get(), n, out.get());
                packed = out.get();
            } else if (hp500c.compression == 2) {
                length = pack_tiff(in.get(), n, out.get());
                packed = out.get();
            }
            std::fprintf(output_file, p < 2 ? "\033*b%uV" : "\033*b%uW", static_cast<unsigned>(length));
            std::fwrite(packed, 1, length, output_file);
        }
    }
    put("\033*rbC");
    bitmap_free();
    put("\f");
}

// ---------------------------------------------------------------------------
// LaserJet II and DeskJet 500

static void hplj_parse_options() {
    bool bad_word = false;
    if (!at_command_end()) {
        int16 divisor = token_table[current_token].length < 4 ? divisor_of_word(token_text(current_token)) : 0;
        if (divisor) {
            hplj.dpi_divisor = divisor;
            ++current_token;
        } else {
            bad_word = true;
        }
    }
    size_row(current_row(), hplj.dpi_divisor);
    driver_options_text = std::to_string(resolution(hplj.dpi_divisor));
    if (bad_word) report_error_at_token("expecting dots per inch size 75, 100, 150 or 300", current_token);
}

static void hpljii_begin_picture() {
    output_driver &row = current_row();
    const int a = resolution(hplj.dpi_divisor);
    row.char_height = static_cast<std::uint16_t>(a / 6);
    row.char_width = static_cast<std::uint16_t>(a / 10);
    // 10-pitch 12-point Courier, 6 lines an inch; save the cursor position.
    put("\033(0N\033(s0p10.0h12.0v0s0b3T\033&l6D");
    put("\033&f0S");
    begin_rotated_canvas(hplj.dpi_divisor, 1);
}

static void hplj_set_line_type(int16 type) {
    if (hplj.dpi_divisor == 1) {
        bitmap.line_pattern = hplj_300dpi_patterns[table_index(type)];
        bitmap.pattern_bit = 0;
    } else {
        bitmap_set_line_type(type);
    }
}

namespace {

// The raster rows of the turned canvas from the top of the picture down,
// each announced by the command (prefix, then the byte count and "W").
void send_monochrome_rows(const char *command) {
    unsigned char row[BITMAP_MAX_BANDS];
    for (std::uint16_t i = bitmap.x_size; i-- > 0;) {
        bitmap_gather_column(row, i, 0);
        std::fprintf(output_file, "%s%dW", command, bitmap.y_size / 8);
        std::fwrite(row, 1, bitmap.bands, output_file);
    }
}

// Back to the position saved at the start of the page, saved again, then a
// relative move to the device point (x, y) of the upright picture.
void hpljii_position(long x, long y) {
    const long d = hplj.dpi_divisor;
    const long height = picture_size(y_size_factor, hplj.dpi_divisor);
    std::fprintf(output_file, "\033&f1S\033&f0S\033*p%+ldx%+ldY", d * x, d * (height - y - 1));
}

}  // namespace

// Labels in the printer's font, which cannot be turned: rotated text is
// printed as upright characters stacked from the top down.
static void hpljii_write_text(int16 x, int16 y, const char *text) {
    const long a = resolution(hplj.dpi_divisor);
    const long line = a / 6, column = a / 10;
    if (bitmap.text_direction == 0) {
        hpljii_position(x, y - line / 5);
        put(text);
        return;
    }
    long y1 = y + (column - 2 * line) / 2;
    y1 += (line + column) * static_cast<long>(std::strlen(text)) / 2;
    for (; *text; ++text) {
        hpljii_position(x, y1);
        std::fputc(*text, output_file);
        y1 -= line;
    }
}

static void hpljii_end_picture() {
    if (!bitmap.rows) return;
    std::fprintf(output_file, "\033*t%dR", resolution(hplj.dpi_divisor));
    put("\033&f1S\033*r1A");
    send_monochrome_rows("\033*b0m");
    put("\033*rB");
    bitmap_free();
    put("\f");
}

static void hpdj_begin_picture() {
    select_font_by_resolution(current_row(), hplj.dpi_divisor);
    begin_rotated_canvas(hplj.dpi_divisor, 1);
}

static void hpdj_end_picture() {
    if (!bitmap.rows) return;
    put("\033*b0M");
    std::fprintf(output_file, "\033*t%dR", resolution(hplj.dpi_divisor));
    put("\033*r1A");
    send_monochrome_rows("\033*b");
    put("\033*rbC");
    bitmap_free();
    put("\f");
}

// ---------------------------------------------------------------------------
// PaintJet

static void hppj_parse_options() {
    static const char *const font_names[3] = {"FNT5X9", "FNT9X17", "FNT13X25"};
    hppj.font = 1;
    driver_options_text.clear();
    if (at_command_end()) return;
    const std::string word = token_text(current_token);
    int16 font = -1;
    if (word.size() <= 8)
        for (int16 f = 0; f < 3; ++f)
            if (word == font_names[f]) font = f;
    if (font < 0) report_error_at_token("expecting font size FNT5X9, FNT9X17, or FNT13X25", current_token);
    hppj.font = font;
    driver_options_text = word;
    ++current_token;
}

static void hppj_begin_picture() {
    static const std::uint16_t sizes[3][4] = {{11, 7, 5, 3}, {21, 13, 10, 6}, {31, 19, 15, 9}};
    output_driver &row = driver_row("hppj");
    const std::uint16_t *s = sizes[hppj.font];
    row.char_height = s[0];
    row.char_width = s[1];
    row.tick_height = s[2];
    row.tick_width = s[3];
    bitmap_select_font(hppj.font);
    bitmap_create(1712, 1440, 3);
}

// Border and axes in palette colour 7, the curves in colours 1 .. 7, all
// solid but the axes.
static void hppj_set_line_type(int16 type) {
    if (type < 0) {
        bitmap_set_line_type(static_cast<int16>(type + 2));
        bitmap_set_color(7);
    } else {
        bitmap_set_line_type(0);
        bitmap_set_color(static_cast<std::uint16_t>(type % 7 + 1));
    }
}

static void hppj_end_picture() {
    if (!bitmap.rows) return;
    std::fprintf(output_file, "\033E\033*t%dR\033*r%dS", 180, 1440);
    std::fprintf(output_file, "\033*b0X\033*b0Y\033*r%dU", 3);
    for (int i = 0; i < 8; ++i)
        std::fprintf(output_file, "\033*v%dA\033*v%dB\033*v%dC\033*v%dI", hppj_palette[i].red,
                     hppj_palette[i].green, hppj_palette[i].blue, i);
    put("\033*b1M\033*r1A");
    const std::uint32_t n = bitmap.bands;
    unsigned char column[BITMAP_MAX_BANDS], packed[2 * BITMAP_MAX_BANDS];
    for (std::uint16_t i = bitmap.x_size; i-- > 0;) {
        for (std::uint16_t p = 0; p < 3; ++p) {
            bitmap_gather_column(column, i, p);
            std::uint32_t length = pack_run_length(column, n, packed);
            std::fprintf(output_file, p < 2 ? "\033*b%uV" : "\033*b%uW", static_cast<unsigned>(length));
            std::fwrite(packed, 1, length, output_file);
        }
    }
    put("\033*r1B\033E");
    bitmap_free();
}

// The rows of the terminal list.
extern constinit const output_driver hp500c_row{
    .driver_name = "hp500c",
    .driver_summary = "HP DeskJet 500c, [75 100 150 300] [rle tiff]",
    .x_extent = 480, .y_extent = 480, .char_height = 48, .char_width = 80, .tick_height = 5, .tick_width = 5,
    .parse_options = hp500c_parse_options,
    .prepare_device = reopen_output_binary,
    .end_picture = hp500c_end_picture,
    .begin_picture = hp500c_begin_picture,
    .move_to = bitmap_move_to,
    .line_to = bitmap_line_to,
    .set_line_type = hp500c_set_line_type,
    .write_text = bitmap_write_text,
    .set_text_direction = bitmap_set_text_direction,
};
extern constinit const output_driver hpljii_row{
    .driver_name = "hpljii",
    .driver_summary = "HP Laserjet series II, [75 100 150 300]",
    .x_extent = 480, .y_extent = 480, .char_height = 48, .char_width = 80, .tick_height = 5, .tick_width = 5,
    .parse_options = hplj_parse_options,
    .prepare_device = reopen_output_binary,
    .end_picture = hpljii_end_picture,
    .begin_picture = hpljii_begin_picture,
    .move_to = bitmap_move_to,
    .line_to = bitmap_line_to,
    .set_line_type = hplj_set_line_type,
    .write_text = hpljii_write_text,
    .set_text_direction = bitmap_set_text_direction,
    .draw_mark = stroke_mark_solid,
};
extern constinit const output_driver hpdj_row{
    .driver_name = "hpdj",
    .driver_summary = "HP DeskJet 500, [75 100 150 300]",
    .x_extent = 480, .y_extent = 480, .char_height = 48, .char_width = 80, .tick_height = 5, .tick_width = 5,
    .parse_options = hplj_parse_options,
    .prepare_device = reopen_output_binary,
    .end_picture = hpdj_end_picture,
    .begin_picture = hpdj_begin_picture,
    .move_to = bitmap_move_to,
    .line_to = bitmap_line_to,
    .set_line_type = hplj_set_line_type,
    .write_text = bitmap_write_text,
    .set_text_direction = bitmap_set_text_direction,
    .draw_mark = stroke_mark_solid,
};
extern constinit const output_driver hppj_row{
    .driver_name = "hppj",
    .driver_summary = "HP PaintJet and HP3630 [FNT5X9 FNT9X17 FNT13X25]",
    .x_extent = 1712, .y_extent = 1440, .char_height = 21, .char_width = 13, .tick_height = 10, .tick_width = 6,
    .parse_options = hppj_parse_options,
    .prepare_device = reopen_output_binary,
    .end_picture = hppj_end_picture,
    .begin_picture = hppj_begin_picture,
    .move_to = bitmap_move_to,
    .line_to = bitmap_line_to,
    .set_line_type = hppj_set_line_type,
    .write_text = bitmap_write_text,
    .set_text_direction = bitmap_set_text_direction,
};
