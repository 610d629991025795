// Reading logical lines: the keyboard through the line editor, or a stream.
#pragma once
#include <cstdio>
#include <string>
#include "expr/value.h"

// One logical line into command_line; 1 at the end of input, else 0.
int16 read_logical_line(const char *prompt);

// One logical line of a stream into command_line, joining lines that end
// in a backslash; false at the end of the stream with nothing read. Counts
// physical lines in input_line_number.
bool read_stream_logical_line(FILE *stream);

// The line editor (interactive input only): the typed line, or false when
// ^D was typed on an empty line.
bool edit_line(const char *prompt, std::string &line);
void history_append(const std::string &line);
