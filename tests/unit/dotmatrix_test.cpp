// Dot-matrix printers: the escape sequences and band bytes of a picture, the
// nec_cp6 modes and colours.
#include <array>
#include "bitmap_picture.h"

namespace {

// The expected values share one geometry: y counts up from the bottom, a band is eight pixel rows
// with its top row in bit 7, and bands are sent from the top down. On a canvas of 384 rows the
// pixel at y 383 is therefore bit 7 of the first band.
struct DotMatrixTest : PictureTest {};

// Low byte first, as the graphics commands take their column count: 1264 gives 240, 4, since 4 *
// 256 + 240 = 1264.
std::string count(unsigned n) { return bytes({int(n & 0xff), int(n >> 8)}); }

TEST_F(DotMatrixTest, EpsonLx800SendsEveryBandWithFeedAndGraphicsMode) {
    select("epson_lx800");
    std::string out = picture([] { dot(0, 383); });   // top left: first band, byte 0, bit 7
    const std::string head = std::string("\033J\030\r\033*\005") + bytes({0, 2});
    // 384 rows make 48 bands of 512 column bytes, and blank bands are sent in full, so the total
    // is fixed whatever is drawn. The head is 9 bytes: feed 3, return 1, mode 3, count 2.
    ASSERT_EQ(out.size(), 48 * (head.size() + 512));
    for (int b = 0; b < 48; ++b) EXPECT_EQ(out.substr(b * (head.size() + 512), head.size()), head) << b;
    EXPECT_EQ(out[head.size()], '\x80');
    // The next non-zero byte must be the escape that opens band two, which proves the other 511
    // bytes of the first band blank.
    EXPECT_EQ(out.find_first_not_of('\0', head.size() + 1), head.size() + 512);
    EXPECT_EQ(errors, "Print using: lp -o raw FILE\n");
}

TEST_F(DotMatrixTest, Epson60dpiSetsAndRestoresLineSpacing) {
    select("epson_60dpi");
    std::string out = picture([] { dot(479, 0); });   // bottom right: last band, last byte, bit 0
    const std::string band_head = std::string("\r\n\033K") + count(480);
    // Three bytes set the spacing, 45 bands cover 360 rows, and five bytes end the job. An octal
    // escape takes at most three digits, so "\0333" is ESC followed by the character 3.
    ASSERT_EQ(out.size(), 3 + 45 * (band_head.size() + 480) + 5);
    EXPECT_EQ(out.substr(0, 3), "\0333\030");
    EXPECT_EQ(out.substr(3, band_head.size()), band_head);
    // Six bytes are compared although the tail has five: the first one is the last data byte of
    // the last band, where the dot set bit 0.
    EXPECT_EQ(out.substr(out.size() - 6), std::string("\001\0333$\r\n"));
}

TEST_F(DotMatrixTest, OkidataReversesBitsAndDoublesThree) {
    select("okidata");
    std::string out = picture([] {
        dot(0, 359);   // the two top pixels of column 0 of the top band: 0xC0 -> 3
        dot(0, 358);
        dot(1, 352);   // the lowest pixel of column 1: 1 -> 128
    });
    const std::string head = std::string("\033%9\020\033*eP:\003");
    ASSERT_EQ(out.substr(0, head.size()), head);
    // The first band opens with 3, 14. Column 0 then reverses to 3, which is also the byte that
    // introduces commands in this mode, so as data it must go out twice. Column 1 follows as 128.
    EXPECT_EQ(out.substr(head.size(), 5), bytes({3, 14, 3, 3, 128}));
    const std::string tail = std::string("\003\002\033%9\030\r\n");
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    // The single extra byte is the doubled 3; each of the 45 bands otherwise costs 2 + 480 bytes.
    EXPECT_EQ(out.size(), head.size() + 45 * (2 + 480) + 1 + tail.size());
    EXPECT_EQ(errors, "Print using: lp -o raw FILE\n");
}

TEST_F(DotMatrixTest, Epson180dpiSendsThreeBandsAPass) {
    select("epson_180dpi");
    std::string out = picture([] { dot(1, 1079 - 8); });   // second band from the top, bit 7
    const std::string head = "\033@\033+0\033l\005";
    const std::string pass = std::string("\r\n\033*'") + count(1264);   // 1260 in whole bytes
    // 1080 rows are 135 bands, sent as 45 passes of three. A pass interleaves its bands, three
    // bytes for each column with the upper band first, so column 1 starts at data offset 3.
    ASSERT_EQ(out.size(), head.size() + 45 * (pass.size() + 3 * 1264) + 6);
    EXPECT_EQ(out.substr(0, head.size()), head);
    EXPECT_EQ(out.substr(head.size(), pass.size()), pass);
    // Column 1 of the first pass: bands 134, 133, 132.
    EXPECT_EQ(out.substr(head.size() + pass.size() + 3, 3), bytes({0, 0x80, 0}));
    EXPECT_EQ(out.substr(out.size() - 6), "\r\n\033@\r\n");

    // 68 bands: the last of 23 passes has two blank bands.
    y_size_factor = 0.5f;
    out = picture([] { dot(0, 0); });
    // 540 rows round up to 68 bands. Twenty-two full passes take bands 67 down to 2, and the 23rd
    // carries 1 and 0, padded with zeros to three bytes a column.
    ASSERT_EQ(out.size(), head.size() + 23 * (pass.size() + 3 * 1264) + 6);
    std::size_t last = out.size() - 6 - 3 * 1264;
    EXPECT_EQ(out.substr(last, 3), bytes({0, 1, 0}));   // bands 1, 0 and a blank one
}

TEST_F(DotMatrixTest, NecFineDumpTriplesEveryPixel) {
    select("nec_cp6");
    std::string out = picture([] { dot(0, 312); });   // lowest pixel of the top band
    const std::string band_head = std::string("\033J\030\r\033*'") + bytes({176, 4});   // 1200 columns
    ASSERT_EQ(out.substr(0, 5), "\033P\033l\005");
    EXPECT_EQ(out.substr(5, band_head.size()), band_head);
    // Each pixel becomes three columns by three pins, so a source column takes nine bytes. Bit 0
    // of the band widens to the lowest three of 24 pins, the 7 in the third byte, repeated for
    // three columns.
    EXPECT_EQ(out.substr(5 + band_head.size(), 9), bytes({0, 0, 7, 0, 0, 7, 0, 0, 7}));
    EXPECT_EQ(out.size(), 5 + 40 * (band_head.size() + 9 * 400) + 4);
    EXPECT_EQ(out.substr(out.size() - 4), bytes({'\r', 27, 'l', 0}));
}

TEST_F(DotMatrixTest, NecColourModeSendsFourPlanesInTheirColours) {
    select("nec_cp6");
    nec.mode = 'c';
    std::string out = picture([] {
        current_row().set_line_type(7);   // the colour of line type 1: 2, plane 1
        dot(0, 319);                      // top pixel: bit 7 -> pins 21..23
    });
    const std::string plane_head = std::string("\r\033*'") + bytes({176, 4});
    const std::size_t plane_size = plane_head.size() + 9 * 400 + 3;
    // The paper feed comes once per band, ahead of the four planes, which overprint each other
    // after a carriage return. Blank planes are sent too, and the last 3 bytes put the ribbon back
    // to colour 0.
    ASSERT_EQ(out.size(), 5 + 40 * (3 + 4 * plane_size) + 4 + 3);
    std::size_t at = 5 + 3;
    const int colours[4] = {0, 2, 1, 4};
    for (int p = 0; p < 4; ++p, at += plane_size) {
        EXPECT_EQ(out.substr(at, 3), bytes({27, 'r', colours[p]})) << p;
        // Bit 7 widens to the top three pins, 0xe0 in the first byte of the column, and only in
        // plane 1.
        EXPECT_EQ(out.substr(at + 3 + plane_head.size(), 3), p == 1 ? bytes({0xe0, 0, 0}) : bytes({0, 0, 0}))
            << p;
    }
    EXPECT_EQ(out.substr(out.size() - 3), bytes({27, 'r', 0}));
    EXPECT_EQ(bitmap.line_pattern, 0xffff);   // colours only
}

TEST_F(DotMatrixTest, NecMonochromeAndDraft) {
    select("nec_cp6");
    current_row().set_line_type(7);
    // The cycle differs by mode: type 7 shares the pattern of type 0 here, but takes the colour of
    // type 1 in colour mode.
    EXPECT_EQ(bitmap.line_pattern, 0xffff);   // the pattern of line type 0
    current_row().set_line_type(1);
    EXPECT_EQ(bitmap.line_pattern, 0x5555);

    nec.mode = 'd';
    std::string out = picture([] {
        current_row().set_line_type(0);
        dot(399, 319);
    });
    const std::string band_head = std::string("\033J\030\r\033*") + bytes({0}) + count(400);
    // Draft sends one byte for each of 400 columns without tripling. Its opening is one byte
    // longer than in the fine modes because of the added carriage return.
    ASSERT_EQ(out.size(), 6 + 40 * (band_head.size() + 400) + 4);
    EXPECT_EQ(out.substr(0, 6), "\033P\033l\005\r");
    EXPECT_EQ(out.substr(6, band_head.size()), band_head);
    EXPECT_EQ(out[6 + band_head.size() + 399], '\x80');
}

TEST_F(DotMatrixTest, NecOptions) {
    struct {
        const char *line;
        int16 mode;
        const char *text;
        const char *error;
    } cases[] = {
        {"set terminal nec_cp6", 'm', "monochrome", nullptr},
        {"set terminal nec_cp6 c", 'c', "color", nullptr},
        {"set terminal nec_cp6 draft", 'd', "draft", nullptr},
        {"set terminal nec_cp6 mono; show terminal", 'm', "monochrome", nullptr},
        {"set terminal nec_cp6 x", 'm', "monochrome", "modes: color, monochrome, draft"},
    };
    for (const auto &c : cases) {
        // Starting from draft shows that a missing or unknown mode word really sets monochrome
        // instead of leaving the old mode in place.
        nec.mode = 'd';
        line_result r = run_line(c.line);
        EXPECT_EQ(r.failed, c.error != nullptr) << c.line << r.errors;
        if (c.error) {
            EXPECT_EQ(error_message(r), c.error) << c.line;
        }
        EXPECT_EQ(nec.mode, c.mode) << c.line;
        EXPECT_EQ(driver_options_text, c.text) << c.line;
    }
}

TEST_F(DotMatrixTest, StarcPrintsFourColourPlanes) {
    select("starc");
    std::string out = picture([] {
        current_row().set_line_type(-2);   // colour 1: plane 0
        dot(0, 383);
        current_row().set_line_type(6);    // as line type 0: colour 4, plane 2
        dot(1, 383);
    });
    const std::string plane_head = std::string("\r\033*\005") + count(512);
    const std::size_t plane_size = 3 + plane_head.size() + 512;
    ASSERT_EQ(out.size(), 48 * (3 + 4 * plane_size) + 3);
    EXPECT_EQ(out.substr(0, 3), "\033J\030");
    const int colours[4] = {0, 2, 1, 4};
    for (int p = 0; p < 4; ++p) {
        std::size_t at = 3 + p * plane_size;
        EXPECT_EQ(out.substr(at, 3 + plane_head.size()), bytes({27, 'r', colours[p]}) + plane_head) << p;
        // The colour number works as a bit mask of planes: colour 1 marks plane 0 and colour 4
        // marks plane 2. The two dots share a band but must not appear in each other's plane.
        EXPECT_EQ(out.substr(at + 3 + plane_head.size(), 2),
                  p == 0 ? bytes({0x80, 0}) : p == 2 ? bytes({0, 0x80}) : bytes({0, 0}))
            << p;
    }
    EXPECT_EQ(errors, "Print using: lp -o raw FILE\n");
}

// The pixels set in each plane of the canvas.
std::array<int, 4> plane_pixels() {
    std::array<int, 4> n{};
    // Planes lie one after another in rows, so band b of plane p is at b + p * bands. Planes the
    // canvas lacks keep the count 0.
    for (std::uint16_t p = 0; p < bitmap.planes && p < 4; ++p)
        for (std::uint16_t b = 0; b < bitmap.bands; ++b)
            for (std::uint16_t x = 0; x < bitmap.x_size; ++x)
                n[p] += __builtin_popcount(bitmap.rows[b + p * bitmap.bands][x]);
    return n;
}

// Marks take the colour of their curve, drawn solid even when an earlier
// monochrome picture left a dash pattern.
TEST_F(DotMatrixTest, ColourMarksKeepTheirCurvesColour) {
    for (const char *name : {"starc", "nec_cp6"}) {
        select(name);
        nec.mode = 'c';
        bitmap_set_line_type(1);   // a dashed pattern left over
        picture([name] {
            current_row().set_line_type(3);   // colour 12: planes 2 and 3 (line type 0's is plane 2 alone)
            current_row().draw_mark(100, 100, 1);
            // The count is taken inside the drawing callback because the canvas is gone once
            // picture returns.
            const std::array<int, 4> n = plane_pixels();
            EXPECT_EQ(n[0], 0) << name;
            EXPECT_EQ(n[1], 0) << name;
            // Two strokes of 7 pixels share their centre: 7 + 7 - 1 = 13. A dashed stroke would
            // leave fewer.
            EXPECT_EQ(n[2], 13) << name;   // a solid plus, 7 pixels each way
            EXPECT_EQ(n[3], 13) << name;
        });
    }
}

TEST_F(DotMatrixTest, EndWithoutCanvasSendsNothing) {
    for (const char *name : {"epson_lx800", "epson_60dpi", "okidata", "epson_180dpi", "nec_cp6", "starc"}) {
        select(name);
        // The position is taken after select, so anything the selection itself wrote is not
        // counted.
        long start = std::ftell(output_file);
        testing::internal::CaptureStderr();
        current_row().end_picture();   // as Ctrl-C does between pictures
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << name;
        EXPECT_EQ(written_since(start), "") << name;
    }
}

TEST_F(DotMatrixTest, EachPictureIsOneJobAndTheSizeFollowsSetSize) {
    select("epson_lx800");
    x_size_factor = 0.5f;
    y_size_factor = 0.25f;
    std::string first = picture();
    // Half of 512 columns is 256, and a quarter of 384 rows is 96, or 12 bands. The column count
    // sits at offset 7, the end of the 9-byte head.
    EXPECT_EQ(first.size(), 12u * (9 + 256));
    EXPECT_EQ(first.substr(7, 2), count(256));
    // An identical second picture shows that nothing carries over from the first, and the null
    // rows below that the canvas was released.
    EXPECT_EQ(picture(), first);
    EXPECT_EQ(bitmap.rows, nullptr);
}

}  // namespace
