// Reading 3-D data files into surfaces, data set by data set, and gridding.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include "base/plot_records.h"
#include "data/datafile2d.h"
#include "data/datafile3d.h"
#include "commands/plot2d.h"
#include "settings/settings.h"
#include "expr/scanner.h"
#include "set_line.h"

namespace {

struct xyz {
    double x, y, z;
};

// The points of each iso-curve of a surface, in list order.
std::vector<std::vector<xyz>> points_of(const plot_surface *s) {
    std::vector<std::vector<xyz>> all;
    for (const iso_curve *c = s->iso_curves; c; c = c->next) {
        std::vector<xyz> v;
        for (point_count i = 0; i < c->current_points; ++i)
            v.push_back({c->points[i].x, c->points[i].y, c->points[i].z});
        all.push_back(v);
    }
    return all;
}

void expect_points(const plot_surface *s, const std::vector<std::vector<xyz>> &expected) {
    std::vector<std::vector<xyz>> got = points_of(s);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t c = 0; c < got.size(); ++c) {
        ASSERT_EQ(got[c].size(), expected[c].size()) << "iso-curve " << c;
        for (std::size_t i = 0; i < got[c].size(); ++i) {
            EXPECT_NEAR(got[c][i].x, expected[c][i].x, 1e-6) << c << "," << i;
            EXPECT_NEAR(got[c][i].y, expected[c][i].y, 1e-6) << c << "," << i;
            EXPECT_NEAR(got[c][i].z, expected[c][i].z, 1e-6) << c << "," << i;
        }
    }
}

struct Datafile3dTest : ::testing::Test {
    std::string dir;
    surface_list_owner surfaces;   // every surface read, in order
    plot_frame frame;              // the autoscale flags the reader sees
    surface_file file;             // the file being read, as splot holds it for an item

    void SetUp() override {
        reset_settings_to_initial();
        x_axis.range_min = y_axis.range_min = z_axis.range_min = huge_sentinel;
        x_axis.range_max = y_axis.range_max = z_axis.range_max = -huge_sentinel;
        interactive_input = 1;
        prompt_line_visible = 1;
        char tmpl[] = "/tmp/datafile3d_XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override {
        surfaces.reset();
        end_surface_file(file);
        reset_settings_to_initial();
        std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir;
    }

    std::string write_file(const std::string &content) {
        std::string path = dir + "/data.txt";
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Reads every data set of the file, as splot does, one surface each.
    std::vector<plot_surface *> read_all(const std::string &content, const std::string &options = "") {
        command_line = "'" + write_file(content) + "' " + options;
        token_count = scan_line(command_line);
        current_token = 0;
        surfaces.reset();
        end_surface_file(file);
        std::vector<plot_surface *> sets;
        plot_surface **link = nullptr;
        do {
            plot_surface *s = surface_alloc(0, 0, 0, 0);
            if (!link)
                surfaces.reset(s);
            else
                *link = s;
            link = &s->next;
            read_surface_file(s, frame, file);
            sets.push_back(s);
        } while (file.data_file_continues);
        return sets;
    }
    plot_surface *read(const std::string &content, const std::string &options = "") {
        std::vector<plot_surface *> sets = read_all(content, options);
        EXPECT_EQ(sets.size(), 1u);
        return sets[0];
    }
    // Reads and expects an error; returns its message.
    std::string read_error(const std::string &content, const std::string &options = "") {
        line_result r = run_captured("", [&] { read_all(content, options); });
        EXPECT_TRUE(r.failed) << "no error for " << options;
        end_surface_file(file);
        return error_message(r);
    }
};

TEST_F(Datafile3dTest, BlankLinesSeparateIsoCurvesOfAGrid) {
    plot_surface *s = read("1\n2\n3\n\n4\n5\n6\n");
    EXPECT_EQ(s->plot_type, DATA3D);
    EXPECT_EQ(s->is_grid, 1);
    EXPECT_EQ(s->iso_curves_read, 2);
    // The last line's curve first, then the crossing curves, last index first.
    const std::vector<std::vector<xyz>> grid = {{{0, 1, 4}, {1, 1, 5}, {2, 1, 6}},
                                                {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}},
                                                {{2, 1, 6}, {2, 0, 3}},
                                                {{1, 1, 5}, {1, 0, 2}},
                                                {{0, 1, 4}, {0, 0, 1}}};
    expect_points(s, grid);
    EXPECT_EQ(file.data_file.get(), nullptr);
    EXPECT_EQ(x_axis.range_min, 0);
    EXPECT_EQ(x_axis.range_max, 2);
    EXPECT_EQ(y_axis.range_max, 1);
    EXPECT_EQ(z_axis.range_max, 6);

