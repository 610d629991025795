// The settings store: initial values and the ownership of its lists.
#include <gtest/gtest.h>
#include <cstring>
#include "settings/settings.h"

namespace {

// Resets the global settings on both sides of a test. The first reset makes the test independent
// of what ran before it, and the second drops the list records and changed values the test leaves,
// so the order of tests does not matter.
struct SettingsTest : ::testing::Test {
    void SetUp() override { reset_settings_to_initial(); }
    void TearDown() override { reset_settings_to_initial(); }
};

TEST_F(SettingsTest, InitialValuesOfEachGroup) {
    EXPECT_EQ(x_axis.range_min, -10);
    EXPECT_EQ(x_axis.range_max, 10);
    EXPECT_EQ(r_axis.range_min, 0);
    EXPECT_EQ(r_axis.range_max, 10);
    EXPECT_EQ(t_axis.range_min, -5);
    EXPECT_EQ(v_axis.range_max, 5);
    EXPECT_EQ(u_axis.autoscale, 1);
    EXPECT_EQ(x_axis.log_base, 0);
    EXPECT_EQ(x_axis.tic_spec.kind, TICS_COMPUTED);
    EXPECT_EQ(x_axis.tic_spec.first, nullptr);
    EXPECT_EQ(z_axis.tic_format, "%g");
    EXPECT_EQ(tics_level, 0.5f);
    EXPECT_EQ(title_text, "");
    EXPECT_EQ(dummy_name_1, "x");
    EXPECT_EQ(dummy_name_2, "y");
    EXPECT_EQ(output_description, "STDOUT");
    EXPECT_EQ(key_placement, KEY_STANDARD);
    EXPECT_EQ(box_width_setting, -1);
    EXPECT_EQ(clip_marks_at_border, 0);
    EXPECT_EQ(clip_one_outside, 1);
    EXPECT_EQ(data_plot_style, 1);
    EXPECT_EQ(function_plot_style, 0);
    EXPECT_EQ(view_rot_x, 60.0f);
    EXPECT_EQ(view_rot_z, 30.0f);
    EXPECT_EQ(view_scale_z, 1.0f);
    EXPECT_EQ(contour_place, CONTOUR_NONE);
    EXPECT_EQ(bspline_order, 4);
    EXPECT_EQ(contour_level_count, 5);
    // The last place is checked so that a reset filling only part of the array would be noticed.
    EXPECT_EQ(contour_level_values[MAX_DISCRETE_LEVELS - 1], 0);
    EXPECT_EQ(dgrid3d_rows, 10);
    EXPECT_EQ(dgrid3d_norm, 1);
    EXPECT_EQ(sampling_rate, 100);
    EXPECT_EQ(sampling_rate_2, 100);
    EXPECT_EQ(iso_sampling_rate_2, 10);
    EXPECT_EQ(zero_threshold, 1e-8);
    EXPECT_EQ(label_list_head, nullptr);
    EXPECT_EQ(arrow_list_head, nullptr);
}

// A tic label as the tic list parser makes it: a block of its own.
block_text tic_label_text(const char *text) {
    // One byte more than the length leaves room for the closing zero that strcpy writes: "low"
    // takes four.
    auto *p = static_cast<char *>(checked_alloc(std::strlen(text) + 1, "tic label"));
    std::strcpy(p, text);
    return block_text(p);
}

TEST_F(SettingsTest, ResetRestoresChangedSettingsAndFreesTheLists) {
    x_axis.range_min = 3;
    view_rot_x = 10;
    title_text = "t";
    zero_threshold = 0.5;
    contour_level_values[7] = 2;
    x_axis.tic_spec.kind = TICS_USER_LIST;
    // Two entries, one with a label and one without, make the reset handle a chain as well as an
    // entry whose label is null.
    x_axis.tic_spec.first = make_record<tic_list_entry>(nullptr);
    x_axis.tic_spec.first->label = tic_label_text("low");
    x_axis.tic_spec.first->next = make_record<tic_list_entry>(nullptr);
    label_list_head = make_record<placed_label>("label");
    arrow_list_head = make_record<placed_arrow>("arrow");

    reset_settings_to_initial();

    EXPECT_EQ(x_axis.range_min, -10);
    EXPECT_EQ(view_rot_x, 60.0f);
    EXPECT_EQ(title_text, "");
    EXPECT_EQ(zero_threshold, 1e-8);
    EXPECT_EQ(contour_level_values[7], 0);
    EXPECT_EQ(x_axis.tic_spec.kind, TICS_COMPUTED);
    // A null head shows only that the list is detached; whether its blocks were released shows up
    // under a leak checker.
    EXPECT_EQ(x_axis.tic_spec.first, nullptr);
    EXPECT_EQ(label_list_head, nullptr);
    EXPECT_EQ(arrow_list_head, nullptr);
}

TEST_F(SettingsTest, AxesWalkInTheirFixedOrderAndAreFoundByLetter) {
    std::string letters;
    for (const axis_settings *axis : all_axes) letters += axis->letter;
    // Code that walks the axes depends on this order, so a new or moved axis has to be entered
    // here too.
    EXPECT_EQ(letters, "rtuvxyz");
    // The addresses are compared, so the lookup must return the record itself and not merely one
    // with equal values.
    for (axis_settings *axis : all_axes) EXPECT_EQ(axis_for(axis->letter), axis);
    EXPECT_EQ(axis_for('w'), nullptr);
    EXPECT_EQ(axis_for(0), nullptr);
    // A reset gives each record its letter back with its other values.
    y_axis.letter = 'q';
    y_axis.range_min = 3;
    reset_settings_to_initial();
    // With its letter changed to q, the y record could not have been found by letter, so the reset
    // has to reach each record in another way.
    EXPECT_EQ(axis_for('y'), &y_axis);
    EXPECT_EQ(y_axis.range_min, -10);
}

TEST_F(SettingsTest, NewRecordsStartEmptyWithAHeadAndLeftJustified) {
    auto label = make_record<placed_label>("label");
    EXPECT_EQ(label->next, nullptr);
    EXPECT_EQ(label->justification, JUSTIFY_LEFT);
    EXPECT_EQ(label->text, "");
    auto arrow = make_record<placed_arrow>("arrow");
    EXPECT_EQ(arrow->head, 1);
    auto entry = make_record<tic_list_entry>(nullptr);
    // A new entry has a null label, not an empty text, so code reading it must test the pointer
    // first.
    EXPECT_EQ(entry->label, nullptr);
}

// Labels have no count limit; freeing a long list must not nest one
// destructor call per record.
TEST_F(SettingsTest, LongListsAreFreedWithoutDeepRecursion) {
    // link points at the pointer to be filled next, first the head and then the next field of the
    // newest record. Each label is thus appended without walking the list, which keeps a million
    // of them quick to build.
    record_ptr<placed_label> *link = &label_list_head;
    // Tags above 32767 do not fit in 16 bits and repeat; only the length of the list matters here.
    for (int tag = 1; tag <= 1000000; ++tag) {
        *link = make_record<placed_label>("label");
        (*link)->tag = static_cast<int16>(tag);
        link = &(*link)->next;
    }
    reset_settings_to_initial();
    EXPECT_EQ(label_list_head, nullptr);
}

}  // namespace
