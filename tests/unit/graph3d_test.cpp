// The 3-D picture on a recording driver: the view and the clipper of the
// plot area, exact call sequences of small pictures, errors, key entries with
// contour levels, the surface and contour drawers, the box base with its
// corners, and the tics of the box.
#include <gtest/gtest.h>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>
#include "expr/scanner.h"
#include "base/memory.h"
#include "base/interrupt.h"
#include "recording_driver.h"
#include "render/graph3d.h"

namespace {

using calls_t = std::vector<std::string>;
using recording::calls;
using point3 = std::array<double, 3>;

// Runs body and returns the message of the error it reported, or "" when it
// returned normally.
template <class F>
std::string error_of(F body) {
    const int16 saved_interactive = interactive_input;
    interactive_input = 1;   // no "line n:" before the message
    testing::internal::CaptureStderr();
    std::string message;
    try {
        body();
    } catch (const command_abort &) {
        message = testing::internal::GetCapturedStderr();
        std::size_t first = message.find_first_not_of(' ');
        message.erase(0, first);
        while (!message.empty() && message.back() == '\n') message.pop_back();
        interactive_input = saved_interactive;
        return message;
    }
    testing::internal::GetCapturedStderr();
    interactive_input = saved_interactive;
    return "";
}

// Only the calls that start with one of the words.
calls_t calls_of_any(std::initializer_list<const char *> words) {
    calls_t r;
    for (const std::string &c : calls)
        for (const char *w : words)
            if (c.rfind(std::string(w) + " ", 0) == 0) r.push_back(c);
    return r;
}

// The recorder's 3-D area is [7:93] x [11:39], centre (50, 25), projection
// scales 49 and 16. With the view turned to 0, 0 and view_scale 1 the box
// [0:10]^2 lies on [26:74] x [17:33] and z does not show; with view_rot_x 90
// the device y shows z instead (for y = 5 exactly). Tics are off.
struct Graph3dTest : RecordingTest {
    std::vector<surface_list_owner> surfaces;
    picture_3d pic;   // the picture the routines draw into, or the one drawn last

    void SetUp() override {
        RecordingTest::SetUp();
        view_rot_x = 0;
        view_rot_z = 0;
        view_scale = 1;
        x_axis.tics_shown = y_axis.tics_shown = z_axis.tics_shown = 0;
        pic.segment_continues = 0;
    }

    // A surface whose iso-curves hold the given points, first curve first.
    plot_surface *surface(const std::vector<std::vector<point3>> &curves, int16 style = 0, int16 type = DATA3D) {
        surface_list_owner s(surface_alloc(0, 0, 0, 0));
        for (auto c = curves.rbegin(); c != curves.rend(); ++c) {
            iso_curve *iso = iso_curve_alloc(static_cast<point_count>(c->size()));
            for (const point3 &p : *c) iso->points[iso->current_points++] = {in_range, p[0], p[1], p[2], 0, 0};
            iso->next = s->iso_curves;
            s->iso_curves = iso;
        }
        s->plot_style = style;
        s->plot_type = type;
        s->iso_curves_read = static_cast<int16>(curves.size());
        surfaces.push_back(std::move(s));
        return surfaces.back().get();
    }

    // Adds a contour piece at the given level in front of the surface's
    // list (the list is newest first).
    static contour_polyline *add_piece(plot_surface *s, std::initializer_list<std::array<double, 2>> points,
                                       double level, int16 new_level = 0, const std::string &label = "") {
        contour_polyline *p = new (checked_alloc(sizeof(contour_polyline), "contour")) contour_polyline();
        p->coords = static_cast<contour_point *>(alloc_block(
            static_cast<std::uint32_t>(points.size() * sizeof(contour_point)), "contour points"));
        for (const auto &xy : points) p->coords[p->num_points++] = {xy[0], xy[1], level};
        p->is_new_level = new_level;
        p->level_label = label;
        p->next = s->contour_list;
        s->contour_list = p;
        return p;
    }

