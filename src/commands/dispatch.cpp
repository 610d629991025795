// The command loop and the dispatcher, with the small commands it runs
// itself: definitions, print, pause, clear, shell, save, load, reread, cd,
// pwd, exit and quit.
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>
#include "commands.h"
#include "script.h"
#include "base/input_file.h"
#include "base/interrupt.h"
#include "expr/eval.h"
#include "expr/scanner.h"
#include "expr/userdefs.h"
#include "fit/fit.h"
#include "fit/fitfile.h"
#include "input/readline.h"
#include "term/term.h"

// Turns one logical line of input into commands and runs them in turn. read_and_run_line fetches a
// line into command_line, run_command_line scans it into token_table, and run_command picks a
// handler for the token at current_token. The handlers share that token state: each moves
// current_token past what it used, and the loop then expects a ";" or the end of the line. A
// nonzero return travels up through these functions to end the run, while errors and Ctrl-C leave
// by way of the report functions and poll_interrupt. Running another line overwrites command_line
// and the tokens, so handlers that do so copy their arguments first.
std::string replot_text;
// Index of the plot or splot word on the current line, recorded before current_token moves past
// it.
int16_t plot_start_token = 0;

static const char PROMPT[] = "quenlow> ";

// Returns 1 when read_logical_line reports that no line was read or when a command asks to exit;
// main's loop stops on either.
int16_t read_and_run_line() {
    if (read_logical_line(PROMPT)) return 1;
    // Set anew after each line read here; commands that write to the terminal, such as print and
    // pause, clear it again.
    prompt_line_visible = interactive_input;
    return run_command_line();
}

static void run_shell_escape() {
    // Empties the stdio output buffers first, so that earlier output appears before whatever the
    // shell command writes.
    std::fflush(nullptr);
    int status = std::system(command_line.c_str() + 1);
    if (status == -1) report_system_error_at_token("system() failed", -1);
    // The command ran but failed: say how, rather than print a stale errno.
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        report_error_with_reason("system() failed", -1, "exit status " + std::to_string(WEXITSTATUS(status)));
    if (WIFSIGNALED(status))
        report_error_with_reason("system() failed", -1, "killed by signal " + std::to_string(WTERMSIG(status)));
}

// Runs the line already in command_line. It is also handed to run_fit as a callback, so it must
// work while another command is still being carried out.
int16_t run_command_line() {
    // Only a "!" in the very first column counts, and the whole rest of the line goes to the
    // shell, any ";" included.
    if (!command_line.empty() && command_line[0] == '!') {
        run_shell_escape();
        std::fputs("!\n", stderr);
        return 0;
    }
    token_count = scan_line(command_line);
    current_token = 0;
    // For "print 1; print 2" the tokens are print, 1, ;, print, 2: the first command stops at
    // index 2, the ";" is stepped over, and the second starts at 3. A command that sets
    // token_count to 0 ends the loop.
    while (current_token < token_count) {
        if (run_command()) return 1;
        if (current_token < token_count) {
            if (!token_equals(current_token, ";")) report_error_at_token("';' expected", current_token);
            ++current_token;
        }
    }
    return 0;
}

void wait_seconds(int n) {
    // The clock counts whole seconds, so the end falls on a second boundary. With n zero or
    // negative the loop is skipped and only the final poll runs.
    std::time_t end = std::time(nullptr) + n;
    while (std::time(nullptr) < end) {
        poll_interrupt();
        // Sleeps in steps of 50 ms so that Ctrl-C is noticed soon without keeping the processor
        // busy; a signal that cuts a step short only brings the next check forward.
        struct timespec pause_time = {0, 50 * 1000 * 1000};
        nanosleep(&pause_time, nullptr);
    }
    poll_interrupt();
}

