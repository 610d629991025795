// The printer bitmap: canvas, pixels, dashed lines, text, and the fonts.
#include "bitmap.h"
#include <cstring>
#include <string_view>
#include "expr/scanner.h"
#include "expr/util.h"
#include "term.h"

std::uint16_t bitmap_x_size = 0, bitmap_y_size = 0;
std::uint16_t bitmap_planes = 0;
std::uint16_t bitmap_bands = 0;
unsigned char **bitmap_rows = nullptr;
int16 bitmap_rotate = 0;
std::uint16_t bitmap_color = 1;
std::uint16_t bitmap_line_pattern = 0xffff;
std::uint16_t bitmap_pattern_bit = 0;
std::uint16_t bitmap_last_x = 0, bitmap_last_y = 0;
int16 bitmap_pen_x = 0, bitmap_pen_y = 0;
int16 bitmap_text_direction = 0;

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

constexpr std::array<std::uint16_t, FONT_GLYPHS * SMALL_HEIGHT> read_small_font() {
    std::array<std::uint16_t, FONT_GLYPHS * SMALL_HEIGHT> words{};
    for (int glyph = 0; glyph < FONT_GLYPHS; ++glyph) {
        int block = glyph / 8, column = (glyph % 8) * (SMALL_WIDTH + 1);
        for (int row = 0; row < SMALL_HEIGHT; ++row) {
            std::string_view line = small_font_art[block * SMALL_HEIGHT + row];
            std::uint16_t word = 0;
            for (int j = 0; j < SMALL_WIDTH; ++j)
                if (line[column + j] == '#') word |= std::uint16_t(1u << j);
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
    static constexpr int width = (SMALL_WIDTH - 1) * S + 1;
    static constexpr int height = (SMALL_HEIGHT - 1) * S + 1;
    using words = std::array<std::uint16_t, FONT_GLYPHS * height>;

    static constexpr bool ink(const std::uint16_t *glyph, int j, int i) {
        return j >= 0 && j < SMALL_WIDTH && i >= 0 && i < SMALL_HEIGHT && (glyph[i] >> j & 1);
    }
    static constexpr void join(std::uint16_t *out, int j, int i, int dj, int di) {
        for (int k = 0; k <= S; ++k) out[i * S + di * k] |= std::uint16_t(1u << (j * S + dj * k));
    }
    static constexpr words build(const std::array<std::uint16_t, FONT_GLYPHS * SMALL_HEIGHT> &small) {
        words result{};
        for (int c = 0; c < FONT_GLYPHS; ++c) {
            const std::uint16_t *glyph = small.data() + c * SMALL_HEIGHT;
            std::uint16_t *out = result.data() + c * height;
            for (int i = 0; i < SMALL_HEIGHT; ++i) {
                for (int j = 0; j < SMALL_WIDTH; ++j) {
                    if (!ink(glyph, j, i)) continue;
                    join(out, j, i, 0, 0);
                    if (ink(glyph, j + 1, i)) join(out, j, i, 1, 0);
                    if (ink(glyph, j, i + 1)) join(out, j, i, 0, 1);
                    if (ink(glyph, j + 1, i + 1) && !ink(glyph, j + 1, i) && !ink(glyph, j, i + 1))
                        join(out, j, i, 1, 1);
                    if (ink(glyph, j - 1, i + 1) && !ink(glyph, j - 1, i) && !ink(glyph, j, i + 1))
                        join(out, j, i, -1, 1);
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

constexpr std::array<std::uint16_t, FONT_GLYPHS * 9> FNT5X9 = read_small_font();
constexpr std::array<std::uint16_t, FONT_GLYPHS * 17> FNT9X17 = scaled_font<2>::build(FNT5X9);
constexpr std::array<std::uint16_t, FONT_GLYPHS * 25> FNT13X25 = scaled_font<3>::build(FNT5X9);
static_assert(scaled_font<2>::width == 9 && scaled_font<2>::height == 17);
static_assert(scaled_font<3>::width == 13 && scaled_font<3>::height == 25);

const std::uint16_t *bitmap_font = FNT5X9.data();
std::uint16_t bitmap_glyph_width = 5, bitmap_glyph_height = 9, bitmap_char_advance = 7, bitmap_line_advance = 11;

void bitmap_select_font(int16 size) {
    struct font_metrics {
        const std::uint16_t *words;
        std::uint16_t width, height, char_advance, line_advance;
    };
    static const font_metrics fonts[3] = {
        {FNT5X9.data(), 5, 9, 7, 11},
        {FNT9X17.data(), 9, 17, 13, 21},
        {FNT13X25.data(), 13, 25, 19, 31},
    };
    if (size < 0 || size > 2) report_error_at_token("Unknown character size", -1);
    const font_metrics &f = fonts[size];
    bitmap_font = f.words;
    bitmap_glyph_width = f.width;
    bitmap_glyph_height = f.height;
    bitmap_char_advance = f.char_advance;
    bitmap_line_advance = f.line_advance;
}

// ---------------------------------------------------------------------------
// Canvas

namespace {

// The canvas of an unfinished picture is given back at program end.
struct canvas_release {
    ~canvas_release() { bitmap_free(); }
} release_at_exit;

constexpr long MAX_SIDE = 8 * BITMAP_MAX_BANDS;

std::uint16_t round_up_to_8(std::uint16_t v) {
    long rounded = 8 * static_cast<long>(v * 0.125 + 0.9);
    return static_cast<std::uint16_t>(rounded > MAX_SIDE ? MAX_SIDE : rounded);
}

// Pixel (x, y) of the picture, after rotation, in every plane.
void plot_pixel(long x, long y, std::uint16_t value) {
    if (!bitmap_rows) return;
    if (bitmap_rotate) {
        long turned_y = long(bitmap_y_size) - 1 - x;
        x = y;
        y = turned_y;
    }
    if (x < 0 || y < 0 || x >= bitmap_x_size || y >= bitmap_y_size) return;
    const unsigned char bit = static_cast<unsigned char>(1u << (y % 8));
    for (std::uint16_t p = 0; p < bitmap_planes; ++p) {
        unsigned char &byte = bitmap_rows[y / 8 + p * bitmap_bands][x];
        if (value >> p & 1)
            byte |= bit;
        else
            byte &= static_cast<unsigned char>(~bit);
    }
}

// The dashed pixel routine: the pixel is drawn when the pattern bit is set;
// the pattern advances either way.
void offer_pixel(long x, long y, std::uint16_t value) {
    if (bitmap_line_pattern >> bitmap_pattern_bit & 1) plot_pixel(x, y, value);
    bitmap_pattern_bit = (bitmap_pattern_bit + 1) % 16;
    bitmap_last_x = static_cast<std::uint16_t>(x);
    bitmap_last_y = static_cast<std::uint16_t>(y);
}

// A glyph with its lower left corner at (x, y) for direction 0, or turned a
// quarter turn counter-clockwise for direction 1.
void draw_glyph(long x, long y, unsigned char code, int16 direction) {
    if (code < 32 || code > 127) return;   // no glyph
    const std::uint16_t *glyph = bitmap_font + (code - 32) * bitmap_glyph_height;
    auto put = [&](int j, int i) {
        if (direction == 0)
            plot_pixel(x + j + 1, y + i, bitmap_color);
        else if (direction == 1)
            plot_pixel(x - i, y + j + 1, bitmap_color);
    };
    // An underscore is a run one character advance long on its rows, so
    // that consecutive underscores join into one line.
    const int width = bitmap_glyph_width, advance = bitmap_char_advance;
    for (int i = 0; i < bitmap_glyph_height; ++i) {
        const std::uint16_t w = glyph[i];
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
    if (!(v > 0)) return 0;
    return v >= 65535 ? 65535 : static_cast<std::uint16_t>(v);
}

void bitmap_create(std::uint16_t x, std::uint16_t y, int16 planes) {
    bitmap_free();
    bitmap_x_size = round_up_to_8(x);
    bitmap_y_size = round_up_to_8(y);
    bitmap_bands = bitmap_y_size / 8;
    bitmap_planes = static_cast<std::uint16_t>(planes);
    bitmap_color = 1;
    bitmap_pen_x = bitmap_pen_y = 0;
    bitmap_text_direction = 0;
    bitmap_rotate = 0;
    const std::uint32_t count = std::uint32_t(bitmap_planes) * bitmap_bands;
    bitmap_rows = static_cast<unsigned char **>(
        checked_alloc(static_cast<std::uint32_t>(count * sizeof(unsigned char *)), "bitmap row buffer"));
    for (std::uint32_t i = 0; i < count; ++i) bitmap_rows[i] = nullptr;
    for (std::uint32_t i = 0; i < count; ++i) {
        bitmap_rows[i] = static_cast<unsigned char *>(checked_alloc(bitmap_x_size, nullptr));
        if (!bitmap_rows[i]) {
            bitmap_free();
            report_error_at_token("out of memory for bitmap buffer", -1);
        }
        std::memset(bitmap_rows[i], 0, bitmap_x_size);
    }
}

void bitmap_free() {
    if (!bitmap_rows) return;
    const std::uint32_t count = std::uint32_t(bitmap_planes) * bitmap_bands;
    for (std::uint32_t i = 0; i < count; ++i) free_block(bitmap_rows[i]);
    free_block(bitmap_rows);
    bitmap_rows = nullptr;
}

void bitmap_set_pixel(std::uint16_t x, std::uint16_t y, std::uint16_t value) { plot_pixel(x, y, value); }

void bitmap_set_pixel_dashed(std::uint16_t x, std::uint16_t y, std::uint16_t value) {
    offer_pixel(x, y, value);
}

void bitmap_set_color(std::uint16_t value) { bitmap_color = value; }

void bitmap_gather_column(unsigned char *dest, std::uint16_t column, std::uint16_t plane) {
    unsigned char *const *bands = bitmap_rows + plane * bitmap_bands;
    for (std::uint16_t b = bitmap_bands; b-- > 0;) *dest++ = bands[b][column];
}

// ---------------------------------------------------------------------------
// Lines

// Bresenham with a running error. Every pixel of the line, the end point
// included, is offered once to the dash pattern, which runs on across
// consecutive lines. A dashed line skips its start pixel when it meets the
// last pixel offered in x or in y, so that the joints of a polyline are not
// drawn or counted twice.
void bitmap_line(int16 x1, int16 y1, int16 x2, int16 y2) {
    const long dx = x1 > x2 ? long(x1) - x2 : long(x2) - x1;
    const long dy = y1 > y2 ? long(y1) - y2 : long(y2) - y1;
    const long sx = x2 > x1 ? 1 : x2 < x1 ? -1 : 0;
    const long sy = y2 > y1 ? 1 : y2 < y1 ? -1 : 0;
    long x = x1, y = y1, e = 0;
    const bool offer_start = bitmap_line_pattern == 0xffff ||
                             (static_cast<std::uint16_t>(x) != bitmap_last_x &&
                              static_cast<std::uint16_t>(y) != bitmap_last_y);
    if (offer_start) offer_pixel(x, y, bitmap_color);
    if (dx > dy) {
        while (x != x2) {
            x += sx;
            e += dy;
            if (dx - e <= e) {
                y += sy;
                e -= dx;
            }
            offer_pixel(x, y, bitmap_color);
        }
    } else {
        while (y != y2) {
            y += sy;
            e += dx;
            if (dy - e <= e) {
                x += sx;
                e -= dy;
            }
            offer_pixel(x, y, bitmap_color);
        }
    }
}

void bitmap_move_to(int16 x, int16 y) {
    bitmap_pen_x = x;
    bitmap_pen_y = y;
}

void bitmap_line_to(int16 x, int16 y) {
    bitmap_line(bitmap_pen_x, bitmap_pen_y, x, y);
    bitmap_pen_x = x;
    bitmap_pen_y = y;
}

void bitmap_set_line_type(int16 type) {
    if (type >= 7) type %= 7;
    if (type < -2) type = -2;
    bitmap_line_pattern = bitmap_line_patterns[type + 2];
    bitmap_pattern_bit = 0;
}

void bitmap_draw_mark_solid(int16 x, int16 y, int16 mark) {
    const std::uint16_t pattern = bitmap_line_pattern, bit = bitmap_pattern_bit;
    bitmap_line_pattern = 0xffff;
    stroke_mark(x, y, mark);
    bitmap_line_pattern = pattern;
    bitmap_pattern_bit = bit;
}

// ---------------------------------------------------------------------------
// Text

void bitmap_draw_char(int16 x, int16 y, char c, int16 direction) {
    draw_glyph(x, y, static_cast<unsigned char>(c), direction);
}

// The line is centred on the reference point across the writing direction;
// text is always left-aligned.
void bitmap_write_text(int16 x, int16 y, const char *text) {
    long px = x, py = y;
    if (bitmap_text_direction == 0)
        py -= bitmap_line_advance / 2;
    else
        px += bitmap_line_advance / 2;
    for (; *text; ++text) {
        draw_glyph(px, py, static_cast<unsigned char>(*text), bitmap_text_direction);
        if (bitmap_text_direction == 0)
            px += bitmap_char_advance;
        else
            py += bitmap_char_advance;
    }
}

int16 bitmap_set_text_direction(int16 direction) {
    bitmap_text_direction = direction;
    return 1;
}
