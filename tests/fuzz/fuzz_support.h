// What every fuzz target shares: a quiet process in a scratch folder, and
// running a line the way the command loop does.
#pragma once
#include <unistd.h>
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
