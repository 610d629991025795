// The console keyboard of the line editor: the terminal in character-at-a-
// time mode and its keys translated to the editor's editing codes.
#pragma once

// The descriptor keys are read from: standard input (tests use a pipe).
extern int console_input_fd;

// Character-at-a-time input without echo (Ctrl-C still raises the
// interrupt signal). Both do nothing when the input is not a terminal;
// leaving restores exactly the mode found on entering.
void enter_raw_mode();
void leave_raw_mode();

// Gives the terminal its mode back at once; only async-signal-safe calls,
// for the handler of a signal that ends the program.
void restore_terminal_mode_from_signal();

// Raw mode for the lifetime of the guard, so that every way out of the
// editor (a typed line, ^D, an error, Ctrl-C) gives the terminal back.
class raw_mode_guard {
public:
    raw_mode_guard() { enter_raw_mode(); }
    ~raw_mode_guard() { leave_raw_mode(); }
    raw_mode_guard(const raw_mode_guard &) = delete;
    raw_mode_guard &operator=(const raw_mode_guard &) = delete;
};

// The code of a control key: ctrl_key('A') is 1.
constexpr int ctrl_key(char letter) { return letter & 0x1f; }

// read_dos_key's result when the input has gone away (end of file, hang-up).
constexpr int KEY_CLOSED = -1;

// Waits for one key and returns its character code (0-255). Escape alone
// gives ^U; the terminal's arrow, Home, End and Delete sequences give the
// editing codes ^P ^N ^F ^B ^A ^E ^D (Ctrl-Left ^A, Ctrl-Right ^E); any
// other sequence gives 0, which the editor ignores. A Ctrl-C noticed while
// waiting leaves raw mode and runs the interrupt action, which abandons the
// command.
int read_dos_key();
