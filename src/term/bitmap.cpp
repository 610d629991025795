// The printer bitmap: canvas, pixels, dashed lines, text, and the fonts.
#include "bitmap.h"
#include <cstring>
#include <string_view>
#include "expr/scanner.h"
#include "base/memory.h"
#include "term.h"

// Bit 0 is used first and a set bit draws its pixel, so 0x1111 lights one pixel in four and 0x0f0f
// gives runs of four on, four off. The index is the line type plus 2, for types -2 to 6. 0xffff is
// also the value that bitmap_line tests for to recognise a solid line.
const std::uint16_t bitmap_line_patterns[9] = {0xffff, 0x1111, 0xffff, 0x5555, 0x3333,
                                               0x7777, 0x3f3f, 0x0f0f, 0x5f5f};

// ---------------------------------------------------------------------------
// Fonts

namespace {

// FNT5X9 drawn as pictures: eight glyphs side by side, nine rows each, the
// top row first; '#' is ink. Seven rows above the baseline (row 2 counted
// from the bottom), two for descenders.
constexpr const char *small_font_art[] = {
    // sp    !     "     #     $     %     &     '
    "..... ..#.. .#.#. .#.#. ..#.. ##... .##.. ..#..",
    "..... ..#.. .#.#. .#.#. .#### ##..# #..#. ..#..",
    "..... ..#.. .#.#. ##### #.#.. ...#. #.#.. .#...",
    "..... ..#.. ..... .#.#. .###. ..#.. .#... .....",
    "..... ..#.. ..... ##### ..#.# .#... #.#.# .....",
    "..... ..... ..... .#.#. ####. #..## #..#. .....",
    "..... ..#.. ..... .#.#. ..#.. ...## .##.# .....",
    "..... ..... ..... ..... ..... ..... ..... .....",
    "..... ..... ..... ..... ..... ..... ..... .....",
    // (     )     *     +     ,     -     .     /
    "...#. .#... ..... ..... ..... ..... ..... .....",
    "..#.. ..#.. ..#.. ..#.. ..... ..... ..... ....#",
    ".#... ...#. #.#.# ..#.. ..... ..... ..... ...#.",
    ".#... ...#. .###. ##### ..... ##### ..... ..#..",
    ".#... ...#. #.#.# ..#.. ..... ..... ..... .#...",
    "..#.. ..#.. ..#.. ..#.. .##.. ..... .##.. #....",
    "...#. .#... ..... ..... .##.. ..... .##.. .....",
    "..... ..... ..... ..... ..#.. ..... ..... .....",
    "..... ..... ..... ..... .#... ..... ..... .....",
    // 0     1     2     3     4     5     6     7
    ".###. ..#.. .###. ##### ...#. ##### ..##. #####",
    "#...# .##.. #...# ...#. ..##. #.... .#... ....#",
    "#..## ..#.. ....# ..#.. .#.#. ####. #.... ...#.",
    "#.#.# ..#.. ...#. ...#. #..#. ....# ####. ..#..",
    "##..# ..#.. ..#.. ....# ##### ....# #...# .#...",
    "#...# ..#.. .#... #...# ...#. #...# #...# .#...",
    ".###. .###. ##### .###. ...#. .###. .###. .#...",
    "..... ..... ..... ..... ..... ..... ..... .....",
    "..... ..... ..... ..... ..... ..... ..... .....",
    // 8     9     :     ;     <     =     >     ?
    ".###. .###. ..... ..... ...#. ..... .#... .###.",
    "#...# #...# .##.. .##.. ..#.. ..... ..#.. #...#",
    "#...# #...# .##.. .##.. .#... ##### ...#. ....#",
    ".###. .#### ..... ..... #.... ..... ....# ...#.",
    "#...# ....# .##.. .##.. .#... ##### ...#. ..#..",
    "#...# ...#. .##.. .##.. ..#.. ..... ..#.. .....",
    ".###. .##.. ..... ..#.. ...#. ..... .#... ..#..",
    "..... ..... ..... .#... ..... ..... ..... .....",
    "..... ..... ..... ..... ..... ..... ..... .....",
    // @     A     B     C     D     E     F     G
    ".###. .###. ####. .###. ###.. ##### ##### .###.",
    "#...# #...# #...# #...# #..#. #.... #.... #...#",
    "....# #...# #...# #.... #...# #.... #.... #....",
    ".##.# ##### ####. #.... #...# ####. ####. #.###",
    "#.#.# #...# #...# #.... #...# #.... #.... #...#",
    "#.#.# #...# #...# #...# #..#. #.... #.... #...#",
    ".###. #...# ####. .###. ###.. ##### #.... .####",
    "..... ..... ..... ..... ..... ..... ..... .....",
    "..... ..... ..... ..... ..... ..... ..... .....",
    // H     I     J     K     L     M     N     O
    "#...# .###. ..### #...# #.... #...# #...# .###.",
    "#...# ..#.. ...#. #..#. #.... ##.## #...# #...#",
    "#...# ..#.. ...#. #.#.. #.... #.#.# ##..# #...#",
    "##### ..#.. ...#. ##... #.... #.#.# #.#.# #...#",
    "#...# ..#.. ...#. #.#.. #.... #...# #..## #...#",
    "#...# ..#.. #..#. #..#. #.... #...# #...# #...#",
    "#...# .###. .##.. #...# ##### #...# #...# .###.",
    "..... ..... ..... ..... ..... ..... ..... .....",
    "..... ..... ..... ..... ..... ..... ..... .....",
    // P     Q     R     S     T     U     V     W
    "####. .###. ####. .#### ##### #...# #...# #...#",
    "#...# #...# #...# #.... ..#.. #...# #...# #...#",
    "#...# #...# #...# #.... ..#.. #...# #...# #...#",
    "####. #...# ####. .###. ..#.. #...# #...# #.#.#",
    "#.... #.#.# #.#.. ....# ..#.. #...# #...# #.#.#",
    "#.... #..#. #..#. ....# ..#.. #...# .#.#. #.#.#",
    "#.... .##.# #...# ####. ..#.. .###. ..#.. .#.#.",
    "..... ..... ..... ..... ..... ..... ..... .....",
    "..... ..... ..... ..... ..... ..... ..... .....",
    // X     Y     Z     [     \     ]     ^     _
    "#...# #...# ##### .###. ..... .###. ..#.. .....",
    "#...# #...# ....# .#... #.... ...#. .#.#. .....",
    ".#.#. .#.#. ...#. .#... .#... ...#. #...# .....",
    "..#.. ..#.. ..#.. .#... ..#.. ...#. ..... .....",
    ".#.#. ..#.. .#... .#... ...#. ...#. ..... .....",
    "#...# ..#.. #.... .#... ....# ...#. ..... .....",
    "#...# ..#.. ##### .###. ..... .###. ..... #####",
    "..... ..... ..... ..... ..... ..... ..... .....",
    "..... ..... ..... ..... ..... ..... ..... .....",
    // `     a     b     c     d     e     f     g
    ".#... ..... #.... ..... ....# ..... ..##. .....",
    "..#.. ..... #.... ..... ....# ..... .#..# .....",
    "...#. .###. #.##. .###. .##.# .###. .#... .####",
    "..... ....# ##..# #.... #..## #...# ###.. #...#",
    "..... .#### #...# #.... #...# ##### .#... #...#",
    "..... #...# #...# #...# #...# #.... .#... #...#",
    "..... .#### ####. .###. .#### .###. .#... .####",
    "..... ..... ..... ..... ..... ..... ..... ....#",
    "..... ..... ..... ..... ..... ..... ..... .###.",
    // h     i     j     k     l     m     n     o
    "#.... ..#.. ...#. #.... .##.. ..... ..... .....",
    "#.... ..... ..... #.... ..#.. ..... ..... .....",
    "#.##. .##.. ..##. #..#. ..#.. ##.#. #.##. .###.",
    "##..# ..#.. ...#. #.#.. ..#.. #.#.# ##..# #...#",
    "#...# ..#.. ...#. ##... ..#.. #.#.# #...# #...#",
    "#...# ..#.. ...#. #.#.. ..#.. #...# #...# #...#",
    "#...# .###. ...#. #..#. .###. #...# #...# .###.",
    "..... ..... #..#. ..... ..... ..... ..... .....",
    "..... ..... .##.. ..... ..... ..... ..... .....",
    // p     q     r     s     t     u     v     w
    "..... ..... ..... ..... .#... ..... ..... .....",
    "..... ..... ..... ..... .#... ..... ..... .....",
    "####. .#### #.##. .#### ###.. #...# #...# #...#",
    "#...# #...# ##..# #.... .#... #...# #...# #...#",
    "#...# #...# #.... .###. .#... #...# #...# #.#.#",
    "#...# #...# #.... ....# .#..# #..## .#.#. #.#.#",
    "####. .#### #.... ####. ..##. .##.# ..#.. .#.#.",
    "#.... ....# ..... ..... ..... ..... ..... .....",
    "#.... ....# ..... ..... ..... ..... ..... .....",
    // x     y     z     {     |     }     ~     DEL
    "..... ..... ..... ...#. ..#.. .#... ..... .....",
    "..... ..... ..... ..#.. ..#.. ..#.. ..... .....",
    "#...# #...# ##### ..#.. ..#.. ..#.. .#... .....",
    ".#.#. #...# ...#. .#... ..#.. ...#. #.#.# .....",
    "..#.. #...# ..#.. ..#.. ..#.. ..#.. ...#. .....",
    ".#.#. #...# .#... ..#.. ..#.. ..#.. ..... .....",
    "#...# .#### ##### ...#. ..#.. .#... ..... .....",
    "..... ....# ..... ..... ..... ..... ..... .....",
    "..... .###. ..... ..... ..... ..... ..... .....",
    "",
};

constexpr int SMALL_WIDTH = 5, SMALL_HEIGHT = 9;

// Turns the art into one word per glyph row, nine words per glyph, with the leftmost column in bit
// 0 and the bottom row first. For 'A', glyph 33, the block is 4 and the text column 6; its top row
// ".###." becomes 14 and lands in word 33 * 9 + 8 = 305.
constexpr std::array<std::uint16_t, FONT_GLYPHS * SMALL_HEIGHT> read_small_font() {
    std::array<std::uint16_t, FONT_GLYPHS * SMALL_HEIGHT> words{};
    for (int glyph = 0; glyph < FONT_GLYPHS; ++glyph) {
        // Glyphs in the art are one blank apart, hence the step of six characters.
        int block = glyph / 8, column = (glyph % 8) * (SMALL_WIDTH + 1);
        for (int row = 0; row < SMALL_HEIGHT; ++row) {
            std::string_view line = small_font_art[block * SMALL_HEIGHT + row];
            std::uint16_t word = 0;
            for (int j = 0; j < SMALL_WIDTH; ++j)
                if (line[column + j] == '#') word |= std::uint16_t(1u << j);
            // The row order is flipped here so that a word's index within its glyph can be added
            // to y, which grows upwards on the canvas.
            words[glyph * SMALL_HEIGHT + (SMALL_HEIGHT - 1 - row)] = word;
        }
    }
    return words;
}

// The larger fonts are the small glyphs drawn as strokes at S times the
// scale: every ink pixel becomes a point S pixels from its neighbours, and
// each pair of neighbouring ink pixels is joined by a line (a diagonal only
// where no horizontal or vertical step already joins them); a two-by-two
// block of ink becomes a filled square. A glyph is (5-1)S+1 bits wide and
// (9-1)S+1 rows high, with the baseline at row 2S.
template <int S>
struct scaled_font {
    // A row has to fit a 16-bit word: S = 3 gives 13 bits, while S = 4 would already need 17.
    static constexpr int width = (SMALL_WIDTH - 1) * S + 1;
    static constexpr int height = (SMALL_HEIGHT - 1) * S + 1;
    using words = std::array<std::uint16_t, FONT_GLYPHS * height>;

