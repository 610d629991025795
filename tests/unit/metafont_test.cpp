// The mf terminal: the preamble, characters, pens, the dash walk along
// lines, arrows and texts.
#include <gtest/gtest.h>
#include <string>
#include "driver_output.h"
#include "term/metafont.h"

namespace {

// The index of the mf terminal in output_driver_table. It must name the same row that
// driver_row("mf") finds, since the tests use both.
constexpr int16 MF_ROW = 23;

// Starts each test inside an open character at full scale, with the text written so far already
// taken away.
struct MetafontTest : DriverOutputTest {
    // The scale comes before the picture because the character's size is written when the picture
    // begins. The last call discards that text, so tests see only their own output.
    void SetUp() override {
        start(MF_ROW);
        driver_row("mf").apply_scale(1, 1);
        driver_row("mf").begin_picture();
        written();
    }
    // The scale, alignment and angle outlive a test, so they are put back to keep the tests
    // independent of their order.
    void TearDown() override {
        DriverOutputTest::TearDown();
        driver_row("mf").apply_scale(1, 1);
        mf.text_alignment = mf.text_angle = 0;
    }
    void line(int x0, int y0, int x1, int y1) {
        driver_row("mf").move_to(int16(x0), int16(y0));
        driver_row("mf").line_to(int16(x1), int16(y1));
    }
};

TEST_F(MetafontTest, PreambleCharactersAndEnd) {
    // Preparing the device starts the character codes at 0 again, although SetUp has already begun
    // a picture. The two pictures below therefore get codes 0 and 1.
    driver_row("mf").prepare_device();
    const std::string preamble = written();
    EXPECT_TRUE(preamble.starts_with("if unknown cmbase: input cmbase fi\n\ntracingstats:=1;\npicture r[];\n"));
    EXPECT_NE(preamble.find("input romspl.mf %Lowercase specials (dotless \\i, ligature \\ae, etc.)\n"
                            "input romspu.mf %Uppercase specials (\\AE, \\OE, \\O)\n"),
              std::string::npos);
    EXPECT_NE(preamble.find("  draw z1--z2;\t % bar\n"), std::string::npos);
    EXPECT_TRUE(preamble.ends_with("th#=0.4pt#; define_whole_pixels(th);\n"
                                   "\npath arrowhead;\n"
                                   "arrowhead = (-7pt,-2pt){dir30}..(-6pt,0pt)..{dir150}(-7pt,2pt) &\n"
                                   "  (-7pt,2pt)--(0pt,0pt)--(-7pt,-2pt) & cycle;\n"));
    EXPECT_EQ(mf.char_code, 0);

    // Half scale turns 1500 by 900 units into 750 by 450 and 5 by 3 inches into 2.5 by 1.5. The
    // unit lengths a and b are the character's size divided by these extents.
    EXPECT_EQ(driver_row("mf").apply_scale(0.5, 0.5), 1);
    EXPECT_EQ(output_driver_table[MF_ROW].x_extent, 750);
    EXPECT_EQ(output_driver_table[MF_ROW].y_extent, 450);
    driver_row("mf").begin_picture();
    driver_row("mf").end_picture();
    // A scale applies to the full size and not to the current one, so 1 brings back 1500 by 900
    // after the 0.5.
    driver_row("mf").apply_scale(1, 1);
    driver_row("mf").begin_picture();
    driver_row("mf").end_picture();
    driver_row("mf").release_device();
    EXPECT_EQ(written(),
              "\n\nbeginchar(0,2.5in#,1.5in#,0);\na:=w/750;b:=h/450;\nendchar;\n"
              "\n\nbeginchar(1,5in#,3in#,0);\na:=w/1500;b:=h/900;\nendchar;\n"
              "end.\n");
}

// A pen is written only when its width differs from the last one picked up. Types 0, 1, -2 and 9
// all use 1.5, so going from 0 to 1 or from -2 to 9 writes nothing.
TEST_F(MetafontTest, PensArePickedUpWhenTheWidthChanges) {
    struct {
        int16 type;
        const char *out;
    } cases[] = {
        {0, "pickup pencircle scaled 1.5th;\n"},   // the first in the character
        {1, ""},
        {-1, "pickup pencircle scaled 1th;\n"},
        {-1, ""},
        {-2, "pickup pencircle scaled 1.5th;\n"},
        {9, ""},
    };
    for (const auto &c : cases) {
        driver_row("mf").set_line_type(c.type);
        EXPECT_EQ(written(), c.out) << c.type;
    }
    // Every character picks up its pen again.
    driver_row("mf").begin_picture();
    written();
    // The width is the same 1.5 as before, so this output comes only from the new character having
    // forgotten its pen.
    driver_row("mf").set_line_type(-2);
    EXPECT_EQ(written(), "pickup pencircle scaled 1.5th;\n");
}

TEST_F(MetafontTest, SolidLines) {
    driver_row("mf").set_line_type(0);
    written();
    // The second call ends where the path already is, and a line without length is written as a
    // dot.
    line(1, 1, 5, 5);
    driver_row("mf").line_to(5, 5);
    EXPECT_EQ(written(), "draw (1a,1b)--(5a,5b);\ndrawdot (5a,5b);\n");
}

TEST_F(MetafontTest, DashPatternRunsOnAcrossSegments) {
    driver_row("mf").set_line_type(1);   // 15 on, 10 off
    written();
    // One dash and gap take 25 units, so 100 units hold exactly four of each and the corner falls
    // on the start of a dash.
    line(0, 0, 100, 0);
    // The segment ends with the fourth gap: the next begins with a dash.
    driver_row("mf").line_to(100, 50);
    EXPECT_EQ(written(),
              "draw (0a,0b)--(15a,0b);\ndraw (25a,0b)--(40a,0b);\ndraw (50a,0b)--(65a,0b);\n"
              "draw (75a,0b)--(90a,0b);\n"
              "draw (100a,0b)--(100a,15b);\ndraw (100a,25b)--(100a,40b);\n");

    // 10 on, 6 off along a slope of length 50: rounded points, and the rest
    // of the segment drawn in a dash.
    driver_row("mf").set_line_type(4);
    // The slope is 3-4-5, so 10 units along it reach (6,8). The gap ends at 16, which is
    // (9.6,12.8) and rounds to (10,13). The fourth dash starts at 48 and has only 2 units before
    // the segment ends at 50.
    line(0, 0, 30, 40);
    EXPECT_EQ(written(),
              "draw (0a,0b)--(6a,8b);\ndraw (10a,13b)--(16a,21b);\ndraw (19a,26b)--(25a,34b);\n"
              "draw (29a,38b)--(30a,40b);\n");
    // 8 of that dash are left for the next segment, which ends in a gap.
    driver_row("mf").line_to(30, 50);
    // The remaining 8 units of the dash run from 40 to 48, and the last 2 units lie in the gap.
    EXPECT_EQ(written(), "draw (30a,40b)--(30a,48b);\n");

    // A point: a dot in a dash, nothing in a gap.
    line(7, 7, 7, 7);
    // The path before stopped in a gap, yet this point is drawn: a move starts the pattern again
    // with a dash.
    EXPECT_EQ(written(), "drawdot (7a,7b);\n");
    // The 12 units are a dash of 10 and 2 units of gap, so the repeated point that follows lies in
    // the gap and draws nothing.
    line(0, 0, 12, 0);
    driver_row("mf").line_to(12, 0);
    EXPECT_EQ(written(), "draw (0a,0b)--(10a,0b);\n");
}

TEST_F(MetafontTest, Arrows) {
    driver_row("mf").set_line_type(0);
    written();
    // The arrowhead path has its tip at the origin, so turning it by the direction of the line and
    // shifting it to the end puts the tip exactly on the end point.
    driver_row("mf").draw_arrow(0, 0, 100, 50, 1);
    driver_row("mf").draw_arrow(0, 0, 0, 30, 0);
    EXPECT_EQ(written(),
              "draw (0a,0b)--(100a,50b);\nfill arrowhead rotated angle(100,50) shifted (100a,50b);\n"
              "draw (0a,0b)--(0a,30b);\n");
    // Metafont has no angle of a point: the head points down.
    driver_row("mf").draw_arrow(9, 9, 9, 9, 1);
    EXPECT_EQ(written(), "drawdot (9a,9b);\nfill arrowhead rotated angle(0,-1) shifted (9a,9b);\n");
}

// Alignments 0, 1 and 2 are written as 1, 2 and 3, and an unknown one such as 5 as 0. Direction 1
// gives 90 degrees and -1 gives 0. Double quotes become single ones, since a double quote would
// end the Metafont string.
TEST_F(MetafontTest, Texts) {
    struct {
        int16 direction, alignment;
        const char *out;
    } cases[] = {
        {0, 0, "put_text(\"say 'hi'\",10a,20b,0,1);\n"},
        {0, 1, "put_text(\"say 'hi'\",10a,20b,0,2);\n"},
        {1, 2, "put_text(\"say 'hi'\",10a,20b,90,3);\n"},
        {-1, 5, "put_text(\"say 'hi'\",10a,20b,0,0);\n"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(driver_row("mf").set_text_direction(c.direction), 1);
        EXPECT_EQ(driver_row("mf").set_text_alignment(c.alignment), 1);
        const char text[] = "say \"hi\"";
        driver_row("mf").write_text(10, 20, text);
        EXPECT_EQ(written(), c.out);
        // The quotes are replaced only in the output; the caller's text must come back unchanged.
        EXPECT_EQ(std::string(text), "say \"hi\"");
    }
}

}  // namespace
