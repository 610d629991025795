// The scanner splits command_line into token_table; the token functions are
// the only way the parsers read the line; the reporters abandon a command.
#include "scanner.h"
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/utsname.h>

// Turns a line into entries of token_table, each a start and length within the line, with a value
// as well if it is a numeric constant. Parsers then walk the entries through current_token, and
// the token functions compare or copy the text by looking it up in command_line again, so that
// line must stay as it was scanned. Errors from the scan and from the parsers go through the same
// reporters, which print a caret under the token's start and throw command_abort.
std::string command_line;
// The extra entry is for the end mark that scan_line writes after the last token.
scanned_token token_table[MAX_TOKENS + 1];
// scan_line returns the count but does not store it here; the token tests answer no for any index
// from token_count on.
int16 token_count = 0;
int16 current_token = 0;
int16 scan_token_index = 0;

int16 interactive_input = 0;
int16 prompt_line_visible = 0;
int16 input_line_number = 0;
const char *current_load_file_name = nullptr;

static const char PROMPT[] = "quenlow> ";
static const char PROMPT_BLANKS[] = "         ";   // the prompt's width

static bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
static bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
static bool is_digit(char c) { return c >= '0' && c <= '9'; }
static bool is_name_char(char c) { return is_letter(c) || is_digit(c) || c == '_'; }

const char *system_name_text() {
    static std::string name;
    if (name.empty()) {
        struct utsname u;
        name = (uname(&u) == 0 && u.sysname[0]) ? std::string(u.sysname) + " " : "Linux ";
    }
    return name.c_str();
}

// The character at i, or the terminator past the end.
static char char_at(const std::string &s, std::size_t i) { return i < s.size() ? s[i] : '\0'; }

// Returns the number of characters used. A sign is not part of the number, so "-5" is two tokens;
// a point or an exponent makes it real.
int16 scan_number(const char *text) {
    scanned_token &tok = token_table[scan_token_index];
    const char *p = text;
    bool is_real = false;
    while (is_digit(*p)) ++p;
    if (*p == '.') {
        is_real = true;
        ++p;
        while (is_digit(*p)) ++p;
    }
    if (*p == 'e' || *p == 'E') {
        is_real = true;
        ++p;
        if (*p == '+' || *p == '-') ++p;
        if (!is_digit(*p)) {
            // Moves the caret to where the digit is missing: for "1e+x" the start moves by 3, to
            // the "x".
            tok.start = static_cast<int16>(tok.start + (p - text));
            report_error_at_token("expecting exponent", scan_token_index);
        }
        while (is_digit(*p)) ++p;
    }
    tok.is_symbol = 0;
    std::string digits(text, p);
    if (is_real) {
        make_complex(&tok.constant, std::strtod(digits.c_str(), nullptr), 0.0);
    } else {
        long value = 0;
        for (char c : digits) {
            value = value * 10 + (c - '0');
            // Tested after each digit, so value never passes 327679 and cannot overflow, however
            // many digits follow.
            if (value > 32767) report_error_at_token("integer overflow; change to floating point", scan_token_index);
        }
        make_integer(&tok.constant, static_cast<int>(value));
    }
    return static_cast<int16>(p - text);
}

void reject_substitution() {
    report_error_at_token(std::string("substitution not supported by ") + system_name_text(), scan_token_index);
}

// A complex constant "{re, im}" at position pos; returns its length.
static int scan_complex(const std::string &line, std::size_t pos) {
    scanned_token &tok = token_table[scan_token_index];
    double re = 0, im = 0;
    char brace = 0;
    // sscanf skips blanks and reads signs, so "{-1, 2}" is one constant. Reading the closing
    // character as a third item rejects "{1, 2" and "{1, 2 x}".
    if (std::sscanf(line.c_str() + pos + 1, "%lf , %lf %c", &re, &im, &brace) != 3 || brace != '}')
        report_error_at_token("invalid complex constant", scan_token_index);
    // sscanf does not tell how far it read, so the brace is searched for. For "{1,2}" at pos 0 it
    // is at 4, and the length is 5.
    std::size_t end = pos + 2;
    while (char_at(line, end) != '}') {
        if (char_at(line, end) == '\0') report_error_at_token("no matching '}'", scan_token_index);
        ++end;
    }
    tok.is_symbol = 0;
    make_complex(&tok.constant, re, im);
    return static_cast<int>(end - pos + 1);
}