    // Positions outside the cell count as blank. build can therefore ask about neighbours past an
    // edge without reading the next glyph's rows or shifting by a negative amount.
    static constexpr bool ink(const std::uint16_t *glyph, int j, int i) {
        return j >= 0 && j < SMALL_WIDTH && i >= 0 && i < SMALL_HEIGHT && (glyph[i] >> j & 1);
    }
    // Draws the S + 1 points from ink pixel (j, i) to its neighbour in direction (dj, di), both
    // ends included. With S = 2, j = 1 and dj = 1 it sets bits 2, 3 and 4. The bits are ORed in,
    // so strokes may overlap.
    static constexpr void join(std::uint16_t *out, int j, int i, int dj, int di) {
        for (int k = 0; k <= S; ++k) out[i * S + di * k] |= std::uint16_t(1u << (j * S + dj * k));
    }
    // Each ink pixel looks right, up, and along the two upward diagonals. Pairs to the left or
    // below were met from the other pixel, so every pair is considered once.
    static constexpr words build(const std::array<std::uint16_t, FONT_GLYPHS * SMALL_HEIGHT> &small) {
        words result{};
        for (int c = 0; c < FONT_GLYPHS; ++c) {
            const std::uint16_t *glyph = small.data() + c * SMALL_HEIGHT;
            std::uint16_t *out = result.data() + c * height;
            for (int i = 0; i < SMALL_HEIGHT; ++i) {
                for (int j = 0; j < SMALL_WIDTH; ++j) {
                    if (!ink(glyph, j, i)) continue;
                    // A zero direction sets a single point, which keeps an ink pixel that has no
                    // neighbours visible.
                    join(out, j, i, 0, 0);
                    if (ink(glyph, j + 1, i)) join(out, j, i, 1, 0);
                    if (ink(glyph, j, i + 1)) join(out, j, i, 0, 1);
                    // If either pixel beside the diagonal is ink, the pair is already connected
                    // around the corner, and a diagonal stroke would thicken that corner.
                    if (ink(glyph, j + 1, i + 1) && !ink(glyph, j + 1, i) && !ink(glyph, j, i + 1))
                        join(out, j, i, 1, 1);
                    // The same rule for the diagonal going up and to the left. At j = 0 the
                    // neighbour counts as blank, so join never gets a negative bit position.
                    if (ink(glyph, j - 1, i + 1) && !ink(glyph, j - 1, i) && !ink(glyph, j, i + 1))
                        join(out, j, i, -1, 1);
                    // With the current pixel this makes four ink pixels in a square. The joins
                    // alone would draw its outline and leave the middle empty, a hole of one pixel
                    // at S = 2 and of two by two at S = 3.
                    if (ink(glyph, j + 1, i) && ink(glyph, j, i + 1) && ink(glyph, j + 1, i + 1))
                        for (int k = 0; k <= S; ++k)
                            for (int m = 0; m <= S; ++m) out[i * S + k] |= std::uint16_t(1u << (j * S + m));
                }
            }
        }
        return result;
    }
};

}  // namespace

