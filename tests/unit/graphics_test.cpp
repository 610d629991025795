// The 2-D picture on a recording driver: exact call sequences of small
// pictures, layout, key entries, range settling and errors; the plot styles
// and the border crossings; polar conversion.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "expr/scanner.h"
#include "recording_driver.h"

namespace {

using calls_t = std::vector<std::string>;
using recording::calls;

// Runs do_plot and returns the message of the error it reported, or "" when
// it drew the picture.
std::string plot_error(plot_curve *list, int count, double x0, double x1, double y0, double y1,
                       autoscaled_axes autoscaled = {}) {
    // interactive_input is saved and put back on both ways out, so a test that expects an error
    // leaves the setting as it found it for the next one.
    const int16 saved_interactive = interactive_input;
    interactive_input = 1;   // no "line n:" before the message
    testing::internal::CaptureStderr();
    try {
        // An error reaches this helper in two parts: the text goes to stderr and command_abort is
        // thrown. The returned picture is dropped, so the fixture's pic keeps its old values.
        draw_2d(list, count, x0, x1, y0, y1, autoscaled);
    } catch (const command_abort &) {
        interactive_input = saved_interactive;
        std::string err = testing::internal::GetCapturedStderr();
        std::size_t first = err.find_first_not_of(' ');
        // With blank or empty text first is npos, and erase(0, npos) then simply empties the
        // string.
        err.erase(0, first);
        while (!err.empty() && err.back() == '\n') err.pop_back();
        return err;
    }
    // GoogleTest allows one stderr capture at a time, so it has to be ended here too. Warnings
    // printed by a successful draw are discarded and the result is still "".
    testing::internal::GetCapturedStderr();
    interactive_input = saved_interactive;
    return "";
}

struct PictureTest : RecordingTest {};

TEST_F(PictureTest, SmallPictureCallSequence) {
    x_axis.tics_shown = y_axis.tics_shown = 0;
    plot_curve *c = curve({in(0, 0), in(5, 5), in(10, 0)});
    c->plot_title = "c";
    pic = draw_2d(c, 1, 0, 10, 0, 5, {});
    // The driver refuses right alignment here, so the key text is shifted left by its own width:
    // one character of 2 columns turns 80 into 78. The line sample follows from 82 to 88.
    calls_t want = {
        "prepare", "scale", "begin", "dir 0",
        // zero axes
        "type -1", "move 16 7", "line 93 7", "move 16 7", "line 16 47",
        // tics (none), border
        "type -2", "type -2", "move 16 7", "line 93 7", "line 93 47", "line 16 47", "line 16 7",
        // arrows (none), the curve with its key entry
        "type 0", "type 0", "align 2", "text 78 41 c", "move 82 41", "line 88 41",
        "move 16 7", "line 16 7", "line 55 47", "line 93 7", "end"};
    EXPECT_EQ(calls, want);
    EXPECT_EQ(driver_ready, 1);
    // A prepared driver is not prepared again.
    calls.clear();
    pic = draw_2d(c, 1, 0, 10, 0, 5, {});
    EXPECT_EQ(calls.front(), "scale");
}

TEST_F(PictureTest, TextsOnRotatingAligningDriver) {
    // With both abilities on, the driver centres the text itself, so the coordinates are plain
    // midpoints: the x label at (20 + 93) / 2 = 56 and the y label at (11 + 43) / 2 = 27.
    recording::can_rotate = recording::can_align = true;
    x_axis.tics_shown = y_axis.tics_shown = 0;
    border_shown = x_axis_line_shown = y_axis_line_shown = 0;
    y_axis.label_text = "Y";
    x_axis.label_text = "X";
    title_text = "T";
    // A null list with count 0 is a valid picture: axes and texts are drawn, curves are not.
    pic = draw_2d(nullptr, 0, 0, 10, 0, 5, {});
    calls_t want = {"begin", "dir 1", "dir 0", "type -1", "type -2", "type -2",
                    "dir 1", "align 1", "text 4 27 Y", "dir 0",
                    "align 1", "text 56 3 X", "align 1", "text 56 47 T", "type 0", "end"};
    EXPECT_EQ(recording::calls_from("begin"), want);
    EXPECT_EQ(pic.area_left, 20);
    // The x label raises the bottom from 7 to 11 and the title lowers the top from 47 to 43, one
    // text row of 4 each.
    EXPECT_EQ(pic.area_bottom, 11);
    EXPECT_EQ(pic.area_top, 43);
}

TEST_F(PictureTest, TextsOnPlainDriver) {
    x_axis.tics_shown = y_axis.tics_shown = 0;
    border_shown = x_axis_line_shown = y_axis_line_shown = 0;
    y_axis.label_text = "Y";
    x_axis.label_text = "X";
    date_stamp_shown = 1;
    pic = draw_2d(nullptr, 0, 0, 10, 0, 5, {});
    // Bottom margin for the x label and the stamp, top margin for the y
    // label standing horizontally above the area.
    EXPECT_EQ(pic.area_bottom, 15);
    EXPECT_EQ(pic.area_top, 43);
    calls_t texts = recording::calls_of("text");
    // ASSERT rather than EXPECT, because the three elements are indexed right after it.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "text 0 47 Y");
    EXPECT_EQ(texts[1], "text 55 7 X");
    // The stamp holds the current time, so only its position and its format can be checked. The
    // prefix "text 0 3 " is 9 characters long; asserting it first guarantees that substr(9) stays
    // within the string.
    ASSERT_EQ(texts[2].compare(0, 9, "text 0 3 "), 0) << texts[2];
    const std::string stamp_text = texts[2].substr(9);
    EXPECT_TRUE(testing::internal::RE::FullMatch(
        stamp_text, "(Sun|Mon|Tue|Wed|Thu|Fri|Sat) [A-Z][a-z][a-z] [ 1-3][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9] [0-9]+"))
        << stamp_text;
}

// Three curves are chained by hand to see which of them get a key text and which rows the line
// samples use. Rows are 4 apart, so the second entry sits at 41 - 4 = 37.
TEST_F(PictureTest, KeyEntriesStackAndSkip) {
    x_axis.tics_shown = y_axis.tics_shown = 0;
    plot_curve *a = curve({in(1, 1)});
    plot_curve *b = curve({in(2, 2)});
    plot_curve *c = curve({in(3, 3)});
    a->next = b;
    b->next = c;
    a->plot_title = "ab";
    b->plot_title = "";
    // At 2 columns a character the text is 80 wide, and ending at column 80 it would start at
    // column 0, left of 16.
    c->plot_title = std::string(40, 't');   // starts left of area_left: dropped
    pic = draw_2d(a, 3, 0, 10, 0, 5, {});
    EXPECT_EQ(recording::calls_of("text"), calls_t{"text 76 41 ab"});
    calls_t moves = recording::calls_of("move");
    EXPECT_EQ(std::count(moves.begin(), moves.end(), "move 82 41"), 1);
    // Only "ab" is printed, yet the second row still gets exactly one line sample: losing the text
    // does not remove the sample.
    EXPECT_EQ(std::count(moves.begin(), moves.end(), "move 82 37"), 1);
    a->next = b->next = nullptr;
}

TEST_F(PictureTest, ErrorbarKeyEntryForDataAndFunctionCurves) {
    // With y 0:5 at 8 rows a unit, the point at 2 lies on row 23 and its bar runs from row 15
    // (ylow 1) to row 31 (yhigh 3). The end ticks reach one column to each side of 55.
    x_axis.tics_shown = y_axis.tics_shown = 0;
    plot_point p = in(5, 2);
    p.ylow = 1;
    p.yhigh = 3;
    plot_curve *data = curve({p}, 5, DATA);
    data->plot_title = "d";
    data->point_type = 3;
    pic = draw_2d(data, 1, 0, 10, 0, 5, {});
    // All marks, the key's included, come before all bars. The key's own bar lies sideways from 82
    // to 88, with ticks from row 40 to 42.
    calls_t want = {"type 0", "type 0", "align 2", "text 78 41 d", "mark 84 41 3", "mark 55 23 3",
                    "move 82 41", "line 88 41", "move 82 42", "line 82 40", "move 88 42", "line 88 40",
                    "move 55 15", "line 55 31", "move 54 15", "line 56 15", "move 54 31", "line 56 31", "end"};
    EXPECT_EQ(recording::calls_from("type 0"), want);

    calls.clear();
    // The same points as a function curve give only the marks: bars are drawn, in the key and in
    // the plot, for data curves alone.
    data->plot_type = FUNC;
    pic = draw_2d(data, 1, 0, 10, 0, 5, {});
    EXPECT_EQ(recording::calls_from("type 0"),
              (calls_t{"type 0", "type 0", "align 2", "text 78 41 d", "mark 84 41 3", "mark 55 23 3", "end"}));
}

// An impulse rises from y = 0 when that lies in the range, otherwise from the border nearer to
// zero: 2:5 starts at the bottom row 7, -5:-2 at the top row 47. The x axis line appears only when
// zero lies strictly inside a linear y range, while the y axis at x = 0 on the left border is
// drawn in each row of the table.
TEST_F(PictureTest, BaselineAndZeroAxes) {
    x_axis.tics_shown = y_axis.tics_shown = 0;
    border_shown = 0;
    struct {
        double y0, y1;
        int16 is_log;
        calls_t axes;       // calls between "type -1" and "type -2"
        std::string rise;   // the impulse's start
    } cases[] = {
        {-10, 10, 0, {"move 16 27", "line 93 27", "move 16 7", "line 16 47"}, "move 55 27"},
        {2, 5, 0, {"move 16 7", "line 16 47"}, "move 55 7"},
        {-5, -2, 0, {"move 16 7", "line 16 47"}, "move 55 47"},
        {-10, 0, 0, {"move 16 7", "line 16 47"}, "move 55 47"},   // zero line on the top border
        {-1, 1, 1, {"move 16 7", "line 16 47"}, "move 55 7"},     // never on a log y axis
    };
    for (const auto &k : cases) {
        calls.clear();
        y_axis.is_log = k.is_log;
        // The middle of the range keeps the point inside it in each case, so the impulse is not
        // skipped or clamped.
        plot_curve *c = curve({in(5, k.y0 / 2 + k.y1 / 2)}, 2);
        pic = draw_2d(c, 1, 0, 10, k.y0, k.y1, {});
        calls_t all = recording::calls_from("type -1");
        // The slice leaves out "type -1" itself and stops at the first "type -2", where the border
        // drawing begins.
        calls_t axes(all.begin() + 1, std::find(all.begin(), all.end(), "type -2"));
        EXPECT_EQ(axes, k.axes) << k.y0 << ":" << k.y1;
        // The impulse is the last thing drawn, so the last move is its starting point.
        EXPECT_EQ(recording::calls_of("move").back(), k.rise) << k.y0 << ":" << k.y1;
    }
    // A y axis on the right border is not drawn, one on the left border is.
    calls.clear();
    y_axis.is_log = 0;
    // x = 0 is on the right border and y = 0 is outside 1:2. With tics and border off as well,
    // nothing is left that would move the pen.
    pic = draw_2d(nullptr, 0, -10, 0, 1, 2, {});
    EXPECT_EQ(recording::calls_of("move"), calls_t{});
}

TEST_F(PictureTest, RangeWideningAndOffsets) {
    // Autoscaled ranges grow outward to whole tic steps. With an x step of 0.5, -1.2 goes down to
    // -1.5 and 3.7 up to 4. The tics stay on in this test because the widening depends on them.
    pic = draw_2d(nullptr, 0, -1.2, 3.7, 0.3, 9.7, {true, true});
    EXPECT_EQ(pic.y_min, 0);
    EXPECT_EQ(pic.y_max, 10);
    EXPECT_EQ(pic.x_min, -1.5);
    EXPECT_EQ(pic.x_max, 4);

    pic = draw_2d(nullptr, 0, -1.2, 3.7, 0.3, 9.7, {});
    EXPECT_EQ(pic.x_min, -1.2);
    EXPECT_EQ(pic.y_max, 9.7);

    // Offsets point outward, also on a reversed range.
    range_pad_bottom = 1;
    // On the reversed range 10:0 the bottom offset goes to the numerically lower end, y_max: 0 - 1
    // = -1, while y_min stays 10. The left offset gives x_min = 0 - 2 = -2.
    range_pad_left = 2;
    pic = draw_2d(nullptr, 0, 0, 5, 10, 0, {});
    EXPECT_EQ(pic.y_min, 10);
    EXPECT_EQ(pic.y_max, -1);
    EXPECT_EQ(pic.x_min, -2);
}

TEST_F(PictureTest, ErrorsBeforeAndDuringThePicture) {
    // A range from +huge_sentinel down to -huge_sentinel counts as having no defined point. A
    // single limit at -huge_sentinel is no error, and that picture is drawn. The three errors come
    // before "begin", so they leave no begun picture behind.
    struct {
        double x0, x1, y0, y1;
        const char *message;
        bool picture_begun;
    } cases[] = {
        {0, 1, huge_sentinel, -huge_sentinel, "all points undefined!", false},
        {-huge_sentinel, 1, 0, 1, "", true},
        {1, 1, 0, 1, "x_min should not equal x_max!", false},
        {0, 1, 2, 2, "y_min should not equal y_max!", false},
    };
    for (const auto &k : cases) {
        calls.clear();
        driver_ready = 1;
        // An empty range is not widened by the tic step.
        EXPECT_EQ(plot_error(nullptr, 0, k.x0, k.x1, k.y0, k.y1, {true, false}), k.message);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin"), k.picture_begun ? 1 : 0) << k.message;
        EXPECT_EQ(driver_ready, 1);
    }

    calls.clear();
    y_axis.tic_spec.kind = 9;
    EXPECT_EQ(plot_error(nullptr, 0, 0, 1, 0, 1, {true, false}), "unknown tic type in yticdef in do_plot");
    // This error arises after "begin", so the driver must receive "end" before command_abort
    // leaves do_plot.
    EXPECT_EQ(calls.back(), "end");
    // The y tics are made valid again before the x tics are broken, so that the second message can
    // only come from the x axis.
    y_axis.tic_spec.kind = TICS_COMPUTED;
    x_axis.tic_spec.kind = 0;
    EXPECT_EQ(plot_error(nullptr, 0, 0, 1, 0, 1, {true, false}), "unknown tic type in xticdef in do_plot");
    x_axis.tic_spec.kind = TICS_COMPUTED;

    // The label's x is left unset and is reported as 0, which has no logarithm.
    auto label = make_record<placed_label>("label");
    label->tag = 1;
    label->text = "L";
    // The list head takes ownership of the record; label is empty from here on.
    label_list_head = std::move(label);
    x_axis.is_log = 1;
    x_axis.log_base = 10;
    // log_base_ln is the natural logarithm of log_base. The test writes the fields directly, so it
    // has to keep the two in step itself.
    x_axis.log_base_ln = std::log(10.0);
    calls.clear();
    EXPECT_EQ(plot_error(nullptr, 0, 0, 1, 0, 1, {true, false}), "label has x coord of 0; must be above 0 for log scale!");
    EXPECT_EQ(calls.back(), "end");
    x_axis.is_log = 0;
    key_placement = KEY_AT_POSITION;
    key_pos_y = -2;
    y_axis.is_log = 1;
    y_axis.log_base = 10;
    y_axis.log_base_ln = std::log(10.0);
    // The label is removed so that the message can only come from the key position.
    label_list_head.reset();
    EXPECT_EQ(plot_error(nullptr, 0, 0, 1, 0, 1, {true, false}), "key has y coord of -2; must be above 0 for log scale!");
}

// Device coordinates are limited to the 16-bit range -32768 to 32767 instead of wrapping round.
// The text "far" is 3 characters of 2 columns, so the refused right alignment gives 32767 - 6 =
// 32761.
TEST_F(PictureTest, LabelsAndArrowsSaturateFarOutside) {
    x_axis.tics_shown = y_axis.tics_shown = 0;
    auto label = make_record<placed_label>("label");
    label->x = 1e9;
    label->y = -1e12;
    label->text = "far";
    label->justification = JUSTIFY_RIGHT;
    label_list_head = std::move(label);
    // from_y is not set and lands on row 7, the row of y = 0. Only the far tail column saturates;
    // the tip (5, 5) maps normally to 55 47.
    auto arrow = make_record<placed_arrow>("arrow");
    arrow->from_x = -1e300;
    arrow->to_x = 5;
    arrow->to_y = 5;
    arrow_list_head = std::move(arrow);
    pic = draw_2d(nullptr, 0, 0, 10, 0, 5, {});
    // The refused right alignment moves the text left of the saturated column.
    EXPECT_EQ(recording::calls_of("text"), calls_t{"text 32761 -32768 far"});
    EXPECT_EQ(recording::calls_of("arrow"), calls_t{"arrow -32768 7 55 47 1"});
}

// ---------------------------------------------------------------------------
// Border crossings, on the view [0:10] x [0:10] with the area [16:93] x [7:47].

struct CrossingTest : RecordingTest {
    void SetUp() override {
        RecordingTest::SetUp();
        // Set after the base set-up so that this view is the one the tests see. It maps one x unit
        // to 7.7 columns and one y unit to 4 rows: (5, 5) becomes 54.5, rounded to 55, and 27.
        set_view(0, 10, 0, 10);
    }
};

TEST_F(CrossingTest, EdgeIntersect) {
    const double H = huge_sentinel;
    // in() and out() only set a point's status, so out(6, 6) can stand for a status that no longer
    // fits the view. The sloping cases are plain interpolation: from (5, 5) to (15, 10) the slope
    // is 0.5, so at x = 10 y is 7.5. Toward a log x of 0 the line is taken as horizontal, and y
    // stays 5 although the outside point has y = 2.
    struct {
        plot_point a, b;
        double ex, ey;
    } cases[] = {
        {in(5, 5), out(15, 5), 10, 5},         // horizontal, leaving to the right
        {out(-5, 5), in(5, 5), 0, 5},          // horizontal, from the left
        {in(5, 5), out(5, -5), 5, 0},          // vertical, leaving below
        {in(5, 5), out(15, 10), 10, 7.5},      // sloping, through the right edge
        {out(5, 15), in(6, 5), 5.5, 10},       // sloping, through the top edge
        {in(5, 5), out(-H, 2), 0, 5},          // log x of 0: to the left border
        {in(5, 5), out(6, 6), 5, 5},           // statuses out of date: the inside point
        {in(2, 2), out(-H, -H), 0, 0},        // toward log 0 on both axes: the corner
    };
    for (const auto &k : cases) {
        plot_point pts[2] = {k.a, k.b};
        // -1 is not an expected value in any case, so an output that was never written shows up as
        // a failure.
        double ex = -1, ey = -1;
        edge_intersect(pic, pts, 1, &ex, &ey);
        EXPECT_NEAR(ex, k.ex, 1e-12) << k.a.x << "," << k.a.y << " " << k.b.x << "," << k.b.y;
        EXPECT_NEAR(ey, k.ey, 1e-12) << k.a.x << "," << k.a.y << " " << k.b.x << "," << k.b.y;
    }
}

TEST_F(CrossingTest, EdgeIntersectWithoutCrossingEndsThePicture) {
    // Unlike the sloping pair (5, 5) to (6, 6) in the previous test, which falls back on the
    // inside point, this horizontal pair is an error.
    plot_point pts[2] = {in(5, 5), out(6, 5)};   // both inside: no border between
    double ex, ey;
    testing::internal::CaptureStderr();
    EXPECT_THROW(edge_intersect(pic, pts, 1, &ex, &ey), command_abort);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("error in edge_intersect"), std::string::npos);
    // The driver is sent "end" before the exception leaves edge_intersect.
    EXPECT_EQ(calls, calls_t{"end"});
}

