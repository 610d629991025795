// The console's keys: the terminal's sequences and the Escape key.
#include <gtest/gtest.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "input/console.h"

namespace {

const int CLOSED = KEY_CLOSED;

// The keys read_dos_key makes of the bytes, up to the end of the input.
std::vector<int> keys_of(const std::string &bytes) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    EXPECT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fds[1]);
    console_input_fd = fds[0];
    std::vector<int> keys;
    int k;
    do keys.push_back(k = read_dos_key());
    while (k != KEY_CLOSED && keys.size() < 20);
    close(fds[0]);
    console_input_fd = STDIN_FILENO;
    return keys;
}

TEST(ConsoleKeys, TerminalSequences) {
    const int A = ctrl_key('A'), B = ctrl_key('B'), D = ctrl_key('D'), E = ctrl_key('E'), F = ctrl_key('F'),
              N = ctrl_key('N'), P = ctrl_key('P');
    struct {
        const char *bytes;
        int code;
    } cases[] = {
        {"\033[A", P}, {"\033OA", P}, {"\033[B", N}, {"\033OB", N}, {"\033[C", F}, {"\033OC", F},
        {"\033[D", B}, {"\033OD", B}, {"\033[H", A}, {"\033OH", A}, {"\033[1~", A}, {"\033[7~", A},
        {"\033[F", E}, {"\033OF", E}, {"\033[4~", E}, {"\033[8~", E}, {"\033[3~", D},
        {"\033[1;5D", A}, {"\033[1;5C", E},
        {"\033[2~", 0}, {"\033[1;2A", 0}, {"\033[24~", 0}, {"\033OP", 0},   // keys the editor has no use for
    };
    for (const auto &c : cases)
        EXPECT_EQ(keys_of(std::string(c.bytes) + "x"), (std::vector<int>{c.code, 'x', CLOSED})) << c.bytes + 1;
}

// An unknown or broken sequence is dropped up to its final byte and nothing
// more: the key that cuts it short, and everything after a long one, are
// keys again.
TEST(ConsoleKeys, BrokenAndLongSequences) {
    const int U = ctrl_key('U');
    struct {
        std::string bytes;
        std::vector<int> keys;
    } cases[] = {
        {"\033[+1\r", {0, '\r', CLOSED}},               // Return ends a sequence cut short
        {"\033[1\033[D", {0, ctrl_key('B'), CLOSED}},    // and so does the next sequence
        {"\033O\r", {0, '\r', CLOSED}},
        {"\033[12\x7fx", {0, 127, 'x', CLOSED}},
        {"\033[" + std::string(30, '1') + "~x", {0, 'x', CLOSED}},   // longer than any known one
        {"\033[" + std::string(15, ';') + "Dx", {0, 'x', CLOSED}},
        {"\033[" + std::string(40, '2') + "\rx", {0, '\r', 'x', CLOSED}},
        {"\033\r", {U, '\r', CLOSED}},
    };
    for (const auto &c : cases) EXPECT_EQ(keys_of(c.bytes), c.keys) << testing::PrintToString(c.bytes);
}

TEST(ConsoleKeys, EscapeKey) {
    const int U = ctrl_key('U');
    EXPECT_EQ(keys_of("\033ab"), (std::vector<int>{U, 'a', 'b', CLOSED}));   // the next byte is a key of its own
    EXPECT_EQ(keys_of("\033\033[D"), (std::vector<int>{U, ctrl_key('B'), CLOSED}));
    EXPECT_EQ(keys_of("\033"), (std::vector<int>{U, CLOSED}));
    EXPECT_EQ(keys_of("\033[1"), (std::vector<int>{CLOSED}));   // broken off by the end of input
    EXPECT_EQ(keys_of(std::string("\0\377", 2)), (std::vector<int>{0, 255, CLOSED}));

    // An Escape with nothing behind it in time is the Escape key.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], "\033", 1), 1);
    console_input_fd = fds[0];
    EXPECT_EQ(read_dos_key(), U);
    ASSERT_EQ(write(fds[1], "[C", 2), 2);   // too late to be a sequence
    EXPECT_EQ(read_dos_key(), '[');
    EXPECT_EQ(read_dos_key(), 'C');
    close(fds[1]);
    close(fds[0]);
    console_input_fd = STDIN_FILENO;
}

}  // namespace
