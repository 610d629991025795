// The plot and replot commands and the 2-D evaluation, seen through the
// table output and through the curve list the evaluation builds.
#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <memory>
#include <cmath>
#include <string>
#include <utility>
#include <vector>
#include "commands/commands.h"
#include "commands/plot2d.h"
#include "settings/settings.h"
#include "expr/parse.h"
#include "expr/scanner.h"
#include "expr/userdefs.h"
#include "base/interrupt.h"
#include "term/term.h"
#include "plot_fixture.h"

namespace {

// Runs command lines with the "table" terminal selected.
struct Plot2dTest : PlotFixture {
    // The evaluation of an item list without drawing, as plot would run it.
    std::unique_ptr<plot_frame> build(const std::string &items) {
        // The scanner and the evaluation share these globals, so the line must be scanned and the
        // token index put back to 0 before build_2d_plot runs. The list starts at its first item,
        // without the plot keyword.
        command_line = items;
        token_count = scan_line(command_line);
        current_token = 0;
        // Taking the name from dummy_name_1 lets a parametric test set it to "t" first and then
        // build items written in t.
        command_dummy_names[0] = dummy_name_1;
        auto frame = std::make_unique<plot_frame>();
        // The flags are copied from the axis settings at this moment, so a test that wants a fixed
        // range has to clear autoscale before it calls build.
        frame->t_autoscale_now = t_axis.autoscale;
        frame->x_autoscale_now = x_axis.autoscale;
        frame->y_autoscale_now = y_axis.autoscale;
        plot_start_token = -1;
        build_2d_plot(*frame);
        return frame;
    }
    // Unlike build, this takes a whole command line with its keyword and brackets. Tests use it to
    // read the frame's autoscale flags, which a bracket changes while the axis setting keeps its
    // own.
    std::unique_ptr<plot_frame> begun(const std::string &line) { return begun_frame(line, begin_2d_frame); }
};

// The smallest and largest of f over n samples from lo with the given step.
std::pair<double, double> sample_extent(double (*f)(double), double lo, double step, int n) {
    // The extent starts inverted, so the first sample replaces both ends. With n = 0 the inverted
    // pair would be returned as it is.
    double low = huge_sentinel, high = -huge_sentinel;
    for (int i = 0; i < n; ++i) {
        // Each position is computed from lo and not by adding up steps, so rounding does not build
        // up; the callers compare the result with EXPECT_DOUBLE_EQ. For n samples over a span the
        // step is span / (n - 1), such as 20.0 / 99 for 100 samples of [-10:10].
        double v = f(lo + i * step);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    return {low, high};
}
// std::sin is overloaded, so this wrapper supplies one plain function of the pointer type
// sample_extent takes.
double sine(double x) { return std::sin(x); }

TEST_F(Plot2dTest, SamplesTheDefaultRangeAndWritesTheYExtentBack) {
    outcome o = run("plot sin(x)");
    ASSERT_FALSE(o.failed) << o.err;
    std::vector<std::string> lines = lines_of(o.out);
    // One header line, 100 points and one empty line make 102, the size of a curve's block that
    // other tests here count with.
    ASSERT_EQ(lines.size(), 102u);
    EXPECT_EQ(lines[0], "Curve 0, 100 points");
    EXPECT_EQ(lines[1], "i x=-10 y=0.544021");
    // The second sample lies one step on: -10 + 20/99 = -9.79798.
    EXPECT_EQ(lines[2], "i x=-9.79798 y=0.364599");
    EXPECT_EQ(lines[100], "i x=10 y=-0.544021");
    EXPECT_EQ(lines[101], "");
    // The y range is the extent of the samples, not the mathematical [-1:1], so the expected ends
    // are found by sampling sine at the same 100 places.
    auto [lo, hi] = sample_extent(sine, -10, 20.0 / 99, 100);
    EXPECT_DOUBLE_EQ(y_axis.range_min, lo);
    EXPECT_DOUBLE_EQ(y_axis.range_max, hi);
    EXPECT_EQ(x_axis.range_min, -10);
    EXPECT_EQ(replot_text, "plot sin(x)");
}

// In the table, i marks a sample in range, o one out of range and u an undefined one. On a
// logarithmic y axis the printed y is the logarithm: 100*x at x = 1 prints y=2, which is out of
// range because [0.1:10] runs from -1 to 1 on that scale.
TEST_F(Plot2dTest, StatusLettersOfUndefinedAndOutOfRangeSamples) {
    struct status_case {
        const char *line;
        bool log_y;
        const char *expected;
    } cases[] = {
        // An undefined sample is printed at its coordinate with y = 0.
        {"plot [-1:1] 1/x", false, "Curve 0, 3 points\ni x=-1 y=-1\nu x=0 y=0\ni x=1 y=1\n\n"},
        {"plot [-2:2] [-0.5:0.5] x", false, "Curve 0, 3 points\no x=-2 y=-2\ni x=0 y=0\no x=2 y=2\n\n"},
        // Logarithmic y: a negative value is undefined, 0 is out of range at
        // the logarithm of 0, an imaginary part makes the sample undefined.
        {"plot [-1:1] x", true, "Curve 0, 3 points\nu x=-1 y=0\no x=0 y=-1.70141e+38\ni x=1 y=0\n\n"},
        {"plot [-1:1] sqrt(x)", true, "Curve 0, 3 points\nu x=-1 y=0\no x=0 y=-1.70141e+38\ni x=1 y=0\n\n"},
        {"plot [-1:1] [0.1:10] 100*x", true, "Curve 0, 3 points\nu x=-1 y=0\no x=0 y=-1.70141e+38\no x=1 y=2\n\n"},
    };
    for (const status_case &c : cases) {
        SCOPED_TRACE(c.line);
        // Bracket ranges and the logarithmic flag stay in the axis settings after a run, so each
        // case starts from the initial ones. The sampling rate and the log axis have to be set
        // after this reset.
        reset_settings_to_initial();
        // Three samples fall on the two ends and the middle of the range, so [-1:1] is sampled at
        // -1, 0 and 1.
        sampling_rate = 3;
        if (c.log_y) use_log_axis(&y_axis.is_log, &y_axis.log_base, &y_axis.log_base_ln);
        outcome o = run(c.line);
        EXPECT_FALSE(o.failed) << o.err;
        EXPECT_EQ(o.out, c.expected);
    }
}

// The range [1:100] is 0 to 2 in logarithms, so the step is 2/99 = 0.020202. The second sample
// prints that logarithm as x, while y shows the plain value 10^0.020202 = 1.04762, as only x is
// logarithmic.
TEST_F(Plot2dTest, LogarithmicXSamplesEvenlyOnTheAxisScale) {
    use_log_axis(&x_axis.is_log, &x_axis.log_base, &x_axis.log_base_ln);
    outcome o = run("plot [1:100] x");
    ASSERT_FALSE(o.failed) << o.err;
    std::vector<std::string> lines = lines_of(o.out);
    ASSERT_EQ(lines.size(), 102u);
    EXPECT_EQ(lines[1], "i x=0 y=1");
    EXPECT_EQ(lines[2], "i x=0.020202 y=1.04762");
    EXPECT_EQ(lines[100], "i x=2 y=100");
}

TEST_F(Plot2dTest, EmptyRangesAreWidenedWithAWarning) {
    // A nonzero value is widened by a tenth of itself to each side, so 1 gives 0.9 and 1.1. Zero
    // has no tenth to widen by and gets -1 and 1.
    struct empty_case {
        const char *line;
        const char *warning;
        double lo, hi;
    } cases[] = {
        {"plot 1", "Warning: empty y range [1:1], adjusting to [0.9:1.1]\n", 0.9, 1.1},
        {"plot 0", "Warning: empty y range [0:0], adjusting to [-1:1]\n", -1, 1},
        {"plot -5", "Warning: empty y range [-5:-5], adjusting to [-4.5:-5.5]\n", -4.5, -5.5},
    };
    for (const empty_case &c : cases) {
        SCOPED_TRACE(c.line);
        // No reset is needed between the cases: y stays autoscaled, so the range the previous plot
        // wrote back does not enter the next one. The second warning names [0:0], not a range that
        // still holds 1.
        outcome o = run(c.line);
        EXPECT_FALSE(o.failed);
        EXPECT_EQ(o.err, c.warning);
        EXPECT_DOUBLE_EQ(y_axis.range_min, c.lo);
        EXPECT_DOUBLE_EQ(y_axis.range_max, c.hi);
    }

    // An autoscaled sampling range: x, or t in parametric mode.
    x_axis.range_min = x_axis.range_max = 3;
    // Both ends are 3 with autoscaling on, so the range becomes 3 * 0.9 = 2.7 to 3 * 1.1 = 3.3.
    // The same kind of empty range typed in brackets is an error instead, as the [2:2] case of
    // ErrorsAreReportedAtTheirToken shows.
    outcome o = run("plot x");
    EXPECT_EQ(o.err, "Warning: empty x range [3:3], adjusting to [2.7:3.3]\n");
    parametric_mode = 1;
    dummy_name_1 = "t";
    t_axis.range_min = t_axis.range_max = 0;
    o = run("plot t, 2");
    // Only the first line is compared, because the constant second function may bring a warning
    // about the y range after it.
    EXPECT_EQ(lines_of(o.err)[0], "Warning: empty t range [0:0], adjusting to [-1:1]");
    EXPECT_EQ(t_axis.range_min, -1);
    EXPECT_EQ(t_axis.range_max, 1);
}

TEST_F(Plot2dTest, BracketsReplaceRangesAndNameTheDummy) {
    outcome o = run("plot [0:1] sin(x)");
    EXPECT_EQ(lines_of(o.out)[1], "i x=0 y=0");
    EXPECT_EQ(x_axis.range_min, 0);
    EXPECT_EQ(x_axis.range_max, 1);
    EXPECT_EQ(x_axis.autoscale, 1);   // the setting keeps its flag
    // The bracket turns autoscaling off in the frame, which lasts for one command, while the axis
    // setting above still says 1.
    EXPECT_EQ(begun("plot [0:1] sin(x)")->x_autoscale_now, 0);

    o = run("plot [t=-1:1] t*2");
    EXPECT_EQ(lines_of(o.out)[1], "i x=-1 y=-2");
    // A dummy name given in a bracket holds for that command only; the setting is still x
    // afterwards.
    EXPECT_EQ(dummy_name_1, "x");

    run("plot [:] x");
    // A bracket without bounds fixes nothing, so the frame keeps autoscaling x.
    EXPECT_EQ(begun("plot [:] x")->x_autoscale_now, 1);

    // A bound replaces only its own end, and a y bracket fixes the y range.
    o = run("plot [:2] [-100:100] x");
    // The lower end is still -1 from the earlier [t=-1:1] command: bracket bounds remain in
    // x_axis, and neither [:] nor [:2] gives a new minimum. The order of the runs in this test
    // therefore matters.
    EXPECT_EQ(x_axis.range_min, -1);
    EXPECT_EQ(x_axis.range_max, 2);
    EXPECT_EQ(y_axis.range_min, -100);
    EXPECT_EQ(y_axis.range_max, 100);
    EXPECT_EQ(begun("plot [:2] [-100:100] x")->y_autoscale_now, 0);

    parametric_mode = 1;
    dummy_name_1 = "u";   // left over from splot: plot takes t again
    // In parametric mode the first bracket is the t range and the second the x range. No third one
    // is given, so y stays autoscaled, which the frame's flags confirm below.
    run("plot [0:1] [-2:2] sin(t), cos(t)");
    EXPECT_EQ(dummy_name_1, "t");
    EXPECT_EQ(t_axis.range_min, 0);
    EXPECT_EQ(t_axis.range_max, 1);
    EXPECT_EQ(x_axis.range_min, -2);
    EXPECT_EQ(x_axis.range_max, 2);
    std::unique_ptr<plot_frame> frame = begun("plot [0:1] [-2:2] sin(t), cos(t)");
    EXPECT_EQ(frame->t_autoscale_now, 0);
    EXPECT_EQ(frame->x_autoscale_now, 0);
    EXPECT_EQ(frame->y_autoscale_now, 1);
}

TEST_F(Plot2dTest, ErrorsAreReportedAtTheirToken) {
    // The number passed to caret_error is the column of the offending token, counted from 0: in
    // "plot [0:1 sin(x)" the s of sin is at 10. When the line ends too soon it is the length of
    // the line, 4 for "plot". An empty expected text marks the one case that must succeed.
    struct error_case {
        const char *line;
        std::string expected;
    } cases[] = {
        {"plot [0:1 sin(x)", caret_error(10, "']' expected")},
        {"plot", caret_error(4, "function to plot expected")},
        {"plot sin(x),", caret_error(12, "function to plot expected")},
        {"plot sin(x); print 1", ""},
        {"plot a_2d=2", caret_error(11, "no functions or data to plot")},
        {"plot sin(x) title 5", caret_error(18, "expecting \"title\" for plot")},
        {"plot [2:2] x", caret_error(12, "x range is less than `zero`")},
        {"plot [0:1] [3:3] x", caret_error(18, "y range is less than `zero`")},
        {"plot x with x", caret_error(12,
                                      "expecting 'lines', 'points', 'linespoints', 'dots', 'impulses', \n"
                                      "        'errorbars', 'steps', 'boxes' or 'boxerrorbars'")},
        {"replot [0:1]", caret_error(7, "cannot set range with replot")},
    };
    for (const error_case &c : cases) {
        SCOPED_TRACE(c.line);
        // With a saved plot present, the replot case gets as far as its range error and does not
        // stop at "no previous plot". It is set for each case because a successful plot replaces
        // the text.
        replot_text = "plot x";
        outcome o = run(c.line);
        // The semicolon ends the item list, where a comma would call for another item, and the
        // print after it still runs. Its output arrives on the error stream.
        if (c.expected.empty()) {
            EXPECT_FALSE(o.failed);
            EXPECT_EQ(o.err, "\t1\n");
        } else {
            EXPECT_TRUE(o.failed);
            EXPECT_EQ(o.err, c.expected);
        }
    }
}

TEST_F(Plot2dTest, RangeChecksBeforeSampling) {
    struct check_case {
        const char *line;
        // The lambdas capture nothing, so they convert to plain function pointers. Each one runs
        // after the reset in the loop, which would otherwise undo it.
        void (*setup)();
        std::string expected;
    } cases[] = {
        {"plot [-1:1] x", [] { use_log_axis(&x_axis.is_log, &x_axis.log_base, &x_axis.log_base_ln); },
         plain_error("x range must be greater than 0 for log scale!")},
        {"plot [] [-1:1] x", [] { use_log_axis(&y_axis.is_log, &y_axis.log_base, &y_axis.log_base_ln); },
         plain_error("y range must be above 0 for log scale!")},
        {"plot x", [] { x_axis.range_min = huge_sentinel; x_axis.range_max = -huge_sentinel; },
         caret_error(6, "x range is invalid")},
    };
    for (const check_case &c : cases) {
        SCOPED_TRACE(c.line);
        reset_settings_to_initial();
        c.setup();
        outcome o = run(c.line);
        EXPECT_TRUE(o.failed);
        EXPECT_EQ(o.err, c.expected);
        // An empty table shows that the range was refused before a curve was written.
        EXPECT_EQ(o.out, "");
    }
}

TEST_F(Plot2dTest, WithoutATerminalNothingIsChanged) {
    current_driver = 0;
    outcome o = run("plot [0:1] x");
    EXPECT_EQ(o.err, caret_error(5, "use 'set term' to set terminal type first"));
    // The bracket [0:1] was not applied, so the terminal is checked before the ranges are read. A
    // later check would leave x at [0:1] after a command that drew nothing.
    EXPECT_EQ(x_axis.range_min, -10);
    EXPECT_EQ(x_axis.range_max, 10);
    EXPECT_EQ(last_plot_3d, 0);
}

TEST_F(Plot2dTest, DefinitionsRunInBothPassesAndMakeNoCurve) {
    run("n_2d = 0");
    outcome o = run("plot n_2d = n_2d + 1, x, n_2d = n_2d + 10");
    ASSERT_FALSE(o.failed) << o.err;
    EXPECT_EQ(lines_of(o.out)[0], "Curve 0, 100 points");
    EXPECT_EQ(o.out.find("Curve 1"), std::string::npos);
    // Each pass over the items adds 1 and then 10, so two passes from 0 give 2 * 11 = 22. Running
    // the definitions once per pass, and not per sample, is what keeps the total this small.
    tagged_value v = find_variable_named("n_2d")->value;
    EXPECT_EQ(real_part(&v), 22);
}

TEST_F(Plot2dTest, AutomaticAndExplicitLineAndPointTypes) {
    std::unique_ptr<plot_frame> plot = build("sin(x), cos(x) with points, tan(x), 1 3 4, 2 with p");
    EXPECT_EQ(plot->count, 5);
    // The types count from 0, so the explicit "3 4" is stored as 2 and 3. The line counter moves
    // on for each item, even one with explicit types, so the last item gets 4. The point counter
    // moves on only after an item drawn with points: cos(x) takes 0, tan(x) shows 1 without using
    // it up, and the last item still gets 1.
    struct types {
        int16 line, point, style;
    } expected[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {2, 3, 0}, {4, 1, 1}};
    const plot_curve *c = plot->curves.get();
    for (const types &t : expected) {
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->line_type, t.line);
        EXPECT_EQ(c->point_type, t.point);
        EXPECT_EQ(c->plot_style, t.style);
        // The curve has room for one point more than the 100 samples.
        EXPECT_EQ(c->max_points, 101);
        c = c->next;
    }
    EXPECT_EQ(plot->curves->plot_title, "sin(x)");
    // The title is the text of the expression alone; the type numbers 3 and 4 after it are left
    // out.
    EXPECT_EQ(plot->curves->next->next->next->plot_title, "1");

    plot = build("x title \"a line\", x notitle");
    EXPECT_EQ(plot->curves->plot_title, "a line");
    // With notitle the title has no value at all, which differs from an empty string.
    EXPECT_FALSE(plot->curves->next->plot_title.has_value());
}

TEST_F(Plot2dTest, ParametricPairsBecomeOneCurve) {
    parametric_mode = 1;
    dummy_name_1 = "t";
    outcome o = run("plot sin(t), cos(t)");
    ASSERT_FALSE(o.failed) << o.err;
    std::vector<std::string> lines = lines_of(o.out);
    // Two blocks of 102 lines are written, although the pair counts as a single curve.
    ASSERT_EQ(lines.size(), 204u);
    // The combined curve comes first, then the record of the x function.
    EXPECT_EQ(lines[0], "Curve 0, 100 points");
    // At the first t, -5, the combined point is (sin(-5), cos(-5)). The x function's own record
    // further down has t as its x and sin(t) as its y.
    EXPECT_EQ(lines[1], "i x=0.958924 y=0.283662");
    EXPECT_EQ(lines[102], "Curve 1, 100 points");
    EXPECT_EQ(lines[103], "i x=-5 y=0.958924");
    // The t range sampled; the x range setting is left alone.
    EXPECT_EQ(t_axis.range_min, -5);
    EXPECT_EQ(x_axis.range_min, -10);

    std::unique_ptr<plot_frame> plot = build("sin(t), cos(t)");
    // The count covers only the combined curve; the record of the x function stays in the list
    // behind it, so walking the list finds more curves than count says.
    EXPECT_EQ(plot->count, 1);
    EXPECT_EQ(plot->curves->plot_title, "sin(t), cos(t)");
    auto [lo, hi] = sample_extent(sine, -5, 10.0 / 99, 100);
    EXPECT_DOUBLE_EQ(plot->x_lo, lo);
    EXPECT_DOUBLE_EQ(plot->x_hi, hi);
    EXPECT_EQ(build("sin(t), cos(t) title 'circle'")->curves->plot_title, "circle");
    // The default title joins those of both functions. With notitle on the first, only the
    // second's text is left.
    EXPECT_EQ(build("sin(t) notitle, cos(t)")->curves->plot_title, "cos(t)");

    // A fixed x range marks the pairs whose x falls outside it.
    x_axis.autoscale = 0;
    x_axis.range_min = -0.5;
    x_axis.range_max = 0.5;
    plot = build("sin(t), 1");
    EXPECT_EQ(plot->x_lo, -0.5);
    EXPECT_EQ(plot->curves->points[0].point_status, out_of_range);   // sin(-5) = 0.96
    // Index 49 is t = -5 + 49 * 10/99 = -0.0505, one of the two samples nearest to 0, so its x
    // lies well inside [-0.5:0.5].
    EXPECT_EQ(plot->curves->points[49].point_status, in_range);      // sin(-0.05)
}

TEST_F(Plot2dTest, ParametricErrors) {
    parametric_mode = 1;
    dummy_name_1 = "t";
    // Functions are read in pairs, x first, so after the first one only a comma and the second
    // function may follow. A list that ends between the two has no token to point at and gives a
    // plain error without a caret.
    struct error_case {
        const char *line;
        std::string expected;
    } cases[] = {
        {"plot sin(t)", plain_error("parametric function not fully specified")},
        {"plot sin(t) title 'a', cos(t)",
         caret_error(12, "\"title\" allowed only after parametric function fully specified")},
        {"plot sin(t) with points, cos(t)",
         caret_error(12, "\"with\" allowed only after parametric function fully specified")},
        {"plot sin(t), 'data.dat'", caret_error(13, "previous parametric function not fully specified")},
    };
    for (const error_case &c : cases) {
        SCOPED_TRACE(c.line);
        outcome o = run(c.line);
        EXPECT_TRUE(o.failed);
        EXPECT_EQ(o.err, c.expected);
    }
}

TEST_F(Plot2dTest, FailedParametricPlotPutsTheRangesBack) {
    parametric_mode = 1;
    dummy_name_1 = "t";
    // The t range and its flag differ from those of x, which are [-10:10] and autoscaled. Sampling
    // exchanges the two axes, so if the error left them exchanged, each check below would see the
    // other axis's value.
    t_axis.range_min = 0;
    t_axis.range_max = 1;
    t_axis.autoscale = 0;
    outcome o = run("plot sin(t), no_such_variable_2d*t");
    ASSERT_TRUE(o.failed);
    EXPECT_NE(o.err.find("undefined variable: no_such_variable_2d"), std::string::npos);
    EXPECT_EQ(t_axis.range_min, 0);
    EXPECT_EQ(t_axis.range_max, 1);
    EXPECT_EQ(x_axis.range_min, -10);
    EXPECT_EQ(x_axis.range_max, 10);
    // The exchanged autoscale flags of the frame go back too.
    std::unique_ptr<plot_frame> frame = begun("plot sin(t), no_such_variable_2d*t");
    testing::internal::CaptureStderr();
    // build_2d_plot is called directly so that the exception reaches the test and the frame can be
    // looked at afterwards. The error text is captured only to keep it out of the test's output.
    EXPECT_THROW(build_2d_plot(*frame), command_abort);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(frame->t_autoscale_now, 0);
    EXPECT_EQ(frame->x_autoscale_now, 1);
}

TEST_F(Plot2dTest, CombiningMovesTheFirstFunctionsBehind) {
    auto curve = [](int16 type, const char *title) {
        plot_curve *c = curve_alloc(2);
        c->plot_type = type;
        c->plot_title = title;
        c->current_points = 2;
        // Each curve has x = 0, 1 and y = 10, 11. The two sets do not overlap, so the checks can
        // tell whether an x came from a first function's y values.
        for (int i = 0; i < 2; ++i) c->points[i] = {in_range, double(i), 10.0 + i, -1, 0, 0};
        return c;
    };
    // f1 f2 d f3 f4 becomes f2 d f4 f1 f3.
    plot_curve *f1 = curve(FUNC, "f1"), *f2 = curve(FUNC, "f2"), *d = curve(DATA, "d");
    plot_curve *f3 = curve(FUNC, ""), *f4 = curve(FUNC, "f4");
    f1->next = f2;
    f2->next = d;
    d->next = f3;
    f3->next = f4;
    // The first function of a pair can be undefined where the second is not; the combined point
    // must then be undefined too.
    f3->points[1].point_status = undefined_point;
    plot_frame frame;
    // The frame takes over the head of the linked list here, so the test does not free the curves
    // itself.
    frame.curves.reset(f1);
    frame.count = 5;
    combine_parametric_curves(frame);
    // Two pairs and the data curve are left to draw. f1 and f3 are still linked at the end but no
    // longer counted.
    EXPECT_EQ(frame.count, 3);
    std::vector<plot_curve *> order;
    for (plot_curve *c = frame.curves.get(); c; c = c->next) order.push_back(c);
    EXPECT_EQ(order, (std::vector<plot_curve *>{f2, d, f4, f1, f3}));
    EXPECT_EQ(f2->plot_title, "f1, f2");
    EXPECT_EQ(f4->plot_title, "f4");   // an empty first title is not joined
    // The x of the combined point is f1's y at the same index, 10 + 1 = 11, in place of f2's own x
    // of 1.
    EXPECT_EQ(f2->points[1].x, 11);
    EXPECT_EQ(f4->points[1].point_status, undefined_point);
    // The bounds come from the y values of the first functions. The data curve's x values 0 and 1
    // play no part, or x_lo would be 0.
    EXPECT_EQ(frame.x_lo, 10);
    EXPECT_EQ(frame.x_hi, 11);
}

TEST_F(Plot2dTest, ReplotAddsItemsToTheSavedText) {
    outcome o = run("plot sin(x); replot cos(x)");
    ASSERT_FALSE(o.failed) << o.err;
    EXPECT_EQ(replot_text, "plot sin(x),cos(x)");
    std::vector<std::string> lines = lines_of(o.out);
    // The plot writes one block and the replot two, since it draws the saved curve again along
    // with the new one. The replot's output therefore starts at index 102.
    ASSERT_EQ(lines.size(), 102u * 3);
    EXPECT_EQ(lines[102], "Curve 0, 100 points");
    EXPECT_EQ(lines[204], "Curve 1, 100 points");
    EXPECT_EQ(lines[205], "i x=-10 y=-0.839072");

    // Commands after the replot's items run once from the rebuilt line, but
    // only the items stay in the saved text (a kept "; replot" would make
    // every later replot run itself again without end).
    o = run("replot x; print 7");
    EXPECT_EQ(replot_text, "plot sin(x),cos(x),x");
    EXPECT_EQ(o.err, "\t7\n");
    o = run("replot; print 8");
    EXPECT_EQ(replot_text, "plot sin(x),cos(x),x");
    EXPECT_EQ(o.err, "");

    // The saved text has 1005 characters. The comma and the 21 characters of the new item would
    // bring it to 1027, which is refused with the caret at the first added item.
    replot_text = "plot " + std::string(1000, 'x');
    o = run("replot x+x+x+x+x+x+x+x+x+x+x");
    EXPECT_EQ(o.err, caret_error(7, "plot line too long with replot arguments"));
}

TEST_F(Plot2dTest, ReplotAfterAFailedPlotKeepsTheSavedText) {
    run("plot sin(x)");
    // The failing plot's keyword is token 8 of its line, beyond the end of
    // the saved text's tokens.
    outcome o = run("a_2d = 1; b_2d = 2; plot sin(");
    ASSERT_TRUE(o.failed);
    o = run("replot");
    ASSERT_FALSE(o.failed) << o.err;
    EXPECT_EQ(replot_text, "plot sin(x)");
    EXPECT_EQ(lines_of(o.out)[1], "i x=-10 y=0.544021");
    // The second replot shows that the first one left the saved text fit to be run again.
    o = run("replot");
    EXPECT_EQ(replot_text, "plot sin(x)");
}

TEST_F(Plot2dTest, ReplotWithoutAPlot) {
    outcome o = run("replot");
    EXPECT_EQ(o.err, caret_error(0, "no previous plot"));
}

// This takes the place of the normal interrupt action and throws the exception that a failing
// command throws, so run reports a failure and the test goes on.
[[noreturn]] void abandon() { throw command_abort(); }

TEST_F(Plot2dTest, CtrlCStopsTheSampling) {
    void (*saved)() = interrupt_action;
    interrupt_action = abandon;
    // The flag is set before the command starts, so the first check during sampling already finds
    // it.
    interrupt_pending = 1;
    outcome o = run("plot x");
    // The action is global, so it is put back before the checks, and later tests do not run with
    // abandon installed.
    interrupt_action = saved;
    EXPECT_TRUE(o.failed);
    EXPECT_EQ(o.out, "");
    // no sample was taken: the y range is as it was before the command
    EXPECT_EQ(y_axis.range_min, -10);
    EXPECT_EQ(y_axis.range_max, 10);
}

}  // namespace

