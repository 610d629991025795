// Command files: a stack of open scripts.
#pragma once
#include <cstdio>
#include <string>

// Deeper nesting of load is refused (each level holds an open file).
constexpr int MAX_SCRIPT_DEPTH = 100;

// Runs the whole script from an opened file (null when the open failed,
// which is reported as "Cannot open load file"). Closes the file.
void load_script(FILE *file, const std::string &name);
FILE *current_script_file();
void script_stack_unwind();
int script_depth();
