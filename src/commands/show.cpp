// The show command: the settings in readable lines on standard error, and
// the version display.
#include "show.h"
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>
#include "commands.h"
#include "plot2d.h"
#include "base/version.h"
#include "expr/eval.h"
#include "expr/scanner.h"
#include "expr/userdefs.h"
#include "term/term.h"

// Looks up the keyword after show in a table and runs the handler of that row, which formats the
// current global settings as text. show_command drives this: it steps current_token past the
// command word, finds the row, steps past the keyword and calls the handler, so a handler that
// takes arguments reads them from current_token onward. show_all calls the setting writers
// directly, one after another, without going through the table. The writers share small line
// helpers, and the word and list functions ahead of the unnamed namespace are open to other files
// through show.h.
const char *plot_style_word(int16 style) {
    static const char *const words[] = {"lines", "points",  "impulses",     "linespoints", "dots",
                                        "errorbars", "boxes", "boxerrorbars", "steps"};
    return style >= 0 && style < static_cast<int16>(std::size(words)) ? words[style] : "";
}

// Any code other than centre and right reads as left, so a line of show_labels has a word whatever
// the record holds.
const char *justification_word(int16 justification) {
    switch (justification) {
    case JUSTIFY_CENTRE: return "centre";
    case JUSTIFY_RIGHT: return "right";
    default: return "left";
    }
}

void write_discrete_levels(FILE *stream) {
    // The count is capped at MAX_DISCRETE_LEVELS, so a larger contour_level_count cannot lengthen
    // the loop. The first value is written ahead of the loop to keep it free of a comma, and
    // without a look at the count, so the caller needs at least one level. Levels 1, 2 and 3 come
    // out as 1,2 ,3 with a space after each later value.
    int count = contour_level_count < MAX_DISCRETE_LEVELS ? contour_level_count : MAX_DISCRETE_LEVELS;
    std::fprintf(stream, "%g", contour_level_values[0]);
    for (int i = 1; i < count; ++i) std::fprintf(stream, ",%g ", contour_level_values[i]);
    std::fputc('\n', stream);
}

void write_quoted_text(FILE *stream, const std::string &text, char preferred) {
    char other = preferred == '"' ? '\'' : '"';
    // The search is for the preferred quote alone. With the double quote preferred, the text 5"
    // disk holds one and is written between single quotes, while 5 inch disk keeps the double
    // quotes.
    char quote = text.find(preferred) == std::string::npos ? preferred : other;
    std::fprintf(stream, "%c%s%c", quote, text.c_str(), quote);
}

void write_tic_list(FILE *stream, const tic_list_entry *first, bool for_loading) {
    // Walks the list without taking ownership. A null first writes nothing, which show_ticdef
    // turns into an empty pair of parentheses. An entry labelled low at 0 followed by an
    // unlabelled one at 10 gives "low" 0, 10.
    for (const tic_list_entry *e = first; e; e = e->next.get()) {
        if (e->label) {
            if (for_loading)
                write_quoted_text(stream, e->label.get(), '"');
            else
                std::fprintf(stream, "\"%s\"", e->label.get());
            std::fputc(' ', stream);
        }
        // Both formats take the same single argument; the entry with no successor gets the one
        // without a comma.
        std::fprintf(stream, e->next ? "%g, " : "%g", e->position);
    }
}

// Writes the start of the line first and lets each case finish it with its own newline, so a new
// tic kind must end its text the same way or the next setting would run on in the same line.
void show_ticdef(const axis_settings &axis) {
    const tic_spec *spec = &axis.tic_spec;
    std::fprintf(stderr, "\t%c-axis tic labelling is ", axis.letter);
    // An axis with its tics off ends here, and whatever its tic_spec still holds is not reported.
    if (!axis.tics_shown) {
        std::fputs("OFF\n", stderr);
        return;
    }
    switch (spec->kind) {
    case TICS_COMPUTED: std::fputs("computed automatically\n", stderr); break;
    case TICS_SERIES:
        // huge_sentinel as the end stands for a series without a limit, so the until part is left
        // out. Start 0, increment 5 and end 20 print as series from 0 by 5 until 20.
        if (spec->end == huge_sentinel)
            std::fprintf(stderr, "series from %g by %g\n", spec->start, spec->increment);
        else
            std::fprintf(stderr, "series from %g by %g until %g\n", spec->start, spec->increment, spec->end);
        break;
    case TICS_USER_LIST:
        std::fputs("list (", stderr);
        // Passing false keeps the labels in double quotes whatever they contain, as this text is
        // for reading and not for loading.
        write_tic_list(stderr, spec->first.get(), false);
        std::fputs(")\n", stderr);
        break;
    case TICS_MONTHS: std::fputs("Months computed automatically\n", stderr); break;
    case TICS_DAYS: std::fputs("Days computed automatically\n", stderr); break;
    }
}

