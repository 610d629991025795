// The set command: option choice, stored values and the group checks.
#include "set_line.h"
#include <cmath>
#include "settings/parsers.h"

namespace {

using SetTest = SettingsFixture;

TEST_F(SetTest, AbbreviationsFollowTheKeywordOrder) {
    // Several options begin with c, and clip is the one taken. In the same way z alone means zero,
    // which then reads its number.
    EXPECT_FALSE(run_line("set c").failed);
    EXPECT_EQ(clip_marks_at_border, 1);
    EXPECT_FALSE(run_line("set z 1e-6").failed);
    EXPECT_EQ(zero_threshold, 1e-6);
    EXPECT_FALSE(run_line("set clip; set noborder").failed);
    EXPECT_EQ(border_shown, 0);
    // The letter a is not resolved to any option and gets the full list, as do a missing word and
    // a number. Searching backwards from position 0 makes this a test of how the message begins,
    // so the rest of the list may change freely.
    for (const char *line : {"set a", "set", "set 3"})
        EXPECT_EQ(error_message(run_line(line)).rfind("valid set options:  'angles'", 0), 0u) << line;
}

TEST_F(SetTest, LeftoverWordsGoToTheCommandLoop) {
    // The option takes effect before the command loop meets the extra word, so the line fails and
    // yet its setting stays changed.
    line_result r = run_line("set autoscale foo");
    EXPECT_EQ(error_message(r), "';' expected");
    EXPECT_EQ(x_axis.autoscale, 1);
    // Axis letters are read from one word in any order: yx switches off both x and y. The separate
    // z is not part of that word, so z keeps autoscaling.
    EXPECT_EQ(error_message(run_line("set noautoscale yx z")), "';' expected");
    EXPECT_EQ(x_axis.autoscale, 0);
    EXPECT_EQ(y_axis.autoscale, 0);
    EXPECT_EQ(z_axis.autoscale, 1);
    EXPECT_EQ(t_axis.autoscale, 1);
    // An unknown word counts as no word at all, so this acts like a bare "set tics" before the
    // leftover is refused.
    EXPECT_EQ(error_message(run_line("set tics sideways")), "';' expected");
    EXPECT_EQ(tics_point_inward, 1);
}

// One row of the table: a command line, the setting it should change, and the value expected
// there. The pointer lets a single loop check unrelated globals, provided they are int16.
struct flag_case {
    const char *line;
    const int16 *flag;
    int16 expected;
};

TEST_F(SetTest, OnOffAndWordOptions) {
    const flag_case cases[] = {
        {"set noborder", &border_shown, 0},          {"set noclabel", &clabel_flag, 0},
        {"set contour s", &contour_place, 2},        {"set contour", &contour_place, 1},
        {"set contour bo", &contour_place, 3},       {"set nocontour", &contour_place, 0},
        {"set mapping3d cy", &mapping3d_mode, 2},    {"set mapping s", &mapping3d_mode, 1},
        {"set mapping", &mapping3d_mode, 0},         {"set angles d", &angles_are_degrees, 1},
        {"set angles", &angles_are_degrees, 0},      {"set noxzeroaxis", &x_axis_line_shown, 0},
        {"set zeroaxis", &x_axis_line_shown, 1},     {"set nozeroaxis", &y_axis_line_shown, 0},
        {"set grid", &grid_shown, 1},                {"set nosurface", &surface_drawn, 0},
        {"set nokey", &key_placement, KEY_OFF},      {"set key", &key_placement, KEY_STANDARD},
        {"set tics out", &tics_point_inward, 0},     {"set tics", &tics_point_inward, 1},
        {"set noytics", &y_axis.tics_shown, 0},            {"set time", &date_stamp_shown, 1},
        {"set notime", &date_stamp_shown, 0},        {"set clip two", &clip_both_outside, 1},
        {"set noclip one", &clip_one_outside, 0},    {"set dgrid3d", &dgrid3d_enabled, 1},
        {"set nodgrid3d", &dgrid3d_enabled, 0},      {"set data style l", &data_plot_style, LINES},
        {"set function style linesp", &function_plot_style, LINESPOINTS},
    };
    // Nothing is reset between rows, so each row starts from what the earlier ones left. The bare
    // "set contour" giving 1 right after a 2 shows that it chooses a place anew and does not keep
    // the old one.
    for (const flag_case &c : cases) {
        EXPECT_FALSE(run_line(c.line).failed) << c.line;
        EXPECT_EQ(*c.flag, c.expected) << c.line;
    }
    // All three clip flags are switched on first so that the bare noclip has something to clear.
    // They hold 0 or 1, so a sum of 0 means that each one is off.
    run_line("set clip; set clip one; set clip two");
    run_line("set noclip");
    EXPECT_EQ(clip_marks_at_border + clip_one_outside + clip_both_outside, 0);
}

struct error_case {
    const char *line, *message;
};

TEST_F(SetTest, WordOptionErrors) {
    const error_case cases[] = {
        {"set clip all", "expecting 'points', 'one', or 'two'"},
        {"set mapping c", "expecting 'cartesian', 'spherical', or 'cylindrical'"},
        {"set contour top", "expecting 'base', 'surface', or 'both'"},
        {"set angles grad", "expecting 'radians' or 'degrees'"},
        {"set data lines", "expecting keyword 'style'"},
        {"set function style", "expecting 'lines', 'points', 'linespoints', 'dots', 'impulses', \n"
                               "        'errorbars', 'steps', 'boxes' or 'boxerrorbars'"},
        {"set format q", "expecting format string"},
        {"set format x 3", "expecting format string"},
        {"set dummy", "expecting dummy variable name"},
        {"set dummy u,", "expecting second dummy variable name"},
        {"set size 1", "',' expected"},
        {"set ticslevel -1", "tics level must be > 0; ticslevel unchanged"},
        {"set xrange 1", "expecting '['"},
        {"set xrange [1:2", "expecting ']'"},
    };
    for (const error_case &c : cases) EXPECT_EQ(error_message(run_line(c.line)), c.message) << c.line;
    // The refused -1 was not stored; this is still the initial level.
    EXPECT_EQ(tics_level, 0.5f);
}

TEST_F(SetTest, SamplesCheckBothRatesBeforeStoring) {
    // 1.9 is cut to 1, which fails the check for more than 1. The valid 50 is not stored either.
    EXPECT_EQ(error_message(run_line("set samples 1.9, 50")), "sampling rate must be > 1; sampling unchanged");
    EXPECT_EQ(sampling_rate, 100);
    EXPECT_EQ(sampling_rate_2, 100);
    // The missing comma is noticed before anything is stored, so the valid 20 is dropped too.
    EXPECT_EQ(error_message(run_line("set samples 20 30")), "',' expected");
    EXPECT_EQ(sampling_rate, 100);
    // A single rate serves for both directions.
    run_line("set samples 20");
    EXPECT_EQ(sampling_rate, 20);
    EXPECT_EQ(sampling_rate_1, 20);
    EXPECT_EQ(sampling_rate_2, 20);
    run_line("set samples -30, {0,40}");   // sizes: magnitudes
    // The magnitude of -30 is 30 and that of the complex number {0,40} is 40.
    EXPECT_EQ(sampling_rate_1, 30);
    EXPECT_EQ(sampling_rate_2, 40);
    run_line("set isosamples 3, 4");
    EXPECT_EQ(iso_sampling_rate_1, 3);
    EXPECT_EQ(iso_sampling_rate_2, 4);
    // The second rate is refused, so the first stays at 3 although 5 alone would be valid.
    EXPECT_TRUE(run_line("set isosamples 5, 1").failed);
    EXPECT_EQ(iso_sampling_rate_1, 3);
}

TEST_F(SetTest, HugeValuesSaturateInSixteenBitSettings) {
    // 70000 wrapped to 16 bits would be 4464 and pass the check.
    run_line("set samples 70000.0, 1e30");
    EXPECT_EQ(sampling_rate, 32767);
    EXPECT_EQ(sampling_rate_2, 32767);
    // 70000 is limited to 32767, which is still above 1000 and so is refused.
    EXPECT_EQ(error_message(run_line("set dgrid3d 70000.0")), "Row size must be in [2:1000] range; size unchanged");
    // Wrapped to 16 bits, 65538 would become 2 and pass as a valid order.
    EXPECT_EQ(error_message(run_line("set cntrparam order 65538.0")), "bspline order must be in [2..10] range.");
    run_line("set title \"t\" 1e20, -1e20");
    EXPECT_EQ(title_shift_x, 32767);
    EXPECT_EQ(title_shift_y, -32768);
    // One level per 1e-30 between 0 and 1 asks for about 1e30 levels, so the count stops at the
    // largest 16-bit value.
    run_line("set cntrparam levels incremental 0, 1e-30, 1");
    EXPECT_EQ(contour_level_count, 32767);
    // The two refused commands above left the initial grid size and order alone.
    EXPECT_EQ(dgrid3d_rows, 10);
    EXPECT_EQ(bspline_order, 4);
}

TEST_F(SetTest, ViewPlacesMayBeLeftEmpty) {
    // An empty place keeps its old value: only the third, the scale, changes here, and the fourth
    // is simply absent.
    run_line("set view ,,2");
    EXPECT_EQ(view_rot_x, 60.0f);
    EXPECT_EQ(view_rot_z, 30.0f);
    EXPECT_EQ(view_scale, 2.0f);
    EXPECT_EQ(view_scale_z, 1.0f);
    run_line("set view 10, 20, , 3");
    EXPECT_EQ(view_rot_x, 10.0f);
    EXPECT_EQ(view_rot_z, 20.0f);
    EXPECT_EQ(view_scale, 2.0f);
    EXPECT_EQ(view_scale_z, 3.0f);
    const error_case cases[] = {
        {"set view 200", "rot_x must be in [0:180] degrees range; view unchanged"},
        {"set view 0, 400", "rot_z must be in [0:360] degrees range; view unchanged"},
        {"set view 0, 0, 1e-7", "scale must be > 0; view unchanged"},
        {"set view 0, 0, 1, 0", "zscale must be > 0; view unchanged"},
        {"set view 1 2", "',' expected"},
    };
    for (const error_case &c : cases) EXPECT_EQ(error_message(run_line(c.line)), c.message) << c.line;
    // Each refused line left the view as it was, even where its first values were valid: "0, 0, 1,
    // 0" fails only at the fourth place and still does not turn rot_x to 0.
    EXPECT_EQ(view_rot_x, 10.0f);
    EXPECT_EQ(view_scale_z, 3.0f);
    // Four places at most: a fifth value is left for the command loop.
    EXPECT_EQ(error_message(run_line("set view 1,2,3,4,5")), "';' expected");
    // The four accepted values were stored before the command loop refused the rest of the line.
    EXPECT_EQ(view_scale_z, 4.0f);
}

TEST_F(SetTest, Dgrid3dChecksTheWholeGrid) {
    // The empty middle place keeps the initial 10 columns, and giving any size also switches
    // gridding on.
    run_line("set dgrid3d 20, , 3");
    EXPECT_EQ(dgrid3d_rows, 20);
    EXPECT_EQ(dgrid3d_cols, 10);
    EXPECT_EQ(dgrid3d_norm, 3);
    EXPECT_EQ(dgrid3d_enabled, 1);
    // Switching the grid off first lets the last check show that a refused command does not switch
    // it on again.
    run_line("set nodgrid3d");
    EXPECT_EQ(error_message(run_line("set dgrid3d 30, 1001")), "Col size must be in [2:1000] range; size unchanged");
    EXPECT_EQ(error_message(run_line("set dgrid3d ,, 101")), "Norm must be in [1:100] range; norm unchanged");
    // 30 rows would be valid, but the bad column count in the same command keeps them from being
    // stored.
    EXPECT_EQ(dgrid3d_rows, 20);
    EXPECT_EQ(dgrid3d_enabled, 0);
}

TEST_F(SetTest, Logscale) {
    run_line("set logscale xz 2");
    EXPECT_EQ(x_axis.is_log, 1);
    EXPECT_EQ(y_axis.is_log, 0);
    EXPECT_EQ(z_axis.log_base, 2);
    // The natural logarithm of the base is kept beside it, so the two must change together.
    EXPECT_EQ(z_axis.log_base_ln, std::log(2.0));
    // The base is checked before either axis is touched: y stays linear and x keeps its base of 2.
    EXPECT_EQ(error_message(run_line("set logscale xy 1")), "log base must be >= 1.1; logscale unchanged");
    EXPECT_EQ(y_axis.is_log, 0);
    EXPECT_EQ(x_axis.log_base, 2);
    run_line("set logscale y");
    EXPECT_EQ(y_axis.log_base, 10);
    // Without axis letters only the flags are cleared and the bases remain, whereas naming an
    // axis, as in "set nologscale x" below, also sets its base and logarithm to 0.
    run_line("set nologscale");
    EXPECT_EQ(x_axis.is_log + y_axis.is_log + z_axis.is_log, 0);
    EXPECT_EQ(x_axis.log_base, 2);
    // No base given means 10, and it replaces the 2 left over on x.
    run_line("set logscale");
    EXPECT_EQ(x_axis.log_base, 10);
    EXPECT_EQ(z_axis.log_base_ln, std::log(10.0));
    run_line("set nologscale x");
    EXPECT_EQ(x_axis.is_log, 0);
    EXPECT_EQ(x_axis.log_base, 0);
    EXPECT_EQ(x_axis.log_base_ln, 0);
    EXPECT_EQ(y_axis.is_log, 1);
}

TEST_F(SetTest, NumbersAndTexts) {
    run_line("set boxwidth -2; set ticslevel 0; set size 0.5, 2");
    // The width is stored as a magnitude, so -2 becomes 2. The value -1 can therefore mark "no
    // width set", which is what the bare command below stores.
    EXPECT_EQ(box_width_setting, 2);
    EXPECT_EQ(tics_level, 0.0f);
    EXPECT_EQ(x_size_factor, 0.5f);
    EXPECT_EQ(y_size_factor, 2.0f);
    run_line("set boxwidth; set size");
    EXPECT_EQ(box_width_setting, -1);
    EXPECT_EQ(x_size_factor, 1.0f);
    run_line("set time 3.9; set time ,-2");
    // Shifts are cut toward zero, 3.9 to 3. The second command leaves its first place empty and so
    // keeps that 3.
    EXPECT_EQ(date_stamp_shift_x, 3);
    EXPECT_EQ(date_stamp_shift_y, -2);
    run_line("set offsets 1, 2, 3, 4; set offsets 0.5");
    // Offsets are stored one by one: the single 0.5 replaces the left one while the fourth, the
    // bottom, keeps its 4. The bare command then clears them.
    EXPECT_EQ(range_pad_left, 0.5);
    EXPECT_EQ(range_pad_bottom, 4);
    run_line("set offsets");
    EXPECT_EQ(range_pad_right, 0);
    run_line("set xlabel \"volts\" 2, 3");
    EXPECT_EQ(x_axis.label_text, "volts");
    EXPECT_EQ(x_axis.label_shift_x, 2);
    EXPECT_EQ(x_axis.label_shift_y, 3);
    run_line("set xlabel ,-1; set xlabel");
    // The bare xlabel removes the text but keeps both shifts: 2 from the first command and -1 from
    // the one that left its first place empty.
    EXPECT_EQ(x_axis.label_text, "");
    EXPECT_EQ(x_axis.label_shift_x, 2);
    EXPECT_EQ(x_axis.label_shift_y, -1);
}

TEST_F(SetTest, KeyStoresEachValueAsRead) {
    EXPECT_EQ(error_message(run_line("set key 1")), "',' expected");
    // The x position is stored before the comma is looked for, so it survives the error, while the
    // placement changes only once the position is complete.
    EXPECT_EQ(key_pos_x, 1);
    EXPECT_EQ(key_placement, KEY_STANDARD);
    run_line("set key 2, 3");
    EXPECT_EQ(key_pos_y, 3);
    // A position without a third value gets 0 for z.
    EXPECT_EQ(key_pos_z, 0);
    EXPECT_EQ(key_placement, KEY_AT_POSITION);
}

TEST_F(SetTest, ContourParameters) {
    run_line("set cntrparam levels incremental 0, 0.5, 2");
    EXPECT_EQ(contour_level_mode, LEVELS_INCREMENTAL);
    // The count is the span divided by the increment: (2 - 0) / 0.5 = 4.
    EXPECT_EQ(contour_level_count, 4);
    EXPECT_EQ(contour_level_values[1], 0.5);
    EXPECT_EQ(error_message(run_line("set cntrparam levels incremental 1, 0")), "increment cannot be 0");
    run_line("set cntrparam levels discrete 1, 2, 3");
    EXPECT_EQ(contour_level_mode, LEVELS_DISCRETE);
    EXPECT_EQ(contour_level_count, 3);
    EXPECT_EQ(contour_level_values[2], 3);
    // In discrete mode the count belongs to the list, so a bare number is refused. The line with
    // auto further down leaves that mode, and its 9 is accepted.
    EXPECT_EQ(error_message(run_line("set cntrparam levels 7")),
              "Levels type is discrete, ignoring new number of contour levels");
    EXPECT_EQ(error_message(run_line("set cntrparam levels discrete 1 2")),
              "expecting comma to separate discrete levels");
    run_line("set cntrparam levels auto 9; set cntrparam points 7; set cntrparam b; set cntrparam order 3");
    EXPECT_EQ(contour_level_mode, LEVELS_AUTO);
    EXPECT_EQ(contour_level_count, 9);
    EXPECT_EQ(contour_points, 7);
    EXPECT_EQ(contour_interpolation, CONTOUR_BSPLINE);
    EXPECT_EQ(bspline_order, 3);
    EXPECT_TRUE(run_line("set cntrparam levels").failed);   // an expression is required
    // The single letter l fits both linear and levels and is refused, while b was enough for
    // bspline above.
    EXPECT_EQ(error_message(run_line("set cntrparam l")),
              "expecting 'linear', 'cubicspline', 'bspline', 'points', 'levels' or 'order'");
    run_line("set cntrparam");
    EXPECT_EQ(contour_level_count, 5);
    EXPECT_EQ(bspline_order, 4);
    EXPECT_EQ(contour_points, 5);
    EXPECT_EQ(contour_interpolation, CONTOUR_LINEAR);
    EXPECT_EQ(error_message(run_line("set cntrparam levels discrete")), "expecting discrete level");
    // The mode is switched before the first level is read, so it stays discrete although the list
    // is missing.
    EXPECT_EQ(contour_level_mode, LEVELS_DISCRETE);
}

// Builds a command whose levels are 0 to count - 1, so that each value equals its index in the
// array. A count of 3 gives "0, 1, 2"; the 0 is written even for a smaller count.
std::string level_list(int count) {
    std::string line = "set cntrparam levels discrete 0";
    for (int i = 1; i < count; ++i) line += ", " + std::to_string(i);
    return line;
}

TEST_F(SetTest, DiscreteLevelsNeverPassTheArray) {
    // Exactly as many levels as the array holds must be accepted, with the last one in the last
    // place.
    run_line(level_list(MAX_DISCRETE_LEVELS));
    EXPECT_EQ(contour_level_count, MAX_DISCRETE_LEVELS);
    EXPECT_EQ(contour_level_values[MAX_DISCRETE_LEVELS - 1], MAX_DISCRETE_LEVELS - 1);
    // A list of one level is set first, so the count of 1 at the end proves that the overlong list
    // did not change it. The message spells out 30 and must follow if MAX_DISCRETE_LEVELS is
    // changed.
    run_line("set cntrparam levels discrete 5");
    EXPECT_EQ(error_message(run_line(level_list(MAX_DISCRETE_LEVELS + 1))),
              "too many discrete levels; at most 30 are allowed");
    EXPECT_EQ(contour_level_count, 1);
}

TEST_F(SetTest, FormatAndDummyNames) {
    run_line("set format xy \"%.1f\"");
    EXPECT_EQ(x_axis.tic_format, "%.1f");
    EXPECT_EQ(y_axis.tic_format, "%.1f");
    EXPECT_EQ(z_axis.tic_format, "%g");
    // A format without axis letters goes to all the axes; letters without a format put those axes
    // back to "%g".
    run_line("set format \"%e\"; set format z");
    EXPECT_EQ(x_axis.tic_format, "%e");
    EXPECT_EQ(z_axis.tic_format, "%g");
    run_line("set format");
    EXPECT_EQ(y_axis.tic_format, "%g");
    run_line("set dummy u,v");
    EXPECT_EQ(dummy_name_1, "u");
    EXPECT_EQ(dummy_name_2, "v");
    // The empty first place keeps u and replaces only the second name.
    run_line("set dummy , w");
    EXPECT_EQ(dummy_name_1, "u");
    EXPECT_EQ(dummy_name_2, "w");
}

TEST_F(SetTest, ParametricAndPolarModes) {
    line_result r = run_line("set parametric");
    EXPECT_EQ(r.errors, "\n\tdummy variable is t for curves, u/v for surfaces\n");
    EXPECT_EQ(dummy_name_1, "t");
    // The notice is printed only when the mode really changes, so repeating the command is silent.
    EXPECT_EQ(run_line("set parametric").errors, "");
    run_line("set polar");
    // In parametric mode t is the angle and gets a full turn in radians, while x keeps its own
    // range.
    EXPECT_EQ(t_axis.range_max, 6.283185307179586);
    EXPECT_EQ(x_axis.range_max, 10);
    run_line("set nopolar; set noparametric");
    EXPECT_EQ(t_axis.range_min, -5);
    EXPECT_EQ(dummy_name_1, "x");
    // Outside parametric mode x is the angle, so the full turn, now 360 in degrees, lands in the x
    // range instead.
    run_line("set angles degrees; set polar");
    EXPECT_EQ(x_axis.range_min, 0);
    EXPECT_EQ(x_axis.range_max, 360);
    run_line("set xrange [1:2]; set polar");   // already polar: nothing changes
    EXPECT_EQ(x_axis.range_max, 2);
    run_line("set nopolar");
    // Leaving polar mode puts the initial range back, even over the [1:2] set by hand in between.
    EXPECT_EQ(x_axis.range_min, -10);
    EXPECT_EQ(polar_mode, 0);
}

TEST_F(SetTest, Ranges) {
    // Empty brackets change nothing, and autoscaling stays on.
    run_line("set xrange []");
    EXPECT_EQ(x_axis.range_min, -10);
    EXPECT_EQ(x_axis.autoscale, 1);
    // An omitted end keeps its old value, but giving just one end is enough to stop autoscaling.
    run_line("set xrange [:5]");
    EXPECT_EQ(x_axis.range_min, -10);
    EXPECT_EQ(x_axis.range_max, 5);
    EXPECT_EQ(x_axis.autoscale, 0);
    run_line("set vrange [1 to 2]; set rrange [3:]");
    EXPECT_EQ(v_axis.range_min, 1);
    EXPECT_EQ(v_axis.range_max, 2);
    EXPECT_EQ(v_axis.autoscale, 0);
    EXPECT_EQ(r_axis.range_min, 3);
    EXPECT_EQ(r_axis.autoscale, 0);
    EXPECT_EQ(error_message(run_line("set yrange [5]")), "':' or keyword 'to' expected");
    // The lower end is stored before the separator is looked for, so 5 remains after the error.
    // Autoscaling is switched off only by a range read to its end.
    EXPECT_EQ(y_axis.range_min, 5);
    EXPECT_EQ(y_axis.autoscale, 1);
    run_line("set autoscale");
    EXPECT_EQ(x_axis.autoscale + r_axis.autoscale, 2);
    EXPECT_EQ(v_axis.autoscale, 0);   // no autoscale word for u and v
}

TEST_F(SetTest, Hidden3dOnlyPrintsANotice) {
    // run_line captures standard error only, and the notice goes to standard output, so that is
    // captured here as well.
    testing::internal::CaptureStdout();
    run_line("set hidden3d; set nohi");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " Hidden Line Removal Not Supported in LITE version\n"
              " Hidden Line Removal Not Supported in LITE version\n");
    // Neither form touches the flag; both just print the notice, even when shortened to nohi.
    EXPECT_EQ(hidden3d_flag, 0);
}

}  // namespace
