// Reading 2-D text data files into curves.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "base/plot_records.h"
#include "data/datafile2d.h"
#include "settings/parsers.h"
#include "commands/plot2d.h"
#include "settings/settings.h"
#include "expr/scanner.h"
#include "base/memory.h"
#include "base/interrupt.h"

namespace {

struct expected_point {
    int16 status;
    double x, y, ylow, yhigh, z;
};

// The number of files the process holds open: the same again once every
// file a read opened has been closed.
long open_file_count() {
    long n = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

struct Datafile2dTest : ::testing::Test {
    std::string dir;
    plot_curve *curve = nullptr;
    plot_frame frame;   // the autoscale flags the reader sees
    long open_files = 0;   // open_file_count() before the test opened any file

    void SetUp() override {
        reset_settings_to_initial();
        x_axis.range_min = huge_sentinel;
        x_axis.range_max = -huge_sentinel;
        y_axis.range_min = huge_sentinel;
        y_axis.range_max = -huge_sentinel;
        command_dummy_names[0] = "x";
        interactive_input = 1;
        prompt_line_visible = 1;
        char tmpl[] = "/tmp/datafile2d_XXXXXX";
        dir = mkdtemp(tmpl);
        open_files = open_file_count();
    }
    void TearDown() override {
        curve_list_free(curve);
        reset_settings_to_initial();
        command_dummy_names[0].clear();
        std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir;
    }

    std::string write_file(const std::string &content, const std::string &name = "data.txt") {
        std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Scans "'<path>' <options>" and reads it into a fresh curve.
    void scan(const std::string &path, const std::string &options) {
        command_line = "'" + path + "' " + options;
        token_count = scan_line(command_line);
        current_token = 0;
    }
    void read(const std::string &content, const std::string &options = "") {
        scan(write_file(content), options);
        curve_list_free(curve);
        curve = curve_alloc(100);
        read_curve_file(curve, frame);
    }
    // Reads and expects an error; returns what was printed.
    std::string read_error(const std::string &content, const std::string &options = "") {
        testing::internal::CaptureStderr();
        bool thrown = false;
        try {
            read(content, options);
        } catch (const command_abort &) {
            thrown = true;
        }
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(thrown) << "no error for " << options;
        EXPECT_EQ(open_file_count(), open_files) << "the data file stays open";
        return err;
    }

    void expect_points(const std::vector<expected_point> &want) {
        ASSERT_EQ(curve->current_points, static_cast<point_count>(want.size()));
        EXPECT_EQ(curve->max_points, curve->current_points);
        for (std::size_t i = 0; i < want.size(); ++i) {
            const plot_point &p = curve->points[i];
            EXPECT_EQ(p.point_status, want[i].status) << "point " << i;
            if (want[i].status == undefined_point) continue;
            EXPECT_DOUBLE_EQ(p.x, want[i].x) << "point " << i;
            EXPECT_DOUBLE_EQ(p.y, want[i].y) << "point " << i;
            EXPECT_DOUBLE_EQ(p.ylow, want[i].ylow) << "point " << i;
            EXPECT_DOUBLE_EQ(p.yhigh, want[i].yhigh) << "point " << i;
            EXPECT_DOUBLE_EQ(p.z, want[i].z) << "point " << i;
        }
    }
};

// The column under the caret of an error report.
int caret_column(const std::string &err) {
    std::size_t caret = err.find('^');
    if (caret == std::string::npos) return -1;
    std::size_t line_start = err.rfind('\n', caret);
    line_start = line_start == std::string::npos ? 0 : line_start + 1;
    return static_cast<int>(caret - line_start) - 9;
}

void set_log_axis(int16 &is_log, double &base, double &base_ln, double b) {
    is_log = 1;
    base = b;
    base_ln = std::log(b);
}

constexpr int16 IN = in_range, OUT = out_of_range, UNDEF = undefined_point;
constexpr double U = 0;   // coordinates of undefined points are not looked at

struct read_case {
    const char *name;
    const char *content;
    const char *options;
    std::vector<expected_point> points;
};

TEST_F(Datafile2dTest, LinesGivePointsByTheirValues) {
    const std::vector<read_case> cases = {
        {"blank line breaks the curve", "1 2\n\n3 4\n", "",
         {{IN, 1, 2, 2, 2, -1}, {UNDEF, U, U, U, U, U}, {IN, 3, 4, 4, 4, -1}}},
        {"one column counts lines that gave points", "5\n7\n#note\n\n9\n", "",
         {{IN, 0, 5, 5, 5, -1}, {IN, 1, 7, 7, 7, -1}, {UNDEF, U, U, U, U, U}, {IN, 2, 9, 9, 9, -1}}},
        {"three to five columns", "1 2 0.5\n1 2 1 3\n1 2 1 3 0.4\n1 2 1 3 0.4 99\n", "",
         {{IN, 1, 2, 1.5, 2.5, -1}, {IN, 1, 2, 1, 3, -1}, {IN, 1, 2, 1, 3, 0.4}, {IN, 1, 2, 1, 3, 0.4}}},
        {"numbers are the longest decimal prefix", "1.5e2abc -.5e\n+ 0x10\n1e+ -inf\n", "",
         {{IN, 150, -0.5, -0.5, -0.5, -1}, {IN, 0, 0, 0, 0, -1}, {IN, 1, 0, 0, 0, -1}}},
        {"word after a number without using", "3 none\n", "", {{IN, 0, 3, 3, 3, -1}}},
        {"last line without a line end is data", "1 2\n3", "", {{IN, 1, 2, 2, 2, -1}, {IN, 1, 3, 3, 3, -1}}},
        {"single character last line is data", "1 2\n\n7", "",
         {{IN, 1, 2, 2, 2, -1}, {UNDEF, U, U, U, U, U}, {IN, 1, 7, 7, 7, -1}}},
        {"CR LF lines read like LF lines", "1 2\r\n\r\n3\t4\r\n", "",
         {{IN, 1, 2, 2, 2, -1}, {UNDEF, U, U, U, U, U}, {IN, 3, 4, 4, 4, -1}}},
        {"using 2:1 swaps", "1 2\n", "using 2:1", {{IN, 2, 1, 1, 1, -1}}},
        {"using 0:3 takes the counter", "1 2 3\n4 5 6\n", "u 0:3", {{IN, 0, 3, 3, 3, -1}, {IN, 1, 6, 6, 6, -1}}},
        {"using skips a line with a word", "1 2\n3 none\n5 6\n", "using 1:2",
         {{IN, 1, 2, 2, 2, -1}, {IN, 5, 6, 6, 6, -1}}},
        {"using skips a comment after a blank", "1 2\n # x\n", "using 1:2", {{IN, 1, 2, 2, 2, -1}}},
        {"missing wanted field", "5\n", "using 1:2", {{IN, 0, 5, 5, 5, -1}}},
        {"columns are magnitudes, truncated", "1 2 3\n", "using -2.7:3", {{IN, 2, 3, 3, 3, -1}}},
        {"a column twice", "1 2 3\n", "using 3:3:1", {{IN, 3, 3, 2, 4, -1}}},
        {"five columns", "1 2 3 4 5\n", "using 5:4:3:2:1", {{IN, 5, 4, 3, 2, 1}}},
        {"using without columns keeps the defaults", "1 2 0.5\n", "using", {{IN, 1, 2, 1.5, 2.5, -1}}},
        {"format", "1,2\n3,4;9\n", "using '%f,%f'", {{IN, 1, 2, 2, 2, -1}, {IN, 3, 4, 4, 4, -1}}},
        {"format columns count converted values", "a=1 b=2 c=3\n", "using 2:1 'a=%f b=%*f c=%f'",
         {{IN, 3, 1, 1, 1, -1}}},
        {"format values are single precision", "0.1 0.2\n", "using '%f %f'",
         {{IN, double(0.1f), double(0.2f), double(0.2f), double(0.2f), -1}}},
        {"format scan that converts nothing gives the counter", "x\n", "using 0:1 '%f'", {{IN, 0, 0, 0, 0, -1}}},
    };
    for (const read_case &c : cases) {
        SCOPED_TRACE(c.name);
        read(c.content, c.options);
        expect_points(c.points);
        EXPECT_EQ(open_file_count(), open_files);
        EXPECT_EQ(current_token, token_count) << "options not consumed";
    }
}

TEST_F(Datafile2dTest, LongLinesAreReadWhole) {
    // 200,000 numbers on one line give one point, the last columns intact.
    std::string numbers;
    for (int i = 1; i <= 200000; ++i) numbers += std::to_string(i) + " ";
    read(numbers + "\n", "using 32767:32766");
    expect_points({{IN, 32767, 32766, 32766, 32766, -1}});
    read(numbers + "\n");
    expect_points({{IN, 1, 2, 3, 4, 5}});

    // A CR LF line whose CR ends one block of the reader and whose LF starts
    // the next is still an empty line.
    const std::size_t block = data_line_reader::BLOCK;
    std::string first = "1 2" + std::string(block - 5, ' ') + "\n";
    ASSERT_EQ(first.size(), block - 1);
    read(first + "\r\n3 4\n");
    expect_points({{IN, 1, 2, 2, 2, -1}, {UNDEF, 0, 0, 0, 0, 0}, {IN, 3, 4, 4, 4, -1}});
}

TEST_F(Datafile2dTest, ValuesThatAreNotFiniteMakeThePointUndefined) {
    // 1e999 reads as infinite; a read format also reads "inf" and "nan";
    // beyond huge_sentinel no value is kept.
    read("1 2\n1e999 3\n4 -1e999\n5 6 1e999\n6 1.8e38\n1.7e38 -1.7e38\n7 8\n");
    expect_points({{IN, 1, 2, 2, 2, -1},
                   {UNDEF, 0, 0, 0, 0, 0},
                   {UNDEF, 0, 0, 0, 0, 0},
                   {UNDEF, 0, 0, 0, 0, 0},
                   {UNDEF, 0, 0, 0, 0, 0},
                   {IN, 1.7e38, -1.7e38, -1.7e38, -1.7e38, -1},
                   {IN, 7, 8, 8, 8, -1}});
    EXPECT_EQ(curve->points[1].x, 0.0);
    EXPECT_EQ(x_axis.range_min, 1);
    EXPECT_EQ(x_axis.range_max, 1.7e38);
    read("1 2\nnan 3\n4 inf\n", "using 1:2 \"%f %f\"");
    expect_points({{IN, 1, 2, 2, 2, -1}, {UNDEF, 0, 0, 0, 0, 0}, {UNDEF, 0, 0, 0, 0, 0}});
    // What thru makes of a value counts, and so does a value thru is
    // undefined for; a value read as infinite stays undefined whatever thru
    // makes of it.
    read("1 2\n3 0\n4 -1e999\n5 4\n", "thru 1/x");
    expect_points({{IN, 1, 0.5, 0.5, 0.5, -1},
                   {UNDEF, 0, 0, 0, 0, 0},
                   {UNDEF, 0, 0, 0, 0, 0},
                   {IN, 5, 0.25, 0.25, 0.25, -1}});
    read("1 2\n3 4e30\n", "thru x*1e10");
    expect_points({{IN, 1, 2e10, 2e10, 2e10, -1}, {UNDEF, 0, 0, 0, 0, 0}});
    // The counter goes on over such a point.
    read("1\n1e999\n3\n");
    expect_points({{IN, 0, 1, 1, 1, -1}, {UNDEF, 0, 0, 0, 0, 0}, {IN, 2, 3, 3, 3, -1}});
}

TEST_F(Datafile2dTest, EmptyFileLeavesNoArray) {
    read("");
    EXPECT_EQ(curve->current_points, 0);
    EXPECT_EQ(curve->max_points, 0);
    EXPECT_EQ(curve->points, nullptr);
    EXPECT_EQ(curve->plot_type, DATA);
}

TEST_F(Datafile2dTest, LargeFilesHaveNoPointLimit) {
    std::string content;
    const int n = 40000;
    for (int i = 0; i < n; ++i) content += std::to_string(i) + " " + std::to_string(i % 7) + "\n";
    read(content);
    ASSERT_EQ(curve->current_points, n);
    EXPECT_EQ(curve->max_points, n);
    EXPECT_EQ(curve->points[n - 1].x, n - 1);
    EXPECT_EQ(curve->points[n - 1].y, (n - 1) % 7);
    EXPECT_EQ(x_axis.range_max, n - 1);
}

TEST_F(Datafile2dTest, BadData) {
    struct bad_case {
        const char *content, *options;
        int line;
        int caret_token;   // the token after the data options
    };
    const std::vector<bad_case> cases = {
        {"1 2\n   \n", "", 2, 1},                     // white space only
        {"1 2\n # x\n", "", 2, 1},                    // "#" counts only in column 1
        {"#c\n\nabc 1\n", "", 3, 1},                  // comment and blank lines are counted
        {"1 2\nx 3\n", "thru x ; plot", 2, 3},        // error at the ";"
        {"1,2\nx,4\n", "using '%f,%f' 5", 2, 3},      // failed scan, caret at the token after
        {"\n  \n", "using '%f'", 2, 3},               // scan meets only white space
    };
    for (const bad_case &c : cases) {
        SCOPED_TRACE(c.content);
        std::string err = read_error(c.content, c.options);
        EXPECT_NE(err.find("bad data on line " + std::to_string(c.line) + "\n"), std::string::npos) << err;
        EXPECT_EQ(caret_column(err), token_table[c.caret_token].start) << err;
    }
    // The points read before the error stay in the curve.
    read_error("1 2\n3 4\nbad\n");
    EXPECT_EQ(curve->current_points, 2);
}

TEST_F(Datafile2dTest, MissingFileGivesTheSystemsReason) {
    scan(dir + "/nothing.dat", "using 1:2");
    curve = curve_alloc(100);
    testing::internal::CaptureStderr();
    EXPECT_THROW(read_curve_file(curve, frame), command_abort);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("can't open data file\n"), std::string::npos) << err;
    EXPECT_NE(err.find("(No such file or directory)"), std::string::npos) << err;
    EXPECT_EQ(caret_column(err), 0);

    scan(dir, "");
    testing::internal::CaptureStderr();
    EXPECT_THROW(read_curve_file(curve, frame), command_abort);
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(Is a directory)"), std::string::npos) << err;
    EXPECT_EQ(open_file_count(), open_files);
}

TEST_F(Datafile2dTest, ReadFormatsAreCheckedBeforeTheScan) {
    const char *refused[] = {"%d",       "%lf %lf",      "%s",    "%f %f %f %f %f %f", "%",  "%0f",
                             "%1$f",     "%[0-9]",       "%n %f", "%c",                "%Lf", "%F",
                             "%a",       "%5.2f",        "%*",    "%f %'f",            "%99999f"};
    for (const char *format : refused) {
        SCOPED_TRACE(format);
        std::string err = read_error("1 2\n", std::string("using 1:2 \"") + format + "\"");
        EXPECT_EQ(caret_column(err), token_table[5].start) << err;   // under the format
        EXPECT_EQ(err.find("bad data"), std::string::npos) << err;
    }
    const char *accepted[] = {"%f %e", "%*f %*f %*f %g %G %E %f %f", "%% %10f%%", "x=%*12e\ty=%3f", "plain"};
    for (const char *format : accepted) {
        SCOPED_TRACE(format);
        scan(write_file("1 2\n"), std::string("using \"") + format + "\"");
        current_token = 1;
        curve_file_options options;
        EXPECT_NO_THROW(parse_curve_file_options(options, frame.through_function));
        EXPECT_EQ(options.format, format);
    }
}

TEST_F(Datafile2dTest, ThruAppliesTheFunctionToTheYValues) {
    read("1 2 0.5\n", "thru x*x+1 using 1:2:3");
    expect_points({{IN, 1, 5, 1.5 * 1.5 + 1, 2.5 * 2.5 + 1, -1}});
    // thru is a whole word, and the table lives until the next read.
    EXPECT_NE(frame.through_function.body, nullptr);
    read("1 2\n");
    EXPECT_EQ(frame.through_function.body, nullptr);
    read("1 2\n", "thr x");   // not the option: left for the caller
    EXPECT_EQ(current_token, 1);
    EXPECT_EQ(frame.through_function.body, nullptr);
}

TEST_F(Datafile2dTest, LogarithmicAxes) {
    set_log_axis(y_axis.is_log, y_axis.log_base, y_axis.log_base_ln, 10);
    read("1 100 2\n2 0\n3 -1\n");
    ASSERT_EQ(curve->current_points, 3);
    EXPECT_EQ(curve->points[0].point_status, IN);
    EXPECT_DOUBLE_EQ(curve->points[0].y, 2);
    EXPECT_DOUBLE_EQ(curve->points[0].ylow, std::log10(98.0));
    EXPECT_EQ(curve->points[1].point_status, OUT);
    EXPECT_EQ(curve->points[1].y, -huge_sentinel);
    EXPECT_EQ(curve->points[2].point_status, UNDEF);
    EXPECT_EQ(curve->points[2].y, -1);
    // Only in-range points widen x, in data units.
    EXPECT_EQ(x_axis.range_min, 1);
    EXPECT_EQ(x_axis.range_max, 1);

    // A given box width on a logarithmic x axis takes the x axis's base
    // while the z axis is linear; the absent width stays -1.
    y_axis.is_log = 0;
    set_log_axis(x_axis.is_log, x_axis.log_base, x_axis.log_base_ln, 2);
    x_axis.range_min = huge_sentinel;
    x_axis.range_max = -huge_sentinel;
    read("8 1 0 2 4\n4 1\n0 1\n-2 1\n");
    expect_points({{IN, 3, 1, 0, 2, 2},
                   {IN, 2, 1, 1, 1, -1},
                   {OUT, -huge_sentinel, 1, 1, 1, -1},
                   {UNDEF, U, U, U, U, U}});
    EXPECT_EQ(x_axis.range_min, 4);
    EXPECT_EQ(x_axis.range_max, 8);
}

TEST_F(Datafile2dTest, FixedXRangeMarksAutoscaledRangeWidens) {
    frame.x_autoscale_now = 0;
    x_axis.range_min = 10;   // either order
    x_axis.range_max = 0;
    read("12 1\n10 1\n-0.5 1\n");
    expect_points({{OUT, 12, 1, 1, 1, -1}, {IN, 10, 1, 1, 1, -1}, {OUT, -0.5, 1, 1, 1, -1}});
    EXPECT_EQ(x_axis.range_min, 10);

    frame.x_autoscale_now = 1;
    x_axis.range_min = 0;
    x_axis.range_max = 10;
    read("12 1\n-3 1\n");
    EXPECT_EQ(x_axis.range_min, -3);
    EXPECT_EQ(x_axis.range_max, 12);

    // With a logarithmic x axis the fixed range is compared with x as read.
    frame.x_autoscale_now = 0;
    set_log_axis(x_axis.is_log, x_axis.log_base, x_axis.log_base_ln, 10);
    x_axis.range_min = 1;
    x_axis.range_max = 100;
    read("50 1\n500 1\n");
    EXPECT_EQ(curve->points[0].point_status, IN);
    EXPECT_EQ(curve->points[1].point_status, OUT);
}

TEST_F(Datafile2dTest, YRangeCheck) {
    // Autoscaled: errorbars widen with ylow and yhigh, points only with y.
    read("1 5 2 9\n3 7\n\n");
    curve->plot_style = POINTS;
    check_curve_y_range(curve, frame);
    EXPECT_EQ(y_axis.range_min, 5);
    EXPECT_EQ(y_axis.range_max, 7);
    curve->plot_style = ERRORBARS;
    check_curve_y_range(curve, frame);
    EXPECT_EQ(y_axis.range_min, 2);
    EXPECT_EQ(y_axis.range_max, 9);

    // Fixed: points outside are marked, except in polar mode.
    frame.y_autoscale_now = 0;
    y_axis.range_min = 3;
    y_axis.range_max = 0;
    read("1 5\n2 1\n\n");
    polar_mode = 1;
    check_curve_y_range(curve, frame);
    EXPECT_EQ(curve->points[0].point_status, IN);
    polar_mode = 0;
    check_curve_y_range(curve, frame);
    EXPECT_EQ(curve->points[0].point_status, OUT);
    EXPECT_EQ(curve->points[1].point_status, IN);
    EXPECT_EQ(curve->points[2].point_status, UNDEF);

    // Logarithmic y: the stored logarithm is taken back to data units.
    set_log_axis(y_axis.is_log, y_axis.log_base, y_axis.log_base_ln, 10);
    y_axis.range_min = 1;
    y_axis.range_max = 50;
    read("1 10\n2 100\n");
    check_curve_y_range(curve, frame);
    EXPECT_EQ(curve->points[0].point_status, IN);
    EXPECT_EQ(curve->points[1].point_status, OUT);
    frame.y_autoscale_now = 1;
    y_axis.range_min = huge_sentinel;
    y_axis.range_max = -huge_sentinel;
    check_curve_y_range(curve, frame);
    EXPECT_NEAR(y_axis.range_min, 10, 1e-12);
}

TEST_F(Datafile2dTest, ErrorsAndInterruptsCloseTheFile) {
    // Ctrl-C while reading.
    interrupt_action = [] { throw command_abort(); };
    interrupt_pending = 1;
    EXPECT_THROW(read("1 2\n3 4\n"), command_abort);
    EXPECT_EQ(open_file_count(), open_files);
    interrupt_action = nullptr;

    // An error in an option after the file was opened.
    read_error("1 2\n", "using 1:(");

    // Running out of memory while the array grows.
    std::string content;
    for (int i = 0; i < 150; ++i) content += "1 2\n";
    scan(write_file(content), "");
    curve_list_free(curve);
    curve = curve_alloc(100);
    alloc_fail_countdown = 1;   // the growth at the 101st point
    testing::internal::CaptureStderr();
    EXPECT_THROW(read_curve_file(curve, frame), command_abort);
    std::string err = testing::internal::GetCapturedStderr();
    alloc_fail_countdown = 0;
    EXPECT_NE(err.find("No memory available for expanding curve points"), std::string::npos) << err;
    EXPECT_EQ(curve->current_points, 100);
    EXPECT_EQ(open_file_count(), open_files);
}

}  // namespace