// Both end points are outside, and the result says whether the segment still meets the view. From
// (-1, 5) to (5, 11) the line is y = x + 6: it meets y = 10 at x = 4 and x = 0 at y = 6. Touching
// a single corner counts as a hit, with the same point returned twice.
TEST_F(CrossingTest, DoubleEdgeCrossing) {
    struct {
        plot_point a, b;
        int16 result;
        double lx0, ly0, lx1, ly1;
    } cases[] = {
        {out(-1, 5), out(5, 11), 1, 4, 10, 0, 6},      // cuts the top left corner
        {out(-1, -1), out(11, 11), 1, 0, 0, 10, 10},   // through two opposite corners
        {out(-1, 1), out(1, -1), 1, 0, 0, 0, 0},       // touches one corner only
        {out(-1, 5), out(11, 5), 1, 0, 5, 10, 5},      // horizontal, across
        {out(5, -1), out(5, 11), 1, 5, 0, 5, 10},      // vertical, across
        {out(-1, 11), out(-2, 12), 0, 0, 0, 0, 0},     // misses
        {out(11, 5), out(12, 5), 0, 0, 0, 0, 0},
    };
    for (const auto &k : cases) {
        plot_point pts[2] = {k.a, k.b};
        double lx[2] = {-7, -7}, ly[2] = {-7, -7};
        ASSERT_EQ(double_edge_crossing(pic, pts, 1, lx, ly), k.result) << k.a.x << "," << k.a.y;
        // When there is no crossing, the output arrays are not checked.
        if (!k.result) continue;
        EXPECT_EQ((std::vector<double>{lx[0], ly[0], lx[1], ly[1]}), (std::vector<double>{k.lx0, k.ly0, k.lx1, k.ly1}))
            << k.a.x << "," << k.a.y;
    }
}

