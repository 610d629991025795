// The fit command: reads the data, runs the Levenberg-Marquardt iteration
// with the stop menu, and reports the parameters with their errors and
// correlations.
#include "fit.h"
#include <poll.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include "fitfile.h"
#include "matrix.h"
#include "base/input_file.h"
#include "base/interrupt.h"
#include "data/datafile2d.h"
#include "expr/eval.h"
#include "expr/scanner.h"
#include "expr/userdefs.h"
#include "input/console.h"
#include "settings/settings.h"
#include "term/term.h"

double fit_limit = 1e-5;

namespace {

constexpr int MAX_DATA_POINTS = 2048;
constexpr int MAX_DATA_COLUMNS = 33;
constexpr std::size_t MAX_PARAM_NAME = 32;
constexpr std::size_t MAX_SCRIPT_LEN = 126;

// The plus-minus sign of the parameter table, padded to three columns.
constexpr const char *PLUS_MINUS = "\xc2\xb1  ";

std::string format_text(const char *format, va_list args) {
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, again);
    va_end(again);
    std::string text(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

user_variable *defined_variable(const std::string &name) {
    user_variable *v = find_variable_named(name);
    return v && !v->is_undefined ? v : nullptr;
}

// A key is pending on the console. Only a terminal is asked: any other
// input never has a key.
bool key_pending() {
    if (!isatty(console_input_fd)) return false;
    pollfd input = {console_input_fd, POLLIN, 0};
    return poll(&input, 1, 0) > 0;
}

// One key without echo. The terminal's key sequences arrive as one code
// each; input that has gone away reads as "S", which stops the fit.
int fit_read_key() {
    int key = read_dos_key();
    return key == KEY_CLOSED ? 'S' : key;
}

// The numbers of a data line: words split at blanks, tabs and "=", at most
// 33 of them, each read as "%lg".
int fit_read_columns(const char *line, double *columns) {
    const char *cursor = line;
    std::string word;
    char delimiter;
    int count = 0;
    while (count < MAX_DATA_COLUMNS && fit_next_word(cursor, word, delimiter)) {
        if (std::sscanf(word.c_str(), "%lg", &columns[count]) != 1) fit_error("syntax error in data file");
        ++count;
    }
    return count;
}

// One fit, from its data to its final report. Everything it allocates is
// its own, so a fit run by the stop menu's Execute cannot disturb the fit
// that ran it.
class fit_run {
public:
    fit_run(const std::string &function_text, int skip_step, const std::string &script, command_runner run_command)
        : function_text_(function_text), skip_step_(skip_step), script_(script), run_command_(run_command) {}

    // Reads the data lines; returns the number of non-blank lines read.
    int read_data(FILE *file, const std::string &name, int x_column, int y_column, int error_column);
    void take_parameters(const std::string &parameters);
    void iterate();
    int points() const { return points_; }

private:
    int param_count() const { return static_cast<int>(names_.size()); }
    int evaluate(const double_vec &params, double_vec &values);
    int numeric_jacobian(double_vec &params);
    int build_normal_equations(double_vec &params, double_mat &c, double_vec &beta, double &chisq, double &v);
    void release_step_state();
    int marquardt_step(double_mat &c, double &chisq, double &lambda, double &v);
    void show_iteration(FILE *stream, int iteration, double chisq, double last_chisq, double lambda);
    bool key_menu();
    void final_report(double_mat &c, double v);

    std::string function_text_;
    int skip_step_;
    std::string script_;
    command_runner run_command_;
    user_function record_;                     // its first argument is x
    std::unique_ptr<action_table> compiled_;   // compiled at the first evaluation

    double_vec x_, y_, error_;
    int points_ = 0;

    std::vector<std::string> names_;
    double_vec a_;

    // Levenberg-Marquardt state, made by the first step.
    double_vec beta_, trial_, trial_beta_, f_, f_step_;
    double_mat damped_, rhs_, trial_c_, jacobian_;
};

int fit_run::read_data(FILE *file, const std::string &name, int x_column, int y_column, int error_column) {
    x_ = double_vector(MAX_DATA_POINTS);
    y_ = double_vector(MAX_DATA_POINTS);
    error_ = double_vector(MAX_DATA_POINTS);
    data_line_reader reader(file, -1);
    int lines = 0;
    double columns[MAX_DATA_COLUMNS];
    while (reader.next()) {
        poll_interrupt();
        const char *line = reader.text();
        if (fit_is_blank_line(line)) continue;
        if (points_ == MAX_DATA_POINTS) fit_error("max. # of datapoints %d exceeded", MAX_DATA_POINTS);
        int count = fit_read_columns(line, columns);
        // Columns count from 1; a column 0 is never on the line.
        if (count < x_column || count < y_column || count < error_column || x_column < 1 || y_column < 1)
            fit_error("columns in %s do not match the columns fitted", name.c_str());
        ++lines;
        if (lines % skip_step_ != 0) continue;
        x_[points_] = columns[x_column - 1];
        y_[points_] = columns[y_column - 1];
        error_[points_] = error_column > 0 ? columns[error_column - 1] : 1.0;
        ++points_;
    }
    resize_double_vector(x_, points_);
    resize_double_vector(y_, points_);
    resize_double_vector(error_, points_);
    return lines;
}

void fit_run::take_parameters(const std::string &parameters) {
    if (parameters.compare(0, 4, "via ") == 0) {
        std::fputs("use actual parameter values\n\n", fit_log);
        std::string list = parameters.substr(4);
        std::size_t start = 0;
        for (;;) {
            std::size_t comma = list.find(',', start);
            std::string part = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            const char *cursor = part.c_str();
            std::string word;
            char delimiter;
            if (!fit_next_word(cursor, word, delimiter)) fit_error("no parameter specified");
            word.resize(std::min(word.size(), MAX_PARAM_NAME));
            names_.push_back(word);
            a_.push_back(fit_get_real(word));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    } else {
        read_parameter_file(parameters, names_, a_);
    }
    for (double &value : a_)
        if (value == 0.0) value = 1e-30;
}

// The function at every data point for the given parameters. The function
// text is compiled at the first call; that replaces the command line, so
// nothing behind the fit on its line is run. Returns the index of the first
// point where the function is undefined, -1 when it is defined at all.
int fit_run::evaluate(const double_vec &params, double_vec &values) {
    for (int i = 0; i < param_count(); ++i) fit_setvar(names_[i], complex_value(params[i], 0.0));
    command_dummy_names[0] = dummy_name_1;
    if (!compiled_) {
        command_line = function_text_;
        token_count = scan_line(command_line);
        current_token = 0;
        parse_target_function = &record_;
        compiled_ = parse_to_new_table();
    }
    for (std::string &name : command_dummy_names) name.clear();
    parse_target_function = &record_;
    user_variable *index = find_or_add_variable_named("FIT_INDEX");
    tagged_value result;
    int undefined = -1;
    for (int k = 0; k < points_; ++k) {
        poll_interrupt();
        make_integer(&index->value, (k + 1) * skip_step_);
        index->is_undefined = 0;
        make_complex(&record_.arguments[0], x_[k], 0.0);
        evaluate_action_table(compiled_.get(), &result);
        if (result_undefined && undefined < 0) undefined = k;
        values[k] = real_part(&result);
    }
    fit_setvar("FIT_INDEX", integer_value(0));
    return undefined;
}

// f_ = the function at params, jacobian_ = its derivatives by forward
// differences of a relative step 0.001. Returns the first point where one
// of the evaluations is undefined (-1 when none is): nothing computed
// there can be used.
int fit_run::numeric_jacobian(double_vec &params) {
    int undefined = evaluate(params, f_);
    if (undefined >= 0) return undefined;
    for (int i = 0; i < param_count(); ++i) {
        double saved = params[i];
        double base = std::fabs(saved) < 1e-30 ? 1e-30 : saved;
        params[i] = base * 1.001;
        undefined = evaluate(params, f_step_);
        params[i] = saved;
        if (undefined >= 0) return undefined;
        for (int k = 0; k < points_; ++k) jacobian_[k][i] = (f_step_[k] - f_[k]) / (base * 0.001);
    }
    return -1;
}

// The curvature matrix c, the gradient beta, chi-square and the unweighted
// variance v of the residuals at params. Where the function is undefined
// at a data point, nothing is changed and that point's index is returned;
// else -1.
int fit_run::build_normal_equations(double_vec &params, double_mat &c, double_vec &beta, double &chisq,
                                    double &v) {
    int n = param_count();
    int undefined = numeric_jacobian(params);
    if (undefined >= 0) return undefined;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) c[i][j] = 0.0;
        beta[i] = 0.0;
    }
    chisq = 0.0;
    double squares = 0.0;
    for (int k = 0; k < points_; ++k) {
        double w = 1.0 / (error_[k] * error_[k]);
        double r = y_[k] - f_[k];
        for (int i = 0; i < n; ++i) {
            double wj = jacobian_[k][i] * w;
            for (int j = 0; j <= i; ++j) c[i][j] += wj * jacobian_[k][j];
            beta[i] += wj * r;
        }
        chisq += w * r * r;
        squares += r * r;
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j) c[j][i] = c[i][j];
    v = squares / points_;
    return -1;
}

void fit_run::release_step_state() {
    for (double_vec *vec : {&beta_, &trial_, &trial_beta_, &f_, &f_step_}) double_vec().swap(*vec);
    for (double_mat *mat : {&damped_, &rhs_, &trial_c_, &jacobian_}) double_mat().swap(*mat);
}

// One Levenberg-Marquardt step: 0 after the first call (negative lambda,
// which only computes the starting point) and after the last (lambda 0,
// which solves once more and frees the state), 2 when the step improved
// chi-square and was taken, 3 when it did not and lambda grew. A trial
// point where the function is undefined at any data point is worse.
int fit_run::marquardt_step(double_mat &c, double &chisq, double &lambda, double &v) {
    int n = param_count();
    if (lambda < 0) {
        lambda = -lambda;
        beta_ = double_vector(n);
        trial_ = double_vector(n);
        trial_beta_ = double_vector(n);
        f_ = double_vector(points_);
        f_step_ = double_vector(points_);
        damped_ = double_matrix(n, n);
        rhs_ = double_matrix(n, 1);
        trial_c_ = double_matrix(n, n);
        jacobian_ = double_matrix(points_, n);
        int undefined = build_normal_equations(a_, c, beta_, chisq, v);
        if (undefined >= 0)
            fit_error("function undefined at the starting point: data point %d (x = %g)",
                      (undefined + 1) * skip_step_, x_[undefined]);
        return 0;
    }
    double old_chisq = chisq;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) damped_[i][j] = c[i][j];
        damped_[i][i] *= 1.0 + lambda;
        rhs_[i][0] = beta_[i];
    }
    gauss_jordan(damped_, n, rhs_, 1);
    if (lambda == 0) {
        release_step_state();
        return 0;
    }
    for (int i = 0; i < n; ++i) trial_[i] = a_[i] + rhs_[i][0];
    bool defined = build_normal_equations(trial_, trial_c_, trial_beta_, chisq, v) < 0;
    if (defined && chisq < old_chisq) {
        if (lambda > 1e-20) lambda *= 0.1;
        std::swap(c, trial_c_);
        std::swap(beta_, trial_beta_);
        std::swap(a_, trial_);
        return 2;
    }
    lambda *= 10.0;
    chisq = old_chisq;
    return 3;
}

