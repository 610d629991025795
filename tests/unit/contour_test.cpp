// The contour generator on small grids whose level lines are known, the
// choice of levels, the pieces of at most 99 points and the smoothing by
// cubic spline and B-spline.
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>
#include "base/plot_records.h"
#include "settings/settings.h"
#include "expr/scanner.h"
#include "base/memory.h"
#include "base/interrupt.h"
#include "render/contour.h"

namespace {

// The iso-curves of a grid: row r is the curve at ys[r], point j of it at
// xs[j]; the first row is first in the list.
struct grid {
    iso_curve *head = nullptr;
    int rows = 0;

    grid(const std::vector<double> &xs, const std::vector<double> &ys, const std::function<double(double, double)> &z) {
        iso_curve **tail = &head;
        for (double y : ys) {
            iso_curve *c = iso_curve_alloc(static_cast<point_count>(xs.size()));
            for (std::size_t j = 0; j < xs.size(); ++j) c->points[j] = {in_range, xs[j], y, z(xs[j], y), 0, 0};
            c->current_points = static_cast<point_count>(xs.size());
            *tail = c;
            tail = &c->next;
            ++rows;
        }
    }
    grid(const grid &) = delete;
    ~grid() {
        while (head) {
            iso_curve *next = head->next;
            iso_curve_free(head);
            head = next;
        }
    }
};

std::vector<double> steps(int count, double from = 0, double step = 1) {
    std::vector<double> v;
    for (int i = 0; i < count; ++i) v.push_back(from + i * step);
    return v;
}

struct list_owner {
    contour_polyline *list;
    explicit list_owner(contour_polyline *l) : list(l) {}
    list_owner(const list_owner &) = delete;
    ~list_owner() { contour_list_free(list); }
    std::vector<const contour_polyline *> pieces() const {
        std::vector<const contour_polyline *> v;
        for (const contour_polyline *p = list; p; p = p->next) v.push_back(p);
        return v;
    }
};

struct contour_call {
    int levels = 5, points = 5, interpolation = CONTOUR_LINEAR, order = 4, mode = LEVELS_AUTO;
    std::vector<double> values = std::vector<double>(MAX_DISCRETE_LEVELS, 0.0);
};

// A call with the given level mode, count and first level values.
contour_call levels_call(int mode, int count, std::initializer_list<double> values) {
    contour_call c;
    c.mode = mode;
    c.levels = count;
    std::copy(values.begin(), values.end(), c.values.begin());
    return c;
}

contour_polyline *run(const grid &g, const contour_call &c, int curve_count = -1) {
    return contour_surface(curve_count < 0 ? g.rows : curve_count, g.head, c.levels, c.points, c.interpolation,
                           c.order, c.mode, c.values.data());
}

// The points a session made, oldest piece first, joined into one line
// (the shared joining points once).
std::vector<cntr_struct> joined(const contour_polyline *list) {
    std::vector<const contour_polyline *> order;
    for (const contour_polyline *p = list; p; p = p->next) order.insert(order.begin(), p);
    std::vector<cntr_struct> v;
    for (const contour_polyline *p : order)
        for (point_count i = v.empty() ? 0 : 1; i < p->num_points; ++i) v.push_back({p->coords[i].x, p->coords[i].y});
    return v;
}

// The pieces of one line run through a fresh session with the given
// smoothing, at the given level.
contour_polyline *emit_line(const std::vector<cntr_struct> &line, int kind, int interpolation, int points,
                            int order = 4, double level = 0) {
    contour_session session(points, interpolation, order);
    session.set_level(level);
    contour_chain chain;
    for (const cntr_struct &p : line) chain.append(p.x, p.y);
    contour_emit(session, chain, kind);
    EXPECT_EQ(chain.size(), 0);
    return session.release();
}

std::vector<cntr_struct> smooth(const std::vector<cntr_struct> &line, int kind, int interpolation, int points,
                                int order = 4) {
    list_owner out(emit_line(line, kind, interpolation, points, order));
    return joined(out.list);
}

std::string error_of(const std::function<void()> &f) {
    testing::internal::CaptureStderr();
    std::string what = "(no error)";
    try {
        f();
    } catch (const command_abort &) {
        what = "abandoned";
    }
    std::string err = testing::internal::GetCapturedStderr();
    return what == "abandoned" ? err : what;
}

// ---- tracing ----------------------------------------------------------------

// z = x over 6 columns and 5 rows: each automatic level is one straight
// line from the last row to the first, crossing every row edge and the
// diagonal between them, just beside the samples at the level's height.
TEST(ContourTrace, PlaneGivesStraightOpenLinesNewestLevelFirst) {
    grid g(steps(6), steps(5), [](double x, double) { return x; });
    contour_call c;
    c.levels = 4;   // dz = 1: levels 1, 2, 3, 4
    list_owner out(run(g, c));
    auto pieces = out.pieces();
    ASSERT_EQ(pieces.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        const contour_polyline *p = pieces[k];
        double level = 4 - k;
        EXPECT_EQ(p->is_new_level, 1);
        char label[16];
        std::snprintf(label, sizeof label, "%8.3g", level);
        EXPECT_EQ(p->level_label, label);
        ASSERT_EQ(p->num_points, 9);
        const double ys[9] = {4, 3.00030106, 3, 2.00030106, 2, 1.00030106, 1, 0.00030106, 0};
        for (int i = 0; i < 9; ++i) {
            EXPECT_NEAR(p->coords[i].x, level + 0.00030106, 1e-12);
            EXPECT_NEAR(p->coords[i].y, ys[i], 1e-12);
            EXPECT_EQ(p->coords[i].z, level);
        }
    }
}

TEST(ContourTrace, DiagonalPlaneGivesOneLabelledPiecePerLevel) {
    grid g(steps(10), steps(10), [](double x, double y) { return x + y; });
    list_owner out(run(g, contour_call{}));
    auto pieces = out.pieces();
    ASSERT_EQ(pieces.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        double level = 3.0 * (5 - k);
        EXPECT_EQ(pieces[k]->is_new_level, 1);
        EXPECT_EQ(pieces[k]->coords[0].z, level);
        for (point_count i = 0; i < pieces[k]->num_points; ++i)
            EXPECT_NEAR(pieces[k]->coords[i].x + pieces[k]->coords[i].y, level + 0.00030106 * 3, 1e-9);
    }
}

// A cone: every level inside the grid is one closed loop round the apex.
TEST(ContourTrace, ConeGivesClosedLoops) {
    grid g(steps(7, -3), steps(7, -3), [](double x, double y) { return std::sqrt(x * x + y * y); });
    contour_call c = levels_call(LEVELS_DISCRETE, 2, {1.5, 2.5});
    list_owner out(run(g, c));
    auto pieces = out.pieces();
    ASSERT_EQ(pieces.size(), 2u);
    for (const contour_polyline *p : pieces) {
        EXPECT_EQ(p->is_new_level, 1);
        ASSERT_GT(p->num_points, 4);
        EXPECT_EQ(p->coords[0].x, p->coords[p->num_points - 1].x);
        EXPECT_EQ(p->coords[0].y, p->coords[p->num_points - 1].y);
        double turned = 0;   // the loop goes once round the apex
        for (point_count i = 1; i < p->num_points; ++i) {
            double a = std::atan2(p->coords[i].y, p->coords[i].x) - std::atan2(p->coords[i - 1].y, p->coords[i - 1].x);
            turned += std::remainder(a, 2 * M_PI);
            double r = std::hypot(p->coords[i].x, p->coords[i].y);
            EXPECT_NEAR(r, p->coords[i].z, 0.3);
        }
        EXPECT_NEAR(std::fabs(turned), 2 * M_PI, 1e-9);
    }
    EXPECT_EQ(pieces[0]->coords[0].z, 2.5);
}

// z = |x - 2| on columns 0, 0.5, 2, 3, 4: the level traced at 1 crosses the
// right half exactly at the samples of column 3, so that line is left out;
// the left line at x = 1 remains.
TEST(ContourTrace, LineThroughVerticesIsLeftOutOthersRemain) {
    grid g({0, 0.5, 2, 3, 4}, steps(4), [](double x, double) { return std::fabs(x - 2); });
    contour_call c = levels_call(LEVELS_DISCRETE, 1, {1 - 0.00030106});   // dz = (2 - 0) / 2 = 1
    list_owner out(run(g, c));
    auto pieces = out.pieces();
    ASSERT_EQ(pieces.size(), 1u);
    for (point_count i = 0; i < pieces[0]->num_points; ++i) EXPECT_NEAR(pieces[0]->coords[i].x, 1.0, 1e-9);
}

// z = x + 10 over 6 columns and 5 rows with the sample at (2, 2) without a
// height: undefined (its z left at 0, as the sampler leaves it), or the
// logarithm of 0 on a log z axis. The automatic levels come from the other
// samples (10 to 15, so 11 ... 14), and the six triangles round the hole are
// not traced. The level 12, just right of x = 2, is cut into a line from
// y = 0 to the hole's lower edge and one from its upper edge to y = 4.
TEST(ContourTrace, SamplesWithoutAHeightTakeNoPart) {
    const struct {
        int16 status;
        double z;
    } holes[] = {{undefined_point, 0}, {out_of_range, -huge_sentinel}};
    for (const auto &hole : holes) {
        grid g(steps(6), steps(5), [](double x, double) { return x + 10; });
        iso_curve *row2 = g.head->next->next;
        row2->points[2].point_status = hole.status;
        row2->points[2].z = hole.z;
        contour_call c;
        c.levels = 4;
        list_owner out(run(g, c));
        std::vector<double> levels;
        std::vector<const contour_polyline *> at_12;
        for (const contour_polyline *p : out.pieces()) {
            if (p->is_new_level) levels.push_back(p->coords[0].z);
            if (p->coords[0].z == 12) at_12.push_back(p);
            for (point_count i = 0; i < p->num_points; ++i)   // every crossing lies on the plane
                EXPECT_NEAR(p->coords[i].x, p->coords[i].z - 10 + 0.00030106, 1e-9) << hole.z;
        }
        EXPECT_EQ(levels, (std::vector<double>{14, 13, 12, 11})) << hole.z;
        ASSERT_EQ(at_12.size(), 2u) << hole.z;
        auto y_span = [](const contour_polyline *p) {
            auto [lo, hi] = std::minmax({p->coords[0].y, p->coords[p->num_points - 1].y});
            return std::vector<double>{lo, hi};
        };
        std::vector<double> upper = y_span(at_12[0]), lower = y_span(at_12[1]);
        if (upper[0] < lower[0]) std::swap(upper, lower);
        EXPECT_NEAR(lower[0], 0, 1e-9);
        EXPECT_NEAR(lower[1], 1.00030106, 1e-9);
        EXPECT_NEAR(upper[0], 3, 1e-9);
        EXPECT_NEAR(upper[1], 4, 1e-9);
    }
}

// ---- levels -----------------------------------------------------------------

TEST(ContourLevels, IncrementalStartsAtTheFirstValueAndStepsByTheSecond) {
    grid g(steps(6), steps(3), [](double x, double) { return x; });
    contour_call c = levels_call(LEVELS_INCREMENTAL, 3, {0.5, 1.5});
    list_owner out(run(g, c));
    auto pieces = out.pieces();
    ASSERT_EQ(pieces.size(), 3u);
    const double dz = 5.0 / 4;
    for (int k = 0; k < 3; ++k) {
        double level = 0.5 + (2 - k) * 1.5;
        EXPECT_EQ(pieces[k]->coords[0].z, level);
        EXPECT_NEAR(pieces[k]->coords[0].x, level + 0.00030106 * dz, 1e-12);
    }
    c.values[0] = -10;   // every level below the surface
    c.values[1] = 1;
    EXPECT_EQ(run(g, c), nullptr);
}

// Over z = x on [-0.4:0.4], the fifth-part automatic levels form their
// middle level as -2.8e-17 and the incremental levels -0.3 + i * 0.1 their
// fourth as 5.6e-17: such a level is 0, labelled "0", while the other
// levels stay as formed.
TEST(ContourLevels, LevelsThatMissZeroByRoundingAreZero) {
    grid g({-0.4, -0.1, 0.1, 0.4}, steps(2), [](double x, double) { return x; });
    std::vector<double> automatic, incremental;
    for (double sum = -0.4, i = 0; i < 5; ++i) automatic.push_back(sum += 0.8 / 6);
    for (int i = 0; i < 5; ++i) incremental.push_back(-0.3 + i * 0.1);
    struct {
        contour_call call;
        std::vector<double> formed;
        int zero;
    } cases[] = {
        {levels_call(LEVELS_AUTO, 5, {}), automatic, 2},
        {levels_call(LEVELS_INCREMENTAL, 5, {-0.3, 0.1}), incremental, 3},
    };
    for (auto &k : cases) {
        ASSERT_NE(k.formed[k.zero], 0.0);
        ASSERT_LT(std::fabs(k.formed[k.zero]), 1e-15);
        k.formed[k.zero] = 0;
        list_owner out(run(g, k.call));
        std::vector<double> levels;
        std::string zero_label;
        for (const contour_polyline *p : out.pieces()) {
            if (!p->is_new_level) continue;
            levels.insert(levels.begin(), p->coords[0].z);
            if (p->coords[0].z == 0) zero_label = p->level_label;
        }
        EXPECT_EQ(levels, k.formed) << k.call.mode;
        EXPECT_EQ(zero_label, "       0") << k.call.mode;
    }
}

// A level that crosses nothing adds no piece; the previous level keeps its
// label. Levels are traced in the order given, so the last is newest.
TEST(ContourLevels, DiscreteLevelsInTheirOrder) {
    grid g(steps(6), steps(3), [](double x, double) { return x; });
    contour_call c = levels_call(LEVELS_DISCRETE, 3, {3.5, 1.25, 100});
    list_owner out(run(g, c));
    auto pieces = out.pieces();
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0]->coords[0].z, 1.25);
    EXPECT_EQ(pieces[0]->level_label, "    1.25");
    EXPECT_EQ(pieces[1]->coords[0].z, 3.5);
    EXPECT_EQ(pieces[1]->level_label, "     3.5");
}

