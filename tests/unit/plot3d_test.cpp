// The splot command and the 3-D evaluation, seen through the table output
// and through the surface list the evaluation builds.
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "commands/commands.h"
#include "data/datafile2d.h"
#include "settings/parsers.h"
#include "commands/plot2d.h"
#include "commands/plot3d.h"
#include "settings/settings.h"
#include "expr/parse.h"
#include "expr/scanner.h"
#include "expr/userdefs.h"
#include "term/term.h"
#include "plot_fixture.h"

namespace {

// The number of files the process holds open: the same again once every
// file a read opened has been closed.
long open_file_count() {
    long n = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

std::vector<const iso_curve *> curves_of(const plot_surface *s) {
    std::vector<const iso_curve *> v;
    for (const iso_curve *c = s->iso_curves; c; c = c->next) v.push_back(c);
    return v;
}

// Runs command lines with the "table" terminal selected, in a folder of
// its own for data files.
struct Plot3dTest : PlotFixture {
    std::string dir;

    void SetUp() override {
        PlotFixture::SetUp();
        if (HasFatalFailure()) return;
        char tmpl[] = "/tmp/plot3d_XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override {
        PlotFixture::TearDown();
        std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir;
    }

    // A data file in the test's folder; returns its path.
    std::string file(const std::string &name, const std::string &content) {
        std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // The evaluation of an item list without drawing, as splot would run it.
    std::unique_ptr<plot_frame> build(const std::string &items) {
        command_line = items;
        token_count = scan_line(command_line);
        current_token = 0;
        command_dummy_names[0] = dummy_name_1;
        command_dummy_names[1] = dummy_name_2;
        auto frame = std::make_unique<plot_frame>();
        frame->u_autoscale_now = u_axis.autoscale;
        frame->v_autoscale_now = v_axis.autoscale;
        frame->x_autoscale_now = x_axis.autoscale;
        frame->y_autoscale_now = y_axis.autoscale;
        frame->z_autoscale_now = z_axis.autoscale;
        plot_start_token = -1;
        build_3d_plot(*frame);
        return frame;
    }
    std::unique_ptr<plot_frame> begun(const std::string &line) { return begun_frame(line, begin_3d_frame); }
};

TEST_F(Plot3dTest, DefaultFunctionSurfaceHasTwoFamiliesOfIsoCurves) {
    outcome o = run("splot x*y");
    ASSERT_FALSE(o.failed) << o.err;
    std::vector<std::string> lines = lines_of(o.out);
    // An empty line, the surface line, then 20 blocks of an empty line, a
    // header and 100 points, then an empty line.
    ASSERT_EQ(lines.size(), 2u + 20 * 102 + 1);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "Surface 0 of 1 surfaces");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "IsoCurve 0, 100 points");
    EXPECT_EQ(lines[4], "i x=-10 y=-10 z=100");
    EXPECT_EQ(lines[5], "i x=-9.79798 y=-10 z=97.9798");
    // The second curve along x lies at y = -10 + 20/9.
    EXPECT_EQ(lines[2 + 102 + 2], "i x=-10 y=-7.77778 z=77.7778");
    EXPECT_EQ(lines[2 + 10 * 102 + 1], "IsoCurve 10, 100 points");
    EXPECT_EQ(lines[2 + 10 * 102 + 3], "i x=-10 y=-9.79798 z=97.9798");
    EXPECT_EQ(lines[2 + 19 * 102 + 1], "IsoCurve 19, 100 points");
    EXPECT_EQ(lines[2 + 20 * 102 - 1], "i x=10 y=10 z=100");
    EXPECT_EQ(lines.back(), "");
    EXPECT_DOUBLE_EQ(z_axis.range_min, -100);
    EXPECT_DOUBLE_EQ(z_axis.range_max, 100);
    EXPECT_EQ(replot_text, "splot x*y");
    EXPECT_EQ(last_plot_3d, 1);
}

TEST_F(Plot3dTest, SampleStatusesOnFixedAndLogarithmicZ) {
    sampling_rate_1 = sampling_rate_2 = 3;
    iso_sampling_rate_1 = iso_sampling_rate_2 = 2;
    // A fixed z range marks the samples outside it; undefined samples keep
    // their x and y.
    x_axis.range_min = -1;
    x_axis.range_max = 1;
    y_axis.range_min = 0;
    y_axis.range_max = 1;
    z_axis.range_min = -0.5;
    z_axis.range_max = 0.5;
    z_axis.autoscale = 0;
    std::unique_ptr<plot_frame> p = build("x/y");
    const plot_surface *s = p->surfaces.get();
    std::vector<const iso_curve *> c = curves_of(s);
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0]->current_points, 3);
    EXPECT_EQ(c[0]->points[0].point_status, undefined_point);   // y = 0
    EXPECT_EQ(c[0]->points[0].x, -1);
    EXPECT_EQ(c[1]->points[0].point_status, out_of_range);   // -1/1
    EXPECT_EQ(c[1]->points[1].point_status, in_range);       // 0/1
    EXPECT_EQ(c[2]->current_points, 3);                      // along y at x = -1
    EXPECT_EQ(c[2]->points[2].y, 1);

    // Logarithmic z: 0 is out of range at the logarithm of 0, a negative
    // value or an imaginary part makes the sample undefined.
    reset_settings_to_initial();
    sampling_rate_1 = sampling_rate_2 = 3;
    iso_sampling_rate_1 = iso_sampling_rate_2 = 2;
    use_log_axis(&z_axis.is_log, &z_axis.log_base, &z_axis.log_base_ln);
    outcome o = run("splot [-1:1] [1:2] x*100, sqrt(x)");
    ASSERT_FALSE(o.failed) << o.err;
    std::vector<std::string> lines = lines_of(o.out);
    EXPECT_EQ(lines[4], "u x=-1 y=1 z=0");
    EXPECT_EQ(lines[5], "o x=0 y=1 z=-1.70141e+38");
    EXPECT_EQ(lines[6], "i x=1 y=1 z=2");
    EXPECT_NE(o.out.find("u x=-1 y=1 z=0\no x=0 y=1 z=-1.70141e+38\ni x=1 y=1 z=0\n"), std::string::npos);
    EXPECT_DOUBLE_EQ(z_axis.range_min, 1);     // the z range holds plain values
    EXPECT_DOUBLE_EQ(z_axis.range_max, 100);
}

