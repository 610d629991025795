// The hpgl and pcl5 terminals: the exact bytes of pictures, pens and line
// types, labels, the polyline encoding and the pcl5 options.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include "driver_output.h"
#include "set_line.h"
#include "term/hpgl.h"

namespace {

// These index output_driver_table, for start() and for direct reads of a row, while driver_row()
// goes by name. A terminal inserted ahead of them in the table shifts both.
constexpr int HPGL_ROW = 18;
constexpr int PCL5_ROW = 28;

struct HpglTest : DriverOutputTest {
    void SetUp() override { reset(); }
    void TearDown() override {
        DriverOutputTest::TearDown();
        reset();
    }
    static void reset() {
        hpgl.text_direction = 0;
        // No test here moves to (-10, -10), so the first move_to is not mistaken for a move to
        // where the pen already is. HPGL_NO_PEN does the same for pens: the first selection is
        // written whichever pen it names.
        hpgl.last_x = hpgl.last_y = -10;
        hpgl.pen_up = true;
        hpgl.pen = HPGL_NO_PEN;
        pcl5.in_polyline = false;
        pcl5.absolute_next = false;
        pcl5.mode = 0;
        pcl5.font = 0;
        pcl5_reset_fonts();
    }
};

TEST_F(HpglTest, PictureWithLinesAndLabels) {
    start(HPGL_ROW);
    driver_row("hpgl").begin_picture();
    driver_row("hpgl").set_line_type(-2);
    driver_row("hpgl").move_to(0, 0);
    driver_row("hpgl").line_to(100, 0);
    driver_row("hpgl").line_to(100, 50);
    driver_row("hpgl").move_to(100, 50);   // already there: nothing
    driver_row("hpgl").line_to(0, 50);
    driver_row("hpgl").move_to(7, 8);
    driver_row("hpgl").line_to(9, 9);
    // A label is shifted 60 units across its own direction: horizontal text goes to y = 400 - 60 =
    // 340, upright text to x = 500 + 60 = 560.
    driver_row("hpgl").write_text(500, 400, "x(t)");
    EXPECT_EQ(driver_row("hpgl").set_text_direction(1), 1);
    driver_row("hpgl").write_text(500, 400, "up");
    driver_row("hpgl").set_text_direction(0);
    driver_row("hpgl").end_picture();
    EXPECT_EQ(written(),
              "\033.Y\n\033.I81;;17:\033.N;19:\033.M500:\n"
              "IN;\nSC0,10000,0,7500;\nSR0.800000,1.600000;\n"
              "PU;\nSP1;\n"
              "PU;PA0,0;\nPD;PA100,0;\nPA100,50;\nPA0,50;\n"
              "PU;PA7,8;\nPD;PA9,9;\n"
              "PU;PA500,340;\nLBx(t)\003\n"
              "DI0,1;\n"
              "PU;PA560,400;\nLBup\003\n"
              "DI1,0;\n"
              "PUSP0;\033.Z\n");
    // The next picture selects its pen afresh.
    driver_row("hpgl").set_line_type(-2);
    // written() hands back only what came since its last call. end_picture has put the pen away
    // with SP0 and forgotten it, so type -2 no longer counts as already selected.
    EXPECT_EQ(written(), "PU;\nSP1;\n");
}

TEST_F(HpglTest, LineTypesCycleThroughSixPens) {
    start(HPGL_ROW);
    // The rows run in order on one driver, because an empty output means that the pen was already
    // held. From type -2 up the pen is (type + 2) % 6 + 1: type 3 gives 5 + 1 = 6, type 4 wraps to
    // pen 1, and type 10 gives pen 1 again, so nothing is sent.
    struct {
        int16 type;
        const char *out;
    } cases[] = {
        {-2, "PU;\nSP1;\n"}, {-2, ""},  {-1, "PU;\nSP2;\n"}, {0, "PU;\nSP3;\n"},
        {3, "PU;\nSP6;\n"},  {4, "PU;\nSP1;\n"}, {10, ""},   {-5, "PU;\nSP4;\n"},
    };
    for (const auto &c : cases) {
        driver_row("hpgl").set_line_type(c.type);
        EXPECT_EQ(written(), c.out) << c.type;
    }
    // A pen change lifts the pen: the next line lowers it again.
    driver_row("hpgl").move_to(1, 1);
    driver_row("hpgl").line_to(2, 2);
    driver_row("hpgl").set_line_type(0);
    driver_row("hpgl").line_to(3, 3);
    EXPECT_EQ(written(), "PU;PA1,1;\nPD;PA2,2;\nPU;\nSP3;\nPD;PA3,3;\n");
}

TEST_F(HpglTest, Pcl5DeviceAndFont) {
    start(PCL5_ROW);
    driver_row("pcl5").prepare_device();
    driver_row("pcl5").begin_picture();
    EXPECT_EQ(written(), "\033E\033&l1X\033&l1O\n\033%0BINSP1SD1,277,2,1,4,14.000000,5,0,6,0,7,4148\n");
    driver_row("pcl5").end_picture();
    driver_row("pcl5").release_device();
    EXPECT_EQ(written(), "\033%1A\033&l0H\n\033%0A\033E\n");

    pcl5.mode = 1;
    pcl5.font = 1;
    driver_row("pcl5").prepare_device();
    driver_row("pcl5").begin_picture();
    EXPECT_EQ(written(), "\033E\033&l1X\033&l0O\n\033%0BINSP1SD1,277,2,0,3,7.000000,5,0,6,0,7,48\n");
    EXPECT_EQ(output_driver_table[PCL5_ROW].x_extent, 7440);
    EXPECT_EQ(output_driver_table[PCL5_ROW].y_extent, 10000);
}

// A pcl5 plot looks like the hpgl one: tics and marks take the same share
// of the page's shorter side in both orientations.
TEST_F(HpglTest, Pcl5TicsHaveHpglsShareOfThePage) {
    const output_driver &hpgl = output_driver_table[HPGL_ROW];
    const double share = double(hpgl.tick_height) / hpgl.y_extent;
    start(PCL5_ROW);
    for (int16 mode : {0, 1}) {
        // This is still the global driver state; the reference declared below hides it for the
        // rest of the loop body, so the mode must be set first. prepare_device() comes before the
        // row is read, so that the sizes belong to this mode.
        pcl5.mode = mode;
        driver_row("pcl5").prepare_device();
        const output_driver &pcl5 = output_driver_table[PCL5_ROW];
        const double side = std::min(pcl5.x_extent, pcl5.y_extent);
        EXPECT_NEAR(pcl5.tick_height / side, share, 0.01 * share) << mode;
        EXPECT_NEAR(pcl5.tick_width / side, share, 0.01 * share) << mode;
    }
}

TEST_F(HpglTest, Pcl5Options) {
    start(PCL5_ROW);
    // Stick 12 reads back as 9, three quarters of the request, yet the character cell follows the
    // 12: 169 units high, at the same 14.1 or so a point that gives 197 for 14. The width is two
    // thirds of the height, rounded down: 148 * 2 / 3 = 98.
    struct {
        const char *line, *text;
        int height, width;
    } cases[] = {
        {"set terminal pcl5", " landscape univers 14.000000", 197, 131},
        {"set terminal pcl5 landscape stick 12", " landscape stick 9.000000", 169, 112},
        {"set terminal pcl5 p c 10.5", " portrait cg_times 10.500000", 148, 98},
        {"set terminal pcl5 l u", " landscape univers 14.000000", 197, 131},
    };
    for (const auto &c : cases) {
        reset();
        output_driver_table[PCL5_ROW] = saved_table[PCL5_ROW];
        line_result r = run_line(c.line);
        EXPECT_FALSE(r.failed) << c.line << r.errors;
        EXPECT_EQ(driver_options_text, c.text) << c.line;
        EXPECT_EQ(output_driver_table[PCL5_ROW].char_height, c.height) << c.line;
        EXPECT_EQ(output_driver_table[PCL5_ROW].char_width, c.width) << c.line;
    }
    // The size stays with its font.
    run_line("set terminal pcl5 landscape stick 12");
    // No reset() runs between these lines, so stick keeps its 9. cg_times shows 14 and not the
    // 10.5 of the third case, because the reset() before the fourth case restored the font sizes.
    run_line("set terminal pcl5 landscape cg_times");
    EXPECT_EQ(driver_options_text, " landscape cg_times 14.000000");
    run_line("set terminal pcl5 landscape stick");
    EXPECT_EQ(driver_options_text, " landscape stick 9.000000");
}

TEST_F(HpglTest, Pcl5OptionErrorsKeepWhatWasRead) {
    start(PCL5_ROW);
    // Words are stored as they are read, so a bad one keeps those before it: "portrait times"
    // leaves mode 1 and font 0, and a bad size leaves both mode 1 and font 1.
    struct {
        const char *line, *message;
        int16 mode, font;
    } cases[] = {
        {"set terminal pcl5 stick", "expecting mode: portrait or landscape", 0, 0},
        {"set terminal pcl5 portrait times", "expecting font: stick, cg_times, or univers", 1, 0},
        {"set terminal pcl5 portrait stick 0", "expecting font point size: real number", 1, 1},
        {"set terminal pcl5 portrait stick -3", "expecting font point size: real number", 1, 1},
        {"set terminal pcl5 portrait stick big", "expecting font point size: real number", 1, 1},
    };
    for (const auto &c : cases) {
        reset();
        EXPECT_EQ(error_message(run_line(c.line)), c.message) << c.line;
        EXPECT_EQ(pcl5.mode, c.mode) << c.line;
        EXPECT_EQ(pcl5.font, c.font) << c.line;
    }
    EXPECT_EQ(pcl5_font_size(1), 7.0);
}

std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}