// After "levels incremental 0,1,100" and a failed "levels discrete" the
// count says 100: only the 30 values that the settings hold are read.
TEST(ContourLevels, DiscreteReadsAtMostTheStoredValues) {
    grid g(steps(32), steps(2), [](double x, double) { return x; });
    contour_call c = levels_call(LEVELS_DISCRETE, 100, {});
    auto values = std::make_unique<double[]>(MAX_DISCRETE_LEVELS);   // exactly the room of the settings
    for (int i = 0; i < MAX_DISCRETE_LEVELS; ++i) values[i] = i + 0.5;
    list_owner out(contour_surface(g.rows, g.head, c.levels, c.points, c.interpolation, c.order, c.mode, values.get()));
    EXPECT_EQ(out.pieces().size(), 30u);
}

// Grids with no triangles, no levels, or no usable heights give no lines
// and never read outside the curves.
TEST(ContourLevels, DegenerateInputGivesNothing) {
    const double nan = std::nan("");
    struct degenerate {
        const char *what;
        std::vector<double> xs, ys;
        std::function<double(double, double)> z;
        int levels, curve_count;
    } cases[] = {
        {"one iso-curve", steps(5), steps(1), [](double x, double) { return x; }, 5, -1},
        {"one point per curve", steps(1), steps(5), [](double, double y) { return y; }, 5, -1},
        {"constant surface", steps(4), steps(4), [](double, double) { return 2.0; }, 5, -1},
        {"all NaN", steps(4), steps(4), [nan](double, double) { return nan; }, 5, -1},
        {"no levels", steps(4), steps(4), [](double x, double) { return x; }, 0, -1},
        {"negative level count", steps(4), steps(4), [](double x, double) { return x; }, -3, -1},
        {"no curves asked for", steps(4), steps(4), [](double x, double) { return x; }, 5, 0},
    };
    for (const degenerate &d : cases) {
        grid g(d.xs, d.ys, d.z);
        contour_call c;
        c.levels = d.levels;
        EXPECT_EQ(run(g, c, d.curve_count), nullptr) << d.what;
    }
}