// A step runs horizontally at the old y first and then vertically at the new x. From (5, -5) to
// (6, 2) the horizontal run lies below the view, so the curve enters on the vertical run at (6,
// 0), not where a straight line would.
TEST_F(CrossingTest, StepCrossings) {
    double ex, ey, lx[2], ly[2];
    plot_point leave[2] = {in(5, 5), out(15, 8)};   // the horizontal run leaves
    step_edge_crossing(pic, leave, 1, &ex, &ey);
    EXPECT_EQ(std::make_pair(ex, ey), std::make_pair(10.0, 5.0));
    plot_point leave_up[2] = {in(5, 5), out(6, 18)};   // the vertical run leaves
    step_edge_crossing(pic, leave_up, 1, &ex, &ey);
    EXPECT_EQ(std::make_pair(ex, ey), std::make_pair(6.0, 10.0));
    plot_point enter[2] = {out(-5, 5), in(6, 2)};
    step_edge_crossing(pic, enter, 1, &ex, &ey);
    EXPECT_EQ(std::make_pair(ex, ey), std::make_pair(0.0, 5.0));
    plot_point enter_below[2] = {out(5, -5), in(6, 2)};
    step_edge_crossing(pic, enter_below, 1, &ex, &ey);
    EXPECT_EQ(std::make_pair(ex, ey), std::make_pair(6.0, 0.0));

    plot_point across[2] = {out(-5, 5), out(6, 15)};   // in along y = 5, out through the top at x = 6
    ASSERT_EQ(step_double_crossing(pic, across, 1, lx, ly), 1);
    EXPECT_EQ((std::vector<double>{lx[0], ly[0], lx[1], ly[1]}), (std::vector<double>{0, 5, 6, 10}));
    // The horizontal run at y = 5 spans the whole width, and the vertical run at x = 15 lies
    // outside, so both crossings are on the same run.
    plot_point wide[2] = {out(-5, 5), out(15, 15)};
    ASSERT_EQ(step_double_crossing(pic, wide, 1, lx, ly), 1);
    EXPECT_EQ((std::vector<double>{lx[0], ly[0], lx[1], ly[1]}), (std::vector<double>{0, 5, 10, 5}));
    plot_point tall[2] = {out(-5, -5), out(5, 15)};
    ASSERT_EQ(step_double_crossing(pic, tall, 1, lx, ly), 1);
    EXPECT_EQ((std::vector<double>{lx[0], ly[0], lx[1], ly[1]}), (std::vector<double>{5, 0, 5, 10}));
    // The horizontal run at y = 15 is above the view and the vertical run at x = 15 is right of
    // it.
    plot_point miss[2] = {out(-5, 15), out(15, 18)};
    EXPECT_EQ(step_double_crossing(pic, miss, 1, lx, ly), 0);
}

