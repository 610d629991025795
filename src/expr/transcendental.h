// Bessel functions, the gamma and error functions and their relatives, and
// the random numbers: the transcendental built-ins beyond the elementary ones.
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
// The pieces: rational functions of x^2 below 8, and of (8/x)^2 from 8 on.
double bessel_j0_near(double x);
double bessel_j1_near(double x);
double bessel_y0_near(double x);
double bessel_y1_near(double x);
double bessel_p0(double x);
double bessel_q0(double x);
double bessel_p1(double x);
double bessel_q1(double x);
// ln |gamma(x)|; sets gamma_sign to the sign of gamma(x).
double log_gamma(double x);
double log_gamma_lanczos(double x);     // x > 0
double log_gamma_reflected(double x);   // x <= 0
// The regularised incomplete functions return -1.0 on failure (invalid
// arguments, no convergence).
double incomplete_gamma(double a, double x);
// P(a, x) and the upper part Q(a, x) = 1 - P(a, x). Where the continued
// fraction serves, q is computed directly and keeps its relative precision
// in the far tail (where 1 - p is 0); elsewhere q is 1 - p. Both are -1.0
// on failure.
struct gamma_parts {
    double p, q;
};
gamma_parts incomplete_gamma_parts(double a, double x);
double incomplete_beta(double a, double b, double x);
double incomplete_beta_fraction(double a, double b, double x);
// Next number in (0, 1); a negative x restarts the sequence.
double uniform_random(double x);
double erf_inverse(double y);
double normal_quantile(double p);
extern int16 gamma_sign;