// Reads and drops one line of standard input. A terminal is read without
// the C library's buffer, which would otherwise keep typed-ahead text from
// the line editor (the editor reads the terminal directly).
void discard_input_line() {
    if (isatty(STDIN_FILENO)) {
        for (;;) {
            char c;
            ssize_t n = read(STDIN_FILENO, &c, 1);
            // The SIGINT handler is installed without restart, so Ctrl-C breaks the read with
            // EINTR and poll_interrupt can abandon the command from here. After some other signal
            // the reading goes on.
            if (n < 0 && errno == EINTR) {
                poll_interrupt();
                continue;
            }
            // End of input or a read error counts as the end of the line, so a closed terminal
            // cannot hold the loop.
            if (n <= 0 || c == '\n') break;
        }
    } else {
        for (int c; (c = std::getc(stdin)) != EOF && c != '\n';) {
        }
    }
    poll_interrupt();
}

// The sign of the number chooses the wait: negative waits for a line of input, zero only shows the
// text, positive waits that many seconds. The text is optional and is written before the wait.
static void pause_command() {
    ++current_token;
    tagged_value v;
    int16 n = saturate_int16(real_part(evaluate_constant_expression(&v)));
    bool wrote_text = false;
    if (current_token < token_count && !token_equals(current_token, ";")) {
        if (!token_is_string(current_token)) report_error_at_token("expecting string", current_token);
        std::fprintf(stderr, "%s", copy_quoted_token_long(current_token).c_str());
        wrote_text = true;
        ++current_token;
    }
    if (n < 0) {
        discard_input_line();
    } else if (n > 0) {
        wait_seconds(n);
    }
    // After a negative number the user's own return has already ended the line, so a newline here
    // would leave a blank one.
    if (wrote_text && n >= 0) std::fputs("\n", stderr);
    prompt_line_visible = 0;
}

static void print_command() {
    ++current_token;
    tagged_value v;
    evaluate_constant_expression(&v);
    std::fputs("\t", stderr);
    disp_value(stderr, &v);
    std::fputs("\n", stderr);
    prompt_line_visible = 0;
}

static void clear_command() {
    make_device_ready();
    // A picture begun and ended with nothing drawn between them is what clears the page.
    begin_current_picture();
    end_current_picture();
    prompt_line_visible = 0;
    ++current_token;
    check_output_stream();
}

static void spawn_shell() {
    const char *shell = std::getenv("SHELL");
    if (!shell || !*shell) shell = "/bin/sh";
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) report_system_error_at_token("unable to spawn shell", -1);
    if (pid == 0) {
        execl(shell, shell, static_cast<char *>(nullptr));
        // Leaves without running the parent's exit handlers in the child; status 127 tells the
        // check below that execl failed.
        _exit(127);
    }
    int status = 0;
    // A signal such as Ctrl-C can interrupt the wait while the shell is still running, so the wait
    // is taken up again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        errno = ENOENT;
        report_system_error_at_token("unable to spawn shell", -1);
    }
}

static void save_command() {
    ++current_token;
    // The keyword chooses the writer, and the file name is then handled once for all cases. A bare
    // file name selects write_everything_file and leaves current_token in place, so the check
    // below sees that same token.
    void (*writer)(const std::string &) = nullptr;
    if (token_matches_abbrev(current_token, "f$unctions")) {
        writer = write_functions_file;
        ++current_token;
    } else if (token_matches_abbrev(current_token, "v$ariables")) {
        writer = write_variables_file;
        ++current_token;
    } else if (token_matches_abbrev(current_token, "s$et")) {
        writer = write_settings_file;
        ++current_token;
    } else if (token_is_string(current_token)) {
        writer = write_everything_file;
    } else {
        report_error_at_token("filename or keyword 'functions', 'variables', or 'set' expected", current_token);
    }
    if (!token_is_string(current_token)) report_error_at_token("expecting filename", current_token);
    writer(copy_quoted_file_name(current_token));
    ++current_token;
}

static void load_command() {
    ++current_token;
    if (!token_is_string(current_token)) report_error_at_token("expecting filename", current_token);
    // Copied out before the script runs, because the script's own lines replace command_line and
    // the tokens.
    std::string name = copy_quoted_file_name(current_token);
    load_script(open_input_file(name), name);
    // The tokens no longer belong to the line that held the load, so none are left for
    // run_command_line to go on with; anything after the file name on that line is not run.
    token_count = 0;
    current_token = 0;
}