void fit_run::show_iteration(FILE *stream, int iteration, double chisq, double last_chisq, double lambda) {
    if (!stream) return;
    std::fprintf(stream,
                 "\n\nIteration %d\nchisquare : %-15g   relative deltachi2 : %g\ndeltachi2 : %-15g   limit for "
                 "stopping : %g\nlambda\t  : %g\n\nactual set of parameters\n\n",
                 iteration, chisq, (chisq - last_chisq) / chisq, chisq - last_chisq, fit_limit, lambda);
    for (int i = 0; i < param_count(); ++i) std::fprintf(stream, "%-15.15s = %g\n", names_[i].c_str(), a_[i]);
}

// The stop menu: false to stop, true to go on.
bool fit_run::key_menu() {
    for (;;) {
        std::fputs("\n\n(S)top fit, (C)ontinue, (E)xecute:  ", stderr);
        int key = fit_read_key();
        while (key_pending()) key = fit_read_key();
        if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
        if (key == 'S') {
            std::fputs("Stop.", stderr);
            return false;
        }
        if (key == 'C') {
            std::fputs("Continue.", stderr);
            return true;
        }
        if (key == 'E') {
            std::string command = script_.empty() ? "replot" : script_;
            std::fprintf(stderr, "executing: %s", command.c_str());
            for (int i = 0; i < param_count(); ++i) fit_setvar(names_[i], complex_value(a_[i], 0.0));
            command_line = command;
            // The command gets the terminal as the line editor expects it.
            leave_raw_mode();
            run_command_();
            enter_raw_mode();
        }
    }
}

