// The writers of the save command: the settings as set commands, the user
// functions as typed, the user variables as assignments and the last plot
// command, in a file that load reads back.
#include "command/save.h"
#include <cerrno>
#include <memory>
#include <string>
#include "command/commands.h"
#include "command/show.h"
#include "expr/scanner.h"
#include "expr/userdefs.h"
#include "term/term.h"

namespace {

// "" when the setting is on, "no" when it is off: "set %sborder".
const char *no_flag(int16 flag) { return flag ? "" : "no"; }
const char *autoscale_word(int16 flag) { return flag ? "autoscale" : "noautoscale"; }

// Lets save_to close the file even when the writer leaves by an exception.
struct file_closer {
    void operator()(FILE *f) const noexcept { std::fclose(f); }
};

// Runs write on the file a save command opened, then closes it. A file that
// could not be opened is reported, and so is a write that failed (a full
// disk, a stream not open for writing): the error stays on the stream until
// the buffer is flushed and the file closed, and must not pass for a saved
// file.
void save_to(FILE *file, void (*write)(FILE *)) {
    // The report has to leave the function here: the code below hands file to ferror and fclose,
    // which need an open stream.
    if (!file) report_system_error_at_token("Cannot open save file", current_token);
    std::unique_ptr<FILE, file_closer> owner(file);
    // Cleared so that an error number left by earlier work is not taken for a failure of this
    // save. Where a failure leaves errno at 0, EIO stands in for it below.
    errno = 0;
    write(file);
    int error = 0;
    // fflush brings out errors of text still in the buffer; ferror catches a write that already
    // failed inside the writer, whose own print calls are not checked.
    if (std::fflush(file) != 0 || std::ferror(file)) error = errno ? errno : EIO;
    // The owner gives the file up before the close, so it is not closed a second time. The close
    // runs even after an earlier error, and the first error is the one kept.
    if (std::fclose(owner.release()) != 0 && !error) error = errno ? errno : EIO;
    if (error) {
        // The close may have changed errno, so the first error is put back before the report.
        errno = error;
        report_system_error_at_token("Cannot write save file", current_token);
    }
}

// Functions without a definition are skipped, as there is no text to write for them. The text goes
// through "%s", so a percent sign in a definition is copied as it is.
void write_function_lines(FILE *f) {
    for (const user_function *fn = user_function_list; fn; fn = fn->next)
        if (fn->has_definition) std::fprintf(f, "%s\n", fn->definition_text.c_str());
}

// Every variable but the first, the built-in pi.
void write_variable_lines(FILE *f) {
    // An empty list has no first entry to step over, hence the null test. Undefined variables are
    // left out, having no value to assign; the others become lines such as "a = 5".
    for (const user_variable *v = user_variable_list ? user_variable_list->next : nullptr; v; v = v->next) {
        if (v->is_undefined) continue;
        std::fprintf(f, "%s = ", v->name.c_str());
        disp_value(f, &v->value);
        std::fputc('\n', f);
    }
}

// The output description is "STDOUT" or the file name in single quotes;
// a name holding a single quote is written between double quotes.
void write_output_line(FILE *f) {
    // For STDOUT the line stays a bare "set output". For 'a.dat', 7 characters with its quotes,
    // the middle 5 are taken and quoted afresh. The size test keeps a lone quote from counting as
    // both the opening and the closing one; any other text is written unchanged.
    std::fputs("set output ", f);
    const std::string &d = output_description;
    if (d.size() >= 2 && d.front() == '\'' && d.back() == '\'')
        write_quoted_text(f, d.substr(1, d.size() - 2), '\'');
    else if (d != "STDOUT")
        std::fputs(d.c_str(), f);
    std::fputc('\n', f);
}

void write_format_line(FILE *f, char axis, const std::string &format) {
    std::fprintf(f, "set format %c ", axis);
    write_quoted_text(f, format, '"');
    std::fputc('\n', f);
}

void write_key_line(FILE *f) {
    // Any placement other than the two named ones is written as an explicit position, with all
    // three coordinates.
    switch (key_placement) {
    case KEY_STANDARD: std::fputs("set key\n", f); break;
    case KEY_OFF: std::fputs("set nokey\n", f); break;
    default: std::fprintf(f, "set key %g,%g,%g\n", key_pos_x, key_pos_y, key_pos_z); break;
    }
}

// The file first clears the labels, so that loading it into a session that already has some leaves
// just the saved ones. Each label keeps its tag.
void write_label_lines(FILE *f) {
    std::fputs("set nolabel\n", f);
    for (const placed_label *l = label_list_head.get(); l; l = l->next.get()) {
        std::fprintf(f, "set label %d ", l->tag);
        write_quoted_text(f, l->text, '"');
        std::fprintf(f, " at %g,%g,%g %s\n", l->x, l->y, l->z, justification_word(l->justification));
    }
}

// Arrows are cleared first for the same reason as labels. The head is the default, so only an
// arrow without one gets a closing word, "nohead".
void write_arrow_lines(FILE *f) {
    std::fputs("set noarrow\n", f);
    for (const placed_arrow *a = arrow_list_head.get(); a; a = a->next.get())
        std::fprintf(f, "set arrow %d from %g,%g,%g to %g,%g,%g%s\n", a->tag, a->from_x, a->from_y, a->from_z,
                     a->to_x, a->to_y, a->to_z, a->head ? "" : " nohead");
}

// All axes are made linear first, then each logarithmic axis is turned on with its own base, as in
// "set logscale x 10".
void write_logscale_lines(FILE *f) {
    std::fputs("set nologscale\n", f);
    if (x_is_log) std::fprintf(f, "set logscale x %g\n", x_log_base);
    if (y_is_log) std::fprintf(f, "set logscale y %g\n", y_log_base);
    if (z_is_log) std::fprintf(f, "set logscale z %g\n", z_log_base);
}

// The contour line is made of two parts that both depend on contour_place: 0 gives "set
// nocontour", 1 gives "set contour base". The newline comes from the table, and the range test
// keeps a value outside it from indexing past its end.
void write_contour_lines(FILE *f) {
    static const char *const places[] = {"\n", " base\n", " surface\n", " both\n"};
    std::fprintf(f, "set %scontour%s", no_flag(contour_place),
                 contour_place >= 0 && contour_place <= CONTOUR_BOTH ? places[contour_place] : "\n");
    std::fprintf(f, "set %sclabel\n", no_flag(clabel_flag));
    std::fprintf(f, "set %shidden3d\n", no_flag(hidden3d_flag));
    std::fprintf(f, "set cntrparam order %d\n", bspline_order);
    std::fprintf(f, "set cntrparam %s\n", contour_interpolation == CONTOUR_CUBIC_SPLINE ? "cubicspline"
                                          : contour_interpolation == CONTOUR_BSPLINE    ? "bspline"
                                                                                        : "linear");
    std::fputs("set cntrparam levels ", f);
    switch (contour_level_mode) {
    // The file holds start, step and end, while the program keeps start, step and count, so the
    // end is worked out: start 0, step 0.5 and count 4 give "incremental 0,0.5,2".
    case LEVELS_INCREMENTAL:
        std::fprintf(f, "incremental %g,%g,%g\n", contour_level_values[0], contour_level_values[1],
                     contour_level_values[0] + contour_level_count * contour_level_values[1]);
        break;
    case LEVELS_DISCRETE:
        // No newline is added in this case; ending the line is left to write_discrete_levels.
        std::fputs("discrete ", f);
        write_discrete_levels(f);
        break;
    default: std::fprintf(f, "auto %d\n", contour_level_count); break;
    }
    std::fprintf(f, "set cntrparam points %d\n", contour_points);
}

// A title or axis label with its shifts.
void write_text_line(FILE *f, const char *name, const std::string &text, int16 shift_x, int16 shift_y) {
    std::fprintf(f, "set %s ", name);
    write_quoted_text(f, text, '"');
    std::fprintf(f, " %d,%d\n", shift_x, shift_y);
}

// Low comes before high, as in "set xrange [-10 : 10]". The %g conversion gives six significant
// digits.
void write_range_line(FILE *f, char axis, double low, double high) {
    std::fprintf(f, "set %crange [%g : %g]\n", axis, low, high);
}

// With x and y both off the third line is a bare set noautoscale, which
// clears r and t as well when the file is read back (z is set again by the
// line after it).
void write_autoscale_lines(FILE *f) {
    std::fprintf(f, "set %s %c\n", autoscale_word(r_autoscale), 'r');
    std::fprintf(f, "set %s %c\n", autoscale_word(t_autoscale), 't');
    // An axis that is off leaves a blank in place of its letter: with x on and y off the line
    // reads "set autoscale x" and a trailing blank.
    std::fprintf(f, "set %s %c%c\n", autoscale_word(x_autoscale || y_autoscale), x_autoscale ? 'x' : ' ',
                 y_autoscale ? 'y' : ' ');
    std::fprintf(f, "set %s %c\n", autoscale_word(z_autoscale), 'z');
}

}  // namespace