// The three tables are computed at compile time, the larger two from this one, so a change to the
// art reaches all sizes.
constexpr std::array<std::uint16_t, FONT_GLYPHS * 9> FNT5X9 = read_small_font();
constexpr std::array<std::uint16_t, FONT_GLYPHS * 17> FNT9X17 = scaled_font<2>::build(FNT5X9);
constexpr std::array<std::uint16_t, FONT_GLYPHS * 25> FNT13X25 = scaled_font<3>::build(FNT5X9);
// The array types above depend on the heights but not on the widths. bitmap_select_font repeats
// both as plain numbers, which must agree with the ones asserted here.
static_assert(scaled_font<2>::width == 9 && scaled_font<2>::height == 17);
static_assert(scaled_font<3>::width == 13 && scaled_font<3>::height == 25);

constinit bitmap_state bitmap{.font = FNT5X9.data()};

// Switches the glyph table and its metrics together. draw_glyph steps through the table by
// glyph_height, so a font pointer paired with another font's height would pick rows from the wrong
// glyphs.
void bitmap_select_font(int16 size) {
    struct font_metrics {
        const std::uint16_t *words;
        std::uint16_t width, height, char_advance, line_advance;
    };
    // The advances exceed the cell by 2, 4 and 6 pixels for the three sizes, which is the gap
    // between characters and between lines.
    static const font_metrics fonts[3] = {
        {FNT5X9.data(), 5, 9, 7, 11},
        {FNT9X17.data(), 9, 17, 13, 21},
        {FNT13X25.data(), 13, 25, 19, 31},
    };
    // The lookup that follows has no check of its own and relies on the error report not
    // returning.
    if (size < 0 || size > 2) report_error_at_token("Unknown character size", -1);
    const font_metrics &f = fonts[size];
    bitmap.font = f.words;
    bitmap.glyph_width = f.width;
    bitmap.glyph_height = f.height;
    bitmap.char_advance = f.char_advance;
    bitmap.line_advance = f.line_advance;
}