// On reversed ranges a run leaves or enters by the end its outside point
// lies beyond, as on ascending ones.
TEST_F(CrossingTest, StepCrossingsOnReversedRanges) {
    set_view(10, 0, 10, 0);
    struct {
        plot_point a, b;
        double ex, ey;
    } single[] = {
        {in(5, 5), out(15, 8), 10, 5},   // the horizontal run leaves through x = 10
        {in(5, 5), out(6, 18), 6, 10},   // the vertical run leaves through y = 10
        {in(5, 5), out(6, -3), 6, 0},
        {out(-5, 5), in(6, 2), 0, 5},    // the horizontal run enters through x = 0
        {out(5, -5), in(6, 2), 6, 0},    // the vertical run enters through y = 0
    };
    for (const auto &k : single) {
        plot_point pts[2] = {k.a, k.b};
        double ex = -1, ey = -1;
        step_edge_crossing(pic, pts, 1, &ex, &ey);
        EXPECT_EQ(std::make_pair(ex, ey), std::make_pair(k.ex, k.ey)) << k.b.x << "," << k.b.y;
    }
    // A run across the whole width or height is reported from the min end to the max end, not in
    // drawing direction: from x = -5 to 15 with x_min = 10 the crossings are (10, 5) and then (0,
    // 5). When each run has one crossing, the entry comes first and the exit second.
    struct {
        plot_point a, b;
        int16 result;
        std::vector<double> crossings;
    } both[] = {
        {out(-5, 5), out(6, 15), 1, {0, 5, 6, 10}},
        {out(15, 5), out(6, -15), 1, {10, 5, 6, 0}},
        {out(-5, 5), out(15, 15), 1, {10, 5, 0, 5}},    // across the whole width
        {out(-5, -5), out(5, 15), 1, {5, 10, 5, 0}},    // across the whole height
        {out(-5, 15), out(15, 18), 0, {}},
        {out(11, 5), out(12, 5), 0, {}},
    };
    for (const auto &k : both) {
        plot_point pts[2] = {k.a, k.b};
        double lx[2], ly[2];
        ASSERT_EQ(step_double_crossing(pic, pts, 1, lx, ly), k.result) << k.a.x << "," << k.a.y;
        if (!k.result) continue;
        EXPECT_EQ((std::vector<double>{lx[0], ly[0], lx[1], ly[1]}), k.crossings) << k.a.x << "," << k.a.y;
    }
}

