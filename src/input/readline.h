// Reading logical lines: the keyboard through the line editor, or a stream.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include "expr/value.h"

// One logical line into command_line: physical lines ending in a backslash
// are joined to the next (after the prompt "> " at the keyboard). Returns 1
// at the end of input, else 0. The prompt is written only in interactive
// input. A logical line longer than 1023 characters is refused with
// "Input line too long".
int16 read_logical_line(const char *prompt);

// One logical line of a stream into command_line (redirected standard input
// and command files): a CR before a newline is dropped, a backslash at the
// end joins the next physical line, and each physical line read adds one to
// input_line_number. A physical line that does not fit is skipped to its end
// and refused with "Input line too long". False at the end of the stream
// with nothing read.
bool read_stream_logical_line(FILE *stream);

// What the line editor ended with.
enum class edit_status {
    line,       // a line was typed (possibly empty)
    control_d,  // ^D on an empty line
    closed,     // the terminal has gone away
};

// The line editor: writes the prompt and lets the user type and edit a line
// of at most 1023 characters (see the key table in readline.cpp). The
// terminal is back in its normal mode whenever this returns or throws.
edit_status edit_line(const char *prompt, std::string &line);

// Reads a line with the editor (with the prompt in interactive input, else
// with none), adds it to the history unless it is empty, and puts at most n
// characters of it into dest; dest is unchanged unless a line was typed.
edit_status read_with_editor(std::string &dest, std::size_t n, const char *prompt);

// The command history: every non-empty line typed, newest last; it has no
// limit and lives as long as the program.
struct history_entry {
    char *line;
    history_entry *older;
    history_entry *newer;
};
extern history_entry *history_newest;   // null while the history is empty
void history_append(const std::string &line);
