// Line input: the line editor with its history for the keyboard, and the
// logical-line reader on top of it.
//
// Editing keys (the terminal's arrows, Home, End and Delete arrive as the
// codes beside them, see console.cpp):
//   printable or 128-255  insert at the cursor (while the line has room)
//   ^A Home Ctrl-Left     to the start          ^E End Ctrl-Right  to the end
//   ^B Left               one left              ^F Right           one right
//   ^D Delete             delete under the cursor; on an empty line: end
//   ^H, DEL (127)         delete before the cursor
//   ^K                    delete to the end     ^U Escape          empty the line
//   ^W                    back to the start of the word, delete to the end
//   ^L ^R                 show the prompt and the line again
//   ^P Up / ^N Down       older / newer line of the history
//   ^J ^M                 end of the line
// Everything else (tab, other control keys) is ignored.
#include "readline.h"
#include <memory>
#include "console.h"
#include "expr/scanner.h"
#include "base/memory.h"

history_entry *history_newest = nullptr;

namespace {

constexpr std::size_t EDIT_LIMIT = MAX_LINE_LEN;   // characters in edit_buffer

std::string editor_line;          // the last line the editor returned
std::string edit_buffer;          // the line being edited; its size is the length
std::size_t edit_cursor = 0;      // 0 .. edit_buffer.size()
history_entry *history_browse = nullptr;   // the entry shown while browsing

// The echo goes to standard error, one write per call.
void echo_text(const std::string &s) { std::fwrite(s.data(), 1, s.size(), stderr); }
void echo_char(char c) { std::fputc(c, stderr); }
std::string backspaces(std::size_t n) { return std::string(n, '\b'); }
std::string blanks(std::size_t n) { return std::string(n, ' '); }

void reprint_tail() {
    std::size_t rest = edit_buffer.size() - edit_cursor;
    echo_text(edit_buffer.substr(edit_cursor) + " " + backspaces(rest + 1));
}

void reprint_prompt_and_line(const char *prompt) {
    echo_text(prompt + edit_buffer + backspaces(edit_buffer.size() - edit_cursor));
}

void blank_whole_line(const char *prompt) {
    echo_text(backspaces(edit_cursor) + blanks(edit_buffer.size()) + "\r" + prompt);
    edit_buffer.clear();
    edit_cursor = 0;
}

void blank_to_end() {
    std::size_t rest = edit_buffer.size() - edit_cursor;
    echo_text(blanks(rest) + backspaces(rest));
    edit_buffer.resize(edit_cursor);
}

void show_history_line(const char *line) {
    edit_buffer.assign(line);
    if (edit_buffer.size() > EDIT_LIMIT) edit_buffer.resize(EDIT_LIMIT);
    echo_text(edit_buffer);
    edit_cursor = edit_buffer.size();
}

void insert_char(char c) {
    edit_buffer.insert(edit_cursor, 1, c);
    echo_char(c);
    ++edit_cursor;
    if (edit_cursor < edit_buffer.size()) reprint_tail();
}

void delete_under_cursor() {
    edit_buffer.erase(edit_cursor, 1);
    reprint_tail();
}

void history_older(const char *prompt) {
    if (!history_newest) return;
    if (!history_browse) {
        history_browse = history_newest;
    } else {
        if (!history_browse->older) return;
        history_browse = history_browse->older;
    }
    blank_whole_line(prompt);
    show_history_line(history_browse->line);
}

void history_newer(const char *prompt) {
    if (!history_browse) return;
    history_browse = history_browse->newer;   // past the newest: browsing ends
    blank_whole_line(prompt);
    if (history_browse) show_history_line(history_browse->line);
}

void delete_word_and_rest() {
    std::size_t c = edit_cursor;
    while (c > 0 && edit_buffer[c - 1] == ' ') --c;
    while (c > 0 && edit_buffer[c - 1] != ' ') --c;
    echo_text(backspaces(edit_cursor - c));
    edit_cursor = c;
    blank_to_end();
}

bool is_insertable(int key) { return (key >= 32 && key < 127) || (key >= 128 && key <= 255); }

struct block_deleter {
    void operator()(void *p) const { free_block(p); }
};

}  // namespace

