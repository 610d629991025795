// The pbm terminal: options, the three image formats, their orientation and
// the pixel values of the line types.
#include "bitmap_picture.h"

namespace {

struct PbmTest : PictureTest {};

TEST_F(PbmTest, Options) {
    struct {
        const char *line;
        const char *text;
        int16 size, mode;
    } cases[] = {
        {"set terminal pbm", "small monochrome", 1, 0},
        {"set terminal pbm gray large", "large gray", 3, 1},
        {"set terminal pbm small large", "large monochrome", 3, 0},   // the last one wins
        {"set terminal pbm c me", "medium color", 2, 2},
        {"set terminal pbm color mono", "small monochrome", 1, 0},
    };
    for (const auto &c : cases) {
        // Each case starts from 2 and 2, so a plain "set terminal pbm" has to bring back 1 and 0
        // itself instead of keeping what was there.
        pbm.font_size = 2;
        pbm.color_mode = 2;
        line_result r = run_line(c.line);
        EXPECT_FALSE(r.failed) << c.line << r.errors;
        EXPECT_EQ(driver_options_text, c.text) << c.line;
        EXPECT_EQ(pbm.font_size, c.size) << c.line;
        EXPECT_EQ(pbm.color_mode, c.mode) << c.line;
    }
    for (const char *line : {"set terminal pbm large gray m", "set terminal pbm color 3"}) {
        line_result r = run_line(line);
        EXPECT_EQ(error_message(r), "expecting: {small, medium, large} and {monochrome, gray, color}") << line;
        // The last case above left 1 and 0 behind. Words accepted before the bad one, such as
        // large and gray, must therefore not show up in the settings after the error.
        EXPECT_EQ(pbm.font_size, 1) << line;
        EXPECT_EQ(pbm.color_mode, 0) << line;
    }
}

TEST_F(PbmTest, MonochromeBitmap) {
    output_driver &row = select("pbm");
    std::string out = picture([] {
        dot(0, 479);     // top left: first byte, bit 7
        dot(639, 0);     // bottom right: last byte, bit 0
        dot(640, 0);     // outside
    });
    const std::string head = "P4\n640 480\n";
    // One bit per pixel: 640 / 8 = 80 bytes a row, times 480 rows, is 38400. Device y counts
    // upwards while the file starts with the top row, so y = 479 lands in the first byte.
    ASSERT_EQ(out.size(), head.size() + 38400);
    EXPECT_EQ(out.substr(0, head.size() + 1), head + "\x80");
    // After the first byte, the next one that is not zero must be the very last, so the dot at x =
    // 640 has not spilled into another row.
    EXPECT_EQ(out.find_first_not_of('\0', head.size() + 1), out.size() - 1);
    EXPECT_EQ(out.back(), '\x01');
    EXPECT_EQ(row.char_height, 11);
    EXPECT_EQ(row.char_width, 7);
    EXPECT_EQ(row.tick_height, 5);
    EXPECT_EQ(bitmap.rows, nullptr);

    // Dashed line types; marks are drawn solid.
    current_row().set_line_type(1);
    EXPECT_EQ(bitmap.line_pattern, 0x5555);
    // Drawing the mark replaces the dashed pattern, and the solid one is still set once the
    // picture has ended.
    picture([] { current_row().draw_mark(10, 10, 0); });
    EXPECT_EQ(bitmap.line_pattern, 0xffff);
}

TEST_F(PbmTest, SizeFollowsSetSize) {
    select("pbm");
    x_size_factor = 0.5f;
    y_size_factor = 0.25f;
    std::string out = picture([] { dot(0, 119); });
    // A row now takes 320 / 8 = 40 bytes, and the top row is y = 119.
    ASSERT_EQ(out.size(), std::string("P4\n320 120\n").size() + 120 * 40);   // 320 wide, 120 high
    EXPECT_EQ(out.substr(0, 12), "P4\n320 120\n\x80");
}

TEST_F(PbmTest, GreyLevels) {
    output_driver &row = select("pbm");
    pbm.font_size = 3;
    pbm.color_mode = 1;
    std::string out = picture([] {
        current_row().set_line_type(7);   // as line type 0: value 6, written as 1
        dot(0, 479);
        current_row().set_line_type(-2);  // 7: black
        dot(1, 479);
        current_row().set_line_type(-1);  // 1: 6
        dot(2, 479);
    });
    const std::string head = "P5\n640 480\n7\n";
    ASSERT_EQ(out.size(), head.size() + 640 * 480);
    // Each sample is 7 minus the pixel value: 6 is written as 1, 7 as 0 and 1 as 6. The fourth
    // pixel was never drawn, so its 0 becomes 7, the maximum, which is white.
    EXPECT_EQ(out.substr(0, head.size() + 4), head + bytes({1, 0, 6, 7}));
    EXPECT_EQ(out.find_first_not_of('\7', head.size() + 3), std::string::npos);
    EXPECT_EQ(row.char_height, 31);
    EXPECT_EQ(row.char_width, 19);
    EXPECT_EQ(row.tick_height, 13);
    EXPECT_EQ(row.tick_width, 13);
}

TEST_F(PbmTest, ColourPixels) {
    select("pbm");
    pbm.color_mode = 2;
    bitmap_set_line_type(1);   // left dashed by an earlier picture: colour pictures are solid
    std::string out = picture([] {
        current_row().set_line_type(-2);   // 15: black
        dot(0, 479);
        current_row().set_line_type(-1);   // 8: grey
        dot(1, 479);
        current_row().set_line_type(0);    // 3: blue and green taken away
        // A two-pixel line, because an alternating dash pattern would leave one of the two out.
        // Pixels 2 and 3 must both come out as 3 1 1.
        current_row().move_to(2, 479);
        current_row().line_to(3, 479);
        current_row().set_line_type(9);    // as line type 0
        dot(4, 479);
    });
    const std::string head = "P6\n640 480\n3\n";
    ASSERT_EQ(out.size(), head.size() + 3 * 640 * 480);
    // Three bytes a pixel, so these 18 bytes are pixels 0 to 5. Pixel 5 is untouched white
    // background, and the search below starts there, at offset 15.
    EXPECT_EQ(out.substr(head.size(), 18), bytes({0, 0, 0, 2, 2, 2, 3, 1, 1, 3, 1, 1, 3, 1, 1, 3, 3, 3}));
    EXPECT_EQ(out.find_first_not_of('\3', head.size() + 15), std::string::npos);
}

TEST_F(PbmTest, EveryPictureIsAnImageOfItsOwn) {
    select("pbm");
    std::string first = picture();
    std::string second = picture();
    EXPECT_EQ(first, second);
    // The end of the output is noted first, so that only bytes added by the extra end_picture
    // would count. With no picture begun since the last one ended, it must write nothing.
    long start = std::ftell(output_file);
    current_row().end_picture();   // no canvas
    EXPECT_EQ(written_since(start), "");
}

}  // namespace
