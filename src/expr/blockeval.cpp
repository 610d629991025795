// The register program for action tables whose values are real throughout.
//
// Each instruction computes exactly the real part of its general action for
// operands with zero imaginary parts, so a sample the program accepts has
// the bits the general evaluator gives. What it cannot decide alone it
// leaves to the general evaluator:
// - a zero result: the general actions carry the imaginary zeros, whose
//   signs can decide the sign of a zero real part (every instruction maps a
//   zero of either sign to a zero, to a value that does not depend on the
//   sign, or to a domain edge, so only the final result needs the test);
// - a domain edge: a divisor whose square leaves the double range, the
//   square root or logarithm of a value not above 0, the arc sine or cosine
//   beyond 1, a power of a base not above 0, a zero to a negative power;
// - a non-finite argument, or a result beyond huge_sentinel;
// - errno or a floating-point flag raised anywhere in a block (the math
//   library's range errors, overflow): the whole block is evaluated again.
#include "blockeval.h"
#include <bit>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <span>
#include "eval.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

enum fast_op : std::int16_t {
    F_ADD, F_SUB, F_MUL, F_DIV, F_DIVI, F_NEG, F_POWI, F_POWR,
    F_SIN, F_COS, F_TAN, F_ASIN, F_ACOS, F_ATAN, F_SINH, F_COSH, F_TANH,
    F_ABS, F_SQRT, F_EXP, F_LOG, F_LOG10,
    F_CALL,   // the row's own handler, one sample at a time
};

// The classes of a value the translation depends on.
enum value_class : std::int16_t { CLASS_INTEGER, CLASS_REAL, CLASS_OTHER };

