// The fit command, its parameter files, its log and the update command.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include "input/console.h"
#include "fit/fit.h"
#include "fit/fitfile.h"
#include "expr/userdefs.h"
#include "set_line.h"

namespace {

// Runs fit and update as command lines and checks what they leave behind: variables, text on
// standard error, the log and the parameter files. Each test works in a temporary directory of its
// own, so data files and logs can have short relative names. The fixture puts back the
// environment, log name and limit before a test, because the fit keeps them from one command to
// the next. A derived fixture adds a pseudo-terminal for the stop menu, and the last test calls
// the text functions directly.
struct FitTest : ::testing::Test {
    std::string dir, home;

    void SetUp() override {
        // mkdtemp writes the generated name over the X characters, so this must be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/fit_test_XXXXXX";
        dir = mkdtemp(tmpl);
        // With a null buffer getcwd allocates the result, which has to be freed. It is taken
        // before the chdir, as TearDown needs the way back.
        char *cwd = getcwd(nullptr, 0);
        home = cwd;
        std::free(cwd);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        unsetenv("FIT_LOG");
        unsetenv("FIT_SCRIPT");
        // Without FIT_LOG the fit goes on using its last log name, so a name chosen by an earlier
        // test must be undone here.
        fit_log_name = "fit.log";
        // Set directly, because a FIT_LIMIT of 0 is not accepted as a limit and leaves the
        // previous one in force.
        fit_limit = 1e-5;
        reset_settings_to_initial();
        fit_init();
        // Settings the fit reads from variables that earlier tests may have set.
        run_line("FIT_LIMIT = 0; FIT_SKIP = 0");
    }
    void TearDown() override {
        // Leaves the directory before it is removed. Failures are added, not asserted, so that the
        // rest of the cleanup still runs.
        if (chdir(home.c_str()) != 0) ADD_FAILURE() << "cannot return to " << home;
        std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir;
        unsetenv("FIT_LOG");
        unsetenv("FIT_SCRIPT");
    }

