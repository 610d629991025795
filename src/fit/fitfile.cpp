// The fit's log, its parameter files and the update command that rewrites
// them from the current values of the user variables.
#include "fitfile.h"
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include "fit.h"
#include "base/input_file.h"
#include "base/replace_file.h"
#include "data/datafile2d.h"
#include "term/term.h"

// Keeps the log of a running fit, reads starting values from parameter files and writes current
// values back into them. A fit_log_guard opens the log and publishes it in fit_log;
// read_parameter_file writes there without a test, so a guard has to be alive before it is called.
// Reading and updating both go through a file line by line and share parse_parameter_line, so they
// agree on what a valid line is. fit_update takes its values from the user variables, not from the
// file. Failures leave through fit_error, which does not return.
FILE *fit_log = nullptr;
std::string fit_log_name = "fit.log";

namespace {

// Below the 50 characters at which fit_setvar cuts a name, so a name accepted here is stored
// whole.
constexpr std::size_t MAX_PARAM_NAME = 32;

// One "name = value" line with its comment cut off: the name of letters,
// digits and "_" of at most 32 characters, "=" somewhere behind it, a
// number, and nothing after it.
bool parse_parameter_line(const char *line, std::string &name, double &value) {
    const char *cursor = line;
    char delimiter;
    if (!fit_next_word(cursor, name, delimiter)) return false;
    if (!fit_is_identifier(name) || name.size() > MAX_PARAM_NAME) return false;
    // fit_next_word has already stepped over the delimiter. For "a=5" that was the "=", and a
    // search for another would fail; for "a = 5" it was the blank, so the "=" is still ahead and
    // has to be found.
    if (delimiter != '=') {
        const char *equals = std::strchr(cursor, '=');
        if (!equals) return false;
        cursor = equals + 1;
    }
    std::string word;
    if (!fit_next_word(cursor, word, delimiter)) return false;
    if (std::sscanf(word.c_str(), "%lg", &value) != 1) return false;
    // A further word makes the line invalid, so "a = 5 6" is refused while trailing blanks or a
    // newline are accepted.
    return !fit_next_word(cursor, word, delimiter);
}

}  // namespace

// ---------------------------------------------------------------------------
// Text functions

