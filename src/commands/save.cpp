// The writers of the save command: the settings as set commands, the user
// functions as typed, the user variables as assignments and the last plot
// command, in a file that load reads back to the same state.
//
// Numbers are written with the fewest digits that read back to the same
// value, and every line fits the line load reads: a text too long for its
// usual line is given in a line of its own, in the shortest form set takes.
#include "save.h"
#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <set>
#include <string>
#include "commands.h"
#include "base/replace_file.h"
#include "show.h"
#include "expr/scanner.h"
#include "expr/userdefs.h"
#include "term/term.h"

namespace {

// A file line holds 1023 characters with its newline.
constexpr std::size_t MAX_SAVED_LINE = MAX_LINE_LEN - 1;

// "" when the setting is on, "no" when it is off: "set %sborder".
const char *no_flag(int16 flag) { return flag ? "" : "no"; }
const char *autoscale_word(int16 flag) { return flag ? "autoscale" : "noautoscale"; }

std::string format(const char *pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char *pattern, ...) {
    char buffer[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

// The shortest "%g" form, of 6 to 17 digits, that reads back as the value.
std::string number(double v) {
    char text[40];
    for (int digits = 6; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, v);
        if (std::strtod(text, nullptr) == v) break;
    }
    return text;
}

// The same for a float32 setting, which set stores from the double it reads.
std::string number(float v) {
    char text[40];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(v));
        if (static_cast<float>(std::strtod(text, nullptr)) == v) break;
    }
    return text;
}

std::string point(double x, double y, double z) { return number(x) + "," + number(y) + "," + number(z); }

// A quoted text: between double quotes unless it holds one. The scanner
// has no escapes, and set takes no text holding both kinds of quote.
char quote_for(const std::string &text) { return text.find('"') == std::string::npos ? '"' : '\''; }
std::string quoted(const std::string &text) { return quote_for(text) + text + quote_for(text); }

void put(FILE *f, const std::string &line) {
    std::fputs(line.c_str(), f);
    std::fputc('\n', f);
}

bool fits(const std::string &line) { return line.size() <= MAX_SAVED_LINE; }

// The shortest line that gives the text to a command: its usual form,
// then with the option abbreviated and no blank before the quote, then
// without the closing quote, which the scanner adds back at the line's end
// (not for a text ending in a backslash, which would join the next line).
// A text that fits none of them could not have been typed either.
std::string text_line(const std::string &head, const std::string &short_head, const std::string &text) {
    std::string line = head + " " + quoted(text);
    if (fits(line)) return line;
    line = short_head + quoted(text);
    if (fits(line) || text.empty() || text.back() == '\\') return line;
    return short_head + quote_for(text) + text;
}

void write_function_lines(FILE *f) {
    for (const user_function *fn = user_function_list; fn; fn = fn->next)
        if (fn->has_definition) put(f, fn->definition_text);
}

// A value as a constant that reads back the same: an integer, a real with
// a "." or an exponent, a complex as {re, im}.
std::string constant_text(const tagged_value &v) {
    if (v.kind == INTEGER) return format("%d", v.integer_value);
    auto real = [](double x) {
        std::string t = number(x);
        if (t.find_first_of(".eE") == std::string::npos) t += ".0";
        return t;
    };
    if (v.im == 0.0) return real(v.re);
    return "{" + real(v.re) + ", " + real(v.im) + "}";
}

// Every variable but the first, the built-in pi.
void write_variable_lines(FILE *f) {
    for (const user_variable *v = user_variable_list ? user_variable_list->next : nullptr; v; v = v->next)
        if (!v->is_undefined) put(f, v->name + " = " + constant_text(v->value));
}

// The output description is "STDOUT" or the file name in single quotes.
void write_output_line(FILE *f) {
    const std::string &d = output_description;
    if (d.size() >= 2 && d.front() == '\'' && d.back() == '\'') {
        std::string name = d.substr(1, d.size() - 2);
        const char quote = name.find('\'') == std::string::npos ? '\'' : '"';
        std::string line = "set output " + (quote + name + quote);
        put(f, fits(line) ? line : text_line("set output", "set o", name));
    } else {
        put(f, d == "STDOUT" ? "set output " : "set output " + d);
    }
}

void write_format_lines(FILE *f) {
    for (const axis_settings *axis : xyz_axes)
        put(f, format("set format %c ", axis->letter) + quoted(axis->tic_format));
}

