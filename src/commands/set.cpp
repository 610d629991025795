// The set command: one option a command, chosen from a table of keywords in
// a fixed order. Each option consumes exactly its own words and leaves the
// next token for the command loop. Values are stored as they are read, except
// in the options that check a group of values together (samples, isosamples,
// view, dgrid3d, logscale), which store nothing when a check fails.
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include "settings/labels.h"
#include "settings/parsers.h"
#include "settings/settings.h"
#include "expr/scanner.h"
#include "term/term.h"

namespace {

// One full turn in radians. It is the upper end of the angle range when set polar turns polar mode
// on, except on x in degrees, where 360 is used.
constexpr double two_pi = 6.283185307179586;

// ---- small readers ---------------------------------------------------------

int16 read_int16() { return saturate_int16(read_value()); }
int16 read_size_int16() { return saturate_int16(read_size()); }

// Requires "," at current_token and consumes it.
void expect_comma(const char *message) {
    // The token is tested before it is consumed, so an error message points at the word that
    // stands where the comma should be.
    if (!token_equals(current_token, ",")) report_error_at_token(message, current_token);
    ++current_token;
}

// The index of the first of words that the token at current_token matches
// (abbreviations as the keywords allow); the word is consumed. No match:
// message at the token.
int read_choice(std::initializer_list<const char *> words, const char *message) {
    // The index counts the words passed so far. Callers cast it straight into a setting or add it
    // to a constant, so the order of words in a call is part of the meaning: reordering a list
    // changes what is stored.
    int index = 0;
    // The first match wins, so where one abbreviation could fit two words, the earlier one takes
    // it.
    for (const char *word : words) {
        if (token_matches_abbrev(current_token, word)) {
            ++current_token;
            return index;
        }
        ++index;
    }
    // Nothing is returned after this call, because an error leaves through an exception and does
    // not come back here.
    report_error_at_token(message, current_token);
}

// ---- options that take a word ----------------------------------------------

// Whether the token at t is the one letter of axis.
bool token_is_axis_letter(int t, const axis_settings &axis) {
    // token_equals takes a string, so the single letter gets a terminating zero of its own.
    const char letter[] = {axis.letter, 0};
    return token_equals(t, letter);
}

// Serves both autoscale (value 1) and noautoscale (value 0), entered at the option keyword. A bare
// option writes the value to every axis in autoscale_axes, xy or yx writes it to two, and a single
// letter to one.
void set_autoscale_flags(int16 value) {
    ++current_token;
    if (at_command_end()) {
        for (axis_settings *axis : autoscale_axes) axis->autoscale = value;
        return;
    }
    // The pair is compared as a whole token. The loop below could not catch it, since it accepts
    // just one letter.
    if (token_equals(current_token, "xy") || token_equals(current_token, "yx")) {
        x_axis.autoscale = y_axis.autoscale = value;
        ++current_token;
        return;
    }
    for (axis_settings *axis : autoscale_axes)
        if (token_is_axis_letter(current_token, *axis)) {
            axis->autoscale = value;
            ++current_token;
            return;
        }
    // not ours: the command loop reports the word
}

// The two directions differ when no word follows: set clip turns on clip_marks_at_border alone,
// while set noclip clears all three flags. With a word, both change just the flag named.
void set_clip_flags(int16 value) {
    ++current_token;
    // Same order as the words given to read_choice below, whose result indexes this array: points
    // is 0, one is 1, two is 2.
    int16 *flags[] = {&clip_marks_at_border, &clip_one_outside, &clip_both_outside};
    if (at_command_end()) {
        if (value)
            clip_marks_at_border = 1;
        else
            for (int16 *flag : flags) *flag = 0;
        return;
    }
    *flags[read_choice({"p$oints", "o$ne", "t$wo"}, "expecting 'points', 'one', or 'two'")] = value;
}

// An option whose words are a list of choices: (none) means the first.
int read_mode_word(std::initializer_list<const char *> words, const char *message) {
    // Steps over the option keyword itself, so callers in the table must not advance first.
    ++current_token;
    if (at_command_end()) return 0;
    return read_choice(words, message);
}

void set_tics_direction() {
    ++current_token;
    // Inward is stored before the next word is looked at, so a bare set tics means in. A word that
    // is neither in nor out is left for the command loop.
    tics_point_inward = 1;
    if (token_matches_abbrev(current_token, "i$n")) {
        ++current_token;
    } else if (token_matches_abbrev(current_token, "o$ut")) {
        tics_point_inward = 0;
        ++current_token;
    }
}

// set data style / set function style.
void set_default_style(int16 *style) {
    ++current_token;
    // The word style is checked but not consumed: parse_plot_style_keyword is entered with
    // current_token still on it.
    if (!token_matches_abbrev(current_token, "s$tyle")) report_error_at_token("expecting keyword 'style'", current_token);
    *style = parse_plot_style_keyword();
}

// ---- numbers ---------------------------------------------------------------

void set_box_width() {
    ++current_token;
    // With no width given, -1 is stored to mark that no explicit width is set.
    box_width_setting = at_command_end() ? -1 : read_size();
}

void set_zero_threshold() {
    ++current_token;
    zero_threshold = read_size();
}

// set samples / set isosamples: one or two sizes, both at least 2.
void read_sampling_pair(int16 *first, int16 *second) {
    ++current_token;
    // Both sizes are read into locals and reach the caller's variables after the check, so a
    // refused pair changes nothing. One size serves for both: set isosamples 20 gives 20 and 20,
    // set isosamples 20,30 gives 20 and 30.
    int16 s1 = read_size_int16();
    int16 s2 = s1;
    if (!at_command_end()) {
        expect_comma("',' expected");
        s2 = read_size_int16();
    }
    if (s1 < 2 || s2 < 2) report_error_at_token("sampling rate must be > 1; sampling unchanged", current_token);
    *first = s1;
    *second = s2;
}

// The plot evaluators own their curve and surface lists and free them however
// a plot ends, so no list sampled at the old rates is ever left to free here.
void set_samples() {
    // Left unset because read_sampling_pair either fills both or leaves through an error, in which
    // case the assignments below are not reached.
    int16 s1, s2;
    read_sampling_pair(&s1, &s2);
    // The first size goes to two settings and the second to one: set samples 50,20 makes
    // sampling_rate and sampling_rate_1 50, and sampling_rate_2 20.
    sampling_rate = s1;
    sampling_rate_1 = s1;
    sampling_rate_2 = s2;
}

void set_isosamples() { read_sampling_pair(&iso_sampling_rate_1, &iso_sampling_rate_2); }

void set_size_factors() {
    ++current_token;
    // A bare set size puts both factors back to 1. Otherwise both are required, and the first is
    // already stored when the comma is checked.
    if (at_command_end()) {
        x_size_factor = y_size_factor = 1;
        return;
    }
    x_size_factor = narrow_to_float(read_value());
    expect_comma("',' expected");
    y_size_factor = narrow_to_float(read_value());
}

void set_tics_level() {
    ++current_token;
    // Tested before it is narrowed and stored, so a negative level leaves tics_level alone.
    double level = read_value();
    if (level < 0) report_error_at_token("tics level must be > 0; ticslevel unchanged", current_token);
    tics_level = narrow_to_float(level);
}

void set_date_stamp() {
    ++current_token;
    date_stamp_shown = 1;
    // Each shift may be left out and then keeps its value: set time 2 changes x alone, set time ,3
    // changes y alone. The comma test keeps the second form from being read as an expression.
    if (!at_command_end() && !token_equals(current_token, ",")) date_stamp_shift_x = read_int16();
    if (token_equals(current_token, ",")) {
        ++current_token;
        date_stamp_shift_y = read_int16();
    }
}

void set_key() {
    ++current_token;
    if (at_command_end()) {
        key_placement = KEY_STANDARD;
        return;
    }
    // Coordinates are stored as they are read, but key_placement changes last, so an error in the
    // list does not switch the key to the new position. The third coordinate is optional and keeps
    // its earlier value when left out.
    key_pos_x = read_value();
    expect_comma("',' expected");
    key_pos_y = read_value();
    if (token_equals(current_token, ",")) {
        ++current_token;
        key_pos_z = read_value();
    }
    key_placement = KEY_AT_POSITION;
}

void set_logscale() {
    ++current_token;
    // With no axis word all three axes are chosen, so a bare set logscale means x, y and z in base
    // 10.
    bool selected[3] = {true, true, true};
    double base = 10;
    if (!at_command_end()) {
        // One token can name several axes, since each letter is looked for inside it: xy selects x
        // and y and leaves z as it was.
        for (int i = 0; i < 3; ++i) selected[i] = token_has_char(current_token, xyz_axes[i]->letter);
        ++current_token;
        if (!at_command_end()) {
            // The base is read and checked before the loop below writes to an axis, so a refused
            // base leaves all three unchanged.
            base = read_size();
            if (base < 1.1) report_error_at_token("log base must be >= 1.1; logscale unchanged", current_token);
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (!selected[i]) continue;
        xyz_axes[i]->is_log = 1;
        xyz_axes[i]->log_base = base;
        // The logarithm is stored beside the base and must change with it. For base 10 it is about
        // 2.3026.
        xyz_axes[i]->log_base_ln = std::log(base);
    }
}

void set_nologscale() {
    ++current_token;
    if (at_command_end()) {
        // The bare form clears just the flag and leaves log_base and log_base_ln as they are. The
        // form with letters below also zeroes those two for the axes it names.
        for (axis_settings *axis : xyz_axes) axis->is_log = 0;
        return;
    }
    for (axis_settings *axis : xyz_axes) {
        if (!token_has_char(current_token, axis->letter)) continue;
        axis->is_log = 0;
        axis->log_base = 0;
        axis->log_base_ln = 0;
    }
    ++current_token;
}

void set_offsets() {
    ++current_token;
    // Without arguments all four pads return to 0; otherwise parse_range_pads is handed the
    // settings themselves to write to.
    if (at_command_end())
        range_pad_left = range_pad_right = range_pad_top = range_pad_bottom = 0;
    else
        parse_range_pads(&range_pad_left, &range_pad_right, &range_pad_top, &range_pad_bottom);
}

// ---- view and gridding: lists whose places may be left empty ---------------

// Reads values into places[0..count-1]: a leading comma or two commas in a
// row leave a place as it was.
void read_place_list(double *places, int count) {
    // For 60,,2 the 60 fills place 0 and moves to 1, the first comma just ends that value, the
    // second finds after_comma set and skips place 1, and the 2 lands in place 2. It starts true
    // so that a leading comma skips place 0.
    int index = 0;
    bool after_comma = true;
    while (index < count && !at_command_end()) {
        if (token_equals(current_token, ",")) {
            if (after_comma) ++index;
            after_comma = true;
            ++current_token;
        } else {
            // Two values must have a comma between them. The loop also stops once count places are
            // passed, and whatever follows stays unread for the caller.
            if (!after_comma) report_error_at_token("',' expected", current_token);
            places[index++] = read_value();
            after_comma = false;
        }
    }
}

void set_view() {
    ++current_token;
    // Starts from the current view, so places left empty keep their values and still pass through
    // the checks: set view ,,2 changes view_scale alone.
    double view[4] = {view_rot_x, view_rot_z, view_scale, view_scale_z};
    read_place_list(view, 4);
    if (view[0] < 0 || view[0] > 180)
        report_error_at_token("rot_x must be in [0:180] degrees range; view unchanged", current_token);
    if (view[1] < 0 || view[1] > 360)
        report_error_at_token("rot_z must be in [0:360] degrees range; view unchanged", current_token);
    // The small positive limit rules out zero and negative scales. All four values are checked
    // before the first is stored below, so the view changes as a whole or not at all.
    if (view[2] < 1e-6) report_error_at_token("scale must be > 0; view unchanged", current_token);
    if (view[3] < 1e-6) report_error_at_token("zscale must be > 0; view unchanged", current_token);
    view_rot_x = narrow_to_float(view[0]);
    view_rot_z = narrow_to_float(view[1]);
    view_scale = narrow_to_float(view[2]);
    view_scale_z = narrow_to_float(view[3]);
}

void set_dgrid3d() {
    ++current_token;
    // Filled from the current settings, in the order rows, columns, norm, so set dgrid3d ,,4
    // changes the norm and keeps the grid size.
    double places[3] = {static_cast<double>(dgrid3d_rows), static_cast<double>(dgrid3d_cols),
                        static_cast<double>(dgrid3d_norm)};
    read_place_list(places, 3);
    // The range checks work on the narrowed integers, which are the values that get stored.
    int16 rows = saturate_int16(places[0]);
    int16 cols = saturate_int16(places[1]);
    int16 norm = saturate_int16(places[2]);
    if (rows < 2 || rows > 1000)
        report_error_at_token("Row size must be in [2:1000] range; size unchanged", current_token);
    if (cols < 2 || cols > 1000)
        report_error_at_token("Col size must be in [2:1000] range; size unchanged", current_token);
    if (norm < 1 || norm > 100) report_error_at_token("Norm must be in [1:100] range; norm unchanged", current_token);
    dgrid3d_rows = rows;
    dgrid3d_cols = cols;
    dgrid3d_norm = norm;
    // Reached only when all three values pass. A bare set dgrid3d therefore switches gridding on
    // with the sizes already held.
    dgrid3d_enabled = 1;
}

// ---- contour parameters ----------------------------------------------------

void set_discrete_levels() {
    contour_level_mode = LEVELS_DISCRETE;
    // At least one level is needed, because the loop below reads a value before it tests for the
    // end.
    if (at_command_end()) report_error_at_token("expecting discrete level", current_token);
    int count = 0;
    // A comma is required before each value but the first, and the list runs to the end of the
    // command, so nothing else can follow it.
    do {
        if (count > 0) expect_comma("expecting comma to separate discrete levels");
        // The levels array has a fixed size: refuse a value that would not
        // fit rather than drop it silently.
        if (count == MAX_DISCRETE_LEVELS)
            report_error_at_token("too many discrete levels; at most 30 are allowed", current_token);
        contour_level_values[count++] = read_value();
    } while (!at_command_end());
    // Stored once the whole list has been read.
    contour_level_count = static_cast<int16>(count);
}

void set_incremental_levels() {
    contour_level_mode = LEVELS_INCREMENTAL;
    // The first two places of contour_level_values hold start and step in this mode, while in
    // discrete mode the same array holds the levels themselves.
    double start = contour_level_values[0] = read_value();
    expect_comma("expecting comma to separate start,incr levels");
    double step = contour_level_values[1] = read_value();
    // The step is the divisor below, so zero is refused first. A negative step is accepted and
    // counts downwards.
    if (step == 0) report_error_at_token("increment cannot be 0", current_token);
    if (!at_command_end()) {
        expect_comma("expecting comma to separate incr,stop levels");
        double stop = read_value();
        // The stop value is not kept, only the count it leads to: 0,10,100 gives (100 - 0) / 10 =
        // 10, and 100,-10,0 also gives 10. Without a stop, the earlier count stays.
        contour_level_count = saturate_int16((stop - start) / step);
    }
}

void set_contour_levels() {
    if (token_matches_abbrev(current_token, "di$screte")) {
        ++current_token;
        set_discrete_levels();
    } else if (token_matches_abbrev(current_token, "in$cremental")) {
        ++current_token;
        set_incremental_levels();
    } else if (token_matches_abbrev(current_token, "au$to")) {
        ++current_token;
        contour_level_mode = LEVELS_AUTO;
        if (!at_command_end()) contour_level_count = read_int16();
    } else {
        // In discrete mode the count is the length of the given list, so a bare number is refused.
        // In the other modes it replaces the count and leaves the mode alone.
        if (contour_level_mode == LEVELS_DISCRETE)
            report_error_at_token("Levels type is discrete, ignoring new number of contour levels", current_token);
        contour_level_count = read_int16();
    }
}

void set_contour_parameters() {
    ++current_token;
    // A bare set cntrparam puts all five settings back to fixed defaults. With a word, one
    // parameter is handled per command.
    if (at_command_end()) {
        bspline_order = 4;
        contour_points = 5;
        contour_level_count = 5;
        contour_interpolation = CONTOUR_LINEAR;
        contour_level_mode = LEVELS_AUTO;
    } else if (token_matches_abbrev(current_token, "p$oints")) {
        ++current_token;
        contour_points = read_int16();
    } else if (token_matches_abbrev(current_token, "li$near")) {
        ++current_token;
        contour_interpolation = CONTOUR_LINEAR;
    } else if (token_matches_abbrev(current_token, "c$ubicspline")) {
        ++current_token;
        contour_interpolation = CONTOUR_CUBIC_SPLINE;
    } else if (token_matches_abbrev(current_token, "b$spline")) {
        ++current_token;
        contour_interpolation = CONTOUR_BSPLINE;
    } else if (token_matches_abbrev(current_token, "o$rder")) {
        ++current_token;
        int16 order = read_int16();
        // Checked in a local, so an order outside 2 to 10 leaves bspline_order as it was.
        if (order < 2 || order > 10) report_error_at_token("bspline order must be in [2..10] range.", current_token);
        bspline_order = order;
    } else if (token_matches_abbrev(current_token, "le$vels")) {
        ++current_token;
        set_contour_levels();
    } else {
        report_error_at_token("expecting 'linear', 'cubicspline', 'bspline', 'points', 'levels' or 'order'",
                              current_token);
    }
}

// ---- texts -----------------------------------------------------------------

// set title / xlabel / ylabel / zlabel ["text"] [dx] [, dy].
void set_text_and_shift(std::string *text, int16 *shift_x, int16 *shift_y) {
    ++current_token;
    // A bare option clears the text but keeps both shifts. Otherwise each part is optional and a
    // missing one keeps its value: set title ,3 changes the vertical shift alone.
    if (at_command_end()) {
        text->clear();
        return;
    }
    if (token_is_string(current_token)) {
        *text = copy_quoted_token_long(current_token);
        ++current_token;
    }
    if (!at_command_end() && !token_equals(current_token, ",")) *shift_x = read_int16();
    if (token_equals(current_token, ",")) {
        ++current_token;
        *shift_y = read_int16();
    }
}

void set_axis_label(axis_settings &axis) {
    set_text_and_shift(&axis.label_text, &axis.label_shift_x, &axis.label_shift_y);
}

void set_format() {
    ++current_token;
    bool selected[3] = {true, true, true};   // x, y, z
    bool one_axis = false;
    for (int i = 0; i < 3; ++i)
        if (token_is_axis_letter(current_token, *xyz_axes[i])) {
            // A match narrows the choice to this axis. The token is consumed after the loop, not
            // here, because the remaining turns would otherwise test the token that follows it.
            for (int j = 0; j < 3; ++j) selected[j] = i == j;
            one_axis = true;
        }
    if (one_axis) {
        ++current_token;
    } else if (token_equals(current_token, "xy") || token_equals(current_token, "yx")) {
        selected[2] = false;
        ++current_token;
    } else if (!at_command_end() && !token_is_string(current_token)) {
        report_error_at_token("expecting format string", current_token);
    }
    // Used when no string is given, so set format y puts the y axis back to %g and leaves x and z
    // alone.
    std::string format = "%g";
    if (!at_command_end()) {
        // Needed after an axis word, which skips the test for a string made above.
        if (!token_is_string(current_token)) report_error_at_token("expecting format string", current_token);
        format = copy_quoted_token(current_token);
        ++current_token;
    }
    for (int i = 0; i < 3; ++i)
        if (selected[i]) xyz_axes[i]->tic_format = format;
}

void set_dummy_names() {
    ++current_token;
    if (at_command_end()) report_error_at_token("expecting dummy variable name", current_token);
    // Either name can be given alone: set dummy u changes the first, set dummy ,v the second. A
    // comma promises a second name, so ending the command there is an error.
    if (!token_equals(current_token, ",")) {
        dummy_name_1 = copy_token_name(current_token);
        ++current_token;
    }
    if (token_equals(current_token, ",")) {
        ++current_token;
        if (at_command_end()) report_error_at_token("expecting second dummy variable name", current_token);
        dummy_name_2 = copy_token_name(current_token);
        ++current_token;
    }
}

// ---- modes -----------------------------------------------------------------

void set_parametric(int16 on) {
    ++current_token;
    // Repeating the current mode does nothing, so names chosen with set dummy survive. A real
    // change overwrites both names.
    if (parametric_mode == on) return;
    parametric_mode = on;
    dummy_name_1 = on ? "t" : "x";
    dummy_name_2 = "y";
    // Scripts stay quiet: load_script sets interactive_input to 0 while it runs one.
    if (interactive_input)
        std::fputs(on ? "\n\tdummy variable is t for curves, u/v for surfaces\n"
                      : "\n\tdummy variable is x for curves, x/y for surfaces\n",
                   stderr);
}

void set_polar() {
    ++current_token;
    // Repeating set polar leaves the range alone, so limits the user gave after the first one are
    // kept.
    if (polar_mode) return;
    polar_mode = 1;
    // The angle runs over t in parametric mode and over x otherwise, so that is the axis whose
    // range becomes one full turn.
    if (parametric_mode) {
        t_axis.range_min = 0;
        t_axis.range_max = two_pi;
    } else {
        x_axis.range_min = 0;
        x_axis.range_max = angles_are_degrees ? 360 : two_pi;
    }
}

void set_nopolar() {
    ++current_token;
    // When polar mode is already off the ranges are left untouched. When it is on, the angle axis
    // gets fixed limits, not those it had before set polar.
    if (!polar_mode) return;
    polar_mode = 0;
    if (parametric_mode) {
        t_axis.range_min = -5;
        t_axis.range_max = 5;
    } else {
        x_axis.range_min = -10;
        x_axis.range_max = 10;
    }
}

// ---- ranges ----------------------------------------------------------------

void set_range(axis_settings &axis) {
    ++current_token;
    if (!token_equals(current_token, "[")) report_error_at_token("expecting '['", current_token);
    ++current_token;
    // The bounds go straight into the axis, before the closing bracket is checked.
    int16 given = parse_range_bounds(&axis.range_min, &axis.range_max);
    if (!token_equals(current_token, "]")) report_error_at_token("expecting ']'", current_token);
    ++current_token;
    // Autoscaling ends only when parse_range_bounds reports that something was given; otherwise
    // the axis keeps its autoscale flag.
    if (given) axis.autoscale = 0;
}

// ---- the option table ------------------------------------------------------

void set_flag(int16 *flag, int16 value) {
    // Steps over the option keyword, so a table entry that calls this must not advance first. It
    // also stores values other than 0 and 1, such as KEY_OFF and CONTOUR_NONE.
    ++current_token;
    *flag = value;
}

void report_no_hidden_lines() {
    // Consumes the keyword like a working option, so the command loop goes on after the notice. No
    // setting changes.
    ++current_token;
    std::fputs(" Hidden Line Removal Not Supported in LITE version\n", stdout);
}

// One row of the option table. set_command matches the keyword but does not consume it, so each
// run function must step over it, either itself or through a helper that does. Entries such as
// arrow and label advance before they call out.
struct set_option {
    const char *keyword;
    // A plain function pointer: the lambdas in the table convert to it because they capture
    // nothing.
    void (*run)();   // entered at the option keyword
};

// Tested in this order; the order decides what an abbreviation means (set c
// is clip, set t is terminal, set z is zero).
const set_option set_options[] = {
    {"ar$row", [] { ++current_token; define_arrow(); }},
    {"noar$row", [] { ++current_token; remove_arrows(); }},
    {"au$toscale", [] { set_autoscale_flags(1); }},
    {"noau$toscale", [] { set_autoscale_flags(0); }},
    {"bor$der", [] { set_flag(&border_shown, 1); }},
    {"nobor$der", [] { set_flag(&border_shown, 0); }},
    {"box$width", set_box_width},
    {"c$lip", [] { set_clip_flags(1); }},
    {"noc$lip", [] { set_clip_flags(0); }},
    {"hi$dden3d", report_no_hidden_lines},
    {"nohi$dden3d", report_no_hidden_lines},
    {"cla$bel", [] { set_flag(&clabel_flag, 1); }},
    {"nocla$bel", [] { set_flag(&clabel_flag, 0); }},
    {"ma$pping3d",
     [] {
         // The index is stored as the mode itself, so cartesian is 0, spherical 1 and cylindrical
         // 2. A bare set mapping3d gives 0.
         mapping3d_mode = static_cast<int16>(read_mode_word({"ca$rtesian", "s$pherical", "cy$lindrical"},
                                                            "expecting 'cartesian', 'spherical', or 'cylindrical'"));
     }},
    {"co$ntour",
     [] {
         // Relies on the contour constants following each other in the order of these words: set
         // contour both stores CONTOUR_BASE + 2, and a bare set contour stores CONTOUR_BASE.
         contour_place = static_cast<int16>(
             CONTOUR_BASE + read_mode_word({"ba$se", "s$urface", "bo$th"}, "expecting 'base', 'surface', or 'both'"));
     }},
    {"noco$ntour", [] { set_flag(&contour_place, CONTOUR_NONE); }},
    {"cntrp$aram", set_contour_parameters},
    {"da$ta", [] { set_default_style(&data_plot_style); }},
    {"dg$rid3d", set_dgrid3d},
    {"nodg$rid3d", [] { set_flag(&dgrid3d_enabled, 0); }},
    {"du$mmy", set_dummy_names},
    {"fo$rmat", set_format},
    {"fu$nction", [] { set_default_style(&function_plot_style); }},
    {"la$bel", [] { ++current_token; define_text_label(); }},
    {"nola$bel", [] { ++current_token; remove_text_labels(); }},
    {"lo$gscale", set_logscale},
    {"nolo$gscale", set_nologscale},
    {"of$fsets", set_offsets},
    {"o$utput", [] { ++current_token; set_output_option(); }},
    {"tit$le", [] { set_text_and_shift(&title_text, &title_shift_x, &title_shift_y); }},
    {"xl$abel", [] { set_axis_label(x_axis); }},
    {"yl$abel", [] { set_axis_label(y_axis); }},
    {"zl$abel", [] { set_axis_label(z_axis); }},
    {"xzero$axis", [] { set_flag(&x_axis_line_shown, 1); }},
    {"yzero$axis", [] { set_flag(&y_axis_line_shown, 1); }},
    {"zeroa$xis", [] { set_flag(&x_axis_line_shown, 1); y_axis_line_shown = 1; }},
    {"noxzero$axis", [] { set_flag(&x_axis_line_shown, 0); }},
    {"noyzero$axis", [] { set_flag(&y_axis_line_shown, 0); }},
    {"nozero$axis", [] { set_flag(&x_axis_line_shown, 0); y_axis_line_shown = 0; }},
    {"par$ametric", [] { set_parametric(1); }},
    {"nopar$ametric", [] { set_parametric(0); }},
    {"pol$ar", set_polar},
    {"nopo$lar", set_nopolar},
    {"an$gles",
     [] {
         // The index doubles as the flag: radians is 0 and degrees 1, so a bare set angles returns
         // to radians.
         angles_are_degrees =
             static_cast<int16>(read_mode_word({"r$adians", "d$egrees"}, "expecting 'radians' or 'degrees'"));
     }},
    {"g$rid", [] { set_flag(&grid_shown, 1); }},
    {"nog$rid", [] { set_flag(&grid_shown, 0); }},
    {"su$rface", [] { set_flag(&surface_drawn, 1); }},
    {"nosu$rface", [] { set_flag(&surface_drawn, 0); }},
    {"k$ey", set_key},
    {"nok$ey", [] { set_flag(&key_placement, KEY_OFF); }},
    {"tic$s", set_tics_direction},
    {"xmt$ics", [] { define_axis_tics(x_axis, TICS_MONTHS); }},
    {"xdt$ics", [] { define_axis_tics(x_axis, TICS_DAYS); }},
    {"xt$ics", [] { define_axis_tics(x_axis, TICS_COMPUTED); }},
    {"noxt$ics", [] { set_flag(&x_axis.tics_shown, 0); }},
    {"ymt$ics", [] { define_axis_tics(y_axis, TICS_MONTHS); }},
    {"ydt$ics", [] { define_axis_tics(y_axis, TICS_DAYS); }},
    {"yt$ics", [] { define_axis_tics(y_axis, TICS_COMPUTED); }},
    {"noyt$ics", [] { set_flag(&y_axis.tics_shown, 0); }},
    {"zmt$ics", [] { define_axis_tics(z_axis, TICS_MONTHS); }},
    {"zdt$ics", [] { define_axis_tics(z_axis, TICS_DAYS); }},
    {"zt$ics", [] { define_axis_tics(z_axis, TICS_COMPUTED); }},
    {"nozt$ics", [] { set_flag(&z_axis.tics_shown, 0); }},
    {"ticsl$evel", set_tics_level},
    {"sa$mples", set_samples},
    {"isosa$mples", set_isosamples},
    {"si$ze", set_size_factors},
    {"t$erminal", [] { ++current_token; set_terminal_option(); }},
    {"tim$e", set_date_stamp},
    {"not$ime", [] { set_flag(&date_stamp_shown, 0); }},
    {"rr$ange", [] { set_range(r_axis); }},
    {"tr$ange", [] { set_range(t_axis); }},
    {"ur$ange", [] { set_range(u_axis); }},
    {"vi$ew", set_view},
    {"vr$ange", [] { set_range(v_axis); }},
    {"xr$ange", [] { set_range(x_axis); }},
    {"yr$ange", [] { set_range(y_axis); }},
    {"zr$ange", [] { set_range(z_axis); }},
    {"z$ero", set_zero_threshold},
};

// The error text for an unknown option. It is not built from set_options, so a new table row needs
// its name added here as well.
const char valid_set_options[] =
    "valid set options:  'angles' '{no}arrow', {no}autoscale', \n\t'{no}border', 'boxwidth', '{no}clabel', "
    "'{no}clip', 'cntrparam', \n        '{no}contour', 'data style', '{no}dgrid3d', 'dummy', 'format', \n        "
    "'function style', '{no}grid', '{no}hidden3d', 'isosamples', '{no}key', \n\t'{no}label', '{no}logscale', "
    "'mapping', 'offsets', 'output', \n\t'{no}parametric', '{no}polar', 'rrange', 'samples', 'size', "
    "\n\t'{no}surface', 'terminal', 'tics', 'ticslevel', '{no}time', 'title', \n\t'trange', 'urange', 'view', "
    "'vrange', 'xlabel', 'xrange', '{no}xtics', \n\t'xmtics', 'xdtics', '{no}xzeroaxis', 'ylabel', 'yrange', "
    "'{no}ytics', \n\t'ymtics', 'ydtics', '{no}yzeroaxis', 'zero', '{no}zeroaxis', 'zlabel', \n\t'zrange', "
    "'{no}ztics', 'zmtics', 'zdtics'";

}  // namespace

// Entered with current_token on the command word, which it steps over. The first row whose keyword
// matches runs and the search ends, so one option is handled per call; if no row matches, the
// error lists the options at the offending word.
void set_command() {
    ++current_token;
    for (const set_option &option : set_options) {
        if (token_matches_abbrev(current_token, option.keyword)) {
            option.run();
            return;
        }
    }
    report_error_at_token(valid_set_options, current_token);
}