TEST(ContourLevels, UnevenCurvesAndShortListsAreReadWithinTheirPoints) {
    grid g(steps(6), steps(4), [](double x, double) { return x; });
    g.head->next->current_points = 3;   // the second curve is shorter
    contour_call c;
    c.levels = 4;                        // over x 0 ... 2: levels 0.4, 0.8, 1.2, 1.6
    list_owner out(run(g, c, 100));      // more curves asked for than the list has
    auto pieces = out.pieces();
    ASSERT_EQ(pieces.size(), 4u);
    for (const contour_polyline *p : pieces)
        for (point_count i = 0; i < p->num_points; ++i) EXPECT_LT(p->coords[i].x, 2.0);
}

// Heights with many ties and holes, traced exactly at sample heights with
// every smoothing: tracing ends, every piece is well formed, and each level
// is opened by a labelled piece.
TEST(ContourLevels, TiedAndUndefinedHeightsStayWellFormed) {
    std::mt19937 gen(12345);
    std::uniform_int_distribution<int> pick(0, 3);
    for (int round = 0; round < 60; ++round) {
        int rows = 2 + round % 5, columns = 2 + (round / 5) % 6;
        std::vector<double> heights;
        for (int i = 0; i < rows * columns; ++i) heights.push_back(pick(gen) == 3 && round % 2 ? std::nan("") : pick(gen));
        int k = 0;
        grid g(steps(columns), steps(rows), [&](double, double) { return heights[k++]; });
        for (int interpolation : {CONTOUR_LINEAR, CONTOUR_CUBIC_SPLINE, CONTOUR_BSPLINE}) {
            contour_call c;
            c.interpolation = interpolation;
            c.mode = round % 3 == 0 ? LEVELS_AUTO : LEVELS_DISCRETE;
            c.levels = round % 3 == 0 ? 3 : 4;
            for (int i = 0; i < 4; ++i) c.values[i] = i - 0.00030106 * (3.0 / 5);
            list_owner out(run(g, c));
            const contour_polyline *previous = nullptr;
            for (const contour_polyline *p : out.pieces()) {
                ASSERT_GE(p->num_points, 1);
                ASSERT_LE(p->num_points, CONTOUR_PIECE_POINTS);
                for (point_count i = 0; i < p->num_points; ++i) {
                    EXPECT_TRUE(std::isfinite(p->coords[i].x) && std::isfinite(p->coords[i].y));
                    EXPECT_EQ(p->coords[i].z, p->coords[0].z);
                }
                if (!previous || previous->coords[0].z != p->coords[0].z) {
                    EXPECT_EQ(p->is_new_level, 1);
                }
                previous = p;
            }
        }
    }
}

