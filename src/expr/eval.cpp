// The evaluator: the value stack, the operator actions and the driver loop.
#include "eval.h"
#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include "userdefs.h"

// Runs a parsed action table as a small stack machine and leaves one tagged value.
// evaluate_action_table clears the shared state (value stack, undefined flag, errno,
// floating-point flags), run_action_table calls the handler of each entry it reaches, and the
// handlers pop operands and push results on value_stack. Integer pairs mostly stay integers, while
// mixed operands go through complex arithmetic. A handler meeting an undefined case sets
// result_undefined and still pushes a placeholder, so the stack stays balanced and the run
// continues. Numeric trouble from the math library is examined once, after the run.
int16 result_undefined = 0;
tagged_value value_stack[STACK_DEPTH];
// Index of the top value, not a count: -1 means empty, and the jump and bool handlers test for
// below 0 before reading the top in place.
int16 stack_top = -1;

void report_stack_overflow() { report_error_at_token("stack overflow", -1); }
void report_stack_underflow() { report_error_at_token("stack underflow", -1); }

void clear_value_stack() { stack_top = -1; }

void warn_if_stack_not_empty() {
    if (stack_top != -1) std::fputs("\nwarning:  internal error--stack not empty!\n", stderr);
}

void require_integer(const tagged_value &v) {
    if (v.kind != INTEGER) report_error_at_token("non-integer passed to boolean operator", -1);
}

// A range test, so the jump opcodes must stay contiguous from JUMP to JTERN; one placed outside
// would advance by 1 and ignore its distance.
static bool is_jump_row(int16 op) { return op >= JUMP && op <= JTERN; }

void run_action_table(const action_table *table) {
    const action_entry *entries = table->entries.data();
    const int count = table->count;
    for (int i = 0; i < count;) {
        const action_entry &e = entries[i];
        int16 moved = builtin_table[e.op].handler(e);
        // Distances count from the jump entry itself, so a jump not taken returns 1. A distance
        // reaching exactly count ends the run.
        i += is_jump_row(e.op) ? moved : 1;
    }
}

void evaluate_action_table(const action_table *table, tagged_value *result) {
    result_undefined = 0;
    // Library functions set errno but do not reset it on success, so a leftover ERANGE would make
    // this evaluation undefined.
    errno = 0;
    if (float_trouble()) clear_float_trouble();
    stack_top = -1;
    run_action_table(table);
    // Numeric trouble anywhere in the run makes the value undefined; the
    // result then keeps what it held.
    bool trouble = float_trouble();
    if (trouble) clear_float_trouble();
    if (trouble || errno == EDOM || errno == ERANGE) {
        result_undefined = 1;
        // Returns without popping; leftover values do no harm because the next evaluation starts
        // by emptying the stack.
        return;
    }
    pop_value(result);
    warn_if_stack_not_empty();
    double re = real_part(result);
    // Written as a negated range test so that a NaN, which fails both comparisons, is also
    // undefined. Unlike the early return above, the result has already been stored here.
    if (!(re <= huge_sentinel && re >= -huge_sentinel)) result_undefined = 1;
}

tagged_value *evaluate_constant_expression(tagged_value *result) {
    // Kept from before the parse, so an undefined value is reported at the token where the
    // expression starts.
    int s = current_token;
    if (s >= token_count || token_equals(s, ";")) report_error_at_token("constant expression required", s);
    evaluate_action_table(parse_to_scratch_table(), result);
    if (result_undefined) report_error_at_token("undefined value", s);
    return result;
}

// ---- operator actions ------------------------------------------------------

int16 action_push(const action_entry &e) {
    if (e.variable->is_undefined) report_error_at_token("undefined variable: " + e.variable->name, -1);
    push_value(e.variable->value);
    return 1;
}

int16 action_pushc(const action_entry &e) {
    push_value(e.constant);
    return 1;
}

int16 action_pushd1(const action_entry &e) {
    push_value(e.function->arguments[0]);
    return 1;
}

int16 action_pushd2(const action_entry &e) {
    push_value(e.function->arguments[1]);
    return 1;
}

int16 action_pushd(const action_entry &e) {
    tagged_value n = pop_value();
    // A non-integer index selects slot 0, while an integer outside 0 to 2 selects slot 2: both -1
    // and 7 read arguments[2].
    int slot = n.kind == INTEGER ? n.integer_value : 0;
    if (slot < 0 || slot > 2) slot = 2;
    push_value(e.function->arguments[slot]);
    return 1;
}

