// The texdraw terminal: the exact text of its pictures, paths, line widths,
// text references, marks and arrows.
#include <gtest/gtest.h>
#include <string>
#include "driver_output.h"
#include "term/latex.h"
#include "term/term.h"

namespace {

// Tests start the driver by this index but call it by name, so both must lead to the same row.
constexpr int16 TEXDRAW_ROW = 33;

using TexdrawTest = DriverOutputTest;

// The macros are defined once per document, guarded by \pathDEFINED. \path moves to its first
// point, then \futurelet looks at what follows, and \cpath draws a line for each further pair as
// long as the next token is an opening bracket. The last two moves name the corners of the full
// 1500 by 900 surface.
const char *const picture_header =
    "\\begin{texdraw}\n\\normalsize\n\\ifx\\pathDEFINED\\relax\\else\\let\\pathDEFINED\\relax\n"
    " \\def\\QtGfr{\\ifx (\\TGre \\let\\YhetT\\cpath\\else\\let\\YhetT\\relax\\fi\\YhetT}\n"
    " \\def\\path (#1 #2){\\move (#1 #2)\\futurelet\\TGre\\QtGfr}\n"
    " \\def\\cpath (#1 #2){\\lvec (#1 #2)\\futurelet\\TGre\\QtGfr}\n"
    "\\fi\n\\drawdim pt\n\\setunitscale 0.24\n\\linewd 3\n\\textref h:L v:C\n"
    "\\move (0 0)\\move (1500 900)\n";

// The line break after (5 5) ends the run of brackets, so the next line must open with \cpath,
// which draws on from the last point; \path would leave a gap. Ending the picture closes the open
// line.
TEST_F(TexdrawTest, PictureAndPathLines) {
    start(TEXDRAW_ROW);
    driver_row("texdraw").prepare_device();
    EXPECT_EQ(written(), "% QUENLOW: LaTeX using TEXDRAW macros\n");
    driver_row("texdraw").begin_picture();
    EXPECT_EQ(written(), picture_header);
    // Seven segments: the start and five points, then a continuation line.
    polyline({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}});
    driver_row("texdraw").end_picture();
    EXPECT_EQ(written(),
              "\\path (0 0)(1 1)(2 2)(3 3)(4 4)(5 5)\n"
              "\\cpath (6 6)(7 7)\n"
              "\\end{texdraw}\n");
}

TEST_F(TexdrawTest, ScalingChangesTheExtentsOnly) {
    start(TEXDRAW_ROW);
    EXPECT_EQ(driver_row("texdraw").apply_scale(0.5, 0.5), 1);
    EXPECT_EQ(current_row().x_extent, 750);
    EXPECT_EQ(current_row().y_extent, 450);
    // The renderer already drew into the smaller surface.
    driver_row("texdraw").begin_picture();
    // Throws away the header, so that the next comparison sees just what the drawing calls add.
    written();
    // These points lie inside the reduced 750 by 450 surface and must come out unchanged; scaling
    // them again would shrink the picture twice.
    polyline({{700, 400}, {10, 20}});
    driver_row("texdraw").draw_arrow(-10, 20, 700, 400, 1);
    driver_row("texdraw").end_picture();
    // An arrow neither ends the path line nor one of its own.
    EXPECT_EQ(written(), "\\path (700 400)(10 20)\\move (-10 20)\\avec (700 400)\n\\end{texdraw}\n");
}