bool bits_equal(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

value_class class_of(const tagged_value &v) {
    if (v.kind == INTEGER) return CLASS_INTEGER;
    if (v.kind == CMPLX && v.im == 0.0 && std::isfinite(v.re)) return CLASS_REAL;
    return CLASS_OTHER;
}

// Thrown inside the translation when the table is not real throughout.
struct not_real {};

// An entry of the simulated value stack.
struct operand {
    bool real = true;          // a real value, else an integer
    bool known = false;        // a constant of the table, in value
    tagged_value value;
    int vreg = -1;             // the virtual register, once it has one
};

struct translator {
    user_function *target;
    int slot;
    std::vector<sample_evaluator::instruction> code;   // on virtual registers
    std::vector<sample_evaluator::source> sources;     // on virtual registers
    std::vector<operand> stack;
    struct frame {
        const user_function *function;
        operand argument;
    };
    std::vector<frame> frames;
    int next_vreg = 1;   // 0 is the argument

    static constexpr int MAX_INLINE_DEPTH = 8;

    void push(const operand &o) {
        if (stack.size() >= static_cast<std::size_t>(STACK_DEPTH)) throw not_real();
        stack.push_back(o);
    }
    operand pop() {
        if (stack.empty()) throw not_real();
        operand o = stack.back();
        stack.pop_back();
        return o;
    }

    operand known(const tagged_value &v) {
        value_class c = class_of(v);
        if (c == CLASS_OTHER) throw not_real();
        operand o;
        o.real = c == CLASS_REAL;
        o.known = true;
        o.value = v;
        return o;
    }

    // A value read at the start of each evaluation (a variable, an argument
    // slot); the translation holds while its class stays.
    operand read_at_start(const tagged_value *from) {
        value_class c = class_of(*from);
        for (const auto &s : sources)
            if (s.from == from) {
                operand o;
                o.real = c == CLASS_REAL;
                o.vreg = s.reg;
                return o;
            }
        sources.push_back({static_cast<std::int16_t>(next_vreg), 0.0, from, c, 0.0, false});
        if (c == CLASS_OTHER) throw not_real();
        operand o;
        o.real = c == CLASS_REAL;
        o.vreg = next_vreg++;
        return o;
    }

    int reg_of(operand &o) {
        if (o.vreg < 0) {
            sources.push_back({static_cast<std::int16_t>(next_vreg), real_part(&o.value), nullptr,
                               o.real ? CLASS_REAL : CLASS_INTEGER, 0.0, false});
            o.vreg = next_vreg++;
        }
        return o.vreg;
    }

    operand emit(fast_op op, operand a, operand b = operand(), int16 row = 0) {
        const int ra = reg_of(a);
        const int rb = op <= F_POWR && op != F_NEG ? reg_of(b) : -1;
        code.push_back({op, static_cast<std::int16_t>(next_vreg), static_cast<std::int16_t>(ra),
                        static_cast<std::int16_t>(rb), row});
        operand o;
        o.vreg = next_vreg++;
        return o;
    }

    // The general evaluator applied once to constant operands: the value
    // every sample would compute.
    operand fold(int16 op, const operand *args, int count) {
        action_table t;
        t.entries.resize(count + 1);
        for (int i = 0; i < count; ++i) {
            t.entries[i].op = PUSHC;
            t.entries[i].constant = args[i].value;
        }
        t.entries[count].op = op;
        t.count = static_cast<int16>(count + 1);
        tagged_value result;
        evaluate_action_table(&t, &result);
        if (result_undefined) throw not_real();
        return known(result);
    }

    operand argument(const user_function *f, int s) {
        for (auto it = frames.rbegin(); it != frames.rend(); ++it)
            if (it->function == f && s == 0) return it->argument;
        if (f == target && s == slot) {
            operand o;
            o.vreg = 0;
            return o;
        }
        return read_at_start(&f->arguments[s]);
    }

    void binary(int16 op) {
        operand b = pop(), a = pop();
        if (a.known && b.known) {
            operand args[2] = {a, b};
            push(fold(op, args, 2));
            return;
        }
        if (!a.real && !b.real) throw not_real();
        switch (op) {
        case PLUS: push(emit(F_ADD, a, b)); break;
        case MINUS: push(emit(F_SUB, a, b)); break;
        case MULT: push(emit(F_MUL, a, b)); break;
        case DIV: push(emit(b.real ? F_DIV : F_DIVI, a, b)); break;
        case POWER: push(emit(b.real ? F_POWR : F_POWI, a, b)); break;
        }
    }

    void function(int16 row) {
        static const struct {
            const char *name;
            fast_op op;
        } rows[] = {
            {"sin", F_SIN},   {"cos", F_COS},   {"tan", F_TAN},   {"asin", F_ASIN}, {"acos", F_ACOS},
            {"atan", F_ATAN}, {"sinh", F_SINH}, {"cosh", F_COSH}, {"tanh", F_TANH}, {"abs", F_ABS},
            {"sqrt", F_SQRT}, {"exp", F_EXP},   {"log", F_LOG},   {"log10", F_LOG10},
        };
        // Functions of the real part alone, whose handlers give a real
        // value or mark it undefined (rand is left out: it has a state).
        static const char *const handled[] = {"besj0", "besj1", "besy0", "besy1", "erf",     "erfc",
                                              "gamma", "lgamma", "norm", "inverf", "invnorm"};
        const std::string name = builtin_table[row].name;
        const bool copies = name == "real" || name == "conjg";
        int found = -1;
        for (int i = 0; i < static_cast<int>(std::size(rows)); ++i)
            if (name == rows[i].name) found = i;
        bool by_handler = false;
        for (const char *h : handled) by_handler = by_handler || name == h;
        if (!copies && found < 0 && !by_handler) throw not_real();
        operand a = pop();
        if (a.known) {
            push(fold(row, &a, 1));
            return;
        }
        if (!a.real) throw not_real();
        // real(x) and conjg(x) keep the real part as it is.
        push(copies ? a : by_handler ? emit(F_CALL, a, operand(), row) : emit(rows[found].op, a));
    }

    void call(user_function *f) {
        if (!f->body) throw not_real();
        if (frames.size() >= MAX_INLINE_DEPTH) throw not_real();
        for (const frame &fr : frames)
            if (fr.function == f) throw not_real();
        frames.push_back({f, pop()});
        const std::size_t depth = stack.size();
        run(f->body.get());
        if (stack.size() != depth + 1) throw not_real();
        frames.pop_back();
    }

    void run(const action_table *t) {
        for (int i = 0; i < t->count; ++i) {
            const action_entry &e = t->entries[i];
            switch (e.op) {
            case PUSH:
                if (e.variable->is_undefined) throw not_real();
                push(read_at_start(&e.variable->value));
                break;
            case PUSHC: push(known(e.constant)); break;
            case PUSHD1: push(argument(e.function, 0)); break;
            case PUSHD2: push(argument(e.function, 1)); break;
            case PUSHD: {
                operand n = pop();
                if (!n.known) throw not_real();
                int s = n.value.kind == INTEGER ? n.value.integer_value : 0;
                if (s < 0 || s > 2) s = 2;
                push(argument(e.function, s));
                break;
            }
            case CALL: call(e.function); break;
            case UMINUS: {
                operand a = pop();
                if (a.known) push(fold(UMINUS, &a, 1));
                else if (a.real) push(emit(F_NEG, a));
                else throw not_real();
                break;
            }
            case PLUS: case MINUS: case MULT: case DIV: case POWER: binary(e.op); break;
            default:
                if (e.op < FIRST_FUNCTION_ROW || e.op >= BUILTIN_ROWS) throw not_real();
                function(e.op);
            }
        }
    }
};

// d = f(a) for the samples where ok(a); the others are doubtful, and f
// gets the harmless value safe in their place.
template <typename Ok, typename F>
inline void checked_unary(int n, const double *__restrict a, double *__restrict d, double *__restrict bad,
                          double safe, Ok ok, F f) {
    for (int i = 0; i < n; ++i) {
        const bool good = ok(a[i]);
        bad[i] += good ? 0.0 : 1.0;
        d[i] = f(good ? a[i] : safe);
    }
}

// d[i] = sqrt(d[i]) for d[i] > 0.
inline void square_roots(double *d, int n) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 1 < n; i += 2) _mm_storeu_pd(d + i, _mm_sqrt_pd(_mm_loadu_pd(d + i)));
#endif
    for (; i < n; ++i) d[i] = std::sqrt(d[i]);
}

