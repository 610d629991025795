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
    current_driver = 0;
    driver_ready = 0;
    command_line = line;
    try {
        run_command_line();
    } catch (const command_abort &) {
    }
}
