// show: the lines that list several axes (after a 3-D plot in parametric
// mode the u and v flags and ranges take the place of t; no command but
// splot sets last_plot_3d).
#include <gtest/gtest.h>
#include <string>
#include "commands/commands.h"
#include "commands/plot2d.h"
#include "settings/settings.h"
#include "expr/scanner.h"

namespace {

// Starts each test from the initial settings. last_plot_3d is cleared separately at the end,
// because a 1 left behind would make later tests list u and v where they expect t.
struct ShowTest : ::testing::Test {
    void SetUp() override { reset_settings_to_initial(); }
    void TearDown() override {
        reset_settings_to_initial();
        last_plot_3d = 0;
    }
};

// What show writes on standard error for one command line.
std::string show(const std::string &line) {
    command_line = line;
    // show_command is called directly, without the command loop, so the line is scanned here and
    // the current token is set to the first word, "show". An abandoned command is not caught, so
    // only lines that succeed belong here.
    token_count = scan_line(command_line);
    current_token = 0;
    testing::internal::CaptureStderr();
    show_command();
    return testing::internal::GetCapturedStderr();
}

TEST_F(ShowTest, ParametricAutoscaleNamesTheAxesOfTheLastPlot) {
    parametric_mode = 1;
    // Only u is switched off, so the OFF in the second text can come from no other axis, and its
    // absence from the first shows that u was not consulted.
    u_axis.autoscale = 0;
    EXPECT_EQ(show("show autoscale"), "\n\tautoscaling is \tt: ON, x: ON, y: ON, z: ON\n\n");
    last_plot_3d = 1;
    EXPECT_EQ(show("show autoscale"), "\n\tautoscaling is \tu: OFF, v: ON, x: ON, y: ON, z: ON\n\n");
    // Polar mode adds r between the parameters and x.
    polar_mode = 1;
    EXPECT_EQ(show("show autoscale"), "\n\tautoscaling is \tu: OFF, v: ON, r: ON, x: ON, y: ON, z: ON\n\n");
}

TEST_F(ShowTest, ShowAllGivesTheParameterRangesOfTheLastPlot) {
    parametric_mode = 1;
    last_plot_3d = 1;
    std::string all = show("show all");
    EXPECT_NE(all.find("\tterminal type is unknown \n\ttics are IN"), std::string::npos);
    // Keeping these lines in one string also checks that they follow each other directly, with no
    // trange line between them.
    EXPECT_NE(all.find("\ttime is OFF, offset at 0, 0\n\turange is [-5 : 5]\n\tvrange is [-5 : 5]\n"
                       "\txrange is [-10 : 10]\n"),
              std::string::npos);
    EXPECT_EQ(all.find("\ttrange"), std::string::npos);
}

TEST_F(ShowTest, LogscaleListsTheLogarithmicAxesInOrder) {
    struct {
        bool x, y, z;
        const char *line;
    } cases[] = {
        {false, false, false, "\tno logscaling\n"},
        {true, false, false, "\tlogscaling x (base 10) only\n"},
        {false, true, false, "\tlogscaling y (base 2) only\n"},
        {false, false, true, "\tlogscaling z (base 3) only\n"},
        {true, true, false, "\tlogscaling x (base 10) and y (base 2)\n"},
        {true, false, true, "\tlogscaling x (base 10) and z (base 3)\n"},
        {false, true, true, "\tlogscaling y (base 2) and z (base 3)\n"},
        {true, true, true, "\tlogscaling x (base 10), y (base 2) and z (base 3)\n"},
    };
    // Three different bases reveal a base printed for the wrong axis. They stay set throughout, so
    // a linear axis must be left out because of its flag and not for lack of a base.
    x_axis.log_base = 10;
    y_axis.log_base = 2;
    z_axis.log_base = 3;
    // The eight rows are all the combinations of three flags, covering each form of the sentence:
    // none, "only", "and", and the comma with "and".
    for (const auto &c : cases) {
        x_axis.is_log = c.x;
        y_axis.is_log = c.y;
        z_axis.is_log = c.z;
        // The line stands between an empty line before it and one after it.
        EXPECT_EQ(show("show logscale"), std::string("\n") + c.line + "\n") << c.line;
    }
}

}  // namespace
