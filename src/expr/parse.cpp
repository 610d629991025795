// The expression compiler: one function per precedence level, appending
// postfix actions to the scratch table.
#include "parse.h"
#include <iterator>
#include "eval.h"
#include "scanner.h"
#include "transcendental.h"
#include "standard.h"
#include "userdefs.h"

// Compiles an expression by recursive descent, starting at current_token and leaving it on the
// first token that does not belong to the expression. Each level calls the next tighter one for
// its operands and then appends its operator, so rows come out in postfix order. Jump rows are
// appended first and get their distance once the code they skip is compiled. All levels share
// scratch_action_table, so one parse must end before the next begins. An error throws out of the
// whole descent and leaves a partial table, which the next parse resets.
action_table scratch_action_table;
// Slots 0 and 1 have rows of their own, PUSHD1 and PUSHD2; slot 2 goes through PUSHD. An empty
// string is a slot not in use.
std::string command_dummy_names[3];
user_function *parse_target_function = nullptr;

// The order of the rows is the order of builtin_row: compiled tables refer
// to rows by number, and built-in functions are looked up by name from
// FIRST_FUNCTION_ROW on.
constexpr builtin_entry builtin_table[] = {
    {"push", action_push},       {"pushc", action_pushc},     {"pushd1", action_pushd1},
    {"pushd2", action_pushd2},   {"pushd", action_pushd},     {"call", action_call},
    {"calln", action_calln},     {"lnot", action_lnot},       {"bnot", action_bnot},
    {"uminus", action_uminus},   {"lor", action_lor},         {"land", action_land},
    {"bor", action_bor},         {"xor", action_xor},         {"band", action_band},
    {"eq", action_eq},           {"ne", action_ne},           {"gt", action_gt},
    {"lt", action_lt},           {"ge", action_ge},           {"le", action_le},
    {"plus", action_plus},       {"minus", action_minus},     {"mult", action_mult},
    {"div", action_div},         {"mod", action_mod},         {"power", action_power},
    {"factorial", action_factorial}, {"bool", action_bool},   {"jump", action_jump},
    {"jumpz", action_jumpz},     {"jumpnz", action_jumpnz},   {"jtern", action_jtern},
    // built-in functions, rows FIRST_FUNCTION_ROW (REAL) to INVNORM
    {"real", builtin_real},      {"imag", builtin_imag},      {"arg", builtin_arg},
    {"conjg", builtin_conjg},    {"sin", builtin_sin},        {"cos", builtin_cos},
    {"tan", builtin_tan},        {"asin", builtin_asin},      {"acos", builtin_acos},
    {"atan", builtin_atan},      {"sinh", builtin_sinh},      {"cosh", builtin_cosh},
    {"tanh", builtin_tanh},      {"int", builtin_int},        {"abs", builtin_abs},
    {"sgn", builtin_sgn},        {"sqrt", builtin_sqrt},      {"exp", builtin_exp},
    {"log10", builtin_log10},    {"log", builtin_log},        {"besj0", builtin_besj0},
    {"besj1", builtin_besj1},    {"besy0", builtin_besy0},    {"besy1", builtin_besy1},
    {"erf", builtin_erf},        {"erfc", builtin_erfc},      {"gamma", builtin_gamma},
    {"lgamma", builtin_lgamma},  {"ibeta", builtin_ibeta},    {"igamma", builtin_igamma},
    {"rand", builtin_rand},      {"floor", builtin_floor},    {"ceil", builtin_ceil},
    {"norm", builtin_norm},      {"inverf", builtin_inverf},  {"invnorm", builtin_invnorm},
    {nullptr, nullptr},
};
static_assert(std::size(builtin_table) == BUILTIN_ROWS + 1, "one row for each builtin_row, then the end row");
// The rows where the operators end and the functions begin and end.
static_assert(builtin_table[JTERN].handler == action_jtern);
static_assert(builtin_table[REAL].handler == builtin_real);
static_assert(builtin_table[INVNORM].handler == builtin_invnorm);

// Claims the next free row and returns it so that the caller can fill in its operand.
action_entry *append_action(int16 op) {
    action_table &t = scratch_action_table;
    if (t.count >= MAX_AT_LEN) report_error_at_token("action table overflow", -1);
    // Grows to full size once, on first use, so later appends never move the entries and returned
    // pointers stay valid.
    if (t.entries.size() < MAX_AT_LEN) t.entries.resize(MAX_AT_LEN);
    action_entry &e = t.entries[t.count++];
    // The row may still hold a constant or pointers from an earlier expression.
    e = action_entry();
    e.op = op;
    return &e;
}

