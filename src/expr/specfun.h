// Bessel and special functions.
#pragma once
#include "parse.h"

// The "set zero" threshold; defined here because the Bessel functions read
// it and the expression language depends on nothing outside itself. The
// settings store exposes it under the same name.
extern double zero_threshold;

int16 builtin_besj0(const action_entry &);
int16 builtin_besj1(const action_entry &);
int16 builtin_besy0(const action_entry &);
int16 builtin_besy1(const action_entry &);
int16 builtin_erf(const action_entry &);
int16 builtin_erfc(const action_entry &);
int16 builtin_gamma(const action_entry &);
int16 builtin_lgamma(const action_entry &);
int16 builtin_ibeta(const action_entry &);
int16 builtin_igamma(const action_entry &);
int16 builtin_rand(const action_entry &);
int16 builtin_norm(const action_entry &);
int16 builtin_inverf(const action_entry &);
int16 builtin_invnorm(const action_entry &);

double bessel_j0(double x);
double bessel_j1(double x);
double bessel_y0(double x);
double bessel_y1(double x);
double log_gamma(double x);
double incomplete_gamma(double a, double x);
double incomplete_beta(double a, double b, double x);
double uniform_random(double x);
double erf_inverse(double y);
double normal_quantile(double p);
extern int16 gamma_sign;
