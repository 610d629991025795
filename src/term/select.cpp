// Choosing the terminal and the output file, the list of terminals, and the
// binary reopen of the output for the printer drivers.
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "term.h"
#include "expr/scanner.h"
#include "settings/settings.h"

void list_drivers() {
    std::fputs("\nAvailable terminal types:\n", stderr);
    for (const output_driver &row : output_driver_table)
        std::fprintf(stderr, "  %15s  %s\n", row.driver_name, row.driver_summary);
    std::fputs("\n", stderr);
}

// The typed text must be a prefix of the row's name; the first matching row
// wins only when no later row matches too.
int16 select_driver_by_name(std::string_view name) {
    int16 found = -1;
    for (int16 row = 0; row < DRIVER_COUNT; ++row) {
        if (!std::string_view(output_driver_table[row].driver_name).starts_with(name)) continue;
        if (found != -1) return -2;
        found = row;
    }
    if (found < 0) return found;
    current_driver = found;
    driver_ready = 0;
    if (interactive_input)
        std::fprintf(stderr, "Terminal type set to '%s'\n", output_driver_table[found].driver_name);
    return found;
}

int16 select_driver_from_token(int16 token) {
    if (token_is_number(token)) report_error_at_token("terminal name expected", token);
    int16 row = select_driver_by_name(token_text(token));
    if (row == -1) report_error_at_token("unknown terminal type; type just 'set terminal' for a list", token);
    if (row == -2)
        report_error_at_token("ambiguous terminal name; type just 'set terminal' for a list", token);
    return row;
}

void select_driver_from_environment() {
    const char *name = std::getenv("ZAVTERM");
    if (!name || !*name) return;
    int16 row = select_driver_by_name(name);
    if (row == -1) std::fprintf(stderr, "Unknown terminal name '%s'\n", name);
    if (row == -2) std::fprintf(stderr, "Ambiguous terminal name '%s'\n", name);
}

void output_redirect_hook(int16) {}

// Files are the same in text and binary mode here, and reopening with "wb"
// would empty a file that already holds earlier pictures: nothing to do.
void reopen_output_binary() {}

namespace {

// The reason of the first write to a checked stream that failed since the
// last check: the stream's buffer may be written out long before the check
// (the drivers flush at the end of their pictures), and the stream itself
// keeps only the fact that a write failed.
int first_write_error = 0;

ssize_t checked_write(void *cookie, const char *data, std::size_t size) {
    const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(cookie));
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (!first_write_error) first_write_error = n < 0 ? errno : EIO;
            return done ? static_cast<ssize_t>(done) : -1;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

int checked_close(void *cookie) {
    const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(cookie));
    return fd > STDERR_FILENO ? ::close(fd) : 0;
}

}  // namespace

int stream_write_error(FILE *stream) {
    errno = 0;
    int error = 0;
    if (std::fflush(stream) != 0)
        error = first_write_error ? first_write_error : errno ? errno : EIO;
    else if (std::ferror(stream))
        error = first_write_error ? first_write_error : EIO;
    std::clearerr(stream);
    first_write_error = 0;
    return error;
}

namespace {

// Closes the output file (standard output is only flushed); returns the
// reason of a failed write, 0 when all was written.
int close_output_file() {
    int error = stream_write_error(output_file);
    if (output_file != stdout && std::fclose(output_file) != 0 && !error) error = errno ? errno : EIO;
    return error;
}

std::string write_failure_text(const std::string &description) { return "cannot write output to " + description; }

void report_output_error(int error, const std::string &description) {
    if (!error) return;
    errno = error;
    report_system_error_at_token(write_failure_text(description), -1);
}

}  // namespace

FILE *open_checked_output(int fd) {
    cookie_io_functions_t io = {nullptr, checked_write, nullptr, checked_close};
    return fopencookie(reinterpret_cast<void *>(static_cast<std::intptr_t>(fd)), "w", io);
}

std::string output_error_text() { return write_failure_text(output_description); }

void check_output_stream() { report_output_error(stream_write_error(output_file), output_description); }

int finish_output_stream() {
    int error = close_output_file();
    output_file = stdout;
    return error;
}

void set_terminal_option() {
    if (at_command_end()) {
        list_drivers();
        prompt_line_visible = 0;
        return;
    }
    // What the released device wrote last is checked once the new row is
    // chosen; a name that is refused leaves the check to the next picture.
    if (current_driver != 0 && driver_ready) {
        release_device_if_ready();
        std::fflush(output_file);
    }
    const int16 previous = current_driver;
    current_driver = select_driver_from_token(current_token);
    ++current_token;
    // The options text always describes the terminal in use: when options
    // are refused before the driver wrote its text, another terminal's text
    // does not stay; the same terminal keeps its own.
    if (current_driver != previous) {
        driver_options_text.clear();
        driver_saved_options.reset();
    }
    if (current_driver != 0) current_row().parse_options();
    if (interactive_input && !driver_options_text.empty())
        std::fprintf(stderr, "Options are '%s'\n", driver_options_text.c_str());
    check_output_stream();
}

void set_output_option() {
    release_device_if_ready();
    const std::string old_description = output_description;
    if (at_command_end()) {
        output_redirect_hook(4);
        int write_error = close_output_file();
        output_file = stdout;
        driver_ready = 0;
        output_description = "STDOUT";
        report_output_error(write_error, old_description);
        return;
    }
    if (!token_is_string(current_token)) report_error_at_token("expecting filename", current_token);
    std::string name = copy_quoted_file_name(current_token);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    FILE *file = fd < 0 ? nullptr : open_checked_output(fd);
    if (!file) {
        if (fd >= 0) ::close(fd);
        report_system_error_at_token("cannot open file; output not changed", current_token);
    }
    int write_error = close_output_file();
    output_file = file;
    driver_ready = 0;
    output_description = "'" + name + "'";
    output_redirect_hook(1);
    ++current_token;
    report_output_error(write_error, old_description);
}