static tagged_value pop_integer() {
    tagged_value v = pop_value();
    require_integer(v);
    return v;
}

int16 action_lnot(const action_entry &) {
    tagged_value a = pop_integer();
    push_value(integer_value(a.integer_value == 0));
    return 1;
}

int16 action_bnot(const action_entry &) {
    tagged_value a = pop_integer();
    push_value(integer_value(~a.integer_value));
    return 1;
}

int16 action_uminus(const action_entry &) {
    tagged_value a = pop_value();
    if (a.kind == INTEGER)
        push_value(integer_value(-static_cast<int>(a.integer_value)));
    else
        push_value(complex_value(-a.re, -a.im));
    return 1;
}

// Pops b, then a, both required to be integers.
static void pop_integer_pair(int &a, int &b) {
    // The right operand was pushed last and so comes off first. Two separate statements fix that
    // order, which the evaluation of function arguments would not.
    b = pop_integer().integer_value;
    a = pop_integer().integer_value;
}

#define INTEGER_BINARY(name, expr)                  \
    int16 name(const action_entry &) {              \
        int a, b;                                   \
        pop_integer_pair(a, b);                     \
        push_value(integer_value(expr));            \
        return 1;                                   \
    }

// Both operands are already evaluated here, so || only reduces them to 0 or 1; skipping a right
// operand takes a jump entry.
INTEGER_BINARY(action_lor, a || b)
INTEGER_BINARY(action_land, a && b)
INTEGER_BINARY(action_bor, a | b)
INTEGER_BINARY(action_xor, a ^ b)
INTEGER_BINARY(action_band, a & b)

static void promote(const tagged_value &v, double &re, double &im) {
    re = real_part(&v);
    im = imag_part(&v);
}

static bool values_equal(const tagged_value &a, const tagged_value &b) {
    if (a.kind == INTEGER && b.kind == INTEGER) return a.integer_value == b.integer_value;
    // An integer and a complex value can be equal: 2 equals 2.0 with a zero imaginary part. A
    // zero's sign is ignored, and a NaN part makes the values unequal.
    return real_part(&a) == real_part(&b) && imag_part(&a) == imag_part(&b);
}

int16 action_eq(const action_entry &) {
    tagged_value b = pop_value(), a = pop_value();
    push_value(integer_value(values_equal(a, b)));
    return 1;
}

int16 action_ne(const action_entry &) {
    tagged_value b = pop_value(), a = pop_value();
    push_value(integer_value(!values_equal(a, b)));
    return 1;
}

// Comparisons: integers as integers, anything else by the real parts.
template <typename Compare>
static int16 compare_action(Compare cmp) {
    tagged_value b = pop_value(), a = pop_value();
    // Imaginary parts play no role in ordering, so 1+5i against 1 is both >= and <=, yet not ==.
    bool r = (a.kind == INTEGER && b.kind == INTEGER) ? cmp(a.integer_value, b.integer_value)
                                                      : cmp(real_part(&a), real_part(&b));
    push_value(integer_value(r));
    return 1;
}

int16 action_gt(const action_entry &) { return compare_action([](auto x, auto y) { return x > y; }); }
int16 action_lt(const action_entry &) { return compare_action([](auto x, auto y) { return x < y; }); }
int16 action_ge(const action_entry &) { return compare_action([](auto x, auto y) { return x >= y; }); }
int16 action_le(const action_entry &) { return compare_action([](auto x, auto y) { return x <= y; }); }

int16 action_plus(const action_entry &) {
    tagged_value b = pop_value(), a = pop_value();
    if (a.kind == INTEGER && b.kind == INTEGER)
        push_value(integer_value(a.integer_value + b.integer_value));
    else
        push_value(complex_value(real_part(&a) + real_part(&b), imag_part(&a) + imag_part(&b)));
    return 1;
}

int16 action_minus(const action_entry &) {
    // Declarators initialize left to right, so b gets the top of the stack. For 5 - 3 the 3 is
    // popped first; swapping the names would give -2.
    tagged_value b = pop_value(), a = pop_value();
    if (a.kind == INTEGER && b.kind == INTEGER)
        push_value(integer_value(a.integer_value - b.integer_value));
    else
        push_value(complex_value(real_part(&a) - real_part(&b), imag_part(&a) - imag_part(&b)));
    return 1;
}