// ---------------------------------------------------------------------------
// Styles.

using StyleTest = CrossingTest;

// The curve leaves through the top at (5, 10) and comes back from (5, 15) to (6, 5) through (5.5,
// 10), which is column 58. The pen therefore lifts once, between the two crossings.
TEST_F(StyleTest, LinesLeaveAndReturn) {
    plot_curve *c = curve({in(5, 5), out(5, 15), in(6, 5)});
    draw_line_curve(pic, c);
    EXPECT_EQ(calls, (calls_t{"move 55 27", "line 55 27", "line 55 47", "move 58 47", "line 62 27"}));
    calls.clear();
    // With clipping of half-outside segments off, both segments are dropped, and the return to an
    // inside point is only a move.
    clip_one_outside = 0;
    draw_line_curve(pic, c);
    EXPECT_EQ(calls, (calls_t{"move 55 27", "line 55 27", "move 62 27"}));
}

TEST_F(StyleTest, LinesBetweenTwoOutsidePoints) {
    // The undefined point breaks the curve. Without it, a segment from (5, 11) to (-1, 1) would
    // cut through the view as well.
    plot_curve *c = curve({out(-1, 5), out(5, 11), undef(), out(-1, 1), out(1, -1)});
    draw_line_curve(pic, c);
    EXPECT_EQ(calls, calls_t{});
    // Segments between two outside points appear only with this switch. The first runs from (4,
    // 10) to (0, 6), which is 47 47 to 16 31; the second only touches the corner and has no
    // length.
    clip_both_outside = 1;
    draw_line_curve(pic, c);
    EXPECT_EQ(calls, (calls_t{"move 47 47", "line 16 31", "move 16 7", "line 16 7"}));
}

