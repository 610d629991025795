// The line editor as a user meets it: the program runs on a pseudo-terminal,
// the test types keys (the terminal's escape sequences included) and reads
// what appears on the screen.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <utmp.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#ifndef QUENLOW_BINARY
#error "QUENLOW_BINARY must name the program under test"
#endif

namespace {

using namespace std::chrono_literals;

const std::string PROMPT = "quenlow> ";
const std::string ESC = "\033";
std::string ctrl(char c) { return std::string(1, static_cast<char>(c & 0x1f)); }

// The program started on a fresh pseudo-terminal in a folder of its own.
class terminal_session {
public:
    terminal_session() {
        char folder[] = "/tmp/quenlow-pty-XXXXXX";
        work = mkdtemp(folder);
        // The test keeps the terminal's other end open to look at its mode.
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) ADD_FAILURE() << "no pseudo-terminal";
        tcgetattr(slave, &initial);
        pid = fork();
        if (pid == 0) {
            close(master);
            if (login_tty(dup(slave)) != 0 || chdir(work.c_str()) != 0) _exit(126);
            close(slave);
            clearenv();
            setenv("PATH", "/usr/bin:/bin", 1);
            setenv("HOME", work.c_str(), 1);
            setenv("TERM", "xterm", 1);
            setenv("LC_ALL", "C", 1);
            execl(QUENLOW_BINARY, QUENLOW_BINARY, static_cast<char *>(nullptr));
            _exit(127);
        }
    }
    ~terminal_session() {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        close(slave);
        close(master);
        std::system(("rm -rf '" + work + "'").c_str());
    }

    void type(const std::string &keys) { ASSERT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }

    // Waits until the text appears on the screen after what earlier
    // expectations consumed; false (and a test failure) after 5 seconds.
    bool expect(const std::string &text) {
        auto deadline = std::chrono::steady_clock::now() + 5s;
        for (;;) {
            std::size_t at = screen.find(text, seen);
            if (at != std::string::npos) {
                seen = at + text.size();
                return true;
            }
            if (std::chrono::steady_clock::now() > deadline || !read_some(100)) {
                if (std::chrono::steady_clock::now() <= deadline) continue;
                ADD_FAILURE() << "never saw " << testing::PrintToString(text) << "; the screen after the last match:\n"
                              << testing::PrintToString(screen.substr(seen));
                return false;
            }
        }
    }
    void prompt() { expect(PROMPT); }
    // Types one line at a fresh prompt and waits for the result it prints.
    void run(const std::string &keys, const std::string &result) {
        prompt();
        type(keys);
        expect(result);
    }

    // Ends the program with exit or quit at the prompt: it must end with
    // status 0 and leave the terminal as it found it.
    void leave(const std::string &command) {
        prompt();
        type(command + "\r");
        EXPECT_EQ(wait_for_exit(), 0);
        EXPECT_TRUE(back_to_normal());
    }