// 1 unless low <= |v| < high, 0 then; 1 for a NaN. On the bits of the
// magnitudes, which order as the magnitudes do: one integer comparison,
// which the vector unit makes without a branch.
inline std::uint64_t outside(double v, double low, double high) {
    constexpr std::uint64_t sign = std::uint64_t(1) << 63;
    const std::uint64_t lo = std::bit_cast<std::uint64_t>(low), hi = std::bit_cast<std::uint64_t>(high);
    return (std::bit_cast<std::uint64_t>(v) & ~sign) - lo >= hi - lo;
}

// v, or other where out is 1: chosen on the bits, so that the loop around
// it stays free of branches (a choice of doubles feeding a division is not
// turned into one by the compiler when operations may trap).
inline double unless_outside(std::uint64_t out, double v, double other) {
    const std::uint64_t keep = out - 1;
    return std::bit_cast<double>((std::bit_cast<std::uint64_t>(v) & keep) |
                                 (std::bit_cast<std::uint64_t>(other) & ~keep));
}

inline bool within_one(double v) { return (v >= -1.0) & (v <= 1.0); }
inline bool positive(double v) { return v > 0.0; }

// The program over one block: the results in register result_reg, bad[i]
// not 0 for each sample the general evaluator decides; returns whether
// there is one. Register 0 is the argument.
[[gnu::always_inline]] inline bool run_program_inline(const sample_evaluator::instruction *code, int count,
                                                    double *R, const double *const *operands, int result_reg,
                                                    double *__restrict bad, int n) {
    constexpr int BLOCK = sample_evaluator::BLOCK;
    std::fill(bad, bad + n, 0.0);
    for (const sample_evaluator::instruction &in : std::span(code, count)) {
        double *__restrict const d = R + in.dst * BLOCK;
        const double *__restrict const a = operands[in.a];
        const double *__restrict const b = in.b >= 0 ? operands[in.b] : nullptr;
        switch (static_cast<fast_op>(in.op)) {
        case F_ADD: for (int i = 0; i < n; ++i) d[i] = a[i] + b[i]; break;
        case F_SUB: for (int i = 0; i < n; ++i) d[i] = a[i] - b[i]; break;
        case F_MUL: for (int i = 0; i < n; ++i) d[i] = a[i] * b[i]; break;
        case F_DIV:
            // The general quotient: (a b) / (b b), its squares in range.
            for (int i = 0; i < n; ++i) {
                const std::uint64_t out = outside(b[i], 0x1p-511, 0x1p511);   // squares_in_range
                const double v = unless_outside(out, b[i], 1.0);
                bad[i] += out ? 1.0 : 0.0;
                d[i] = a[i] * v / (v * v);
            }
            break;
        case F_DIVI:
            // By an integer, which is the same for every sample: the real
            // part divided by it.
            if (b[0] == 0.0) {
                for (int i = 0; i < n; ++i) bad[i] = 1.0;
                break;
            }
            for (int i = 0; i < n; ++i) d[i] = a[i] / b[i];
            break;
        case F_NEG: for (int i = 0; i < n; ++i) d[i] = -a[i]; break;
        case F_POWI:
            // A real base to an integer power: |n|-th power, inverted for a
            // negative n (a zero then is undefined).
            for (int i = 0; i < n; ++i) {
                double m = std::pow(a[i], std::fabs(b[i]));
                if (b[i] < 0) {
                    const bool ok = m != 0.0;
                    bad[i] += ok ? 0.0 : 1.0;
                    m = 1.0 / (ok ? m : 1.0);
                }
                d[i] = m;
            }
            break;
        case F_POWR:
            // A positive base to a real power: the magnitude's power, times
            // exp(-0) and cos(0) of the general form.
            for (int i = 0; i < n; ++i) {
                bool ok = a[i] > 0.0;
                double m = std::pow(ok ? a[i] : 1.0, std::fabs(b[i]));
                if (b[i] < 0) {
                    ok = ok && m != 0.0;
                    m = 1.0 / (m != 0.0 ? m : 1.0);
                }
                bad[i] += ok ? 0.0 : 1.0;
                d[i] = m;
            }
            break;
        case F_SIN: for (int i = 0; i < n; ++i) d[i] = std::sin(a[i]); break;
        case F_COS: for (int i = 0; i < n; ++i) d[i] = std::cos(a[i]); break;
        case F_TAN: for (int i = 0; i < n; ++i) d[i] = std::tan(a[i]); break;
        case F_ASIN: checked_unary(n, a, d, bad, 0.0, within_one, [](double v) { return std::asin(v); }); break;
        case F_ACOS: checked_unary(n, a, d, bad, 0.0, within_one, [](double v) { return std::acos(v); }); break;
        case F_ATAN: for (int i = 0; i < n; ++i) d[i] = std::atan(a[i]); break;
        // With a zero imaginary part y: cos y and cos 2y are 1.
        case F_SINH: for (int i = 0; i < n; ++i) d[i] = std::sinh(a[i]); break;
        case F_COSH: for (int i = 0; i < n; ++i) d[i] = std::cosh(a[i]); break;
        case F_TANH: for (int i = 0; i < n; ++i) d[i] = std::sinh(2 * a[i]) / (std::cosh(2 * a[i]) + 1.0); break;
        case F_EXP: for (int i = 0; i < n; ++i) d[i] = std::exp(a[i]); break;
        case F_CALL: {
            // Through the value stack, which no evaluation uses between
            // evaluations.
            action_entry entry;
            entry.op = in.row;
            const builtin_handler handler = builtin_table[in.row].handler;
            for (int i = 0; i < n; ++i) {
                stack_top = -1;
                result_undefined = 0;
                push_value(complex_value(a[i], 0.0));
                handler(entry);
                const tagged_value v = pop_value();
                const bool ok = !result_undefined && v.kind == CMPLX;
                bad[i] += ok ? 0.0 : 1.0;
                d[i] = ok ? v.re : 1.0;
            }
            break;
        }
        case F_ABS: for (int i = 0; i < n; ++i) d[i] = std::fabs(a[i]); break;
        case F_SQRT:
            // The square root is exactly rounded, in the vector unit as in
            // std::sqrt; its argument is positive here, so errno stays.
            checked_unary(n, a, d, bad, 1.0, positive, [](double v) { return v; });
            square_roots(d, n);
            break;
        case F_LOG: checked_unary(n, a, d, bad, 1.0, positive, [](double v) { return std::log(v); }); break;
        case F_LOG10:
            checked_unary(n, a, d, bad, 1.0, positive, [](double v) { return std::log(v) / std::log(10.0); });
            break;
        }
    }
    // A non-finite argument (whatever the program made of it), a zero
    // result, or one beyond huge_sentinel.
    const double *const args = operands[0];
    const double *const r = operands[result_reg];
    std::uint64_t doubtful = 0;
    constexpr double above_huge = std::bit_cast<double>(std::bit_cast<std::uint64_t>(huge_sentinel) + 1);
    for (int i = 0; i < n; ++i) {
        const std::uint64_t out = outside(args[i], 0.0, HUGE_VAL) | outside(r[i], 0x1p-1074, above_huge);
        const double flagged = bad[i] + (out ? 1.0 : 0.0);
        bad[i] = flagged;
        doubtful |= flagged != 0.0;
    }
    return doubtful != 0;
}

