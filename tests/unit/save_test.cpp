// The save writers and the file they replace: a save that fails leaves the
// old file as it was and no temporary file behind.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include "commands/commands.h"
#include "base/replace_file.h"
#include "expr/scanner.h"

namespace {

// Runs the save writers and replacing_file on real files in a fresh folder under /tmp, then checks
// both the contents and the names left there. The folder is made for each test and removed after
// it, so the exact listing shows whether a temporary file stayed behind. The writers are called
// through report_of, which turns their error text into a string; the later tests use
// replacing_file directly to stop halfway or to follow a link.
class SaveFiles : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/save_test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    std::string path(const std::string &name) const { return dir + "/" + name; }
    void write(const std::string &name, const std::string &text) const { std::ofstream(path(name)) << text; }
    std::string read(const std::string &name) const {
        std::ifstream in(path(name));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The names in the folder.
    std::string listing() const {
        // Each name is followed by a blank, and readdir gives no fixed order, so exact comparisons
        // suit a folder with one entry. Temporary names begin with "pqltemp.", not a dot, and
        // therefore show up here.
        std::string names;
        DIR *d = opendir(dir.c_str());
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.') names += std::string(e->d_name) + " ";
        closedir(d);
        return names;
    }
    // What a save writer reports for a file name, or "(no error)".
    static std::string report_of(void (*writer)(const std::string &), const std::string &name) {
        // The error reporter works from the scanner's globals, so they are set as if this command
        // had been typed, with token 1, the file name, as the current one.
        command_line = "save \"f\"";
        token_count = scan_line(command_line);
        current_token = 1;
        interactive_input = 1;
        prompt_line_visible = 1;
        testing::internal::CaptureStderr();
        try {
            writer(name);
        } catch (const command_abort &) {
            return testing::internal::GetCapturedStderr();
        }
        // The capture has to end on this path too, since gtest allows only one capture of stderr
        // at a time.
        testing::internal::GetCapturedStderr();
        return "(no error)";
    }

    std::string dir;
};

TEST_F(SaveFiles, FileThatCannotBeMadeIsReportedAndNothingIsLeft) {
    ASSERT_EQ(mkdir(path("folder").c_str(), 0755), 0);
    // The 300-character name is over the usual limit of 255 for one path component.
    struct {
        std::string name;
        const char *reason;
    } cases[] = {
        {path("no/such/dir"), "(No such file or directory)"},
        {"", "(No such file or directory)"},
        {path("folder"), "(Is a directory)"},
        {path(std::string(300, 'n')), "(File name too long)"},
    };
    for (const auto &c : cases) {
        std::string report = report_of(write_settings_file, c.name);
        EXPECT_NE(report.find("Cannot open save file\n"), std::string::npos) << report;
        EXPECT_NE(report.find(c.reason), std::string::npos) << report;
    }
    EXPECT_EQ(listing(), "folder ");
}

TEST_F(SaveFiles, SaveReplacesTheFileAndKeepsItsPermissions) {
    write("kept.qln", "old\n");
    // An explicit chmod does not depend on the umask, and 0640 differs from the common default
    // 0644, so a replacement made with default permissions would fail the test.
    chmod(path("kept.qln").c_str(), 0640);
    EXPECT_EQ(report_of(write_everything_file, path("kept.qln")), "(no error)");
    EXPECT_EQ(read("kept.qln").rfind("set terminal ", 0), 0u);
    struct stat st;
    ASSERT_EQ(stat(path("kept.qln").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(listing(), "kept.qln ");
}

TEST_F(SaveFiles, AbandonedWriteLeavesTheOldFileWhole) {
    write("kept.qln", "old content\n");
    {
        // Neither finish_writing nor move_into_place is called, so leaving the scope must discard
        // the temporary file.
        replacing_file file(path("kept.qln"));
        ASSERT_NE(file.stream(), nullptr);
        std::fputs("new, but never finished", file.stream());
        EXPECT_NE(listing().find("pqltemp."), std::string::npos);   // beside the old file
    }
    EXPECT_EQ(read("kept.qln"), "old content\n");
    EXPECT_EQ(listing(), "kept.qln ");
}

TEST_F(SaveFiles, LinkedFileIsReplacedAtItsTarget) {
    write("target.qln", "old\n");
    // A relative target is resolved from the link's own folder, not from the working directory.
    ASSERT_EQ(symlink("target.qln", path("link.qln").c_str()), 0);
    replacing_file file(path("link.qln"));
    ASSERT_NE(file.stream(), nullptr);
    std::fputs("new\n", file.stream());
    EXPECT_EQ(file.finish_writing(), 0);
    EXPECT_EQ(file.move_into_place(), 0);
    EXPECT_EQ(read("target.qln"), "new\n");
    struct stat st;
    // lstat looks at the link itself; stat would follow it and report a regular file even if the
    // link had survived.
    ASSERT_EQ(lstat(path("link.qln").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

}  // namespace