    // DOS line ends and a last line without one read the same.
    expect_points(read("1\r\n2\r\n3\r\n\r\n4\r\n5\r\n6"), grid);

    struct grid_case {
        const char *content;
        int16 is_grid;
        std::size_t curves;
    } cases[] = {
        {"1\n2\n3\n\n4\n5\n6\n7\n", 0, 2},   // lengths 3 and 4
        {"1\n2\n3\n", 0, 1},                 // one curve is never a grid
        {"\n", 0, 0},
        {"# c\n\n1\n", 0, 1},
    };
    for (const grid_case &c : cases) {
        SCOPED_TRACE(c.content);
        plot_surface *g = read(c.content);
        EXPECT_EQ(g->is_grid, c.is_grid);
        EXPECT_EQ(points_of(g).size(), c.curves);
    }
}

TEST_F(Datafile3dTest, DataSetsEndAtTwoBlankLines) {
    const std::string three = "1\n2\n\n\n3\n4\n\n# note\n\n5\n6\n";
    std::vector<plot_surface *> sets = read_all(three);
    ASSERT_EQ(sets.size(), 3u);   // a blank, a comment and a blank end a set too
    EXPECT_EQ(points_of(sets[1])[0][1].z, 4);
    EXPECT_EQ(points_of(sets[2])[0][0].z, 5);
    EXPECT_EQ(file.data_file.get(), nullptr);

    // An index reads one data set and closes the file after it.
    sets = read_all(three, "index 1");
    ASSERT_EQ(sets.size(), 1u);
    expect_points(sets[0], {{{0, 0, 3}, {1, 0, 4}}});
    EXPECT_EQ(file.data_file.get(), nullptr);
    // Skipping counts two blank lines in a row, a comment breaks the pair.
    EXPECT_EQ(read_error(three, "index 2"), "mesh index overflow");

    // Line numbers of errors count the file's lines, over all its sets.
    EXPECT_EQ(read_error("1\n\n\n2\nx\n"), "bad data on line 5");
}

TEST_F(Datafile3dTest, ColumnsAndFormats) {
    parametric_mode = 1;
    // The scan takes every column up to the largest used, in column order.
    plot_surface *s = read("1 2 3\n", "using 3:1:2");
    expect_points(s, {{{3, 1, 2}}});
    s = read("1 2 3 4\n", "using 4:2:1");
    expect_points(s, {{{4, 2, 1}}});
    EXPECT_EQ(read_error("1 2 x 4\n", "using 4:2:1"), "2 columns found, 1 or 3 expected");
    // Without using, parametric mode reads three columns.
    s = read("7 8 9\n");
    expect_points(s, {{{7, 8, 9}}});
    s = read("a=1,b=2,c=3\n", "using \"a=%f,b=%f,c=%f\"");
    expect_points(s, {{{1, 2, 3}}});

    parametric_mode = 0;
    // Outside parametric mode only z is read, from column 1 or the named one.
    s = read("5 6\n7 8\n");
    expect_points(s, {{{0, 0, 5}, {1, 0, 7}}});
    s = read("5 6\n7 8\n", "using 2");
    expect_points(s, {{{0, 0, 6}, {1, 0, 8}}});

    struct error_case {
        int16 parametric;
        const char *content, *options, *message;
    } cases[] = {
        {1, "5\n", "using 1", "Must be in non parametric mode."},
        {1, "5\n", "", "3 columns expected, only 1 found"},
        {0, "1 2 3\n", "using 1:2:3", "Must be in parametric mode."},
        {0, "1 2 3\n", "using 1:2", "Must specify 1 or 3 columns"},
        {1, "1 2 3\n", "using 1:2:1", "Columns must be distinct"},
        {1, "1 2 3\n", "using 1:2:3 \"%f %f\"", "2 columns found, 1 or 3 expected"},
        {1, "1 2 3\n", "using \"%f %f %f %f\"", "read format stores more than 3 values"},
        {1, "1 2 3\n", "using \"%d %d %d\"",
         "read format may hold only %f %e %g %E %G (each with optional * and width), %% and text"},
        {0, "   \n", "", "bad data on line 1"},
    };
    for (const error_case &c : cases) {
        SCOPED_TRACE(std::string(c.content) + c.options);
        parametric_mode = c.parametric;
        EXPECT_EQ(read_error(c.content, c.options), c.message);
        EXPECT_EQ(file.data_file.get(), nullptr);
        EXPECT_EQ(file.data_file_continues, 0);
    }
}