TEST_F(Plot3dTest, EqualSamplingBoundsAreWidenedOnlyWhenAutoscaled) {
    struct empty_case {
        double lo, hi;
        const char *warning;
    } cases[] = {
        {2, 2, "Warning: empty x range [2:2], adjusting to [1.8:2.2]\n"},
        {0, 0, "Warning: empty x range [0:0], adjusting to [-1:1]\n"},
        // The test is exact: a range narrower than zero is not empty here.
        {1, 1.000000001, ""},
    };
    for (const empty_case &c : cases) {
        SCOPED_TRACE(c.lo);
        x_axis.range_min = c.lo;
        x_axis.range_max = c.hi;
        outcome o = run("splot x*y+1");
        EXPECT_FALSE(o.failed);
        EXPECT_EQ(o.err, c.warning);
    }
    // In parametric mode the u range is tested, under the name x.
    parametric_mode = 1;
    u_axis.range_min = u_axis.range_max = 0;
    outcome o = run("splot u, v, 1+u");
    EXPECT_EQ(lines_of(o.err)[0], "Warning: empty x range [0:0], adjusting to [-1:1]");
    EXPECT_EQ(u_axis.range_min, -1);
    EXPECT_EQ(x_axis.range_min, 1);   // the exchange was undone
}

TEST_F(Plot3dTest, BracketsSetRangesAndDummyNames) {
    sampling_rate_1 = sampling_rate_2 = 2;
    iso_sampling_rate_1 = iso_sampling_rate_2 = 2;
    outcome o = run("splot [-1:1] [-1:1] [0:5] [0:2] [0:3] x*y");
    ASSERT_FALSE(o.failed) << o.err;
    EXPECT_EQ(y_axis.range_min, 0);
    EXPECT_EQ(y_axis.range_max, 2);
    EXPECT_EQ(z_axis.range_min, 0);
    EXPECT_EQ(z_axis.range_max, 3);
    EXPECT_EQ(begun("splot [-1:1] [-1:1] [0:5] [0:2] [0:3] x*y")->z_autoscale_now, 0);
    EXPECT_EQ(z_axis.autoscale, 1);

    o = run("splot [a=0:1] [b=2:3] a+b");
    ASSERT_FALSE(o.failed) << o.err;
    EXPECT_EQ(lines_of(o.out)[4], "i x=0 y=2 z=2");
    EXPECT_EQ(dummy_name_1, "x");

    // Parametric: the brackets are u, v, x, y, z, and t becomes u (and v).
    parametric_mode = 1;
    dummy_name_1 = "t";
    o = run("splot [0:1] [2:3] [-4:4] u, v, u+v");
    ASSERT_FALSE(o.failed) << o.err;
    EXPECT_EQ(dummy_name_1, "u");
    EXPECT_EQ(dummy_name_2, "v");
    EXPECT_EQ(u_axis.range_max, 1);
    EXPECT_EQ(v_axis.range_min, 2);
    EXPECT_EQ(x_axis.range_min, -4);
    EXPECT_EQ(lines_of(o.out)[4], "i x=0 y=2 z=2");

    current_driver = 0;
    x_axis.range_min = -10;
    o = run("splot [0:1] x");
    EXPECT_EQ(o.err, caret_error(6, "use 'set term' to set terminal type first"));
    EXPECT_EQ(x_axis.range_min, -10);
    EXPECT_EQ(last_plot_3d, 1);
}

