/*
 * Answers the set command with the not-available error and nothing else.
 */
#include "command/commands.h"
#include "pending.h"
void set_command() { not_available("set"); }
