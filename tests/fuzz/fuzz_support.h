// What every fuzz target shares: a quiet process in a scratch folder, and
// running a line the way the command loop does.
#pragma once
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include "commands/commands.h"
#include "settings/settings.h"
#include "expr/scanner.h"
#include "expr/userdefs.h"
#include "term/term.h"

inline void fuzz_setup_once() {
    static bool done = false;
    if (done) return;
    done = true;
    char dir[] = "/tmp/quenlow-fuzz-XXXXXX";
    if (mkdtemp(dir) && chdir(dir) == 0) {
    }
    output_file = std::fopen("/dev/null", "w");
    make_complex(&pi_variable.value, 3.141592653589793, 0.0);
    interactive_input = 0;
}

// Back to the initial state: the settings, no saved plot, no variables but
// pi, no functions, no terminal. Each input starts from here, so that a
// finding replays by itself.
inline void fuzz_reset_state() {
    reset_settings_to_initial();
    replot_text.clear();
    // Variables and functions live for the whole run in the program; here
    // they would pile up across inputs and make every "show" slower.
    while (user_function *f = user_function_list) {
        user_function_list = f->next;
        delete f;
    }
    while (user_variable *v = pi_variable.next) {
        pi_variable.next = v->next;
        delete v;
    }
    current_driver = 0;
    driver_ready = 0;
}

// Runs command_line as the loop would; errors return to here.
inline void fuzz_run_line() {
    std::string line = command_line;
    fuzz_reset_state();
    command_line = line;
    try {
        run_command_line();
    } catch (const command_abort &) {
    }
}

// The words of a command line (scanned into token_table) that make an input
// only slow, never wrong: they are left out of every target.
inline bool fuzz_is_set_word(int t) { return token_matches_abbrev(t, "se$t"); }

// A terminal may be chosen but not given a size: a page of 32767 by 32767
// cells is a valid request that only costs time and memory.
inline bool fuzz_terminal_with_options(int t) {
    if (!(t > 0 && fuzz_is_set_word(t - 1) && token_matches_abbrev(t, "t$erminal"))) return false;
    int after_name = t + 2;
    return after_name < token_count && !token_equals(after_name, ";");
}

// A picture on a printer terminal writes a whole page; a few pictures per
// input keep each run short without leaving any terminal out.
constexpr int FUZZ_MAX_PICTURES = 3;

inline bool fuzz_draws_picture(int t) {
    return token_matches_abbrev(t, "p$lot") || token_matches_abbrev(t, "sp$lot") ||
           token_matches_abbrev(t, "rep$lot") || token_equals(t, "test") || token_matches_abbrev(t, "cl$ear");
}

// Size factors may shrink the picture, or grow it a little: a printer page
// 300 times its size is valid but only costs memory and time.
inline bool fuzz_oversized(int t) {
    if (!(t > 0 && fuzz_is_set_word(t - 1) && token_matches_abbrev(t, "si$ze"))) return false;
    for (int u = t + 1; u < token_count && !token_equals(u, ";"); ++u) {
        if (token_equals(u, ",") || token_equals(u, "-")) continue;
        if (!token_is_number(u) || magnitude(&token_table[u].constant) > 2.0) return true;
    }
    return false;
}

// Whether the scanned line only takes time in proportion to its length:
// no terminal sizes, no oversized pictures, at most *pictures_left pictures
// (counted down), no word that word_refused refuses, and every command one
// that command_allowed allows (definitions are always allowed).
template <class CommandAllowed, class WordRefused>
bool fuzz_line_allowed(CommandAllowed command_allowed, WordRefused word_refused, int *pictures_left) {
    for (int t = 0; t < token_count; ++t) {
        if (fuzz_terminal_with_options(t) || fuzz_oversized(t) || word_refused(t)) return false;
        const bool command_start = t == 0 || token_equals(t - 1, ";");
        if (!command_start || starts_definition(t)) continue;
        if (fuzz_draws_picture(t) && --*pictures_left < 0) return false;
        if (!command_allowed(t)) return false;
    }
    return true;
}

// An input of the data-file targets: its first line holds the options of the
// plot item (after the file name), the rest is written as the file
// data.txt. False when the options cannot be a command line.
inline bool fuzz_split_data_input(const std::uint8_t *data, std::size_t size, std::string &options) {
    std::string input(reinterpret_cast<const char *>(data), size);
    std::size_t cut = input.find('\n');
    options = cut == std::string::npos ? input : input.substr(0, cut);
    std::string body = cut == std::string::npos ? std::string() : input.substr(cut + 1);
    if (options.size() > 1000 || options.find('\0') != std::string::npos) return false;
    if (FILE *f = std::fopen("data.txt", "wb")) {
        std::fwrite(body.data(), 1, body.size(), f);
        std::fclose(f);
    }
    return true;
}
