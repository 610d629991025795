// Command files. Each frame keeps what must be restored when its script ends
// and its own copy of the script's name, which error messages print.
#include "script.h"
#include <cerrno>
#include <new>
#include "commands.h"
#include "expr/scanner.h"
#include "base/memory.h"
#include "input/readline.h"

namespace {

struct script_frame {
    FILE *file;                        // null when the open failed
    std::string name;                  // current_load_file_name points here
    const char *previous_file_name;
    int16 previous_interactive;
    int16 previous_line_number;
    script_frame *previous_frame;
};

script_frame *script_stack_top = nullptr;
int open_scripts = 0;

// False when there is no memory for the frame.
bool script_stack_push(FILE *file, const std::string &name) {
    void *block = checked_alloc(sizeof(script_frame), nullptr);
    if (!block) return false;
    script_stack_top = new (block) script_frame{file, name, current_load_file_name, interactive_input,
                                                input_line_number, script_stack_top};
    ++open_scripts;
    return true;
}

int16 script_stack_pop() {
    script_frame *top = script_stack_top;
    if (!top) return 0;
    if (top->file) std::fclose(top->file);
    interactive_input = top->previous_interactive;
    input_line_number = top->previous_line_number;
    current_load_file_name = top->previous_file_name;
    script_stack_top = top->previous_frame;
    --open_scripts;
    top->~script_frame();
    free_block(top);
    return 1;
}

}  // namespace

FILE *current_script_file() { return script_stack_top ? script_stack_top->file : nullptr; }
int script_depth() { return open_scripts; }

void script_stack_unwind() {
    while (script_stack_pop()) {
    }
}

void load_script(FILE *file, const std::string &name) {
    const int open_error = errno;   // why the caller's open failed
    std::string refusal = "Cannot open load file '" + name + "'";
    if (file && open_scripts >= MAX_SCRIPT_DEPTH) {
        std::fclose(file);
        report_error_with_reason(refusal, current_token, "too many nested command files");
    }
    if (!script_stack_push(file, name)) {
        if (file) std::fclose(file);
        report_error_at_token("not enough memory to load file", current_token);
    }
    // Reported before the state switches, so the position is the caller's.
    if (!file) {
        errno = open_error;
        report_system_error_at_token(refusal, current_token);
    }
    interactive_input = 0;
    input_line_number = 0;
    current_load_file_name = script_stack_top->name.c_str();
    while (read_stream_logical_line(file)) {
        if (command_line.empty()) continue;
        prompt_line_visible = 0;   // an error shows the line again above its caret
        run_command_line();        // exit and quit end only this line
    }
    script_stack_pop();
}
