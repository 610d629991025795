// The console keyboard: termios raw mode and the terminal's key sequences.
#include "console.h"
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include "base/interrupt.h"

int console_input_fd = STDIN_FILENO;

namespace {

termios normal_mode;
// Read by the handler of the signals that end the program, too.
volatile std::sig_atomic_t in_raw_mode = 0;

// How long the rest of a key sequence may lag behind its Escape; an Escape
// with nothing after it within this time is the Escape key itself.
constexpr int SEQUENCE_WAIT_MS = 100;

constexpr int NO_BYTE = -2;    // the wait ran out
int pushed_back = NO_BYTE;     // a byte read ahead that is the next key

// The key sequences the terminal sends for the editor's special keys (the
// bytes after the Escape) and the editing code each one stands for.
struct key_sequence {
    const char *text;
    int code;
};
const key_sequence key_sequences[] = {
    {"[A", ctrl_key('P')},     {"OA", ctrl_key('P')},     // Up
    {"[B", ctrl_key('N')},     {"OB", ctrl_key('N')},     // Down
    {"[C", ctrl_key('F')},     {"OC", ctrl_key('F')},     // Right
    {"[D", ctrl_key('B')},     {"OD", ctrl_key('B')},     // Left
    {"[H", ctrl_key('A')},     {"OH", ctrl_key('A')},     // Home
    {"[1~", ctrl_key('A')},    {"[7~", ctrl_key('A')},
    {"[F", ctrl_key('E')},     {"OF", ctrl_key('E')},     // End
    {"[4~", ctrl_key('E')},    {"[8~", ctrl_key('E')},
    {"[3~", ctrl_key('D')},                                // Delete
    {"[1;5D", ctrl_key('A')},  {"[5D", ctrl_key('A')},    // Ctrl-Left
    {"[1;5C", ctrl_key('E')},  {"[5C", ctrl_key('E')},    // Ctrl-Right
};

// A Ctrl-C arrived while waiting: give the terminal back before the
// interrupt action abandons the command. Should the action return (none is
// set), editing goes on in raw mode.
void take_interrupt() {
    bool was_raw = in_raw_mode != 0;
    leave_raw_mode();
    poll_interrupt();
    if (was_raw) enter_raw_mode();
}

// Waits at most timeout_ms (forever when negative) for one byte of input.
// The interrupt signal is blocked except inside ppoll, so a Ctrl-C is never
// missed between testing the flag and starting to wait.
int next_byte(int timeout_ms) {
    if (pushed_back != NO_BYTE) {
        int c = pushed_back;
        pushed_back = NO_BYTE;
        return c;
    }
    sigset_t interrupt_only, unblocked;
    sigemptyset(&interrupt_only);
    sigaddset(&interrupt_only, SIGINT);
    for (;;) {
        sigprocmask(SIG_BLOCK, &interrupt_only, &unblocked);
        if (interrupt_pending) {
            sigprocmask(SIG_SETMASK, &unblocked, nullptr);
            take_interrupt();
            continue;
        }
        pollfd input = {console_input_fd, POLLIN, 0};
        timespec wait = {timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
        int ready = ppoll(&input, 1, timeout_ms < 0 ? nullptr : &wait, &unblocked);
        int poll_error = errno;
        sigprocmask(SIG_SETMASK, &unblocked, nullptr);
        if (ready < 0) {
            if (poll_error == EINTR) {
                take_interrupt();
                continue;
            }
            return KEY_CLOSED;
        }
        if (ready == 0) return NO_BYTE;
        unsigned char c;
        ssize_t n = read(console_input_fd, &c, 1);
        if (n == 1) return c;
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return KEY_CLOSED;   // end of file, or the terminal hung up (EIO)
    }
}

// A byte that may stand inside a control sequence (parameter and
// intermediate bytes), and one that ends it.
bool is_sequence_byte(int c) { return c >= 0x20 && c <= 0x3f; }
bool is_final_byte(int c) { return c >= 0x40 && c <= 0x7e; }

// The longest sequence the editor knows; a longer one is read to its final
// byte and dropped.
constexpr std::size_t LONGEST_SEQUENCE = 16;

// The rest of a sequence after Escape and its first byte ("[" or "O"): for
// "[" parameter and intermediate bytes up to the final byte, for "O" the
// final byte alone. Returns the editing code, or 0 for a sequence the editor
// has no use for. An unknown or broken sequence is dropped up to its final
// byte and nothing more: a byte that cannot belong to it (Return after a
// sequence cut short) is the next key.
int read_key_sequence(int first) {
    std::string text(1, static_cast<char>(first));
    for (;;) {
        int c = next_byte(SEQUENCE_WAIT_MS);
        if (c == KEY_CLOSED) return KEY_CLOSED;
        if (c == NO_BYTE) return 0;   // broken off: drop what came
        if (is_final_byte(c)) {
            text.push_back(static_cast<char>(c));
            break;
        }
        if (first != '[' || !is_sequence_byte(c)) {
            pushed_back = c;
            return 0;
        }
        if (text.size() <= LONGEST_SEQUENCE) text.push_back(static_cast<char>(c));
    }
    if (text.size() > LONGEST_SEQUENCE) return 0;
    for (const key_sequence &k : key_sequences)
        if (text == k.text) return k.code;
    return 0;
}

}  // namespace

void enter_raw_mode() {
    if (in_raw_mode) return;
    termios mode;
    if (tcgetattr(console_input_fd, &mode) != 0) return;   // not a terminal
    normal_mode = mode;
    mode.c_lflag &= ~(ICANON | ECHO | IEXTEN);
    mode.c_lflag |= ISIG;
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    int r;
    while ((r = tcsetattr(console_input_fd, TCSADRAIN, &mode)) != 0 && errno == EINTR) {
    }
    in_raw_mode = r == 0 ? 1 : 0;
}

void leave_raw_mode() {
    if (!in_raw_mode) return;
    while (tcsetattr(console_input_fd, TCSADRAIN, &normal_mode) != 0 && errno == EINTR) {
    }
    in_raw_mode = 0;
}

void restore_terminal_mode_from_signal() {
    if (in_raw_mode) tcsetattr(console_input_fd, TCSANOW, &normal_mode);
}

int read_dos_key() {
    int c = next_byte(-1);
    if (c != 27) return c;
    int next = next_byte(SEQUENCE_WAIT_MS);
    if (next == '[' || next == 'O') return read_key_sequence(next);
    // The Escape key itself; a byte right behind it is a key of its own.
    if (next >= 0) pushed_back = next;
    return ctrl_key('U');
}
