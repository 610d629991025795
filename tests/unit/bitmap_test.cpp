// The printer bitmap: canvas sizes and allocation, pixels, rotation and
// planes, dashed lines, text and the fonts.
#include <set>
#include <utility>
#include "bitmap_picture.h"
#include "base/memory.h"

namespace {

using pixel_set = std::set<std::pair<int, int>>;

// A byte holds eight pixels of one column, lowest y in bit 0. Its row handle is band y / 8, and
// the bands of the higher planes follow those of plane 0: in an 8 by 8 canvas pixel (2, 3) of
// plane 2 is bit 3 of rows[2][2]. The position must lie inside the canvas, as nothing checks it
// here.
bool pixel(int x, int y, int plane = 0) {
    return bitmap.rows[y / 8 + plane * bitmap.bands][x] >> (y % 8) & 1;
}

// Every set pixel of plane 0, as canvas coordinates.
pixel_set ink() {
    pixel_set s;
    for (int x = 0; x < bitmap.x_size; ++x)
        for (int y = 0; y < bitmap.y_size; ++y)
            if (pixel(x, y)) s.insert({x, y});
    return s;
}

struct BitmapTest : PictureTest {};

TEST_F(BitmapTest, CanvasSizesAreRoundedUpToBands) {
    bitmap_create(481, 360, 1);
    EXPECT_EQ(bitmap.x_size, 488);
    EXPECT_EQ(bitmap.y_size, 360);
    EXPECT_EQ(bitmap.bands, 45);
    EXPECT_EQ(bitmap.color, 1);
    EXPECT_TRUE(ink().empty());
    bitmap_create(480, 481, 3);
    EXPECT_EQ(bitmap.x_size, 480);
    EXPECT_EQ(bitmap.y_size, 488);
    EXPECT_EQ(bitmap.bands, 61);
    bitmap_create(65535, 8, 1);   // the largest side a canvas can have
    // Rounding 65535 up would give 65536, too much for sixteen bits, so this side is cut to 8191 *
    // 8 = 65528.
    EXPECT_EQ(bitmap.x_size, 65528);
    bitmap_set_pixel(65527, 0, 1);
    EXPECT_TRUE(pixel(65527, 0));

    bitmap_create(0, 0, 1);   // nothing lies inside it
    EXPECT_EQ(bitmap.x_size, 0);
    EXPECT_EQ(bitmap.bands, 0);
    bitmap_set_pixel(0, 0, 1);
    bitmap_line(-5, -5, 5, 5);
    bitmap_write_text(0, 0, "x");
}

TEST_F(BitmapTest, CanvasSizeFromFactors) {
    EXPECT_EQ(bitmap_scaled_size(512, 1.0), 512);
    EXPECT_EQ(bitmap_scaled_size(512, 0.5), 256);
    // 480 * 0.999 is 479.52, and the fraction is dropped. A negative result becomes 0 and one too
    // large for sixteen bits becomes 65535.
    EXPECT_EQ(bitmap_scaled_size(480, 0.999), 479);
    EXPECT_EQ(bitmap_scaled_size(512, -1.0), 0);
    EXPECT_EQ(bitmap_scaled_size(512, 1e30), 65535);
}

TEST_F(BitmapTest, AllocationFailures) {
    alloc_fail_count = 2;   // the retry fails too
    alloc_fail_countdown = 1;
    line_result r = run_captured("", [] { bitmap_create(64, 64, 1); });
    EXPECT_TRUE(r.failed);
    EXPECT_NE(r.errors.find("out of memory for bitmap row buffer"), std::string::npos) << r.errors;
    EXPECT_EQ(bitmap.rows, nullptr);

    // The row handles are the first allocation and the bands follow, so the fourth is band three
    // of the eight that 64 lines need.
    alloc_fail_countdown = 4;   // the third band
    r = run_captured("", [] { bitmap_create(64, 64, 1); });
    EXPECT_TRUE(r.failed);
    EXPECT_NE(r.errors.find("out of memory for bitmap buffer"), std::string::npos) << r.errors;
    EXPECT_EQ(r.errors.find("^"), std::string::npos);   // no caret
    // A partly allocated canvas must not stay in rows: the pixel call below has to find no canvas
    // and do nothing.
    EXPECT_EQ(bitmap.rows, nullptr);
    bitmap_set_pixel(1, 1, 1);   // no canvas: ignored
    // PictureTest's TearDown leaves these counters alone, so they have to be reset here.
    alloc_fail_countdown = 0;
    alloc_fail_count = 1;
}

TEST_F(BitmapTest, PixelsOutsideTheCanvasAreIgnored) {
    bitmap_create(16, 16, 1);
    bitmap_set_pixel(65535, 3, 1);
    bitmap_set_pixel(3, 65535, 1);
    bitmap_set_pixel(16, 3, 1);
    bitmap_set_pixel(3, 16, 1);
    EXPECT_TRUE(ink().empty());
    bitmap_set_pixel(15, 15, 1);
    bitmap_set_pixel(0, 9, 1);
    EXPECT_EQ(ink(), (pixel_set{{15, 15}, {0, 9}}));
    EXPECT_EQ(bitmap.rows[1][0], 0x02);   // pixel (0, 9): band 1, bit 1
}

TEST_F(BitmapTest, RotationTurnsThePicture) {
    bitmap_create(480, 640, 1);
    // The picture is now 640 wide and 480 high. Point (x, y) goes to canvas (y, 639 - x): (0, 0)
    // lands on (0, 639) and (639, 479) on (479, 0).
    bitmap.rotate = 1;
    bitmap_set_pixel(0, 0, 1);
    bitmap_set_pixel(639, 479, 1);
    bitmap_set_pixel(640, 0, 1);   // beyond the picture's width
    bitmap_set_pixel(65535, 0, 1);
    EXPECT_EQ(ink(), (pixel_set{{0, 639}, {479, 0}}));
}

TEST_F(BitmapTest, ColourBitsGoToTheirPlanes) {
    bitmap_create(8, 8, 3);
    bitmap_set_pixel(2, 3, 7);
    // Colour 5 is binary 101. Drawing it over 7 has to clear plane 1 as well as set planes 0 and
    // 2, so a later colour replaces the earlier one rather than mixing with it.
    bitmap_set_pixel(2, 3, 5);
    EXPECT_TRUE(pixel(2, 3, 0));
    EXPECT_FALSE(pixel(2, 3, 1));
    EXPECT_TRUE(pixel(2, 3, 2));
    bitmap_create(8, 8, 4);
    bitmap_set_color(8);
    bitmap_move_to(1, 1);
    bitmap_line_to(1, 1);
    EXPECT_FALSE(pixel(1, 1, 0));
    EXPECT_TRUE(pixel(1, 1, 3));
}

TEST_F(BitmapTest, LineTypesChooseDashPatterns) {
    struct {
        int16 type;
        std::uint16_t pattern;
    } cases[] = {{-2, 0xffff}, {-1, 0x1111}, {0, 0xffff}, {1, 0x5555}, {6, 0x5f5f}, {7, 0xffff}, {13, 0x5f5f}};
    for (const auto &c : cases) {
        // A value other than 0 makes the reset visible. Types from 0 up repeat after seven, so 7
        // draws like 0 and 13 like 6.
        bitmap.pattern_bit = 5;
        bitmap_set_line_type(c.type);
        EXPECT_EQ(bitmap.line_pattern, c.pattern) << c.type;
        EXPECT_EQ(bitmap.pattern_bit, 0) << c.type;
    }
}

TEST_F(BitmapTest, LinesOfferEveryPixelOnce) {
    bitmap_create(32, 32, 1);
    // The longer side, x, takes one step a pixel and y is rounded: 2/5 a step gives 0, 0.4, 0.8,
    // 1.2, 1.6, 2, drawn as 0, 0, 1, 1, 2, 2.
    bitmap_line(0, 0, 5, 2);
    EXPECT_EQ(ink(), (pixel_set{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}));
    bitmap_create(32, 32, 1);
    bitmap_line(2, 7, 0, 2);   // y-major, backwards
    EXPECT_EQ(ink(), (pixel_set{{2, 7}, {2, 6}, {1, 5}, {1, 4}, {0, 3}, {0, 2}}));
    bitmap_create(32, 32, 1);
    bitmap_line(4, 4, 4, 4);
    EXPECT_EQ(ink(), (pixel_set{{4, 4}}));
    // A line from outside the canvas draws its inside part and ends.
    bitmap_create(32, 32, 1);
    bitmap_line(-3, 1, 2, 1);
    EXPECT_EQ(ink(), (pixel_set{{0, 1}, {1, 1}, {2, 1}}));
    bitmap_create(32, 32, 1);
    // The distance, 65535, does not fit in a signed sixteen-bit number; the line still has to
    // cross all 32 columns.
    bitmap_line(-32768, 3, 32767, 3);
    EXPECT_EQ(ink().size(), 32u);
}

TEST_F(BitmapTest, DashesRunOnAndJointsAreNotCountedTwice) {
    bitmap_create(64, 64, 1);
    bitmap_set_line_type(1);   // 5555: every other pixel
    bitmap.last_x = bitmap.last_y = 1000;
    bitmap_line(0, 5, 10, 5);   // eleven pixels
    bitmap_line(10, 10, 20, 10);   // x agrees with the last pixel: start skipped
    EXPECT_EQ(bitmap.pattern_bit, (11 + 10) % 16);
    bitmap_set_line_type(1);
    bitmap_line(0, 0, 3, 4);
    bitmap_line(10, 10, 20, 10);   // neither agrees: the start is offered
    EXPECT_EQ(bitmap.pattern_bit, (5 + 11) % 16);
    // The pattern runs on round a corner.
    bitmap_create(64, 64, 1);
    bitmap_set_line_type(1);
    bitmap_line(0, 0, 2, 0);
    // Bits 0, 1 and 2 went to the first line. The shared corner is skipped, so (2, 1) takes bit 3,
    // which is clear in 0x5555, and (2, 2) takes bit 4, which is set.
    bitmap_line(2, 0, 2, 2);
    EXPECT_EQ(ink(), (pixel_set{{0, 0}, {2, 0}, {2, 2}}));
    // Solid lines always draw their start.
    bitmap_create(64, 64, 1);
    bitmap_set_line_type(0);
    bitmap_line(0, 0, 2, 0);
    bitmap_line(2, 0, 2, 0);
    EXPECT_EQ(bitmap.pattern_bit, 4);
}

TEST_F(BitmapTest, FontsHaveTheirMetricsAndLayout) {
    struct {
        int16 size;
        std::uint16_t width, height, advance, line;
        int baseline;
    } fonts[] = {{0, 5, 9, 7, 11, 2}, {1, 9, 17, 13, 21, 4}, {2, 13, 25, 19, 31, 6}};
    for (const auto &f : fonts) {
        bitmap_select_font(f.size);
        EXPECT_EQ(bitmap.glyph_width, f.width);
        EXPECT_EQ(bitmap.glyph_height, f.height);
        EXPECT_EQ(bitmap.char_advance, f.advance);
        EXPECT_EQ(bitmap.line_advance, f.line);
        // Glyphs start at the space, code 32, and take one entry for each line of the cell, bottom
        // line first: in font 0 'A' begins at entry 33 * 9 = 297.
        auto glyph = [&](char c) { return bitmap.font + (c - 32) * f.height; };
        for (int c = 33; c < 127; ++c) {
            std::uint16_t all = 0;
            for (int i = 0; i < f.height; ++i) all |= glyph(static_cast<char>(c))[i];
            EXPECT_NE(all, 0) << "empty glyph " << c << " in font " << f.size;
            EXPECT_EQ(all >> f.width, 0) << "glyph " << c << " wider than its cell";
        }
        for (int i = 0; i < f.height; ++i) {
            EXPECT_EQ(glyph('_')[i], i == f.baseline ? (1u << f.width) - 1 : 0u) << f.size;
            if (i < f.baseline) {
                EXPECT_EQ(glyph('A')[i], 0) << "A below the baseline";
                EXPECT_EQ(glyph(' ')[i], 0);
            }
        }
        EXPECT_NE(glyph('A')[f.baseline], 0);
        EXPECT_NE(glyph('g')[0], 0);   // descender
    }
    // The tables hold 96 glyphs of two-byte lines: 96 * 9 * 2 = 1728, and likewise with 17 and 25
    // lines.
    EXPECT_EQ(sizeof FNT5X9, 1728u);
    EXPECT_EQ(sizeof FNT9X17, 3264u);
    EXPECT_EQ(sizeof FNT13X25, 4800u);
    line_result r = run_captured("", [] { bitmap_select_font(3); });
    EXPECT_TRUE(r.failed);
    EXPECT_NE(r.errors.find("Unknown character size"), std::string::npos);
    EXPECT_EQ(r.errors.find("^"), std::string::npos);
}

TEST_F(BitmapTest, UnderscoresJoinIntoOneLine) {
    bitmap_create(64, 64, 1);
    bitmap_write_text(10, 25, "__");   // the line is centred: glyphs start at y = 20
    pixel_set expected;
    for (int x = 10; x < 24; ++x) expected.insert({x, 22});
    EXPECT_EQ(ink(), expected);
}

TEST_F(BitmapTest, TextAdvancesAndTurns) {
    // Two characters left to right, one character advance apart, the line
    // centred on the reference point.
    bitmap_create(64, 64, 1);
    bitmap_write_text(3, 30, "RR");
    pixel_set written = ink();
    bitmap_create(64, 64, 1);
    bitmap_draw_char(3, 25, 'R', 0);
    bitmap_draw_char(10, 25, 'R', 0);
    EXPECT_EQ(written, ink());

    // Upwards: pixel (x + j + 1, y + i) of the upright glyph becomes
    // (x - i, y + j + 1).
    bitmap_create(64, 64, 1);
    bitmap_draw_char(3, 25, 'R', 0);
    pixel_set turned;
    for (auto [x, y] : ink()) turned.insert({30 - (y - 25), 20 + (x - 3 - 1) + 1});
    bitmap_create(64, 64, 1);
    bitmap_draw_char(30, 20, 'R', 1);
    EXPECT_EQ(ink(), turned);
    bitmap_draw_char(30, 27, 'R', 1);
    pixel_set drawn = ink();
    bitmap_create(64, 64, 1);
    bitmap_set_text_direction(1);
    // Here 25 + 5 is the x of 30 used above and the second character stands at 20 + 7 = 27, so
    // both ways must draw the same pixels.
    bitmap_write_text(25, 20, "RR");   // moved right by half a line, advancing upwards
    EXPECT_EQ(ink(), drawn);

    // Characters without a glyph draw nothing; other directions neither.
    bitmap_create(64, 64, 1);
    bitmap_draw_char(10, 10, '\t', 0);
    bitmap_draw_char(10, 10, static_cast<char>(200), 0);
    bitmap_draw_char(10, 10, 'R', 2);
    EXPECT_TRUE(ink().empty());
}

TEST_F(BitmapTest, TextIsClippedAtTheEdges) {
    bitmap_create(16, 16, 1);
    // Centring puts the glyph lines from y = -3 to 5, and eight advances of 7 run from x = -3 far
    // past 15, so the text crosses three edges of the canvas.
    bitmap_write_text(-3, 2, "WWWWWWWW");
    bitmap_write_text(32000, 32000, "W");
    for (auto [x, y] : ink()) {
        EXPECT_LT(x, 16);
        EXPECT_LT(y, 16);
    }
    EXPECT_FALSE(ink().empty());
}

}  // namespace