// ---------------------------------------------------------------------------
// Canvas

namespace {

// The canvas of an unfinished picture is given back at program end.
struct canvas_release {
    // Runs at normal program exit. After an ordinary release it does nothing, because bitmap_free
    // returns at once when there are no rows.
    ~canvas_release() { bitmap_free(); }
} release_at_exit;

constexpr long MAX_SIDE = 8 * BITMAP_MAX_BANDS;

// The smallest nonzero remainder is 0.125, and adding 0.9 carries it past the next whole number: 9
// gives 2.025 and so 16, while 8 gives 1.9 and stays 8. Zero stays zero. Sizes above MAX_SIDE are
// cut to it.
std::uint16_t round_up_to_8(std::uint16_t v) {
    long rounded = 8 * static_cast<long>(v * 0.125 + 0.9);
    return static_cast<std::uint16_t>(rounded > MAX_SIDE ? MAX_SIDE : rounded);
}

// Pixel (x, y) of the picture, after rotation, in every plane.
void plot_pixel(long x, long y, std::uint16_t value) {
    // Without a canvas, drawing is silently dropped.
    if (!bitmap.rows) return;
    if (bitmap.rotate) {
        // Picture x runs down the canvas and picture y runs across it. With y_size 80, point (10,
        // 5) goes to column 5, row 69. The new y is held aside because the next line overwrites x.
        long turned_y = long(bitmap.y_size) - 1 - x;
        x = y;
        y = turned_y;
    }
    // Clipping comes after the rotation because the limits belong to the canvas, not to the
    // picture. Signed long coordinates let glyphs hang over the left and lower edges.
    if (x < 0 || y < 0 || x >= bitmap.x_size || y >= bitmap.y_size) return;
    const unsigned char bit = static_cast<unsigned char>(1u << (y % 8));
    for (std::uint16_t p = 0; p < bitmap.planes; ++p) {
        // Rows are grouped by plane, then by band of eight pixel rows, with the lowest row in bit
        // 0. With 10 bands, y = 19 in plane 1 is bit 3 of rows[12].
        unsigned char &byte = bitmap.rows[y / 8 + p * bitmap.bands][x];
        // Bit p of the value decides plane p. Clear bits erase, so a new colour replaces the old
        // one instead of mixing with it, and value 0 wipes the pixel.
        if (value >> p & 1)
            byte |= bit;
        else
            byte &= static_cast<unsigned char>(~bit);
    }
}

// The dashed pixel routine: the pixel is drawn when the pattern bit is set;
// the pattern advances either way.
void offer_pixel(long x, long y, std::uint16_t value) {
    // A pixel that is later clipped still uses up its pattern bit, so the dashes keep their phase
    // across the canvas edge.
    if (bitmap.line_pattern >> bitmap.pattern_bit & 1) plot_pixel(x, y, value);
    bitmap.pattern_bit = (bitmap.pattern_bit + 1) % 16;
    // The position is stored even when the pattern left the pixel blank, and before rotation.
    // bitmap_line compares it with its start point through the same 16-bit casts, so negative
    // coordinates match too.
    bitmap.last_x = static_cast<std::uint16_t>(x);
    bitmap.last_y = static_cast<std::uint16_t>(y);
}

// A glyph with its lower left corner at (x, y) for direction 0, or turned a
// quarter turn counter-clockwise for direction 1.
void draw_glyph(long x, long y, unsigned char code, int16 direction) {
    // Also keeps the table index below in range. Bytes above 127 end here.
    if (code < 32 || code > 127) return;   // no glyph
    const std::uint16_t *glyph = bitmap.font + (code - 32) * bitmap.glyph_height;
    // Column j is shifted by one pixel along the writing direction. In direction 1, columns climb
    // in y and glyph rows go towards smaller x. Other directions draw nothing.
    auto put = [&](int j, int i) {
        if (direction == 0)
            plot_pixel(x + j + 1, y + i, bitmap.color);
        else if (direction == 1)
            plot_pixel(x - i, y + j + 1, bitmap.color);
    };
    // An underscore is a run one character advance long on its rows, so
    // that consecutive underscores join into one line.
    const int width = bitmap.glyph_width, advance = bitmap.char_advance;
    for (int i = 0; i < bitmap.glyph_height; ++i) {
        const std::uint16_t w = glyph[i];
        // In the small font j runs from -1 to 5, seven pixels for an advance of 7, so the next
        // underscore continues exactly where this one stops. The glyph's words decide just which
        // rows get the run.
        if (code == '_') {
            if (w != 0)
                for (int j = (width - advance) / 2; j < (width + advance) / 2; ++j) put(j, i);
        } else {
            for (int j = 0; j < width; ++j)
                if (w >> j & 1) put(j, i);
        }
    }
}

}  // namespace

