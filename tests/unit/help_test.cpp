// The help index: finding abbreviated topics, ambiguity, long lines, the
// release under memory pressure, a change of help file, and the prompts
// at the keyboard.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "commands/commands.h"
#include "input/console.h"
#include "commands/help.h"
#include "expr/parse.h"
#include "expr/scanner.h"
#include "base/memory.h"

namespace {

const char *const SAMPLE =
    "?\n"
    "Top.\n"
    "?set\n"
    "Settings.\n"
    "?set xrange\n"
    "The x range.\n"
    "?set xrange writeback\n"
    "Keeps it.\n"
    "?set xtics\n"
    "X tics.\n"
    "?setup\n"
    "?su\n"
    "Setting up.\n"
    "?show\n"
    "Shows.\n";

class HelpTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/help_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        help_release_index();
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::string write_file(const std::string &name, const std::string &text) {
        std::string path = dir + "/" + name;
        FILE *f = std::fopen(path.c_str(), "w");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        return path;
    }
    struct result {
        int16 r;
        std::string key, shown;
        int16 subtopics;
        int error;   // errno right after the lookup
    };
    result lookup(const std::string &path, const std::string &keyword, int16 subtopics = 0) {
        char buffer[HELP_TEXT_SIZE];
        std::snprintf(buffer, sizeof buffer, "%s", keyword.c_str());
        testing::internal::CaptureStderr();
        int16 r = help_lookup(buffer, path.c_str(), &subtopics);
        int error = errno;
        std::string shown = testing::internal::GetCapturedStderr();
        return {r, buffer, shown, subtopics, error};
    }
    std::string dir;
};

TEST_F(HelpTest, FindsTheOneKeyARequestAbbreviates) {
    std::string path = write_file("h", SAMPLE);
    struct {
        const char *keyword;
        int16 r;
        const char *key;         // the keyword buffer afterwards
        const char *ambiguity;   // what is listed, "" for nothing
    } cases[] = {
        {"set", 0, "set", ""},   // exact, though "setup" begins alike
        {"set xr", 0, "set xrange", ""},   // "set xrange writeback" continues the same word
        {"set x", 1, "set x", "Ambiguous request 'set x'; possible matches:\n\tset xrange\n\tset xtics\n"},
        // "setup" agrees with "set" over the word "set", so "se" is "set"
        // and "s" lists only the keys that differ there.
        {"se", 0, "set", ""},
        {"setu", 0, "setup", ""},
        {"s", 1, "s", "Ambiguous request 's'; possible matches:\n\tset\n\tshow\n\tsu\n"},
        {"sh", 0, "show", ""},
        {"su", 0, "su", ""},   // an alias is a key of its own
        {"se x", 1, "se x", ""},   // only the last word may be shortened
        {"zzz", 1, "zzz", ""},     // beyond the last key
        {"set xrange writeback x", 1, "set xrange writeback x", ""},
    };
    for (const auto &c : cases) {
        result got = lookup(path, c.keyword);
        EXPECT_EQ(got.r, c.r) << c.keyword;
        EXPECT_EQ(got.key, c.key) << c.keyword;
        if (c.r == 1) {
            EXPECT_EQ(got.shown, c.ambiguity) << c.keyword;
        }
    }
}

TEST_F(HelpTest, ShowsTextAndTellsWhetherThereAreSubtopics) {
    std::string path = write_file("h", SAMPLE);
    result set = lookup(path, "set");
    EXPECT_EQ(set.shown, "Settings.\n\nSubtopics available for set:\n      xrange         xtics\n\n");
    EXPECT_EQ(set.subtopics, 1);
    result leaf = lookup(path, "set xt");
    EXPECT_EQ(leaf.shown, "X tics.\n\n");
    EXPECT_EQ(leaf.subtopics, 0);
    result only = lookup(path, "", 1);   // the list alone; aliases stay out of it
    EXPECT_EQ(only.shown, "\nHelp topics available:\n      set            setup          show\n\n");
}

TEST_F(HelpTest, SubtopicRowsHoldFourWords) {
    std::string path =
        write_file("h", "?\n?a\n?a b\n?a a_word_of_twenty_c\n?a dd\n?a e\n?a f\n?a ggggggggggggggg\n?a h\n");
    EXPECT_EQ(lookup(path, "a").shown,
              "\nSubtopics available for a:\n"
              "      a_word_of_twenty_c b              dd             e\n"
              "      f              ggggggggggggggg h\n\n");
}

TEST_F(HelpTest, UnreadableFiles) {
    result missing = lookup(dir + "/none", "set");
    EXPECT_EQ(missing.r, -1);
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_FALSE(help_index_loaded());
    result directory = lookup(dir, "set");
    EXPECT_EQ(directory.r, -1);
    EXPECT_EQ(directory.error, EISDIR);
    EXPECT_FALSE(help_index_loaded());
}

