// The fit command: least-squares fitting of a user function's parameters
// to a data file with the Levenberg-Marquardt method.
#pragma once
#include <cstdio>
#include <string>
#include "expr/value.h"

// The stop limit for the relative change of chi-square: 1e-5 until a fit
// finds FIT_LIMIT strictly between 0 and 1, which then stays.
extern double fit_limit;

// The fit's error exit: the message behind 9 blanks and ending in an empty
// line goes to standard error, and as "BREAK: " and the message to the fit
// log when one is open, which is then closed; the command is abandoned.
[[noreturn]] void fit_error(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The user variable of that name (cut to 50 characters, added when missing)
// gets the value and is defined.
void fit_setvar(const std::string &name, const tagged_value &value);
// The real part of a variable holding a complex value, else 0.0.
double fit_get_real(const std::string &name);
// The value of a variable holding an integer, else 0.
int16 fit_get_int(const std::string &name);

// Runs the command in command_line (the dispatcher's line runner): the stop
// menu's Execute runs FIT_SCRIPT, or replot, through it.
using command_runner = int16_t (*)();

// The fit command: fits the parameters (their names, comma-separated) of the
// function to the columns of the data file, with the log in the fit log.
void run_fit(const std::string &function_text, const std::string &data_file, int x_column, int y_column,
             int error_column, const std::string &parameters, command_runner run_command);
// FIT_INDEX starts at 0.
void fit_init();

// The same output to both streams; a null second stream is skipped.
void print_to_both(FILE *first, FILE *second, const char *format, ...) __attribute__((format(printf, 3, 4)));
