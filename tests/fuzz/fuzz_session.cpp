// Whole command sequences, one command line per input line, each input in a
// fresh folder of its own. Besides plotting, the commands that read and
// write files run too: save and load, set output, fit with its log and
// parameter file, update, and help. The folder holds a data file, a 3-D
// grid, a help file, a parameter file and a command file to begin with;
// whatever the sequence writes there it may read back. Nothing starts
// programs, changes folders, waits, or names a file outside the folder
// (but /dev/full, to fail writes).
#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include "fuzz_support.h"
#include "fit/fitfile.h"
#include "commands/help.h"
#include "commands/script.h"

namespace {

constexpr int MAX_LINES = 24;
// A fit or a load runs a whole sequence of its own: they count as pictures.
constexpr int MAX_PICTURES = FUZZ_MAX_PICTURES + 1;

const struct {
    const char *name;
    const char *text;
} fixtures[] = {
    {"data.txt", "# x y\n1 2\n2 4.1\n3 5.9 0.2\n4 8.2\n\n\n5 1\n6 2\n7 2.5\n"},
    {"grid.dat", "0 0 1\n0 1 2\n0 2 3\n\n1 0 2\n1 1 3\n1 2 5\n\n2 0 4\n2 1 4\n2 2 6\n"},
    {"quenlow.qtx",
     "?\nquenlow draws functions and data.\n?plot\nDraws functions.\n?plot with\nA style.\n"
     "?set\n?se\nSettings.\n?set xrange\nThe x range.\n"},
    {"params.par", "a = 1.5\nb = 0.5 # FIXED\nc=2\n"},
    {"cmds.qln", "set xrange [0:5]\nf(x) = a*x + b\nplot 'data.txt', f(x)\n"},
};

std::string base_folder;

// Commands that start programs, change the folder or wait for the user.
bool refused_command(int t) {
    return token_matches_abbrev(t, "she$ll") || token_matches_abbrev(t, "pa$use") ||
           token_matches_abbrev(t, "rer$ead") || token_equals(t, "cd") || token_equals(t, "!");
}

bool counts_as_picture(int t) { return token_matches_abbrev(t, "l$oad") || token_equals(t, "fit"); }

// The command that token t belongs to writes the file it names: set output
// or save.
bool names_a_file_to_write(int t) {
    int start = t;
    while (start > 0 && !token_equals(start - 1, ";")) --start;
    return token_matches_abbrev(start, "sa$ve") ||
           (token_matches_abbrev(start, "se$t") && token_matches_abbrev(start + 1, "o$utput"));
}

// Quoted texts may be file names: only plain names in the folder, and
// /dev/full to write to (reading it would never end).
bool names_outside(int t) {
    if (!token_is_string(t)) return false;
    std::string text = command_line.substr(token_table[t].start, token_table[t].length);
    if (text.find('/') == std::string::npos) return false;
    return text.substr(1, text.size() - 2) != "/dev/full" || !names_a_file_to_write(t);
}

void lay_out_folder() {
    char dir[] = "session-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
    for (const auto &f : fixtures) std::ofstream(f.name, std::ios::binary) << f.text;
}

void clear_folder() {
    if (chdir(base_folder.c_str()) != 0) std::abort();
    std::error_code ignored;
    for (const auto &entry : std::filesystem::directory_iterator(base_folder, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

// The state a session leaves that outlives it in the program: the output
// file, the help index, the fit's log name.
void end_session() {
    if (output_file != stdout) std::fclose(output_file);
    output_file = stdout;
    output_description = "STDOUT";
    help_release_index();
    fit_log_name = "fit.log";
    script_stack_unwind();
}

void run_session_line(const std::string &line, int *pictures_left) {
    if (line.empty() || line[0] == '!' || line.find('`') != std::string::npos) return;
    command_line = line;
    try {
        token_count = scan_line(command_line);
    } catch (const command_abort &) {
        return;
    }
    int left = *pictures_left;
    auto allowed = [&left](int t) { return !refused_command(t) && (!counts_as_picture(t) || --left >= 0); };
    if (!fuzz_line_allowed(allowed, names_outside, &left)) return;
    *pictures_left = left;
    command_line = line;
    try {
        run_command_line();
    } catch (const command_abort &) {
        script_stack_unwind();
    } catch (const std::bad_alloc &) {
        script_stack_unwind();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz_setup_once();
    if (base_folder.empty()) {
        // The folders are made and removed once per input: in memory where
        // the system has a folder for that.
        char shared[] = "/dev/shm/quenlow-session-XXXXXX";
        if (mkdtemp(shared) && chdir(shared) != 0) std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(base_folder, ignored);
        });
        // Pictures go to standard output, as in the program (which set
        // output without a name goes back to), and that goes nowhere.
        std::fclose(output_file);
        output_file = stdout;
        if (!std::freopen("/dev/null", "w", stdout)) std::abort();
        char here[4096];
        if (!getcwd(here, sizeof here)) std::abort();
        base_folder = here;
        // No key ever waits: the fit's stop menu and help's pages see no
        // terminal and an empty input.
        if (!std::freopen("/dev/null", "r", stdin)) std::abort();
        unsetenv("FIT_LOG");
        unsetenv("FIT_SCRIPT");
        unsetenv("ZAVHELP");
    }
    std::string input(reinterpret_cast<const char *>(data), size);
    if (input.find('\0') != std::string::npos) return 0;
    fuzz_reset_state();
    lay_out_folder();
    int pictures_left = MAX_PICTURES;
    std::size_t start = 0;
    for (int n = 0; n < MAX_LINES && start <= input.size(); ++n) {
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        std::string line = input.substr(start, end - start);
        if (line.size() <= MAX_LINE_LEN) run_session_line(line, &pictures_left);
        start = end + 1;
    }
    end_session();
    clear_folder();
    return 0;
}
