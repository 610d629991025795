/*
 * Answers test with an error, while select_driver_from_environment changes nothing.
 */
#include "command/commands.h"
#include "pending.h"
void draw_test_pattern() { not_available("test"); }
void select_driver_from_environment() {}
