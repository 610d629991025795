// The latex and emtex terminals: the exact text of preambles, pictures,
// rules, dotted lines, emTeX lines, marks, texts and arrows, and the font
// options.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include "settings/settings.h"
#include "driver_output.h"
#include "set_line.h"
#include "term/latex.h"
#include "term/term.h"

namespace {

constexpr int16 EMTEX_ROW = 12;
constexpr int16 LATEX_ROW = 22;

struct LatexTest : DriverOutputTest {
    void TearDown() override {
        DriverOutputTest::TearDown();
        latex.font = "cmr";
        latex.font_size = 10;
        interactive_input = 0;
    }
};

const char *const box_04 = "\\sbox{\\plotpoint}{\\rule[-0.200pt]{0.400pt}{0.400pt}}%\n";
// The definitions of the diamond and square marks' symbols in the preamble.
const char *const mark_symbols = "\\expandafter\\ifx\\csname ver@latexsym.sty\\endcsname\\relax"
                  "\\expandafter\\ifx\\csname ver@amssymb.sty\\endcsname\\relax\n"
                  "\\font\\quenlowlasy=lasy10\\def\\Diamond{\\hbox{\\quenlowlasy\\char51}}"
                  "\\def\\Box{\\hbox{\\quenlowlasy\\char50}}\\fi\\fi\n";

TEST_F(LatexTest, PreambleAndPicture) {
    start(0);
    driver_row("latex").prepare_device();
    EXPECT_EQ(written(),
              "% QUENLOW: LaTeX picture\n"
              "\\setlength{\\unitlength}{0.240900pt}\n"
              "\\ifx\\plotpoint\\undefined\\newsavebox{\\plotpoint}\\fi\n" +
                  std::string(mark_symbols) + box_04);
    current_driver = LATEX_ROW;
    EXPECT_EQ(driver_row("latex").apply_scale(0.5, 2), 1);
    EXPECT_EQ(current_row().x_extent, 750);
    EXPECT_EQ(current_row().y_extent, 1800);
    driver_row("latex").begin_picture();
    // The preparation forgot the plot point size, so the first line type of
    // the picture sets the box again.
    driver_row("latex").set_line_type(-2);
    driver_row("latex").end_picture();
    EXPECT_EQ(written(), "\\begin{picture}(750,1800)(0,0)\n\\font\\quenlow=cmr10 at 10pt\n\\quenlow\n" +
                             std::string(box_04) + "\\end{picture}\n");
}

TEST_F(LatexTest, ScaledExtentsSaturate) {
    EXPECT_EQ(scaled_extent(1500, 100), 65535);
    EXPECT_EQ(scaled_extent(1500, -1), 0);
    EXPECT_EQ(scaled_extent(900, NAN), 0);
    EXPECT_EQ(scaled_extent(900, 0.99999), 899);
}

TEST_F(LatexTest, FontOptions) {
    struct {
        const char *line;
        const char *options;
        const char *font_line;
        int char_height, char_width;
    } cases[] = {
        // The text sizes are the 10-point ones (45 by 22) scaled to the font.
        {"set terminal latex courier 12", "courier 12 point", "\\font\\quenlow=cmtt10 at 12pt\n", 54, 26},
        {"set terminal latex r", "roman 10 point", "\\font\\quenlow=cmr10 at 10pt\n", 45, 22},
        {"set terminal emtex 3*3", "roman 9 point", "\\font\\quenlow=cmr10 at 9pt\n", 40, 19},
        // A size below 0 gives no text height rather than a huge one.
        {"set terminal latex -4", "roman -4 point", "\\font\\quenlow=cmr10 at -4pt\n", 0, 0},
    };
    start(LATEX_ROW);
    for (const auto &c : cases) {
        latex.font = "cmr";
        latex.font_size = 10;
        std::copy(std::begin(saved_table), std::end(saved_table), output_driver_table);
        line_result r = run_line(c.line);
        ASSERT_FALSE(r.failed) << c.line << ": " << r.errors;
        EXPECT_EQ(driver_options_text, c.options) << c.line;
        EXPECT_EQ(current_row().char_height, c.char_height) << c.line;
        EXPECT_EQ(current_row().char_width, c.char_width) << c.line;
        driver_row("latex").begin_picture();
        std::string text = written();
        EXPECT_NE(text.find(c.font_line), std::string::npos) << c.line << ":\n" << text;
    }
    // "default" resets the font and its size.
    line_result r = run_line("set terminal latex default");
    ASSERT_FALSE(r.failed) << r.errors;
    EXPECT_EQ(driver_options_text, "roman 10 point");
    release_device_if_ready();
}

TEST_F(LatexTest, HorizontalPiecesJoinIntoOneRule) {
    start(LATEX_ROW);
    driver_row("latex").set_line_type(0);
    written();
    polyline({{100, 100}, {200, 100}, {300, 100}});
    EXPECT_EQ(written(), "");
    // A rule that cannot join writes the pending one.
    driver_row("latex").line_to(300, 150);
    EXPECT_EQ(written(), "\\put(100.0,100.0){\\rule[-0.200pt]{48.180pt}{0.400pt}}\n");
    // A line going back the other way does not join; the vertical rule
    // pending is written upwards from its lower end at the line type change.
    driver_row("latex").line_to(300, 120);
    EXPECT_EQ(written(), "\\put(300.0,100.0){\\rule[-0.200pt]{0.400pt}{12.045pt}}\n");
    driver_row("latex").set_line_type(2);
    EXPECT_EQ(written(),
              "\\put(300.0,120.0){\\rule[-0.200pt]{0.400pt}{7.227pt}}\n"
              "\\sbox{\\plotpoint}{\\rule[-0.400pt]{0.800pt}{0.800pt}}%\n");
    // A rule shorter than the line width is the plot point box.
    polyline({{10, 10}, {11, 10}});
    driver_row("latex").end_picture();
    EXPECT_EQ(written(), "\\put(10.0,10.0){\\usebox{\\plotpoint}}\n\\end{picture}\n");
}

TEST_F(LatexTest, SlopedLinesAreStaircasesOfRules) {
    start(LATEX_ROW);
    driver_row("latex").set_line_type(0);
    written();
    polyline({{0, 0}, {100, 50}});
    EXPECT_EQ(written(),
              "\\multiput(0.00,0.58)(1.003,0.498){97}{\\rule{0.900pt}{0.120pt}}\n"
              "\\multiput(0.00,-0.83)(98.132,50.000){2}{\\rule{0.450pt}{0.400pt}}\n");
    // Steep and backwards: the rules stand upright.
    polyline({{10, 10}, {0, -40}});
    EXPECT_EQ(written(),
              "\\multiput(8.92,1.28)(-0.491,-2.580){17}{\\rule{0.118pt}{2.100pt}}\n"
              "\\multiput(9.17,5.64)(-10.000,-45.641){2}{\\rule{0.400pt}{1.050pt}}\n");
    // Short enough for one rule.
    polyline({{0, 0}, {3, 1}});
    EXPECT_EQ(written(),
              "\\put(0,-0.33){\\rule{0.723pt}{0.400pt}}\n"
              "\\multiput(0.00,-0.83)(1.500,1.000){2}{\\rule{0.361pt}{0.400pt}}\n");
    // A zero-length line at the start of a path is a plot point (and the
    // path still starts there); later in the path it draws nothing.
    polyline({{7, 8}, {7, 8}, {7, 8}, {7, 30}, {7, 30}});
    EXPECT_EQ(written(), "\\put(7,8){\\usebox{\\plotpoint}}\n\\put(7,8){\\usebox{\\plotpoint}}\n");
}

TEST_F(LatexTest, DottedLinesCarryTheirSpacingAcrossSegments) {
    start(LATEX_ROW);
    driver_row("latex").set_line_type(1);   // dots every 5 pt, 20.756 units
    written();
    polyline({{0, 0}, {30, 0}, {60, 0}});
    EXPECT_EQ(written(),
              "\\multiput(0,0)(20.756,0.000){2}{\\usebox{\\plotpoint}}\n"
              "\\put(41.51,0.00){\\usebox{\\plotpoint}}\n");
    // The interrupted path gets a dot at its end.
    driver_row("latex").move_to(0, 100);
    EXPECT_EQ(written(), "\\put(60,0){\\usebox{\\plotpoint}}\n");
    // The second segment is too short for a dot: an empty multiput, and
    // the phase grows by its length.
    driver_row("latex").line_to(0, 110);
    driver_row("latex").line_to(0, 120);
    EXPECT_EQ(written(),
              "\\put(0.00,100.00){\\usebox{\\plotpoint}}\n"
              "\\multiput(0,110)(0.000,20.756){0}{\\usebox{\\plotpoint}}\n");
    driver_row("latex").line_to(0, 130);
    EXPECT_EQ(written(), "\\put(0.00,120.76){\\usebox{\\plotpoint}}\n");
    driver_row("latex").end_picture();
    EXPECT_EQ(written(), "\\put(0,130){\\usebox{\\plotpoint}}\n\\end{picture}\n");
}

TEST_F(LatexTest, MarksCycleThroughTwelveSymbols) {
    start(LATEX_ROW);
    driver_row("latex").draw_mark(10, 20, 0);
    driver_row("latex").draw_mark(10, 20, 13);
    driver_row("latex").draw_mark(10, 20, 11);
    driver_row("latex").draw_mark(10, 20, -1);
    EXPECT_EQ(written(),
              "\\put(10,20){\\raisebox{-.8pt}{\\makebox(0,0){$\\Diamond$}}}\n"
              "\\put(10,20){\\makebox(0,0){$+$}}\n"
              "\\put(10,20){\\circle*{24}}\n"
              "\\put(10,20){\\rule{1pt}{1pt}}\n");
}

TEST_F(LatexTest, TextsAndTheirPlacement) {
    start(LATEX_ROW);
    EXPECT_EQ(driver_row("latex").set_text_direction(1), 1);
    struct {
        int16 alignment;
        const char *text;
        const char *expected;
    } cases[] = {
        {0, "plain", "\\put(5,6){\\makebox(0,0)[l]{plain}}\n"},
        {1, "one\\\\two", "\\put(5,6){\\makebox(0,0){\\shortstack{one\\\\two}}}\n"},
        {2, "$\\alpha$", "\\put(5,6){\\makebox(0,0)[r]{$\\alpha$}}\n"},
        // A backslash and the character after it are one pair: "\\\\" after
        // an odd backslash is no line break, nor is a backslash at the end.
        {0, "a\\\\\\b", "\\put(5,6){\\makebox(0,0)[l]{\\shortstack{a\\\\\\b}}}\n"},
        {0, "\\a\\", "\\put(5,6){\\makebox(0,0)[l]{\\a\\}}\n"},
        {0, "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(driver_row("latex").set_text_alignment(c.alignment), 1);
        driver_row("latex").write_text(5, 6, c.text);
        EXPECT_EQ(written(), c.expected) << c.text;
    }
}

TEST_F(LatexTest, ArrowsMatchTheSlopesLatexHas) {
    start(LATEX_ROW);
    driver_row("latex").set_line_type(0);
    written();
    driver_row("latex").draw_arrow(0, 0, 100, 200, 1);
    driver_row("latex").draw_arrow(50, 50, 50, 10, 1);
    driver_row("latex").draw_arrow(50, 50, 10, 50, 0);
    driver_row("latex").draw_arrow(100, 100, 70, 10, 0);
    EXPECT_EQ(written(),
              "\\put(0,0){\\vector(1,2){100}}\n"
              "\\put(50,50){\\vector(0,-1){40}}\n"
              "\\put(50,50){\\line(-1,0){40}}\n"
              "\\put(100,100){\\line(-1,-3){30}}\n");
    // No slope of its own: rules of line type 0 and a head of the closest
    // slope, (3,4).
    driver_row("latex").draw_arrow(0, 0, 100, 130, 1);
    EXPECT_EQ(written(),
              "\\multiput(0.58,0.00)(0.499,0.650){197}{\\rule{0.120pt}{0.620pt}}\n"
              "\\multiput(-0.83,0.00)(100.000,128.713){2}{\\rule{0.400pt}{0.310pt}}\n"
              "\\put(100,130){\\vector(3,4){0}}\n");
}

TEST_F(LatexTest, EmtexDrawsSolidLinesWithSpecials) {
    start(EMTEX_ROW);
    // Each output file defines the plot point and the line width itself,
    // however many files were written before.
    for (int file = 0; file < 2; ++file) {
        driver_row("emtex").prepare_device();
        EXPECT_EQ(written(),
                  "% QUENLOW: LaTeX picture with emtex specials\n"
                  "\\setlength{\\unitlength}{0.240900pt}\n"
                  "\\ifx\\plotpoint\\undefined\\newsavebox{\\plotpoint}\\fi\n" +
                      std::string(mark_symbols) +
                      "\\sbox{\\plotpoint}{\\rule[-0.200pt]{0.400pt}{0.400pt}}%\n"
                      "\\special{em:linewidth 0.4pt}%\n");
    }
    driver_row("latex").set_line_type(4);
    polyline({{0, 0}, {10, 5}, {10, 5}, {20, 0}});
    driver_row("latex").move_to(3, 3);
    driver_row("latex").line_to(3, 3);
    EXPECT_EQ(written(),
              "\\sbox{\\plotpoint}{\\rule[-0.600pt]{1.200pt}{1.200pt}}%\n"
              "\\special{em:linewidth 1.2pt}%\n"
              "\\put(0,0){\\special{em:moveto}}\n"
              "\\put(10,5){\\special{em:lineto}}\n"
              "\\put(20,0){\\special{em:lineto}}\n"
              "\\put(3,3){\\special{em:moveto}}\n");
    // An arrow without a slope of its own is an emTeX line.
    driver_row("latex").draw_arrow(0, 0, 100, 130, 1);
    EXPECT_EQ(written(),
              "\\sbox{\\plotpoint}{\\rule[-0.200pt]{0.400pt}{0.400pt}}%\n"
              "\\special{em:linewidth 0.4pt}%\n"
              "\\put(0,0){\\special{em:moveto}}\n"
              "\\put(100,130){\\special{em:lineto}}\n"
              "\\put(100,130){\\vector(3,4){0}}\n");
    // Dotted line types still draw dots. The emtex end writes no pending
    // dot, nor does the next picture.
    driver_row("latex").set_line_type(1);
    polyline({{0, 0}, {10, 0}});
    driver_row("emtex").end_picture();
    driver_row("latex").set_line_type(1);
    EXPECT_EQ(written(),
              "\\put(0.00,0.00){\\usebox{\\plotpoint}}\n"
              "\\end{picture}\n");
    driver_row("emtex").release_device();
    EXPECT_EQ(latex.emtex_mode, 0);
}

}  // namespace
