// Start-up, the restart point of the command loop, Ctrl-C and exit.
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include "commands.h"
#include "script.h"
#include "base/input_file.h"
#include "base/interrupt.h"
#include "expr/eval.h"
#include "expr/scanner.h"
#include "expr/userdefs.h"
#include "fit/fit.h"
#include "input/console.h"
#include "term/term.h"

namespace {

int16 no_file_arguments = 1;

// The end of the run: the device is released and the output's last writes
// are checked; a write that failed is reported, and with command-file
// arguments the run has then failed.
int end_of_run(int status) {
    release_device_if_ready();
    if (int error = finish_output_stream()) {
        std::fprintf(stderr, "         %s\n         (%s)\n\n", output_error_text().c_str(), std::strerror(error));
        if (!no_file_arguments) status = 1;
    }
    return status;
}

void note_interrupt(int) { interrupt_pending = 1; }

// What Ctrl-C does once a safe point notices it: finish the picture being
// drawn (none after it ended: the pause after a picture must not print it
// again), flush, and abandon the command.
void on_interrupt() {
    if (current_driver != 0 && driver_ready && picture_open) end_current_picture();
    std::fflush(output_file);
    std::fputs("\n", stderr);
    throw command_abort();
}

// A signal that ends the program (kill, hang-up, Ctrl-\\ and the like):
// the terminal gets its mode back from the line editor's raw mode, then the
// program ends by the same signal, with its default action.
void end_by_signal(int signal_number) {
    restore_terminal_mode_from_signal();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);   // delivered as the handler returns
}

void arm_ending_signals() {
    const int ending[] = {SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,   SIGALRM, SIGUSR1,
                          SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};
    for (int signal_number : ending) {
        struct sigaction old = {};
        sigaction(signal_number, nullptr, &old);
        if (old.sa_handler == SIG_IGN) continue;   // ignored when started (nohup): stays so
        struct sigaction action = {};
        action.sa_handler = end_by_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        sigaction(signal_number, &action, nullptr);
    }
}

void arm_interrupt() {
    interrupt_action = on_interrupt;
    struct sigaction action = {};
    action.sa_handler = note_interrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;   // no restart: blocking reads return so the flag is seen
    sigaction(SIGINT, &action, nullptr);
}

void load_startup_file() {
    const char *name = "quenlow.ini";
    if (FILE *f = open_input_file(name)) {
        load_script(f, name);
        return;
    }
    const char *home = std::getenv("QUENLOW");
    if (!home) return;
    std::string path = home;
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    if (FILE *f = open_input_file(path)) load_script(f, path);
}

}  // namespace

int main(int argc, char **argv) {
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    // Standard output becomes a stream that keeps the reason of a failed
    // write, so that a picture lost on a full disk is reported in the
    // system's words; it stays line-buffered on a terminal.
    if (FILE *checked = open_checked_output(STDOUT_FILENO)) {
        if (isatty(STDOUT_FILENO)) std::setvbuf(checked, nullptr, _IOLBF, BUFSIZ);
        stdout = checked;
    }
    output_file = stdout;
    make_complex(&pi_variable.value, 3.141592653589793, 0.0);
    arm_ending_signals();
    interactive_input = 0;
    select_driver_from_environment();
    interactive_input = isatty(STDIN_FILENO) ? 1 : 0;
    if (argc > 1) {
        no_file_arguments = 0;
        interactive_input = 0;
    }
    if (interactive_input) print_version_banner();

    bool first_pass = true;
    for (;;) {
        try {
            if (first_pass) {
                first_pass = false;
                arm_interrupt();
                load_startup_file();
                fit_init();
                if (interactive_input && current_driver != 0)
                    std::fprintf(stderr, "\nTerminal type set to '%s'\n", current_row().driver_name);
            }
            if (argc > 1) {
                for (int i = 1; i < argc; ++i) {
                    current_token = -1;
                    load_script(open_input_file(argv[i]), argv[i]);
                }
            } else {
                while (!read_and_run_line()) {
                }
            }
            return end_of_run(0);
        } catch (const command_abort &) {
        } catch (const std::bad_alloc &) {
            std::fputs("         out of memory\n\n", stderr);
        }
        script_stack_unwind();
        if (!interactive_input && !no_file_arguments) return end_of_run(1);
    }
}