// Makes a script loop: its next line read is its first again, while the rest of the present line
// still runs. With no script current, only the word is stepped over.
static void reread_command() {
    if (FILE *f = current_script_file()) std::rewind(f);
    ++current_token;
}

static void cd_command() {
    ++current_token;
    if (!token_is_string(current_token)) report_error_at_token("expecting directory name", current_token);
    std::string dir = copy_quoted_file_name(current_token);
    // current_token still points at the name here, so the message marks it. The change holds for
    // the whole process and so affects relative file names used later.
    if (chdir(dir.c_str()) != 0) report_error_at_token("Can't change to this directory", current_token);
    ++current_token;
}

static void pwd_command() {
    std::string dir;
    // With a null buffer getcwd allocates the result, which must be freed here; if it fails, an
    // empty line is printed.
    if (char *cwd = getcwd(nullptr, 0)) {
        dir = cwd;
        std::free(cwd);
    }
    std::fprintf(stderr, "%s\n", dir.c_str());
    ++current_token;
}

// Raw text of the line from token t's start.
static const char *raw_at(int t) { return command_line.c_str() + token_table[t].start; }

// The integer value of a column token's digits.
static int column_number(int t) {
    int n = 0;
    for (const char *p = raw_at(t); *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        // Holding the value at 32767 after each digit keeps n * 10 from overflowing however long
        // the number is: 40000 becomes 32767. Reading stops at the first character that is no
        // digit, so 2.5 gives 2.
        if (n > 32767) n = 32767;
    }
    return n;
}

// Steps on within a fit command, where another token must follow; running off the end is a syntax
// error.
static void next_fit_token() {
    ++current_token;
    if (current_token >= token_count) report_error_at_token("Syntax error", current_token);
}

// Reads the function text, a quoted data file, an optional "using x:y" or "using x:y:err", then
// either a quoted parameter file or "via" and its list. The function is taken as raw text up to
// the first string token, so it is not parsed here.
static void fit_arguments() {
    ++current_token;
    int first = current_token;
    int quoted = first;
    while (quoted < token_count && !token_is_string(quoted)) ++quoted;
    std::string function_text =
        command_line.substr(token_table[first].start, token_table[quoted].start - token_table[first].start);
    if (function_text.size() > 80) function_text.resize(80);
    if (function_text.empty()) report_error_at_token("Fitfunction expected", first);
    if (quoted >= token_count) report_error_at_token("Data file expected", quoted);
    std::string data_file = copy_quoted_file_name(quoted);
    current_token = static_cast<int16>(quoted);
    next_fit_token();
    // Columns used when "using" is absent; an error column of 0 means that none was given. "using
    // 1:3:4" gives x 1, y 3 and error 4.
    int x_column = 1, y_column = 2, error_column = 0;
    if (std::string(raw_at(current_token)).compare(0, 5, "using") == 0) {
        next_fit_token();
        if (!token_is_number(current_token)) report_error_at_token("xcol:ycol<:yerr> expected", current_token);
        x_column = column_number(current_token);
        next_fit_token();
        if (!token_equals(current_token, ":")) report_error_at_token("xcol:ycol<:yerr> expected", current_token);
        next_fit_token();
        if (!token_is_number(current_token)) report_error_at_token("xcol:ycol<:yerr> expected", current_token);
        y_column = column_number(current_token);
        next_fit_token();
        if (token_equals(current_token, ":")) {
            next_fit_token();
            if (!token_is_number(current_token)) report_error_at_token("xcol:ycol<:yerr> expected", current_token);
            error_column = column_number(current_token);
            next_fit_token();
        }
    }
    std::string parameters;
    if (std::string(raw_at(current_token)).compare(0, 4, "via ") == 0) {
        // Takes everything from "via" to the end of the line, a ";" and what follows it included.
        parameters = raw_at(current_token);
    } else {
        if (!token_is_string(current_token)) report_error_at_token("Parameter file expected", current_token);
        parameters = copy_quoted_file_name(current_token);
        if (current_token + 1 < token_count)
            report_error_at_token("extra input causes syntax error", current_token + 1);
    }
    // The arguments are all local copies by now, since the callback may scan other lines over the
    // token table.
    run_fit(function_text, data_file, x_column, y_column, error_column, parameters, run_command_line);
    // Whatever token_count is after the fit, this ends the caller's loop, so no further command on
    // the line is run.
    current_token = token_count;
}

