// The tpic terminal: the exact text of the header, pictures, paths in
// their line styles, marks, texts and arrows, and the options.
#include <gtest/gtest.h>
#include <string>
#include "driver_output.h"
#include "set_line.h"
#include "term/tpic.h"

namespace {

// Index of the tpic driver in output_driver_table. The fixture starts the driver by this number
// and the scaling checks read the extents through it, so it must follow the order of that table.
constexpr int16 TPIC_ROW = 34;

// The options live in the global tpic, which outlasts a test. They are therefore put back both
// before start() and after the base class has torn down, so a test that changes the point size or
// the text direction cannot alter the expected text of the next one.
struct TpicTest : DriverOutputTest {
    void SetUp() override {
        reset();
        start(TPIC_ROW);
    }
    void TearDown() override {
        DriverOutputTest::TearDown();
        reset();
    }
    // The numbers in the expected strings rest on these values: line width 6 gives "pn 6",
    // interval 0.1 gives "0.100000", and point size 40 fixes the mark coordinates. Changing one
    // here means recomputing those strings. The pen position is not reset.
    static void reset() {
        tpic.point_size = 40;
        tpic.line_width = 6;
        tpic.interval = 0.1;
        tpic.text_direction = tpic.text_alignment = 0;
    }
};

TEST_F(TpicTest, HeaderAndPicture) {
    // A value other than the 40 set by the fixture shows that the header prints the current
    // option.
    tpic.point_size = 30;
    driver_row("tpic").prepare_device();
    EXPECT_EQ(written(),
              "% QUENLOW: LaTeX picture using tpic \\specials\n"
              "%          with 30 point types and 39 line types\n"
              "% Options: pointsize = 30, linewidth = 6, interval = 0.100000\n"
              "% To change above options, say:\n"
              "% set terminal tpic pointsize_value linewidth_value interval_value\n"
              "% (pointsize and linewidth - integers in milli-inches.\n"
              "%  interval - a float in inches.  If zero is specified, \n"
              "%  the default value is chosen.)\n"
              "\\setlength{\\unitlength}{0.001000in}%\n"
              "\\ifx\\plotpoint\\undefined\\newsavebox{\\plotpoint}\\fi\n"
              "\\ifx\\tenrm\\undefined\\font\\tenrm=cmr10\\fi\n");
    EXPECT_EQ(driver_row("tpic").apply_scale(1, 1), 1);
    driver_row("tpic").begin_picture();
    driver_row("tpic").end_picture();
    // written() yields only what came out since the previous call, so the header is not repeated
    // here. The trim lines are differences of margins: 4999 - 876 = 4123 without the left margin,
    // 4999 - 215 = 4784 without the right, and 4123 - 215 = 3908 without both. Vertically, 2999 -
    // 533 = 2466 and 2466 - 379 = 2087.
    EXPECT_EQ(written(),
              "\\begin{picture}(4999,2999)(0,0)% \n"
              "%% \\begin{picture}(4123,2999)(876,0)% trim left margin\n"
              "%% \\begin{picture}(4784,2999)(0,0)% trim right margin\n"
              "%% \\begin{picture}(3908,2999)(876,0)% trim left & right margins\n"
              "%% \\begin{picture}(4999,2620)(0,0)% trim top margin\n"
              "%% \\begin{picture}(4999,2466)(0,533)% trim bottom margin\n"
              "%% \\begin{picture}(4999,2087)(0,533)% trim top & bottom margins\n"
              "\\tenrm%\n"
              "\\end{picture}\n");
    // The extents are the full size times the scale with the fraction cut off: 4999 * 0.5 = 2499.5
    // becomes 2499, and 2999 * 2 = 5998.
    driver_row("tpic").apply_scale(0.5, 2);
    EXPECT_EQ(output_driver_table[TPIC_ROW].x_extent, 2499);
    EXPECT_EQ(output_driver_table[TPIC_ROW].y_extent, 5998);
}

// Each case draws the same three points. Their y is negated in the specials, since tpic counts y
// downwards: (10, 20) becomes "pa 10 -20". Type 39 repeats type 0, as there are 39 line types.
// Pens 1, 2 and 3 are 1, 3 and 5 line widths thick, giving 6, 18 and 30. The points appear twice
// in the mixed styles because a drawing special such as "da" uses up the path, so the dots need it
// again.
TEST_F(TpicTest, PathsInTheirLineStyles) {
    struct {
        int16 type;
        const char *out;
    } cases[] = {
        {0, "\\special{pn 6}\\put(0,0){%\n\\special{pa 10 -20}%\n\\special{pa 30 -40}%\n\\special{pa 50 -20}%\n"
            "\\special{fp}%\n}%\n"},
        {39, "\\special{pn 6}\\put(0,0){%\n\\special{pa 10 -20}%\n\\special{pa 30 -40}%\n\\special{pa 50 -20}%\n"
             "\\special{fp}%\n}%\n"},
        {-2, "\\special{pn 18}\\put(0,0){%\n\\special{pa 10 -20}%\n\\special{pa 30 -40}%\n\\special{pa 50 -20}%\n"
             "\\special{fp}%\n}%\n"},
        {-1, "\\special{pn 6}\\put(0,0){%\n\\special{pa 10 -20}%\n\\special{pa 30 -40}%\n\\special{pa 50 -20}%\n"
             "\\special{da 0.100000}%\n}%\n"},
        // pen 2, interval 1, dotted
        {4, "\\special{pn 18}\\put(0,0){%\n\\special{pa 10 -20}%\n\\special{pa 30 -40}%\n\\special{pa 50 -20}%\n"
            "\\special{dt 0.100000}%\n}%\n"},
        // pen 1, interval 2, dashed under dots of half the interval
        {21, "\\special{pn 6}\\put(0,0){%\n\\special{pa 10 -20}%\n\\special{pa 30 -40}%\n\\special{pa 50 -20}%\n"
             "\\special{da 0.200000}%\n"
             "\\special{pa 10 -20}%\n\\special{pa 30 -40}%\n\\special{pa 50 -20}%\n"
             "\\special{dt 0.100000}%\n}%\n"},
        // pen 3, interval 3, dashed under dots of a third of the interval
        {38, "\\special{pn 30}\\put(0,0){%\n\\special{pa 10 -20}%\n\\special{pa 30 -40}%\n\\special{pa 50 -20}%\n"
             "\\special{da 0.300000}%\n"
             "\\special{pa 10 -20}%\n\\special{pa 30 -40}%\n\\special{pa 50 -20}%\n"
             "\\special{dt 0.100000}%\n}%\n"},
    };
    for (const auto &c : cases) {
        driver_row("tpic").set_line_type(c.type);
        driver_row("tpic").move_to(10, 20);
        driver_row("tpic").line_to(30, 40);
        driver_row("tpic").line_to(50, 20);
        // Points are only collected until the path ends; this move ends it and makes the text
        // appear. The new path it opens has a single point, so it adds nothing to the next case.
        driver_row("tpic").move_to(0, 0);
        EXPECT_EQ(written(), c.out) << c.type;
    }
    // A lone move draws nothing.
    driver_row("tpic").move_to(5, 5);
    driver_row("tpic").set_line_type(0);
    EXPECT_EQ(written(), "");
}

// The move and 150 lines make 151 points, at x = 0 to 150. The first path takes 100 of them, 0 to
// 99. The second starts at 99 again, or the piece from 99 to 100 would be missing, and goes on to
// 150, which makes 52.
TEST_F(TpicTest, LongLineIsSplitIntoPathsOf100Points) {
    driver_row("tpic").set_line_type(0);
    driver_row("tpic").move_to(0, 0);
    for (int i = 1; i <= 150; ++i) driver_row("tpic").line_to(int16(i), 0);
    // Ending the picture flushes the second path, which is still being collected at this point.
    driver_row("tpic").end_picture();
    const std::string out = written();
    // The output starts with the first "pn", so searching from position 1 finds the one that opens
    // the second path.
    const std::size_t second = out.find("\\special{pn 6}", 1);
    ASSERT_NE(second, std::string::npos);
    auto count = [](const std::string &s) {
        std::size_t n = 0;
        for (std::size_t p = s.find("{pa "); p != std::string::npos; p = s.find("{pa ", p + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count(out.substr(0, second)), 100u);
    EXPECT_EQ(count(out.substr(second)), 52u);   // the last point again, then 51 more
    // The seam itself: the first path is drawn and its group closed before the second opens with
    // the same pen and the same point.
    EXPECT_NE(out.find("\\special{pa 99 0}%\n\\special{fp}%\n}%\n\\special{pn 6}\\put(0,0){%\n\\special{pa 99 0}"),
              std::string::npos);
}

// Shapes are centred on the origin of their \put. With point size 40 the main radius is 40 *
// sqrt(2), cut to 56. Other coordinates follow by cutting too: 56 * sin 60 = 48.5 gives 48 and 56
// / 2 gives 28 in the hexagon, 56 / sqrt(2) = 39.6 gives 39 in the diagonal cross. Mark 30 repeats
// mark 0. "sh 0" fills with white and "sh 1" with black, and the arc from 0 to 7 radians exceeds 2
// pi, so the circle closes.
TEST_F(TpicTest, Marks) {
    struct {
        int16 mark;
        const char *shape;
    } cases[] = {
        {-1, "\\rule{.1pt}{.1pt}"},
        {0, "\\special{pn 6}\\special{sh 0.000000}\\special{pa 0 79}\\special{pa -79 0}\\special{pa 0 -79}"
            "\\special{pa 79 0}\\special{pa 0 79}\\special{fp}%\n"},
        {30, "\\special{pn 6}\\special{sh 0.000000}\\special{pa 0 79}\\special{pa -79 0}\\special{pa 0 -79}"
             "\\special{pa 79 0}\\special{pa 0 79}\\special{fp}%\n"},
        {1, "\\special{pn 18}\\special{pa 0 56}\\special{pa 0 -56}\\special{fp}%\n"
            "\\special{pa 56 0}\\special{pa -56 0}\\special{fp}%\n"},
        {4, "\\special{pn 6}\\special{sh 0.000000}\\special{pa 0 -68}\\special{pa -58 34}\\special{pa 58 34}"
            "\\special{pa 0 -68}\\special{fp}%\n"},
        {5, "\\special{pn 18}\\special{pa 0 56}\\special{pa 0 -56}\\special{fp}%\n"
            "\\special{pa 48 28}\\special{pa -48 -28}\\special{fp}%\n"
            "\\special{pa 48 -28}\\special{pa -48 28}\\special{fp}%\n"},
        {9, "\\special{pn 6}\\special{sh 1.000000}\\special{ar 0 0 40 40 0 7}"},
        {13, "\\special{pn 6}\\special{sh 1.000000}\\special{pa 56 56}\\special{pa -56 56}\\special{pa -56 -56}"
             "\\special{pa 56 -56}\\special{pa 56 56}\\special{fp}%\n"},
        {15, "\\special{pn 6}\\special{sh 0.000000}\\special{pa 0 56}\\special{pa -48 28}\\special{pa -48 -28}"
             "\\special{pa 0 -56}\\special{pa 48 -28}\\special{pa 48 28}\\special{pa 0 56}\\special{fp}%\n"},
        {17, "\\special{pn 6}\\special{sh 0.000000}\\special{ar 0 0 56 56 0 7}\\special{sh 0.000000}"
             "\\special{ar 0 0 28 28 0 7}"},
        {24, "\\special{pn 6}\\special{sh 0.000000}\\special{ar 0 0 56 56 0 7}\\special{sh 1.000000}"
             "\\special{ar 0 0 28 28 0 7}"},
        {27, "\\special{pn 6}\\special{sh 0.000000}\\special{ar 0 0 56 56 0 7}\\special{sh 1.000000}"
             "\\special{pa 0 -44}\\special{pa -38 22}\\special{pa 38 22}\\special{pa 0 -44}\\special{fp}%\n"},
        {29, "\\special{pn 6}\\special{sh 0.000000}\\special{ar 0 0 56 56 0 7}"
             "\\special{pa 0 56}\\special{pa 0 -56}\\special{fp}%\n\\special{pa 56 0}\\special{pa -56 0}\\special{fp}%\n"
             "\\special{pa 39 39}\\special{pa -39 -39}\\special{fp}%\n\\special{pa 39 -39}\\special{pa -39 39}"
             "\\special{fp}%\n"},
    };
    for (const auto &c : cases) {
        // The position in \put keeps its sign, as LaTeX counts y upwards; only coordinates inside
        // the specials are turned over.
        driver_row("tpic").draw_mark(100, 200, c.mark);
        EXPECT_EQ(written(), std::string("\\put(100,200){") + c.shape + "}%\n") << c.mark;
    }
    // A mark ends the path drawn before it.
    driver_row("tpic").move_to(0, 0);
    driver_row("tpic").line_to(1, 1);
    driver_row("tpic").draw_mark(2, 2, -1);
    // rfind() with position 0 can match only at the very start, so this asks that the output does
    // not begin with the mark: the pending path has to come first.
    EXPECT_EQ(written().rfind("\\put(2,2){", 0), std::string::npos);
    // Drawing a mark leaves the pen at the mark.
    EXPECT_EQ(tpic.pen_x, 2);
}

// Alignments 0, 1 and 2 choose left, centre and right for horizontal text. For direction 1 the
// text goes into a \shortstack and the same values choose bottom, middle and top. The backslash in
// the sample must come through unchanged, because the text is LaTeX source.
TEST_F(TpicTest, Texts) {
    struct {
        int16 direction, alignment;
        const char *out;
    } cases[] = {
        {0, 0, "\\put(10,20){\\makebox(0,0)[l]{a\\b}}\n"},
        {0, 1, "\\put(10,20){\\makebox(0,0){a\\b}}\n"},
        {0, 2, "\\put(10,20){\\makebox(0,0)[r]{a\\b}}\n"},
        {1, 0, "\\put(10,20){\\makebox(0,0)[lb]{\\shortstack{a\\b}}}\n"},
        {1, 1, "\\put(10,20){\\makebox(0,0)[l]{\\shortstack{a\\b}}}\n"},
        {1, 2, "\\put(10,20){\\makebox(0,0)[lt]{\\shortstack{a\\b}}}\n"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(driver_row("tpic").set_text_direction(c.direction), 1);
        EXPECT_EQ(driver_row("tpic").set_text_alignment(c.alignment), 1);
        driver_row("tpic").write_text(10, 20, "a\\b");
        EXPECT_EQ(written(), c.out);
    }
}

// LaTeX takes a slope as a pair of small whole numbers and a length measured along x, so a run of
// 100 by 200 becomes slope (1,2) and length 100.
TEST_F(TpicTest, ArrowsAreSlopeMatchedLines) {
    driver_row("tpic").draw_arrow(0, 0, 100, 200, 1);
    EXPECT_EQ(written(), "\\put(0,0){\\vector(1,2){100}}\n");
    EXPECT_EQ(tpic.pen_x, 100);
    EXPECT_EQ(tpic.pen_y, 200);
    // A vertical line has no extent along x, so its length is the y distance, 50 - 5 = 45. Without
    // a head, \line replaces \vector.
    driver_row("tpic").draw_arrow(5, 5, 5, 50, 0);
    EXPECT_EQ(written(), "\\put(5,5){\\line(0,1){45}}\n");
}

// The cases run in order on the same options, so each expected text depends on the line before it.
// Values that are omitted, zero or negative keep the earlier setting: "0 -1 0" still shows 30 4
// 0.25. Fractions are cut for the whole-number options, 12.9 to 12, and a value may be an
// expression, 2*5.
TEST_F(TpicTest, Options) {
    struct {
        const char *line, *text;
    } cases[] = {
        {"set terminal tpic", "40 6 0.100000"},
        {"set terminal tpic 30 4 0.25", "30 4 0.250000"},
        {"set terminal tpic 0 -1 0", "30 4 0.250000"},
        {"set terminal tpic 12.9", "12 4 0.250000"},
        {"set terminal tpic 50 2*5", "50 10 0.250000"},
    };
    for (const auto &c : cases) {
        line_result r = run_line(c.line);
        EXPECT_FALSE(r.failed) << c.line << r.errors;
        EXPECT_EQ(driver_options_text, c.text) << c.line;
    }
}

}  // namespace