void fit_run::iterate() {
    int n = param_count();
    double_mat c = double_matrix(n, n);
    double chisq = 1e30, last_chisq = 1e30, lambda = -0.01, v = 0.0;
    marquardt_step(c, chisq, lambda, v);
    int result = 2, iteration = 0;
    last_chisq = chisq;
    print_to_both(stderr, fit_log, "\nInitial set of free parameters:\n");
    show_iteration(stderr, iteration, chisq, last_chisq, lambda);
    show_iteration(fit_log, iteration, chisq, last_chisq, lambda);
    {
        raw_mode_guard keys;
        for (;;) {
            poll_interrupt();
            if (key_pending()) {
                while (key_pending()) fit_read_key();
                show_iteration(stderr, iteration, chisq, last_chisq, lambda);
                if (!key_menu()) break;
            }
            if (result == 2) {
                ++iteration;
                last_chisq = chisq;
            }
            result = marquardt_step(c, chisq, lambda, v);
            if (result == 2) show_iteration(stderr, iteration, chisq, last_chisq, lambda);
            if (lambda >= 1e20) break;
            if (result == 3) continue;
            if ((last_chisq - chisq) / chisq <= fit_limit) break;
        }
    }
    print_to_both(stderr, fit_log, "\nAfter %d iterations the fit converged.\n", iteration);
    print_to_both(stderr, fit_log, "final sum of squares residuals    : %g\n", chisq);
    print_to_both(stderr, fit_log, "rel. change during last iteration : %g\n\n", (chisq - last_chisq) / chisq);
    final_report(c, v);
    // The last solve, on the matrix of the report: a singular one stops
    // here with its message.
    lambda = 0;
    marquardt_step(c, chisq, lambda, v);
}