bool run_program(const sample_evaluator::instruction *code, int count, double *R, const double *const *operands,
                int result_reg, double *bad, int n) {
    return run_program_inline(code, count, R, operands, result_reg, bad, n);
}

// The same for the wider vector unit: the same operations element by
// element (no fused multiply-add), so the same bits.
#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target("avx2")]] bool run_program_wide(const sample_evaluator::instruction *code, int count, double *R,
                                             const double *const *operands, int result_reg, double *bad, int n) {
    return run_program_inline(code, count, R, operands, result_reg, bad, n);
}
bool wide_supported() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}
bool wide_registers() { return blockeval_wide_allowed && wide_supported(); }
#else
bool run_program_wide(const sample_evaluator::instruction *code, int count, double *R,
                     const double *const *operands, int result_reg, double *bad, int n) {
    return run_program(code, count, R, operands, result_reg, bad, n);
}
bool wide_registers() { return false; }
bool wide_supported() { return false; }
#endif

}  // namespace

bool blockeval_wide_allowed = true;
bool blockeval_wide_available() { return wide_supported(); }

sample_evaluator::sample_evaluator(const action_table *table, user_function *function, int slot)
    : table_(table), function_(function), slot_(slot) {}

bool sample_evaluator::sources_unchanged() const {
    for (const source &s : sources_)
        if (s.from && class_of(*s.from) != s.kind) return false;
    return true;
}

