// Binary matrix files: the binary test, the matrix reader and writer, the
// surface they make and the index-range vectors and matrices.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "base/plot_records.h"
#include "data/binary.h"
#include "commands/plot2d.h"
#include "settings/settings.h"
#include "base/memory.h"
#include "set_line.h"

namespace {

// A stream holding the little-endian floats (and then the extra bytes).
FILE *float_file(const std::vector<float> &values, const std::string &extra = "") {
    FILE *f = std::tmpfile();
    for (float v : values) {
        // Copying the bits to an integer and shifting them out lowest byte first gives the same
        // file on any host byte order: 1.0f is 0x3f800000 and is written as 00 00 80 3f.
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        unsigned char b[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                              static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
        std::fwrite(b, 1, 4, f);
    }
    std::fwrite(extra.data(), 1, extra.size(), f);
    std::rewind(f);
    return f;
}

FILE *byte_file(const std::string &bytes) { return float_file({}, bytes); }

// Three columns with x values 1, 2 and 3, then two rows, each led by its y: 10 with 0.5 to 0.7 and
// 20 with 0.8 to 1.0. That is 1 + 3 + 2 * 4 = 12 floats.
const std::vector<float> example = {3, 1, 2, 3, 10, 0.5f, 0.6f, 0.7f, 20, 0.8f, 0.9f, 1.0f};

// Starts a test from the initial settings with empty axis ranges, and disarms the allocation
// failure counters afterwards, so that a test that stops half way at an ASSERT cannot make an
// allocation in the next one fail.
struct BinaryTest : ::testing::Test {
    plot_frame frame;   // the autoscale flags the reader sees
    void SetUp() override {
        reset_settings_to_initial();
        // Minimum above maximum marks an empty range: the first ordinary value compared with it
        // becomes both ends.
        x_axis.range_min = y_axis.range_min = z_axis.range_min = huge_sentinel;
        x_axis.range_max = y_axis.range_max = z_axis.range_max = -huge_sentinel;
    }
    void TearDown() override {
        alloc_fail_countdown = 0;
        alloc_fail_count = 1;
        reset_settings_to_initial();
    }
};

// A NUL among the first 512 bytes is enough for binary on its own, while other odd bytes count ten
// each against the 512: 50 of them make 500 and 52 make 520.
TEST_F(BinaryTest, LooksBinaryCountsOddBytesInTheFirst512) {
    struct case_ {
        std::string bytes;
        int16 binary;
    } cases[] = {
        {std::string(300, 'a') + '\0' + std::string(211, 'b'), 1},
        {std::string(50, '\x80') + std::string(462, 'a'), 0},   // 500 is not more than 512
        {std::string(52, '\x80') + std::string(460, 'a'), 1},
        {std::string(510, 'a') + "\r\n\t\b\f\x1b", 0},
        {std::string(60, '\x01') + std::string(452, 'a'), 1},
        // Only the first 512 bytes count.
        {std::string(512, 'a') + std::string(600, '\0'), 0},
        {"", 0},
    };
    for (const case_ &c : cases) {
        FILE *f = byte_file(c.bytes);
        // Starting at 7 tells a restored position from a plain rewind to 0. Seeking past the end
        // is allowed, so this also works for the empty file.
        std::fseek(f, 7, SEEK_SET);
        EXPECT_EQ(looks_binary(f), c.binary) << c.bytes.size();
        EXPECT_EQ(std::ftell(f), 7);   // the position is kept
        std::fclose(f);
    }

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    FILE *p = fdopen(fds[0], "r");
    // NUL bytes would make a seekable file binary, so the 0 below comes from the pipe being
    // unseekable. Closing the write end lets a reader meet end of file instead of waiting.
    ASSERT_EQ(write(fds[1], "\0\0\0\0", 4), 4);
    close(fds[1]);
    testing::internal::CaptureStderr();
    EXPECT_EQ(looks_binary(p), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Notice: Assuming unseekable data is not binary\n");
    std::fclose(p);
}

TEST_F(BinaryTest, ReadsTheMatrixRowByRow) {
    FILE *f = float_file(example);
    binary_matrix m;
    ASSERT_EQ(read_binary_matrix(f, m), 1);
    std::fclose(f);
    ASSERT_EQ(m.rows, 2);
    ASSERT_EQ(m.columns, 3);
    EXPECT_EQ(m.column_values[2], 3);
    EXPECT_EQ(m.row_values[1], 20);
    EXPECT_EQ(m.values[0][1], 0.6f);
    EXPECT_EQ(m.values[1][2], 1.0f);

    // A file ending inside a row's y is complete; inside its z values, or
    // with no row, or with a count the file cannot hold, it is not a matrix.
    struct case_ {
        // The floats open with the column count, then the x values, then the rows. The truncated
        // 2.9 gives two columns: x is 1 and 2, and the one row has y 5 and z values 6 and 7.
        std::vector<float> values;
        std::string extra;
        int16 ok;
    } cases[] = {
        {example, "\x01", 1},
        {example, "\x01\x02\x03", 1},
        {std::vector<float>(example.begin(), example.end() - 1), "", 0},
        {{3, 1, 2, 3}, "", 0},
        {{0, 1, 2}, "", 0},
        {{-2, 1, 2}, "", 0},
        {{NAN, 1, 2}, "", 0},
        {{2.9f, 1, 2, 5, 6, 7}, "", 1},   // the count is truncated
        {{1e9f, 1, 2, 3}, "", 0},          // no allocation for a billion columns
        {{3e38f, 1, 2, 3}, "", 0},
        {{}, "\x01\x02", 0},
    };
    for (const case_ &c : cases) {
        SCOPED_TRACE(c.values.empty() ? 0.0f : c.values[0]);
        FILE *g = float_file(c.values, c.extra);
        binary_matrix n;
        EXPECT_EQ(read_binary_matrix(g, n), c.ok);
        std::fclose(g);
    }
}

TEST_F(BinaryTest, WritesAndReadsBackManyRows) {
    const int rows = 160, cols = 4;
    float **m = float_matrix(0, rows - 1, 0, cols - 1);
    // Row and column can be read off the value: row 101, column 2 holds 1012. These whole numbers
    // and the halves in ys are exact as floats, so the checks below can compare exactly.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) m[r][c] = static_cast<float>(r * 10 + c);
    float ys[rows];
    for (int r = 0; r < rows; ++r) ys[r] = static_cast<float>(r) / 2;
    FILE *f = std::tmpfile();
    // Without column values the indices stand for them.
    ASSERT_EQ(write_binary_matrix(f, m, 0, rows - 1, 0, cols - 1, ys, nullptr), 1);
    free_float_matrix(m, 0, rows - 1, 0, cols - 1);
    std::rewind(f);
    // Column index 0 is written as four NUL bytes near the start, which is enough to make the file
    // binary.
    EXPECT_EQ(looks_binary(f), 1);
    binary_matrix back;
    ASSERT_EQ(read_binary_matrix(f, back), 1);
    std::fclose(f);
    ASSERT_EQ(back.rows, rows);
    EXPECT_EQ(back.row_capacity, rows);   // cut to the rows read
    EXPECT_EQ(back.column_values[3], 3);
    EXPECT_EQ(back.row_values[159], 79.5f);
    EXPECT_EQ(back.values[101][2], 1012);
    EXPECT_EQ(back.values[159][3], 1593);

    // A failing write says so.
    FILE *full = std::fopen("/dev/full", "w");
    if (full) {
        // Unbuffered, the failure shows in fwrite itself; with a buffer the small write would
        // succeed and the error would come at the flush.
        std::setvbuf(full, nullptr, _IONBF, 0);
        float row[1] = {1};
        float *one[1] = {row};
        testing::internal::CaptureStderr();
        EXPECT_EQ(write_binary_matrix(full, one, 0, 0, 0, 0, nullptr, nullptr), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "fwrite 1 returned 0\n");
        std::fclose(full);
    }
}

TEST_F(BinaryTest, SurfaceRowsBecomeIsoCurves) {
    plot_surface s;
    iso_curve *last = nullptr;
    FILE *f = float_file(example);
    read_binary_surface(&s, f, &last, frame);
    std::fclose(f);
    EXPECT_EQ(s.plot_type, DATA3D);
    EXPECT_EQ(s.is_grid, 1);
    EXPECT_EQ(s.iso_curves_read, 2);
    ASSERT_NE(s.iso_curves, nullptr);
    EXPECT_EQ(last, s.iso_curves);
    const iso_curve *head = s.iso_curves;   // the last row first
    ASSERT_EQ(head->current_points, 3);
    EXPECT_EQ(head->points[0].y, 20);
    EXPECT_EQ(head->points[2].x, 3);
    EXPECT_FLOAT_EQ(head->points[2].z, 1.0f);
    EXPECT_EQ(head->next->points[0].y, 10);
    EXPECT_EQ(x_axis.range_min, 1);
    EXPECT_EQ(x_axis.range_max, 3);
    EXPECT_EQ(y_axis.range_max, 20);
    EXPECT_FLOAT_EQ(z_axis.range_min, 0.5f);
    surface_replace_iso_curves(&s, 0, 0, 0, 0);

    // Fixed ranges keep the columns and rows inside them.
    frame.x_autoscale_now = frame.y_autoscale_now = 0;
    // With both flags 0 the ranges act as limits: x from 1.5 to 3 keeps the columns at 2 and 3,
    // the upper end included, and y from 15 to 30 keeps the row at 20.
    x_axis.range_min = 1.5;
    x_axis.range_max = 3;
    y_axis.range_min = 15;
    y_axis.range_max = 30;
    f = float_file(example);
    plot_surface t;
    read_binary_surface(&t, f, &last, frame);
    std::fclose(f);
    EXPECT_EQ(t.iso_curves_read, 1);
    ASSERT_EQ(t.iso_curves->current_points, 2);
    EXPECT_EQ(t.iso_curves->points[0].x, 2);
    surface_replace_iso_curves(&t, 0, 0, 0, 0);

    // Logarithmic axes take the logarithms and refuse values not above 0.
    frame.x_autoscale_now = frame.y_autoscale_now = 1;
    // Pointers to the axis fields let one loop make a chosen axis logarithmic. A null message
    // means that the read succeeds.
    struct log_case {
        int16 *is_log;
        double *base_ln;
        std::vector<float> values;
        const char *message;
    } cases[] = {
        {&x_axis.is_log, &x_axis.log_base_ln, {2, 0, 1, 10, 5, 6}, "X value must be above 0 for log scale!"},
        {&y_axis.is_log, &y_axis.log_base_ln, {2, 1, 2, -1, 5, 6}, "Y value must be above 0 for log scale!"},
        {&z_axis.is_log, &z_axis.log_base_ln, {2, 1, 2, 10, 5, 0}, "Z value must be above 0 for log scale!"},
        {&z_axis.is_log, &z_axis.log_base_ln, {2, 1, 2, 10, 100, 1000}, nullptr},
    };
    for (const log_case &c : cases) {
        reset_settings_to_initial();
        *c.is_log = 1;
        *c.base_ln = std::log(10.0);
        plot_surface u;
        FILE *g = float_file(c.values);
        line_result r = run_captured("", [&] { read_binary_surface(&u, g, &last, frame); });
        std::fclose(g);
        if (c.message) {
            EXPECT_EQ(error_message(r), c.message);
        } else {
            ASSERT_FALSE(r.failed);
            EXPECT_DOUBLE_EQ(u.iso_curves->points[1].z, 3);
            EXPECT_EQ(z_axis.range_max, 1000);   // the range in data units
        }
        surface_replace_iso_curves(&u, 0, 0, 0, 0);
    }

    // The count promises three z values, but the file ends after the first.
    FILE *bad = float_file({3, 1, 2, 3, 10, 0.5f});
    plot_surface v;
    line_result r = run_captured("", [&] { read_binary_surface(&v, bad, &last, frame); });
    std::fclose(bad);
    EXPECT_EQ(error_message(r), "Binary file read error: format unknown!");
}

TEST_F(BinaryTest, IndexRangeVectorsAndMatrices) {
    // The pointer is to the first element and is not shifted by the lower bound: index i of -2..1
    // lies at v[i + 2]. The bounds give the size, here four elements.
    float *v = float_vector(-2, 1);
    for (int i = -2; i <= 1; ++i) v[i + 2] = static_cast<float>(i);
    v = extend_float_vector(v, -2, 1, 5);
    EXPECT_EQ(v[0], -2);
    EXPECT_EQ(v[3], 1);
    v = retract_float_vector(v, -2, 5, -1);
    EXPECT_EQ(v[1], -1);
    free_float_vector(v, -2, -1);

    // Rows 1..2 and columns 3..4, again addressed from zero: m[0][0] is row 1, column 3. Growing
    // both ranges must keep m[1][1] as row 2, column 4.
    float **m = float_matrix(1, 2, 3, 4);
    m[0][0] = 13;
    m[1][1] = 24;
    m = extend_float_matrix(m, 1, 2, 3, 4, 4, 6);
    EXPECT_EQ(m[0][0], 13);
    EXPECT_EQ(m[1][1], 24);
    m[3][3] = 47;
    m = retract_float_matrix(m, 1, 4, 3, 6, 2, 3);
    EXPECT_EQ(m[0][0], 13);
    free_float_matrix(m, 1, 2, 3, 3);

    float block[6] = {0, 1, 2, 3, 4, 5};
    // The view is a set of row handles into the caller's block: with three columns view[1][0] is
    // block[3]. The block lives on the stack, so releasing the view must leave it alone.
    float **view = convert_matrix(block, 0, 1, 0, 2);
    EXPECT_EQ(view[1][0], 3);
    release_matrix_view(view, 0, 1, 0, 2);

    struct failure {
        // Which allocation from now is the first to fail; alloc_fail_count says how many fail in a
        // row. Countdown 3 with count 2 makes the third and fourth fail.
        long countdown;
        const char *message;
        void (*call)();
    } failures[] = {
        {1, "not enough memory to create vector", [] { float_vector(0, 9); }},
        {3, "not enough memory to create matrix", [] { float_matrix(0, 3, 0, 3); }},
        {1, "allocation failure in convert_matrix()", [] {
             float b[4];
             convert_matrix(b, 0, 1, 0, 1);
         }},
    };
    // Each allocation is tried twice: both tries fail.
    alloc_fail_count = 2;
    for (const failure &c : failures) {
        alloc_fail_countdown = c.countdown;
        line_result r = run_captured("", c.call);
        alloc_fail_countdown = 0;
        EXPECT_EQ(error_message(r), c.message);
    }
    // A failed growth leaves the old matrix whole, to be freed.
    float **g = float_matrix(0, 1, 0, 1);
    g[1][1] = 11;
    // The new rows cannot be made, or the block of handles cannot grow
    // (the fourth allocation, not tried again).
    const long fail_at[][2] = {{1, 2}, {4, 1}};
    for (const auto &f : fail_at) {
        alloc_fail_countdown = f[0];
        alloc_fail_count = f[1];
        // When the call fails the assignment is never reached, so g still points to the old
        // matrix.
        line_result r = run_captured("", [&] { g = extend_float_matrix(g, 0, 1, 0, 1, 3, 1); });
        alloc_fail_countdown = 0;
        EXPECT_EQ(error_message(r), "not enough memory to extend matrix");
        EXPECT_EQ(g[1][1], 11);
    }
    // The same growth now succeeds from the matrix that survived two failures; the free then takes
    // the new row range 0..3.
    g = extend_float_matrix(g, 0, 1, 0, 1, 3, 1);
    EXPECT_EQ(g[1][1], 11);
    free_float_matrix(g, 0, 3, 0, 1);
}

}  // namespace
