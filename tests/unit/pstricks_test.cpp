// The pstricks terminal: the exact text of its preamble, polylines, line
// styles, dots, arrows and labels.
#include <gtest/gtest.h>
#include <string>
#include "driver_output.h"
#include "term/latex.h"
#include "term/term.h"

namespace {

// Drives the pstricks driver call by call and compares the LaTeX text it produces character for
// character. A test starts the row by its number and then reaches it by name, so the number here
// must be the position of "pstricks" in the driver table. written() hands back only the text since
// it was last read, so a check covers just the calls after the previous check. A line type shows
// up in front of each \psline, and the text of a path is complete once a later move or the end of
// the picture closes it.
constexpr int16 PSTRICKS_ROW = 31;

using PstricksTest = DriverOutputTest;

TEST_F(PstricksTest, PreambleAndPicture) {
    start(PSTRICKS_ROW);
    driver_row("pstricks").prepare_device();
    EXPECT_EQ(written(),
              "% QUENLOW: LaTeX picture using PSTRICKS macros\n"
              "\\psset{unit=0.240900pt}\n"
              "\\psset{arrowsize=3pt 3.2 1.4 .3}\n"
              "\\ifx\\tenrm\\undefined\\font\\tenrm=cmr10\\fi\n");
    EXPECT_EQ(driver_row("pstricks").apply_scale(1, 0.5), 1);
    driver_row("pstricks").begin_picture();
    driver_row("pstricks").set_line_type(-2);
    polyline({{1, 2}, {3, 4}, {5, 6}});
    driver_row("pstricks").end_picture();
    EXPECT_EQ(written(),
              "\\begin{pspicture}(0,0)(1500,450)\n\\tenrm\n"
              "\\psset{linewidth=0.35pt,linestyle=solid}\\psline(1,2)(3,4)(5,6)\n"
              "\\end{pspicture}\n");
}

TEST_F(PstricksTest, LineStylesAndLongPolylines) {
    start(PSTRICKS_ROW);
    driver_row("pstricks").set_line_type(6);   // 6 mod 4: dotted, 3 pt apart
    driver_row("pstricks").move_to(0, 0);
    // A path takes 50 points after its start. The 51st makes the driver begin a new \psline, which
    // repeats the style and starts again at (50,0), so the line has no gap.
    for (int i = 1; i <= 51; ++i) driver_row("pstricks").line_to(int16(i), 0);
    driver_row("pstricks").move_to(0, 0);
    std::string style = "\\psset{linewidth=0.35pt,linestyle=dotted,dotsep=3pt}";
    std::string expected = style + "\\psline(0,0)";
    for (int i = 1; i <= 50; ++i) expected += "(" + std::to_string(i) + ",0)";
    expected += "\n" + style + "\\psline(50,0)(51,0)\n";
    EXPECT_EQ(written(), expected);
    // Coordinates of lines are unsigned 16-bit values.
    driver_row("pstricks").set_line_type(-7);   // wraps to 1
    // As an unsigned 16-bit value, -1 is 65536 - 1 = 65535. Arrows differ: the next test expects
    // -1 to stay signed.
    polyline({{-1, 0}, {2, 3}});
    driver_row("pstricks").move_to(0, 0);
    EXPECT_EQ(written(), "\\psset{linewidth=0.35pt,linestyle=dashed,dash=5pt 3pt}\\psline(65535,0)(2,3)\n");
}

TEST_F(PstricksTest, DotsArrowsAndLabels) {
    start(PSTRICKS_ROW);
    driver_row("pstricks").draw_mark(3, 4, -1);
    driver_row("pstricks").draw_mark(3, 4, 13);
    driver_row("pstricks").draw_mark(3, 4, 11);
    driver_row("pstricks").draw_arrow(-1, 2, 3, 4, 1);
    driver_row("pstricks").draw_arrow(1, 2, 3, 4, 0);
    EXPECT_EQ(written(),
              "\\qdisk(3,4){0.250000pt}\n"
              "\\psset{dotstyle=+}\\psdots(3,4)\n"
              "\\psset{dotstyle=*}\\psdots(3,4)\n"
              "\\psline[linestyle=solid]{->}(-1,2)(3,4)\n"
              "\\psline[linestyle=solid](1,2)(3,4)\n");
    // Alignment 0 gives [l] and 2 gives [r], while 1 writes no reference point because \rput
    // centres by default. Direction 1 adds the rotation {L}.
    struct {
        int16 direction, alignment;
        const char *expected;
    } cases[] = {
        {0, 0, "\\rput[l](5,6){t}\n"},
        {0, 1, "\\rput(5,6){t}\n"},
        {1, 2, "\\rput[r]{L}(5,6){t}\n"},
        {1, 1, "\\rput{L}(5,6){t}\n"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(driver_row("pstricks").set_text_direction(c.direction), 1);
        EXPECT_EQ(driver_row("pstricks").set_text_alignment(c.alignment), 1);
        driver_row("pstricks").write_text(5, 6, "t");
        EXPECT_EQ(written(), c.expected);
    }
}

}  // namespace