    // Replaces an existing file. The stream is a temporary that closes at the end of the
    // statement, so the data is on hand for the next command; binary mode keeps CR LF line ends as
    // given.
    static void write(const std::string &name, const std::string &content) {
        std::ofstream(name, std::ios::binary) << content;
    }
    // A missing file reads as an empty string, which the tests use to show that no log was
    // written.
    static std::string read(const std::string &name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Runs the lines one after the other; the result of the last.
    static line_result run(std::initializer_list<std::string> lines) {
        line_result r;
        for (const std::string &line : lines) {
            r = run_line(line);
            // Comparing addresses finds the last line. A failure in an earlier line is a broken
            // setup and fails the test here; the result of the last is left to the caller, who may
            // expect an error.
            if (r.failed && &line != std::prev(lines.end())) ADD_FAILURE() << line << ": " << r.errors;
        }
        return r;
    }
    static double real(const std::string &name) {
        user_variable *v = find_variable_named(name);
        EXPECT_NE(v, nullptr) << name;
        // NAN makes the caller's EXPECT_NEAR fail as well, instead of comparing a made-up number.
        return v ? real_part(&v->value) : NAN;
    }
};

// Five points. The comment line and the line of blanks do not count, and the CR at the end must
// not spoil the last value.
const char *line_data =
    "# x y\n"
    "1 3.1\n"
    "2 4.9\n"
    "3 7.2\n"
    "\t \n"
    "4 8.8\n"
    "5 11.1\r\n";

// ---------------------------------------------------------------------------
// Fits with known answers

TEST_F(FitTest, LineGivesTheLeastSquaresSolution) {
    write("line.dat", line_data);
    line_result r = run({"a = 1.0; b = 2.0", "fit a*x+b 'line.dat' via a,b"});
    ASSERT_FALSE(r.failed) << r.errors;
    // Slope 19.9 / 10 and intercept 7.02 - 3 * 1.99 from the normal equations.
    EXPECT_NEAR(real("a"), 1.99, 1e-9);
    EXPECT_NEAR(real("b"), 1.05, 1e-9);
    EXPECT_NE(r.errors.find("Iteration 0\n"), std::string::npos);
    EXPECT_NE(r.errors.find("actual set of parameters\n\na               = 1\nb               = 2\n"),
              std::string::npos);
    // Standard errors: sqrt(v / 10) and sqrt(v * 55 / 50) with v = 0.107 / 5.
    EXPECT_NE(r.errors.find("a               = 1.99             \xc2\xb1   0.0462601\n"), std::string::npos)
        << r.errors;
    EXPECT_NE(r.errors.find("b               = 1.05             \xc2\xb1   0.153428\n"), std::string::npos);
    // The correlation follows from the x values alone: their mean is 3 and their squared
    // deviations sum to 10, so it is -0.3 / sqrt(0.1 * 1.1) = -0.905.
    EXPECT_NE(r.errors.find("               a      b      \n"
                            "a               1.000 -0.905 \n"
                            "b              -0.905  1.000 \n"),
              std::string::npos);
}

TEST_F(FitTest, Exponential) {
    std::string data;
    for (int i = 0; i <= 10; ++i) {
        char line[64];
        // 17 digits bring each double back unchanged from the file, so the curve passes through
        // the points and the parameters can be checked to 1e-6.
        std::snprintf(line, sizeof line, "%d %.17g\n", i, 3.0 * std::exp(-0.5 * i));
        data += line;
    }
    write("exp.dat", data);
    // The limit is tightened from the fixture's 1e-5, so that the steps go on until both
    // parameters are within the tolerance below.
    line_result r = run({"s = 1.0; k = -0.1", "FIT_LIMIT = 1e-10", "fit s*exp(k*x) 'exp.dat' via s, k"});
    ASSERT_FALSE(r.failed) << r.errors;
    EXPECT_NEAR(real("s"), 3.0, 1e-6);
    EXPECT_NEAR(real("k"), -0.5, 1e-6);
}

// Column 2 holds 9 throughout: if the using list were ignored, c would come out as 9. The log
// names the error column by its number in the file, 4, not by its place in the list.
TEST_F(FitTest, ErrorColumnWeightsThePoints) {
    // A constant fitted with errors 1, 2, 2 is the weighted mean
    // (1 + 4/4 + 7/4) / (1 + 1/4 + 1/4) = 2.5.
    write("w.dat", "0 9 1 1\n0 9 4 2\n0 9 7 2\n");
    line_result r = run({"c = 1.0", "fit c 'w.dat' using 1:3:4 via c"});
    ASSERT_FALSE(r.failed) << r.errors;
    EXPECT_NEAR(real("c"), 2.5, 1e-6);
    EXPECT_NE(read("fit.log").find("        y-error = column #4\n\n"), std::string::npos);
}

TEST_F(FitTest, SkipUsesEveryOtherLineAndSetsTheIndex) {
    // Line n holds y = 3n; with FIT_SKIP = 1 only lines 2, 4, 6 are used,
    // and FIT_INDEX is their line number, so a * FIT_INDEX fits a = 3.
    write("skip.dat", "0 3\n0 6\n\n0 9\n0 12\n0 15\n0 18\n0 21\n");
    line_result r = run({"a = 1.0", "FIT_SKIP = 1", "fit a*FIT_INDEX 'skip.dat' via a"});
    run_line("FIT_SKIP = 0");
    ASSERT_FALSE(r.failed) << r.errors;
    EXPECT_NEAR(real("a"), 3.0, 1e-9);
    EXPECT_EQ(fit_get_int("FIT_INDEX"), 0);
    // The log counts the points before the skip, 7 and not 3, and gives the step as FIT_SKIP + 1.
    EXPECT_NE(read("fit.log").find("        #datapoints = 7   use each 2. value\n"), std::string::npos);
}

TEST_F(FitTest, StartingValues) {
    write("line.dat", line_data);
    // An integer variable and a variable never set both start at 1e-30.
    line_result r = run({"p = 2", "fit p*x+q 'line.dat' via p,q"});
    ASSERT_FALSE(r.failed) << r.errors;
    // The integer 2 is not taken as a starting value, which is why other tests assign 1.0 and not
    // 1.
    EXPECT_NE(r.errors.find("p               = 1e-30\nq               = 1e-30\n"), std::string::npos);
    EXPECT_NEAR(real("p"), 1.99, 1e-6);
}

TEST_F(FitTest, Limit) {
    write("line.dat", line_data);
    // The order matters. The first case sets 0.5, and the four after it are refused, being 1 or
    // more, 0 or less, or an integer, so the 0.5 stays. 0.25 then shows that a valid value still
    // replaces it.
    struct {
        const char *setting;
        const char *limit;
    } cases[] = {
        {"FIT_LIMIT = 0.5", "0.5"},   {"FIT_LIMIT = 1.0", "0.5"}, {"FIT_LIMIT = 0.0", "0.5"},
        {"FIT_LIMIT = -1.0", "0.5"},  {"FIT_LIMIT = 5", "0.5"},   {"FIT_LIMIT = 0.25", "0.25"},
    };
    for (const auto &c : cases) {
        line_result r = run({"a = 1.0; b = 1.0", c.setting, "fit a*x+b 'line.dat' via a,b"});
        EXPECT_NE(r.errors.find(std::string("limit for stopping : ") + c.limit + "\n"), std::string::npos)
            << c.setting;
    }
}

TEST_F(FitTest, MaximumOfDataPoints) {
    auto lines = [](int n) {
        std::string data;
        for (int i = 0; i < n; ++i) data += std::to_string(i) + " " + std::to_string(2 * i + 1) + "\n";
        return data;
    };
    // Exactly as many points as allowed; the blank line and the comment behind them are not
    // counted as further points.
    write("full.dat", lines(2048) + "\n# the end\n");
    line_result r = run({"a = 1.0; b = 1.0", "fit a*x+b 'full.dat' via a,b"});
    ASSERT_FALSE(r.failed) << r.errors;
    EXPECT_NEAR(real("a"), 2.0, 1e-9);
    const std::string refused = "         max. # of datapoints 2048 exceeded\n\n";
    write("over.dat", lines(2049));
    EXPECT_EQ(run({"fit a*x+b 'over.dat' via a,b"}).errors, refused);
    // With 2048 points stored the next line is refused even when the skip
    // step would pass over it.
    write("skip.dat", lines(4097));
    r = run({"FIT_SKIP = 1", "fit a*x+b 'skip.dat' via a,b"});
    run_line("FIT_SKIP = 0");
    EXPECT_EQ(r.errors, refused);
}

// ---------------------------------------------------------------------------
// Errors

TEST_F(FitTest, ErrorsGoToStandardErrorAndTheLog) {
    write("line.dat", line_data);
    write("bad.dat", "1 2\n3 x4\n");
    write("short.dat", "1 2\n3\n");
    write("bad.par", "a = 1\nb-c = 2\n");
    mkdir("adir", 0755);
    // The flag tells whether the log is already open when the error is found. A data file that
    // cannot be read stops the command before that; the later errors are repeated in the log
    // behind "BREAK: ".
    struct {
        const char *command;
        const char *message;
        bool logged;
    } cases[] = {
        {"fit a*x 'missing.dat' via a", "datafile missing.dat could not be read", false},
        {"fit a*x 'adir' via a", "datafile adir could not be read", false},
        {"fit a*x 'bad.dat' via a", "syntax error in data file", true},
        {"fit a*x 'short.dat' via a", "columns in short.dat do not match the columns fitted", true},
        {"fit a*x 'line.dat' using 1:3 via a", "columns in line.dat do not match the columns fitted", true},
        {"fit a*x 'line.dat' using 0:2 via a", "columns in line.dat do not match the columns fitted", true},
        {"fit a*x 'line.dat' via a,", "no parameter specified", true},
        {"fit a*x 'line.dat' via  ,a", "no parameter specified", true},
        {"fit a*x 'line.dat' 'none.par'", "could not read parameter-file none.par", true},
        {"fit a*x 'line.dat' 'bad.par'", "syntax error in parameter file bad.par", true},
        // b does not change the function: its row of the curvature matrix is 0.
        {"fit a*x 'line.dat' via a,b", "Singular matrix", true},
    };
    for (const auto &c : cases) {
        // Fits append to the log, so an old one would carry the message of the case before.
        std::remove("fit.log");
        line_result r = run({"a = 1.0; b = 1.0", c.command});
        std::string text = std::string("         ") + c.message + "\n\n";
        EXPECT_TRUE(r.failed) << c.command;
        // Only the end is compared, since progress text may come first. The minimum keeps substr
        // within range when the output is shorter than the message.
        EXPECT_EQ(r.errors.substr(r.errors.size() - std::min(r.errors.size(), text.size())), text) << c.command;
        std::string log = read("fit.log");
        if (c.logged) {
            // The 7 is the length of "BREAK: ".
            EXPECT_GE(log.size(), text.size() + 7) << c.command;
            EXPECT_EQ(log.substr(log.size() - std::min(log.size(), text.size() + 7)), "BREAK: " + text) << c.command;
        } else {
            EXPECT_EQ(log, "") << c.command;
        }
    }
}

TEST_F(FitTest, LogThatCannotBeOpened) {
    write("line.dat", line_data);
    // The slash at the end marks a directory, so fit.log is added to it. The directory does not
    // exist, and the fit does not create it.
    setenv("FIT_LOG", "no/such/dir/", 1);
    line_result r = run({"a = 1.0", "fit a*x 'line.dat' via a"});
    EXPECT_EQ(r.errors, "         could not open log-file no/such/dir/fit.log\n\n");
}

TEST_F(FitTest, ErrorInTheFunctionClosesTheLog) {
    write("line.dat", line_data);
    line_result r = run({"a = 1.0", "fit a*x+undefined_thing 'line.dat' via a"});
    EXPECT_TRUE(r.failed);
    // The abort comes from the evaluator in the middle of the fit, and the log still has to be
    // closed and its pointer cleared.
    EXPECT_EQ(fit_log, nullptr);
    EXPECT_NE(r.errors.find("undefined variable: undefined_thing"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Parameter files

TEST_F(FitTest, ParameterFileWithFixedParameter) {
    write("line.dat", line_data);
    write("p.par",
          "# starting values\n"
          "a = 1.5\n"
          "\n"
          "b\t=\t2   # FIXED\n");
    line_result r = run({"FIT_LIMIT = 1e-12", "fit a*x+b 'line.dat' 'p.par'"});
    ASSERT_FALSE(r.failed) << r.errors;
    // A tolerance of 0 demands the exact value: a fixed parameter is set from the file and never
    // stepped.
    EXPECT_NEAR(real("b"), 2.0, 0.0);
    // Only a was fitted: the slope through (x, y - 2) without intercept.
    EXPECT_NEAR(real("a"), (1.1 + 2 * 2.9 + 3 * 5.2 + 4 * 6.8 + 5 * 9.1) / 55.0, 1e-9);
    // A fixed parameter does not appear in the reports on standard error.
    EXPECT_EQ(r.errors.find("b               ="), std::string::npos);
    std::string log = read("fit.log");
    // The log repeats the line as it stands up to the comment sign, tabs included.
    EXPECT_NE(log.find("take parameters from file: p.par\n\nFIXED:  b\t=\t2   \n"), std::string::npos) << log;

    // Without the blank the text is only a comment: b is fitted too.
    write("q.par", "a = 1.5\nb = 2 #FIXED\n");
    r = run({"fit a*x+b 'line.dat' 'q.par'"});
    ASSERT_FALSE(r.failed) << r.errors;
    EXPECT_NEAR(real("b"), 1.05, 1e-9);
}

TEST_F(FitTest, ParameterFileSyntax) {
    write("line.dat", line_data);
    // One broken rule per line: name too long, character not allowed in a name, second value, no
    // equals sign, no value, value not a number, no name.
    const char *bad[] = {
        "abcdefghijklmnopqrstuvwxyz0123456 = 1\n",   // 33 characters
        "a-b = 1\n",
        "a = 1 2\n",
        "a 1\n",
        "a = \n",
        "a = x\n",
        "= 1\n",
    };
    for (const char *line : bad) {
        write("bad.par", line);
        line_result r = run({"fit a*x 'line.dat' 'bad.par'"});
        EXPECT_EQ(r.errors, "         syntax error in parameter file bad.par\n\n") << line;
    }
    // A name of 32 characters, "=" without blanks, and a CR LF line end.
    write("good.par", "abcdefghijklmnopqrstuvwxyz012345=1.5\r\n");
    line_result r = run({"fit abcdefghijklmnopqrstuvwxyz012345*x 'line.dat' 'good.par'"});
    EXPECT_FALSE(r.failed) << r.errors;
}

// ---------------------------------------------------------------------------
// The log

TEST_F(FitTest, LogRecord) {
    write("line.dat", line_data);
    // The second fit starts from the solution of the first, so its starting values differ; only
    // the first record is compared in full.
    run({"a = 1.0; b = 2.0", "fit a*x+b 'line.dat' via a,b", "fit a*x+b 'line.dat' via a,b"});
    std::string log = read("fit.log");
    std::string head = "\n\n" + std::string(79, '*') + "\n";
    ASSERT_EQ(log.compare(0, head.size(), head), 0);
    // The date: weekday, month, day, time and year, then two empty lines.
    std::size_t date_end = log.find('\n', head.size());
    // 24 characters is the length of a date in the form of asctime without its line end.
    EXPECT_EQ(date_end - head.size(), 24u);
    EXPECT_EQ(log.compare(date_end, 3, "\n\n\n"), 0);
    const std::string record =
        "FIT:    data from line.dat\n"
        "        x = column #1\n"
        "        y = column #2\n"
        "        #datapoints = 5\n"
        "        y-errors assumed equally distributed\n\n"
        "function used for fitting: a*x+b \n"
        "use actual parameter values\n\n"
        "\nInitial set of free parameters:\n"
        "\n\nIteration 0\n";
    EXPECT_EQ(log.compare(date_end + 3, record.size(), record), 0) << log;
    // Later iterations go to standard error only; the final report ends
    // the record. Two fits, two records.
    EXPECT_EQ(log.find("Iteration 1"), std::string::npos);
    // The search starts at 1 to pass the header at 0, which opens the first record.
    std::size_t second = log.find(head, 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(log.find(head, second + 1), std::string::npos);
    // The last matrix row has 30 characters with its line end, so the first record must stop right
    // where the next header begins.
    EXPECT_EQ(log.substr(second - 30, 30), "b              -0.905  1.000 \n");
}

TEST_F(FitTest, LogName) {
    write("line.dat", line_data);
    mkdir("logs", 0755);
    auto fit = [] { return run({"a = 1.0", "fit a*x 'line.dat' via a"}); };
    // A value ending in a slash names a directory, and fit.log is added; any other value is the
    // whole file name.
    setenv("FIT_LOG", "logs/", 1);
    fit();
    EXPECT_NE(read("logs/fit.log"), "");
    setenv("FIT_LOG", "logs/mine.log", 1);
    fit();
    EXPECT_NE(read("logs/mine.log"), "");
    // Without FIT_LOG the last name stays.
    unsetenv("FIT_LOG");
    fit();
    std::string log = read("logs/mine.log");
    // The inner search finds the record of the second fit, the outer one that of the third, which
    // was appended to the same file.
    EXPECT_NE(log.find("FIT:", log.find("FIT:") + 1), std::string::npos);
    EXPECT_EQ(read("fit.log"), "");
}

// ---------------------------------------------------------------------------
// update

TEST_F(FitTest, UpdateRewritesTheParameterFile) {
    write("p.par",
          "# fit parameters\n"
          "a=1\n"
          "\n"
          "long_names_of_twenty = 5   # keep this\n"
          "count = 7\n"
          "missing = 4 # FIXED\r\n"
          "big = 1\n");
    chmod("p.par", 0640);
    line_result r = run({"a = 2.5", "long_names_of_twenty = -1e-7", "count = 3", "big = 1e20", "update 'p.par'"});
    ASSERT_FALSE(r.failed) << r.errors;
    EXPECT_EQ(read("p.par"),
              "# fit parameters\n"
              "a               = 2.5               \n"
              "\n"
              "long_names_of_t = -1e-07            # keep this\n"
              "count           = 3.0               \n"
              "missing         = 0.0               # FIXED\n"
              "big             = 1e+20             \n");
    struct stat st;
    ASSERT_EQ(stat("p.par", &st), 0);
    // The file is replaced by way of a temporary one, so its permissions have to be carried over.
    // The mask removes the file type bits.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // The parameter file must be the only entry left in the directory.
    EXPECT_EQ(system("test $(ls | wc -l) -eq 1"), 0) << "a temporary file was left";
}

TEST_F(FitTest, UpdateErrors) {
    line_result r = run({"update 'none.par'"});
    EXPECT_EQ(r.errors, "         parameter file none.par could not be read\n\n");
    mkdir("sub", 0755);
    // The first line is valid and the error comes on the second, so a rewrite is under way when it
    // stops. The original must be unchanged, and the message gives the name without its directory.
    const std::string content = "a = 1\nb = 1 2\n";
    write("sub/p.par", content);
    r = run({"update 'sub/p.par'"});
    EXPECT_EQ(r.errors, "         syntax error in parameter file p.par\n\n");
    EXPECT_EQ(read("sub/p.par"), content);
    EXPECT_EQ(system("test $(ls sub | wc -l) -eq 1"), 0) << "a temporary file was left";
    // A directory that cannot take the temporary file.
    write("ro.par", "a = 1\n");
    mkdir("ro", 0755);
    write("ro/p.par", "a = 1\n");
    chmod("ro", 0555);
    if (access("ro", W_OK) != 0) {   // not when the tests run with every permission
        r = run({"update 'ro/p.par'"});
        EXPECT_EQ(r.errors, "         could not open temporary file\n\n");
    }
    // Without write permission on the directory TearDown could not remove the file inside it.
    chmod("ro", 0755);
}

// ---------------------------------------------------------------------------
// The stop menu, with keys typed on a pseudo-terminal

struct FitKeyTest : FitTest {
    // TearDown runs even if an assertion ends SetUp early; closing -1 then merely fails and
    // touches no other descriptor.
    int master = -1, slave = -1;
    void SetUp() override {
        FitTest::SetUp();
        // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
        // process. The slave can be opened only after grantpt and unlockpt.
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        slave = open(ptsname(master), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave, 0);
        // Keys typed before the fit starts are pending at once.
        termios mode;
        tcgetattr(slave, &mode);
        // In canonical mode a key would be held back until the end of the line, and the menu would
        // not see it. With echo on, the keys would also come back to the master.
        mode.c_lflag &= ~(ICANON | ECHO);
        tcsetattr(slave, TCSANOW, &mode);
        // The fit now reads its keys from the slave; bytes written to the master arrive there as
        // if typed.
        console_input_fd = slave;
    }
    void TearDown() override {
        // Restored before the slave is closed, so the console never points at a closed descriptor.
        console_input_fd = STDIN_FILENO;
        close(slave);
        close(master);
        FitTest::TearDown();
    }
    // Types the first key at once and the others one at a time later, when
    // the menu waits for them.
    line_result fit_with_keys(const std::string &keys) {
        write("line.dat", line_data);
        run_line("a = 1.0; b = 2.0");
        // The scope operator is needed because the fixture's own write hides the system call.
        if (::write(master, keys.data(), 1) != 1) ADD_FAILURE();
        // The fit blocks this thread while its menu waits, so a second one has to type.
        std::thread typist([&] {
            for (std::size_t i = 1; i < keys.size(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                if (::write(master, keys.data() + i, 1) != 1) ADD_FAILURE();
            }
        });
        line_result r = run_line("fit a*x+b 'line.dat' via a,b");
        // The thread uses keys by reference and must end before this function returns.
        typist.join();
        return r;
    }
};

// The x opens the menu, e runs the command in FIT_SCRIPT and shows the menu again, and s stops.
TEST_F(FitKeyTest, ExecuteThenStop) {
    setenv("FIT_SCRIPT", "print a", 1);
    line_result r = fit_with_keys("xes");
    ASSERT_FALSE(r.failed) << r.errors;
    const std::string menu = "\n\n(S)top fit, (C)ontinue, (E)xecute:  ";
    // The menu at once, before any step: the starting values are printed,
    // the command sees them, and Stop ends the fit there.
    EXPECT_NE(r.errors.find("b               = 2\n" + menu + "executing: print a\t1.0\n" + menu +
                            "Stop.\nAfter 0 iterations the fit converged.\n"),
              std::string::npos)
        << r.errors;
    // Exactly the starting value, since the fit stopped before its first step.
    EXPECT_NEAR(real("a"), 1.0, 0.0);
}

TEST_F(FitKeyTest, ContinueFinishesTheFit) {
    // A key that is no menu choice also interrupts the fit; the c then lets it run on to the full
    // solution.
    line_result r = fit_with_keys("?c");
    ASSERT_FALSE(r.failed) << r.errors;
    EXPECT_NE(r.errors.find("Continue.\n\nIteration 1\n"), std::string::npos) << r.errors;
    EXPECT_NEAR(real("a"), 1.99, 1e-9);
}

// ---------------------------------------------------------------------------
// Text functions

TEST(FitTextTest, BlankLinesWordsAndNames) {
    EXPECT_TRUE(fit_is_blank_line(""));
    EXPECT_TRUE(fit_is_blank_line(" \t\n"));
    EXPECT_TRUE(fit_is_blank_line("  # 1 2"));
    EXPECT_FALSE(fit_is_blank_line(" 1 # x"));
    // A CR counts as content, so a line holding only CR LF is not blank, unlike one holding only
    // LF.
    EXPECT_FALSE(fit_is_blank_line("\r\n"));

    // Behind a newline the rest is a new word; at the end there is none.
    const char *cursor = " =a=b\tc\nd";
    std::string word;
    char delimiter = 0;
    const std::pair<const char *, char> words[] = {{"a", '='}, {"b", '\t'}, {"c", '\n'}, {"d", '\0'}};
    for (const auto &[want, want_delimiter] : words) {
        ASSERT_TRUE(fit_next_word(cursor, word, delimiter)) << want;
        EXPECT_EQ(word, want);
        EXPECT_EQ(delimiter, want_delimiter) << want;
    }
    EXPECT_FALSE(fit_next_word(cursor, word, delimiter));
    // A newline is not skipped like a blank: the search ends there and never reaches the x on the
    // next line.
    const char *at_newline = "  \nx";
    EXPECT_FALSE(fit_next_word(at_newline, word, delimiter));

    EXPECT_TRUE(fit_is_identifier("_a1Z"));
    EXPECT_FALSE(fit_is_identifier("a-b"));
    EXPECT_FALSE(fit_is_identifier("a.b"));

    std::string directory, name;
    fit_directory_part("a/b/c.par", directory, name);
    // The directory keeps its slash, so joining both parts gives the path again; without a slash
    // in the path it is empty.
    EXPECT_EQ(directory, "a/b/");
    EXPECT_EQ(name, "c.par");
    fit_directory_part("c.par", directory, name);
    EXPECT_EQ(directory, "");
    EXPECT_EQ(name, "c.par");
}

}  // namespace