// ---- pieces -------------------------------------------------------------------

TEST(ContourPieces, LongLineIsCutIntoPiecesThatShareTheirJoins) {
    std::vector<cntr_struct> line;
    for (int i = 0; i < 250; ++i) line.push_back({double(i), double(-i)});
    list_owner out(emit_line(line, CONTOUR_OPEN, CONTOUR_LINEAR, 5, 4, 7));
    auto pieces = out.pieces();
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0]->num_points, 54);
    EXPECT_EQ(pieces[1]->num_points, 99);
    EXPECT_EQ(pieces[2]->num_points, 99);
    EXPECT_EQ(pieces[2]->coords[0].x, 0);
    EXPECT_EQ(pieces[2]->coords[98].x, pieces[1]->coords[0].x);
    EXPECT_EQ(pieces[1]->coords[98].x, pieces[0]->coords[0].x);
    EXPECT_EQ(pieces[0]->coords[53].x, 249);
    for (const contour_polyline *p : pieces) EXPECT_EQ(p->coords[0].z, 7);
    std::vector<cntr_struct> again = joined(out.list);
    ASSERT_EQ(again.size(), 250u);
    for (int i = 0; i < 250; ++i) EXPECT_EQ(again[i].y, -i);
}

// Every line starts a new piece, even when the previous piece has room.
TEST(ContourPieces, EachLineStartsItsOwnPiece) {
    contour_session session(5, CONTOUR_LINEAR, 4);
    for (int line = 0; line < 2; ++line) {
        contour_chain chain;
        chain.append(line, 0);
        chain.append(line, 1);
        contour_emit(session, chain, CONTOUR_OPEN);
    }
    contour_flush_polyline(session);   // an empty buffer makes no piece
    list_owner out(session.release());
    ASSERT_EQ(out.pieces().size(), 2u);
    EXPECT_EQ(out.list->coords[0].x, 1);
}