namespace {

// Running out of memory anywhere in a plot (the curves, their points, a
// data file's growing curve, the titles, the picture) frees every record
// the plot made, and the same plot then runs again.
TEST_F(Plot2dTest, OutOfMemoryAnywhereFreesTheRecordsAndThePlotRunsAgain) {
    // mkstemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char path[] = "/tmp/plot2d_oom_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    std::string data;
    // The three columns are x, y and an error size for the errorbars item; row 5 is "5 8 0.5", as
    // 25 % 17 = 8.
    for (int i = 0; i < 150; ++i) data += std::to_string(i) + " " + std::to_string(i * i % 17) + " 0.5\n";
    ASSERT_EQ(write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
    close(fd);
    const std::string file = std::string("'") + path + "'";
    // A low rate keeps every run short, as each line is run many times over.
    sampling_rate = 20;
    // The lines differ in the records they make: titles and error bars, a picture drawn by the
    // dumb terminal, and a parametric pair next to a data file, which needs no partner.
    const std::string lines[] = {
        "plot sin(x) title 'sine', " + file + " with errorbars, x**2",
        "set term dumb; plot [0:200] " + file + ", cos(x)",
        "set parametric; plot sin(t), cos(t), " + file + " with points",
    };
    for (const std::string &line : lines) {
        SCOPED_TRACE(line);
        EXPECT_GT(fail_each_allocation(line), 3);
    }
    unlink(path);
}

}  // namespace
