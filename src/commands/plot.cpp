// The plot, splot and replot commands: each makes the plot frame of the
// command, reads its range brackets into the frame's autoscale copies and
// the range settings, chooses the dummy names, then hands the item list and
// the frame to the 2-D or the 3-D evaluator. replot runs the saved text of
// the last plot again, with further items appended.
#include <exception>
#include <string>
#include "commands.h"
#include "settings/parsers.h"
#include "plot2d.h"
#include "plot3d.h"
#include "settings/settings.h"
#include "expr/parse.h"
#include "expr/scanner.h"
#include "term/term.h"

int16 last_plot_3d = 0;

void parse_range_brackets(const range_bracket *brackets, int count, int *names) {
    for (int i = 0; i < count; ++i) names[i] = -1;
    for (int i = 0; i < count && token_equals(current_token, "["); ++i) {
        const range_bracket &b = brackets[i];
        ++current_token;
        if (b.name_allowed && token_is_name(current_token) && token_equals(current_token + 1, "=")) {
            names[i] = current_token;
            current_token += 2;
        }
        if (parse_range_bounds(&b.axis->range_min, &b.axis->range_max)) *b.autoscale_now = 0;
        if (!token_equals(current_token, "]")) report_error_at_token("']' expected", current_token);
        ++current_token;
    }
}

void save_replot_text(int last_token) {
    if (plot_start_token == -1) return;
    replot_text = copy_token_span(plot_start_token, last_token);
    plot_start_token = -1;
}

namespace {

// A plot command needs a terminal chosen with "set term".
void require_terminal() {
    if (current_driver == 0) report_error_at_token("use 'set term' to set terminal type first", current_token);
}

// The dummy name of the command: the one a bracket gave at name_token (-1:
// none), else the setting's.
std::string command_dummy_name(int name_token, const std::string &setting) {
    return name_token >= 0 ? copy_token_name(name_token) : setting;
}

// An autoscaled axis's range is emptied to its sentinels for the values to
// widen. A command that fails before any value widened it would leave the
// range at its sentinels, which later plots refuse and save writes out: such
// a range goes back to what it was before the command. A range that values
// widened keeps what they made of it.
class sentinel_ranges_restored_on_failure {
public:
    sentinel_ranges_restored_on_failure() {
        for (std::size_t i = 0; i < all_axes.size(); ++i) {
            ranges_[i].low_value = all_axes[i]->range_min;
            ranges_[i].high_value = all_axes[i]->range_max;
        }
    }
    ~sentinel_ranges_restored_on_failure() {
        if (std::uncaught_exceptions() <= exceptions_on_entry_) return;
        for (std::size_t i = 0; i < all_axes.size(); ++i) {
            axis_settings &axis = *all_axes[i];
            if (axis.range_min != huge_sentinel && axis.range_max != -huge_sentinel) continue;
            axis.range_min = ranges_[i].low_value;
            axis.range_max = ranges_[i].high_value;
        }
    }
    sentinel_ranges_restored_on_failure(const sentinel_ranges_restored_on_failure &) = delete;
    sentinel_ranges_restored_on_failure &operator=(const sentinel_ranges_restored_on_failure &) = delete;

private:
    // The ranges of the axes in the order of all_axes. No plot command
    // writes the r range: it is put back only as it already is.
    struct saved_range {
        double low_value = 0, high_value = 0;
    };
    saved_range ranges_[all_axes.size()];
    int exceptions_on_entry_ = std::uncaught_exceptions();
};

}  // namespace

void begin_2d_frame(plot_frame &frame) {
    last_plot_3d = 0;
    if (parametric_mode && dummy_name_1 == "u") dummy_name_1 = "t";
    frame.t_autoscale_now = t_axis.autoscale;
    frame.x_autoscale_now = x_axis.autoscale;
    frame.y_autoscale_now = y_axis.autoscale;
    require_terminal();

    const range_bracket normal[] = {
        {&x_axis, &frame.x_autoscale_now, true},
        {&y_axis, &frame.y_autoscale_now, false},
    };
    const range_bracket parametric[] = {
        {&t_axis, &frame.t_autoscale_now, true},
        {&x_axis, &frame.x_autoscale_now, false},
        {&y_axis, &frame.y_autoscale_now, false},
    };
    int names[3];
    if (parametric_mode)
        parse_range_brackets(parametric, 3, names);
    else
        parse_range_brackets(normal, 2, names);
    command_dummy_names[0] = command_dummy_name(names[0], dummy_name_1);
    parse_target_function = &frame.function;
}