TEST_F(Datafile3dTest, NumbersAreReadAsThe2dReaderReadsThem) {
    // Decimal numbers only: no hexadecimal, "inf" or "nan"; a field's rest
    // behind its number is passed over; a sign alone is 0.
    parametric_mode = 1;
    expect_points(read("1 2 0x10\n"), {{{1, 2, 0}}});
    expect_points(read("1.5e2abc 2 3\n- +4 .5\n"), {{{150, 2, 3}, {0, 4, 0.5}}});
    expect_points(read("9 1 2 3\n", "using 2:3:4"), {{{1, 2, 3}}});
    EXPECT_EQ(read_error("1 2 inf\n"), "2 columns found, 1 or 3 expected");
    EXPECT_EQ(read_error("nan 1 2 3\n", "using 2:3:4"), "bad data on line 1");

    // A line of 200,000 numbers is one line.
    parametric_mode = 0;
    std::string numbers;
    for (int i = 1; i <= 200000; ++i) numbers += std::to_string(i) + " ";
    expect_points(read(numbers + "\n", "using 32767"), {{{0, 0, 32767}}});
}

TEST_F(Datafile3dTest, ValuesThatAreNotFiniteMakeThePointUndefined) {
    // Beyond huge_sentinel or single precision, or infinite or NaN through a
    // read format.
    plot_surface *s = read("1\n1e39\n-1e999\n2e38\n3\n");
    ASSERT_EQ(s->iso_curves_read, 1);
    const iso_curve *c = s->iso_curves;
    ASSERT_EQ(c->current_points, 5);
    const int16 want[] = {in_range, undefined_point, undefined_point, undefined_point, in_range};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(c->points[i].point_status, want[i]) << i;
    EXPECT_EQ(c->points[4].z, 3);
    EXPECT_EQ(z_axis.range_min, 1);
    EXPECT_EQ(z_axis.range_max, 3);
    EXPECT_EQ(x_axis.range_max, 4);
    s = read("nan\n2\n", "using \"%f\"");
    EXPECT_EQ(s->iso_curves->points[0].point_status, undefined_point);
    EXPECT_EQ(z_axis.range_min, 1);

    // Gridding passes over them.
    parametric_mode = 1;
    dgrid3d_enabled = 1;
    dgrid3d_rows = 2;
    dgrid3d_cols = 2;
    s = read("0 0 1\n1 1e999 5\n1 1 1\n");
    for (const std::vector<xyz> &curve : points_of(s))
        for (const xyz &q : curve) EXPECT_NEAR(q.z, 1, 1e-12);
}

