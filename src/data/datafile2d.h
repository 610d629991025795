// 2-D text data files read into a curve, and the pieces every text data
// reader shares: the open stream, the line reader, the number fields, the
// read-format check.
#pragma once
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include "base/input_file.h"
#include "base/plot_records.h"
#include "expr/userdefs.h"

// The widest field a read format may name: a line of the DOS readers'
// buffer. Lines themselves are read whole, however long.
constexpr int DATA_FIELD_WIDTH_MAX = 1024;

// Reads a text stream the way the data readers see it: one whole line per
// next(), with its line end, a CR before the line end removed.
class data_line_reader {
public:
    // file_token: where a read error of the stream is reported.
    data_line_reader(FILE *file, int file_token);
    // The next line into text(); false at the end of the stream.
    bool next();
    const char *text() const { return line_.c_str(); }   // NUL-terminated
    std::size_t length() const { return line_.size(); }
    // The stream is read in blocks of this many bytes.
    static constexpr std::size_t BLOCK = 1 << 16;

private:
    bool refill();
    FILE *file_;
    int file_token_;
    std::unique_ptr<char[]> block_;
    std::size_t pos_ = 0, end_ = 0;
    std::string line_;
};

// The fields of a data line are separated by white space (blank, tab, line
// end, vertical tab, form feed, carriage return). A field is a number when
// it starts with a digit, "-", "+" or "."; its value is the longest decimal
// number at its start (no "inf", "nan" or hexadecimal forms), and a sign
// alone gives 0. Every text data reader reads its numbers so.
inline bool is_field_space(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}
inline bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }
inline bool starts_number(char ch) { return is_digit(ch) || ch == '-' || ch == '+' || ch == '.'; }
inline const char *skip_field_space(const char *s) {
    while (is_field_space(*s)) ++s;
    return s;
}
// Past the field at s, to the white space or the end behind it.
inline const char *skip_field(const char *s) {
    while (*s != '\0' && !is_field_space(*s)) ++s;
    return s;
}
double leading_decimal(const char *s);

// A value a data point can hold: finite and within huge_sentinel, the
// largest magnitude the program keeps (an evaluated value beyond it is
// undefined too, and a range setting cannot be given beyond it).
inline bool data_value_held(double v) { return v <= huge_sentinel && v >= -huge_sentinel; }

// A data point that a line could not give a value to: undefined, with
// coordinates that mean nothing (zero keeps them defined for the table
// output).
constexpr plot_point undefined_data_point() { return plot_point{undefined_point, 0, 0, 0, 0, 0}; }

// Opens the data file named by the quoted token t; reports "can't open data
// file" with the system's reason at t. The file closes with its owner,
// however the read ends.
input_file_owner open_data_file(int t);

// Refuses, at token t, a read format that a scan into max_values float
// targets could not take: it may hold literal text, white space, "%%" and
// the conversions %f %e %g %E %G, each with an optional "*" and a width, at
// most max_values of them storing a value.
void check_read_format(const std::string &format, int max_values, int t);

// The item options after a 2-D data file name.
struct curve_file_options {
    std::unique_ptr<action_table> through;   // "thru" expression, or null
    bool using_given = false;
    int16 columns[5] = {1, 2, 3, 4, 5};      // 0 the point counter, -1 not given
    std::string format;                      // empty: fields split at white space
};

// Consumes "thru" expr, "using" columns and a read format at current_token.
// The thru expression is compiled for the function through_function, whose
// first argument slot is to receive the value.
void parse_curve_file_options(curve_file_options &options, user_function &through_function);

// Reads the file named by the quoted token at current_token, with its
// thru/using/format options, into the curve; the thru expression becomes
// the body of the frame's through_function (none without "thru"), and the x
// range widens while the frame autoscales it.
void read_curve_file(plot_curve *curve, plot_frame &frame);

// Stores point i and applies the thru function, the logarithms and the x
// range. A value it cannot hold (data_value_held; 1e999 reads as
// infinite), as read or as the thru function makes it, and a thru function
// undefined for a value, make the point undefined.
void store_curve_point(plot_curve *curve, point_count i, double x, double y, double ylow, double yhigh,
                       double width, plot_frame &frame);

// Replaces *value by its logarithm for an axis whose base has the natural
// logarithm base_ln; returns the point's new status.
int16 log_scale_value(int16 status, double *value, double base_ln);

// Marks and widens for the y range once the item's style is known: marks
// points outside a fixed y range, widens the y range while the frame
// autoscales it.
void check_curve_y_range(plot_curve *curve, const plot_frame &frame);