    termios mode() {
        termios t;
        tcgetattr(slave, &t);
        return t;
    }
    static bool is_raw(const termios &t) {
        return !(t.c_lflag & ICANON) && !(t.c_lflag & ECHO) && !(t.c_lflag & IEXTEN) && (t.c_lflag & ISIG);
    }
    // Whether the terminal is back in the mode it started in within two
    // seconds.
    bool back_to_normal() {
        for (int i = 0; i < 200; ++i) {
            termios t = mode();
            if (t.c_lflag == initial.c_lflag && t.c_iflag == initial.c_iflag && t.c_oflag == initial.c_oflag &&
                t.c_cc[VMIN] == initial.c_cc[VMIN] && t.c_cc[VTIME] == initial.c_cc[VTIME])
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    // The program's exit status, -1 if it has not ended within 5 seconds.
    int wait_for_exit() {
        for (int i = 0; i < 500; ++i) {
            int status;
            read_some(0);
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }
    void send_signal(int signal_number) { ASSERT_EQ(kill(pid, signal_number), 0); }
    void write_file(const std::string &name, const std::string &text) { std::ofstream(work + "/" + name) << text; }

    std::string screen;   // everything the program wrote
    std::size_t seen = 0;

private:
    bool read_some(int timeout_ms) {
        pollfd p = {master, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0) return false;
        char buf[4096];
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) return false;
        screen.append(buf, n);
        return true;
    }
    std::string work;
    int master = -1, slave = -1;
    pid_t pid = -1;
    termios initial{};
};

TEST(TerminalEditor, EditedLinesRun) {
    terminal_session t;
    const std::string left = ESC + "[D", right = ESC + "[C", home = ESC + "[H", end = ESC + "[F";
    t.run("prnt 7*6" + home + right + ESC + "OC" + "i\r", "\t42\r\n");
    t.run("print 1+2x" + left + ESC + "[3~" + left + "3\r", "\t33\r\n");
    t.run("print 5" + ctrl('A') + ESC + "[4~" + "0\r", "\t50\r\n");
    t.run("print 888" + ESC + "[1~" + ESC + "[1;5C" + ctrl('H') + "\x7f" "9\r", "\t89\r\n");
    t.run("print 77+1000" + std::string(5, ctrl('B')[0]) + ctrl('K') + "\r", "\t77\r\n");
    t.run("garbage" + ctrl('U') + "print 66\r", "\t66\r\n");
    t.run("junk" + ESC + "print 65\r", "\t65\r\n");
    t.run("print 1 + nonsense" + ctrl('W') + "3\r", "\t4\r\n");
    t.run("print 123" + ctrl('A') + std::string(6, ctrl('F')[0]) + ctrl('D') + end + "\r", "\t23\r\n");
    t.run("print\t 4" + ctrl('G') + "4" + ctrl('L') + "\r", "\r\nquenlow> print 44\r\n\t44\r\n");
    // ^D on an empty line is an empty command: the program goes on
    t.run(ctrl('D') + "print 8\r", "\t8\r\n");
    // the line holds 1023 characters; more are not taken
    t.run("print 2" + std::string(1016, ' ') + "3\r", "\t2\r\n");
    // a sequence cut short loses nothing after it, a long one leaves nothing
    t.run("print 5" + ESC + "[+1\r", "\t5\r\n");
    t.run("print 6" + ESC + "[" + std::string(20, '1') + "~" + "1\r", "\t61\r\n");
    t.leave("exit");
}

TEST(TerminalEditor, History) {
    terminal_session t;
    const std::string up = ESC + "[A", down = ESC + "[B";
    t.run("print 101\r", "\t101\r\n");
    t.run("print 202\r", "\t202\r\n");
    t.run(up + up + "\r", "\t101\r\n");
    t.run(ctrl('P') + ctrl('P') + down + "\r", "\t101\r\n");   // newest is the 101 just run
    t.run(ESC + "OA" + ESC + "OA" + ESC + "OA" + ctrl('B') + ctrl('B') + "9\r", "\t2902\r\n");
    t.run(up + down + down + "print 303\r", "\t303\r\n");
    t.leave("quit");
}

TEST(TerminalEditor, Continuation) {
    terminal_session t;
    t.prompt();
    t.type("print 1+\\\r");
    t.expect("\r\n> ");
    t.type("2\r");
    t.expect("\t3\r\n");
    t.prompt();
    t.type("print 1\\\r");
    t.expect("> ");
    t.type("0\\\r");
    t.expect("> ");
    t.type("0\r");
    t.expect("\t100\r\n");
    // a logical line beyond 1023 characters is refused
    t.prompt();
    t.type("print 1" + std::string(1000, ' ') + "\\\r");
    t.expect("> ");
    t.type(std::string(15, ' ') + "+1\r");
    t.expect("Input line too long");
    t.run("print 5\r", "\t5\r\n");
    t.leave("exit");
}

TEST(TerminalEditor, CtrlCAbandonsTheLine) {
    terminal_session t;
    t.prompt();
    t.type("print 555");
    t.expect("555");
    t.type(ctrl('C'));
    t.run("print 6\r", "\t6\r\n");
    EXPECT_EQ(t.screen.find("\t555"), std::string::npos);
    // the history keeps what it had
    t.run(ctrl('P') + "\r", "\t6\r\n");
    // Ctrl-C also stops a command file that would run forever
    t.write_file("loop", "reread\n");
    t.prompt();
    t.type("load 'loop'\r");
    std::this_thread::sleep_for(200ms);
    t.type(ctrl('C'));
    t.run("print 7\r", "\t7\r\n");
    // and one reading a line without end
    t.prompt();
    t.type("load '/dev/zero'\r");
    std::this_thread::sleep_for(200ms);
    t.type(ctrl('C'));
    t.run("print 8\r", "\t8\r\n");
    t.prompt();
    t.type(ctrl('C'));
    t.leave("exit");
}

TEST(TerminalEditor, NormalModeWhileCommandsRun) {
    terminal_session t;
    t.prompt();
    EXPECT_TRUE(terminal_session::is_raw(t.mode()));
    t.type("pause -1 'waiting'\r");
    t.expect("waiting");
    EXPECT_TRUE(t.back_to_normal());
    t.type("\r");
    t.prompt();
    t.type("print 1/\r");
    t.expect("invalid expression");
    t.prompt();
    EXPECT_TRUE(terminal_session::is_raw(t.mode()));
    t.type("pause -1 'again'\r");
    t.expect("again");
    EXPECT_TRUE(t.back_to_normal());
    t.type("\r");
    t.leave("exit");
}

// A signal that ends the program at the prompt, while the terminal is in
// raw mode: the terminal gets its mode back and the program ends by that
// signal.
TEST(TerminalEditor, EndingSignalsGiveTheTerminalBack) {
    struct {
        int signal_number;
        std::string keys;   // typed to raise it, else it is sent
    } cases[] = {{SIGTERM, ""}, {SIGHUP, ""}, {SIGQUIT, ctrl('\\')}};
    for (const auto &c : cases) {
        SCOPED_TRACE(strsignal(c.signal_number));
        terminal_session t;
        t.run("print 3\r", "\t3\r\n");
        t.prompt();
        EXPECT_TRUE(terminal_session::is_raw(t.mode()));
        if (c.keys.empty())
            t.send_signal(c.signal_number);
        else
            t.type(c.keys);
        EXPECT_EQ(t.wait_for_exit(), 128 + c.signal_number);
        EXPECT_TRUE(t.back_to_normal());
    }
}

}  // namespace
