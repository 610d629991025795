// HP raster printers: raster packing, the option parsers and the rows they
// size, and the PCL of a picture on each of the four rows.
#include <vector>
#include "bitmap_picture.h"
#include "base/memory.h"

namespace {

struct HpRasterTest : PictureTest {};

// Runs one packer over a row and returns just the bytes it reports as written. Run-length packing
// can double a row, since each byte that stands alone becomes a pair, so the buffer has twice the
// row's size; the two spare bytes keep it from being empty for an empty row.
std::string packed(std::uint32_t (*pack)(const unsigned char *, std::uint32_t, unsigned char *),
                   const std::string &row) {
    std::vector<unsigned char> out(2 * row.size() + 2);
    std::uint32_t n = pack(reinterpret_cast<const unsigned char *>(row.data()), static_cast<std::uint32_t>(row.size()),
                           out.data());
    return std::string(out.begin(), out.begin() + n);
}

TEST_F(HpRasterTest, Packing) {
    // Each pair is a count less one and the byte. A count stops at 255 bytes, so 300 zeros split
    // into 255 (254, 0) and 45 (44, 0).
    EXPECT_EQ(packed(pack_run_length, std::string(300, '\0')), bytes({254, 0, 44, 0}));
    EXPECT_EQ(packed(pack_run_length, "ABBC"), bytes({0, 'A', 1, 'B', 0, 'C'}));
    EXPECT_EQ(packed(pack_run_length, ""), "");

    struct {
        std::string row, expected;
    } tiff[] = {
        {"AAABCDDD", bytes({254, 'A', 1, 'B', 'C', 254, 'D'})},
        {"AAABCDD", bytes({254, 'A', 3, 'B', 'C', 'D', 'D'})},   // two equal bytes at the end stay literal
        {"A", bytes({0, 'A'})},
        {"AB", bytes({1, 'A', 'B'})},
        {"BCCC", bytes({0, 'B', 254, 'C'})},
        {"", ""},
    };
    for (const auto &c : tiff) EXPECT_EQ(packed(pack_tiff, c.row), c.expected) << c.row;
    // Runs and literal runs hold at most 128 bytes.
    EXPECT_EQ(packed(pack_tiff, std::string(200, 'x')), bytes({129, 'x', 185, 'x'}));
    std::string distinct;
    for (int i = 0; i < 130; ++i) distinct += static_cast<char>(i);
    std::string out = packed(pack_tiff, distinct);
    ASSERT_EQ(out.size(), 132u);
    EXPECT_EQ(out[0], 127);
    EXPECT_EQ(out.substr(1, 128), distinct.substr(0, 128));
    EXPECT_EQ(out.substr(129), bytes({1, 128, 129}));
}

TEST_F(HpRasterTest, Hp500cOptions) {
    // The resolution has to come first: in "tiff 300" the first word is skipped like "fast", and
    // 300 is read with no compression after it. The extent is 480 dots at 75 dpi and grows with
    // the resolution, to 640 at 100 and 1920 at 300. The figures beside a null text are not
    // compared.
    struct {
        const char *line;
        const char *text;   // null: the error
        std::uint16_t tics, extent;
        int16 compression;
    } cases[] = {
        {"set terminal hp500c 300 tiff", "300 TIFF", 15, 1920, 2},
        {"set terminal hp500c tiff 300", "300 no comp", 15, 1920, 0},
        {"set terminal hp500c 150 rle", "150 RLE", 8, 960, 1},
        {"set terminal hp500c 100", "100 no comp", 6, 640, 0},
        {"set terminal hp500c fast", "75 no comp", 5, 480, 0},   // an unknown short word is skipped
        {"set terminal hp500c", "75 no comp", 5, 480, 0},
        {"set terminal hp500c slowly", nullptr, 5, 480, 0},
    };
    for (const auto &c : cases) {
        // Both the driver state and the table are put back, since the options write to both and a
        // case without a resolution would otherwise show the one before it.
        reset_drivers();
        std::copy(std::begin(saved_table), std::end(saved_table), output_driver_table);
        line_result r = run_line(c.line);
        const output_driver &row = output_driver_table[17];
        if (!c.text) {
            EXPECT_EQ(error_message(r),
                      "expecting dots per inch size 75, 100, 150 or 300 and/or compression method");
            continue;
        }
        EXPECT_FALSE(r.failed) << c.line << r.errors;
        EXPECT_EQ(driver_options_text, c.text) << c.line;
        EXPECT_EQ(row.tick_height, c.tics) << c.line;
        EXPECT_EQ(row.tick_width, c.tics) << c.line;
        EXPECT_EQ(row.x_extent, c.extent) << c.line;
        EXPECT_EQ(row.y_extent, c.extent) << c.line;
        EXPECT_EQ(hp500c.compression, c.compression) << c.line;
    }
    // The extents follow the size factors in force when the options are read.
    run_line("set size 0.5, 1");
    run_line("set terminal hp500c 100");
    EXPECT_EQ(output_driver_table[17].x_extent, 320);
    EXPECT_EQ(output_driver_table[17].y_extent, 640);
}

TEST_F(HpRasterTest, LaserJetAndDeskJetOptions) {
    line_result r = run_line("set terminal hpljii 150");
    EXPECT_FALSE(r.failed) << r.errors;
    EXPECT_EQ(driver_options_text, "150");
    EXPECT_EQ(output_driver_table[19].x_extent, 960);
    EXPECT_EQ(output_driver_table[19].tick_width, 8);
    r = run_line("set terminal hpdj");   // the resolution is shared
    EXPECT_EQ(driver_options_text, "150");
    EXPECT_EQ(output_driver_table[20].y_extent, 960);
    for (const char *line : {"set terminal hpdj 1000", "set terminal hpdj 99", "set terminal hpdj rle"}) {
        // 1 is an extent no option produces, so finding 960 afterwards shows that this very line
        // sized the row. It did so from the 150 dpi set earlier: the rejected word leaves the
        // divisor at 300 / 150 = 2.
        output_driver_table[20].x_extent = 1;
        r = run_line(line);
        EXPECT_EQ(error_message(r), "expecting dots per inch size 75, 100, 150 or 300") << line;
        EXPECT_EQ(output_driver_table[20].x_extent, 960) << "the row is sized before the error";
        EXPECT_EQ(hplj.dpi_divisor, 2);
    }
    // The 300 is stored before the parser meets the surplus word, so the divisor is 1 although the
    // line fails.
    r = run_line("set terminal hpljii 300 75");
    EXPECT_EQ(error_message(r), "';' expected");   // one word only
    EXPECT_EQ(hplj.dpi_divisor, 1);
}

TEST_F(HpRasterTest, LaserJetPrintsLabelsInItsOwnFont) {
    output_driver &row = select("hpljii");
    long start = std::ftell(output_file);
    make_device_ready();
    row.begin_picture();
    EXPECT_EQ(row.char_height, 12);
    EXPECT_EQ(row.char_width, 7);
    // The closing \033&f0S saves the cursor position. Each label first recalls it with \033&f1S
    // and saves it again, so the signed moves, which are relative, start from the same origin for
    // every label.
    EXPECT_EQ(written_since(start), "\033(0N\033(s0p10.0h12.0v0s0b3T\033&l6D\033&f0S");

    start = std::ftell(output_file);
    row.write_text(10, 100, "ab");   // 2 units lower, in 300-dpi dots: 4 x, 4 x (480 - 98 - 1)
    EXPECT_EQ(written_since(start), "\033&f1S\033&f0S\033*p+40x+1524Yab");
    start = std::ftell(output_file);
    EXPECT_EQ(row.set_text_direction(1), 1);
    // The first letter sits at y = 111, which is 4 * (480 - 111 - 1) = 1472 dots down; the second
    // at 99 gives 4 * 380 = 1520.
    row.write_text(10, 100, "ab");   // stacked from y + 11 down by 12
    EXPECT_EQ(written_since(start), "\033&f1S\033&f0S\033*p+40x+1472Ya\033&f1S\033&f0S\033*p+40x+1520Yb");
    row.set_text_direction(0);
    start = std::ftell(output_file);
    row.write_text(-5, 600, "c");   // outside the picture: negative moves
    EXPECT_EQ(written_since(start), "\033&f1S\033&f0S\033*p-20x-476Yc");

    dot(0, 479);   // top left of the picture
    start = std::ftell(output_file);
    row.end_picture();
    std::string out = written_since(start);
    const std::string head = "\033*t75R\033&f1S\033*r1A";
    const std::string raster = "\033*b0m60W";
    // The 480 rows of 480 dots take 60 bytes each, behind their own command; the last 5 bytes end
    // the raster and eject the page. The labels went out as text earlier and are not part of the
    // raster.
    ASSERT_EQ(out.size(), head.size() + 480 * (raster.size() + 60) + 5);
    EXPECT_EQ(out.substr(0, head.size() + raster.size() + 2), head + raster + bytes({0x80, 0}));
    EXPECT_EQ(out.substr(out.size() - 5), "\033*rB\f");
    EXPECT_EQ(bitmap.rows, nullptr);
}

TEST_F(HpRasterTest, LaserJetDashesAt300Dpi) {
    select("hpljii");
    hplj.dpi_divisor = 1;
    struct {
        int16 type;
        std::uint16_t pattern;
    } cases[] = {{-2, 0xffff}, {-1, 0x1111}, {1, 0x3333}, {6, 0x33ff}, {7, 0xffff}, {9, 0x0f0f}};
    for (const auto &c : cases) {
        // A value other than 0, so that the check below proves that choosing a line type starts
        // the pattern from its first bit.
        bitmap.pattern_bit = 3;
        current_row().set_line_type(c.type);
        EXPECT_EQ(bitmap.line_pattern, c.pattern) << c.type;
        EXPECT_EQ(bitmap.pattern_bit, 0);
    }
    // At 75 to 150 dpi type 1 alternates single dots, 0x5555; at 300 dpi the dots are smaller and
    // it alternates pairs, 0x3333.
    hplj.dpi_divisor = 2;
    current_row().set_line_type(1);
    EXPECT_EQ(bitmap.line_pattern, 0x5555);   // the bitmap's own below 300 dpi
}

TEST_F(HpRasterTest, DeskJetRaster) {
    output_driver &row = select("hpdj");
    std::string out = picture([] { dot(479, 0); });   // bottom right: last row, last byte, bit 0
    EXPECT_EQ(row.char_height, 11);
    EXPECT_EQ(row.char_width, 7);
    const std::string head = "\033*b0M\033*t75R\033*r1A";
    const std::string raster = "\033*b60W";
    ASSERT_EQ(out.size(), head.size() + 480 * (raster.size() + 60) + 6);
    EXPECT_EQ(out.substr(0, head.size() + raster.size()), head + raster);
    EXPECT_EQ(out.substr(out.size() - 7), "\001\033*rbC\f");

    // No option line is read here: the next picture takes its canvas from the divisor and the size
    // factor as they stand. The width is 480 * 4 * 0.5 = 960 dots, or 120 bytes a row.
    hplj.dpi_divisor = 1;
    x_size_factor = 0.5f;
    out = picture();
    EXPECT_EQ(row.char_height, 31);
    EXPECT_EQ(out.size(), std::string("\033*b0M\033*t300R\033*r1A").size() +
                              1920 * (std::string("\033*b120W").size() + 120) + 6);   // 960 wide, 1920 high
}

TEST_F(HpRasterTest, DeskJet500cColourPlanes) {
    select("hp500c");
    std::string out = picture([] {
        current_row().set_line_type(0);   // 6: magenta and yellow
        dot(0, 479);
    });
    const std::string head = "\033*t75R\033*r1A\033*b0M\033*r480S\033*r-3U";
    // Each row goes out as three planes, each a 6-byte command and 60 bytes of dots, hence the
    // steps of 66 below. Colour 6 is binary 110 and the lowest bit is sent first, so the first
    // plane is blank and the other two hold the dot. V announces a plane with more to follow, W
    // the last of the row.
    ASSERT_EQ(out.size(), head.size() + 480 * 3 * (6 + 60) + 6);
    EXPECT_EQ(out.substr(0, head.size()), head);
    std::size_t at = head.size();
    EXPECT_EQ(out.substr(at, 8), "\033*b60V" + bytes({0, 0}));
    EXPECT_EQ(out.substr(at + 66, 8), "\033*b60V" + bytes({0x80, 0}));
    EXPECT_EQ(out.substr(at + 132, 8), "\033*b60W" + bytes({0x80, 0}));
    EXPECT_EQ(out.substr(out.size() - 6), "\033*rbC\f");

    hp500c.compression = 1;
    out = picture();
    const std::string rle_head = "\033*t75R\033*r1A\033*b1M\033*r480S\033*r-3U";
    EXPECT_EQ(out.substr(0, rle_head.size() + 21),
              rle_head + "\033*b2V" + bytes({59, 0}) + "\033*b2V" + bytes({59, 0}) + "\033*b2W" + bytes({59, 0}));
    // A blank plane packs to one pair, 59 and 0 for 60 zeros. With its 5-byte command that makes 7
    // bytes, so a row of three planes takes 21.
    EXPECT_EQ(out.size(), rle_head.size() + 480 * 21 + 6);

    struct {
        int16 type;
        std::uint16_t color;
    } colours[] = {{-2, 7}, {-1, 7}, {0, 6}, {1, 5}, {2, 3}, {3, 2}, {4, 1}, {5, 4}, {6, 7}, {7, 7}, {8, 6}, {9, 5}};
    for (const auto &c : colours) {
        current_row().set_line_type(c.type);
        EXPECT_EQ(bitmap.color, c.color) << c.type;
    }
}

TEST_F(HpRasterTest, DeskJet500cWithoutPackingBuffers) {
    select("hp500c");
    struct {
        long countdown;
        const char *message;
    } cases[] = {{1, "FATAL!-- couldn't get enough memory for obuf"},
                 {2, "FATAL!-- couldn't get enough memory for cbuf"}};
    for (const auto &c : cases) {
        make_device_ready();
        current_row().begin_picture();
        long start = std::ftell(output_file);
        // A failed request is tried again after memory has been released, so two failures in a row
        // are needed to make one allocation fail for good. The countdown is set only after
        // begin_picture, so the canvas allocations do not use it up: 1 hits obuf, 2 lets obuf
        // through and hits cbuf.
        alloc_fail_count = 2;
        alloc_fail_countdown = c.countdown;
        testing::internal::CaptureStdout();
        current_row().end_picture();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        alloc_fail_countdown = 0;
        alloc_fail_count = 1;
        EXPECT_EQ(written_since(start), "");
        EXPECT_EQ(bitmap.rows, nullptr);
    }
}

TEST_F(HpRasterTest, PaintJetOptionsChooseTheFont) {
    // The sizes are cell height, cell width, tick height and tick width. The cell is the font plus
    // a margin, 5 by 9 plus 2 giving 7 by 11, and the ticks are half the cell rounded down. They
    // are read after a picture has been drawn. The second case follows another font on purpose:
    // without a word the terminal does not keep the last choice.
    struct {
        const char *line;
        const char *text;
        std::uint16_t sizes[4];
    } cases[] = {
        {"set terminal hppj FNT5X9", "FNT5X9", {11, 7, 5, 3}},
        {"set terminal hppj", "", {21, 13, 10, 6}},
        {"set terminal hppj FNT13X25", "FNT13X25", {31, 19, 15, 9}},
    };
    for (const auto &c : cases) {
        line_result r = run_line(c.line);
        EXPECT_FALSE(r.failed) << r.errors;
        EXPECT_EQ(driver_options_text, c.text);
        picture();
        const output_driver &row = output_driver_table[21];
        EXPECT_EQ(row.char_height, c.sizes[0]) << c.line;
        EXPECT_EQ(row.char_width, c.sizes[1]) << c.line;
        EXPECT_EQ(row.tick_height, c.sizes[2]) << c.line;
        EXPECT_EQ(row.tick_width, c.sizes[3]) << c.line;
    }
    // A font name must match in full and in capitals, so a trailing letter or lower case is
    // refused.
    for (const char *line : {"set terminal hppj FNT99", "set terminal hppj FNT13X25X", "set terminal hppj fnt5x9"}) {
        line_result r = run_line(line);
        EXPECT_EQ(error_message(r), "expecting font size FNT5X9, FNT9X17, or FNT13X25") << line;
        EXPECT_EQ(hppj.font, 1);
    }
}

TEST_F(HpRasterTest, PaintJetPalette) {
    select("hppj");
    std::string out = picture([] {
        current_row().set_line_type(-2);   // colour 7: every plane
        // The page is sent turned by a quarter: each raster row is a picture column, starting from
        // the right, so this top right dot is the first bit of the first row. A row has 1440 / 8 =
        // 180 bytes, packed as one 0x80 and 179 zeros, or as 180 zeros when blank.
        dot(1711, 1439);
    });
    std::string head = "\033E\033*t180R\033*r1440S\033*b0X\033*b0Y\033*r3U";
    head += "\033*v90A\033*v88B\033*v85C\033*v0I\033*v53A\033*v8B\033*v14C\033*v1I";
    head += "\033*v3A\033*v26B\033*v22C\033*v2I\033*v4A\033*v4B\033*v29C\033*v3I";
    head += "\033*v53A\033*v5B\033*v25C\033*v4I\033*v2A\033*v22B\033*v64C\033*v5I";
    head += "\033*v89A\033*v83B\033*v13C\033*v6I\033*v4A\033*v4B\033*v6C\033*v7I";
    head += "\033*b1M\033*r1A";
    ASSERT_EQ(out.substr(0, head.size()), head);
    // The first column holds the dot at its top in all three planes; every
    // other column is blank.
    std::string first = "\033*b4V" + bytes({0, 0x80, 178, 0}) + "\033*b4V" + bytes({0, 0x80, 178, 0}) +
                        "\033*b4W" + bytes({0, 0x80, 178, 0});
    EXPECT_EQ(out.substr(head.size(), first.size()), first);
    std::string blank = "\033*b2V" + bytes({179, 0}) + "\033*b2V" + bytes({179, 0}) + "\033*b2W" + bytes({179, 0});
    EXPECT_EQ(out.substr(head.size() + first.size(), blank.size()), blank);
    EXPECT_EQ(out.size(), head.size() + first.size() + 1711 * blank.size() + 7);
    EXPECT_EQ(out.substr(out.size() - 7), "\033*r1B\033E");

    // From type 0 on the colour is type % 7 + 1, so 6 gives 7 and 7 is back at 1. Colour 0 is left
    // out, as it would set no plane and draw nothing.
    struct {
        int16 type;
        std::uint16_t pattern, color;
    } types[] = {{-2, 0xffff, 7}, {-1, 0x5555, 7}, {0, 0xffff, 1}, {6, 0xffff, 7}, {7, 0xffff, 1}};
    for (const auto &t : types) {
        current_row().set_line_type(t.type);
        EXPECT_EQ(bitmap.line_pattern, t.pattern) << t.type;
        EXPECT_EQ(bitmap.color, t.color) << t.type;
    }
}

// end_picture is called here with no begin_picture before it, so there are no bitmap rows to send.
// The closing sequence must stay out as well, since on three of these printers it ends in a form
// feed and would eject a blank page.
TEST_F(HpRasterTest, EndWithoutCanvasSendsNothing) {
    for (const char *name : {"hp500c", "hpljii", "hpdj", "hppj"}) {
        select(name);
        long start = std::ftell(output_file);
        current_row().end_picture();
        EXPECT_EQ(written_since(start), "") << name;
    }
}

}  // namespace
