// The gpic terminal: the exact text of its pictures, line chains, arrows and
// labels, and the origin option.
#include <gtest/gtest.h>
#include <string>
#include "settings/settings.h"
#include "driver_output.h"
#include "set_line.h"
#include "term/gpic.h"
#include "term/term.h"

namespace {

// Runs the gpic driver through its driver table row and compares the text it emits character for
// character. Each test selects the row with start(GPIC_ROW), issues drawing calls and then reads
// written(), which returns only the text produced since its previous call. Segments that share an
// end point grow into one open chain, and the text ending in "reset linewid" appears only once a
// later call closes it. Coordinates are printed at 300 device units to 1.000000, so 600 becomes
// 2.000000.
constexpr int16 GPIC_ROW = 16;

struct GpicTest : DriverOutputTest {
    // The origin is kept in the shared gpic object, so a value left by one test would shift the
    // coordinates that the next one expects.
    void TearDown() override {
        DriverOutputTest::TearDown();
        gpic.origin_x = gpic.origin_y = 0;
        interactive_input = 0;
    }
};

TEST_F(GpicTest, OriginOption) {
    start(GPIC_ROW);
    struct {
        const char *line;
        const char *options;
    } cases[] = {
        {"set terminal gpic 1 2", "Origin is at (1.000000,2.000000)"},
        // One number is not enough; the origin goes back to 0, 0.
        {"set terminal gpic 3", "Origin is at (0.000000,0.000000)"},
        {"set terminal gpic", "Origin is at (0.000000,0.000000)"},
        {"set terminal gpic 0.1 (-1)/3.0", "Origin is at (0.100000,-0.333333)"},
    };
    for (const auto &c : cases) {
        // Start from a value that no case expects, so a command that leaves the origin untouched
        // cannot pass as one that resets it.
        gpic.origin_x = gpic.origin_y = 7;
        line_result r = run_line(c.line);
        ASSERT_FALSE(r.failed) << c.line << ": " << r.errors;
        EXPECT_EQ(driver_options_text, c.options) << c.line;
    }
    // These values come from the last case. The members hold floats, so the expected quotient is
    // narrowed to float before the exact comparison.
    EXPECT_EQ(gpic.origin_x, 0.1f);
    EXPECT_EQ(gpic.origin_y, float(-1 / 3.0));
    make_device_ready();
    driver_row("gpic").begin_picture();
    driver_row("gpic").end_picture();
    EXPECT_EQ(written(),
              ".\\\"QUENLOW: GROFF picture using the gpic preprocessor\n"
              ".PS 5.000000 3.000000\nx=0.100000; y=-0.333333\n.PE\n");
}

TEST_F(GpicTest, LineChains) {
    start(GPIC_ROW);
    // Halves only the width: the default 5.000000 by 3.000000 picture becomes 2.500000 by 3.000000
    // in the .PS line.
    EXPECT_EQ(driver_row("gpic").apply_scale(0.5, 1), 1);
    driver_row("gpic").begin_picture();
    driver_row("gpic").set_line_type(0);
    // The -1 comes out as 65535, and 65535 / 300 gives 218.450005 in float precision. Negative
    // line coordinates therefore wrap, unlike those of arrows and texts below.
    polyline({{300, 600}, {0, 0}, {-1, 3}});
    driver_row("gpic").set_line_type(7);   // 7 mod 4: a new chain is dashed
    polyline({{0, 0}, {1500, 0}});
    driver_row("gpic").end_picture();
    EXPECT_EQ(written(),
              ".PS 2.500000 3.000000\nx=0.000000; y=0.000000\n"
              "move to (x+1.000000,y+2.000000)\n"
              "line  to (x+0.000000,y+0.000000) \\\n"
              "   then to (x+218.450005,y+0.010000); reset linewid\n"
              "move to (x+0.000000,y+0.000000)\n"
              "line dashed 0.075 to (x+5.000000,y+0.000000); reset linewid\n"
              ".PE\n");
    // Types -2 and -1 have styles of their own, while -6 wraps upwards to 2 (-6 + 8) and shares
    // its dash length.
    struct {
        int16 type;
        const char *style;
    } cases[] = {{-2, "thickness 1.0"}, {-1, ""}, {1, "dotted"}, {2, "dashed 0.05"}, {-6, "dashed 0.05"}};
    for (const auto &c : cases) {
        driver_row("gpic").set_line_type(c.type);
        polyline({{0, 0}, {3, 0}});
        // Ending the picture closes the chain, so each pass begins with a fresh "move to" and its
        // own style.
        driver_row("gpic").end_picture();
        EXPECT_EQ(written(), "move to (x+0.000000,y+0.000000)\nline " + std::string(c.style) +
                                 " to (x+0.010000,y+0.000000); reset linewid\n.PE\n")
            << c.type;
    }
}

TEST_F(GpicTest, ArrowsAndTexts) {
    start(GPIC_ROW);
    polyline({{0, 0}, {3, 0}});
    // The pending chain must be finished before the arrow text starts. The last argument chooses
    // between an arrow with a head (1) and a plain line (0).
    driver_row("gpic").draw_arrow(-3, 0, 300, 600, 1);
    driver_row("gpic").draw_arrow(0, 0, 3, 3, 0);
    EXPECT_EQ(written(),
              "move to (x+0.000000,y+0.000000)\n"
              "line  to (x+0.010000,y+0.000000); reset linewid\n"
              "arrowhead=7; arrow from x+-0.010000,y+0.000000 to x+1.000000,y+2.000000\n"
              "line from x+0.000000,y+0.000000 to x+0.010000,y+0.010000\n");
    // Text cannot be rotated; asking closes the chain.
    polyline({{0, 0}, {3, 0}});
    EXPECT_EQ(driver_row("gpic").set_text_direction(1), 0);
    EXPECT_EQ(written(), "move to (x+0.000000,y+0.000000)\nline  to (x+0.010000,y+0.000000); reset linewid\n");
    const char *placements[3] = {"ljust ", "", "rjust "};
    // The order matters: the final pass leaves alignment 2 set, which is why the quoted text after
    // the loop is expected with "rjust".
    for (int16 alignment : {0, 1, 2}) {
        EXPECT_EQ(driver_row("gpic").set_text_alignment(alignment), 1);
        driver_row("gpic").write_text(-30, 300, "a b");
        EXPECT_EQ(written(), std::string("\"a b\" ") + placements[alignment] + "at x+-0.100000,y+1.000000\n");
    }
    // A double quote inside the text is escaped, so the string stays whole.
    driver_row("gpic").write_text(0, 0, "say \"hi\"");
    EXPECT_EQ(written(), "\"say \\\"hi\\\"\" rjust at x+0.000000,y+0.000000\n");
}

TEST_F(GpicTest, MarksAreStrokedSolid) {
    start(GPIC_ROW);
    driver_row("gpic").set_line_type(1);
    current_row().draw_mark(100, 100, -1);
    // The dotted type 1 set above does not show in the mark. Nothing has closed the chain yet, so
    // the text stops without "reset linewid" or a newline.
    EXPECT_EQ(written(), "move to (x+0.333333,y+0.333333)\nline  to (x+0.333333,y+0.333333)");
    gpic_release_device();
}

}  // namespace
