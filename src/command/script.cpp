// Command files. Each frame keeps what must be restored when its script ends
// and its own copy of the script's name, which error messages print.
#include "script.h"
#include <list>
#include "commands.h"
#include "expr/scanner.h"
#include "readline.h"

namespace {

struct script_frame {
    FILE *file;
    std::string name;
    const char *previous_file_name;
    int16 previous_interactive;
    int16 previous_line_number;
};

std::list<script_frame> script_stack;   // back() is the innermost script

void script_stack_push(FILE *file, const std::string &name) {
    script_stack.push_back({file, name, current_load_file_name, interactive_input, input_line_number});
}

bool script_stack_pop() {
    if (script_stack.empty()) return false;
    script_frame &top = script_stack.back();
    if (top.file) std::fclose(top.file);
    interactive_input = top.previous_interactive;
    input_line_number = top.previous_line_number;
    current_load_file_name = top.previous_file_name;
    script_stack.pop_back();
    return true;
}

}  // namespace

FILE *current_script_file() { return script_stack.empty() ? nullptr : script_stack.back().file; }
int script_depth() { return static_cast<int>(script_stack.size()); }

void script_stack_unwind() {
    while (script_stack_pop()) {
    }
}

void load_script(FILE *file, const std::string &name) {
    if (!file) report_system_error_at_token("Cannot open load file '" + name + "'", current_token);
    if (script_stack.size() >= MAX_SCRIPT_DEPTH) {
        std::fclose(file);
        report_error_with_reason("Cannot open load file '" + name + "'", current_token,
                                 "too many nested command files");
    }
    script_stack_push(file, name);
    interactive_input = 0;
    input_line_number = 0;
    current_load_file_name = script_stack.back().name.c_str();
    while (read_stream_logical_line(file)) {
        if (command_line.empty()) continue;
        prompt_line_visible = 0;
        run_command_line();
        // a load inside the script replaced the line; its own frame is gone
    }
    script_stack_pop();
}