// A number v is sent as u = 2v, or 2|v| + 1 when negative, in base 64 with the lowest digit first.
// Each digit has 63 added, except the last, which has 191 added and so marks the end. Thus 100
// becomes 200 = 3 * 64 + 8, sent as 8 + 63 = 71 and 3 + 191 = 194.
TEST_F(HpglTest, Pcl5PolylineEncoding) {
    start(PCL5_ROW);
    driver_row("pcl5").begin_picture();
    written();
    driver_row("pcl5").move_to(0, 0);             // absolute after the initialisation
    driver_row("pcl5").line_to(1, -1);            // relative: 1 -> 193, -1 -> 194
    driver_row("pcl5").line_to(101, 99);          // 100 -> 71 194
    driver_row("pcl5").move_to(101, 99);          // pen up, no move
    driver_row("pcl5").line_to(100, 100 + 4096);  // -1, 4097 -> u = 8194 = 2*64*64 + 2: 65 63 193
    driver_row("pcl5").set_line_type(0);
    EXPECT_EQ(written(), "PE<=" + bytes({191, 191}) + "\n" + bytes({193, 194}) + "\n" + bytes({71, 194, 71, 194}) +
                          "\n<" + bytes({191, 191}) + "\n" + bytes({194, 65, 63, 193}) + "\n;\nPW.15LT");
    // After a closed polyline the next one goes on relative to the pen.
    driver_row("pcl5").line_to(100, 4195);
    EXPECT_EQ(written(), "PE" + bytes({191, 194}) + "\n");
}