TEST_F(Plot3dTest, DataSetsMakeOneSurfaceEachSharingTheItemsTypes) {
    const long open_files = open_file_count();
    std::string f = file("three.dat", "1\n2\n\n\n3\n4\n\n\n5\n6\n");
    std::string g = file("two.dat", "1\n\n\n2\n");
    std::unique_ptr<plot_frame> p = build("'" + f + "' title 'sets' with points, x*y, '" + g + "'");
    ASSERT_EQ(p->count, 6);
    std::vector<const plot_surface *> s;
    for (const plot_surface *q = p->surfaces.get(); q; q = q->next) s.push_back(q);
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[0]->plot_title, "sets");
    EXPECT_EQ(s[1]->plot_title, "");
    EXPECT_EQ(s[2]->plot_title, "");
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(s[k]->plot_type, DATA3D);
        EXPECT_EQ(s[k]->line_type, 0);
        EXPECT_EQ(s[k]->point_type, 0);
        EXPECT_EQ(s[k]->plot_style, POINTS);
    }
    EXPECT_EQ(s[2]->iso_curves->points[1].z, 6);
    // The function after the file is the fourth surface; the counters moved
    // once for the file's item.
    EXPECT_EQ(s[3]->plot_type, FUNC3D);
    EXPECT_EQ(s[3]->line_type, 1);
    EXPECT_EQ(s[3]->point_type, 1);
    EXPECT_EQ(s[3]->plot_title, "x*y");
    EXPECT_EQ(s[4]->plot_title, "'" + g + "'");
    EXPECT_EQ(s[5]->line_type, 2);
    EXPECT_EQ(open_file_count(), open_files);

    // Pass 2 steps over every set of a file to reach the function's surface.
    std::string h = file("pair.dat", "1\n\n\n2\n");
    std::unique_ptr<plot_frame> q = build("'" + h + "', x+y");
    ASSERT_EQ(q->count, 3);
    const plot_surface *third = q->surfaces->next->next;
    EXPECT_EQ(third->plot_type, FUNC3D);
    // The data widened the autoscaled x and y ranges (empty ranges, each
    // adjusted to [-1:1]) before the function was sampled.
    EXPECT_EQ(third->iso_curves->points[0].z, -2);
}

TEST_F(Plot3dTest, ContoursTakeALineTypeAndNeedAGrid) {
    contour_place = CONTOUR_BASE;
    std::string f = file("ragged.dat", "1\n2\n3\n\n4\n5\n");
    testing::internal::CaptureStderr();
    std::unique_ptr<plot_frame> p = build("x*y, x+y, '" + f + "'");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(p->surfaces->line_type, 0);
    EXPECT_EQ(p->surfaces->next->line_type, 2);
    EXPECT_EQ(p->surfaces->next->next->line_type, 4);
    EXPECT_EQ(err, "Notice: cannot contour non grid data!\n");
}

