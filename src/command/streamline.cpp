// Logical lines from a stream (redirected standard input and command files).
#include <cerrno>
#include "expr/scanner.h"
#include "expr/util.h"
#include "readline.h"

// Reads one physical line of at most room characters into dest (without the
// newline). Returns false at the end of the stream with nothing read;
// newline tells whether the line ended with one; too_long whether the room
// was filled before the line ended (the rest of that line is then skipped).
static bool read_physical_line(FILE *stream, std::string &dest, std::size_t room, bool &newline, bool &too_long) {
    newline = too_long = false;
    bool any = false;
    for (;;) {
        int c = std::getc(stream);
        if (c == EOF) {
            if (std::ferror(stream) && errno == EINTR) {
                std::clearerr(stream);
                poll_interrupt();
                continue;
            }
            break;
        }
        any = true;
        if (c == '\n') {
            newline = true;
            break;
        }
        if (room == 0) {
            too_long = true;
            continue;   // discard the rest of the line
        }
        dest.push_back(static_cast<char>(c));
        --room;
    }
    // A line made on DOS ends in CR LF.
    if (!dest.empty() && dest.back() == '\r' && !too_long) dest.pop_back();
    return any;
}

bool read_stream_logical_line(FILE *stream) {
    command_line.clear();
    for (;;) {
        std::size_t room = MAX_LINE_LEN - command_line.size();
        bool newline, too_long;
        if (!read_physical_line(stream, command_line, room, newline, too_long)) {
            if (command_line.empty()) return false;
            return true;   // the lines joined so far form the last line
        }
        ++input_line_number;
        if (too_long || (!newline && command_line.size() >= static_cast<std::size_t>(MAX_LINE_LEN)))
            report_error_at_token("Input line too long", -1);
        if (!command_line.empty() && command_line.back() == '\\') {
            command_line.pop_back();
            if (!newline) return true;
            continue;
        }
        return true;
    }
}