// Line types from 0 up select a width by their remainder modulo 3: 3, 4 or 6. The cases build on
// each other, since the width is compared with the last one written: type 1 prints nothing because
// -2 has just set 4.
TEST_F(TexdrawTest, WidthIsWrittenOnlyWhenItChanges) {
    start(TEXDRAW_ROW);
    driver_row("texdraw").begin_picture();
    written();
    struct {
        int16 type;
        const char *width;
    } cases[] = {
        {-1, ""},   // same width 3 as line type 0
        {0, ""},
        {2, "\\linewd 6\n"},
        {5, ""},    // 5 mod 3 is 2 again
        {-2, "\\linewd 4\n"},
        {1, ""},
        {-3, "\\linewd 3\n"},   // below -2 wraps to 0
    };
    for (const auto &c : cases) {
        driver_row("texdraw").set_line_type(c.type);
        polyline({{1, 2}, {3, 4}});
        // Moving away from the end of the path closes its line, so each case's output is complete
        // and the next starts a new \path.
        driver_row("texdraw").move_to(0, 0);
        EXPECT_EQ(written(), std::string(c.width) + "\\path (1 2)(3 4)\n") << c.type;
    }
}

TEST_F(TexdrawTest, TextReferenceIsWrittenWhenItChanges) {
    start(TEXDRAW_ROW);
    driver_row("texdraw").begin_picture();
    written();
    // Setting alignment or direction writes nothing yet; the reference goes out with the next text
    // that needs a different one. Label "b" therefore carries none.
    EXPECT_EQ(driver_row("texdraw").set_text_alignment(1), 1);
    driver_row("texdraw").write_text(-5, 6, "a");
    driver_row("texdraw").write_text(7, 8, "b");
    EXPECT_EQ(driver_row("texdraw").set_text_direction(1), 1);
    EXPECT_EQ(driver_row("texdraw").set_text_alignment(2), 1);
    driver_row("texdraw").write_text(7, 8, "c");
    EXPECT_EQ(written(),
              "\\move (-5 6)\\textref h:C v:C \\htext{a}\n"
              "\\move (7 8)\\htext{b}\n"
              "\\move (7 8)\\textref h:R v:C \\vtext{c}\n");
    // Marks are centred; each picture starts with the left reference.
    driver_row("texdraw").draw_mark(1, 2, 6);
    driver_row("texdraw").draw_mark(1, 2, -1);
    driver_row("texdraw").set_text_alignment(1);
    driver_row("texdraw").set_text_direction(0);
    // The last reference written was centred, but the new header sets h:L again. The remembered
    // state must follow it, or "d" would be placed left-aligned.
    driver_row("texdraw").end_picture();
    driver_row("texdraw").begin_picture();
    written();
    driver_row("texdraw").write_text(1, 1, "d");
    EXPECT_EQ(written(), "\\move (1 1)\\textref h:C v:C \\htext{d}\n");
}

TEST_F(TexdrawTest, Marks) {
    start(TEXDRAW_ROW);
    driver_row("texdraw").begin_picture();
    written();
    // The first mark switches the reference to centred and the later ones rely on it. Outlines are
    // relative steps that add up to zero, so they close: the square starts 12 left and below and
    // has sides of 24.
    driver_row("texdraw").draw_mark(1, 2, 0);
    driver_row("texdraw").draw_mark(1, 2, 2);
    driver_row("texdraw").draw_mark(1, 2, 4);
    driver_row("texdraw").draw_mark(1, 2, 18);
    driver_row("texdraw").draw_mark(1, 2, 23);
    driver_row("texdraw").draw_mark(1, 2, -1);
    EXPECT_EQ(written(),
              // Diamond, square and triangle are paths centred on the point.
              "\\move (1 2)\n\\textref h:C v:C \\rmove(0 14)\\rlvec(14 -14)\\rlvec(-14 -14)\\rlvec(-14 14)\\rlvec(14 14)\n"
              "\\move (1 2)\n\\rmove(-12 -12)\\rlvec(24 0)\\rlvec(0 24)\\rlvec(-24 0)\\rlvec(0 -24)\n"
              "\\move (1 2)\n\\rmove(0 15)\\rlvec(16 -30)\\rlvec(-32 0)\\rlvec(16 30)\n"
              "\\move (1 2)\n\\lcir r:9\n"
              "\\move (1 2)\n\\fcir f:0.9 r:16\n"
              "\\move (1 2)\n\\htext{$\\cdot$}\n");
}

}  // namespace