static void update_command() {
    ++current_token;
    if (!token_is_string(current_token)) report_error_at_token("Parameter filename expected", current_token);
    std::string file = copy_quoted_file_name(current_token);
    ++current_token;
    fit_update(file);
}

// Expects starts_definition to have accepted the tokens at current_token; it takes the positions
// of "(" and "=" from that and does not check for "=" itself.
void define_user_object() {
    int name = current_token;
    if (token_equals(name + 1, "(")) {
        current_token = static_cast<int16>(name + 2);
        // For "f(x,y)=x+y" the names are tokens 2 and 4; the loop stops at the ")" in 5, and
        // adding 2 puts current_token on the body at 7. A comma after the third name is an error.
        for (int i = 0; i < 3; ++i) {
            command_dummy_names[i] = copy_token_name(current_token);
            ++current_token;
            if (!token_equals(current_token, ",")) break;
            ++current_token;
            if (i == 2) report_error_at_token("function contains too many parameters", current_token);
        }
        current_token += 2;   // ")" and "="
        if (current_token >= token_count || token_equals(current_token, ";"))
            report_error_at_token("function definition expected", current_token);
        user_function *f = find_or_add_function(name);
        // Set before the body is parsed, so that the parser knows which function the dummy names
        // belong to; run_command clears it at the next command.
        parse_target_function = f;
        // A body that fails to compile leaves the function undefined.
        f->body.reset();
        f->definition_text.clear();
        f->has_definition = false;
        f->body = parse_to_new_table();
        // Keeps the text from the name to the last token of the body, which show_user_functions
        // prints as it stands.
        dup_token_span(f->definition_text, name, current_token - 1);
        f->has_definition = true;
    } else {
        user_variable *v = find_or_add_variable(name);
        current_token = static_cast<int16>(name + 2);
        evaluate_constant_expression(&v->value);
        // Cleared only once the value has been computed, so an expression that fails leaves the
        // flag as it was.
        v->is_undefined = 0;
    }
}

int16_t run_command() {
    // Each command starts without dummy names or their function, so no
    // expression can refer to the argument slots of a function a previous
    // command left behind (a fit's function record ends with the fit).
    for (std::string &name : command_dummy_names) name.clear();
    parse_target_function = nullptr;
    int t = current_token;
    // Tested before the command words, so a definition wins even when its name is also a command.
    if (starts_definition(t)) {
        define_user_object();
    } else if (token_matches_abbrev(t, "h$elp") || token_equals(t, "?")) {
        ++current_token;
        help_command();
    } else if (token_equals(t, "test")) {
        ++current_token;
        draw_test_pattern();
        check_output_stream();
    } else if (token_matches_abbrev(t, "scr$eendump")) {
        ++current_token;
        std::fputs("screendump not implemented\n", stderr);
    } else if (token_matches_abbrev(t, "pa$use")) {
        pause_command();
    } else if (token_matches_abbrev(t, "pr$int")) {
        print_command();
    } else if (token_equals(t, "fit")) {
        fit_arguments();
    } else if (token_matches_abbrev(t, "up$date")) {
        update_command();
    } else if (token_matches_abbrev(t, "p$lot")) {
        plot_start_token = static_cast<int16_t>(t);
        ++current_token;
        plot_command();
    } else if (token_matches_abbrev(t, "sp$lot")) {
        plot_start_token = static_cast<int16_t>(t);
        ++current_token;
        splot_command();
    } else if (token_matches_abbrev(t, "rep$lot")) {
        if (replot_text.empty()) report_error_at_token("no previous plot", t);
        ++current_token;
        replot_command();
    } else if (token_matches_abbrev(t, "se$t")) {
        // Some handlers, like this one, are entered with current_token still on the command word,
        // while plot_command and others are entered just past it. Moving a step between caller and
        // handler means changing both.
        set_command();
    } else if (token_matches_abbrev(t, "sh$ow")) {
        show_command();
    } else if (token_matches_abbrev(t, "cl$ear")) {
        clear_command();
    } else if (token_matches_abbrev(t, "she$ll")) {
        spawn_shell();
        prompt_line_visible = 0;
        ++current_token;
    } else if (token_matches_abbrev(t, "sa$ve")) {
        save_command();
    } else if (token_matches_abbrev(t, "l$oad")) {
        load_command();
    } else if (token_matches_abbrev(t, "rer$ead")) {
        reread_command();
    } else if (token_equals(t, "cd")) {
        cd_command();
    } else if (token_equals(t, "pwd")) {
        pwd_command();
    } else if (token_matches_abbrev(t, "ex$it") || token_matches_abbrev(t, "q$uit")) {
        // Passed up by run_command_line at once, so commands after it on the same line are not
        // run.
        return 1;
    } else if (token_equals(t, ";")) {
        // an empty command
    } else {
        report_error_at_token("invalid command", t);
    }
    return 0;
}

