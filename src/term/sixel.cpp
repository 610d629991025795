// The sixel writer and the device attributes question.
#include "sixel.h"
#include <poll.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include "input/console.h"

namespace {

// A run of n equal sixels: "!n" and the character when that is shorter.
void put_run(std::string &out, int n, char sixel) {
    if (n > 3) {
        out += '!';
        out += std::to_string(n);
        out += sixel;
    } else {
        out.append(static_cast<std::size_t>(n), sixel);
    }
}

int percent(std::uint8_t v) { return (v * 100 + 127) / 255; }

}  // namespace

std::string sixel_image(int width, int height, const std::vector<std::uint8_t> &pixels,
                        const std::vector<sixel_colour> &palette) {
    // ESC P 0;1 q: aspect ratio 2:1 is overridden by the raster attributes
    // below (1:1); P2 = 1 keeps unpainted pixels as they are, but every
    // pixel is painted anyway.
    std::string out = "\033P0;1q\"1;1;" + std::to_string(width) + ";" + std::to_string(height);
    for (std::size_t i = 0; i < palette.size(); ++i)
        out += "#" + std::to_string(i) + ";2;" + std::to_string(percent(palette[i].r)) + ";" +
               std::to_string(percent(palette[i].g)) + ";" + std::to_string(percent(palette[i].b));
    std::vector<char> band(static_cast<std::size_t>(width));
    for (int top = 0; top < height; top += 6) {
        const int rows = std::min(6, height - top);
        bool first_pass = true;
        for (std::size_t colour = 0; colour < palette.size(); ++colour) {
            bool used = false;
            for (int x = 0; x < width; ++x) {
                int bits = 0;
                for (int r = 0; r < rows; ++r)
                    if (pixels[std::size_t(top + r) * width + x] == colour) bits |= 1 << r;
                band[x] = static_cast<char>('?' + bits);
                used |= bits != 0;
            }
            if (!used) continue;
            if (!first_pass) out += '$';   // back to the band's first column
            first_pass = false;
            out += '#' + std::to_string(colour);
            int x = 0;
            // Trailing empty sixels need not be sent.
            int end = width;
            while (end > 0 && band[end - 1] == '?') --end;
            while (x < end) {
                int n = 1;
                while (x + n < end && band[x + n] == band[x]) ++n;
                put_run(out, n, band[x]);
                x += n;
            }
        }
        if (top + 6 < height) out += '-';   // next band
    }
    out += "\033\\";
    return out;
}

namespace {

// Bytes of the answer, read until its final "c" or until the time is up.
std::string read_answer(int timeout_ms) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string answer;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0) break;
        pollfd p{console_input_fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left));
        if (ready < 0) continue;   // a signal: try again until the time is up
        if (ready == 0) break;
        char c;
        if (read(console_input_fd, &c, 1) != 1) break;
        answer += c;
        // The answer is ESC [ ? Ps ; ... c; anything else before it ends the
        // search (a key typed ahead is not taken for an answer).
        if (answer.size() == 1 && c != '\033') break;
        if (answer.size() == 2 && c != '[') break;
        if (answer.size() == 3 && c != '?') break;
        if (answer.size() > 3 && c == 'c') break;
        if (answer.size() > 64) break;
    }
    return answer;
}

bool answer_has_sixel(const std::string &answer) {
    if (answer.size() < 5 || answer.compare(0, 3, "\033[?") != 0 || answer.back() != 'c') return false;
    const std::string params = answer.substr(3, answer.size() - 4);
    std::size_t start = 0;
    while (start <= params.size()) {
        std::size_t end = params.find(';', start);
        if (end == std::string::npos) end = params.size();
        if (params.compare(start, end - start, "4") == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

bool terminal_shows_sixel() {
    if (!isatty(STDOUT_FILENO) || !isatty(console_input_fd)) return false;
    raw_mode_guard raw;
    std::fflush(stdout);
    static const char request[] = "\033[c";
    if (write(STDOUT_FILENO, request, sizeof request - 1) != sizeof request - 1) return false;
    return answer_has_sixel(read_answer(100));
}