TEST_F(StyleTest, Steps) {
    draw_step_curve(pic, curve({in(0, 0), in(1, 1), in(2, 0)}));
    EXPECT_EQ(calls, (calls_t{"move 16 7", "line 16 7", "line 24 7", "line 24 11", "line 31 11", "line 31 7"}));
    calls.clear();
    draw_step_curve(pic, curve({in(5, 5), out(15, 8), in(6, 2)}));
    EXPECT_EQ(calls, (calls_t{"move 55 27", "line 55 27", "line 93 27", "line 93 27",
                              "move 93 39", "line 62 39", "line 62 15"}));
    calls.clear();
    clip_both_outside = 1;
    draw_step_curve(pic, curve({out(-5, 5), out(6, 15)}));
    EXPECT_EQ(calls, (calls_t{"move 16 27", "line 62 27", "line 62 47"}));
}

TEST_F(StyleTest, Impulses) {
    // Impulses start at the given base row 7. A top at 12 is cut to row 47 and one at -3 to row 7,
    // which leaves zero length. An x outside the range and an undefined point draw nothing.
    plot_curve *c = curve({in(5, 5), out(6, 12), out(12, 5), out(7, -3), undef()});
    draw_impulse_curve(pic, c, 30, 7);
    EXPECT_EQ(calls, (calls_t{"move 55 7", "line 55 27", "move 62 7", "line 62 47", "move 70 7", "line 70 7"}));
    calls.clear();
    // In polar mode each impulse starts at the given origin (30, 17). The column argument, 30 in
    // the call above too, has no effect outside this mode.
    polar_mode = 1;
    draw_impulse_curve(pic, curve({in(5, 5)}), 30, 17);
    EXPECT_EQ(calls, (calls_t{"move 30 17", "line 55 27"}));
}

