// Line input: the prompt and line editor for the keyboard, or the stream.
#include "readline.h"
#include <cerrno>
#include "expr/scanner.h"
#include "expr/util.h"

// Placeholder editor until the real one lands: reads a line from the
// terminal in its normal mode.
bool edit_line(const char *prompt, std::string &line) {
    std::fputs(prompt, stderr);
    line.clear();
    for (;;) {
        int c = std::getc(stdin);
        if (c == EOF) {
            // A signal can break off the read: the error flag is cleared, the interrupt polled,
            // and reading goes on with the characters gathered so far.
            if (std::ferror(stdin) && errno == EINTR) {
                std::clearerr(stdin);
                poll_interrupt();
                continue;
            }
            // Clearing the end-of-file mark lets a later call read again. Text typed before ^D
            // still counts as a line.
            std::clearerr(stdin);
            return !line.empty();
        }
        if (c == '\n') return true;
        line.push_back(static_cast<char>(c));
    }
}

void history_append(const std::string &) {}

int16 read_logical_line(const char *prompt) {
    if (!interactive_input) {
        if (!read_stream_logical_line(stdin)) {
            ++input_line_number;
            command_line.clear();
            return 1;
        }
        return 0;
    }
    command_line.clear();
    const char *p = prompt;
    for (;;) {
        std::string physical;
        if (edit_line(p, physical) && !physical.empty()) history_append(physical);
        std::size_t cut = physical.find_first_of("\r\n");
        if (cut != std::string::npos) physical.resize(cut);
        ++input_line_number;
        // Checked before the append, so command_line never exceeds MAX_LINE_LEN and this unsigned
        // subtraction cannot wrap.
        if (physical.size() > MAX_LINE_LEN - command_line.size())
            report_error_at_token("Input line too long", -1);
        command_line += physical;
        // The backslash is dropped and the next line joined directly: "plot x\" followed by ", y"
        // becomes "plot x, y".
        if (!command_line.empty() && command_line.back() == '\\') {
            command_line.pop_back();
            p = "> ";
            continue;
        }
        return 0;
    }
}
