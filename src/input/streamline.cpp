// Logical lines from a stream (redirected standard input and command files).
#include <cerrno>
#include "expr/scanner.h"
#include "base/interrupt.h"
#include "readline.h"

namespace {

// One character of the stream; a Ctrl-C that broke off a blocking read
// abandons the command.
int next_char(FILE *stream) {
    for (;;) {
        int c = std::getc(stream);
        if (c != EOF || !std::ferror(stream) || errno != EINTR) return c;
        std::clearerr(stream);
        poll_interrupt();
    }
}

// A line without end (a device such as /dev/zero) is skipped until Ctrl-C.
void skip_rest_of_line(FILE *stream) {
    for (int c; (c = next_char(stream)) != EOF && c != '\n';) poll_interrupt();
}

enum class line_end { newline, end_of_stream, too_long };

// Reads one physical line into dest: at most room characters, its newline
// counted among them, the newline itself not stored. A CR right before the
// newline is part of the line end (files made on DOS read the same). A line
// that does not fit is skipped to its end, so that its rest is never taken
// for a line of its own. Returns false at the end of the stream with nothing
// read.
bool read_physical_line(FILE *stream, std::string &dest, std::size_t room, line_end &end) {
    bool any = false;
    for (;;) {
        int c = next_char(stream);
        if (c == EOF) {
            end = room == 0 ? line_end::too_long : line_end::end_of_stream;
            return any;
        }
        any = true;
        if (c == '\r') {
            int after = next_char(stream);
            if (after == '\n')
                c = '\n';
            else if (after != EOF)
                std::ungetc(after, stream);
        }
        if (room == 0) {
            if (c != '\n') skip_rest_of_line(stream);
            end = line_end::too_long;
            return true;
        }
        if (c == '\n') {
            end = line_end::newline;
            return true;
        }
        dest.push_back(static_cast<char>(c));
        --room;
    }
}

}  // namespace

bool read_stream_logical_line(FILE *stream) {
    command_line.clear();
    for (;;) {
        poll_interrupt();
        line_end end;
        if (!read_physical_line(stream, command_line, MAX_LINE_LEN - command_line.size(), end))
            return !command_line.empty();   // the lines joined so far form the last line
        ++input_line_number;
        if (end == line_end::too_long) report_error_at_token("Input line too long", -1);
        if (command_line.empty() || command_line.back() != '\\') return true;
        command_line.pop_back();   // the next physical line continues here
    }
}