int16 action_mult(const action_entry &) {
    tagged_value b = pop_value(), a = pop_value();
    if (a.kind == INTEGER && b.kind == INTEGER) {
        push_value(integer_value(a.integer_value * b.integer_value));
    } else {
        double ar, ai, br, bi;
        promote(a, ar, ai);
        promote(b, br, bi);
        push_value(complex_value(ar * br - ai * bi, ai * br + ar * bi));
    }
    return 1;
}

static void push_undefined_complex() {
    result_undefined = 1;
    push_value(complex_value(0.0, 0.0));
}

// a / b for a complex b: the plain formula with d = |b|^2 where the squares
// neither underflow nor overflow. Elsewhere b is first scaled by a power of
// two (exact), so 2.0/1e155 or 1/{1e-200,1e-200} have their values instead
// of an overflow or a zero divisor; in range both forms agree bit for bit.
static void push_complex_quotient(const tagged_value &a, tagged_value b) {
    const double larger = std::fmax(std::fabs(b.re), std::fabs(b.im));
    int scale = 0;
    // Zero and infinity are left unscaled because ilogb has no usable exponent for them; a zero
    // then reaches the d == 0.0 test.
    if (larger != 0.0 && !squares_in_range(larger) && std::isfinite(larger)) {
        // Brings the larger part into [1, 2). For 1/1e-200 the scale is -665, b becomes about 1.53
        // and d about 2.34, so neither square underflows.
        scale = std::ilogb(larger);
        b.re = std::scalbn(b.re, -scale);
        b.im = std::scalbn(b.im, -scale);
    }
    const double d = b.re * b.re + b.im * b.im;
    if (d == 0.0) {
        push_undefined_complex();
        return;
    }
    double re, im;
    if (a.kind == INTEGER) {
        // Multiplies by the conjugate of b, with a's imaginary part taken as zero: 4/(1+1i) has d
        // = 2 and gives 2-2i.
        re = a.integer_value * b.re / d;
        im = -a.integer_value * b.im / d;
    } else {
        re = (a.re * b.re + a.im * b.im) / d;
        im = (a.im * b.re - a.re * b.im) / d;
    }
    if (scale != 0) {
        // Dividing by b * 2^-scale made the quotient 2^scale times too large, so the same shift is
        // applied again: 0.653 * 2^665 is about 1e200.
        re = std::scalbn(re, -scale);
        im = std::scalbn(im, -scale);
    }
    push_value(complex_value(re, im));
}

int16 action_div(const action_entry &) {
    tagged_value b = pop_value(), a = pop_value();
    if (a.kind == INTEGER && b.kind == INTEGER) {
        if (b.integer_value == 0) {
            result_undefined = 1;
            push_value(integer_value(0));
        } else {
            // Truncates toward zero, so 7 / -2 is -3; the remainder in action_mod matches, with -7
            // % 3 being -1.
            push_value(integer_value(a.integer_value / b.integer_value));
        }
    } else if (b.kind == INTEGER) {
        if (b.integer_value == 0) {
            push_undefined_complex();
        } else {
            push_value(complex_value(a.re / b.integer_value, a.im / b.integer_value));
        }
    } else {
        push_complex_quotient(a, b);
    }
    return 1;
}

int16 action_mod(const action_entry &) {
    tagged_value b = pop_value(), a = pop_value();
    if (a.kind != INTEGER || b.kind != INTEGER) report_error_at_token("can only mod ints", -1);
    if (b.integer_value == 0) {
        result_undefined = 1;
        push_value(integer_value(0));
    } else {
        push_value(integer_value(a.integer_value % b.integer_value));
    }
    return 1;
}

// a**n in wrapping 16-bit arithmetic (multiplication mod 2^16 is
// associative, so squaring gives the same result as n multiplications).
static int16 integer_power(int16 a, long n) {
    // The unsigned cast keeps negative bases well defined: -3 becomes 65533, whose square masks to
    // 9. With both factors below 2^16, a product fits in 32 bits.
    std::uint32_t result = 1, base = static_cast<std::uint16_t>(a);
    // Square and multiply: for 3**5 the bits of 5 select 3 and 81, giving 243. With n = 0 the loop
    // is skipped and the result is 1, even for base 0.
    while (n > 0) {
        if (n & 1) result = (result * base) & 0xffffu;
        base = (base * base) & 0xffffu;
        n >>= 1;
    }
    return wrap16(result);
}