// The spec is read only when the tics are shown; otherwise one "set noxtics" line is all. Each
// path ends its last line with a newline.
void write_tics_command(FILE *f, int16 shown, char axis, const tic_spec *spec) {
    if (!shown) {
        std::fprintf(f, "set no%ctics\n", axis);
        return;
    }
    std::fprintf(f, "set %ctics", axis);
    // A kind without a case here adds nothing, which leaves the plain "set xtics".
    switch (spec->kind) {
    case TICS_SERIES:
        // An end at or above huge_sentinel marks a series without an end, so only start and step
        // are written: "set xtics 0,5" against "set xtics 0,5,20".
        if (spec->end >= huge_sentinel)
            std::fprintf(f, " %g,%g", spec->start, spec->increment);
        else
            std::fprintf(f, " %g,%g,%g", spec->start, spec->increment, spec->end);
        break;
    case TICS_USER_LIST:
        std::fputs(" (", f);
        write_tic_list(f, spec->first.get(), true);
        std::fputc(')', f);
        break;
    // Month and day tics take two lines: the plain "set xtics" begun above is ended here, and "set
    // xmtics" or "set xdtics" follows it.
    case TICS_MONTHS: std::fprintf(f, "\nset %cmtics", axis); break;
    case TICS_DAYS: std::fprintf(f, "\nset %cdtics", axis); break;
    }
    std::fputc('\n', f);
}