std::uint16_t bitmap_scaled_size(double units, double factor) {
    double v = units * factor;
    // Written as a negation so that a NaN also gives 0. Together with the cap on the next line it
    // keeps the conversion within the 16-bit range; fractions are cut off.
    if (!(v > 0)) return 0;
    return v >= 65535 ? 65535 : static_cast<std::uint16_t>(v);
}

// Makes a blank canvas and resets the colour, pen, text direction and rotation, so a caller that
// wants rotation has to set it after this call. Font and line pattern carry over.
void bitmap_create(std::uint16_t x, std::uint16_t y, int16 planes) {
    // Has to come before the sizes change: bitmap_free works out the number of rows from the
    // planes and bands still stored.
    bitmap_free();
    bitmap.x_size = round_up_to_8(x);
    bitmap.y_size = round_up_to_8(y);
    // Exact, since y_size was just rounded to a multiple of eight.
    bitmap.bands = bitmap.y_size / 8;
    bitmap.planes = static_cast<std::uint16_t>(planes);
    bitmap.color = 1;
    bitmap.pen_x = bitmap.pen_y = 0;
    bitmap.text_direction = 0;
    bitmap.rotate = 0;
    const std::uint32_t count = std::uint32_t(bitmap.planes) * bitmap.bands;
    bitmap.rows = static_cast<unsigned char **>(
        checked_alloc(static_cast<std::uint32_t>(count * sizeof(unsigned char *)), "bitmap row buffer"));
    // All pointers are cleared before the first row is allocated, so that a failure midway leaves
    // bitmap_free no indeterminate pointers.
    for (std::uint32_t i = 0; i < count; ++i) bitmap.rows[i] = nullptr;
    for (std::uint32_t i = 0; i < count; ++i) {
        bitmap.rows[i] = static_cast<unsigned char *>(checked_alloc(bitmap.x_size, nullptr));
        // The failure is handled here so that the partly built canvas is given back before the
        // error is reported.
        if (!bitmap.rows[i]) {
            bitmap_free();
            report_error_at_token("out of memory for bitmap buffer", -1);
        }
        std::memset(bitmap.rows[i], 0, bitmap.x_size);
    }
}