// ---- cubic spline ---------------------------------------------------------------

// The Hermite basis at t, in the order the points are summed.
cntr_struct hermite_point(cntr_struct p0, cntr_struct m0, cntr_struct p1, cntr_struct m1, double t) {
    double h00 = (2 * t + 1) * (t - 1) * (t - 1), h01 = (3 - 2 * t) * t * t, h10 = (t - 1) * (t - 1) * t,
           h11 = (t - 1) * t * t;
    return {h10 * m0.x + h11 * m1.x + h01 * p1.x + h00 * p0.x, h10 * m0.y + h11 * m1.y + h01 * p1.y + h00 * p0.y};
}

TEST(ContourCubic, TwoPointsGiveTheSegmentInPointsPlusOne) {
    auto out = smooth({{0, 0}, {1, 0}}, CONTOUR_OPEN, CONTOUR_CUBIC_SPLINE, 5);
    // End tangents 0.3 of the chord at both ends.
    const double xs[6] = {0, 0.1328, 0.3664, 0.6336, 0.8672, 1};
    ASSERT_EQ(out.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(out[i].x, xs[i], 1e-12);
        EXPECT_EQ(out[i].y, 0);
    }
}

TEST(ContourCubic, ThreePointsPassThroughTheCrossings) {
    std::vector<cntr_struct> line = {{0, 0}, {1, 1}, {2, 0}};
    auto out = smooth(line, CONTOUR_OPEN, CONTOUR_CUBIC_SPLINE, 5);
    ASSERT_EQ(out.size(), 11u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(out[5 * k].x, line[k].x, 1e-12);
        EXPECT_NEAR(out[5 * k].y, line[k].y, 1e-12);
    }
    // The start tangent from the first three points, the end tangent from
    // the last three backwards, negated.
    cntr_struct t0 = contour_end_tangent(3, line.data());
    EXPECT_NEAR(t0.x, (1 / std::sqrt(2.0) - 0.1 / std::sqrt(2.0)) * std::sqrt(2.0) * 0.1, 1e-15);
    EXPECT_NEAR(t0.y, (1 / std::sqrt(2.0) + 0.1 / std::sqrt(2.0)) * std::sqrt(2.0) * 0.1, 1e-15);
    // Node tangents: row 1 is h d0 + 4h d1 + h d2 = 3 (x2 - x0) with h = 1/2.
    contour_chain chain;
    for (auto p : line) chain.append(p.x, p.y);
    double tx[3], ty[3];
    cntr_struct last[3] = {line[2], line[1], line[0]};
    cntr_struct t1 = contour_end_tangent(3, last);
    t1 = {-t1.x, -t1.y};
    contour_spline_tangents(tx, ty, chain, 3, 0.0, 1.0, t0, t1);
    EXPECT_EQ(tx[0], t0.x);
    EXPECT_EQ(tx[2], t1.x);
    EXPECT_NEAR(0.5 * tx[0] + 2 * tx[1] + 0.5 * tx[2], 6, 1e-12);
    EXPECT_NEAR(0.5 * ty[0] + 2 * ty[1] + 0.5 * ty[2], 0, 1e-12);
}

