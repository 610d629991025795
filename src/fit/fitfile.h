// The fit's files: its log, parameter files and their rewriting by update,
// and the small text functions their readers share.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// The log of the running fit (null when none is open) and the name the next
// fit logs to: FIT_LOG when set at the start of a fit (a value ending in "/"
// names a directory that gets "fit.log"), else the name used last.
extern FILE *fit_log;
extern std::string fit_log_name;

// Opens the log for appending for the lifetime of the guard and writes the
// head of a fit's record; any log that was open before is restored after.
class fit_log_guard {
public:
    fit_log_guard(const std::string &data_file, int x_column, int y_column);
    ~fit_log_guard();
    fit_log_guard(const fit_log_guard &) = delete;
    fit_log_guard &operator=(const fit_log_guard &) = delete;

private:
    FILE *outer_;
};


// Reads the parameter file of a fit: the free parameters are appended to
// names and values, the fixed ones set as user variables; the reading is
// logged.
void read_parameter_file(const std::string &file, std::vector<std::string> &names, std::vector<double> &values);

// The update command: writes the file again with the fitted parameters' values
// (the old file kept as a backup).
void fit_update(const std::string &file);

// Text functions.
// True when the text holds only blanks, tabs and newlines before a "#" or
// its end.
bool fit_is_blank_line(const char *text);
// The next word at cursor: leading blanks, tabs and "=" are skipped; the
// word ends at a blank, "=", tab, newline or the end, reported as the
// delimiter; the cursor moves behind the delimiter, or stays at the end.
// False (no word) at the end of the text or at a newline.
bool fit_next_word(const char *&cursor, std::string &word, char &delimiter);
// True when every character is a letter, digit or "_".
bool fit_is_identifier(const std::string &text);
// Splits a path behind its last "/": the directory keeps the "/"; a path
// without one has an empty directory.
void fit_directory_part(const std::string &path, std::string &directory, std::string &name);