// Begins with its own newline, which is why its row in show_items asks for none and show_all can
// open with it.
void print_version_banner() {
    std::fprintf(stderr, "\n\t%s\n\t%sversion %s\n", product_banner_name, system_name_text(), version_text);
    std::fprintf(stderr, "\tpatchlevel %s\n", patchlevel_text);
    std::fprintf(stderr, "\tlast modified %s\n", last_modified_text);
    std::fprintf(stderr, "\n\t*** MELVAR %-12s%s ***\n", fit_addon_version, fit_addon_date);
    std::fprintf(stderr, "\n\tSend bugs and comments to %s\n", report_address);
    std::fprintf(stderr, "\n\tSend bugs, suggestions and mods to %s\n", report_address);
}

namespace {

const char *on_off(int16 flag) { return flag ? "ON" : "OFF"; }
// Fills the gap in phrases such as "border is %sdrawn": zero gives "is not drawn", any other value
// "is drawn". The word carries its own trailing space so that the second form does not get a
// double one.
const char *not_if_off(int16 flag) { return flag ? "" : "not "; }

// ---------------------------------------------------------------------------
// One line (or a few) per setting

void show_style(const char *what, int16 style) {
    // A style code without a word yields an empty string, and the line then ends after "with".
    std::fprintf(stderr, "\t%s are plotted with %s\n", what, plot_style_word(style));
}
// The wrappers take no arguments because the show pointer in show_item takes none, while
// show_style has to be told which setting to print.
void show_data_style() { show_style("data", data_plot_style); }
void show_function_style() { show_style("functions", function_plot_style); }

void show_boxwidth() {
    // Any negative width means automatic; zero is printed as a width like any other.
    if (box_width_setting < 0)
        std::fputs("\tboxwidth is auto\n", stderr);
    else
        std::fprintf(stderr, "\tboxwidth is %g\n", box_width_setting);
}

void show_dgrid3d() {
    if (dgrid3d_enabled)
        std::fprintf(stderr, "\tdata grid3d is enabled for mesh of size %dx%d, norm=%d\n", dgrid3d_rows,
                     dgrid3d_cols, dgrid3d_norm);
    else
        std::fputs("\tdata grid3d is disabled\n", stderr);
}

void show_range(const axis_settings &axis) {
    std::fprintf(stderr, "\t%crange is [%g : %g]\n", axis.letter, axis.range_min, axis.range_max);
}
// These serve the keyword table, one axis each. show_all passes them by and calls show_range for
// the axes in use.
void show_rrange() { show_range(r_axis); }
void show_trange() { show_range(t_axis); }
void show_urange() { show_range(u_axis); }
void show_vrange() { show_range(v_axis); }
void show_xrange() { show_range(x_axis); }
void show_yrange() { show_range(y_axis); }
void show_zrange() { show_range(z_axis); }

void show_zero() { std::fprintf(stderr, "\tzero is %g\n", zero_threshold); }

void show_offsets() {
    std::fprintf(stderr, "\toffsets are %g, %g, %g, %g\n", range_pad_left, range_pad_right, range_pad_top,
                 range_pad_bottom);
}

void show_border() { std::fprintf(stderr, "\tborder is %sdrawn\n", not_if_off(border_shown)); }
void show_output() { std::fprintf(stderr, "\toutput is sent to %s\n", output_description.c_str()); }

void show_samples() {
    std::fprintf(stderr, "\tsampling rate is %d, %d\n", sampling_rate_1, sampling_rate_2);
}
void show_isosamples() {
    std::fprintf(stderr, "\tiso sampling rate is %d, %d\n", iso_sampling_rate_1, iso_sampling_rate_2);
}

void show_surface() { std::fprintf(stderr, "\tsurface is %sdrawn\n", not_if_off(surface_drawn)); }
void show_hidden3d() { std::fputs(" Hidden Line Removal Not Supported in LITE version\n", stdout); }

void show_clabel() {
    std::fprintf(stderr, "\tcontour line types are %s\n", clabel_flag ? "varied & labeled" : "all the same");
}

void show_view() {
    std::fprintf(stderr, "\tview is %g rot_x, %g rot_z, %g scale, %g scale_z\n", view_rot_x, view_rot_z,
                 view_scale, view_scale_z);
}

void show_size() { std::fprintf(stderr, "\tsize is scaled by %g,%g\n", x_size_factor, y_size_factor); }

void show_text(const char *name, const std::string &text, int16 shift_x, int16 shift_y) {
    std::fprintf(stderr, "\t%s is \"%s\", offset at %d, %d\n", name, text.c_str(), shift_x, shift_y);
}
void show_title() { show_text("title", title_text, title_shift_x, title_shift_y); }
void show_label(const axis_settings &axis) {
    // The std::string makes this a concatenation, x and label giving xlabel; adding a char to the
    // bare literal would move a pointer instead. The temporary lives until show_text returns, so
    // its c_str stays valid for the whole call.
    show_text((axis.letter + std::string("label")).c_str(), axis.label_text, axis.label_shift_x, axis.label_shift_y);
}
void show_xlabel() { show_label(x_axis); }
void show_ylabel() { show_label(y_axis); }
void show_zlabel() { show_label(z_axis); }

void show_xzeroaxis() { std::fprintf(stderr, "\txzeroaxis is %s\n", on_off(x_axis_line_shown)); }
void show_yzeroaxis() { std::fprintf(stderr, "\tyzeroaxis is %s\n", on_off(y_axis_line_shown)); }
void show_zeroaxis() {
    show_xzeroaxis();
    show_yzeroaxis();
}

void show_grid() { std::fprintf(stderr, "\tgrid is %s\n", on_off(grid_shown)); }

void show_key() {
    switch (key_placement) {
    case KEY_STANDARD: std::fputs("\tkey is ON\n", stderr); break;
    case KEY_OFF: std::fputs("\tkey is OFF\n", stderr); break;
    // Any placement other than standard and off is taken as a fixed position, the one case in
    // which the three coordinates are printed.
    default: std::fprintf(stderr, "\tkey is at %g,%g,%g\n", key_pos_x, key_pos_y, key_pos_z); break;
    }
}

void show_parametric() { std::fprintf(stderr, "\tparametric is %s\n", on_off(parametric_mode)); }
void show_polar() { std::fprintf(stderr, "\tpolar is %s\n", on_off(polar_mode)); }

void show_angles() {
    std::fprintf(stderr, "\tAngles are in %s\n", angles_are_degrees ? "degrees" : "radians");
}

void show_time() {
    std::fprintf(stderr, "\ttime is %s, offset at %d, %d\n", on_off(date_stamp_shown), date_stamp_shift_x,
                 date_stamp_shift_y);
}

void show_terminal() {
    std::fprintf(stderr, "\tterminal type is %s %s\n", current_row().driver_name, driver_options_text.c_str());
}

void show_plot() { std::fprintf(stderr, "\tlast plot command was: %s\n", replot_text.c_str()); }

void show_format() {
    std::fputs("\ttic format is ", stderr);
    // The axes share one line: the current pointer is compared with the last one in xyz_axes to
    // choose between a newline and a comma.
    for (const axis_settings *axis : xyz_axes)
        std::fprintf(stderr, "%c-axis: \"%s\"%s", axis->letter, axis->tic_format.c_str(),
                     axis == xyz_axes.back() ? "\n" : ", ");
}

void show_dummy_line() {
    std::fprintf(stderr, "\tdummy variables are \"%s\" and \"%s\"\n", dummy_name_1.c_str(),
                 dummy_name_2.c_str());
}

// ---------------------------------------------------------------------------
// Items of several parts

void show_tics_head() {
    // Shared by the single-axis and the all-axes forms, so that both report the direction and
    // tics_level ahead of the axis lines; show_tics calls it once and not per axis.
    std::fprintf(stderr, "\ttics are %s, \tticslevel is %g\n", tics_point_inward ? "IN" : "OUT", tics_level);
}
void show_axis_tics(const axis_settings &axis) {
    show_tics_head();
    show_ticdef(axis);
}
void show_xtics() { show_axis_tics(x_axis); }
void show_ytics() { show_axis_tics(y_axis); }
void show_ztics() { show_axis_tics(z_axis); }
void show_tics() {
    show_tics_head();
    for (const axis_settings *axis : xyz_axes) show_ticdef(*axis);
}

// The axes in use: the parameters of the last plot's kind when parametric,
// r when polar, then x, y and z.
std::vector<const axis_settings *> axes_in_use() {
    std::vector<const axis_settings *> axes;
    // The two assignments replace the whole vector, so they have to come before r is pushed.
    // last_plot_3d makes their conditions exclude each other. In parametric and polar mode after a
    // 2-d plot the result is t, r, x, y, z.
    if (parametric_mode && last_plot_3d) axes = {&u_axis, &v_axis};
    if (parametric_mode && !last_plot_3d) axes = {&t_axis};
    if (polar_mode) axes.push_back(&r_axis);
    axes.insert(axes.end(), xyz_axes.begin(), xyz_axes.end());
    return axes;
}

void show_autoscale() {
    std::fputs("\tautoscaling is \t", stderr);
    // Held in a named vector because the loop compares each pointer with shown.back() to end the
    // line, which works as no axis is in the list twice.
    const std::vector<const axis_settings *> shown = axes_in_use();
    for (const axis_settings *axis : shown)
        std::fprintf(stderr, "%c: %s%s", axis->letter, on_off(axis->autoscale), axis == shown.back() ? "\n" : ", ");
}

void show_clip() {
    // The three flags are independent and each has a text for both states, so the output is three
    // lines in every combination.
    std::fprintf(stderr, "\tpoint clip is %s\n", on_off(clip_marks_at_border));
    std::fputs(clip_one_outside ? "\tdrawing and clipping lines between inrange and outrange points\n"
                                : "\tnot drawing lines between inrange and outrange points\n",
               stderr);
    std::fputs(clip_both_outside ? "\tdrawing and clipping lines between two outrange points\n"
                                 : "\tnot drawing lines between two outrange points\n",
               stderr);
}

void show_mapping() {
    // Cartesian is the fallback for any mode that is neither spherical nor cylindrical.
    const char *mode = mapping3d_mode == MAP3D_SPHERICAL     ? "spherical"
                       : mapping3d_mode == MAP3D_CYLINDRICAL ? "cylindrical"
                                                             : "cartesian";
    std::fprintf(stderr, "\tmapping for 3-d data is %s\n", mode);
}

void show_contour() {
    // With no contours drawn, the other contour settings are left unreported.
    if (contour_place == CONTOUR_NONE) {
        std::fputs("\tcontour for surfaces are not drawn\n", stderr);
        return;
    }
    // CONTOUR_NONE has been dealt with above, so what is neither base nor surface alone is
    // reported as both.
    const char *place = contour_place == CONTOUR_BASE      ? "grid base"
                        : contour_place == CONTOUR_SURFACE ? "surface"
                                                           : "grid base and surface";
    std::fprintf(stderr, "\tcontour for surfaces are drawn in %d levels on %s\n", contour_level_count, place);
    switch (contour_interpolation) {
    case CONTOUR_CUBIC_SPLINE:
        std::fprintf(stderr, "\t\tas cubic spline interpolation segments with %d pts\n", contour_points);
        break;
    case CONTOUR_BSPLINE:
        std::fprintf(stderr, "\t\tas bspline approximation segments of order %d with %d pts\n", bspline_order,
                     contour_points);
        break;
    default: std::fputs("\t\tas linear segments\n", stderr); break;
    }
    // contour_level_values changes meaning with the mode. In incremental mode element 0 is the
    // start and element 1 the step, in discrete mode the elements are the levels themselves, and
    // for automatic levels the array is not read here.
    switch (contour_level_mode) {
    case LEVELS_INCREMENTAL:
        std::fprintf(stderr, "\t\t%d incremental levels starting at %g, step %g, end %g\n", contour_level_count,
                     contour_level_values[0], contour_level_values[1],
                     contour_level_values[0] + contour_level_count * contour_level_values[1]);
        break;
    case LEVELS_DISCRETE:
        std::fprintf(stderr, "\t\t%d discrete levels at ", contour_level_count);
        // Ends the line itself, so no newline follows here.
        write_discrete_levels(stderr);
        break;
    default: std::fprintf(stderr, "\t\t%d automatic levels\n", contour_level_count); break;
    }
    // The same flag that show_clabel reports, in slightly different words.
    std::fprintf(stderr, "\t\tcontour line types are %s\n", clabel_flag ? "varied" : "all the same");
}

// The logarithmic axes as one list: "x (base 10) only", "x (base 10) and
// z (base 2)", "x (base 10), y (base 10) and z (base 2)".
void show_logscale() {
    // Collected before anything is printed, because the separators and the closing word depend on
    // how many axes there are.
    std::vector<const axis_settings *> logs;
    for (const axis_settings *axis : xyz_axes)
        if (axis->is_log) logs.push_back(axis);
    if (logs.empty()) {
        std::fputs("\tno logscaling\n", stderr);
        return;
    }
    std::fputs("\tlogscaling ", stderr);
    // Being first is tested before being last, so a single axis, which is both, gets no separator.
    // With three axes the separators are nothing, a comma and the word "and".
    for (std::size_t i = 0; i < logs.size(); ++i)
        std::fprintf(stderr, "%s%c (base %g)", i == 0 ? "" : i + 1 == logs.size() ? " and " : ", ", logs[i]->letter,
                     logs[i]->log_base);
    std::fputs(logs.size() == 1 ? " only\n" : "\n", stderr);
}

void show_variables() {
    std::fputs("\n\tVariables:\n", stderr);
    for (const user_variable *v = user_variable_list; v; v = v->next) {
        std::fprintf(stderr, "\t%s ", v->name.c_str());
        // An undefined variable is still listed by name, but its value is not read.
        if (v->is_undefined) {
            std::fputs("is undefined\n", stderr);
        } else {
            std::fputs("= ", stderr);
            disp_value(stderr, &v->value);
            std::fputc('\n', stderr);
        }
    }
}

// Labels and arrows print every record, or only the one whose tag is
// `tag` when it is above 0; they tell whether any record was printed.
bool show_labels(double tag) {
    bool found = false;
    for (const placed_label *l = label_list_head.get(); l; l = l->next.get()) {
        // Zero switches the filter off. As tag is a double, the comparison is made in that type,
        // and a number beyond the integer range simply matches no record. The loop runs on after a
        // match, so records sharing a tag are all printed.
        if (tag > 0 && l->tag != tag) continue;
        std::fprintf(stderr, "\tlabel %d \"%s\" at %g,%g,%g %s\n", l->tag, l->text.c_str(), l->x, l->y, l->z,
                     justification_word(l->justification));
        found = true;
    }
    return found;
}

// Has the same signature and result as show_labels so that show_tagged can take either one.
bool show_arrows(double tag) {
    bool found = false;
    for (const placed_arrow *a = arrow_list_head.get(); a; a = a->next.get()) {
        if (tag > 0 && a->tag != tag) continue;
        std::fprintf(stderr, "\tarrow %d from %g,%g,%g to %g,%g,%g%s\n", a->tag, a->from_x, a->from_y, a->from_z,
                     a->to_x, a->to_y, a->to_z, a->head ? "" : " (nohead)");
        found = true;
    }
    return found;
}

// The optional tag of show label and show arrow: 0 (every record) at the
// end of the command, else the expression's value truncated toward zero,
// which must be above 0.
double read_show_tag() {
    if (at_command_end()) return 0;
    // Kept because evaluation moves the cursor on, and the error below is to point at the first
    // token of the expression.
    int tag_token = current_token;
    tagged_value value;
    double tag = std::trunc(real_part(evaluate_constant_expression(&value)));
    // Written as a negated test so that a NaN is refused as well. The value is already truncated:
    // 2.9 selects tag 2, while 0.7 becomes 0 and is refused instead of passing for every record.
    if (!(tag > 0)) report_error_at_token("tag must be > zero", tag_token);
    return tag;
}

void show_tagged(bool (*show_records)(double), const char *not_found) {
    // The tag is read before anything is written, so a bad expression is reported without a blank
    // line ahead of it.
    double tag = read_show_tag();
    std::fputc('\n', stderr);
    // The left operand does the printing and must stay first: with the operands swapped, show
    // label without a tag would print no records. Finding nothing is an error when a tag was
    // given, while an empty list with tag 0 passes quietly.
    if (!show_records(tag) && tag > 0) report_error_at_token(not_found, current_token);
}
void show_label_item() { show_tagged(show_labels, "label not found"); }
void show_arrow_item() { show_tagged(show_arrows, "arrow not found"); }

void show_data_item() {
    // report_error_at_token does not return, so the cursor moves on past a matching keyword and
    // nothing else.
    if (!token_matches_abbrev(current_token, "s$tyle")) report_error_at_token("expecting keyword 'style'", current_token);
    ++current_token;
    std::fputc('\n', stderr);
    show_data_style();
}

void show_functions_item() {
    // Unlike in show_data_item, the style keyword is optional: without it the cursor stays where
    // it is and the user functions are listed. The style branch writes its own leading newline,
    // since the table row asks for none.
    if (token_matches_abbrev(current_token, "s$tyle")) {
        ++current_token;
        std::fputc('\n', stderr);
        show_function_style();
    } else {
        show_user_functions();
    }
}

void show_all() {
    print_version_banner();
    show_autoscale();
    show_border();
    show_boxwidth();
    show_clip();
    show_contour();
    show_dgrid3d();
    show_mapping();
    show_dummy_line();
    show_format();
    show_data_style();
    show_function_style();
    show_grid();
    // Tag 0 selects every record. The results are ignored because having no labels or arrows is no
    // error here.
    show_labels(0);
    show_arrows(0);
    show_key();
    show_logscale();
    show_offsets();
    show_output();
    show_parametric();
    show_polar();
    show_angles();
    show_samples();
    show_isosamples();
    show_view();
    show_surface();
    show_size();
    show_terminal();
    show_tics();
    show_time();
    // The ranges of t, u, v and r appear in the modes that use them, while show trange and its
    // like print them at any time.
    for (const axis_settings *axis : axes_in_use()) show_range(*axis);
    show_title();
    show_xlabel();
    show_ylabel();
    show_zlabel();
    show_zero();
    show_plot();
    show_variables();
    show_user_functions();
}

// ---------------------------------------------------------------------------
// The items in testing order: the first keyword that matches wins, so the
// order decides what an abbreviation means (show a is all, show t terminal).

struct show_item {
    // The $ ends the shortest form accepted: ti$cs takes ti, tic and tics, and tim$e needs at
    // least tim.
    const char *keyword;
    bool newline_first;   // one newline on standard error before the lines
    void (*show)();       // runs with the cursor after the keyword
};

// Label, arrow, data and function style have false because they write the newline themselves once
// their arguments are checked; the texts of variables and version already begin with one. The
// action table row must stay first, because find_show_item also reaches it by its index.
const show_item show_items[] = {
    {"ac$tion_table", false, show_last_action_table},
    {"ar$row", false, show_arrow_item},
    {"au$toscale", true, show_autoscale},
    {"bor$der", true, show_border},
    {"box$width", true, show_boxwidth},
    {"c$lip", true, show_clip},
    {"ma$pping", true, show_mapping},
    {"co$ntour", true, show_contour},
    {"da$ta", false, show_data_item},
    {"dg$rid3d", true, show_dgrid3d},
    {"du$mmy", true, show_dummy_line},
    {"fo$rmat", false, show_format},
    {"fu$nctions", false, show_functions_item},
    {"lo$gscale", true, show_logscale},
    {"of$fsets", true, show_offsets},
    {"o$utput", true, show_output},
    {"tit$le", true, show_title},
    {"xl$abel", true, show_xlabel},
    {"yl$abel", true, show_ylabel},
    {"zl$abel", true, show_zlabel},
    {"xzero$axis", true, show_xzeroaxis},
    {"yzero$axis", true, show_yzeroaxis},
    {"zeroa$xis", true, show_zeroaxis},
    {"la$bel", false, show_label_item},
    {"g$rid", true, show_grid},
    {"k$ey", true, show_key},
    {"p$lot", true, show_plot},
    {"par$ametric", true, show_parametric},
    {"pol$ar", true, show_polar},
    {"an$gles", true, show_angles},
    {"ti$cs", true, show_tics},
    {"tim$e", true, show_time},
    {"su$rface", true, show_surface},
    {"hi$dden3d", true, show_hidden3d},
    {"cla$bel", true, show_clabel},
    {"xti$cs", true, show_xtics},
    {"yti$cs", true, show_ytics},
    {"zti$cs", true, show_ztics},
    {"sa$mples", true, show_samples},
    {"isosa$mples", true, show_isosamples},
    {"si$ze", true, show_size},
    {"t$erminal", true, show_terminal},
    {"rr$ange", true, show_rrange},
    {"tr$ange", true, show_trange},
    {"ur$ange", true, show_urange},
    {"vi$ew", true, show_view},
    {"vr$ange", true, show_vrange},
    {"v$ariables", false, show_variables},
    {"ve$rsion", false, print_version_banner},
    {"xr$ange", true, show_xrange},
    {"yr$ange", true, show_yrange},
    {"zr$ange", true, show_zrange},
    {"z$ero", true, show_zero},
    {"a$ll", false, show_all},
};

// Passed whole as the error message when no row matches. The text is kept by hand and not built
// from show_items, so a new row needs its name added here too.
const char valid_show_options[] =
    "valid show options:  'action_table', 'all', 'angles', 'arrow', \n\t'autoscale', 'border', 'boxwidth', "
    "'clip', 'contour', 'data', \n\t'dgrid3d', 'dummy', 'format', 'function', 'grid', 'hidden', 'key', "
    "\n\t'label', 'logscale', 'mapping',  'offsets', 'output', 'plot', \n\t'parametric', 'polar', 'rrange', "
    "'samples', 'isosamples', 'view', \n\t'size', 'terminal', 'tics', 'ticslevel', 'time', 'title', "
    "'trange', \n\t'urange', 'vrange', 'variables', 'version', \n\t'xlabel', 'xrange', '{no}xtics', "
    "'xmtics', 'xdtics', '{no}xzeroaxis',\n\t'ylabel', 'yrange', '{no}ytics', 'ymtics', 'ydtics', "
    "'{no}yzeroaxis',\n \t'zero', '{no}zeroaxis', 'zlabel', 'zrange', '{no}ztics',\n \t'zmtics', 'zdtics'";

const show_item *find_show_item(int t) {
    // The word at is not a leading part of action_table, so no abbreviation would match it, and it
    // is given the first row directly.
    if (token_equals(t, "at")) return &show_items[0];
    for (const show_item &item : show_items)
        if (token_matches_abbrev(t, item.keyword)) return &item;
    return nullptr;
}

}  // namespace

void show_command() {
    // On entry the cursor is on the command word itself.
    ++current_token;
    const show_item *item = find_show_item(current_token);
    // An unknown word ends the command here, before the leading newline is written and before item
    // is used.
    if (!item) report_error_at_token(valid_show_options, current_token);
    // The handler relies on this step: label, arrow, data and functions read their arguments from
    // here on.
    ++current_token;
    if (item->newline_first) std::fputc('\n', stderr);
    item->show();
    // An error raised inside the handler does not come back here, so this reset and the closing
    // newline belong to completed output alone.
    prompt_line_visible = 0;
    std::fputc('\n', stderr);
}
