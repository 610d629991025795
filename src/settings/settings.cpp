// The settings store's definitions. Each setting is listed once, with its
// type and initial value; the list both defines the globals and restores them
// for the unit tests.
#include "settings.h"

namespace {

// An axis record with its initial values: the range given, everything else
// as the record's defaults.
axis_settings axis_initial(char letter, double range_min, double range_max) {
    // Starting from a default-constructed record means that a field added to axis_settings needs
    // no change here: its member initialiser supplies the value, as it does for autoscale and
    // tic_format.
    axis_settings axis;
    axis.letter = letter;
    axis.range_min = range_min;
    axis.range_max = range_max;
    // The record owns a tic list through a unique_ptr and so cannot be copied; returning the local
    // moves it or builds it in place.
    return axis;
}

}  // namespace

// Each entry is X(type, name, initial), and the macro passed as X decides what becomes of it. The
// initial value must therefore work both in a definition and in an assignment, as {} and nullptr
// do here. A type with a bare comma, such as std::array<double, 30>, would be split into two macro
// arguments, which the alias contour_level_array avoids; the commas inside axis_initial(...) are
// protected by its parentheses. Notes within the list must be block comments, because the
// continued lines are joined into one and a line comment would swallow the rest. A new setting
// also needs its extern declaration in settings.h.
#define QUENLOW_SETTINGS(X)                                                  \
    /* the axes */                                                           \
    X(axis_settings, r_axis, axis_initial('r', 0, 10))                       \
    X(axis_settings, t_axis, axis_initial('t', -5, 5))                       \
    X(axis_settings, u_axis, axis_initial('u', -5, 5))                       \
    X(axis_settings, v_axis, axis_initial('v', -5, 5))                       \
    X(axis_settings, x_axis, axis_initial('x', -10, 10))                     \
    X(axis_settings, y_axis, axis_initial('y', -10, 10))                     \
    X(axis_settings, z_axis, axis_initial('z', -10, 10))                     \
    /* tics and the drawn axes */                                            \
    X(int16, tics_point_inward, 1)       X(float, tics_level, 0.5f)          \
    X(int16, grid_shown, 0)                                                  \
    X(int16, x_axis_line_shown, 1)       X(int16, y_axis_line_shown, 1)      \
    X(int16, border_shown, 1)                                                \
    /* texts */                                                              \
    X(std::string, title_text, "")                                           \
    X(int16, title_shift_x, 0)           X(int16, title_shift_y, 0)          \
    X(int16, date_stamp_shown, 0)                                            \
    X(int16, date_stamp_shift_x, 0)      X(int16, date_stamp_shift_y, 0)     \
    X(std::string, dummy_name_1, "x")    X(std::string, dummy_name_2, "y")   \
    X(std::string, output_description, "STDOUT")                             \
    /* two-dimensional appearance */                                         \
    X(int16, key_placement, KEY_STANDARD)                                    \
    X(double, key_pos_x, 0)              X(double, key_pos_y, 0)             \
    X(double, key_pos_z, 0)                                                  \
    X(double, box_width_setting, -1)                                         \
    X(int16, clip_marks_at_border, 0)    X(int16, clip_one_outside, 1)       \
    X(int16, clip_both_outside, 0)                                           \
    X(double, range_pad_left, 0)         X(double, range_pad_right, 0)       \
    X(double, range_pad_top, 0)          X(double, range_pad_bottom, 0)      \
    X(float, x_size_factor, 1)           X(float, y_size_factor, 1)          \
    X(int16, data_plot_style, 1)         /* points */                        \
    X(int16, function_plot_style, 0)     /* lines */                         \
    /* three-dimensional appearance, contours and gridding */                \
    X(float, view_rot_x, 60)             X(float, view_rot_z, 30)            \
    X(float, view_scale, 1)              X(float, view_scale_z, 1)           \
    X(int16, surface_drawn, 1)           X(int16, hidden3d_flag, 0)          \
    X(int16, clabel_flag, 1)                                                 \
    X(int16, contour_place, CONTOUR_NONE)                                    \
    X(int16, contour_points, 5)                                              \
    X(int16, contour_interpolation, CONTOUR_LINEAR)                          \
    X(int16, bspline_order, 4)           X(int16, contour_level_count, 5)    \
    X(int16, contour_level_mode, LEVELS_AUTO)                                \
    X(contour_level_array, contour_level_values, {})                         \
    X(int16, dgrid3d_enabled, 0)                                             \
    X(int16, dgrid3d_rows, 10)           X(int16, dgrid3d_cols, 10)          \
    X(int16, dgrid3d_norm, 1)                                                \
    X(int16, mapping3d_mode, MAP3D_CARTESIAN)                                \
    /* sampling and modes */                                                 \
    X(int16, sampling_rate, 100)                                             \
    X(int16, sampling_rate_1, 100)       X(int16, sampling_rate_2, 100)      \
    X(int16, iso_sampling_rate_1, 10)    X(int16, iso_sampling_rate_2, 10)   \
    X(int16, parametric_mode, 0)         X(int16, polar_mode, 0)             \
    X(int16, angles_are_degrees, ANGLES_RADIANS)                             \
    /* lists */                                                              \
    X(record_ptr<placed_label>, label_list_head, nullptr)                    \
    X(record_ptr<placed_arrow>, arrow_list_head, nullptr)

// For example, the bspline_order entry becomes "int16 bspline_order = 4;".
#define DEFINE_SETTING(type, name, initial) type name = initial;
QUENLOW_SETTINGS(DEFINE_SETTING)
#undef DEFINE_SETTING

void reset_settings_to_initial() {
// Assignment also releases what a setting owns: a fresh axis record moved over the old one frees
// its tic list, and nullptr given to a list head destroys the whole chain of labels or arrows.
// Pointers into those lists are invalid afterwards.
#define RESET_SETTING(type, name, initial) name = initial;
    // zero_threshold is not an entry of the list, so it gets an assignment of its own after it.
    QUENLOW_SETTINGS(RESET_SETTING)
#undef RESET_SETTING
    zero_threshold = 1e-8;
}

// Returns the address of the global record itself, so a change made through the pointer changes
// the setting. The match relies on the letter axis_initial stored and is case-sensitive: 'x' finds
// x_axis, 'X' finds nothing.
axis_settings *axis_for(char letter) noexcept {
    for (axis_settings *axis : all_axes)
        if (axis->letter == letter) return axis;
    // A caller whose letter may name no axis has to test for null before using the result.
    return nullptr;
}