// Returns the token count. The line is changed when a quote is left open. Positions refer to this
// line while the token functions read command_line, so both must hold the same text.
int16 scan_line(std::string &line) {
    std::size_t pos = 0;
    scan_token_index = 0;
    while (scan_token_index < MAX_TOKENS && char_at(line, pos) != '\0') {
        char c = line[pos];
        if (is_blank(c)) {
            ++pos;
            continue;
        }
        scanned_token &tok = token_table[scan_token_index];
        // Set before the token is examined, because an error below puts the caret at this start.
        tok.start = static_cast<int16>(pos);
        tok.length = 1;
        tok.is_symbol = 1;
        // A comment ends the scan; the end entry takes over this slot.
        if (c == '#') break;
        if (is_letter(c) || c == '_') {
            while (is_name_char(char_at(line, pos + tok.length))) ++tok.length;
        } else if (is_digit(c) || c == '.') {
            tok.length = scan_number(line.c_str() + pos);
        } else if (c == '{') {
            tok.length = static_cast<int16>(scan_complex(line, pos));
        } else if (c == '\'' || c == '"') {
            std::size_t close = line.find(c, pos + 1);
            if (close == std::string::npos) {
                // An unclosed string runs to the end of the line and gets its quote appended, so
                // every string token has both quotes for the copying functions to strip.
                line.push_back(c);
                close = line.size() - 1;
            }
            tok.length = static_cast<int16>(close - pos + 1);
        } else if (c == '`') {
            reject_substitution();
        } else if (std::strchr("%()+,-/:;?[]^~", c)) {
            // one character
        } else if (c == '!' || c == '<' || c == '>') {
            if (char_at(line, pos + 1) == '=') ++tok.length;
        } else if (c == '&' || c == '*' || c == '=' || c == '|') {
            // Doubled characters make one token: "&&", "**", "==", "||".
            if (char_at(line, pos + 1) == c) ++tok.length;
        } else {
            report_error_at_token("invalid character", scan_token_index);
        }
        pos += tok.length;
        ++scan_token_index;
    }
    // Gives errors past the last token a caret position: "1+" yields two tokens and an end entry
    // at 2, just after the "+".
    scanned_token &end = token_table[scan_token_index];
    end.start = static_cast<int16>(pos);
    end.length = 0;
    end.is_symbol = 0;
    return scan_token_index;
}

// Lets the parsers look ahead to t + 1 without checking the range themselves.
static bool valid_token(int t) { return t >= 0 && t < token_count; }

std::string token_text(int t) {
    if (!valid_token(t)) return std::string();
    return command_line.substr(token_table[t].start, token_table[t].length);
}

// Complex constants count as numbers too.
int token_is_number(int t) { return valid_token(t) && !token_table[t].is_symbol; }

int token_is_name(int t) {
    if (!valid_token(t) || !token_table[t].is_symbol) return 0;
    char c = command_line[token_table[t].start];
    return is_letter(c) || c == '_';
}

int token_is_string(int t) {
    if (!valid_token(t) || !token_table[t].is_symbol) return 0;
    char c = command_line[token_table[t].start];
    return c == '\'' || c == '"';
}

int token_equals(int t, const char *text) {
    if (!valid_token(t) || !token_table[t].is_symbol) return 0;
    std::size_t n = std::strlen(text);
    return n == static_cast<std::size_t>(token_table[t].length) &&
           command_line.compare(token_table[t].start, n, text) == 0;
}

bool at_command_end() { return current_token >= token_count || token_equals(current_token, ";"); }

// The "$" in keyword marks where the abbreviation may stop. With "pl$ot", the tokens "pl", "plo"
// and "plot" match; "p" ends before the "$" and "plots" runs past the keyword, so both fail.
// Without a "$" the whole word is needed.
int token_matches_abbrev(int t, const char *keyword) {
    if (!valid_token(t) || !token_table[t].is_symbol) return 0;
    const char *tok = command_line.c_str() + token_table[t].start;
    int len = token_table[t].length;
    bool dollar_met = false;
    int i = 0;
    while (i < len) {
        if (*keyword == tok[i]) {
            ++keyword;
            ++i;
        } else if (*keyword == '$' && !dollar_met) {
            dollar_met = true;
            ++keyword;
        } else {
            return 0;
        }
    }
    return dollar_met || *keyword == '$' || *keyword == '\0';
}

int token_has_char(int t, char c) {
    if (!valid_token(t) || !token_table[t].is_symbol) return 0;
    return std::memchr(command_line.c_str() + token_table[t].start, c, token_table[t].length) != nullptr;
}

// Accepts "f =", "f(x) =" and "f(x, y) =", with only names between the parentheses, so "f(2) ="
// fails. "f(x) == 1" is no definition, as "==" is a token of its own. Only looks ahead;
// current_token stays put.
int starts_definition(int t) {
    if (!token_is_name(t)) return 0;
    if (token_equals(t + 1, "=")) return 1;
    if (!token_equals(t + 1, "(")) return 0;
    int i = t + 2;
    if (!token_is_name(i)) return 0;
    ++i;
    while (token_equals(i, ",")) {
        if (!token_is_name(i + 1)) return 0;
        i += 2;
    }
    return token_equals(i, ")") && token_equals(i + 1, "=");
}

