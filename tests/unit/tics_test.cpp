// Tics of the 2-D picture: the step choice, label formats, the tic kinds and
// the single tic on a recording driver.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "recording_driver.h"
#include "render/tics.h"

namespace {

using calls_t = std::vector<std::string>;
using recording::calls;

// The step follows the leading figure of the range: 30 is 3 tens and gets half a ten, 5; 9.4 gets
// a whole unit, 1; 0.011 is 1.1 hundredths and gets a fifth of one, 0.002. The ends may come in
// either order.
TEST(ChooseTicStep, LinearAndLogarithmicAxes) {
    struct {
        double a, b;
        int16 is_log;
        double step;
    } cases[] = {
        {0, 1, 0, 0.2},     {0, 100, 0, 20},     {0, 30, 0, 5},      {0, 9.4, 0, 1},
        {0, 0.011, 0, 0.002}, {0, 0.01, 0, 0.001},   // l exactly -2 gets one decade less
        {0.3, 9.7, 0, 1},   {-1.2, 3.7, 0, 0.5}, {3.7, -1.2, 0, 0.5},
        {0, 6, 1, 1},       {0, 20, 1, 10},      {0, 0.5, 1, 1},     // never below 1 on a log axis
    };
    for (const auto &k : cases)
        EXPECT_DOUBLE_EQ(choose_tic_step(k.a, k.b, k.is_log, 10.0), k.step) << k.a << ".." << k.b;
    // An empty range gives no usable step, but a defined one.
    EXPECT_EQ(choose_tic_step(3, 3, 0, 10.0), 0.0);
    // On a log axis the lower limit of 1 applies to the empty range as well.
    EXPECT_EQ(choose_tic_step(3, 3, 1, 10.0), 1.0);
}

TEST(ChooseTicStep, PowersOfTheBase) {
    EXPECT_EQ(raise_to_int_power(2, 3), 8);
    EXPECT_EQ(raise_to_int_power(2, -3), 0.125);
    EXPECT_EQ(raise_to_int_power(7, 0), 1);
    // The smallest int16 exponent has no positive counterpart in that type, so negating it must
    // not wrap. The true result is far below the smallest double and becomes 0.
    EXPECT_EQ(raise_to_int_power(10, -32768), 0);
}

// A format reaches printf if it holds exactly one conversion and that one takes a double; a
// literal %% does not count. Anything else is copied as plain text, since printf would read an
// argument of the wrong type or one that was never passed: %*g wants an extra int, %Lg a long
// double, and %n writes through a pointer.
TEST(TicLabel, FormatsAreAppliedOnlyToOneDouble) {
    struct {
        const char *format;
        double value;
        std::string text;
    } cases[] = {
        {"%g", 0.5, "0.5"},
        {"%.2f", 1, "1.00"},
        {"%+08.3e m", 12.5, "+1.250e+01 m"},
        {"%lg%%", 3, "3%"},
        {"Jan", 1, "Jan"},
        {"", 1, ""},
        {"%d", 3, "%d"},             // takes an int: copied as it stands
        {"%s", 3, "%s"},
        {"%g and %g", 3, "%g and %g"},
        {"%*g", 3, "%*g"},
        {"%Lg", 3, "%Lg"},
        {"%n", 3, "%n"},
        {"50%", 3, "50%"},
        {"%99999999999g", 3, "%99999999999g"},
    };
    for (const auto &k : cases) EXPECT_EQ(format_tic_label(k.format, k.value), k.text) << k.format;
    // Long labels are cut to 101 characters.
    EXPECT_EQ(format_tic_label("%.300f", 1e300).size(), 101u);
    // The limit holds for copied text as well as for formatted numbers.
    EXPECT_EQ(format_tic_label(std::string(150, 'x').c_str(), 1), std::string(101, 'x'));
}

// The recorded picture spans x 16 to 93 and y 7 to 47. With both axes at 0 to 10, y = 5 lands on 7
// + 20 = 27 and x = 5 on 16 + 38.5, rounded to 55.
struct TicTest : RecordingTest {
    void SetUp() override {
        RecordingTest::SetUp();
        set_view(0, 10, 0, 10);
    }
    // The label texts written, in order.
    static std::vector<std::string> labels() {
        std::vector<std::string> r;
        for (const std::string &c : recording::calls_of("text")) {
            // An entry reads "text x y label". The search starts at index 5, where x begins, and
            // finds the blank after x and then the one after y. What follows is the label, which
            // may hold blanks or be empty.
            std::size_t second_blank = c.find(' ', c.find(' ', 5) + 1);
            r.push_back(c.substr(second_blank + 1));
        }
        return r;
    }
};

TEST_F(TicTest, OneYTicInwardAndOutward) {
    // A null format gives the default number format. Inward marks are drawn at both borders, here
    // 3 long: 16 to 19 and 93 to 90.
    draw_one_ytic(pic, 5, nullptr, 1, 1.0);
    EXPECT_EQ(calls, (calls_t{"move 16 27", "line 19 27", "move 93 27", "line 90 27", "align 2", "text 12 27 5"}));
    calls.clear();
    tics_point_inward = 0;
    recording::can_align = true;
    // Outward marks appear at the left border alone, and half of 3 is cut to 1. With can_align
    // set, a label of three characters is placed at 14, further right than the single one above:
    // it is not shifted by its length.
    draw_one_ytic(pic, 5, "%.1f", 1, 0.5);
    EXPECT_EQ(calls, (calls_t{"move 16 27", "line 15 27", "align 2", "text 14 27 5.0"}));
}

// The grid line comes first, in type -1 and over the full height; type -2 is then set again so
// that the marks do not inherit the grid's style.
TEST_F(TicTest, OneXTicWithGrid) {
    grid_shown = 1;
    draw_one_xtic(pic, 5, nullptr, 1, 1.0);
    EXPECT_EQ(calls, (calls_t{"type -1", "move 55 7", "line 55 47", "type -2", "move 55 7", "line 55 9",
                              "move 55 47", "line 55 45", "align 1", "text 54 3 5"}));
}

// Adding 0.2 repeatedly to -1 does not hit zero exactly in binary. Without snapping, the middle
// label would be a tiny number such as -5.55e-17.
TEST_F(TicTest, PlacesNearZeroAreSnapped) {
    set_view(-1, 1, 0, 10);
    draw_auto_xtics(pic, -1, 0.2, 1);
    EXPECT_EQ(labels(), (std::vector<std::string>{"-1", "-0.8", "-0.6", "-0.4", "-0.2", "0", "0.2", "0.4", "0.6",
                                                  "0.8", "1"}));
}

TEST_F(TicTest, ComputedTicsTolerateRoundingOnly) {
    set_view(0, 10, 0.0001, 0.9999);
    draw_auto_ytics(pic, 0, 0.2, 1);   // 0 and 1 lie within 1/100 of a step outside
    EXPECT_EQ(labels(), (std::vector<std::string>{"0", "0.2", "0.4", "0.6", "0.8", "1"}));
    calls.clear();
    set_view(0, 10, 0.3, 0.7);
    // Here 0.2 and 0.8 lie 0.1 outside the view, far more than the tolerance of 0.002, so they are
    // dropped.
    draw_auto_ytics(pic, 0.2, 0.2, 0.8);
    EXPECT_EQ(labels(), (std::vector<std::string>{"0.4", "0.6"}));
}

// Doubles near 1e16 are 2 apart, so adding 0.2 changes nothing. The loop has to notice that the
// place stands still, or it would never reach the end.
TEST_F(TicTest, StepTooSmallForTheMagnitudeEndsTheLoop) {
    set_view(0, 10, 1e16, 1e16 + 100);
    draw_auto_ytics(pic, 1e16, 0.2, 1e16 + 100);
    EXPECT_EQ(labels(), (std::vector<std::string>{"1e+16"}));
}

// Places on a log axis are exponents, so a top of 3 means 1000. Minor tics have empty labels,
// which is how they are counted: three decades give 3 * 8 = 24 of them and 4 labelled tics. The
// more decades there are, the fewer minor tics each one gets.
TEST_F(TicTest, LogarithmicMinorTics) {
    y_axis.is_log = 1;
    y_axis.log_base = 10;
    y_axis.log_base_ln = std::log(10.0);
    struct {
        double top;
        std::size_t minor_per_decade;
    } cases[] = {{3, 8}, {7, 3}, {12, 0}};
    for (const auto &k : cases) {
        calls.clear();
        set_view(0, 10, 0, k.top);
        draw_auto_ytics(pic, 0, 1, k.top);
        std::vector<std::string> l = labels();
        std::size_t minor = static_cast<std::size_t>(std::count(l.begin(), l.end(), ""));
        EXPECT_EQ(minor, k.minor_per_decade * static_cast<std::size_t>(k.top)) << k.top;
        EXPECT_EQ(l.size() - minor, static_cast<std::size_t>(k.top) + 1) << k.top;
    }
    calls.clear();
    set_view(0, 10, 0, 3);
    draw_auto_ytics(pic, 0, 1, 3);
    // Entries 0 and 1 are the first major tic's two marks; this is the first minor one, for the
    // value 2: log10(2) / 3 of the height of 40 is 4, and 7 + 4 = 11.
    EXPECT_EQ(recording::calls_of("line")[2], "line 17 11");   // minor tics are half as long
    std::vector<std::string> l = labels();
    EXPECT_EQ(l[0], "1");
    EXPECT_EQ(l.back(), "1000");
    // A base below 3 gets no minor tics.
    calls.clear();
    y_axis.log_base = 2;
    y_axis.log_base_ln = std::log(2.0);
    draw_auto_ytics(pic, 0, 1, 3);
    EXPECT_EQ(labels(), (std::vector<std::string>{"1", "2", "4", "8"}));
}

// Months count from 1 and weekdays from 0, and both wrap in either direction: -3 is Sep and -1 is
// Sat. The wide range steps by two months, from -3 to 29, which gives 17 names. A reversed range
// draws nothing.
TEST_F(TicTest, MonthAndWeekdayNames) {
    struct {
        double lo, hi;
        bool weekdays;
        std::vector<std::string> names;
    } cases[] = {
        {0.5, 12.3, false, {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}},
        {-3, 30, false, {"Sep", "Nov", "Jan", "Mar", "May", "Jul", "Sep", "Nov", "Jan", "Mar", "May", "Jul", "Sep",
                         "Nov", "Jan", "Mar", "May"}},
        {30, -3, false, {}},
        {0, 6, true, {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}},
        {-1, 0, true, {"Sat", "Sun"}},
    };
    for (const auto &k : cases) {
        calls.clear();
        set_view(k.lo, k.hi, 0, 10);
        if (k.weekdays)
            draw_weekday_xtics(pic);
        else
            draw_month_xtics(pic);
        EXPECT_EQ(labels(), k.names) << k.lo << ".." << k.hi;
    }
}

TEST_F(TicTest, SeriesTics) {
    // The sentinel stands for a series without an end, so the view's top stops it. The next series
    // starts at -20, but places below the view are passed over.
    draw_series_ytics(pic, 1, 3, huge_sentinel);
    EXPECT_EQ(labels(), (std::vector<std::string>{"1", "4", "7", "10"}));
    calls.clear();
    draw_series_xtics(pic, -20, 5, 6);
    EXPECT_EQ(labels(), (std::vector<std::string>{"0", "5"}));
    calls.clear();
    y_axis.is_log = 1;
    y_axis.log_base = 10;
    y_axis.log_base_ln = std::log(10.0);
    set_view(0, 10, 0, 3);
    // Start and step are plain values even on a log axis, while the view is in exponents: 1201
    // would exceed 10 to the power 3, so 901 is the last.
    draw_series_ytics(pic, 1, 300, huge_sentinel);
    EXPECT_EQ(labels(), (std::vector<std::string>{"1", "301", "601", "901"}));
}

TEST_F(TicTest, ListedTics) {
    record_ptr<tic_list_entry> head;
    // Points at the link to fill next, so entries are appended in the order given, without walking
    // the list or treating the first one specially.
    record_ptr<tic_list_entry> *tail = &head;
    auto add = [&](double position, const char *label) {
        auto e = make_record<tic_list_entry>("tic");
        e->position = position;
        if (label) {
            e->label.reset(static_cast<char *>(checked_alloc(static_cast<std::uint32_t>(std::strlen(label) + 1), "tic")));
            std::strcpy(e->label.get(), label);
        }
        *tail = std::move(e);
        // Must follow the move: the entry now belongs to the list, and its own next link is where
        // another goes.
        tail = &(*tail)->next;
    };
    add(5, "five");
    add(10.005, nullptr);   // within 1/1000 of the range: drawn
    add(10.02, "out");      // farther: dropped
    // A label is used as a format when it has a fitting conversion. -0.001 counts as zero, so the
    // text is "0.0!" and not "-0.0!".
    add(-0.001, "%.1f!");
    draw_listed_ytics(pic, head.get());
    EXPECT_EQ(labels(), (std::vector<std::string>{"five", "10.005", "0.0!"}));
}

TEST_F(TicTest, PolarTicsAndGrid) {
    polar_mode = 1;
    grid_shown = 1;
    set_view(-3, 3, -3, 3);
    draw_one_ytic(pic, 2, nullptr, 1, 1.0);
    EXPECT_EQ(recording::calls_of("line").size(), 361u + 2u);   // the circle, then the marks at the origin
    EXPECT_EQ(labels(), std::vector<std::string>{"2"});
    calls.clear();
    // The place is negative but names a circle, so its radius 2 is the label. The x grid also
    // writes the four angles, ahead of the radius.
    draw_one_xtic(pic, -2, nullptr, 1, 1.0);
    EXPECT_EQ(recording::calls_of("line").size(), 36u + 2u);
    EXPECT_EQ(labels(), (std::vector<std::string>{"0", "90", "180", "270", "2"}));   // the radius is |place|
    calls.clear();
    grid_shown = 0;
    draw_auto_xtics(pic, -3, 1, 3);   // only the first computed tic stands in polar mode
    EXPECT_EQ(labels(), std::vector<std::string>{"3"});
}

}  // namespace