// |base|**|n|, inverted for a negative n; a zero to a negative power is undefined.
static double signed_power(double base, double n) {
    // A negative base arrives only with an integer exponent; the other calls pass a magnitude, so
    // pow is not asked for a fractional power of a negative number.
    double m = std::pow(base, std::fabs(n));
    if (n < 0) {
        if (m == 0.0) result_undefined = 1;
        else m = 1.0 / m;
    }
    return m;
}

int16 action_power(const action_entry &) {
    tagged_value b = pop_value(), a = pop_value();
    if (a.kind == INTEGER && b.kind == INTEGER) {
        long n = std::labs(static_cast<long>(b.integer_value));
        int16 t = integer_power(a.integer_value, n);
        if (b.integer_value >= 0)
            push_value(integer_value(t));
        else if (t != 0)
            push_value(complex_value(1.0 / t, 0.0));
        else
            push_undefined_complex();
    } else if (b.kind == INTEGER) {
        // A real base avoids the polar form, whose sine and cosine would round: (-2.0)**3 is -8
        // with a zero imaginary part.
        if (a.im == 0.0) {
            push_value(complex_value(signed_power(a.re, b.integer_value), 0.0));
        } else {
            double m = signed_power(magnitude(&a), b.integer_value);
            double ang = angle(&a) * b.integer_value;
            push_value(complex_value(m * std::cos(ang), m * std::sin(ang)));
        }
    } else if (b.im == 0.0 && magnitude(&a) == 0.0 && b.re >= 0.0) {
        // A zero base with a real exponent: 0 for a positive exponent, 1 for
        // 0 (the general form below would take the logarithm of 0).
        push_value(complex_value(b.re > 0.0 ? 0.0 : 1.0, 0.0));
    } else {
        double mag = magnitude(&a);
        double m = signed_power(mag, b.re);
        m = m * std::exp(-angle(&a) * b.im);
        // Polar form of exp(b * log a). For (-4.0)**0.5, m is 2 and ang is pi/2, so the result is
        // about 2i with a tiny rounding residue in the real part.
        double ang = angle(&a) * b.re + std::log(mag) * b.im;
        push_value(complex_value(m * std::cos(ang), m * std::sin(ang)));
    }
    return 1;
}

int16 action_factorial(const action_entry &) {
    tagged_value a = pop_value();
    if (a.kind != INTEGER) report_error_at_token("factorial (!) argument must be an integer", -1);
    // Accumulated as a double because 8! = 40320 already exceeds 16 bits. The result is therefore
    // complex even for small arguments, and action_mod rejects it as an operand.
    double product = 1.0;
    for (int i = a.integer_value; i >= 2; --i) product *= i;
    push_value(complex_value(product, 0.0));
    return 1;
}

int16 action_bool(const action_entry &) {
    if (stack_top < 0) report_stack_underflow();
    tagged_value &top = value_stack[stack_top];
    require_integer(top);
    // Edits the top in place, turning 5 into 1 without changing the stack depth.
    top.integer_value = top.integer_value != 0;
    return 1;
}

int16 action_jump(const action_entry &e) { return e.distance; }

int16 action_jumpz(const action_entry &e) {
    if (stack_top < 0) report_stack_underflow();
    require_integer(value_stack[stack_top]);
    // A taken jump leaves the zero on the stack as the value of the skipped part; otherwise it is
    // dropped so the following entries can supply the value. action_jumpnz mirrors this for
    // nonzero.
    if (value_stack[stack_top].integer_value == 0) return e.distance;
    --stack_top;
    return 1;
}

int16 action_jumpnz(const action_entry &e) {
    if (stack_top < 0) report_stack_underflow();
    require_integer(value_stack[stack_top]);
    if (value_stack[stack_top].integer_value != 0) return e.distance;
    --stack_top;
    return 1;
}

int16 action_jtern(const action_entry &e) {
    // Unlike the two jumps above, this pops the condition on both paths, so neither branch finds
    // it beneath its own value.
    tagged_value a = pop_integer();
    return a.integer_value != 0 ? 1 : e.distance;
}