std::string copy_token_name(int t) { return token_text(t).substr(0, MAX_ID_LEN); }

// Drops the first and last character without looking at them, so the caller should know that the
// token is a string.
static std::string quoted_inside(int t, std::size_t limit) {
    if (!valid_token(t) || token_table[t].length < 2) return std::string();
    return command_line.substr(token_table[t].start + 1, token_table[t].length - 2).substr(0, limit);
}

std::string copy_quoted_token(int t) { return quoted_inside(t, MAX_ID_LEN); }
std::string copy_quoted_token_long(int t) { return quoted_inside(t, 1024); }
std::string copy_quoted_file_name(int t) { return quoted_inside(t, std::string::npos); }

// Takes the text from the line itself, blanks between tokens included, less trim characters at
// each end. The indexes are not checked, so both must name scanned tokens.
static std::string span_text(int first, int last, int trim) {
    std::size_t begin = token_table[first].start + trim;
    std::size_t end = token_table[last].start + token_table[last].length - trim;
    // substr throws for a begin past the end, and end - begin would wrap to a huge length if end
    // were smaller.
    if (begin > command_line.size()) begin = command_line.size();
    if (end > command_line.size()) end = command_line.size();
    if (end < begin) end = begin;
    return command_line.substr(begin, end - begin);
}

std::string copy_token_span(int first, int last) { return span_text(first, last, 0); }
void dup_token_span(std::string &dest, int first, int last) { dest = span_text(first, last, 0); }
void dup_quoted_token_span(std::string &dest, int first, int last) { dest = span_text(first, last, 1); }

// Makes no check: a token that is not a number may still hold a constant from an earlier line.
void token_constant(tagged_value *dest, int t) { *dest = token_table[t].constant; }

void fold_to_lower(std::string &s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

// Each run of blanks becomes one space, also at the ends and inside quotes. Offsets shift, so
// tokens scanned before the change no longer fit the string.
void squeeze_blanks(std::string &s) {
    std::string out;
    bool in_blank = false;
    for (char c : s) {
        if (is_blank(c)) {
            if (!in_blank) out.push_back(' ');
            in_blank = true;
        } else {
            out.push_back(c);
            in_blank = false;
        }
    }
    s = out;
}

// The prompt line and the caret under token t.
static void print_caret_line(int t) {
    if (!prompt_line_visible) std::fprintf(stderr, "\n%s%s\n", PROMPT, command_line.c_str());
    std::string caret = PROMPT_BLANKS;
    int start = token_table[t < 0 ? 0 : (t > MAX_TOKENS ? MAX_TOKENS : t)].start;
    // Tabs are copied as tabs so that the caret lines up with the line printed above it.
    for (int i = 0; i < start && i < static_cast<int>(command_line.size()); ++i)
        caret.push_back(command_line[i] == '\t' ? '\t' : ' ');
    std::fprintf(stderr, "%s^\n", caret.c_str());
}

static void print_position() {
    if (interactive_input) return;
    if (current_load_file_name)
        std::fprintf(stderr, "\"%s\", line %d: ", current_load_file_name, input_line_number);
    else
        std::fprintf(stderr, "line %d: ", input_line_number);
}

// Never returns, and callers rely on the throw to stop. With t = -1 no caret is printed, for
// errors that belong to no single token.
void report_error_at_token(const std::string &message, int t) {
    if (t != -1) print_caret_line(t);
    std::fputs(PROMPT_BLANKS, stderr);
    print_position();
    std::fprintf(stderr, "%s\n\n", message.c_str());
    throw command_abort();
}

// Ends right after the position, so that the caller can add the reason in parentheses.
static void print_system_error_head(const std::string &message, int t) {
    if (t != -1) print_caret_line(t);
    std::fprintf(stderr, "%s%s\n", PROMPT_BLANKS, message.c_str());
    std::fputs(PROMPT_BLANKS, stderr);
    print_position();
}

void report_system_error_at_token(const std::string &message, int t) {
    // Saved first, since the printing below may change errno.
    int err = errno;
    print_system_error_head(message, t);
    if (err > 0 && err < 4096)
        std::fprintf(stderr, "(%s)\n\n", std::strerror(err));
    else
        std::fprintf(stderr, "unknown errno %d\n\n", err);
    throw command_abort();
}

void report_error_with_reason(const std::string &message, int t, const std::string &reason) {
    print_system_error_head(message, t);
    std::fprintf(stderr, "(%s)\n\n", reason.c_str());
    throw command_abort();
}
