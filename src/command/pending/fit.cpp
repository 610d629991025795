/*
 * Answers fit and update with an error, while fit_init does nothing.
 */
#include "command/commands.h"
#include "pending.h"
void run_fit(const std::string &, const std::string &, int, int, int, const std::string &) { not_available("fit"); }
void fit_update(const std::string &) { not_available("update"); }
void fit_init() {}