TEST_F(StyleTest, BoxesWithAutomaticWidth) {
    // Without a set width a box reaches halfway to each neighbour: the point at 2 covers 1.5 to 3,
    // columns 28 to 39. An end point uses half its only gap on both sides, so 1 covers 0.5 to 1.5
    // and 4 covers 3 to 5.
    draw_box_curve(pic, curve({in(1, 5), in(2, 5), in(4, 5)}), 7);
    EXPECT_EQ(calls, (calls_t{"move 20 7", "line 20 27", "line 28 27", "line 28 7", "line 20 7",
                              "move 28 7", "line 28 27", "line 39 27", "line 39 7", "line 28 7",
                              "move 39 7", "line 39 27", "line 55 27", "line 55 7", "line 39 7"}));
    calls.clear();
    draw_box_curve(pic, curve({in(5, 5)}), 7);   // a lone point: width 0
    EXPECT_EQ(calls, (calls_t{"move 55 7", "line 55 27", "line 55 27", "line 55 7", "line 55 7"}));
}

TEST_F(StyleTest, BoxesWithGivenWidthAndClamping) {
    box_width_setting = 0.5;
    plot_point wide = in(5, 12);
    wide.point_status = out_of_range;
    wide.z = 2;   // its own width wins; the top is clamped to y_max
    // The set width 0.5 gives 4.75 to 5.25, columns 53 to 56; z = 2 gives 4 to 6, columns 47 to
    // 62. The box at -3 has both sides clamped to x = 0 and shrinks to a line on the left border.
    draw_box_curve(pic, curve({in(5, 5), wide, out(-3, 5)}), 7);
    EXPECT_EQ(calls, (calls_t{"move 53 7", "line 53 27", "line 56 27", "line 56 7", "line 53 7",
                              "move 47 7", "line 47 47", "line 62 47", "line 62 7", "line 47 7",
                              "move 16 7", "line 16 27", "line 16 27", "line 16 7", "line 16 7"}));
}

TEST_F(StyleTest, ErrorBars) {
    auto bar = [](double y, double low, double high) {
        plot_point p = in(5, y);
        p.ylow = low;
        p.yhigh = high;
        return p;
    };
    // The first bar, 11 to 12, lies wholly above the view and draws nothing. The second is cut to
    // rows 7 and 47 and keeps its end ticks there.
    draw_errorbar_curve(pic, curve({bar(5, 11, 12), bar(5, -1, 12), bar(5, 4, 6)}));
    EXPECT_EQ(calls, (calls_t{"move 55 7", "line 55 47", "move 54 7", "line 56 7", "move 54 47", "line 56 47",
                              "move 55 23", "line 55 31", "move 54 23", "line 56 23", "move 54 31", "line 56 31"}));
}

TEST_F(StyleTest, MarksAndDots) {
    // The points at x = 0.2 and y = 9.9 are in range but so near the border that a mark would
    // reach over it. The last point is left out because of its status, although (6, 6) lies inside
    // the view.
    plot_curve *c = curve({in(0.2, 5), in(5, 5), in(5, 9.9), out(6, 6)});
    c->point_type = 4;
    draw_point_curve(pic, c);
    EXPECT_EQ(calls, (calls_t{"mark 18 27 4", "mark 55 27 4", "mark 55 47 4"}));
    calls.clear();
    clip_marks_at_border = 1;
    draw_point_curve(pic, c);
    EXPECT_EQ(calls, (calls_t{"mark 55 27 4"}));
    calls.clear();
    // Dots are drawn as mark -1. clip_marks_at_border is still on here, yet the two points near
    // the border come back.
    draw_dot_curve(pic, c);
    EXPECT_EQ(calls, (calls_t{"mark 18 27 -1", "mark 55 27 -1", "mark 55 47 -1"}));
}

