// Placeholder until the special functions land: DELETE THIS FILE when
// src/expr/specfun.cpp is added (it defines the same symbols).
#include "specfun.h"
#include "scanner.h"
double zero_threshold = 1e-8;
#define PENDING(name) int16 name(const action_entry &) { report_error_at_token(#name " is not available yet", -1); }
PENDING(builtin_besj0) PENDING(builtin_besj1) PENDING(builtin_besy0) PENDING(builtin_besy1)
PENDING(builtin_erf) PENDING(builtin_erfc) PENDING(builtin_gamma) PENDING(builtin_lgamma)
PENDING(builtin_ibeta) PENDING(builtin_igamma) PENDING(builtin_rand) PENDING(builtin_norm)
PENDING(builtin_inverf) PENDING(builtin_invnorm)