    // The state of a picture over the given box without drawing one.
    void set_box(double x0, double x1, double y0, double y1, double z0, double z1) {
        build_view_matrix(pic);
        pic.x_min3d = x0;
        pic.x_max3d = x1;
        pic.y_min3d = y0;
        pic.y_max3d = y1;
        pic.z_min3d = z0;
        pic.z_max3d = z1;
        compute_plot_area_3d(pic, 0);
        pic.x_unit_factor_3d = 2 / (x1 - x0);
        pic.y_unit_factor_3d = 2 / (y1 - y0);
        pic.z_unit_factor_3d = 2 / (z1 - z0);
        pic.z_low_seen = z0;
        pic.z_high_seen = z1;
    }
    void set_area(int16 left, int16 right, int16 bottom, int16 top) {
        pic.area_left_3d = left;
        pic.area_right_3d = right;
        pic.area_bottom_3d = bottom;
        pic.area_top_3d = top;
    }
};

// ---------------------------------------------------------------------------
// View, projection and clipping

TEST_F(Graph3dTest, ViewMatrixTurnsTiltsAndScales) {
    view_rot_x = 60;
    view_rot_z = 30;
    view_scale = 2;
    build_view_matrix(pic);
    const double c30 = std::cos(30 * pi_value / 180), s30 = std::sin(30 * pi_value / 180);
    const double c60 = std::cos(60 * pi_value / 180), s60 = std::sin(60 * pi_value / 180);
    const double want[4][4] = {{c30, -s30 * c60, s30 * s60, 0},
                               {s30, c30 * c60, -c30 * s60, 0},
                               {0, s60, c60, 0},
                               {0, 0, 0, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(pic.view_matrix[i][j], want[i][j], 1e-15) << i << "," << j;

    // The product may be written over either factor.
    transform_matrix a, b;
    matrix_set_rotation_z(90, a);
    matrix_set_scaling(2, 3, 4, b);
    matrix_multiply_into(b, a, b);
    EXPECT_NEAR(b[0][1], -3, 1e-15);
    EXPECT_NEAR(b[1][0], 2, 1e-15);
    EXPECT_EQ(b[2][2], 4);
}

TEST_F(Graph3dTest, ProjectionMapsTheBoxAboutTheCentre) {
    set_box(0, 10, 0, 10, 0, 10);
    EXPECT_EQ(pic.area_left_3d, 7);
    EXPECT_EQ(pic.area_right_3d, 93);
    EXPECT_EQ(pic.area_bottom_3d, 11);
    EXPECT_EQ(pic.area_top_3d, 39);
    EXPECT_EQ(pic.projection_scale_x, 49);
    EXPECT_EQ(pic.projection_scale_y, 16);
    device_point lo = project_point_3d(pic, 0, 0, 3), mid = project_point_3d(pic, 5, 5, 3),
                 hi = project_point_3d(pic, 10, 10, 3);
    EXPECT_EQ(calls_t({recording::xy(lo.x, lo.y), recording::xy(mid.x, mid.y), recording::xy(hi.x, hi.y)}),
              calls_t({"26 17", "50 25", "74 33"}));
    // Far outside the box the device coordinates saturate.
    device_point far = project_point_3d(pic, 1e9, -1e9, 0);
    EXPECT_EQ(far.x, 32767);
    EXPECT_EQ(far.y, -32768);
}

TEST_F(Graph3dTest, ClipperDrawsOnlyTheVisiblePart) {
    struct clip_case {
        const char *what;
        int16 x1, y1, x2, y2;
        calls_t want;
        bool reached;
    };
    const clip_case cases[] = {
        {"inside", 20, 20, 30, 30, {"move 20 20", "line 30 30"}, true},
        {"zero length inside", 20, 20, 20, 20, {"move 20 20", "line 20 20"}, true},
        {"zero length outside", 0, 0, 0, 0, {}, false},
        {"both left, long", 0, 0, 5, 50, {}, false},
        {"inside to outside: the crossing ahead", 50, 20, 100, 20, {"move 50 20", "line 90 20"}, false},
        {"outside to inside", 50, 0, 50, 20, {"move 50 10", "line 50 20"}, true},
        {"across", 0, 20, 100, 30, {"move 10 21", "line 90 29"}, false},
        {"line misses the area", 0, 45, 20, 60, {}, false},
        {"through a corner from inside", 20, 20, 0, 0, {"move 20 20", "line 10 10"}, false},
        {"touching a corner only", 0, 20, 20, 0, {"move 10 10", "line 10 10"}, false},
        {"diagonal through two corners", -6, 4, 106, 46, {"move 10 10", "line 90 40"}, false},
    };
    set_area(10, 90, 10, 40);
    for (const clip_case &c : cases) {
        calls.clear();
        EXPECT_EQ(draw_clipped_segment(pic, c.x1, c.y1, c.x2, c.y2), c.reached) << c.what;
        EXPECT_EQ(calls, c.want) << c.what;
    }
    // The pen moves to an outside point all the same.
    calls.clear();
    pen_set_position(pic, {20, 20});
    pen_draw_to(pic, {200, 20});
    pen_draw_to(pic, {200, 30});
    pen_draw_to(pic, {80, 30});
    EXPECT_EQ(calls, calls_t({"move 20 20", "line 90 20", "move 90 30", "line 80 30"}));
    // Labels: on the border written, one unit outside not.
    calls.clear();
    write_text_if_inside(pic, 90, 40, "in");
    write_text_if_inside(pic, 91, 40, "out");
    write_text_if_inside(pic, 10, 9, "out");
    EXPECT_EQ(calls, calls_t({"text 90 40 in"}));
}

// Liang-Barsky in double: the visible part of a segment, or false.
bool true_clip(double x1, double y1, double x2, double y2, double l, double r, double b, double t, double &u0,
               double &u1) {
    u0 = 0;
    u1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {x1 - l, r - x1, y1 - b, t - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double u = q[i] / p[i];
        if (p[i] < 0)
            u0 = std::max(u0, u);
        else
            u1 = std::min(u1, u);
    }
    return u0 <= u1;
}

TEST_F(Graph3dTest, ClipperDrawsEveryVisiblePartOnALargePage) {
    // A 7200 x 5040 page and long segments across the int16 plane: whatever
    // is visible is drawn, on the segment's line and inside the page, also
    // where the line passes within a unit of a corner.
    set_area(0, 7199, 0, 5039);
    std::mt19937 rng(12345);
    // Long segments through a point near the page, in any direction.
    std::uniform_real_distribution<double> near_x(-3000, 10200), near_y(-3000, 8000), angle(0, 2 * pi_value),
        reach(0, 45000);
    int drawn = 0;
    for (int n = 0; n < 20000; ++n) {
        const double px = near_x(rng), py = near_y(rng), a = angle(rng), r1 = reach(rng), r2 = reach(rng);
        const int16 x1 = to_device(px + r1 * std::cos(a)), y1 = to_device(py + r1 * std::sin(a));
        const int16 x2 = to_device(px - r2 * std::cos(a)), y2 = to_device(py - r2 * std::sin(a));
        calls.clear();
        draw_clipped_segment(pic, x1, y1, x2, y2);
        double u0, u1;
        bool visible = true_clip(x1, y1, x2, y2, 0, 7199, 0, 5039, u0, u1);
        double length = visible ? (u1 - u0) * std::hypot(x2 - x1, y2 - y1) : 0;
        if (calls.empty()) {
            EXPECT_LT(length, 3.0) << x1 << " " << y1 << " " << x2 << " " << y2;
            continue;
        }
        ++drawn;
        ASSERT_EQ(calls.size(), 2u);
        for (const std::string &c : calls) {
            int x = 0, y = 0;
            ASSERT_EQ(std::sscanf(c.c_str() + 5, "%d %d", &x, &y), 2);
            EXPECT_TRUE(0 <= x && x <= 7199 && 0 <= y && y <= 5039) << c;
            // On the segment's line, within the truncation of one unit.
            double distance =
                std::fabs(double(x2 - x1) * (y - y1) - double(y2 - y1) * (x - x1)) / std::hypot(x2 - x1, y2 - y1);
            EXPECT_LT(distance, 1.5) << c << " from " << x1 << " " << y1 << " " << x2 << " " << y2;
        }
    }
    EXPECT_GT(drawn, 100);
}

// ---------------------------------------------------------------------------
// The picture

TEST_F(Graph3dTest, SmallPictureCallSequence) {
    x_axis.tics_shown = y_axis.tics_shown = z_axis.tics_shown = 0;
    plot_surface *s = surface({{{0, 0, 1}, {5, 5, 2}, {10, 10, 3}}});
    s->plot_title = "s";
    pic = draw_3d(s, 1, 0, 10, 0, 10, 0, 10);
    calls_t want = {"prepare", "scale", "begin", "type -2",
                    // arrows (none); the surface with its key entry
                    "type 0", "type 0", "align 2", "text 78 33 s", "move 82 33", "line 88 33",
                    "move 26 17", "line 50 25", "move 50 25", "line 74 33",
                    // the base rectangle
                    "type -2", "move 26 17", "line 74 17", "move 74 17", "line 74 33", "move 74 33", "line 26 33",
                    "move 26 33", "line 26 17", "type -2", "end"};
    EXPECT_EQ(calls, want);
    EXPECT_EQ(driver_ready, 1);
    // The lower left corner lies leftmost, the lower right lowest.
    EXPECT_EQ(pic.left_corner_x, 0);
    EXPECT_EQ(pic.left_corner_y, 0);
    EXPECT_EQ(pic.bottom_corner_x, 10);
    EXPECT_EQ(pic.bottom_corner_y, 0);
}

TEST_F(Graph3dTest, RangeErrorsComeBeforeThePicture) {
    struct error_case {
        const char *want;
        double x0, x1, y0, y1, z0, z1;
        int16 polar;
    };
    const error_case cases[] = {
        {"Cannot splot in polar coordinate system.", 0, 1, 0, 1, 0, 1, 1},
        {"all points undefined!", 0, 1, 0, 1, huge_sentinel, -huge_sentinel, 0},
        {"all points undefined!", huge_sentinel, -huge_sentinel, 0, 1, 0, 1, 0},
        {"x_min3d should not equal x_max3d!", 3, 3, 0, 1, 0, 1, 0},
        {"y_min3d should not equal y_max3d!", 0, 1, 2, 2, 0, 1, 0},
        {"z_min3d should not equal z_max3d!", 0, 1, 0, 1, 5, 5, 0},
    };
    x_axis.tics_shown = y_axis.tics_shown = 0;
    // A squeezed z range still knows that it met no value.
    view_scale_z = 2;
    for (const error_case &c : cases) {
        polar_mode = c.polar;
        calls.clear();
        EXPECT_EQ(error_of([&] { draw_3d(nullptr, 0, c.x0, c.x1, c.y0, c.y1, c.z0, c.z1); }), c.want);
        EXPECT_TRUE(calls.empty()) << c.want;
    }
}

TEST_F(Graph3dTest, ViewSqueezeAndTicsLevel) {
    x_axis.tics_shown = 1;
    view_scale_z = 2;
    tics_level = 0.5f;
    pic = draw_3d(nullptr, 0, 0, 1, 0, 1, 0, 10);
    EXPECT_DOUBLE_EQ(pic.z_min3d, 0.0);
    EXPECT_DOUBLE_EQ(pic.z_max3d, 7.5);
    EXPECT_DOUBLE_EQ(pic.z_low_seen, 2.5);
    x_axis.tics_shown = y_axis.tics_shown = grid_shown = 0;
    pic = draw_3d(nullptr, 0, 0, 1, 0, 1, 0, 10);
    EXPECT_DOUBLE_EQ(pic.z_min3d, 2.5);
}

TEST_F(Graph3dTest, TitleAndDateStamp) {
    title_text = "T";
    date_stamp_shown = 1;
    pic = draw_3d(nullptr, 0, 0, 1, 0, 1, 0, 1);
    // The stamp is the last 24 characters of its text call.
    calls_t got = recording::calls_from("begin");
    ASSERT_EQ(got.size(), 10u);
    std::string stamp_text = got[6].substr(got[6].size() - 24);
    calls_t want = {"begin", "type -2", "align 1", "text 49 43 T", "dir 1", "align 0", "text 0 7 " + stamp_text,
                    "dir 0", "type 0", "end"};
    EXPECT_EQ(got, want);

    recording::can_rotate = recording::can_align = true;
    title_shift_x = 2;
    title_shift_y = -1;
    date_stamp_shift_x = 1;
    calls.clear();
    pic = draw_3d(nullptr, 0, 0, 1, 0, 1, 0, 1);
    got = recording::calls_from("begin");
    ASSERT_EQ(got.size(), 10u);
    stamp_text = got[6].substr(got[6].size() - 24);
    want = {"begin", "type -2", "align 1", "text 54 39 T", "dir 1", "align 1", "text 6 27 " + stamp_text,
            "dir 0", "type 0", "end"};
    EXPECT_EQ(got, want);
}

TEST_F(Graph3dTest, LabelsAndArrows) {
    label_list_head = make_record<placed_label>("label");
    label_list_head->tag = 1;
    label_list_head->x = label_list_head->y = 5;
    label_list_head->text = "ab";
    label_list_head->justification = JUSTIFY_RIGHT;
    label_list_head->next = make_record<placed_label>("label");
    label_list_head->next->tag = 2;
    label_list_head->next->text = "c";
    label_list_head->next->justification = JUSTIFY_CENTRE;
    arrow_list_head = make_record<placed_arrow>("arrow");
    arrow_list_head->to_x = arrow_list_head->to_y = 10;
    pic = draw_3d(nullptr, 0, 0, 10, 0, 10, 0, 10);
    calls_t want = {"begin", "type -2", "align 2", "text 46 25 ab", "align 1", "text 25 17 c",
                    "type 0", "arrow 26 17 74 33 1", "end"};
    EXPECT_EQ(recording::calls_from("begin"), want);

    // A label at 0 on a logarithmic axis ends the open picture.
    x_axis.is_log = 1;
    x_axis.log_base = 10;
    x_axis.log_base_ln = std::log(10.0);
    label_list_head->next->x = 0;
    calls.clear();
    EXPECT_EQ(error_of([] { draw_3d(nullptr, 0, 0, 1, 0, 10, 0, 10); }),
              "label has x coord of 0; must be above 0 for log scale!");
    EXPECT_EQ(calls.back(), "end");
}

TEST_F(Graph3dTest, KeyListsSurfacesAndTheirLevels) {
    recording::can_align = true;
    clabel_flag = 1;
    contour_place = CONTOUR_SURFACE;
    plot_surface *s1 = surface({{{0, 0, 1}, {1, 1, 1}}});
    s1->plot_title = "s1";
    add_piece(s1, {{{2, 2}}, {{3, 3}}}, 2, 1, "L2");
    add_piece(s1, {{{3, 3}}, {{4, 4}}}, 1, 0);
    add_piece(s1, {{{2, 2}}, {{3, 3}}}, 1, 1, "L1");
    plot_surface *s2 = surface({{{5, 5, 1}, {6, 6, 1}}});
    s2->plot_title = "s2";
    s2->line_type = 2;
    add_piece(s2, {{{5, 5}}, {{6, 6}}}, 1, 1, "M1");
    s1->next = s2;
    pic = draw_3d(s1, 2, 0, 10, 0, 10, 0, 10);
    calls_t want = {"type -2", "type 0",
                    "type 0", "text 80 33 s1", "type 1", "type 1", "text 80 29 L1", "type 2", "text 80 25 L2",
                    "type -2", "type -2",
                    "type 2", "text 80 21 s2", "type 3", "type 3", "text 80 17 M1"};
    EXPECT_EQ(calls_of_any({"type", "text"}), want);
    s1->next = nullptr;

    // Without a key the levels still get their own line types.
    key_placement = KEY_OFF;
    calls.clear();
    pic = draw_3d(s1, 1, 0, 10, 0, 10, 0, 10);
    EXPECT_EQ(calls_of_any({"type", "text"}), calls_t({"type -2", "type 0", "type 0", "type 1", "type 1",
                                                        "type 2", "type -2", "type -2"}));
}

TEST_F(Graph3dTest, KeyEntriesNeverShareALine) {
    recording::can_align = true;
    clabel_flag = 1;
    contour_place = CONTOUR_SURFACE;
    border_shown = 0;
    // No title, but labelled levels: the next entry goes below the last one.
    plot_surface *s1 = surface({{{0, 0, 1}}});
    add_piece(s1, {{{3, 3}}}, 2, 1, "L2");
    add_piece(s1, {{{2, 2}}}, 1, 1, "L1");
    // No title and unlabelled contours: no line is taken.
    plot_surface *s2 = surface({{{0, 0, 1}}});
    add_piece(s2, {{{3, 3}}}, 2);
    plot_surface *s3 = surface({{{0, 0, 1}}});
    s3->plot_title = "s3";
    s1->next = s2;
    s2->next = s3;
    clabel_flag = 1;
    pic = draw_3d(s1, 3, 0, 10, 0, 10, 0, 10);
    EXPECT_EQ(recording::calls_of("text"), calls_t({"text 80 33 L1", "text 80 29 L2", "text 80 25 s3"}));
    s1->next = s2->next = nullptr;
}

TEST_F(Graph3dTest, BoxerrorbarsSurfaceIsOnlyNamed) {
    border_shown = 0;
    contour_place = CONTOUR_SURFACE;
    clabel_flag = 0;
    plot_surface *s = surface({{{0, 0, 1}, {10, 10, 1}}}, 7);
    s->plot_title = "b";
    add_piece(s, {{{2, 2}}, {{3, 3}}}, 1, 1, "L");
    pic = draw_3d(s, 1, 0, 10, 0, 10, 0, 10);
    EXPECT_EQ(recording::calls_from("begin"),
              calls_t({"begin", "type -2", "type 0", "type 0", "align 2", "text 78 33 b", "type 1", "align 2",
                       "text 78 29 b", "type -2", "end"}));
}

TEST_F(Graph3dTest, BaseIsDrawnOnceAfterTheFirstSurface) {
    x_axis.tics_shown = y_axis.tics_shown = z_axis.tics_shown = 0;
    key_placement = KEY_OFF;
    plot_surface *s1 = surface({{{5, 5, 1}, {10, 5, 1}}});
    plot_surface *s2 = surface({{{0, 5, 1}, {5, 10, 1}}});
    s2->line_type = 1;
    s1->next = s2;
    pic = draw_3d(s1, 2, 0, 10, 0, 10, 0, 10);
    calls_t want = {"begin", "type -2", "type 0", "type 0", "move 50 25", "line 74 25",
                    "type -2", "move 26 17", "line 74 17", "move 74 17", "line 74 33", "move 74 33", "line 26 33",
                    "move 26 33", "line 26 17", "type -2",
                    "type 1", "move 26 25", "line 50 33", "end"};
    EXPECT_EQ(recording::calls_from("begin"), want);
    s1->next = nullptr;
}

// ---------------------------------------------------------------------------
// Surfaces and contour pieces

TEST_F(Graph3dTest, SurfaceDrawers) {
    set_box(0, 10, 0, 10, 0, 10);
    plot_surface *s = surface({{{5, 5, 1}}, {{0, 0, 1}, {5, 5, 20}, {10, 10, 1}}});
    s->point_type = 3;
    draw_surface_lines(pic, s);
    // A curve of one point draws no line.
    EXPECT_EQ(calls, calls_t({"move 26 17", "line 50 25", "move 50 25", "line 74 33"}));
    // Points drawn beyond the box widen the extent the z tics cover.
    EXPECT_EQ(pic.z_high_seen, 20);
    calls.clear();
    draw_surface_points(pic, s);
    EXPECT_EQ(calls, calls_t({"mark 50 25 3", "mark 26 17 3", "mark 50 25 3", "mark 74 33 3"}));
    // Points outside the area get no mark; undefined samples break the line.
    s->iso_curves->next->points[0].x = 100;
    s->iso_curves->next->points[1].point_status = undefined_point;
    calls.clear();
    draw_surface_dots(pic, s);
    draw_surface_lines(pic, s);
    EXPECT_EQ(calls, calls_t({"mark 50 25 -1", "mark 74 33 -1"}));
}

TEST_F(Graph3dTest, ImpulsesStandOnTheBase) {
    view_rot_x = 90;
    set_box(0, 10, 0, 10, 0, 10);
    plot_surface *s = surface({{{0, 5, 5}, {10, 5, 10}}});
    draw_surface_impulses(pic, s);
    EXPECT_EQ(calls, calls_t({"move 26 17", "line 26 25", "move 74 17", "line 74 33"}));
}

TEST_F(Graph3dTest, ContourDrawersByPlace) {
    view_rot_x = 90;
    set_box(0, 10, 0, 10, 0, 10);
    plot_surface *s = surface({});
    s->point_type = 4;
    contour_polyline *p = add_piece(s, {{{0, 5}}, {{5, 5}}, {{10, 5}}}, 10);
    struct place_case {
        int16 place;
        void (*draw)(picture_3d &, const contour_polyline *, const plot_surface *);
        calls_t want;
    };
    auto lines = [](picture_3d &pic, const contour_polyline *c, const plot_surface *) { draw_contour_lines(pic, c); };
    const place_case cases[] = {
        // At the level, then flat on the base; the later segments of a pass
        // follow on without a move.
        {CONTOUR_BOTH, lines,
         {"move 26 33", "line 50 33", "line 74 33", "move 26 17", "line 50 17", "line 74 17"}},
        {CONTOUR_BASE, draw_contour_points, {"mark 26 17 4", "mark 50 17 4", "mark 74 17 4"}},
        // Impulses on the base only are marks; with the level they are only
        // the impulses.
        {CONTOUR_BASE, draw_contour_impulses, {"mark 26 17 4", "mark 50 17 4", "mark 74 17 4"}},
        {CONTOUR_BOTH, draw_contour_impulses,
         {"move 26 17", "line 26 33", "move 50 17", "line 50 33", "move 74 17", "line 74 33"}},
    };
    for (const place_case &c : cases) {
        contour_place = c.place;
        calls.clear();
        c.draw(pic, p, s);
        EXPECT_EQ(calls, c.want) << c.place;
        EXPECT_EQ(pic.segment_continues, 0);
    }
    contour_place = CONTOUR_SURFACE;
    calls.clear();
    draw_contour_dots(pic, p);
    EXPECT_EQ(calls, calls_t({"mark 26 33 -1", "mark 50 33 -1", "mark 74 33 -1"}));
}

TEST_F(Graph3dTest, ContourLineReenteringTheAreaStartsWithAMove) {
    view_rot_x = 90;
    set_box(0, 10, 0, 10, 0, 10);
    contour_place = CONTOUR_SURFACE;
    plot_surface *s = surface({});
    contour_polyline *p = add_piece(s, {{{0, 5}}, {{5, 5}}, {{30, 5}}, {{5, 5}}, {{10, 5}}}, 10);
    draw_contour_lines(pic, p);
    EXPECT_EQ(calls, calls_t({"move 26 33", "line 50 33", "line 93 33", "move 93 33", "line 50 33", "line 74 33"}));
}

// ---------------------------------------------------------------------------
// Base, corners, tics and axis labels

TEST_F(Graph3dTest, CornerTracking) {
    box_corner_tracker t;
    // The first point takes both corners, wherever it lies.
    track_box_corners(pic, 12000, 12000, t, 1, 1);
    EXPECT_EQ(pic.left_corner_x, 1);
    EXPECT_EQ(pic.bottom_corner_x, 1);
    // Within two units horizontally the lower point is the leftmost.
    track_box_corners(pic, 10, 50, t, 2, 2);
    track_box_corners(pic, 12, 40, t, 3, 3);
    EXPECT_EQ(pic.left_corner_x, 3);
    track_box_corners(pic, 11, 45, t, 4, 4);
    EXPECT_EQ(pic.left_corner_x, 3);
    track_box_corners(pic, 7, 60, t, 5, 5);
    EXPECT_EQ(pic.left_corner_x, 5);
    // Within two units vertically the point further right is the lowest.
    EXPECT_EQ(pic.bottom_corner_x, 3);
    track_box_corners(pic, 30, 42, t, 6, 6);
    EXPECT_EQ(pic.bottom_corner_x, 6);
    track_box_corners(pic, 20, 41, t, 7, 7);
    EXPECT_EQ(pic.bottom_corner_x, 6);
    track_box_corners(pic, 5, 37, t, 8, 8);
    EXPECT_EQ(pic.bottom_corner_x, 8);
}

TEST_F(Graph3dTest, WithoutBorderTheTicsStandAtTheDefaultCorners) {
    border_shown = 0;
    plot_surface *s = surface({{{0, 0, 1}, {10, 10, 1}}});
    pic = draw_3d(s, 1, 0, 10, 0, 10, 0, 10);
    EXPECT_EQ(pic.left_corner_x, 0);
    EXPECT_EQ(pic.left_corner_y, 0);
    EXPECT_EQ(pic.bottom_corner_x, 10);
    EXPECT_EQ(pic.bottom_corner_y, 0);
    // A grid surface not drawn: the outline, but the corners stay.
    border_shown = 1;
    surface_drawn = 0;
    view_rot_z = 30;
    plot_surface *g = surface({{{0, 0, 1}, {10, 0, 1}}, {{0, 10, 1}, {10, 10, 1}}});
    g->is_grid = 1;
    g->iso_curves_read = 1;
    calls.clear();
    pic = draw_3d(g, 1, 0, 10, 0, 10, 0, 10);
    EXPECT_EQ(recording::calls_of("line").size(), 4u);
    EXPECT_EQ(pic.bottom_corner_x, 10);
    EXPECT_EQ(pic.bottom_corner_y, 0);
}

TEST_F(Graph3dTest, GridBaseAtTicSeries) {
    set_box(0, 10, 0, 10, 0, 10);
    grid_shown = 1;
    x_axis.tic_spec.kind = TICS_SERIES;
    x_axis.tic_spec.start = 0;
    x_axis.tic_spec.increment = 2;
    x_axis.tic_spec.end = huge_sentinel;   // runs to the end of the box
    x_axis.tics_shown = 1;
    iso_sampling_rate_2 = 3;
    plot_surface *s = surface({}, 0, FUNC3D);
    s->is_grid = 1;
    draw_base_rectangle_or_grid(pic, s);
    EXPECT_EQ(recording::calls_of("type"), calls_t({"type -2", "type -1", "type -2", "type -2", "type -1",
                                                      "type -1", "type -1", "type -1", "type -2"}));
    EXPECT_EQ(recording::calls_of("move"), calls_t({"move 26 17", "move 26 25", "move 26 33", "move 26 17",
                                                      "move 36 17", "move 46 17", "move 54 17", "move 64 17",
                                                      "move 74 17"}));
    // A series that would need more lines than device units is refused.
    x_axis.tic_spec.increment = 1e-9;
    calls.clear();
    EXPECT_EQ(error_of([this, s] { draw_base_rectangle_or_grid(pic, s); }),
              "too many tics: the tic increment is too small for the range");
    EXPECT_EQ(calls, calls_t({"end"}));
}

TEST_F(Graph3dTest, SurfaceGridBaseWithPosts) {
    view_rot_x = 90;
    set_box(0, 10, 0, 10, 0, 10);
    // A data grid of curves with one point each: its four outer curves are
    // 0, 0, 1 and 1, each a post from the base up to the surface.
    plot_surface *s = surface({{{0, 5, 10}}, {{10, 5, 5}}});
    s->is_grid = 1;
    s->iso_curves_read = 1;
    draw_base_from_surface_grid(pic, s);
    EXPECT_EQ(calls, calls_t({"type -2", "move 26 17", "line 26 33", "type -2", "move 26 17", "line 26 33",
                              "type -2", "move 74 17", "line 74 25", "type -2", "move 74 17", "line 74 25"}));
    EXPECT_EQ(pic.left_corner_x, 0);
    EXPECT_EQ(pic.bottom_corner_x, 10);
}

TEST_F(Graph3dTest, TicStepOfABoxAxis) {
    struct step_case {
        double a, b;
        int16 axis, is_log;
        double want;
    };
    const step_case cases[] = {
        {0, 10, 'x', 0, 5}, {0, 7, 'x', 0, 1}, {0, 30, 'y', 0, 5}, {0, 60, 'x', 0, 10}, {0, 0.3, 'x', 0, 0.05},
        {0, 6, 'x', 1, 1},  {0, 20, 'x', 1, 10}, {0, 0.5, 'x', 1, 1},
        // z does not show in this view: no tics.
        {0, 10, 'z', 0, -1},
    };
    for (const step_case &c : cases) {
        set_box(c.a, c.b, c.a, c.b, c.a, c.b);
        axis_settings &axis = *axis_for(static_cast<char>(c.axis));
        axis.is_log = c.is_log;
        axis.log_base = 10;
        EXPECT_DOUBLE_EQ(choose_tic_step_3d(pic, c.a, c.b, axis), c.want) << c.a << ".." << c.b;
    }
    // An axis projected shorter than three characters gets none.
    set_box(0, 10, 0, 10, 0, 10);
    EXPECT_EQ(choose_tic_step_3d(pic, 0, 1, x_axis), -1.0);
}

// A smaller box, so that the tic labels below its front edge still lie in
// the area: x = trunc(12.25 nx) + 50, y = trunc(4 ny) + 25.
struct BoxTicsTest : Graph3dTest {
    void SetUp() override {
        Graph3dTest::SetUp();
        view_scale = 0.5;
    }
};

TEST_F(BoxTicsTest, ComputedTicsWithinTheBox) {
    set_box(-9.5, 9.5, -9.5, 9.5, 0, 10);
    draw_auto_xtics_3d(pic, -10, 5, 10, pic.y_min3d);
    EXPECT_EQ(calls, calls_t({"move 44 21", "line 44 24", "align 1", "text 42 12 -5", "move 50 21", "line 50 24",
                              "align 1", "text 49 12 0", "move 56 21", "line 56 24", "align 1", "text 55 12 5"}));
    // A format that does not take one double is shown as it stands.
    x_axis.tic_format = "%d%%";
    calls.clear();
    draw_one_xtic_3d(pic, 5, nullptr, 5, 1.0, pic.y_min3d);
    EXPECT_EQ(calls, calls_t({"move 56 21", "line 56 24", "align 1", "text 52 12 %d%%"}));
    // Outward tics point away from the box, the label one mark further:
    // here below the area, so it is left out.
    tics_point_inward = 0;
    calls.clear();
    draw_one_xtic_3d(pic, 0, nullptr, 5, 1.0, pic.y_min3d);
    EXPECT_EQ(calls, calls_t({"move 50 21", "line 50 18", "align 1"}));
}

TEST_F(BoxTicsTest, LogAxisMinorTics) {
    x_axis.is_log = 1;
    x_axis.log_base = 10;
    x_axis.log_base_ln = std::log(10.0);
    set_box(0, 2, 0, 2, 0, 1);
    draw_auto_xtics_3d(pic, 0, 1, 2, pic.y_min3d);
    calls_t texts = recording::calls_of("text");
    ASSERT_EQ(texts.size(), 19u);
    int empty = 0;
    for (const std::string &t : texts) empty += t.back() == ' ';
    EXPECT_EQ(empty, 16);
    EXPECT_EQ(texts[0].substr(texts[0].rfind(' ')), " 1");
    EXPECT_EQ(texts[9].substr(texts[9].rfind(' ')), " 10");
    EXPECT_EQ(texts[18].substr(texts[18].rfind(' ')), " 100");
    // Minor marks are half as long.
    EXPECT_EQ(calls[4], "move 42 21");
    EXPECT_EQ(calls[5], "line 42 22");
}

TEST_F(BoxTicsTest, NamedAndListedTics) {
    set_box(1, 12, 1, 12, 0, 1);
    draw_month_xtics_3d(pic, pic.y_min3d);
    calls_t texts = recording::calls_of("text");
    ASSERT_EQ(texts.size(), 12u);
    EXPECT_EQ(texts.front().substr(texts.front().rfind(' ')), " Jan");
    EXPECT_EQ(texts.back().substr(texts.back().rfind(' ')), " Dec");
    calls.clear();
    set_box(0, 14, 0, 14, 0, 1);
    draw_weekday_ytics_3d(pic, pic.x_max3d);
    texts = recording::calls_of("text");
    ASSERT_EQ(texts.size(), 15u);
    EXPECT_EQ(texts[0].substr(texts[0].rfind(' ')), " Sun");
    EXPECT_EQ(texts[7].substr(texts[7].rfind(' ')), " Sun");

    // A list: labelled, unlabelled (the axis's format), just beyond an end
    // (within a hundredth of the spacing: kept) and far outside (dropped by
    // the tic's range test).
    set_box(0, 10, 0, 10, 0, 1);
    tic_spec spec;
    spec.kind = TICS_USER_LIST;
    record_ptr<tic_list_entry> *tail = &spec.first;
    for (double position : {5.0, 2.0, 10.005, 12.0}) {
        *tail = make_record<tic_list_entry>("tic");
        (*tail)->position = position;
        tail = &(*tail)->next;
    }
    spec.first->label.reset(static_cast<char *>(checked_alloc(5, "tic")));
    std::strcpy(spec.first->label.get(), "five");
    x_axis.tic_format = "%.1f";
    calls.clear();
    draw_listed_xtics_3d(pic, spec.first.get(), pic.y_min3d);
    texts = recording::calls_of("text");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].substr(texts[0].rfind(' ')), " five");
    EXPECT_EQ(texts[1].substr(texts[1].rfind(' ')), " 2.0");
    EXPECT_EQ(texts[2].substr(texts[2].rfind(' ')), " 10.0");
}

TEST_F(Graph3dTest, ZTicsWithTheirAxis) {
    view_rot_x = 90;
    set_box(0, 10, 0, 10, 0, 10);
    draw_auto_ztics_3d(pic, 0, 5, 10, 0, 5, 0, 10);
    EXPECT_EQ(calls, calls_t({"move 26 17", "line 29 17", "align 2", "text 19 17 0",
                              "move 26 25", "line 29 25", "align 2", "text 19 25 5",
                              "move 26 33", "line 29 33", "align 2", "text 17 33 10",
                              "type -2", "move 26 17", "line 26 33", "type -1"}));
}

TEST_F(Graph3dTest, CtrlCStopsTheLongLoops) {
    set_box(0, 10, 0, 10, 0, 10);
    grid_shown = x_axis.tics_shown = 1;
    x_axis.tic_spec.kind = TICS_SERIES;
    x_axis.tic_spec.start = 0;
    x_axis.tic_spec.increment = 0.001;
    x_axis.tic_spec.end = huge_sentinel;
    plot_surface *s = surface({{{0, 0, 1}, {10, 10, 1}}, {{0, 10, 1}, {10, 0, 1}}});
    s->is_grid = 1;
    add_piece(s, {{{2, 2}}, {{3, 3}}}, 1);
    void (*loops[])(picture_3d &, const plot_surface *) = {
        [](picture_3d &pic, const plot_surface *g) { draw_base_rectangle_or_grid(pic, g); },
        [](picture_3d &pic, const plot_surface *) { draw_series_xtics_3d(pic, 0, 0.001, huge_sentinel, 0); },
        [](picture_3d &pic, const plot_surface *) { draw_auto_ytics_3d(pic, 0, 0.001, 10, 10); },
        [](picture_3d &pic, const plot_surface *g) { draw_surface_lines(pic, g); },
        [](picture_3d &pic, const plot_surface *g) { draw_surface_impulses(pic, g); },
    };
    void (*saved)() = interrupt_action;
    interrupt_action = [] {
        recording::log("interrupted");
        throw command_abort();
    };
    for (auto loop : loops) {
        calls.clear();
        interrupt_pending = 1;
        EXPECT_THROW(loop(pic, s), command_abort);
        EXPECT_EQ(calls, calls_t({"interrupted"}));
    }
    // A whole picture stops at its first surface.
    calls.clear();
    interrupt_pending = 1;
    EXPECT_THROW(draw_3d(s, 1, 0, 10, 0, 10, 0, 10), command_abort);
    EXPECT_EQ(calls.back(), "interrupted");
    interrupt_action = saved;
    EXPECT_EQ(interrupt_pending, 0);
}

TEST_F(Graph3dTest, UnknownTicKindEndsThePicture) {
    x_axis.tics_shown = 1;
    x_axis.tic_spec.kind = 9;
    plot_surface *s = surface({{{0, 0, 1}, {10, 10, 1}}});
    EXPECT_EQ(error_of([s] { draw_3d(s, 1, 0, 10, 0, 10, 0, 10); }), "unknown tic type in xticdef in do_3dplot");
    EXPECT_EQ(calls.back(), "end");
}

TEST_F(Graph3dTest, AxisLabels) {
    view_rot_x = 60;
    view_rot_z = 30;
    view_scale = 0.5;
    x_axis.tics_shown = y_axis.tics_shown = z_axis.tics_shown = 0;
    x_axis.label_text = "X";
    y_axis.label_text = "Y";
    z_axis.label_text = "Z";
    recording::can_align = true;
    plot_surface *s = surface({{{0, 0, 1}, {10, 10, 1}}});
    pic = draw_3d(s, 1, 0, 10, 0, 10, 0, 10);
    calls_t texts = recording::calls_of("text");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].back(), 'X');
    EXPECT_EQ(texts[1].back(), 'Y');
    EXPECT_EQ(texts[2].back(), 'Z');
    // The z label goes with a z axis: not with contours on the base only.
    surface_drawn = 0;
    contour_place = CONTOUR_BASE;
    calls.clear();
    pic = draw_3d(s, 1, 0, 10, 0, 10, 0, 10);
    EXPECT_EQ(recording::calls_of("text").size(), 2u);
    // Shifts move a label by whole characters.
    surface_drawn = 1;
    x_axis.label_shift_x = 3;
    x_axis.label_shift_y = -1;
    calls.clear();
    pic = draw_3d(s, 1, 0, 10, 0, 10, 0, 10);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::sscanf(texts[0].c_str(), "text %d %d", &x0, &y0);
    std::sscanf(recording::calls_of("text")[0].c_str(), "text %d %d", &x1, &y1);
    EXPECT_EQ(x1 - x0, 6);
    EXPECT_EQ(y1 - y0, -4);
}

}  // namespace