// The key's position outlives set key and set nokey.
void write_key_lines(FILE *f) {
    bool placed = key_pos_x != 0 || key_pos_y != 0 || key_pos_z != 0;
    if (key_placement == KEY_AT_POSITION || placed) put(f, "set key " + point(key_pos_x, key_pos_y, key_pos_z));
    if (key_placement == KEY_STANDARD) put(f, "set key");
    if (key_placement == KEY_OFF) put(f, "set nokey");
}

// Each label in tag order. A label whose line is too long gets its text in
// a line of its own, then its position; a text that fits only without the
// tag is given where the first free tag is the label's own, with empty
// labels filling the lower tags that are free until the end of the list.
void write_label_lines(FILE *f) {
    put(f, "set nolabel");
    std::set<int> used;
    std::set<int> fillers;
    for (const placed_label *l = label_list_head.get(); l; l = l->next.get()) {
        const std::string tag = format("%d", l->tag);
        const std::string rest = " at " + point(l->x, l->y, l->z) + " " + justification_word(l->justification);
        std::string line = "set label " + tag + " " + quoted(l->text) + rest;
        if (!fits(line)) {
            line = text_line("set label " + tag, "set la " + tag, l->text);
            if (!fits(line)) {
                for (int t = 1; t < l->tag; ++t)
                    if (used.insert(t).second) {
                        put(f, format("set label %d", t));
                        fillers.insert(t);
                    }
                line = text_line("set label", "set la", l->text);
            }
            put(f, line);
            line = "set label " + tag + rest;
        }
        put(f, line);
        used.insert(l->tag);
    }
    for (int t : fillers) put(f, format("set nolabel %d", t));
}

void write_arrow_lines(FILE *f) {
    put(f, "set noarrow");
    for (const placed_arrow *a = arrow_list_head.get(); a; a = a->next.get())
        put(f, format("set arrow %d from ", a->tag) + point(a->from_x, a->from_y, a->from_z) + " to " +
                   point(a->to_x, a->to_y, a->to_z) + (a->head ? "" : " nohead"));
}

// set nologscale with no axis keeps the bases, so a base that outlived its
// axis's logscale is given first and its flag cleared again.
void write_logscale_lines(FILE *f) {
    put(f, "set nologscale xyz");
    bool kept_base = false;
    for (const axis_settings *a : xyz_axes)
        if (!a->is_log && a->log_base != 0) {
            put(f, format("set logscale %c ", a->letter) + number(a->log_base));
            kept_base = true;
        }
    if (kept_base) put(f, "set nologscale");
    for (const axis_settings *a : xyz_axes)
        if (a->is_log) put(f, format("set logscale %c ", a->letter) + number(a->log_base));
}

void write_contour_lines(FILE *f) {
    static const char *const places[] = {"", " base", " surface", " both"};
    put(f, format("set %scontour%s", no_flag(contour_place),
                  contour_place >= 0 && contour_place <= CONTOUR_BOTH ? places[contour_place] : ""));
    put(f, format("set %sclabel", no_flag(clabel_flag)));
    put(f, format("set %shidden3d", no_flag(hidden3d_flag)));
    put(f, format("set cntrparam order %d", bspline_order));
    put(f, format("set cntrparam %s", contour_interpolation == CONTOUR_CUBIC_SPLINE ? "cubicspline"
                                      : contour_interpolation == CONTOUR_BSPLINE    ? "bspline"
                                                                                    : "linear"));
    switch (contour_level_mode) {
    case LEVELS_INCREMENTAL:
        // The count as it is: an end would be divided back into a count.
        put(f, format("set cntrparam levels auto %d", contour_level_count));
        put(f, "set cntrparam levels incremental " + number(contour_level_values[0]) + "," +
                   number(contour_level_values[1]));
        break;
    case LEVELS_DISCRETE: {
        int count = contour_level_count < MAX_DISCRETE_LEVELS ? contour_level_count : MAX_DISCRETE_LEVELS;
        std::string line = "set cntrparam levels discrete " + number(contour_level_values[0]);
        for (int i = 1; i < count; ++i) line += "," + number(contour_level_values[i]) + " ";
        put(f, line);
        break;
    }
    default: put(f, format("set cntrparam levels auto %d", contour_level_count)); break;
    }
    put(f, format("set cntrparam points %d", contour_points));
}