// Position of the first c in text, or the length of text when c does not occur: in "abc", b gives
// 1 and z gives 3. A null text gives 0.
int char_index(const char *text, char c) {
    if (!text) return 0;
    int i = 0;
    while (text[i] && text[i] != c) ++i;
    return i;
}

void show_user_functions() {
    std::fputs("\n\tUser-Defined Functions:\n", stderr);
    // The list also holds functions without a valid definition, such as one whose body failed to
    // parse; those are shown by name only.
    for (user_function *f = user_function_list; f; f = f->next) {
        if (f->has_definition)
            std::fprintf(stderr, "\t%s\n", f->definition_text.c_str());
        else
            std::fprintf(stderr, "\t%s is undefined\n", f->name.c_str());
    }
}

void show_last_action_table() {
    std::fputs("\n", stderr);
    // Parses the expression at current_token into the scratch table, leaving the stored function
    // bodies alone.
    print_action_table(parse_to_scratch_table(), 0);
}

// The character of the function's name at index i, or a blank when the
// name is shorter (a one-letter name has no second character).
static char name_char(const user_function *f, std::size_t i) {
    return (f && i < f->name.size()) ? f->name[i] : ' ';
}

void print_action_table(const action_table *table, int level) {
    for (int i = 0; i < table->count; ++i) {
        const action_entry &e = table->entries[i];
        // The operation code indexes builtin_table directly, so the table's order must match the
        // codes. The empty string padded to level columns makes the indent.
        std::fprintf(stderr, "\t%*s%s", level, "", builtin_table[e.op].name);
        switch (e.op) {
        case PUSH: std::fprintf(stderr, " %s\n", e.variable->name.c_str()); break;
        case PUSHC:
            std::fputs(" ", stderr);
            disp_value(stderr, &e.constant);
            std::fputs("\n", stderr);
            break;
        case PUSHD1: std::fprintf(stderr, " %c dummy\n", name_char(e.function, 0)); break;
        case PUSHD2: std::fprintf(stderr, " %c dummy\n", name_char(e.function, 1)); break;
        case CALL:
        case CALLN:
            std::fprintf(stderr, " %s", e.function->name.c_str());
            // Bounds the recursion, which a function that calls itself would otherwise never end.
            // Starting from level 0, calls at levels 0, 2 and 4 print the called body two columns
            // deeper; at level 6 only the name is printed.
            if (level < 6) {
                if (e.function->body) {
                    std::fputs("\n", stderr);
                    print_action_table(e.function->body.get(), level + 2);
                } else {
                    std::fputs(" (undefined)\n", stderr);
                }
            } else {
                std::fputs("\n", stderr);
            }
            break;
        case JUMP:
        case JUMPZ:
        case JUMPNZ:
        case JTERN: std::fprintf(stderr, " +%d\n", e.distance); break;
        default: std::fputs("\n", stderr);
        }
    }
}
