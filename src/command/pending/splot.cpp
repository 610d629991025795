/*
 * Answers the splot command with the not-available error and nothing else.
 */
#include "command/commands.h"
#include "pending.h"
void splot_command() { not_available("splot"); }
