// The eepic terminal: the exact text of its preamble, path commands, line
// types, marks, texts and arrows.
#include <gtest/gtest.h>
#include <string>
#include "driver_output.h"
#include "term/latex.h"
#include "term/term.h"

namespace {

// Drives the eepic terminal through its driver functions and compares the LaTeX text character for
// character. A test selects the driver with start, sends paths, marks, texts or arrows, and
// collects the output with written, which returns only what came since its last call. A path stays
// open until something ends it, so the order of calls decides where its line break appears.
constexpr int16 EEPIC_ROW = 11;

using EepicTest = DriverOutputTest;

TEST_F(EepicTest, PreambleAndPicture) {
    start(EEPIC_ROW);
    driver_row("eepic").prepare_device();
    // The pictures select \tenrm, which LaTeX2e lacks, and the marks use
    // \Diamond and \Box, which it leaves to a package: the preamble defines
    // them where nothing did.
    EXPECT_EQ(written(), "% QUENLOW: LaTeX picture using EEPIC macros\n\\setlength{\\unitlength}{0.240900pt}\n"
                         "\\ifx\\tenrm\\undefined\\font\\tenrm=cmr10\\fi\n"
                         "\\expandafter\\ifx\\csname ver@latexsym.sty\\endcsname\\relax"
                         "\\expandafter\\ifx\\csname ver@amssymb.sty\\endcsname\\relax\n"
                         "\\font\\quenlowlasy=lasy10\\def\\Diamond{\\hbox{\\quenlowlasy\\char51}}"
                         "\\def\\Box{\\hbox{\\quenlowlasy\\char50}}\\fi\\fi\n");
    EXPECT_EQ(driver_row("eepic").apply_scale(0.5, 0.5), 1);
    driver_row("eepic").begin_picture();
    // No line type is set here, yet the path gets the style of type -1. Ending the picture also
    // ends the path, hence the line break before \end{picture}.
    polyline({{1, 2}, {3, 4}});
    driver_row("eepic").end_picture();
    EXPECT_EQ(written(),
              "\\begin{picture}(750,450)(0,0)\n\\tenrm\n"
              "\\thinlines \\drawline[-50](1,2)(3,4)\n"
              "\\end{picture}\n");
}

TEST_F(EepicTest, LineTypesCycleThroughThreeCurveStyles) {
    start(EEPIC_ROW);
    struct {
        int16 type;
        const char *command;
    } cases[] = {
        {-2, "\\thicklines \\path"}, {-1, "\\thinlines \\drawline[-50]"}, {0, "\\thinlines \\path"},
        {4, "\\thicklines \\path"},  {5, "\\Thicklines \\path"},          {-3, "\\thinlines \\path"},
        {-5, "\\thicklines \\path"},
    };
    // From 0 on the styles repeat after three: 4 is 3 + 1 and gets style 1. Negative types below
    // -2 join the same cycle, so -5 = -2 * 3 + 1 is style 1 too, where the plain C++ remainder
    // would be -2.
    for (const auto &c : cases) {
        driver_row("eepic").set_line_type(c.type);
        polyline({{0, 0}, {5, 5}});
        // The move ends the open path and so writes its line break; without it the break would be
        // missing here.
        eepic_move_to(0, 0);
        EXPECT_EQ(written(), std::string(c.command) + "(0,0)(5,5)\n") << c.type;
    }
}

TEST_F(EepicTest, LongPathsSplitAfterFiftySegments) {
    start(EEPIC_ROW);
    driver_row("eepic").set_line_type(0);
    eepic_move_to(0, 0);
    for (int i = 1; i <= 120; ++i) eepic_line_to(int16(i), int16(i % 2));
    eepic_end_path();
    std::string text = written();
    // Three commands of 50, 50 and 20 segments, each from the last point of
    // the one before.
    std::string expected;
    // Neighbouring commands share a point: 50 and 100 are written twice, so the line has no gap. A
    // full command has 51 points for its 50 segments.
    for (int first : {0, 50, 100}) {
        expected += "\\thinlines \\path";
        for (int i = first; i <= std::min(first + 50, 120); ++i)
            expected += "(" + std::to_string(i) + "," + std::to_string(i % 2) + ")";
        expected += "\n";
    }
    EXPECT_EQ(text, expected);
}

TEST_F(EepicTest, MarksAndTexts) {
    start(EEPIC_ROW);
    driver_row("eepic").draw_mark(10, 20, 2);
    driver_row("eepic").draw_mark(10, 20, 18);
    driver_row("eepic").draw_mark(10, 20, -1);
    EXPECT_EQ(written(),
              "\\put(10,20){\\raisebox{-1.2pt}{\\makebox(0,0){$\\Box$}}}\n"
              "\\put(10,20){\\circle{12}}\n"
              "\\put(10,20){\\rule{.1pt}{.1pt}}\n");
    const char *expected[2][3] = {
        {"\\put(1,2){\\makebox(0,0)[l]{}}\n", "\\put(1,2){\\makebox(0,0){}}\n", "\\put(1,2){\\makebox(0,0)[r]{}}\n"},
        {"\\put(1,2){\\makebox(0,0)[lb]{\\shortstack{}}}\n", "\\put(1,2){\\makebox(0,0)[l]{\\shortstack{}}}\n",
         "\\put(1,2){\\makebox(0,0)[lt]{\\shortstack{}}}\n"},
    };
    for (int16 direction : {0, 1}) {
        EXPECT_EQ(driver_row("eepic").set_text_direction(direction), 1);
        for (int16 alignment : {0, 1, 2}) {
            EXPECT_EQ(driver_row("eepic").set_text_alignment(alignment), 1);
            // Even an empty label is written.
            driver_row("eepic").write_text(1, 2, "");
            EXPECT_EQ(written(), expected[direction][alignment]);
        }
    }
    // A text ends the open path first.
    driver_row("eepic").set_text_direction(0);
    // The loops above left direction 1 and alignment 2 set, which would put the x in a
    // \shortstack.
    driver_row("eepic").set_text_alignment(0);
    driver_row("eepic").set_line_type(0);
    polyline({{0, 0}, {1, 1}});
    driver_row("eepic").write_text(1, 2, "x");
    EXPECT_EQ(written(), "\\thinlines \\path(0,0)(1,1)\n\\put(1,2){\\makebox(0,0)[l]{x}}\n");
}

// LaTeX lines and vectors take only slopes of small whole numbers. 30 by 40 reduces to 3,4, and
// the length in braces is the horizontal extent, 30. 100 by 130 reduces only to 10,13, so it
// becomes a path with a zero-length head in the nearby direction 3,4.
TEST_F(EepicTest, ArrowsWithoutASlopeOfTheirOwnArePaths) {
    start(EEPIC_ROW);
    driver_row("eepic").set_line_type(1);
    driver_row("eepic").draw_arrow(0, 0, 30, 40, 0);
    driver_row("eepic").draw_arrow(0, 0, 40, 30, 1);
    driver_row("eepic").draw_arrow(0, 0, 100, 130, 1);
    eepic_move_to(0, 0);
    EXPECT_EQ(written(),
              "\\put(0,0){\\line(3,4){30}}\n"
              "\\put(0,0){\\vector(4,3){40}}\n"
              "\\thicklines \\path(0,0)(100,130)\\put(100,130){\\vector(3,4){0}}\n"
              "\n");
}

}  // namespace
