// Elementary built-in functions: real .. log, floor, ceil.
#pragma once
#include "parse.h"

// These handlers share one signature and ignore its argument, since operand and result travel on
// the evaluation stack. They return 1 even when the result is undefined, so callers must look at
// result_undefined. int, sgn, floor and ceil push integers, abs does so for an integer operand,
// and the others push complex values.
int16 builtin_real(const action_entry &);
int16 builtin_imag(const action_entry &);
int16 builtin_arg(const action_entry &);
int16 builtin_conjg(const action_entry &);
int16 builtin_sin(const action_entry &);
int16 builtin_cos(const action_entry &);
int16 builtin_tan(const action_entry &);
int16 builtin_asin(const action_entry &);
int16 builtin_acos(const action_entry &);
int16 builtin_atan(const action_entry &);
int16 builtin_sinh(const action_entry &);
int16 builtin_cosh(const action_entry &);
int16 builtin_tanh(const action_entry &);
int16 builtin_int(const action_entry &);
int16 builtin_abs(const action_entry &);
int16 builtin_sgn(const action_entry &);
int16 builtin_sqrt(const action_entry &);
int16 builtin_exp(const action_entry &);
int16 builtin_log10(const action_entry &);
int16 builtin_log(const action_entry &);
int16 builtin_floor(const action_entry &);
int16 builtin_ceil(const action_entry &);
