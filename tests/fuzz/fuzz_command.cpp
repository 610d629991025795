// A whole command line through the scanner, the dispatcher and the
// evaluator. Only harmless commands run: nothing that starts programs,
// writes files, changes folders or waits.
#include <cstdint>
#include <string>
#include "fuzz_support.h"

namespace {

const char *const allowed_commands[] = {"print", "pr", "set", "se", "show", "sh", "plot", "p", "replot",
                                        "rep", "splot", "sp", "clear", "cl", "test", ";"};
const char *const refused_words[] = {"output", "o", "ou", "out", "outp", "outpu", "pause", "pa"};

bool is_set_word(int t) { return token_matches_abbrev(t, "se$t"); }

// A terminal may be chosen but not given a size: a page of 32767 by 32767
// cells is a valid request that only costs time and memory.
bool terminal_with_options(int t) {
    if (!(t > 0 && is_set_word(t - 1) && token_matches_abbrev(t, "t$erminal"))) return false;
    int after_name = t + 2;
    return after_name < token_count && !token_equals(after_name, ";");
}

// A picture on a printer terminal writes a whole page; a few pictures per
// input keep each run short without leaving any terminal out.
constexpr int MAX_PICTURES = 3;

bool draws_picture(int t) {
    return token_matches_abbrev(t, "p$lot") || token_matches_abbrev(t, "sp$lot") ||
           token_matches_abbrev(t, "rep$lot") || token_equals(t, "test") || token_matches_abbrev(t, "cl$ear");
}

// Size factors may shrink the picture, or grow it a little: a printer page
// 300 times its size is valid but only costs memory and time.
bool oversized(int t) {
    if (!(t > 0 && is_set_word(t - 1) && token_matches_abbrev(t, "si$ze"))) return false;
    for (int u = t + 1; u < token_count && !token_equals(u, ";"); ++u) {
        if (token_equals(u, ",") || token_equals(u, "-")) continue;
        if (!token_is_number(u) || magnitude(&token_table[u].constant) > 2.0) return true;
    }
    return false;
}

bool harmless(int first) {
    int pictures = 0;
    for (int t = first; t < token_count; ++t) {
        if (terminal_with_options(t) || oversized(t)) return false;
        if ((t == first || token_equals(t - 1, ";")) && draws_picture(t) && ++pictures > MAX_PICTURES) return false;
        for (const char *w : refused_words)
            if (token_equals(t, w)) return false;
        bool command_start = t == first || token_equals(t - 1, ";");
        if (!command_start || starts_definition(t)) continue;
        bool ok = false;
        for (const char *c : allowed_commands) ok = ok || token_equals(t, c);
        if (!ok) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz_setup_once();
    std::string line(reinterpret_cast<const char *>(data), size);
    if (line.size() > 1023 || line.find('\0') != std::string::npos || line.find('\n') != std::string::npos)
        return 0;
    if (!line.empty() && line[0] == '!') return 0;
    command_line = line;
    try {
        token_count = scan_line(command_line);
    } catch (const command_abort &) {
        return 0;
    }
    if (!harmless(0)) return 0;
    command_line = line;
    fuzz_run_line();
    return 0;
}