TEST_F(Plot3dTest, ParametricTriplesBecomeOneSurface) {
    parametric_mode = 1;
    dummy_name_1 = "u";
    dummy_name_2 = "v";
    sampling_rate_1 = sampling_rate_2 = 2;
    iso_sampling_rate_1 = iso_sampling_rate_2 = 2;
    struct title_case {
        const char *items;
        std::optional<std::string> title;
    } cases[] = {
        {"u, v, u*v", "u, v, u*v"},
        {"u, v, u*v title 'saddle'", "saddle"},
        {"u notitle, v, u*v", "v, u*v"},
    };
    for (const title_case &c : cases) {
        SCOPED_TRACE(c.items);
        std::unique_ptr<plot_frame> p = build(c.items);
        ASSERT_EQ(p->count, 1);
        EXPECT_EQ(p->surfaces->plot_title, c.title);
    }

    u_axis.range_min = 0;
    u_axis.range_max = 1;
    v_axis.range_min = 2;
    v_axis.range_max = 4;
    std::unique_ptr<plot_frame> p = build("u, v, u*v with points, 2*u, v, 1");
    ASSERT_EQ(p->count, 2);
    const plot_surface *z = p->surfaces.get();
    EXPECT_EQ(z->plot_style, POINTS);
    const plot_point &first = z->iso_curves->points[0];
    EXPECT_EQ(first.x, 0);
    EXPECT_EQ(first.y, 2);
    EXPECT_EQ(first.z, 0);
    EXPECT_EQ(z->iso_curves->points[1].x, 1);
    EXPECT_EQ(z->next->line_type, 1);
    // The first and second functions follow the drawn surfaces.
    int records = 0;
    for (const plot_surface *s = p->surfaces.get(); s; s = s->next) ++records;
    EXPECT_EQ(records, 6);
    // Bounds on the data scale: x from both triples' first functions.
    EXPECT_DOUBLE_EQ(p->x_lo, 0);
    EXPECT_DOUBLE_EQ(p->x_hi, 2);
    EXPECT_DOUBLE_EQ(p->y_lo, 2);
    EXPECT_DOUBLE_EQ(p->y_hi, 4);
    // Only the third functions widen the z range.
    EXPECT_DOUBLE_EQ(z_axis.range_min, 0);
    EXPECT_DOUBLE_EQ(z_axis.range_max, 4);
    EXPECT_DOUBLE_EQ(x_axis.range_min, -10);
    EXPECT_DOUBLE_EQ(p->z_lo, 0);
    EXPECT_DOUBLE_EQ(p->z_hi, 4);
}

TEST_F(Plot3dTest, ErrorsAreReportedAtTheirToken) {
    const long open_files = open_file_count();
    std::string empty = file("empty.dat", "");
    struct error_case {
        const char *line;
        bool parametric;
        std::string expected;
    } cases[] = {
        {"splot", false, caret_error(5, "function to plt3d expected")},
        {"splot x*y,", false, caret_error(10, "function to plt3d expected")},
        {"splot a3=1", false, caret_error(10, "no functions or data to plot")},
        {"splot x title 5", false, caret_error(14, "expecting \"title\" for plot")},
        {"splot [2:2] x", false, caret_error(13, "x range is empty")},
        {"splot [0:1] [3:3] x", false, caret_error(19, "y range is empty")},
        {"splot [0:1] [0:1] [3:3] 3", false, caret_error(25, "z range is less than `zero`")},
        {"splot u, v", true, plain_error("parametric function not fully specified")},
        {"splot u, 'x.dat'", true, caret_error(9, "previous parametric function not fully specified")},
        {"splot u title 'a', v, u", true,
         caret_error(8, "\"title\" allowed only after parametric function fully specified")},
        {"splot v, u title 'a', u", true,
         caret_error(11, "\"title\" allowed only after parametric function fully specified")},
    };
    for (const error_case &c : cases) {
        SCOPED_TRACE(c.line);
        reset_settings_to_initial();
        parametric_mode = c.parametric;
        if (c.parametric) {
            dummy_name_1 = "u";
            dummy_name_2 = "v";
        }
        outcome o = run(c.line);
        EXPECT_TRUE(o.failed);
        EXPECT_EQ(o.err, c.expected);
            EXPECT_EQ(open_file_count(), open_files);
    }

    reset_settings_to_initial();
    // Autoscaled, the x range of an empty file is never widened; fixed, the
    // empty data set is dropped.
    outcome o = run("splot '" + empty + "'");
    EXPECT_EQ(o.err, caret_error(static_cast<int>(empty.size()) + 8, "x range is invalid"));
    o = run("splot [0:1] [0:1] '" + empty + "'");
    EXPECT_EQ(o.err, plain_error("no data found in file"));
    o = run("splot [0:1] [0:1] x, '" + empty + "'");
    EXPECT_FALSE(o.failed) << o.err;
    EXPECT_EQ(lines_of(o.out)[1], "Surface 0 of 1 surfaces");

    z_axis.autoscale = 0;
    z_axis.range_min = 0;
    use_log_axis(&z_axis.is_log, &z_axis.log_base, &z_axis.log_base_ln);
    o = run("splot x");
    EXPECT_EQ(o.err, plain_error("z range must be above 0 for log scale!"));

    reset_settings_to_initial();
    use_log_axis(&x_axis.is_log, &x_axis.log_base, &x_axis.log_base_ln);
    o = run("splot x");
    EXPECT_EQ(o.err, plain_error("x range must be greater than 0 for log scale!"));

    reset_settings_to_initial();
    iso_sampling_rate_2 = 1;
    o = run("splot x");
    EXPECT_EQ(o.err, plain_error("samples or iso_samples < 2. Must be at least 2."));
}