// May be called repeatedly. The null row pointer left behind is the mark for "no canvas" that
// plot_pixel tests as well.
void bitmap_free() {
    if (!bitmap.rows) return;
    const std::uint32_t count = std::uint32_t(bitmap.planes) * bitmap.bands;
    for (std::uint32_t i = 0; i < count; ++i) free_block(bitmap.rows[i]);
    free_block(bitmap.rows);
    bitmap.rows = nullptr;
}

// Ignores the dash pattern and leaves its phase alone, unlike bitmap_set_pixel_dashed.
void bitmap_set_pixel(std::uint16_t x, std::uint16_t y, std::uint16_t value) { plot_pixel(x, y, value); }

void bitmap_set_pixel_dashed(std::uint16_t x, std::uint16_t y, std::uint16_t value) {
    offer_pixel(x, y, value);
}

// Applies to the lines and glyphs drawn from now on; the two pixel calls take their value as an
// argument.
void bitmap_set_color(std::uint16_t value) { bitmap.color = value; }

// Writes one byte per band, topmost band first, so dest needs room for bitmap.bands bytes. Bit 7
// of each byte is its upper pixel. Neither the column nor the existence of a canvas is checked, so
// the caller must ensure both.
void bitmap_gather_column(unsigned char *dest, std::uint16_t column, std::uint16_t plane) {
    unsigned char *const *bands = bitmap.rows + plane * bitmap.bands;
    for (std::uint16_t b = bitmap.bands; b-- > 0;) *dest++ = bands[b][column];
}

// ---------------------------------------------------------------------------
// Lines