TEST(ContourCubic, ClosedLineEndsWhereItStartsWithTheSameTangent) {
    std::vector<cntr_struct> loop = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    // Steps fine enough that the first and last steps follow the tangents.
    const int points = 20000;
    auto out = smooth(loop, CONTOUR_CLOSED, CONTOUR_CUBIC_SPLINE, points);
    ASSERT_EQ(out.size(), 1u + 4 * points);
    EXPECT_NEAR(out.front().x, out.back().x, 1e-12);
    EXPECT_NEAR(out.front().y, out.back().y, 1e-12);
    std::size_t n = out.size();
    double start = std::atan2(out[1].y - out[0].y, out[1].x - out[0].x);
    double end = std::atan2(out[n - 1].y - out[n - 2].y, out[n - 1].x - out[n - 2].x);
    EXPECT_NEAR(start, M_PI / 2, 0.02);   // the mean of the two end tangents points straight up
    EXPECT_NEAR(end, start, 0.02);
}

// A tangent longer than a third of the chord is cut to exactly a third;
// a shorter one is kept.
TEST(ContourCubic, LongTangentsAreShortenedToAThirdOfTheChord) {
    const cntr_struct p0{0, 0}, p1{2, 0};
    struct tangent_case {
        cntr_struct given, used;
    } cases[] = {
        {{6, 0}, {2.0 / 3, 0}},
        {{0, -3}, {0, -2.0 / 3}},
        {{0.5, 0.1}, {0.5, 0.1}},
    };
    for (const tangent_case &c : cases) {
        contour_session session(4, CONTOUR_CUBIC_SPLINE, 4);
        contour_add_point(session, p0.x, p0.y);
        contour_hermite_piece(session, p0, c.given, p1, {0, 0}, 1.0);
        contour_flush_polyline(session);
        std::vector<cntr_struct> out = joined(session.head());
        ASSERT_EQ(out.size(), 5u);
        for (int i = 1; i <= 4; ++i) {
            cntr_struct want = hermite_point(p0, c.used, p1, {0, 0}, i / 4.0);
            EXPECT_NEAR(out[i].x, want.x, 1e-12);
            EXPECT_NEAR(out[i].y, want.y, 1e-12);
        }
    }
}