void write_set_commands(FILE *f) {
    std::fprintf(f, "set terminal %s %s\n", current_row().driver_name, saved_terminal_options().c_str());
    write_output_line(f);
    std::fprintf(f, "set %sclip points\n", no_flag(clip_marks_at_border));
    std::fprintf(f, "set %sclip one\n", no_flag(clip_one_outside));
    std::fprintf(f, "set %sclip two\n", no_flag(clip_both_outside));
    std::fprintf(f, "set %sborder\n", no_flag(border_shown));
    // A negative width means that none was set, and is written as the command without a number.
    if (box_width_setting >= 0)
        std::fprintf(f, "set boxwidth %g\n", box_width_setting);
    else
        std::fputs("set boxwidth\n", f);
    if (dgrid3d_enabled) std::fprintf(f, "set dgrid3d %d,%d, %d\n", dgrid3d_rows, dgrid3d_cols, dgrid3d_norm);
    std::fprintf(f, "set dummy %s,%s\n", dummy_name_1.c_str(), dummy_name_2.c_str());
    write_format_line(f, 'x', x_tic_format);
    write_format_line(f, 'y', y_tic_format);
    write_format_line(f, 'z', z_tic_format);
    std::fprintf(f, "set %sgrid\n", no_flag(grid_shown));
    write_key_line(f);
    write_label_lines(f);
    write_arrow_lines(f);
    write_logscale_lines(f);
    // The order of the four offsets is left, right, top, bottom.
    std::fprintf(f, "set offsets %g, %g, %g, %g\n", range_pad_left, range_pad_right, range_pad_top,
                 range_pad_bottom);
    std::fprintf(f, "set %spolar\n", no_flag(polar_mode));
    std::fprintf(f, "set angles %s\n", angles_are_degrees ? "degrees" : "radians");
    std::fprintf(f, "set %sparametric\n", no_flag(parametric_mode));
    std::fprintf(f, "set view %g, %g, %g, %g\n", view_rot_x, view_rot_z, view_scale, view_scale_z);
    std::fprintf(f, "set samples %d, %d\n", sampling_rate_1, sampling_rate_2);
    std::fprintf(f, "set isosamples %d, %d\n", iso_sampling_rate_1, iso_sampling_rate_2);
    std::fprintf(f, "set %ssurface\n", no_flag(surface_drawn));
    write_contour_lines(f);
    std::fprintf(f, "set size %g,%g\n", x_size_factor, y_size_factor);
    std::fprintf(f, "set data style %s\n", plot_style_word(data_plot_style));
    std::fprintf(f, "set function style %s\n", plot_style_word(function_plot_style));
    std::fprintf(f, "set %sxzeroaxis\n", no_flag(x_axis_line_shown));
    std::fprintf(f, "set %syzeroaxis\n", no_flag(y_axis_line_shown));
    std::fprintf(f, "set tics %s\n", tics_point_inward ? "in" : "out");
    std::fprintf(f, "set ticslevel %g\n", tics_level);
    write_tics_command(f, xtics_shown, 'x', &x_tic_spec);
    write_tics_command(f, ytics_shown, 'y', &y_tic_spec);
    write_tics_command(f, ztics_shown, 'z', &z_tic_spec);
    write_text_line(f, "title", title_text, title_shift_x, title_shift_y);
    if (date_stamp_shown)
        std::fprintf(f, "set time %d,%d\n", date_stamp_shift_x, date_stamp_shift_y);
    else
        std::fputs("set notime\n", f);
    write_range_line(f, 'r', r_range_min, r_range_max);
    write_range_line(f, 't', t_range_min, t_range_max);
    write_range_line(f, 'u', u_range_min, u_range_max);
    write_range_line(f, 'v', v_range_min, v_range_max);
    write_text_line(f, "xlabel", xlabel_text, xlabel_shift_x, xlabel_shift_y);
    write_range_line(f, 'x', x_range_min, x_range_max);
    write_text_line(f, "ylabel", ylabel_text, ylabel_shift_x, ylabel_shift_y);
    write_range_line(f, 'y', y_range_min, y_range_max);
    write_text_line(f, "zlabel", zlabel_text, zlabel_shift_x, zlabel_shift_y);
    write_range_line(f, 'z', z_range_min, z_range_max);
    // Written after all the range lines, so that the autoscale flags have the last word when the
    // file is loaded.
    write_autoscale_lines(f);
    std::fprintf(f, "set zero %g\n", zero_threshold);
}

// These writers hand the open file over to save_to, which closes it on success and on failure, so
// a caller must not use it afterwards. A null file is reported there as one that could not be
// opened.
void write_functions_file(FILE *file) { save_to(file, write_function_lines); }
void write_variables_file(FILE *file) { save_to(file, write_variable_lines); }
void write_settings_file(FILE *file) { save_to(file, write_set_commands); }

void write_everything_file(FILE *file) {
    // The lambda captures nothing, which is what lets it pass as the plain function pointer
    // save_to takes. All parts share one open file, and its errors are checked once at the end.
    save_to(file, [](FILE *f) {
        write_set_commands(f);
        write_function_lines(f);
        write_variable_lines(f);
        // The plot command comes last, because loading runs the lines in order and it may need the
        // settings, functions and variables above it. With no plot command yet this is an empty
        // line, which load_script skips.
        std::fprintf(f, "%s\n", replot_text.c_str());
    });
}
