// The printer bitmap: one canvas of one to four one-bit planes that the
// printer drivers and pbm draw a whole picture into, dashed lines, and the
// three bitmap fonts for labels (also used by the PC screens).
//
// Each plane is cut into bands of eight pixel rows stored column by column:
// byte x of band b holds pixels (x, 8b) .. (x, 8b+7), pixel (x, 8b+k) in bit
// k. That is the byte a dot-matrix print head takes for one column.
#pragma once
#include <array>
#include <cstdint>
#include "expr/value.h"

// ---------------------------------------------------------------------------
// The canvas (one at a time)

constexpr std::uint16_t BITMAP_MAX_BANDS = 8191;   // a side holds at most 65528 pixels

// The canvas, pen and font that the printer and bitmap drivers share.
struct bitmap_state {
    std::uint16_t x_size = 0, y_size = 0;   // pixels, multiples of 8
    std::uint16_t planes = 0;               // 1, 3 or 4
    std::uint16_t bands = 0;                // y_size / 8
    // Entry b + p * bands is band b of plane p (x_size bytes). Null when no
    // canvas exists.
    unsigned char **rows = nullptr;
    // When set, a pixel (x, y) drawn lands on canvas pixel
    // (y, y_size - 1 - x): the picture lies turned a quarter turn.
    int16 rotate = 0;
    std::uint16_t color = 1;                // bit p is written into plane p
    std::uint16_t line_pattern = 0xffff;    // dash pattern, bit 0 first
    std::uint16_t pattern_bit = 0;          // pattern bit of the next pixel
    std::uint16_t last_x = 0, last_y = 0;   // last pixel offered to the dashed routine
    int16 pen_x = 0, pen_y = 0;
    int16 text_direction = 0;   // 0 horizontal, 1 upwards
    // The selected font: glyph c (32 .. 127) starts at word
    // (c - 32) * glyph_height.
    const std::uint16_t *font = nullptr;
    std::uint16_t glyph_width = 5, glyph_height = 9, char_advance = 7, line_advance = 11;
};
extern bitmap_state bitmap;

// Dash patterns of the line types -2 .. 6.
extern const std::uint16_t bitmap_line_patterns[9];

// Sizes are rounded up to multiples of 8. Reports "out of memory for bitmap
// row buffer" or "out of memory for bitmap buffer" (then no canvas exists).
// A canvas left from an earlier picture is freed first.
void bitmap_create(std::uint16_t x, std::uint16_t y, int16 planes);
void bitmap_free();
// Pixels outside the canvas (negative coordinates included) are ignored.
void bitmap_set_pixel(std::uint16_t x, std::uint16_t y, std::uint16_t value);
void bitmap_set_pixel_dashed(std::uint16_t x, std::uint16_t y, std::uint16_t value);
void bitmap_line(int16 x1, int16 y1, int16 x2, int16 y2);
// 0 FNT5X9, 1 FNT9X17, 2 FNT13X25; any other size: "Unknown character size".
void bitmap_select_font(int16 size);
void bitmap_draw_char(int16 x, int16 y, char c, int16 direction);
void bitmap_set_color(std::uint16_t value);

// The operations the printer and bitmap rows use directly.
void bitmap_move_to(int16 x, int16 y);
void bitmap_line_to(int16 x, int16 y);
void bitmap_set_line_type(int16 type);
void bitmap_write_text(int16 x, int16 y, const char *text);
int16 bitmap_set_text_direction(int16 direction);
// A point mark drawn solid in the colour now set; the dash pattern of the
// line type is kept for the lines that follow.
void bitmap_draw_mark_solid(int16 x, int16 y, int16 mark);

// A canvas size from a size in device units times a "set size" factor,
// truncated and kept inside the range of a canvas side (0 for negative
// products).
std::uint16_t bitmap_scaled_size(double units, double factor);

// Bytes of one column of a plane: byte column of bands bitmap.bands - 1
// down to 0 (the top of the canvas first), bitmap.bands bytes.
void bitmap_gather_column(unsigned char *dest, std::uint16_t column, std::uint16_t plane);

// ---------------------------------------------------------------------------
// Fonts: printable ASCII 32 .. 127, 96 glyphs each. A glyph is one 16-bit
// word per pixel row, the bottom row first; bit j is column j, bit 0 the
// leftmost. The lowest rows hold the descenders (the baseline of FNT5X9 is
// row 2, of FNT9X17 row 4, of FNT13X25 row 6).

constexpr int FONT_GLYPHS = 96;
extern const std::array<std::uint16_t, FONT_GLYPHS * 9> FNT5X9;
extern const std::array<std::uint16_t, FONT_GLYPHS * 17> FNT9X17;
extern const std::array<std::uint16_t, FONT_GLYPHS * 25> FNT13X25;

// ---------------------------------------------------------------------------
// The rows drawn on the bitmap

// Dot-matrix printers: the nec_cp6 driver's options.
struct nec_state {
    int16 mode = 'm';   // 'm' monochrome, 'c' color, 'd' draft
};
extern nec_state nec;

// HP raster printers: the options of hp500c, of hpljii and hpdj, and of
// hppj.
struct hp500c_state {
    int16 dpi_divisor = 4;
    int16 compression = 0;   // 0 none, 1 run-length, 2 TIFF
};
extern hp500c_state hp500c;
struct hplj_state {
    int16 dpi_divisor = 4;
};
extern hplj_state hplj;
struct hppj_state {
    int16 font = 1;
};
extern hppj_state hppj;

// Packing of one raster row of n bytes into out; returns the packed length.
// Run-length needs room for 2n bytes, PackBits for n + n/128 + 1.
std::uint32_t pack_run_length(const unsigned char *in, std::uint32_t n, unsigned char *out);
std::uint32_t pack_tiff(const unsigned char *in, std::uint32_t n, unsigned char *out);

// Portable bitmaps: the pbm driver's state between calls.
struct pbm_state {
    int16 font_size = 1;    // 1 small, 2 medium, 3 large
    int16 color_mode = 0;   // 0 monochrome, 1 gray, 2 color
};
extern pbm_state pbm;
void pbm_select_font();
