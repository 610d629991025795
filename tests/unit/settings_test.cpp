// The settings store: initial values and the ownership of its lists.
#include <gtest/gtest.h>
#include <cstring>
#include "command/settings.h"

namespace {

struct SettingsTest : ::testing::Test {
    void SetUp() override { reset_settings_to_initial(); }
    void TearDown() override { reset_settings_to_initial(); }
};

TEST_F(SettingsTest, InitialValuesOfEachGroup) {
    EXPECT_EQ(x_range_min, -10);
    EXPECT_EQ(x_range_max, 10);
    EXPECT_EQ(r_range_min, 0);
    EXPECT_EQ(r_range_max, 10);
    EXPECT_EQ(t_range_min, -5);
    EXPECT_EQ(v_range_max, 5);
    EXPECT_EQ(u_autoscale, 1);
    EXPECT_EQ(x_tic_spec.kind, TICS_COMPUTED);
    EXPECT_EQ(x_tic_spec.first, nullptr);
    EXPECT_EQ(z_tic_format, "%g");
    EXPECT_EQ(tics_level, 0.5f);
    EXPECT_EQ(dummy_name_1, "x");
    EXPECT_EQ(dummy_name_2, "y");
    EXPECT_EQ(output_description, "STDOUT");
    EXPECT_EQ(key_placement, KEY_STANDARD);
    EXPECT_EQ(box_width_setting, -1);
    EXPECT_EQ(clip_one_outside, 1);
    EXPECT_EQ(data_plot_style, 1);
    EXPECT_EQ(function_plot_style, 0);
    EXPECT_EQ(view_rot_x, 60.0f);
    EXPECT_EQ(view_rot_z, 30.0f);
    EXPECT_EQ(bspline_order, 4);
    EXPECT_EQ(contour_level_count, 5);
    EXPECT_EQ(dgrid3d_norm, 1);
    EXPECT_EQ(sampling_rate, 100);
    EXPECT_EQ(iso_sampling_rate_2, 10);
    EXPECT_EQ(zero_threshold, 1e-8);
    EXPECT_EQ(label_list_head, nullptr);
    EXPECT_EQ(arrow_list_head, nullptr);
}

}  // namespace
