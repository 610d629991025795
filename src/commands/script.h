// Command files: a stack of open scripts.
#pragma once
#include <cstdio>
#include <string>

// Deeper nesting of load is refused: a file that loads itself ends in an
// error instead of exhausting open files and the stack.
constexpr int MAX_SCRIPT_DEPTH = 100;


// Runs the whole script from a file the caller opened for reading (null
// when the open failed, which is reported as "Cannot open load file '%s'"
// with the position of the caller's input). The script runs without prompts
// and with interactive_input 0; its errors name the file and line. Closes
// the file at its end. An error inside leaves through the exception with the
// frame still open: the command loop then calls script_stack_unwind.
void load_script(FILE *file, const std::string &name);

// The innermost script's stream (for reread), null when no script runs.
FILE *current_script_file();

// Closes every open script and gives interactive_input, input_line_number
// and current_load_file_name back their values outside all scripts.
void script_stack_unwind();

// The number of open scripts.
int script_depth();