// Bresenham with a running error. Every pixel of the line, the end point
// included, is offered once to the dash pattern, which runs on across
// consecutive lines. A dashed line skips its start pixel when it meets the
// last pixel offered in x or in y, so that the joints of a polyline are not
// drawn or counted twice.
void bitmap_line(int16 x1, int16 y1, int16 x2, int16 y2) {
    // Computed in long because two int16 coordinates can lie up to 65535 apart.
    const long dx = x1 > x2 ? long(x1) - x2 : long(x2) - x1;
    const long dy = y1 > y2 ? long(y1) - y2 : long(y2) - y1;
    const long sx = x2 > x1 ? 1 : x2 < x1 ? -1 : 0;
    const long sy = y2 > y1 ? 1 : y2 < y1 ? -1 : 0;
    long x = x1, y = y1, e = 0;
    // A solid line draws its start in any case, so a line of zero length still leaves a dot. For a
    // dashed line, offering a joint twice would also move the pattern one bit too far.
    const bool offer_start = bitmap.line_pattern == 0xffff ||
                             (static_cast<std::uint16_t>(x) != bitmap.last_x &&
                              static_cast<std::uint16_t>(y) != bitmap.last_y);
    if (offer_start) offer_pixel(x, y, bitmap.color);
    if (dx > dy) {
        while (x != x2) {
            x += sx;
            e += dy;
            // The same as 2e >= dx: step across once the error reaches half a pixel. From (0, 0)
            // to (4, 2) the pixels after the start are (1, 1), (2, 1), (3, 2) and (4, 2).
            if (dx - e <= e) {
                y += sy;
                e -= dx;
            }
            offer_pixel(x, y, bitmap.color);
        }
    } else {
        // Steep lines, exact diagonals and single points come here. On a diagonal x steps every
        // time; for a single point the loop does not run.
        while (y != y2) {
            y += sy;
            e += dx;
            if (dy - e <= e) {
                x += sx;
                e -= dy;
            }
            offer_pixel(x, y, bitmap.color);
        }
    }
}

// Neither draws nor touches the pattern, so dashes run on from one polyline to the next until the
// line type is set.
void bitmap_move_to(int16 x, int16 y) {
    bitmap.pen_x = x;
    bitmap.pen_y = y;
}

void bitmap_line_to(int16 x, int16 y) {
    bitmap_line(bitmap.pen_x, bitmap.pen_y, x, y);
    bitmap.pen_x = x;
    bitmap.pen_y = y;
}

void bitmap_set_line_type(int16 type) {
    // Types from 7 up reuse 0 to 6, so 7 becomes 0 and 9 becomes 2; the patterns for -2 and -1 are
    // left out of the cycle. With the lower limit below, the table index stays within 0 to 8.
    if (type >= 7) type %= 7;
    if (type < -2) type = -2;
    bitmap.line_pattern = bitmap_line_patterns[type + 2];
    // Each setting of a line type starts its pattern afresh, even when the type is unchanged.
    bitmap.pattern_bit = 0;
}

void bitmap_draw_mark_solid(int16 x, int16 y, int16 mark) {
    // Pattern and phase are both saved, so a dashed curve continues after the mark as if it had
    // not been interrupted. last_x and last_y are not restored.
    const std::uint16_t pattern = bitmap.line_pattern, bit = bitmap.pattern_bit;
    bitmap.line_pattern = 0xffff;
    stroke_mark(x, y, mark);
    bitmap.line_pattern = pattern;
    bitmap.pattern_bit = bit;
}

// ---------------------------------------------------------------------------
// Text

void bitmap_draw_char(int16 x, int16 y, char c, int16 direction) {
    // Here (x, y) is the lower left of the cell, without the centring that bitmap_write_text does.
    // The cast keeps bytes above 127 from turning into negative codes where char is signed.
    draw_glyph(x, y, static_cast<unsigned char>(c), direction);
}

// The line is centred on the reference point across the writing direction;
// text is always left-aligned.
void bitmap_write_text(int16 x, int16 y, const char *text) {
    // Held in long so that a long string can run past the int16 range without wrapping; plot_pixel
    // clips what falls outside.
    long px = x, py = y;
    // With the small font the shift is 11 / 2 = 5, so the nine glyph rows cover y - 5 to y + 3.
    // Turned text moves to larger x instead, because its rows extend to the left.
    if (bitmap.text_direction == 0)
        py -= bitmap.line_advance / 2;
    else
        px += bitmap.line_advance / 2;
    for (; *text; ++text) {
        // A character without a glyph draws nothing but still takes up its advance, so the rest of
        // the text keeps its place.
        draw_glyph(px, py, static_cast<unsigned char>(*text), bitmap.text_direction);
        if (bitmap.text_direction == 0)
            px += bitmap.char_advance;
        else
            py += bitmap.char_advance;
    }
}

// Takes effect for later bitmap_write_text calls and lasts until bitmap_create resets it to 0. The
// value is stored unchecked, and draw_glyph draws for 0 and 1 only.
int16 bitmap_set_text_direction(int16 direction) {
    bitmap.text_direction = direction;
    return 1;
}