// Lines hold 510 characters; the rest of a longer line is a line of its
// own, for the index and for the page count alike.
TEST_F(HelpTest, LongLinesGoOnAsFurtherLines) {
    std::string long_key(520, 'k');
    std::string long_text(600, 't');
    std::string text = "?\n?" + long_key + "\n" + long_text + "\n";
    for (int i = 0; i < 20; ++i) text += "line\n";
    std::string path = write_file("h", text);
    // The pause reads its return from standard input: here an empty one.
    int saved_stdin = dup(STDIN_FILENO);
    int null_input = open("/dev/null", O_RDONLY);
    dup2(null_input, STDIN_FILENO);
    close(null_input);
    result got = lookup(path, "kkk");
    dup2(saved_stdin, STDIN_FILENO);
    close(saved_stdin);
    std::clearerr(stdin);
    EXPECT_EQ(got.r, 0);
    EXPECT_EQ(got.key, long_key.substr(0, 509));   // the key line's 510 characters after "?"
    // The key line's last 11 characters, the long line in two pieces and 19
    // lines fill the page; the 23rd line waits for return.
    std::string expected = long_key.substr(509) + "\n" + long_text + "\n";
    for (int i = 0; i < 19; ++i) expected += "line\n";
    expected += "Press return for more: line\n\n";
    EXPECT_EQ(got.shown, expected);
}

TEST_F(HelpTest, RunningOutOfMemoryDropsTheIndex) {
    std::string path = write_file("h", SAMPLE);
    ASSERT_EQ(lookup(path, "show").r, 0);
    ASSERT_TRUE(help_index_loaded());
    alloc_fail_countdown = 1;   // fails once; the retry after the release succeeds
    alloc_fail_count = 1;
    void *block = checked_alloc(64, "test");
    EXPECT_NE(block, nullptr);
    free_block(block);
    EXPECT_FALSE(help_index_loaded());
    EXPECT_EQ(help_index_size(), 0u);
    EXPECT_EQ(lookup(path, "show").shown, "Shows.\n\n");   // read again
}

// The help command reads ZAVHELP each time and indexes a new file when it
// names another.
TEST_F(HelpTest, ChangingZavhelpRebuildsTheIndex) {
    std::string first = write_file("one", "?\n?x\nFirst.\n");
    std::string second = write_file("two", "?\n?x\nSecond.\n?y\n");
    auto run = [](const std::string &file) {
        setenv("ZAVHELP", file.c_str(), 1);
        command_line = "help x";
        token_count = scan_line(command_line);
        current_token = 1;
        testing::internal::CaptureStderr();
        help_command();
        return testing::internal::GetCapturedStderr();
    };
    EXPECT_EQ(run(first), "First.\n\n");
    EXPECT_EQ(run(second), "Second.\n\n");
    EXPECT_EQ(help_index_size(), 3u);
    EXPECT_EQ(current_token, 2);
    unsetenv("ZAVHELP");
}

// At the keyboard each level prompts with the full path of its topic; an
// empty answer goes back one level.
TEST_F(HelpTest, PromptsAtTheKeyboard) {
    std::string path = write_file("h", SAMPLE);
    setenv("ZAVHELP", path.c_str(), 1);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string keys = "set\rxr\r\r\r\r";
    ASSERT_EQ(write(fds[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    close(fds[1]);
    console_input_fd = fds[0];
    int16 saved_interactive = interactive_input;
    interactive_input = 1;
    command_line = "help";
    token_count = scan_line(command_line);
    current_token = 1;
    testing::internal::CaptureStderr();
    help_command();
    std::string shown = testing::internal::GetCapturedStderr();
    interactive_input = saved_interactive;
    console_input_fd = STDIN_FILENO;
    close(fds[0]);
    unsetenv("ZAVHELP");

    const char *prompts[] = {"Help topic: set\n", "Subtopic of set: xr\n", "Subtopic of set xrange: \n",
                             "Subtopic of set: \n", "Help topic: \n"};
    std::size_t at = 0;
    for (const char *p : prompts) {
        std::size_t found = shown.find(p, at);
        ASSERT_NE(found, std::string::npos) << p << " in\n" << shown;
        at = found + std::strlen(p);
    }
    EXPECT_EQ(shown.find("Help topic: ", at), std::string::npos);
    EXPECT_EQ(token_count, 0);
}

}  // namespace

// ZAVHELP names the file; else a quenlow.qtx of the current directory comes
// before the copy installed with the program.
TEST_F(HelpTest, HelpFileSearchOrder) {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    setenv("ZAVHELP", "mine.qtx", 1);
    write_file("quenlow.qtx", "?\n");
    EXPECT_EQ(help_file_name(), "mine.qtx");
    unsetenv("ZAVHELP");
    EXPECT_EQ(help_file_name(), "quenlow.qtx");
    std::remove("quenlow.qtx");
    // The test program has no help file beside it, so the name comes back
    // for the message that reports it missing.
    EXPECT_EQ(help_file_name(), "quenlow.qtx");
    ASSERT_EQ(chdir(here), 0);
}

// The help file that comes with the program reads through the index
// builder, and each built-in function of the evaluator's table has its
// topic under "functions".
TEST_F(HelpTest, ShippedFileCoversEveryBuiltInFunction) {
    result top = lookup(QUENLOW_HELP_FILE, "", 1);   // the list alone: no page pause
    ASSERT_EQ(top.r, 0);
    EXPECT_NE(top.shown.find("Help topics available:"), std::string::npos);
    int rows = 0;
    for (int row = FIRST_FUNCTION_ROW; builtin_table[row].name; ++row, ++rows) {
        std::string key = std::string("functions ") + builtin_table[row].name;
        result got = lookup(QUENLOW_HELP_FILE, key);
        EXPECT_EQ(got.r, 0) << key;
        EXPECT_EQ(got.key, key);
    }
    EXPECT_EQ(rows, BUILTIN_ROWS - FIRST_FUNCTION_ROW);
}