// 0 can mean "not found" because row 0 is PUSH, an operator. The search starts past the operators,
// so a function called "div" does not hit the DIV row.
int16 find_builtin_function(int t) {
    for (int row = FIRST_FUNCTION_ROW; builtin_table[row].name; ++row)
        if (token_equals(t, builtin_table[row].name)) return static_cast<int16>(row);
    return 0;
}

static void parse_expression();
static void parse_unary();

static void expect_close_paren() {
    if (!token_equals(current_token, ")")) report_error_at_token("')' expected", current_token);
    ++current_token;
}

// Arguments of a call: one or more expressions separated by ","; returns
// their number. current_token is at the "(".
static int parse_arguments() {
    ++current_token;
    int n = 0;
    do {
        if (n > 0) ++current_token;   // the ","
        // An empty list, as in "f()", fails here with "invalid expression".
        parse_expression();
        ++n;
    } while (token_equals(current_token, ","));
    expect_close_paren();
    return n;
}

// Dummy names stand for the argument slots of parse_target_function; with
// no target they are ordinary variable names.
static void parse_factor() {
    if (token_equals(current_token, "(")) {
        ++current_token;
        parse_expression();
        expect_close_paren();
    } else if (token_is_number(current_token)) {
        token_constant(&append_action(PUSHC)->constant, current_token);
        ++current_token;
    } else if (token_is_name(current_token) && token_equals(current_token + 1, "(")) {
        int name = current_token;
        int16 row = find_builtin_function(name);
        ++current_token;
        if (row) {
            parse_arguments();
            append_action(row);
        } else {
            user_function *f = find_or_add_function(name);
            int n = parse_arguments();
            if (n == 1) {
                append_action(CALL)->function = f;
            } else {
                // The argument count goes on top of the arguments for CALLN: f(a, b) becomes push
                // a, push b, pushc 2, calln f.
                make_integer(&append_action(PUSHC)->constant, n);
                append_action(CALLN)->function = f;
            }
        }
    } else if (parse_target_function && token_is_name(current_token) && !command_dummy_names[0].empty() &&
               token_equals(current_token, command_dummy_names[0].c_str())) {
        // Tested after the call form and before variables: a dummy name hides a variable of the
        // same name, but before a "(" it is still a function name.
        append_action(PUSHD1)->function = parse_target_function;
        ++current_token;
    } else if (parse_target_function && token_is_name(current_token) && !command_dummy_names[1].empty() &&
               token_equals(current_token, command_dummy_names[1].c_str())) {
        append_action(PUSHD2)->function = parse_target_function;
        ++current_token;
    } else if (parse_target_function && token_is_name(current_token) && !command_dummy_names[2].empty() &&
               token_equals(current_token, command_dummy_names[2].c_str())) {
        // The index of the third dummy, counted from 0.
        make_integer(&append_action(PUSHC)->constant, 2);
        append_action(PUSHD)->function = parse_target_function;
        ++current_token;
    } else if (token_is_name(current_token)) {
        append_action(PUSH)->variable = find_or_add_variable(current_token);
        ++current_token;
    } else {
        report_error_at_token("invalid expression ", current_token);
    }
    // Each "!" adds a row, so "a!!" applies the factorial twice. "a != b" does not enter the loop,
    // since the scanner makes "!=" one token.
    while (token_equals(current_token, "!")) {
        append_action(FACTORIAL);
        ++current_token;
    }
    if (token_equals(current_token, "**")) {
        ++current_token;
        // The exponent may hold a "**" of its own, so powers group to the right: 2**3**2 gives 2 3
        // 2 power power, that is 2**9 = 512.
        parse_unary();
        append_action(POWER);
    }
}

static void parse_unary() {
    int16 op;
    if (token_equals(current_token, "!")) op = LNOT;
    else if (token_equals(current_token, "~")) op = BNOT;
    else if (token_equals(current_token, "-")) op = UMINUS;
    else {
        parse_factor();
        return;
    }
    ++current_token;
    // The operand takes in any "**", so -2**2 is -(2**2). Prefixes nest from the inside out: "-~a"
    // becomes push a, bnot, uminus.
    parse_unary();
    append_action(op);
}

struct binary_op { const char *text; int16 row; };

