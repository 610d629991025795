// The aifm terminal: the exact bytes of documents, line styles, paths and
// texts, and the options.
#include <gtest/gtest.h>
#include <string>
#include "driver_output.h"
#include "set_line.h"
#include "settings/settings.h"
#include "term/aifm.h"

namespace {

// Must stay the index of the aifm row in output_driver_table: start() and the size checks in
// Options rely on it.
constexpr int AIFM_ROW = 9;

struct AifmTest : DriverOutputTest {
    void SetUp() override {
        reset();
        start(AIFM_ROW);
    }
    void TearDown() override {
        DriverOutputTest::TearDown();
        reset();
    }
    // aifm is a global that keeps options and path state between calls; without this reset a
    // colour or font set by one test would change the bytes another expects.
    static void reset() {
        aifm.color = 0;
        aifm.font_name = "Times-Roman";
        aifm.font_size = 14;
        aifm.path_open = false;
        aifm.path_count = 0;
        aifm.text_direction = aifm.text_alignment = 0;
        aifm.line_type = -2;
    }
};

TEST_F(AifmTest, Document) {
    driver_row("aifm").prepare_device();
    driver_row("aifm").begin_picture();
    driver_row("aifm").set_line_type(-2);
    driver_row("aifm").move_to(0, 0);
    driver_row("aifm").line_to(4999, 0);
    driver_row("aifm").line_to(4999, 3499);
    // Changing the style strokes the open path first, hence the S before the new width; the first
    // set_line_type found no path open and writes none.
    driver_row("aifm").set_line_type(4);
    driver_row("aifm").move_to(10, 20);
    driver_row("aifm").line_to(15, 25);
    driver_row("aifm").set_text_alignment(1);
    driver_row("aifm").write_text(1000, 500, "f(x) \\ g");
    driver_row("aifm").set_text_direction(1);
    driver_row("aifm").set_text_alignment(2);
    driver_row("aifm").write_text(1000, 500, "up");
    driver_row("aifm").end_picture();
    driver_row("aifm").release_device();
    // Coordinates are tenths of a point: 4999 gives 499.90. Text shifts by a third of the font
    // size, 14/3 = 4.67, so y 50 becomes 45.33, or x 100 becomes 95.33 when turned upright.
    EXPECT_EQ(written(),
              "%!PS-Adobe-2.0 EPSF-1.2\n%%BoundingBox: -7 -7 507 357\n%%Template:\n%%EndComments\n%%EndProlog\n"
              "0 G\n1 j\n1 J\nu\n"
              "1.00 w\n[] 0 d\n"
              "0.00 0.00 m\n499.90 0.00 l\n499.90 349.90 l\n"
              "S\n0.500000 w\n[5 2 1 2] 0 d\n"
              "1.00 2.00 m\n1.50 2.50 l\n"
              "S\n/_Times-Roman 14 0 0 1 z\n[ 1 0 0 1 100.00 45.33] e\n(f\\(x\\) \\\\ g) t\nT\n"
              "/_Times-Roman 14 0 0 2 z\n[ 0 1 -1 0 95.33 50.00] e\n(up) t\nT\n"
              "U\n"
              "%%Trailer\n");
}

// Types -2 to 8 have a style; 9 and -3 lie just outside and write nothing.
TEST_F(AifmTest, LineStylesByMode) {
    struct {
        int16 type;
        const char *mono, *color;
    } cases[] = {
        {-2, "1.00 w\n[] 0 d\n", "1.00 w\n0 0 0 1 K\n"},
        {-1, "0.25 w\n[1 2] 0 d\n", "0.25 w\n0 0 0 1 K\n"},
        {0, "0.50 w\n[] 0 d\n", "0.50 w\n1 0 1 0 K\n"},
        {3, "0.50 w\n[1 1.5] 0 d\n", "0.50 w\n0 1 0 0 K\n"},
        {4, "0.500000 w\n[5 2 1 2] 0 d\n", "0.500000 w\n1 0 0 0 K\n"},
        {8, "0.50 w\n[2 2 2 2 2 2 2 4] 0 d\n", "0.50 w\n0.5 0.5 0.5 0 K\n"},
        {9, "", ""},
        {-3, "", ""},
    };
    for (const auto &c : cases) {
        aifm.color = 0;
        driver_row("aifm").set_line_type(c.type);
        EXPECT_EQ(written(), c.mono) << c.type;
        aifm.color = 1;
        // The same type again: the driver must write it in full, not skip it as a repeat.
        driver_row("aifm").set_line_type(c.type);
        EXPECT_EQ(written(), c.color) << c.type;
    }
}

TEST_F(AifmTest, LongPathIsStrokedAndRestartedAt400Segments) {
    driver_row("aifm").begin_picture();
    driver_row("aifm").move_to(0, 0);   // one segment
    // written() also empties what was collected, so a call with its result unused drops output not
    // under test.
    written();
    for (int i = 1; i <= 398; ++i) driver_row("aifm").line_to(int16(i), 0);
    EXPECT_EQ(aifm.path_count, 399);
    written();
    // Segment 400: the move counted 1 and the 398 lines made it 399. The path resumes at the point
    // just reached, so the line has no gap.
    driver_row("aifm").line_to(1000, 20);
    EXPECT_EQ(written(), "100.00 2.00 l\nS\n100.00 2.00 m\n");
    // The move that resumes the path is not counted, unlike one made by move_to.
    EXPECT_EQ(aifm.path_count, 0);
    driver_row("aifm").line_to(1000, 30);
    driver_row("aifm").end_picture();
    EXPECT_EQ(written(), "100.00 3.00 l\nS\nU\n");
}

TEST_F(AifmTest, MovesTakeCoordinatesAsUnsigned) {
    // As a 16-bit unsigned number -1 is 65535, in tenths 6553.50.
    driver_row("aifm").move_to(-1, 5);
    EXPECT_EQ(written(), "6553.50 0.50 m\n");
}

TEST_F(AifmTest, Options) {
    // Row order matters, as options carry over: the last row gives no size and keeps 12, and "d"
    // leaves the character size at the 100 by 60 of the row before. A given size is multiplied by
    // 10 and 6; 7.9 is cut to 7, a font name to 50 characters.
    struct {
        std::string line, text;
        int height, width;
    } cases[] = {
        {"set terminal aifm", "monochrome \"Times-Roman\" 14", 140, 84},
        {"set terminal aifm color \"Helvetica\" 10", "color \"Helvetica\" 10", 100, 60},
        {"set terminal aifm d", "monochrome \"Times-Roman\" 14", 100, 60},
        {"set terminal aifm 'Courier' 7.9", "monochrome \"Courier\" 7", 70, 42},
        {"set terminal aifm default c 2*6", "color \"Times-Roman\" 12", 120, 72},
        {"set terminal aifm m \"" + std::string(60, 'F') + "\"", "monochrome \"" + std::string(50, 'F') + "\" 12",
         120, 72},
    };
    for (const auto &c : cases) {
        line_result r = run_line(c.line);
        EXPECT_FALSE(r.failed) << c.line << r.errors;
        EXPECT_EQ(driver_options_text, c.text) << c.line;
        EXPECT_EQ(output_driver_table[AIFM_ROW].char_height, c.height) << c.line;
        EXPECT_EQ(output_driver_table[AIFM_ROW].char_width, c.width) << c.line;
    }
    // The size expression ends where the command's words go on.
    line_result r = run_line("set terminal aifm 20 x");
    EXPECT_TRUE(r.failed);
    // The 20 was stored before x failed the command; items already read are not undone.
    EXPECT_EQ(aifm.font_size, 20);
    // Items are read in their order: a word after the font name is taken
    // as the size expression.
    EXPECT_TRUE(run_line("set terminal aifm 'Courier' color").failed);
    EXPECT_EQ(aifm.font_name, "Courier");
    EXPECT_EQ(aifm.color, 0);
}

// Marks are solid: in monochrome mode the curve's dash is lifted around
// them and put back; colour mode writes no dashes at all.
TEST_F(AifmTest, MarksAreSolid) {
    driver_row("aifm").begin_picture();
    driver_row("aifm").set_line_type(1);
    written();
    driver_row("aifm").draw_mark(100, 100, -1);
    // The dot is a line of no length, stroked before [4 2] returns because a dash applies to the
    // whole path when it is stroked.
    EXPECT_EQ(written(), "[] 0 d\n10.00 10.00 m\n10.00 10.00 l\nS\n[4 2] 0 d\n");
    aifm.color = 1;
    driver_row("aifm").set_line_type(1);
    written();
    driver_row("aifm").draw_mark(100, 100, -1);
    EXPECT_EQ(written(), "10.00 10.00 m\n10.00 10.00 l\n");
}

// The header's box holds the surface at the size in force, with room for
// text set at its edges.
TEST_F(AifmTest, BoundingBoxFollowsTheSize) {
    x_size_factor = 2;
    y_size_factor = 0.5;
    aifm.font_size = 10;
    driver_row("aifm").prepare_device();
    // reset() does not touch these globals, so they are put back here.
    x_size_factor = y_size_factor = 1;
    // 500 * 2 + 5 and 350 * 0.5 + 5: the factors scale the surface but not the margin, half the
    // font size.
    EXPECT_NE(written().find("%%BoundingBox: -5 -5 1005 180\n"), std::string::npos);
}

}  // namespace