TEST_F(Plot3dTest, AnErrorInParametricSamplingPutsTheRangesBack) {
    parametric_mode = 1;
    dummy_name_1 = "u";
    dummy_name_2 = "v";
    x_axis.range_min = 1;
    u_axis.range_min = 2;
    u_axis.autoscale = 0;
    outcome o = run("splot u, v, u+undefined_fn(v)");
    EXPECT_TRUE(o.failed);
    EXPECT_EQ(x_axis.range_min, 1);
    EXPECT_EQ(u_axis.range_min, 2);
    // The exchanged autoscale flags of the frame go back too.
    std::unique_ptr<plot_frame> frame = begun("splot u, v, u+undefined_fn(v)");
    testing::internal::CaptureStderr();
    EXPECT_THROW(build_3d_plot(*frame), command_abort);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(frame->x_autoscale_now, 1);
}

TEST_F(Plot3dTest, ReplotRunsTheLastSplot) {
    sampling_rate_1 = sampling_rate_2 = 2;
    iso_sampling_rate_1 = iso_sampling_rate_2 = 2;
    outcome o = run("splot x");
    ASSERT_FALSE(o.failed) << o.err;
    o = run("replot y");
    ASSERT_FALSE(o.failed) << o.err;
    EXPECT_EQ(replot_text, "splot x,y");
    EXPECT_EQ(lines_of(o.out)[1], "Surface 0 of 2 surfaces");

    // A failing splot still makes replot run its items as a splot.
    o = run("plot sin(x)");
    o = run("splot (");
    EXPECT_TRUE(o.failed);
    o = run("replot");
    ASSERT_FALSE(o.failed) << o.err;
    EXPECT_EQ(lines_of(o.out)[1], "Surface 0 of 1 surfaces");
}

}  // namespace

namespace {

// Running out of memory anywhere in an splot (the surfaces, their
// iso-curves, a data file's sets, the contour lines, the picture) frees
// every record the splot made, and the same splot then runs again.
TEST_F(Plot3dTest, OutOfMemoryAnywhereFreesTheRecordsAndTheSplotRunsAgain) {
    const std::string grid = "'" + file("grid", "0 0 1\n0 1 2\n0 2 1\n\n1 0 2\n1 1 3\n1 2 2\n\n\n5 5 5\n6 6 6\n") + "'";
    iso_sampling_rate_1 = iso_sampling_rate_2 = 4;
    sampling_rate_1 = sampling_rate_2 = 12;
    const std::string lines[] = {
        "splot x*y title 'saddle', " + grid + " with points",
        "set contour; splot x**2 - y**2",
        "set term dumb; splot [-2:2] [-2:2] x*y, " + grid,
        "set parametric; splot u, v, u*v",
    };
    for (const std::string &line : lines) {
        SCOPED_TRACE(line);
        EXPECT_GT(fail_each_allocation(line), 3);
    }
}

}  // namespace