TEST_F(Datafile3dTest, SphericalAndCylindricalMapping) {
    angles_are_degrees = ANGLES_DEGREES;
    mapping3d_mode = MAP3D_SPHERICAL;
    plot_surface *s = read("90 0\n0 90\n", "using 1:2");
    expect_points(s, {{{0, 1, 0}, {0, 0, 1}}});
    // The y column before the x column: the values are taken back in order.
    s = read("0 90\n", "using 2:1");
    expect_points(s, {{{0, 1, 0}}});
    mapping3d_mode = MAP3D_CYLINDRICAL;
    s = read("0 5\n", "using 1:2");
    expect_points(s, {{{1, 0, 5}}});
    // Three columns: the third is scanned but the radius stays 1.
    parametric_mode = 1;
    s = read("0 5 7\n", "using 1:2:3");
    expect_points(s, {{{1, 0, 5}}});
    parametric_mode = 0;
    EXPECT_EQ(read_error("0 5\n"), "Two or three columns for spherical/cylindrical coords.");
}

TEST_F(Datafile3dTest, LogarithmicAxesRefuseValuesNotAboveZero) {
    x_axis.is_log = 1;
    x_axis.log_base_ln = std::log(10.0);
    // A one-column file: the first point's x is its index 0.
    EXPECT_EQ(read_error("5\n"), "X value must be above 0 for log scale!");
    x_axis.is_log = 0;
    z_axis.is_log = 1;
    z_axis.log_base_ln = std::log(10.0);
    EXPECT_EQ(read_error("5\n0\n"), "Z value must be above 0 for log scale!");
    z_axis.range_min = huge_sentinel;
    z_axis.range_max = -huge_sentinel;
    plot_surface *s = read("100\n1000\n");
    expect_points(s, {{{0, 0, 2}, {1, 0, 3}}});
    EXPECT_EQ(z_axis.range_min, 100);   // ranges grow in data units
    EXPECT_EQ(z_axis.range_max, 1000);
}

TEST_F(Datafile3dTest, ManyIsoCurvesAreCountedWithoutOverflow) {
    std::string content;
    for (int i = 0; i < 40000; ++i) content += "1\n\n";
    plot_surface *s = read(content);
    EXPECT_EQ(s->iso_curves_read, 32767);   // the record's count saturates
    EXPECT_EQ(s->is_grid, 1);
    std::vector<std::vector<xyz>> p = points_of(s);
    ASSERT_EQ(p.size(), 40001u);
    EXPECT_EQ(p.back().size(), 40000u);   // the crossing curve takes every one
    EXPECT_EQ(p.back().front().y, 39999);
}

TEST_F(Datafile3dTest, GriddingWeighsEveryPointByInverseDistance) {
    dgrid3d_enabled = 1;
    dgrid3d_rows = 3;
    dgrid3d_cols = 5;
    parametric_mode = 1;
    plot_surface *s = read("0 0 1\n4 2 9\n0 2 5\n4 0 5\n");
    EXPECT_EQ(s->iso_curves_read, 5);
    EXPECT_EQ(s->is_grid, 1);
    std::vector<std::vector<xyz>> p = points_of(s);
    ASSERT_EQ(p.size(), 5u + 3u);   // and three crossing curves of five nodes
    // The last column made (x = 4) heads the list.
    ASSERT_EQ(p[0].size(), 3u);
    EXPECT_EQ(p[0][0].x, 4);
    EXPECT_EQ(p[4][0].x, 0);
    EXPECT_EQ(p[4][2].y, 2);
    // Nodes on data points take their z; the middle one the symmetric mean.
    EXPECT_NEAR(p[4][0].z, 1, 1e-30);
    EXPECT_NEAR(p[0][2].z, 9, 1e-30);
    EXPECT_NEAR(p[2][1].z, 5, 1e-12);
    EXPECT_EQ(p[5].size(), 5u);

    // Far points in a high norm: every weight underflows, the nearest wins.
    dgrid3d_norm = 100;
    s = read("0 0 1\n1e30 1e30 2\n");
    p = points_of(s);
    EXPECT_EQ(p[4][0].z, 1);
    for (const std::vector<xyz> &c : p)
        for (const xyz &q : c) EXPECT_FALSE(std::isnan(q.z));

    // Nothing read: nothing to grid.
    s = read("# only a comment\n");
    EXPECT_EQ(s->iso_curves, nullptr);
    EXPECT_EQ(s->iso_curves_read, 0);
}

}  // namespace
