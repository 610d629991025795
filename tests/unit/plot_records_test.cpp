// The plot records: their capacities, growth, the order of a surface's
// iso-curves, and running out of memory while one is made.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "base/plot_records.h"
#include "expr/scanner.h"
#include "base/memory.h"

namespace {

std::vector<point_count> iso_capacities(const plot_surface *s) {
    std::vector<point_count> v;
    for (const iso_curve *c = s->iso_curves; c; c = c->next) v.push_back(c->max_points);
    return v;
}

TEST(PlotRecords, CapacitiesAndGrowth) {
    for (point_count n : {0, -5}) {
        curve_list_owner c(curve_alloc(n));
        EXPECT_EQ(c->max_points, 0);
        EXPECT_EQ(c->points, nullptr);
    }
    curve_list_owner c(curve_alloc(3));
    c->points[2].x = 7;
    EXPECT_EQ(curve_resize(c.get(), 3), 0);   // the same capacity changes nothing
    EXPECT_EQ(curve_resize(c.get(), 40000), 40000);   // beyond the old 32k limit: memory is the bound
    EXPECT_EQ(c->points[2].x, 7);
    EXPECT_EQ(curve_resize(c.get(), 0), 0);
    EXPECT_EQ(c->points, nullptr);
    EXPECT_EQ(c->max_points, 0);
    EXPECT_EQ(curve_resize(c.get(), 5), 5);   // an array again
    EXPECT_NE(c->points, nullptr);
}

TEST(PlotRecords, SurfaceIsoCurvesNewestFirst) {
    surface_list_owner none(surface_alloc(3, 2, 4, 0));
    EXPECT_TRUE(iso_capacities(none.get()).empty());
    surface_list_owner s(surface_alloc(3, 2, 4, 5));
    // 2 curves of 4 points, then 5 of 3, each pushed on the front
    EXPECT_EQ(iso_capacities(s.get()), (std::vector<point_count>{3, 3, 3, 3, 3, 4, 4}));
    surface_replace_iso_curves(s.get(), 2, 1, 6, 1);
    EXPECT_EQ(iso_capacities(s.get()), (std::vector<point_count>{2, 6}));
}

// Out of memory at any allocation of a record being made: the report names
// it, and nothing of the half-made record stays (LeakSanitizer checks).
TEST(PlotRecords, OutOfMemoryWhileMakingARecordFreesIt) {
    struct {
        const char *what;
        void (*make)();
        int allocations;
    } cases[] = {
        {"curve", [] { curve_list_free(curve_alloc(10)); }, 2},
        {"iso curve", [] { iso_curve_free(iso_curve_alloc(10)); }, 2},
        {"surface", [] { surface_list_free(surface_alloc(4, 3, 5, 2)); }, 11},
    };
    for (const auto &c : cases) {
        for (int k = 1; k <= c.allocations; ++k) {
            SCOPED_TRACE(std::string(c.what) + ", allocation " + std::to_string(k));
            alloc_fail_countdown = k;
            alloc_fail_count = 2;   // the retry fails too
            testing::internal::CaptureStderr();
            bool failed = false;
            try {
                c.make();
            } catch (const command_abort &) {
                failed = true;
            }
            std::string err = testing::internal::GetCapturedStderr();
            alloc_fail_countdown = 0;
            alloc_fail_count = 1;
            EXPECT_TRUE(failed);
            EXPECT_NE(err.find("out of memory for"), std::string::npos) << err;
        }
    }
}

}  // namespace