// The parameters with their standard errors and correlations; the final
// values go into the user variables.
void fit_run::final_report(double_mat &c, double v) {
    int n = param_count();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) c[i][j] /= v;
    double_mat covar = double_matrix(n, n);
    invert_matrix(c, covar, n);
    double_vec errors = double_vector(n);
    for (int i = 0; i < n; ++i) errors[i] = std::sqrt(covar[i][i]);
    double_mat corr = double_matrix(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) corr[i][j] = covar[i][j] / (errors[i] * errors[j]);

    print_to_both(stderr, fit_log, "Final set of parameters            68.3%% confidence interval (one at a time)\n");
    print_to_both(stderr, fit_log, "=======================            =========================================\n\n");
    for (int i = 0; i < n; ++i)
        print_to_both(stderr, fit_log, "%-15.15s = %-15g  %s %g\n", names_[i].c_str(), a_[i], PLUS_MINUS, errors[i]);
    print_to_both(stderr, fit_log, "\n\ncorrelation matrix of the fit parameters:\n\n");
    print_to_both(stderr, fit_log, "%15s", "");
    for (int j = 0; j < n; ++j) print_to_both(stderr, fit_log, "%-6.6s ", names_[j].c_str());
    print_to_both(stderr, fit_log, "\n");
    for (int i = 0; i < n; ++i) {
        print_to_both(stderr, fit_log, "%-15.15s", names_[i].c_str());
        for (int j = 0; j < n; ++j) print_to_both(stderr, fit_log, "%6.3f ", corr[i][j]);
        print_to_both(stderr, fit_log, "\n");
    }
    for (int i = 0; i < n; ++i) fit_setvar(names_[i], complex_value(a_[i], 0.0));
}