// A title or axis label with its shifts; a text too long for that line is
// given alone and the shifts after it.
void write_text_lines(FILE *f, const char *name, const char *short_name, const std::string &text, int16 shift_x,
                      int16 shift_y) {
    const std::string shifts = format("%d,%d", shift_x, shift_y);
    std::string line = format("set %s ", name) + quoted(text) + " " + shifts;
    if (fits(line)) {
        put(f, line);
        return;
    }
    put(f, text_line(format("set %s", name), format("set %s", short_name), text));
    put(f, format("set %s ", name) + shifts);
}

void write_axis_label_lines(FILE *f, const axis_settings &axis) {
    const std::string name = axis.letter + std::string("label");
    const std::string short_name = axis.letter + std::string("l");
    write_text_lines(f, name.c_str(), short_name.c_str(), axis.label_text, axis.label_shift_x, axis.label_shift_y);
}

void write_range_line(FILE *f, const axis_settings &axis) {
    put(f, format("set %crange [", axis.letter) + number(axis.range_min) + " : " + number(axis.range_max) + "]");
}

// Each axis's range, and the x, y and z labels before their ranges. A u or
// v range clears the axis's autoscale flag, which nothing sets again: an
// autoscaled u or v axis at its initial range gets no line.
void write_range_and_label_lines(FILE *f) {
    for (const axis_settings *axis : all_axes) {
        bool splot_parameter = axis == &u_axis || axis == &v_axis;
        if (splot_parameter && axis->autoscale && axis->range_min == -5 && axis->range_max == 5) continue;
        if (std::find(xyz_axes.begin(), xyz_axes.end(), axis) != xyz_axes.end()) write_axis_label_lines(f, *axis);
        write_range_line(f, *axis);
    }
}

// One line per axis: a bare set noautoscale would clear the others too.
void write_autoscale_lines(FILE *f) {
    for (const axis_settings *a : autoscale_axes) put(f, format("set %s %c", autoscale_word(a->autoscale), a->letter));
}

// A tic list in one line; when the usual form is too long, in the shortest
// form set takes. A list that set took from one line may still not fit,
// when its positions were typed as expressions whose values need more
// digits: it is written whole all the same, as no command adds to a list.
std::string tic_list_line(char axis, const tic_list_entry *first) {
    auto entries = [first](const char *label_gap, const char *comma) {
        std::string text;
        for (const tic_list_entry *e = first; e; e = e->next.get()) {
            if (e->label) text += quoted(e->label.get()) + label_gap;
            text += number(e->position);
            if (e->next) text += comma;
        }
        return text;
    };
    std::string line = format("set %ctics (", axis) + entries(" ", ", ") + ")";
    if (fits(line)) return line;
    return format("set %ct(", axis) + entries("", ",") + ")";
}

std::string tic_definition_text(char axis, const tic_spec *spec) {
    std::string line = format("set %ctics", axis);
    switch (spec->kind) {
    case TICS_SERIES:
        line += " " + number(spec->start) + "," + number(spec->increment);
        if (spec->end < huge_sentinel) line += "," + number(spec->end);
        break;
    case TICS_USER_LIST: return tic_list_line(axis, spec->first.get());
    case TICS_MONTHS: line += format("\nset %cmtics", axis); break;
    case TICS_DAYS: line += format("\nset %cdtics", axis); break;
    }
    return line;
}

// Runs write on a new version of the named file, which replaces the old one
// only once it is written whole. A file that cannot be made is reported, and
// so is a write that failed (a full disk): the old file then stays as it was.
void save_to(const std::string &name, void (*write)(FILE *)) {
    replacing_file file(name);
    if (!file.stream()) {
        errno = file.error();
        report_system_error_at_token("Cannot open save file", current_token);
    }
    write(file.stream());
    int error = file.finish_writing();
    if (!error) error = file.move_into_place();
    if (error) {
        errno = error;
        report_system_error_at_token("Cannot write save file", current_token);
    }
}

void write_everything(FILE *f) {
    write_set_commands(f);
    write_function_lines(f);
    write_variable_lines(f);
    put(f, replot_text);
}

}  // namespace