void sample_evaluator::translate() {
    tried_ = true;
    translated_ = false;
    code_.clear();
    translator t{function_, slot_, {}, {}, {}, {}};
    // Constant folding runs the general evaluator: keep what it changes.
    const int16 saved_undefined = result_undefined;
    bool ok = true;
    try {
        t.run(table_);
        if (t.stack.size() != 1 || !t.stack[0].real || t.stack[0].vreg < 0 || t.stack[0].known) ok = false;
    } catch (const not_real &) {
        ok = false;
    }
    result_undefined = saved_undefined;
    sources_ = std::move(t.sources);
    if (!ok) return;

    // Registers: the argument 0, then the sources, then the results, each
    // result's register free again after its last use.
    std::vector<int> phys(t.next_vreg, -1), last_use(t.next_vreg, -1);
    const int result_vreg = t.stack[0].vreg;
    for (int k = 0; k < static_cast<int>(t.code.size()); ++k) {
        last_use[t.code[k].a] = k;
        if (t.code[k].b >= 0) last_use[t.code[k].b] = k;
    }
    last_use[result_vreg] = static_cast<int>(t.code.size());
    int count = 0;
    phys[0] = count++;
    for (source &s : sources_) {
        phys[s.reg] = count++;
        s.reg = static_cast<std::int16_t>(phys[s.reg]);
    }
    const int fixed = count;
    std::vector<int> free_regs;
    for (int k = 0; k < static_cast<int>(t.code.size()); ++k) {
        instruction in = t.code[k];
        // The result never shares a register with an operand, so the loops
        // below may take their operands as not aliased.
        if (free_regs.empty()) free_regs.push_back(count++);
        phys[in.dst] = free_regs.back();
        free_regs.pop_back();
        for (int v : {int(in.a), int(in.b)})
            if (v >= 0 && last_use[v] == k && phys[v] >= fixed) {
                free_regs.push_back(phys[v]);
                last_use[v] = -1;   // freed once when both operands are the same
            }
        in.dst = static_cast<std::int16_t>(phys[in.dst]);
        in.a = static_cast<std::int16_t>(phys[in.a]);
        if (in.b >= 0) in.b = static_cast<std::int16_t>(phys[in.b]);
        code_.push_back(in);
    }
    result_reg_ = phys[result_vreg];
    registers_ = count;
    regs_.assign(static_cast<std::size_t>(registers_) * BLOCK, 0.0);
    operands_.resize(registers_);
    for (int r = 0; r < registers_; ++r) operands_[r] = regs_.data() + r * BLOCK;
    doubtful_.assign(BLOCK, 0);
    translated_ = true;
}