// Closes the log; returns the reason of a write to it that failed, 0 when
// all was written.
int close_fit_log() {
    FILE *log = fit_log;
    fit_log = nullptr;
    int error = stream_write_error(log);
    if (std::fclose(log) != 0 && !error) error = errno ? errno : EIO;
    return error;
}

std::string log_write_failure(int error) {
    return "could not write log-file " + fit_log_name + " (" + std::strerror(error) + ")";
}

}  // namespace

void fit_error(const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = "         " + format_text(format, args);
    va_end(args);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    text += "\n\n";
    std::fputs(text.c_str(), stderr);
    if (fit_log) {
        std::fprintf(fit_log, "BREAK: %s", text.c_str());
        if (int error = close_fit_log()) std::fprintf(stderr, "         %s\n\n", log_write_failure(error).c_str());
    }
    throw command_abort();
}

void print_to_both(FILE *first, FILE *second, const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = format_text(format, args);
    va_end(args);
    if (first) std::fputs(text.c_str(), first);
    if (second) std::fputs(text.c_str(), second);
}

void fit_setvar(const std::string &name, const tagged_value &value) {
    user_variable *v = find_or_add_variable_named(name);
    v->value = value;
    v->is_undefined = 0;
}

double fit_get_real(const std::string &name) {
    user_variable *v = defined_variable(name);
    return v && v->value.kind == CMPLX ? v->value.re : 0.0;
}

int16 fit_get_int(const std::string &name) {
    user_variable *v = defined_variable(name);
    return v && v->value.kind == INTEGER ? v->value.integer_value : 0;
}

void fit_init() { fit_setvar("FIT_INDEX", integer_value(0)); }

void run_fit(const std::string &function_text, const std::string &data_file, int x_column, int y_column,
             int error_column, const std::string &parameters, command_runner run_command) {
    input_file_owner data(open_input_file(data_file));
    if (!data) fit_error("datafile %s could not be read", data_file.c_str());

    double limit = fit_get_real("FIT_LIMIT");
    if (limit > 0.0 && limit < 1.0) fit_limit = limit;
    std::string script;
    if (const char *env = std::getenv("FIT_SCRIPT")) script = std::string(env).substr(0, MAX_SCRIPT_LEN);
    // A negative FIT_SKIP skips nothing.
    int skip_step = fit_get_int("FIT_SKIP") + 1;
    if (skip_step < 1) skip_step = 1;

    fit_log_guard log(data_file, x_column, y_column);
    fit_run fit(function_text, skip_step, script, run_command);
    int lines = fit.read_data(data.get(), data_file, x_column, y_column, error_column);
    data.reset();
    std::fprintf(fit_log, "        #datapoints = %d", lines);
    if (skip_step > 1)
        std::fprintf(fit_log, "   use each %d. value\n", skip_step);
    else
        std::fputs("\n", fit_log);
    if (error_column > 0)
        std::fprintf(fit_log, "        y-error = column #%d\n\n", error_column);
    else
        std::fputs("        y-errors assumed equally distributed\n\n", fit_log);
    if (fit.points() == 0) fit_error("no data points read from %s", data_file.c_str());
    std::fprintf(fit_log, "function used for fitting: %s\n", function_text.c_str());
    fit.take_parameters(parameters);
    fit.iterate();
    if (int error = close_fit_log()) fit_error("%s", log_write_failure(error).c_str());
}