void begin_3d_frame(plot_frame &frame) {
    last_plot_3d = 1;
    if (parametric_mode && dummy_name_1 == "t") {
        dummy_name_1 = "u";
        dummy_name_2 = "v";
    }
    frame.u_autoscale_now = u_axis.autoscale;
    frame.v_autoscale_now = v_axis.autoscale;
    frame.x_autoscale_now = x_axis.autoscale;
    frame.y_autoscale_now = y_axis.autoscale;
    frame.z_autoscale_now = z_axis.autoscale;
    require_terminal();

    // Normal mode: x and y, then z; a fourth and fifth bracket set y and z
    // again.
    const range_bracket normal[] = {
        {&x_axis, &frame.x_autoscale_now, true},
        {&y_axis, &frame.y_autoscale_now, true},
        {&z_axis, &frame.z_autoscale_now, false},
        {&y_axis, &frame.y_autoscale_now, false},
        {&z_axis, &frame.z_autoscale_now, false},
    };
    const range_bracket parametric[] = {
        {&u_axis, &frame.u_autoscale_now, true},
        {&v_axis, &frame.v_autoscale_now, true},
        {&x_axis, &frame.x_autoscale_now, false},
        {&y_axis, &frame.y_autoscale_now, false},
        {&z_axis, &frame.z_autoscale_now, false},
    };
    int names[5];
    parse_range_brackets(parametric_mode ? parametric : normal, 5, names);
    command_dummy_names[0] = command_dummy_name(names[0], dummy_name_1);
    command_dummy_names[1] = command_dummy_name(names[1], dummy_name_2);
    parse_target_function = &frame.function;
}

// The frame of the command lives while it is evaluated and drawn; its
// records are freed with it however the command ends.
void plot_command() {
    sentinel_ranges_restored_on_failure ranges;
    plot_frame frame;
    begin_2d_frame(frame);
    evaluate_2d_plot(frame);
    check_output_stream();
}

void splot_command() {
    sentinel_ranges_restored_on_failure ranges;
    plot_frame frame;
    begin_3d_frame(frame);
    evaluate_3d_plot(frame);
    check_output_stream();
}

void replot_command() {
    if (token_equals(current_token, "[")) report_error_at_token("cannot set range with replot", current_token);
    // Later commands on the line run from the rebuilt line, but only the
    // items are kept in the saved text: a kept "; replot" would make every
    // later replot run itself again without end.
    std::string later_commands;
    if (current_token < token_count && !token_equals(current_token, ";")) {
        const scanned_token &last = token_table[token_count - 1];
        const std::size_t begin = token_table[current_token].start;
        const std::size_t end = last.start + last.length;
        if (replot_text.size() + (end - begin) > MAX_LINE_LEN)
            report_error_at_token("plot line too long with replot arguments", current_token);
        int separator = current_token;
        while (separator < token_count && !token_equals(separator, ";")) ++separator;
        const std::size_t items_end =
            separator < token_count ? token_table[separator - 1].start + token_table[separator - 1].length : end;
        if (separator < token_count) later_commands = command_line.substr(token_table[separator].start, end - token_table[separator].start);
        replot_text += ",";
        replot_text += command_line.substr(begin, items_end - begin);
    }
    command_line = replot_text + later_commands;
    prompt_line_visible = 0;
    // The saved text is the whole command already: a plot that failed before
    // saving its own text must not make the rebuilt line save itself again
    // from the failed command's keyword position.
    plot_start_token = -1;
    token_count = scan_line(command_line);
    current_token = 1;
    if (last_plot_3d)
        splot_command();
    else
        plot_command();
}