bool fit_is_blank_line(const char *text) {
    for (; *text && *text != '#'; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\n') return false;
    return true;
}

bool fit_next_word(const char *&cursor, std::string &word, char &delimiter) {
    while (*cursor == ' ' || *cursor == '\t' || *cursor == '=') ++cursor;
    if (*cursor == '\0' || *cursor == '\n') return false;
    const char *start = cursor;
    while (*cursor && *cursor != ' ' && *cursor != '=' && *cursor != '\t' && *cursor != '\n') ++cursor;
    word.assign(start, cursor);
    delimiter = *cursor;
    // At the end of the text the cursor stays on the terminator, so the next call returns false
    // instead of reading past it.
    if (*cursor) ++cursor;
    return true;
}

// A digit may come first, and an empty text passes. parse_parameter_line hands over only words
// from fit_next_word, which have at least one character.
bool fit_is_identifier(const std::string &text) {
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

void fit_directory_part(const std::string &path, std::string &directory, std::string &name) {
    std::size_t slash = path.rfind('/');
    // The split is the index of the name's first character: "a/b.par" has its slash at 1 and
    // splits at 2 into "a/" and "b.par".
    std::size_t split = slash == std::string::npos ? 0 : slash + 1;
    directory = path.substr(0, split);
    name = path.substr(split);
}



// ---------------------------------------------------------------------------
// The log

fit_log_guard::fit_log_guard(const std::string &data_file, int x_column, int y_column) : outer_(fit_log) {
    if (const char *env = std::getenv("FIT_LOG")) {
        fit_log_name = env;
        // The test for an empty name comes first because back() needs at least one character.
        if (!fit_log_name.empty() && fit_log_name.back() == '/') fit_log_name += "fit.log";
    }
    // Appended to through a checked stream: a write that fails is reported
    // in the system's words when the log is closed.
    const int fd = ::open(fit_log_name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    FILE *log = fd < 0 ? nullptr : open_checked_output(fd);
    if (!log) {
        // The descriptor can be open although no stream was made for it. It is closed here, as
        // fit_error does not come back.
        if (fd >= 0) ::close(fd);
        fit_error("could not open log-file %s", fit_log_name.c_str());
    }
    // Set only once the stream exists, so a failed opening leaves the outer log in fit_log.
    fit_log = log;
    std::time_t now = std::time(nullptr);
    std::tm local;
    char stamp[64] = "";
    // When the local time cannot be determined the stamp stays empty and the record is written
    // without a date.
    if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%a %b %e %H:%M:%S %Y\n", &local);
    std::fprintf(fit_log, "\n\n%s\n", std::string(79, '*').c_str());
    std::fprintf(fit_log, "%s\n\n", stamp);
    std::fprintf(fit_log, "FIT:    data from %s\n        x = column #%d\n        y = column #%d\n", data_file.c_str(),
                 x_column, y_column);
}

fit_log_guard::~fit_log_guard() {
    if (fit_log) std::fclose(fit_log);
    fit_log = outer_;
}

// ---------------------------------------------------------------------------
// Parameter files

void read_parameter_file(const std::string &file, std::vector<std::string> &names, std::vector<double> &values) {
    std::fprintf(fit_log, "take parameters from file: %s\n\n", file.c_str());
    input_file_owner input(open_input_file(file));
    if (!input) fit_error("could not read parameter-file %s", file.c_str());
    data_line_reader reader(input.get(), -1);
    while (reader.next()) {
        std::string line = reader.text();
        // The marker must be looked for before comments are cut, since it is itself a comment: "a
        // = 5 # FIXED" is noted as fixed and goes on as "a = 5 ".
        std::size_t at = line.find("# FIXED");
        bool fixed = at != std::string::npos;
        if (fixed) {
            line.resize(at);
            std::fprintf(fit_log, "FIXED:  %s\n", line.c_str());
        }
        at = line.find('#');
        if (at != std::string::npos) line.resize(at);
        if (fit_is_blank_line(line.c_str())) continue;
        std::string name;
        double value;
        if (!parse_parameter_line(line.c_str(), name, value))
            fit_error("syntax error in parameter file %s", file.c_str());
        // A fixed parameter becomes a user variable at once and stays out of the vectors, which
        // hold the free ones with names and values at matching positions.
        if (fixed) {
            fit_setvar(name, complex_value(value, 0.0));
        } else {
            names.push_back(name);
            values.push_back(value);
        }
    }
}

void fit_update(const std::string &file) {
    std::string directory, file_part;
    fit_directory_part(file, directory, file_part);
    input_file_owner input(open_input_file(file));
    if (!input) fit_error("parameter file %s could not be read", file.c_str());
    replacing_file output(file);
    if (!output.stream()) fit_error("could not open temporary file");

    data_line_reader reader(input.get(), -1);
    while (reader.next()) {
        const char *line = reader.text();
        if (fit_is_blank_line(line)) {
            std::fputs(line, output.stream());
            continue;
        }
        // The part from "#" on is carried over unchanged, a FIXED marker included, so the file can
        // be read again with the same meaning. Without a comment the newline stands in for it,
        // because the line is rebuilt from its parts.
        std::string text = line, comment = "\n";
        std::size_t hash = text.find('#');
        if (hash != std::string::npos) {
            comment = text.substr(hash);
            text.resize(hash);
        }
        std::string name;
        double ignored;
        // The old number is parsed only to check the syntax; the one written comes from the
        // variable.
        if (!parse_parameter_line(text.c_str(), name, ignored))
            fit_error("syntax error in parameter file %s", file_part.c_str());
        double value = fit_get_real(name);
        // fit_get_real gives 0.0 for an integer variable, so a zero is looked up again as an
        // integer. A complex variable that really holds 0 gives 0 from both.
        if (value == 0.0) value = fit_get_int(name);
        std::fprintf(output.stream(), "%-15.15s = %-15.15s   %s", name.c_str(), format_real(value), comment.c_str());
    }
    // The error flag has to be read before fclose ends the stream. release() hands the stream over
    // so that the owner does not close it a second time.
    bool read_ok = std::ferror(input.get()) == 0;
    read_ok = std::fclose(input.release()) == 0 && read_ok;
    // Both files must be complete before the rename, or a partly read input could replace the old
    // parameter file.
    if (output.finish_writing() != 0 || !read_ok) fit_error("I/O error during update");
    // Should the rename fail, the new content stays in the temporary file
    // the message names.
    if (output.move_into_place() != 0) {
        output.keep();
        fit_error("unable to rename %s to %s", output.temporary_name().c_str(), file.c_str());
    }
}
