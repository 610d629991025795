// Evaluation of one action table over many values of one argument.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>
#include "parse.h"
#include "eval.h"
#include "userdefs.h"

// Evaluates `table` for a run of values of one argument slot of `function`,
// with exactly the results of setting the slot to each value in turn and
// calling evaluate_action_table: the same bits, the same undefined flags,
// the same errors at the same sample. (One liberty: a real result from the
// register program has the imaginary part +0, where the general evaluator's
// zero may carry a sign; whatever uses the result sees no difference.)
//
// When the table's values are real throughout (real arithmetic, the
// elementary and transcendental real functions, user functions of one
// argument), it is translated once into a register program without tags or a value
// stack, run over blocks of samples. A sample whose result could differ there (a
// zero result, whose sign the imaginary parts may decide; a domain edge; a
// non-finite argument; a result beyond the range) is evaluated by the
// general evaluator, and so is every sample of a block in which errno or a
// floating-point flag was raised.
// The register program runs in the wider vector unit (AVX2) where the
// processor has one, else in the plain build: the same operations element
// by element, so the same bits. Tests clear blockeval_wide_allowed to run
// the plain build on a processor that has the wider unit.
extern bool blockeval_wide_allowed;
bool blockeval_wide_available();

class sample_evaluator {
public:
    sample_evaluator(const action_table *table, user_function *function, int slot);

    // use(i, result, undefined) for each args[i], i < n, in order. The
    // samples of a block are evaluated before they are used; an error at a
    // sample comes after the samples before it have been used, as with one
    // evaluation at a time. An undefined sample's result is what
    // evaluate_action_table leaves in a fresh value. Afterwards the
    // argument slot holds the last value and result_undefined the last flag.
    template <typename Use>
    void evaluate_each(const double *args, int n, Use use) {
        for (int first = 0; first < n; first += BLOCK) {
            const int m = std::min(BLOCK, n - first);
            const double *a = args + first;
            const double *values = run_block(a, m);
            const double *doubtful = doubtful_.data();
            tagged_value fast_result = complex_value(0.0, 0.0);
            bool undefined = false;
            if (values && all_certain_) {
                for (int k = 0; k < m; ++k) {
                    fast_result.re = values[k];
                    use(first + k, fast_result, false);
                }
            } else {
                for (int k = 0; k < m; ++k) {
                    if (values && doubtful[k] == 0.0) {
                        undefined = false;
                        fast_result.re = values[k];
                        use(first + k, fast_result, false);
                    } else {
                        tagged_value result;
                        undefined = evaluate_one(a[k], &result);
                        use(first + k, result, undefined);
                    }
                }
            }
            make_complex(&function_->arguments[slot_], a[m - 1], 0.0);
            result_undefined = undefined;
        }
    }

    // The same into arrays: results[i] and undefined[i] for args[i].
    void evaluate(const double *args, int n, tagged_value *results, int16 *undefined);

    // Whether the last evaluation ran the register program.
    bool fast() const { return translated_; }

    static constexpr int BLOCK = 256;

    // One instruction of the register program.
    struct instruction {
        std::int16_t op;
        std::int16_t dst, a, b;
        std::int16_t row;   // the built-in row of a call of its handler
    };
    // A register filled once per evaluate: a literal or a value read then.
    struct source {
        std::int16_t reg;
        double literal;
        const tagged_value *from;   // null for a literal
        std::int16_t kind;          // the kind the translation assumed
        double value;               // what its register holds, once filled
        bool filled;
    };

private:
    bool sources_unchanged() const;
    void translate();
    // The register program over one block: the results, with doubtful_
    // marking those the general evaluator decides (all_certain_ when there
    // are none); null when it decides them all.
    const double *run_block(const double *args, int n);
    // The general evaluator for one argument; returns the undefined flag.
    bool evaluate_one(double arg, tagged_value *result);

    const action_table *table_;
    user_function *function_;
    int slot_;
    bool tried_ = false, translated_ = false;
    std::vector<instruction> code_;
    std::vector<source> sources_;
    int result_reg_ = 0, registers_ = 0;
    std::vector<double> regs_;
    std::vector<const double *> operands_;
    std::vector<double> doubtful_;   // not 0 for a sample the general evaluator decides
    bool all_certain_ = false;
};