void sample_evaluator::evaluate(const double *args, int n, tagged_value *results, int16 *undefined) {
    evaluate_each(args, n, [&](int i, const tagged_value &v, bool u) {
        results[i] = v;
        undefined[i] = u;
    });
}

bool sample_evaluator::evaluate_one(double arg, tagged_value *result) {
    make_complex(&function_->arguments[slot_], arg, 0.0);
    evaluate_action_table(table_, result);
    return result_undefined != 0;
}

const double *sample_evaluator::run_block(const double *args, int n) {
    if (!tried_ || !sources_unchanged()) translate();
    if (!translated_) return nullptr;
    double *const R = regs_.data();
    // The registers of the sources keep their values from block to block
    // while the values stay.
    for (source &s : sources_) {
        const double v = s.from ? real_part(s.from) : s.literal;
        if (s.filled && bits_equal(v, s.value)) continue;
        std::fill(R + s.reg * BLOCK, R + (s.reg + 1) * BLOCK, v);
        s.value = v;
        s.filled = true;
    }
    // Register 0, the argument, is the caller's array.
    operands_[0] = args;
    errno = 0;
    if (float_trouble()) clear_float_trouble();
    const bool doubtful = wide_registers() ? run_program_wide(code_.data(), static_cast<int>(code_.size()), R,
                                                             operands_.data(), result_reg_, doubtful_.data(), n)
                                          : run_program(code_.data(), static_cast<int>(code_.size()), R,
                                                        operands_.data(), result_reg_, doubtful_.data(), n);
    const bool trouble = float_trouble() || errno == EDOM || errno == ERANGE;
    if (trouble) {
        clear_float_trouble();
        return nullptr;
    }
    all_certain_ = !doubtful;
    return operands_[result_reg_];
}