// One left-associative level: operands from the next level, operators
// from the list.
template <void (*operand)(), std::size_t N>
static void parse_binary_level(const binary_op (&ops)[N]) {
    operand();
    for (;;) {
        const binary_op *found = nullptr;
        for (const binary_op &op : ops)
            if (token_equals(current_token, op.text)) found = &op;
        if (!found) return;
        ++current_token;
        operand();
        // Appended before the next operator is looked at, which groups to the left: 8 - 3 - 2
        // gives 8 3 minus 2 minus, that is 3, not 7.
        append_action(found->row);
    }
}

static void parse_multiplicative() {
    static const binary_op ops[] = {{"*", MULT}, {"/", DIV}, {"%", MOD}};
    parse_binary_level<parse_unary>(ops);
}
static void parse_additive() {
    static const binary_op ops[] = {{"+", PLUS}, {"-", MINUS}};
    parse_binary_level<parse_multiplicative>(ops);
}
static void parse_relational() {
    static const binary_op ops[] = {{">", GT}, {"<", LT}, {">=", GE}, {"<=", LE}};
    parse_binary_level<parse_additive>(ops);
}
static void parse_equality() {
    static const binary_op ops[] = {{"==", EQ}, {"!=", NE}};
    parse_binary_level<parse_relational>(ops);
}
// As in C, the bitwise operators bind less tightly than comparisons: "a & b == c" is a & (b == c).
static void parse_bit_and() {
    static const binary_op ops[] = {{"&", BAND}};
    parse_binary_level<parse_equality>(ops);
}
static void parse_bit_xor() {
    static const binary_op ops[] = {{"^", XOR}};
    parse_binary_level<parse_bit_and>(ops);
}
static void parse_bit_or() {
    static const binary_op ops[] = {{"|", BOR}};
    parse_binary_level<parse_bit_xor>(ops);
}

// "&&" and "||": [a] jump(d) [b] bool, where the jump skips to the "bool".
template <void (*operand)()>
static void parse_short_circuit(const char *text, int16 jump_row) {
    operand();
    while (token_equals(current_token, text)) {
        ++current_token;
        int16 jump_index = scratch_action_table.count;
        append_action(jump_row);
        operand();
        int16 bool_index = scratch_action_table.count;
        append_action(BOOL);
        // Counted from the jump's own row. For "a && b" the rows are push a (0), jumpz (1), push b
        // (2), bool (3), so the distance is 3 - 1 = 2.
        scratch_action_table.entries[jump_index].distance = static_cast<int16>(bool_index - jump_index);
    }
}

static void parse_logical_and() { parse_short_circuit<parse_bit_or>("&&", JUMPZ); }
static void parse_logical_or() { parse_short_circuit<parse_logical_and>("||", JUMPNZ); }

static void parse_expression() {
    parse_logical_or();
    if (!token_equals(current_token, "?")) return;
    ++current_token;
    int16 jtern_index = scratch_action_table.count;
    append_action(JTERN);
    parse_expression();
    if (!token_equals(current_token, ":")) report_error_at_token("expecting ':'", current_token);
    ++current_token;
    int16 jump_index = scratch_action_table.count;
    append_action(JUMP);
    // Skips the first branch and the JUMP that closes it. For "a ? b : c" the rows are push a (0),
    // jtern (1), push b (2), jump (3), push c (4), so the distance is 3 + 1 - 1 = 3, to row 4.
    scratch_action_table.entries[jtern_index].distance = static_cast<int16>(jump_index + 1 - jtern_index);
    // Recursion lets the second branch be another conditional, so a chain of them groups to the
    // right.
    parse_expression();
    // Leads to the row after the second branch, 5 - 3 = 2 in the example above. If the expression
    // ends here, that target equals count and has no row of its own.
    scratch_action_table.entries[jump_index].distance =
        static_cast<int16>(scratch_action_table.count - jump_index);
}

// Returns the shared table, which the next parse overwrites. Trailing tokens are not an error
// here; the caller can tell from current_token where the expression stopped.
action_table *parse_to_scratch_table() {
    scratch_action_table.count = 0;
    parse_expression();
    return &scratch_action_table;
}

std::unique_ptr<action_table> parse_to_new_table() {
    parse_to_scratch_table();
    auto copy = std::make_unique<action_table>();
    copy->count = scratch_action_table.count;
    // Takes only the rows in use, not all MAX_AT_LEN. Variable and function pointers are copied as
    // they are, so both tables refer to the same objects.
    copy->entries.assign(scratch_action_table.entries.begin(),
                         scratch_action_table.entries.begin() + scratch_action_table.count);
    return copy;
}
