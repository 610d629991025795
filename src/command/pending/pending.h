/*
 * Reports a command as not available and never returns to the caller.
 */
#pragma once
#include <string>
#include "expr/scanner.h"
[[noreturn]] inline void not_available(const char *what) {
    report_error_at_token(std::string(what) + " is not available in this version", -1);
}
