// The evaluator: runs an action table on the value stack.
#pragma once
#include "parse.h"
#include "scanner.h"
#include <cfenv>

constexpr int STACK_DEPTH = 100;

extern int16 result_undefined;
extern tagged_value value_stack[STACK_DEPTH];
extern int16 stack_top;

[[noreturn]] void report_stack_overflow();
[[noreturn]] void report_stack_underflow();

inline void push_value(const tagged_value &v) {
    if (stack_top >= STACK_DEPTH - 1) report_stack_overflow();
    value_stack[++stack_top] = v;
}
inline tagged_value *pop_value(tagged_value *dest) {
    if (stack_top < 0) report_stack_underflow();
    *dest = value_stack[stack_top--];
    return dest;
}
inline tagged_value pop_value() { tagged_value v; pop_value(&v); return v; }
void clear_value_stack();
void warn_if_stack_not_empty();
void require_integer(const tagged_value &v);

// The floating-point exceptions that make a value undefined. Between
// evaluations they are kept clear, so an evaluation only has to test them
// (clearing the whole floating-point environment costs more than the
// evaluation itself).
constexpr int TRAPPED_FLAGS = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

inline bool float_trouble() {
#if defined(__x86_64__) && defined(__SSE2_MATH__)
    // Double arithmetic, here and in the math library, runs on SSE, so the
    // SSE status register holds the flags (reading the x87 status word as
    // well would cost more than the rest of the test).
    unsigned int csr;
    __asm__ volatile("stmxcsr %0" : "=m"(csr));
    return (csr & TRAPPED_FLAGS) != 0;
#else
    return std::fetestexcept(TRAPPED_FLAGS) != 0;
#endif
}

inline void clear_float_trouble() { std::feclearexcept(TRAPPED_FLAGS); }

void run_action_table(const action_table *table);
void evaluate_action_table(const action_table *table, tagged_value *result);
tagged_value *evaluate_constant_expression(tagged_value *result);

// Handlers of the operator rows 0..32.
int16 action_push(const action_entry &);
int16 action_pushc(const action_entry &);
int16 action_pushd1(const action_entry &);
int16 action_pushd2(const action_entry &);
int16 action_pushd(const action_entry &);
int16 action_lnot(const action_entry &);
int16 action_bnot(const action_entry &);
int16 action_uminus(const action_entry &);
int16 action_lor(const action_entry &);
int16 action_land(const action_entry &);
int16 action_bor(const action_entry &);
int16 action_xor(const action_entry &);
int16 action_band(const action_entry &);
int16 action_eq(const action_entry &);
int16 action_ne(const action_entry &);
int16 action_gt(const action_entry &);
int16 action_lt(const action_entry &);
int16 action_ge(const action_entry &);
int16 action_le(const action_entry &);
int16 action_plus(const action_entry &);
int16 action_minus(const action_entry &);
int16 action_mult(const action_entry &);
int16 action_div(const action_entry &);
int16 action_mod(const action_entry &);
int16 action_power(const action_entry &);
int16 action_factorial(const action_entry &);
int16 action_bool(const action_entry &);
int16 action_jump(const action_entry &);
int16 action_jumpz(const action_entry &);
int16 action_jumpnz(const action_entry &);
int16 action_jtern(const action_entry &);
