// The compiler's action tables and the evaluator's operators.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include "commands/commands.h"
#include "expr/eval.h"
#include "expr/scanner.h"
#include "expr/userdefs.h"
#include "base/memory.h"

namespace {

// Checks expressions from their text to their printed value, and the layout of the action tables
// between the two. The text goes into the global command line, is scanned into tokens, compiled
// into the scratch table and then evaluated; one helper keeps the raw result, another renders it
// as text, and a third runs whole lines that define functions or variables. These steps share
// global state, so the token position must go back to 0 after each scan, and definitions outlive
// the line that made them. The last test covers allocation failures and the retry after memory is
// released.
struct outcome {
    tagged_value value;
    bool undefined = false;
    std::string error;   // the message printed, when the evaluation failed
};

// Compiles and evaluates one expression without the command layer, so no command name is needed. A
// command_abort is caught and turned into the error text; a result that is merely undefined is no
// error and only sets the flag.
outcome evaluate(const std::string &expr) {
    outcome o;
    command_line = expr;
    interactive_input = 1;
    prompt_line_visible = 1;
    testing::internal::CaptureStderr();
    try {
        token_count = scan_line(command_line);
        current_token = 0;
        evaluate_action_table(parse_to_scratch_table(), &o.value);
        o.undefined = result_undefined;
        if (current_token != token_count) o.error = "trailing tokens";
    } catch (const command_abort &) {
        // Only marks the failure; the printed message replaces it once the capture has ended.
        o.error = "error";
    }
    // Reached after a failure too, because googletest allows one capture of stderr at a time and
    // the next evaluation starts a new one.
    std::string printed = testing::internal::GetCapturedStderr();
    if (!o.error.empty()) o.error = printed;
    return o;
}

// The value as print shows it, or "undefined", or the error message line.
std::string shown(const std::string &expr) {
    // The error is looked at first, then the undefined flag, since the value means nothing in
    // either case.
    outcome o = evaluate(expr);
    if (!o.error.empty()) return o.error;
    if (o.undefined) return "undefined";
    char *buf = nullptr;
    std::size_t len = 0;
    FILE *f = open_memstream(&buf, &len);
    disp_value(f, &o.value);
    // The stream must be closed before the copy: only a flush or close brings buf and len up to
    // date. The buffer then belongs to the caller, who frees it.
    std::fclose(f);
    std::string s(buf, len);
    std::free(buf);
    return s;
}

// Runs a whole command line (definitions).
void run(const std::string &line) {
    // Nothing is caught here, so a command_abort reaches the test, which the failed redefinition
    // below relies on.
    command_line = line;
    interactive_input = 1;
    run_command_line();
}

struct expr_case {
    const char *expr, *expected;
};

// Integers have 16 bits and wrap: 200*200 is 40000 - 65536 = -25536, and 2**16 is 0. Integer
// division truncates toward zero, so -7/2 is -3, and a remainder takes the sign of its left
// operand. A factorial is real even for an integer argument, which makes 2**3! the real 64.0.
TEST(Evaluator, Arithmetic) {
    // Powers group from the right, 2**3**2 being 2**9, and bind tighter than a minus sign in
    // front. The 1/0 operands of &&, || and ?: show that the branch not needed is never evaluated.
    // Order comparisons use the real part alone, while == also looks at the imaginary part. A real
    // part of 2e38 is undefined, yet an imaginary part of 1e300 is printed.
    expr_case cases[] = {
        {"1+2*3", "7"},         {"7/2", "3"},            {"-7/2", "-3"},          {"7.0/2", "3.5"},
        {"7%-2", "1"},          {"-7%2", "-1"},          {"1/0", "undefined"},    {"1.0/0", "undefined"},
        {"32767+1", "-32768"},  {"200*200", "-25536"},   {"2**15", "-32768"},     {"2**16", "0"},
        {"2**-16", "undefined"}, {"(-2)**3", "-8"},      {"2**-1", "0.5"},        {"0**0", "1"},
        {"-2**2", "-4"},        {"2**3**2", "512"},      {"(-8.0)**3", "-512.0"}, {"5!", "120.0"},
        {"0!", "1.0"},          {"(-3)!", "1.0"},        {"2**3!", "64.0"},         {"-(-32767-1)", "-32768"},
        {"1==1.0", "1"},        {"{1,1}==1", "0"},       {"{1,1}>0.5", "1"},      {"1 && 2", "1"},
        {"0 && 1/0", "0"},      {"0 ? 1/0 : 5", "5"},    {"1 ? 2 : 0 ? 3 : 4", "2"}, {"!0==1", "1"},
        {"~5", "-6"},           {"6^3", "5"},            {"6|3", "7"},            {"6&3", "2"},
        {"1e38", "1e+38"},      {"2e38", "undefined"},   {"{0,1e300}", "{0.0, 1e+300}"}, {"3", "3"},
        {"3.0", "3.0"},         {"{1,2}*{0,1}", "{-2.0, 1.0}"}, {"{1,2}/{0,0}", "undefined"},
        {"(-8.0)**(1.0/3)", "{1.0, 1.73205}"}, {"0.0**0.5", "0.0"}, {"1 || 1/0", "1"},
        {"(-32767-1) % -1", "0"},   {"2.0**-1", "0.5"},      {"0.0**-1", "undefined"},
    };
    for (auto &c : cases) EXPECT_EQ(shown(c.expr), c.expected) << c.expr;
}

// Quotients and magnitudes whose squares leave the double range, and a zero
// base with a real exponent.
TEST(Evaluator, ExactAtTheEdges) {
    // In 2.0/1e155 the squared divisor would be 1e310, beyond a double, though the quotient 2e-155
    // is an ordinary number. {3,4}/{0,1} is {4,-3}, and the same holds when both sides are scaled
    // by 1e-200. A result that itself leaves the range, such as 1/1e-320, stays undefined.
    expr_case cases[] = {
        {"2.0/1e155", "2e-155"},          {"1/1e-320", "undefined"},   {"1e-200/1e-160", "1e-40"},
        {"{1,1}/{1e200,1e200}", "1e-200"}, {"{3e-200,4e-200}/{0,1e-200}", "{4.0, -3.0}"},
        {"4/{0,2e300}", "{0.0, -2e-300}"}, {"1e-310/1e-310", "1.0"},     {"1.0/{0,0}", "undefined"},
        {"sqrt(1e-170)", "1e-85"},        {"log(1e-170)", "-391.439"},  {"abs({3e-200,4e-200})", "5e-200"},
        {"abs({3e200,4e200})/1e200", "5.0"},  {"log10(1e-300)", "-300.0"},
        {"0.0**0.5", "0.0"},              {"0**0.5", "0.0"},            {"0.0**0.0", "1.0"},
        {"{0,0}**2.5", "0.0"},            {"0.0**-0.5", "undefined"},   {"0.0**{1,1}", "undefined"},
        {"exp(-900)", "undefined"},
    };
    for (auto &c : cases) EXPECT_EQ(shown(c.expr), c.expected) << c.expr;
    // A quotient that was right keeps its bits: in range the plain formula is used.
    EXPECT_EQ(evaluate("{1,2}/{3,4}").value.re, (1.0 * 3 + 2.0 * 4) / (3.0 * 3 + 4.0 * 4));
    // The expected value repeats the complex formula with zero imaginary parts. It may differ from
    // 0.1/0.3 in the last bit, so the comparison is exact.
    EXPECT_EQ(evaluate("0.1/0.3").value.re, (0.1 * 0.3) / (0.3 * 0.3));
}

TEST(Evaluator, TypeErrorsHaveNoCaret) {
    EXPECT_EQ(shown("2.5 % 2"), "         can only mod ints\n\n");
    EXPECT_EQ(shown("1.0 && 1"), "         non-integer passed to boolean operator\n\n");
    EXPECT_EQ(shown("1.0 ? 2 : 3"), "         non-integer passed to boolean operator\n\n");
    EXPECT_EQ(shown("2.5!"), "         factorial (!) argument must be an integer\n\n");
    EXPECT_EQ(shown("never_set_variable"), "         undefined variable: never_set_variable\n\n");
}

// The caret line counts from the prompt, nine columns wide: "(1+2" has four characters, so the
// caret follows 9 + 4 = 13 blanks, where the parenthesis is missing.
TEST(Evaluator, CompileErrors) {
    EXPECT_EQ(shown("(1+2"), "             ^\n         ')' expected\n\n");
    EXPECT_EQ(shown("1 ? 2"), "              ^\n         expecting ':'\n\n");
    EXPECT_EQ(shown("+1"), "         ^\n         invalid expression \n\n");
}

TEST(Evaluator, ActionTableLimit) {
    std::string expr = "1";
    // The first 1 is one action, and each further "+1" adds a push and an addition: 1 + 74 * 2 =
    // 149.
    for (int i = 0; i < 74; ++i) expr += "+1";   // 149 actions
    outcome ok = evaluate(expr);
    EXPECT_TRUE(ok.error.empty());
    EXPECT_EQ(scratch_action_table.count, 149);
    // The minus sign adds one action and fills the table to its limit of 150; the "+1" below would
    // make 151.
    outcome exact = evaluate("-" + expr);
    EXPECT_TRUE(exact.error.empty());
    EXPECT_EQ(scratch_action_table.count, 150);
    EXPECT_EQ(shown(expr + "+1"), "         action table overflow\n\n");
}

TEST(Evaluator, CompiledLayout) {
    // Makes x the first parameter, so it compiles to PUSHD1, whereas the plain variables a, b and
    // c below become PUSH.
    command_dummy_names[0] = "x";
    user_function target;
    target.name = "f";
    parse_target_function = &target;
    command_line = "x>0 ? x : -x";
    token_count = scan_line(command_line);
    current_token = 0;
    action_table *t = parse_to_scratch_table();
    int16 ops[] = {PUSHD1, PUSHC, GT, JTERN, PUSHD1, JUMP, PUSHD1, UMINUS};
    ASSERT_EQ(t->count, 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(t->entries[i].op, ops[i]) << i;
    // Distances count from the jump's own index: JTERN at 3 goes to 6, the start of the false
    // branch, and JUMP at 5 goes to 8, just past the end.
    EXPECT_EQ(t->entries[3].distance, 3);
    EXPECT_EQ(t->entries[5].distance, 3);
    command_line = "a||b||c";
    token_count = scan_line(command_line);
    current_token = 0;
    t = parse_to_scratch_table();
    int16 ops2[] = {PUSH, JUMPNZ, PUSH, BOOL, JUMPNZ, PUSH, BOOL};
    ASSERT_EQ(t->count, 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(t->entries[i].op, ops2[i]) << i;
    // The jump at 1 lands on the BOOL at 3, not behind it, so the left operand also becomes 0 or 1
    // when the right one is passed over.
    EXPECT_EQ(t->entries[1].distance, 2);
    EXPECT_EQ(t->entries[4].distance, 2);
    // A name left here would make x a parameter in later tests.
    command_dummy_names[0].clear();
}

// int(40000.7) wraps to 40000 - 65536 = -25536, but 1e10 is undefined instead of wrapped.
// sqrt({0,-2}) is the root with positive imaginary part: {-1,1} squared is {0,-2}. asin and acos
// give no complex result outside -1 to 1.
TEST(Evaluator, ElementaryFunctions) {
    expr_case cases[] = {
        {"real(3)", "3.0"},          {"imag(3)", "0.0"},         {"conjg({1,2})", "{1.0, -2.0}"},
        {"arg(-1)", "3.14159"},      {"arg(0)", "3.14159"},      {"arg(0.0)", "0.0"},
        {"int(-2.7)", "-2"},         {"floor(-2.7)", "-3"},      {"ceil(-2.2)", "-2"},
        {"sgn(-0.5)", "-1"},         {"sgn({0,5})", "0"},        {"abs(-3)", "3"},
        {"abs({3,4})", "5.0"},       {"abs(-32767-1)", "-32768"},  {"sqrt(4)", "2.0"},
        {"sqrt(-4)", "{0.0, 2.0}"},  {"sqrt({0,-2})", "{-1.0, 1.0}"}, {"log(-1)", "{0.0, 3.14159}"},
        {"log10(100)", "2.0"},       {"asin(2)", "undefined"},   {"acos(-1.5)", "undefined"},
        {"atan({0,1})", "undefined"}, {"atan(1)", "0.785398"},   {"log(0)", "undefined"},
        {"int(40000.7)", "-25536"},  {"int(1e10)", "undefined"}, {"floor(-1e300)", "undefined"},
        {"exp(1000)", "undefined"},  {"tanh({0,1.5707963267948966})", "undefined"},
        {"sin(0)", "0.0"},           {"cos({0,1})", "1.54308"},  {"sinh(1)", "1.1752"},
        {"asin(1)", "1.5708"},       {"imag(sin(2))", "-0.0"},
    };
    for (auto &c : cases) EXPECT_EQ(shown(c.expr), c.expected) << c.expr;
    make_complex(&pi_variable.value, pi_value, 0.0);
    // The double nearest to pi/2 is not the pole itself, so the tangent is huge but finite. For
    // the same reason exp({0,1}*pi) keeps a tiny imaginary part, and only its first five
    // characters are compared.
    EXPECT_NE(shown("tan(pi/2)"), "undefined");
    EXPECT_EQ(shown("exp({0,1}*pi)").substr(0, 5), "{-1.0");
}

TEST(Evaluator, ExtraArgumentsWarn) {
    outcome o = evaluate("sin(1,2)");
    EXPECT_EQ(o.error, "");
    // Evaluated again by hand, since evaluate drops the captured text when nothing failed. sin
    // takes the last value pushed, 2, and the 1 left on the stack causes the warning.
    testing::internal::CaptureStderr();
    command_line = "sin(1,2)";
    token_count = scan_line(command_line);
    current_token = 0;
    tagged_value v;
    evaluate_action_table(parse_to_scratch_table(), &v);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\nwarning:  internal error--stack not empty!\n");
    EXPECT_DOUBLE_EQ(v.re, std::sin(2.0));
}

// A called function is looked up when the call is evaluated, so g works without being defined
// again once undefined_f exists. Surplus arguments are ignored and a missing one counts as 0.
// fact(8) wraps: 40320 - 65536 = -25216.
TEST(UserFunctions, CallsRecursionAndSlots) {
    testing::internal::CaptureStderr();
    run("fact(n) = n<=1 ? 1 : n*fact(n-1)");
    run("g(x) = undefined_f(x)+1");
    run("h(x,y) = x+y; k(a,b,c) = c");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown("fact(5)"), "120");
    EXPECT_EQ(shown("fact(8)"), "-25216");
    EXPECT_EQ(shown("g(1)"), "         undefined function: undefined_f\n\n");
    run("undefined_f(x) = x");
    EXPECT_EQ(shown("g(1)"), "2");
    EXPECT_EQ(shown("h(1,2,3,4)"), "3");
    EXPECT_EQ(shown("k(1,2,3,4)"), "3");
    EXPECT_EQ(shown("h(5)"), "5");   // slot 1 was restored to 0 after the last call
}

TEST(UserFunctions, EndlessRecursionIsAnError) {
    testing::internal::CaptureStderr();
    run("loop(x) = loop(x)+1");
    run("fact(n) = n<=1 ? 1 : n*fact(n-1)");
    testing::internal::GetCapturedStderr();
    EXPECT_NE(shown("loop(1)").find("recursion too deep"), std::string::npos);
    // A recursion depth that stayed raised after the abort would make this call fail too.
    EXPECT_EQ(shown("fact(3)"), "6");   // nothing is left behind
}

TEST(UserFunctions, FailedRedefinitionLeavesNoBody) {
    testing::internal::CaptureStderr();
    run("r(x) = x");
    // The old body is given up before the new one has compiled, so r is undefined afterwards
    // instead of keeping its first definition.
    EXPECT_THROW(run("r(x) = x +"), command_abort);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown("r(1)"), "         undefined function: r\n\n");
}

TEST(UserFunctions, LongNamesMatchOnFiftyCharacters) {
    std::string name(60, 'v');
    testing::internal::CaptureStderr();
    run(name + " = 3");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown(name), "3");
    // pi stays the head of the list; new variables are linked in behind it.
    EXPECT_EQ(user_variable_list, &pi_variable);
}

TEST(Allocation, FailsWithItsLabel) {
    interactive_input = 1;
    // A countdown of 1 makes the next allocation fail, and the count says how many attempts in a
    // row do. With 2 the retry fails as well, so a labelled request aborts, while one with a null
    // label returns null.
    alloc_fail_countdown = 1;
    alloc_fail_count = 2;
    testing::internal::CaptureStderr();
    EXPECT_THROW(checked_alloc(16, "curve"), command_abort);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "         out of memory for curve\n\n");
    alloc_fail_countdown = 1;
    alloc_fail_count = 2;
    EXPECT_EQ(checked_alloc(16, nullptr), nullptr);
    // Static, so the lambda can count without a capture. The hook runs once between the failed
    // attempt and the retry that succeeds.
    static int released = 0;
    release_memory_hook = [] { ++released; };
    alloc_fail_countdown = 1;
    alloc_fail_count = 1;
    void *p = checked_alloc(16, "curve");
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(released, 1);
    free_block(p);
    // Hook and countdown are global; left set, they would act on allocations in later tests.
    release_memory_hook = nullptr;
    alloc_fail_countdown = 0;
}

}  // namespace
