// The scanner, the token table, the token tests and the error reporters.
#pragma once
#include <string>
#include <stdexcept>
#include "value.h"

constexpr int MAX_TOKENS = 400;
constexpr int MAX_LINE_LEN = 1023;   // characters of a logical line
constexpr int MAX_ID_LEN = 50;        // names and short quoted texts

struct scanned_token {
    int16 is_symbol = 0;
    tagged_value constant;
    int16 start = 0;
    int16 length = 0;
};

// The logical line being run. The scanner may append a closing quote.
extern std::string command_line;
extern scanned_token token_table[MAX_TOKENS + 1];
extern int16 token_count;
extern int16 current_token;
extern int16 scan_token_index;

// State read by the error reporters.
extern int16 interactive_input;
extern int16 prompt_line_visible;
extern int16 input_line_number;
extern const char *current_load_file_name;  // null outside command files

// Thrown by the error reporters and Ctrl-C; caught by the command loop,
// which is the restart point of the program.
struct command_abort : std::exception {
    const char *what() const noexcept override { return "command abandoned"; }
};

int16 scan_line(std::string &line);
int16 scan_number(const char *text);
[[noreturn]] void reject_substitution();

int token_is_number(int t);
int token_is_name(int t);
int token_is_string(int t);
int token_equals(int t, const char *text);
// current_token is at the end of the line or at ";" (the end of a command).
bool at_command_end();
int token_matches_abbrev(int t, const char *keyword);
int token_has_char(int t, char c);
int starts_definition(int t);

std::string copy_token_name(int t);           // at most 50 characters
std::string copy_quoted_token(int t);         // without quotes, at most 50
std::string copy_quoted_token_long(int t);    // without quotes, at most 1024
// A quoted file name without its quotes, whole: a name cut short would open
// another file than the one named (the system refuses one beyond its limit).
std::string copy_quoted_file_name(int t);
std::string copy_token_span(int first, int last);
void dup_token_span(std::string &dest, int first, int last);
void dup_quoted_token_span(std::string &dest, int first, int last);
void token_constant(tagged_value *dest, int t);
std::string token_text(int t);                // the token's characters

void fold_to_lower(std::string &s);
void squeeze_blanks(std::string &s);

// Print the message (with a caret under token t unless t is -1) and abandon
// the command. Never return.
[[noreturn]] void report_error_at_token(const std::string &message, int t);
[[noreturn]] void report_system_error_at_token(const std::string &message, int t);
// The system-error layout with a reason of our own in place of the
// system's text for the error number.
[[noreturn]] void report_error_with_reason(const std::string &message, int t, const std::string &reason);

// The system's name as error messages give it ("Linux ").
const char *system_name_text();
