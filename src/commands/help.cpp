// The help command: topics of a text help file, found by abbreviated paths
// of words, shown a page at a time, with a prompt for subtopics.
#include "help.h"
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>
#include "commands.h"
#include "expr/scanner.h"
#include "base/input_file.h"
#include "base/memory.h"
#include "base/interrupt.h"
#include "input/readline.h"

namespace {

constexpr std::size_t HELP_LINE_MAX = 510;   // characters of a help file line
constexpr int HELP_PAGE_LINES = 22;          // lines written before a pause

struct help_key_entry {
    std::string key_text;
    long text_pos;   // where the topic's text begins
    int16 primary;   // 1 for the first key of a run of key lines
};

// The index, sorted by key; it exists while help_file is open.
std::vector<help_key_entry> help_index;
std::size_t help_key_count = 0;
FILE *help_file = nullptr;
std::string help_file_name_loaded;

int help_page_lines = 0;

// The topic path typed so far and the prompt text; allocated on the first
// help command and kept.
char *help_text = nullptr;
char *help_prompt = nullptr;

// One line of the help file into text, without its line end: at most 510
// characters, a longer line going on as the next line; a CR right before
// the newline is part of the line end. newline tells whether the line
// ended in one. False at the end of the file with nothing read.
bool read_help_line(FILE *file, std::string &text, bool &newline) {
    text.clear();
    newline = false;
    for (;;) {
        long mark = text.size() == HELP_LINE_MAX ? std::ftell(file) : -1;
        int c = std::getc(file);
        if (c == EOF) return !text.empty();
        if (c == '\r') {
            int after = std::getc(file);
            if (after == '\n')
                c = '\n';
            else if (after != EOF)
                std::ungetc(after, file);
        }
        if (c == '\n') {
            newline = true;
            return true;
        }
        if (mark >= 0) {   // full: the character starts the next line
            std::fseek(file, mark, SEEK_SET);
            return true;
        }
        text.push_back(static_cast<char>(c));
    }
}

bool is_key_line(const std::string &line) { return !line.empty() && line[0] == '?'; }

// A key of the run being read: the key line after its "?".
void help_add_key(std::vector<help_key_entry> &keys, const std::string &line, int16 primary) {
    keys.push_back({line.substr(1), 0, primary});
}

bool help_compare(const help_key_entry &a, const help_key_entry &b) {
    return std::strcmp(a.key_text.c_str(), b.key_text.c_str()) < 0;
}

void help_sort(std::vector<help_key_entry> &keys) { std::stable_sort(keys.begin(), keys.end(), help_compare); }

// Reads the keys of the help file and keeps the file open with the index.
// Text lines are passed over, those before the first key line too: they
// belong to no topic.
int16 help_read_index(const char *file_name) {
    input_file_owner file(std::fopen(file_name, "r"));
    if (!file) return -1;
    std::vector<help_key_entry> keys;
    try {
        std::string line;
        bool newline;
        bool more = read_help_line(file.get(), line, newline);
        while (more) {
            poll_interrupt();
            if (!is_key_line(line)) {
                more = read_help_line(file.get(), line, newline);
                continue;
            }
            std::size_t run_start = keys.size();
            int16 primary = 1;
            long text_pos = 0;
            while (more && is_key_line(line)) {
                help_add_key(keys, line, primary);
                primary = 0;
                text_pos = std::ftell(file.get());
                more = read_help_line(file.get(), line, newline);
            }
            for (std::size_t i = run_start; i < keys.size(); ++i) keys[i].text_pos = text_pos;
        }
        // A file that cannot be read (a directory, say) is one that cannot
        // be opened; errno says why.
        if (std::ferror(file.get())) return -1;
        help_sort(keys);
    } catch (const std::bad_alloc &) {
        keys = {};
        report_error_at_token("not enough memory to store help file", -1);
    }
    help_index = std::move(keys);
    help_key_count = help_index.size();
    help_file = file.release();
    release_memory_hook = help_release_index;
    return 0;
}

// Writes one line (or a header of several) to standard error, pausing
// after every full page until the user presses return.
void help_write_line(const std::string &text) {
    if (help_page_lines >= HELP_PAGE_LINES) {
        std::fputs("Press return for more: ", stderr);
        discard_input_line();
        help_page_lines = 0;
    }
    std::fputs(text.c_str(), stderr);
    ++help_page_lines;
}

void help_start_page() { help_page_lines = 0; }

std::size_t word_length(const char *text) { return std::strcspn(text, " "); }

// Whether key agrees with previous over the word being typed in previous's
// full form: the request's n characters and the rest of that word. Only
// those characters count, so "set xrange" and also "setup" go with "set":
// a request "se" means "set", and "s" is ambiguous only between "set" and
// "show".
bool same_full_word(const char *key, const char *previous, std::size_t n) {
    std::size_t m = n + word_length(previous + n);
    return std::strncmp(key, previous, m) == 0;
}

// Whether the key at index i, which begins with the n characters of the
// request, leaves the word being typed open between several full forms;
// lists the keys that disagree when so.
int16 help_report_ambiguity(std::size_t i, std::size_t n) {
    const char *first = help_index[i].key_text.c_str();
    if (first[n] == '\0') return 0;
    const char *previous = first;
    int16 printed = 0;
    for (std::size_t j = i + 1; j < help_key_count; ++j) {
        const char *key = help_index[j].key_text.c_str();
        if (std::strncmp(key, first, n) != 0) break;
        if (same_full_word(key, previous, n)) continue;
        if (!printed) {
            std::fprintf(stderr, "Ambiguous request '%.*s'; possible matches:\n", static_cast<int>(n), first);
            std::fprintf(stderr, "\t%s\n", previous);
            printed = 1;
        }
        std::fprintf(stderr, "\t%s\n", key);
        previous = key;
    }
    return printed;
}

// The index of the one key the request abbreviates, with its full form
// copied into the keyword buffer; -1 when there is none.
long help_find_topic(char *keyword) {
    std::size_t n = std::strlen(keyword);
    std::size_t i = 0;
    while (i < help_key_count && std::strncmp(keyword, help_index[i].key_text.c_str(), n) > 0) ++i;
    if (i == help_key_count || std::strncmp(keyword, help_index[i].key_text.c_str(), n) != 0) return -1;
    if (help_report_ambiguity(i, n)) return -1;
    const std::string &key = help_index[i].key_text;
    std::size_t kept = std::min(key.size(), static_cast<std::size_t>(HELP_TEXT_SIZE - 1));
    key.copy(keyword, kept);
    keyword[kept] = '\0';
    return static_cast<long>(i);
}

// The next words below the key at index i, each once, four to a row.
void help_list_subtopics(std::size_t i, int16 *subtopics) {
    const std::string &k = help_index[i].key_text;
    std::size_t n = k.size();
    std::string row;
    int column = 0;
    const char *previous = nullptr;
    std::size_t previous_width = 0;
    for (std::size_t j = i + 1; j < help_key_count; ++j) {
        const help_key_entry &e = help_index[j];
        if (e.key_text.compare(0, n, k) != 0 || (n > 0 && e.key_text[n] != ' ')) break;
        if (n == 0 && !e.primary) continue;
        const char *rest = e.key_text.c_str() + (n > 0 ? n + 1 : 0);
        std::size_t w = word_length(rest);
        if (previous && std::strncmp(rest, previous, w) == 0) continue;
        if (!previous)
            help_write_line(n > 0 ? "\nSubtopics available for " + k + ":\n" : "\nHelp topics available:\n");
        if (column == 4) {
            help_write_line(row + "\n");
            row.clear();
            column = 0;
        }
        row.append(column == 0 ? 6 : std::max<std::size_t>(1, 15 - std::min<std::size_t>(previous_width, 14)), ' ');
        row.append(rest, w);
        ++column;
        previous = rest;
        previous_width = w;
    }
    if (column > 0) help_write_line(row + "\n");
    *subtopics = previous ? 1 : 0;
}

void help_show_topic(std::size_t i, int16 *subtopics) {
    help_start_page();
    if (*subtopics != 1) {
        std::fseek(help_file, help_index[i].text_pos, SEEK_SET);
        std::string line;
        bool newline;
        while (read_help_line(help_file, line, newline) && !is_key_line(line)) {
            poll_interrupt();
            if (newline) line.push_back('\n');
            help_write_line(line);
        }
    }
    help_list_subtopics(i, subtopics);
    help_write_line("\n");
}

// Gives the topic path back its first characters on every way out of a
// level of the help command, an abandoned prompt included.
class help_text_restorer {
public:
    explicit help_text_restorer(std::size_t base) : base_(base) {}
    ~help_text_restorer() { help_text[base_] = '\0'; }
    help_text_restorer(const help_text_restorer &) = delete;
    help_text_restorer &operator=(const help_text_restorer &) = delete;

private:
    std::size_t base_;
};

// Appends text to the topic path, as far as it has room.
void append_help_text(const std::string &text) {
    std::size_t have = std::strlen(help_text);
    std::size_t kept = std::min(text.size(), static_cast<std::size_t>(HELP_TEXT_SIZE - 1) - have);
    text.copy(help_text + have, kept);
    help_text[have + kept] = '\0';
}

char *help_buffer(char *&buffer, const char *label) {
    if (!buffer) {
        buffer = static_cast<char *>(checked_alloc(HELP_TEXT_SIZE, label));
        buffer[0] = '\0';
    }
    return buffer;
}

// The directory of the running program, with its final "/"; empty when
// the system does not say.
std::string program_directory() {
    std::string path(4096, '\0');
    ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
    path.resize(static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/') + 1);
}

bool file_exists(const std::string &name) { return access(name.c_str(), F_OK) == 0; }

}  // namespace

std::string help_file_name() {
    if (const char *env = std::getenv("ZAVHELP")) return env;
    const std::string name = HELP_FILE_DEFAULT;
    if (file_exists(name)) return name;
    // The file installed with the program: beside it in the build tree,
    // in share/quenlow/ beside bin/ when installed.
    std::string dir = program_directory();
    if (!dir.empty()) {
        for (const std::string &candidate : {dir + name, dir + "../share/quenlow/" + name})
            if (file_exists(candidate)) return candidate;
    }
    return name;
}

bool help_index_loaded() { return help_file != nullptr; }
std::size_t help_index_size() { return help_key_count; }

void help_release_index() {
    if (!help_file) return;
    std::vector<help_key_entry>().swap(help_index);
    help_key_count = 0;
    std::fclose(help_file);
    help_file = nullptr;
}

int16 help_lookup(char *keyword, const char *file_name, int16 *subtopics) {
    errno = 0;
    if (help_file_name_loaded != file_name) help_release_index();
    if (!help_file) {
        if (help_read_index(file_name) == -1) return -1;
        help_file_name_loaded = file_name;
    }
    long entry = help_find_topic(keyword);
    if (entry < 0) return 1;
    help_show_topic(static_cast<std::size_t>(entry), subtopics);
    return 0;
}

void help_command() {
    const std::string file_name = help_file_name();
    const char *file = file_name.c_str();
    help_buffer(help_text, "help buffer");
    help_buffer(help_prompt, "help prompt");

    std::size_t base = std::strlen(help_text);
    int first = current_token;
    while (current_token < token_count && !token_equals(current_token, ";")) ++current_token;
    std::string request;
    if (current_token > first) request = copy_token_span(first, current_token - 1);
    squeeze_blanks(request);
    fold_to_lower(request);

    help_text_restorer restore(base);
    if (base > 0) append_help_text(" ");
    append_help_text(request);
    std::size_t len = std::strlen(help_text);
    int16 only = request == "?" ? 1 : 0;
    if (only) help_text[base] = '\0';

    int16 subtopics = only;
    int16 r = help_lookup(help_text, file, &subtopics);
    if (r == -1) {
        std::fprintf(stderr, "%s: %s\n", file, std::strerror(errno));
    } else if (r == 1) {
        std::printf("Sorry, no help for '%s'\n", help_text);
        std::fflush(stdout);
    } else {
        prompt_line_visible = 0;
        while (subtopics && !only) {
            if (len > 0)
                std::snprintf(help_prompt, HELP_TEXT_SIZE, "Subtopic of %s: ", help_text);
            else
                std::snprintf(help_prompt, HELP_TEXT_SIZE, "Help topic: ");
            read_logical_line(help_prompt);
            token_count = scan_line(command_line);
            current_token = 0;
            if (token_count == 0 || token_equals(0, ";")) break;
            help_command();
        }
    }
}
