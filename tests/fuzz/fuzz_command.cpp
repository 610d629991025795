// A whole command line through the scanner, the dispatcher and the
// evaluator. Only harmless commands run: nothing that starts programs,
// writes files, changes folders or waits.
#include <cstdint>
#include <string>
#include "fuzz_support.h"

namespace {

// Each spelling is listed because token_equals does not match abbreviations: "sh" and "show" pass,
// "sho" does not. The ";" entry lets an empty command through, as in "print 1;;print 2".
const char *const allowed_commands[] = {"print", "pr", "set", "se", "show", "sh", "plot", "p", "replot",
                                        "rep", "splot", "sp", "clear", "cl", "test", ";"};
// Checked at every token, not just at command starts, since output follows set; plotting a
// variable named o is refused too.
const char *const refused_words[] = {"output", "o", "ou", "out", "outp", "outpu", "pause", "pa"};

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
    // A fourth picture command takes this from 3 to -1 and the whole line is dropped before any of
    // it runs.
    int pictures_left = FUZZ_MAX_PICTURES;
    auto allowed = [](int t) {
        for (const char *c : allowed_commands)
            if (token_equals(t, c)) return true;
        return false;
    };
    auto refused = [](int t) {
        for (const char *w : refused_words)
            if (token_equals(t, w)) return true;
        return false;
    };
    if (!fuzz_line_allowed(allowed, refused, &pictures_left)) return 0;
    // The scan was handed command_line itself, so the input text is put back before running.
    command_line = line;
    fuzz_run_line();
    return 0;
}