// ---------------------------------------------------------------------------
// Polar conversion.

struct PolarTest : RecordingTest {
    void SetUp() override {
        RecordingTest::SetUp();
        polar_mode = 1;
    }
};

TEST_F(PolarTest, AutoscaledRangesFromTheData) {
    // Only y, the radius, is autoscaled on entry. Since both Cartesian ranges then follow from the
    // data, the conversion switches x on too.
    autoscaled_axes autoscaled{false, true};
    plot_curve *c = curve({in(0, 1), in(pi_value / 2, 1), undef()});
    // The old limits are wider than the data, so the 0:1 ranges checked below show that they were
    // replaced and not merely extended.
    pic.x_min = pic.y_min = -10;
    pic.x_max = pic.y_max = 10;
    polar_to_cartesian(pic, c, 1, autoscaled);
    EXPECT_TRUE(autoscaled.x);
    EXPECT_NEAR(pic.x_min, 0, 1e-15);
    EXPECT_EQ(pic.x_max, 1);
    EXPECT_EQ(pic.y_min, 0);
    EXPECT_EQ(pic.y_max, 1);
    EXPECT_EQ(c->points[2].point_status, undefined_point);
}

TEST_F(PolarTest, DegreesAndRadiusOrigin) {
    autoscaled_axes autoscaled{false, true};
    angles_are_degrees = ANGLES_DEGREES;
    // The radius axis begins at 1, and that is subtracted before the conversion: radius 3 at 90
    // degrees becomes (0, 2), and radius 0.5 at 0 degrees becomes x = -0.5, on the opposite side
    // of the origin.
    r_axis.range_min = 1;
    plot_curve *c = curve({in(90, 3), in(0, 0.5)});
    polar_to_cartesian(pic, c, 1, autoscaled);
    EXPECT_NEAR(c->points[0].x, 0, 1e-15);
    EXPECT_EQ(c->points[0].y, 2);
    EXPECT_EQ(c->points[1].x, -0.5);
}

TEST_F(PolarTest, EmptyRangesAreAdjustedWithWarnings) {
    autoscaled_axes autoscaled{false, true};
    testing::internal::CaptureStderr();
    // The single point (5, 0) makes both ranges empty. A nonzero value is widened by a tenth of
    // itself, 5 to 4.5:5.5, and zero by 1 to each side.
    polar_to_cartesian(pic, curve({in(0, 5)}), 1, autoscaled);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: empty x range [5:5], adjusting to [4.5:5.5]\n"
              "Warning: empty y range [0:0], adjusting to [-1:1]\n");
    testing::internal::CaptureStderr();
    // The previous call switched the x flag on, so both flags are set afresh.
    autoscaled = {false, true};
    polar_to_cartesian(pic, curve({in(pi_value, 5)}), 1, autoscaled);
    testing::internal::GetCapturedStderr();
    // The same factors applied to x = -5 give -4.5 and -5.5, so the minimum is numerically the
    // larger one.
    EXPECT_EQ(pic.x_min, -4.5);
    EXPECT_DOUBLE_EQ(pic.x_max, -5.5);   // reversed
    // y = 5 sin(pi) is about 6e-16: an empty range at 0.
    EXPECT_EQ(pic.y_min, -1);
    EXPECT_EQ(pic.y_max, 1);
}

// With a fixed range x takes over the y limits, and -100:100 becomes -3:3. Each point's status is
// worked out again after the conversion: (5, 0) is now outside, while the point handed in as out
// becomes (0, 2), inside.
TEST_F(PolarTest, FixedRangeGivesASquareView) {
    pic.y_min = -3;
    pic.y_max = 3;
    pic.x_min = -100;
    pic.x_max = 100;
    plot_curve *c = curve({in(0, 5), in(0, 2), out(pi_value / 2, 2)});
    autoscaled_axes fixed;
    polar_to_cartesian(pic, c, 1, fixed);
    EXPECT_EQ(pic.x_min, -3);
    EXPECT_EQ(pic.x_max, 3);
    EXPECT_EQ(c->points[0].point_status, out_of_range);
    EXPECT_EQ(c->points[1].point_status, in_range);
    EXPECT_EQ(c->points[2].point_status, in_range);
}

TEST_F(PolarTest, AllUndefinedStopsThePicture) {
    EXPECT_EQ(plot_error(curve({undef(), undef()}), 1, -10, 10, -10, 10, {false, true}), "all points undefined!");
    // The check comes before the driver is touched, so there is not even a "prepare".
    EXPECT_EQ(calls, calls_t{});
}

}  // namespace
