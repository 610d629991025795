// The "pbm" terminal: each picture as one binary portable bitmap (P4),
// greymap (P5, maximum 7) or pixmap (P6, maximum 3) on output_file, drawn
// into the printer bitmap turned a quarter turn, so that each canvas column
// is one image row.
#include <cstdio>
#include <string>
#include "bitmap.h"
#include "settings/settings.h"
#include "expr/scanner.h"
#include "term.h"

pbm_state pbm;

namespace {


// Pixel values (plane bits, a set bit is ink) of the line types: gray
// -2 .. 6, colour -2 .. 8. In colour plane 0 takes blue away, plane 1
// green, plane 2 red, plane 3 darkens all three.
constexpr std::uint16_t pbm_gray_values[9] = {7, 1, 6, 5, 4, 3, 2, 1, 7};
constexpr std::uint16_t pbm_color_values[11] = {15, 8, 3, 5, 6, 4, 2, 1, 11, 13, 14};

std::uint16_t line_value(const std::uint16_t *values, int16 cycle, int16 type) {
    if (type >= cycle) type %= cycle;
    if (type < -2) type = -2;
    return values[type + 2];
}

// Image row r is canvas column H - 1 - r; along it the pixels come from the
// top band down, in each byte from bit 7 to bit 0. Calls
// pixel(column, band, bit) for each pixel of the row.
template <class F>
void for_each_pixel(std::uint16_t row, F pixel) {
    const std::uint16_t column = static_cast<std::uint16_t>(bitmap.x_size - 1 - row);
    for (std::uint16_t b = bitmap.bands; b-- > 0;)
        for (int k = 7; k >= 0; --k) pixel(column, b, static_cast<unsigned char>(1u << k));
}

bool ink(std::uint16_t column, std::uint16_t band, std::uint16_t plane, unsigned char bit) {
    return bitmap.rows[band + plane * bitmap.bands][column] & bit;
}

void write_header(const char *magic) {
    std::fprintf(output_file, "%s\n%u %u\n", magic, unsigned(bitmap.y_size), unsigned(bitmap.x_size));
}

void write_p4() {
    write_header("P4");
    unsigned char row[BITMAP_MAX_BANDS];
    for (std::uint16_t r = 0; r < bitmap.x_size; ++r) {
        bitmap_gather_column(row, static_cast<std::uint16_t>(bitmap.x_size - 1 - r), 0);
        std::fwrite(row, 1, bitmap.bands, output_file);
    }
}

// Grey levels 0 (black) .. 7 (white): each clear plane bit adds its weight.
void write_p5() {
    write_header("P5");
    std::fprintf(output_file, "%u\n", 7u);
    for (std::uint16_t r = 0; r < bitmap.x_size; ++r)
        for_each_pixel(r, [](std::uint16_t column, std::uint16_t band, unsigned char bit) {
            int level = 0;
            for (std::uint16_t p = 0; p < 3; ++p)
                if (!ink(column, band, p, bit)) level += 1 << p;
            std::putc(level, output_file);
        });
}

// Levels 0 .. 3: red from plane 2, green from plane 1, blue from plane 0,
// each 3 when clear and 1 when set, one less where plane 3 is set.
void write_p6() {
    write_header("P6");
    std::fprintf(output_file, "%u\n", 3u);
    for (std::uint16_t r = 0; r < bitmap.x_size; ++r)
        for_each_pixel(r, [](std::uint16_t column, std::uint16_t band, unsigned char bit) {
            const int dark = ink(column, band, 3, bit) ? 1 : 0;
            for (int p = 2; p >= 0; --p)
                std::putc((ink(column, band, static_cast<std::uint16_t>(p), bit) ? 1 : 3) - dark, output_file);
        });
}

}  // namespace

static void pbm_parse_options() {
    pbm.font_size = 1;
    pbm.color_mode = 0;
    driver_options_text.clear();
    while (!at_command_end()) {
        if (token_matches_abbrev(current_token, "s$mall"))
            pbm.font_size = 1;
        else if (token_matches_abbrev(current_token, "me$dium"))
            pbm.font_size = 2;
        else if (token_matches_abbrev(current_token, "l$arge"))
            pbm.font_size = 3;
        else if (token_matches_abbrev(current_token, "mo$nochrome"))
            pbm.color_mode = 0;
        else if (token_matches_abbrev(current_token, "g$ray"))
            pbm.color_mode = 1;
        else if (token_matches_abbrev(current_token, "c$olor"))
            pbm.color_mode = 2;
        else {
            pbm.font_size = 1;
            pbm.color_mode = 0;
            report_error_at_token("expecting: {small, medium, large} and {monochrome, gray, color}",
                                  current_token);
        }
        ++current_token;
    }
    static const char *const size_names[3] = {"small", "medium", "large"};
    static const char *const mode_names[3] = {" monochrome", " gray", " color"};
    driver_options_text = std::string(size_names[pbm.font_size - 1]) + mode_names[pbm.color_mode];
}

void pbm_select_font() {
    static const std::uint16_t sizes[3][3] = {{11, 7, 5}, {21, 13, 9}, {31, 19, 13}};
    output_driver &row = driver_row("pbm");
    const std::uint16_t *s = sizes[pbm.font_size - 1];
    row.char_height = s[0];
    row.char_width = s[1];
    row.tick_height = row.tick_width = s[2];
    bitmap_select_font(static_cast<int16>(pbm.font_size - 1));
}

static void pbm_begin_picture() {
    static const int16 planes[3] = {1, 3, 4};
    pbm_select_font();
    bitmap_create(bitmap_scaled_size(480, y_size_factor), bitmap_scaled_size(640, x_size_factor),
                  planes[pbm.color_mode]);
    bitmap.rotate = 1;
    if (pbm.color_mode != 0) bitmap_set_line_type(0);   // solid: colours tell the curves apart
}

static void pbm_set_line_type(int16 type) {
    if (pbm.color_mode == 1)
        bitmap_set_color(line_value(pbm_gray_values, 7, type));
    else if (pbm.color_mode == 2)
        bitmap_set_color(line_value(pbm_color_values, 9, type));
    else
        bitmap_set_line_type(type);
}

static void pbm_draw_mark(int16 x, int16 y, int16 mark) {
    if (pbm.color_mode == 0)
        stroke_mark_solid(x, y, mark);
    else
        stroke_mark(x, y, mark);
}

static void pbm_end_picture() {
    if (!bitmap.rows) return;
    if (pbm.color_mode == 1)
        write_p5();
    else if (pbm.color_mode == 2)
        write_p6();
    else
        write_p4();
    bitmap_free();
}

// The row of the terminal list.
extern constinit const output_driver pbm_row{
    .driver_name = "pbm",
    .driver_summary = "Portable bitmap [small medium large] [monochrome gray color]",
    .x_extent = 640, .y_extent = 480, .char_height = 11, .char_width = 11, .tick_height = 5, .tick_width = 5,
    .parse_options = pbm_parse_options,
    .prepare_device = reopen_output_binary,
    .end_picture = pbm_end_picture,
    .begin_picture = pbm_begin_picture,
    .move_to = bitmap_move_to,
    .line_to = bitmap_line_to,
    .set_line_type = pbm_set_line_type,
    .write_text = bitmap_write_text,
    .set_text_direction = bitmap_set_text_direction,
    .draw_mark = pbm_draw_mark,
};
