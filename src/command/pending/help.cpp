/*
 * Answers the help command with the not-available error and nothing else.
 */
#include "command/commands.h"
#include "pending.h"
void help_command() { not_available("help"); }
