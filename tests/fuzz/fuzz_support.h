// What every fuzz target shares: a quiet process in a scratch folder, and
// running a line the way the command loop does.
#pragma once
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include "command/commands.h"
#include "command/settings.h"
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

// Runs command_line as the loop would; errors return to here. Each input
// starts from the initial settings, so that a finding replays by itself.
inline void fuzz_run_line() {
    std::string line = command_line;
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
    command_line = line;
    try {
        run_command_line();
    } catch (const command_abort &) {
    }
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