TEST_F(HpglTest, Pcl5LabelsEndThePolylineAndMakeTheNextPairAbsolute) {
    start(PCL5_ROW);
    driver_row("pcl5").begin_picture();
    driver_row("pcl5").move_to(0, 0);
    driver_row("pcl5").line_to(10, 0);
    written();
    EXPECT_EQ(driver_row("pcl5").set_text_alignment(1), 1);
    // The drop is a quarter of the cell height, 197 / 4 = 49, so y is 951. The x distance 90
    // doubles to 180 = 2 * 64 + 52, sent as 115 and 193.
    driver_row("pcl5").write_text(100, 1000, "label");   // char_height 197: 49 below
    // Where a label leaves the pen depends on the font, so the driver cannot go on with distances:
    // the = marks this pair as absolute.
    driver_row("pcl5").line_to(0, 0);
    // (90, 951) from the pen at (10, 0).
    EXPECT_EQ(written(), ";\nLO4PE<" + bytes({115, 193, 109, 220}) + "\n;\nLBlabel\003\nPE=" + bytes({191, 191}) + "\n");
    EXPECT_EQ(driver_row("pcl5").set_text_direction(1), 1);
    driver_row("pcl5").write_text(100, 1000, "up");   // 49 to the right
    // (149, 1000) from the pen at (0, 0).
    EXPECT_EQ(written(), ";DI0,1PE<" + bytes({105, 195, 79, 222}) + "\n;\nLBup\003\n");
    EXPECT_EQ(driver_row("pcl5").set_text_alignment(3), 0);
    EXPECT_EQ(driver_row("pcl5").set_text_alignment(2), 1);
    EXPECT_EQ(written(), "LO7");
}

TEST_F(HpglTest, Pcl5LineTypes) {
    start(PCL5_ROW);
    // Types 20 and 2 come to the same style, so type 2 right after 20 writes nothing.
    struct {
        int16 type;
        const char *out;
    } cases[] = {
        {-2, "PW.2LT"}, {-2, ""}, {-1, "PW.1LT1,.25"}, {0, "PW.15LT"}, {20, "PW.15LT5,2"},
        {2, ""},        {17, "PW.08LT8,2"},            {6, "PW.12LT"},
    };
    for (const auto &c : cases) {
        driver_row("pcl5").set_line_type(c.type);
        EXPECT_EQ(written(), c.out) << c.type;
    }
}

}  // namespace
