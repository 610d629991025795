// Choosing the terminal and the output file, the list of terminals, and the
// binary reopen of the output for the printer drivers.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "command/settings.h"
#include "expr/scanner.h"
#include "term.h"

bool at_command_end() { return current_token >= token_count || token_equals(current_token, ";"); }

void list_drivers() {
    std::fputs("\nAvailable terminal types:\n", stderr);
    for (const output_driver &row : output_driver_table)
        std::fprintf(stderr, "  %15s  %s\n", row.driver_name, row.driver_summary);
    std::fputs("\n", stderr);
}

// The typed text must be a prefix of the row's name; the first matching row
// wins only when no later row matches too.
int16 select_driver_by_name(std::string_view name) {
    int16 found = -1;
    for (int16 row = 0; row < DRIVER_COUNT; ++row) {
        if (!std::string_view(output_driver_table[row].driver_name).starts_with(name)) continue;
        if (found != -1) return -2;
        found = row;
    }
    if (found < 0) return found;
    current_driver = found;
    driver_ready = 0;
    if (interactive_input)
        std::fprintf(stderr, "Terminal type set to '%s'\n", output_driver_table[found].driver_name);
    return found;
}

int16 select_driver_from_token(int16 token) {
    if (token_is_number(token)) report_error_at_token("terminal name expected", token);
    int16 row = select_driver_by_name(token_text(token));
    if (row == -1) report_error_at_token("unknown terminal type; type just 'set terminal' for a list", token);
    if (row == -2)
        report_error_at_token("ambiguous terminal name; type just 'set terminal' for a list", token);
    return row;
}

void select_driver_from_environment() {
    const char *name = std::getenv("ZAVTERM");
    if (!name || !*name) return;
    int16 row = select_driver_by_name(name);
    if (row == -1) std::fprintf(stderr, "Unknown terminal name '%s'\n", name);
    if (row == -2) std::fprintf(stderr, "Ambiguous terminal name '%s'\n", name);
}

void output_redirect_hook(int16) {}

// Files are the same in text and binary mode here, and reopening with "wb"
// would empty a file that already holds earlier pictures: nothing to do.
void reopen_output_binary() {}

namespace {

void close_output_file() {
    if (output_file != stdout) std::fclose(output_file);
}

}  // namespace

void set_terminal_option() {
    if (at_command_end()) {
        list_drivers();
        prompt_line_visible = 0;
        return;
    }
    if (current_driver != 0 && driver_ready) {
        release_device_if_ready();
        std::fflush(output_file);
    }
    const int16 previous = current_driver;
    current_driver = select_driver_from_token(current_token);
    ++current_token;
    // The options text always describes the terminal in use: when options
    // are refused before the driver wrote its text, another terminal's text
    // does not stay; the same terminal keeps its own.
    if (current_driver != previous) {
        driver_options_text.clear();
        driver_saved_options.reset();
    }
    if (current_driver != 0) current_row().parse_options();
    if (interactive_input && !driver_options_text.empty())
        std::fprintf(stderr, "Options are '%s'\n", driver_options_text.c_str());
}

void set_output_option() {
    release_device_if_ready();
    if (at_command_end()) {
        output_redirect_hook(4);
        close_output_file();
        output_file = stdout;
        driver_ready = 0;
        output_description = "STDOUT";
        return;
    }
    if (!token_is_string(current_token)) report_error_at_token("expecting filename", current_token);
    std::string name = copy_quoted_token(current_token);
    FILE *file = std::fopen(name.c_str(), "w");
    if (!file) report_system_error_at_token("cannot open file; output not changed", current_token);
    close_output_file();
    output_file = file;
    driver_ready = 0;
    output_description = "'" + name + "'";
    output_redirect_hook(1);
    ++current_token;
}