edit_status edit_line(const char *prompt, std::string &line) {
    raw_mode_guard raw;
    echo_text(prompt);
    edit_buffer.clear();
    edit_cursor = 0;
    history_browse = nullptr;
    for (;;) {
        int key = read_dos_key();
        if (key == KEY_CLOSED) return edit_status::closed;
        if (is_insertable(key)) {
            if (edit_buffer.size() < EDIT_LIMIT) insert_char(static_cast<char>(key));
            continue;
        }
        switch (key) {
        case ctrl_key('A'):
            echo_text(backspaces(edit_cursor));
            edit_cursor = 0;
            break;
        case ctrl_key('B'):
            if (edit_cursor > 0) {
                echo_char('\b');
                --edit_cursor;
            }
            break;
        case ctrl_key('D'):
            if (edit_buffer.empty()) return edit_status::control_d;
            if (edit_cursor < edit_buffer.size()) delete_under_cursor();
            break;
        case ctrl_key('E'):
            echo_text(edit_buffer.substr(edit_cursor));
            edit_cursor = edit_buffer.size();
            break;
        case ctrl_key('F'):
            if (edit_cursor < edit_buffer.size()) echo_char(edit_buffer[edit_cursor++]);
            break;
        case ctrl_key('H'):
        case 127:
            if (edit_cursor > 0) {
                --edit_cursor;
                echo_char('\b');
                delete_under_cursor();
            }
            break;
        case ctrl_key('K'):
            blank_to_end();
            break;
        case ctrl_key('L'):
        case ctrl_key('R'):
            echo_char('\n');
            reprint_prompt_and_line(prompt);
            break;
        case ctrl_key('N'):
            history_newer(prompt);
            break;
        case ctrl_key('P'):
            history_older(prompt);
            break;
        case ctrl_key('U'):
            blank_whole_line(prompt);
            break;
        case ctrl_key('W'):
            delete_word_and_rest();
            break;
        case ctrl_key('J'):
        case ctrl_key('M'):
            echo_char('\n');
            line = edit_buffer;
            return edit_status::line;   // the guard gives the terminal back first
        default:
            break;   // ignored
        }
    }
}

void history_append(const std::string &line) {
    std::unique_ptr<history_entry, block_deleter> entry(
        static_cast<history_entry *>(checked_alloc(sizeof(history_entry), "history")));
    char *copy = static_cast<char *>(checked_alloc(static_cast<std::uint32_t>(line.size() + 1), "history"));
    line.copy(copy, line.size());
    copy[line.size()] = '\0';
    history_entry *e = entry.release();
    e->line = copy;
    e->older = history_newest;
    e->newer = nullptr;
    if (history_newest) history_newest->newer = e;
    history_newest = e;
}

edit_status read_with_editor(std::string &dest, std::size_t n, const char *prompt) {
    editor_line.clear();
    edit_status status = edit_line(interactive_input ? prompt : "", editor_line);
    if (status != edit_status::line) return status;
    if (!editor_line.empty()) history_append(editor_line);
    dest = editor_line.substr(0, n);
    return status;
}

int16 read_logical_line(const char *prompt) {
    if (!interactive_input) {
        if (!read_stream_logical_line(stdin)) {
            ++input_line_number;
            command_line.clear();
            return 1;
        }
        return 0;
    }
    // At the keyboard ^D on an empty line is an empty line, not the end.
    command_line.clear();
    std::size_t start = 0;
    const char *p = prompt;
    for (;;) {
        std::size_t room = MAX_LINE_LEN - start;
        std::string physical;
        // One character more than fits shows a line that is too long.
        if (read_with_editor(physical, room + 1, p) == edit_status::closed) return 1;
        std::size_t cut = physical.find_first_of("\r\n");
        if (cut != std::string::npos) physical.resize(cut);
        ++input_line_number;
        if (physical.size() > room) report_error_at_token("Input line too long", -1);
        command_line.resize(start);
        command_line += physical;
        if (!command_line.empty() && command_line.back() == '\\') {
            start = command_line.size() - 1;   // the next line overwrites the backslash
            p = "> ";
            continue;
        }
        return 0;
    }
}