void write_tics_command(FILE *f, const axis_settings &axis) {
    if (axis.tics_shown) {
        put(f, tic_definition_text(axis.letter, &axis.tic_spec));
        return;
    }
    // The definition outlives set noxtics.
    if (axis.tic_spec.kind != TICS_COMPUTED) put(f, tic_definition_text(axis.letter, &axis.tic_spec));
    put(f, format("set no%ctics", axis.letter));
}

void write_set_commands(FILE *f) {
    std::fprintf(f, "set terminal %s %s\n", current_row().driver_name, saved_terminal_options().c_str());
    write_output_line(f);
    put(f, format("set %sclip points", no_flag(clip_marks_at_border)));
    put(f, format("set %sclip one", no_flag(clip_one_outside)));
    put(f, format("set %sclip two", no_flag(clip_both_outside)));
    put(f, format("set %sborder", no_flag(border_shown)));
    put(f, box_width_setting >= 0 ? "set boxwidth " + number(box_width_setting) : "set boxwidth");
    // The grid's size outlives set nodgrid3d.
    if (dgrid3d_enabled || dgrid3d_rows != 10 || dgrid3d_cols != 10 || dgrid3d_norm != 1)
        put(f, format("set dgrid3d %d,%d, %d", dgrid3d_rows, dgrid3d_cols, dgrid3d_norm));
    if (!dgrid3d_enabled && (dgrid3d_rows != 10 || dgrid3d_cols != 10 || dgrid3d_norm != 1)) put(f, "set nodgrid3d");
    static const char *const mappings[] = {"cartesian", "spherical", "cylindrical"};
    put(f, format("set mapping %s", mapping3d_mode >= 0 && mapping3d_mode <= MAP3D_CYLINDRICAL
                                        ? mappings[mapping3d_mode]
                                        : "cartesian"));
    write_format_lines(f);
    put(f, format("set %sgrid", no_flag(grid_shown)));
    write_key_lines(f);
    write_label_lines(f);
    write_arrow_lines(f);
    write_logscale_lines(f);
    put(f, "set offsets " + number(range_pad_left) + ", " + number(range_pad_right) + ", " + number(range_pad_top) +
               ", " + number(range_pad_bottom));
    put(f, format("set %spolar", no_flag(polar_mode)));
    put(f, format("set angles %s", angles_are_degrees ? "degrees" : "radians"));
    // set parametric and set noparametric give the dummy names of their mode:
    // the names come after them.
    put(f, format("set %sparametric", no_flag(parametric_mode)));
    put(f, "set dummy " + dummy_name_1 + "," + dummy_name_2);
    put(f, "set view " + number(view_rot_x) + ", " + number(view_rot_z) + ", " + number(view_scale) + ", " +
               number(view_scale_z));
    put(f, format("set samples %d, %d", sampling_rate_1, sampling_rate_2));
    put(f, format("set isosamples %d, %d", iso_sampling_rate_1, iso_sampling_rate_2));
    put(f, format("set %ssurface", no_flag(surface_drawn)));
    write_contour_lines(f);
    put(f, "set size " + number(x_size_factor) + "," + number(y_size_factor));
    put(f, format("set data style %s", plot_style_word(data_plot_style)));
    put(f, format("set function style %s", plot_style_word(function_plot_style)));
    put(f, format("set %sxzeroaxis", no_flag(x_axis_line_shown)));
    put(f, format("set %syzeroaxis", no_flag(y_axis_line_shown)));
    put(f, format("set tics %s", tics_point_inward ? "in" : "out"));
    put(f, "set ticslevel " + number(tics_level));
    for (const axis_settings *axis : xyz_axes) write_tics_command(f, *axis);
    write_text_lines(f, "title", "tit", title_text, title_shift_x, title_shift_y);
    // The stamp's shifts outlive set notime.
    if (date_stamp_shown || date_stamp_shift_x || date_stamp_shift_y)
        put(f, format("set time %d,%d", date_stamp_shift_x, date_stamp_shift_y));
    if (!date_stamp_shown) put(f, "set notime");
    write_range_and_label_lines(f);
    write_autoscale_lines(f);
    put(f, "set zero " + number(zero_threshold));
}

void write_functions_file(const std::string &name) { save_to(name, write_function_lines); }
void write_variables_file(const std::string &name) { save_to(name, write_variable_lines); }
void write_settings_file(const std::string &name) { save_to(name, write_set_commands); }
void write_everything_file(const std::string &name) { save_to(name, write_everything); }