TEST(ContourCubic, TridiagonalSolverAndItsZeroPivot) {
    contour_tridiagonal_row m[3] = {{0, 2, 1}, {1, 2, 1}, {1, 2, 0}};
    double r[3] = {4, 8, 8}, x[3];
    ASSERT_EQ(contour_solve_tridiagonal(m, r, x, 3), 1);   // solution 1, 2, 3
    EXPECT_NEAR(x[0], 1, 1e-15);
    EXPECT_NEAR(x[1], 2, 1e-15);
    EXPECT_NEAR(x[2], 3, 1e-15);
    contour_tridiagonal_row singular[2] = {{0, 0, 1}, {1, 1, 0}};
    double r2[2] = {1, 1}, x2[2];
    EXPECT_EQ(contour_solve_tridiagonal(singular, r2, x2, 2), 0);
    // An empty parameter range makes the inner rows all zero.
    contour_session session(5, CONTOUR_CUBIC_SPLINE, 4);
    contour_chain chain;
    for (int i = 0; i < 3; ++i) chain.append(i, i);
    std::string err = error_of([&] { contour_cubic_spline(session, chain, 3, 0.5, 0.5, {1, 1}, {1, 1}); });
    EXPECT_NE(err.find("Cannt interpolate X using complete splines"), std::string::npos) << err;
}

TEST(ContourCubic, OutputLongerThanAPieceContinuesInTheNext) {
    list_owner out(emit_line({{0, 0}, {1, 1}, {2, 0}}, CONTOUR_OPEN, CONTOUR_CUBIC_SPLINE, 50));
    auto pieces = out.pieces();
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[1]->num_points, 99);
    EXPECT_EQ(pieces[0]->num_points, 3);
    EXPECT_EQ(pieces[0]->coords[0].x, pieces[1]->coords[98].x);
    EXPECT_EQ(pieces[0]->coords[0].y, pieces[1]->coords[98].y);
    EXPECT_NEAR(pieces[0]->coords[2].x, 2, 1e-12);
}

// Fewer than one point per step smooths as one: the crossing points.
TEST(ContourCubic, PointsBelowOneSmoothAsOne) {
    std::vector<cntr_struct> line = {{0, 0}, {1, 1}, {2, 0}, {3, 1}};
    for (int points : {0, -4}) {
        auto cubic = smooth(line, CONTOUR_OPEN, CONTOUR_CUBIC_SPLINE, points);
        ASSERT_EQ(cubic.size(), 4u);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(cubic[i].x, line[i].x, 1e-12);
        EXPECT_EQ(smooth(line, CONTOUR_OPEN, CONTOUR_BSPLINE, points).size(), 2u);   // (4 - 3) * 1 + 1
    }
}

// ---- B-spline -------------------------------------------------------------------

TEST(ContourBspline, TwoPointsAreTheChordAtDegreeOne) {
    auto out = smooth({{0, 0}, {1, 2}}, CONTOUR_OPEN, CONTOUR_BSPLINE, 5, 4);
    const double ts[6] = {0, 0.2, 0.4, 0.6, 0.8, 1 - 0.00001};
    ASSERT_EQ(out.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(out[i].x, ts[i], 1e-12);
        EXPECT_NEAR(out[i].y, 2 * ts[i], 1e-12);
    }
}

// Degree 2 on three points with clamped knots is the quadratic Bezier curve.
TEST(ContourBspline, QuadraticOnThreePointsIsTheBezierCurve) {
    auto out = smooth({{0, 0}, {1, 1}, {2, 0}}, CONTOUR_OPEN, CONTOUR_BSPLINE, 2, 3);
    ASSERT_EQ(out.size(), 3u);
    const double t[3] = {0, 0.5, 1 - 0.00001};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(out[i].x, 2 * t[i], 1e-12);
        EXPECT_NEAR(out[i].y, 2 * t[i] * (1 - t[i]), 1e-12);
    }
}

TEST(ContourBspline, KnotVectors) {
    const double open[] = {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 7, 7};   // n 10, degree 3
    for (int i = 0; i < 13; ++i) EXPECT_EQ(contour_knot(CONTOUR_OPEN, 10, 3, i), open[i]) << i;
    for (int i = 0; i < 13; ++i) EXPECT_EQ(contour_knot(CONTOUR_CLOSED, 10, 3, i), i);
}

TEST(ContourBspline, OpenAndClosedLineLengths) {
    std::vector<cntr_struct> open, closed;
    for (int i = 0; i < 10; ++i) open.push_back({double(i), double(i % 3)});
    auto out = smooth(open, CONTOUR_OPEN, CONTOUR_BSPLINE, 5, 4);
    ASSERT_EQ(out.size(), 36u);
    EXPECT_EQ(out.front().x, 0);
    EXPECT_EQ(out.front().y, 0);
    EXPECT_NEAR(out.back().x, 9, 2e-4);
    EXPECT_NEAR(out.back().y, 0, 2e-4);

    for (int i = 0; i < 9; ++i) closed.push_back({std::cos(i * 2 * M_PI / 9), std::sin(i * 2 * M_PI / 9)});
    closed.push_back(closed.front());
    out = smooth(closed, CONTOUR_CLOSED, CONTOUR_BSPLINE, 5, 4);
    ASSERT_EQ(out.size(), 51u);
    EXPECT_NEAR(out.back().x, out.front().x, 1e-4);
    EXPECT_NEAR(out.back().y, out.front().y, 1e-4);
}

// ---- through the generator --------------------------------------------------------

TEST(ContourSmoothing, SurfaceLinesAreSmoothedToTheExpectedLengths) {
    grid g(steps(6), steps(5), [](double x, double) { return x; });   // lines of 9 crossings
    contour_call c;
    c.levels = 1;
    c.points = 3;
    c.interpolation = CONTOUR_CUBIC_SPLINE;
    {
        list_owner out(run(g, c));
        std::vector<cntr_struct> line = joined(out.list);
        ASSERT_EQ(line.size(), 1u + 8 * 3);
        for (const cntr_struct &p : line) EXPECT_NEAR(p.x, 2.5 + 0.00030106 * 2.5, 1e-9);
    }
    c.interpolation = CONTOUR_BSPLINE;
    list_owner out(run(g, c));
    EXPECT_EQ(joined(out.list).size(), (9u - 3) * 3 + 1);
    EXPECT_EQ(out.list->is_new_level, 1);
}

// ---- failures ---------------------------------------------------------------------

// Every allocation of a contouring in turn runs out: the command ends with
// the label of what was being allocated, and nothing is left allocated (the
// sanitizer build checks that).
TEST(ContourFailures, EachAllocationFailureEndsTheCommandCleanly) {
    grid g(steps(8, -3.5), steps(8, -3.5), [](double x, double y) { return x * x + y * y; });
    for (int interpolation : {CONTOUR_LINEAR, CONTOUR_CUBIC_SPLINE, CONTOUR_BSPLINE}) {
        contour_call c;
        c.interpolation = interpolation;
        c.points = 40;   // smoothed lines span several pieces
        bool finished = false;
        for (long which = 1; !finished && which < 10000; ++which) {
            alloc_fail_countdown = which;
            alloc_fail_count = 2;   // the retry fails too
            contour_polyline *list = nullptr;
            std::string err = error_of([&] { list = run(g, c); });
            alloc_fail_countdown = 0;
            alloc_fail_count = 1;
            if (err == "(no error)") {
                finished = true;
                EXPECT_NE(list, nullptr);
                contour_list_free(list);
            } else {
                EXPECT_NE(err.find("out of memory for "), std::string::npos) << err;
                EXPECT_NE(err.find("contour"), std::string::npos) << err;
            }
        }
        EXPECT_TRUE(finished);
    }
}

TEST(ContourFailures, CtrlCAbandonsTheContouring) {
    grid g(steps(20), steps(20), [](double x, double y) { return std::sin(x) * std::cos(y); });
    auto saved = interrupt_action;
    interrupt_action = [] { throw command_abort(); };
    interrupt_pending = 1;
    EXPECT_THROW(run(g, contour_call{}), command_abort);
    interrupt_action = saved;
    EXPECT_EQ(interrupt_pending, 0);
    list_owner out(run(g, contour_call{}));   // the next contouring starts afresh
    EXPECT_NE(out.list, nullptr);
}

}  // namespace
