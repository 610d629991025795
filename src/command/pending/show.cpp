/*
 * Answers show with an error, while print_version_banner prints nothing.
 */
#include "command/commands.h"
#include "pending.h"
void show_command() { not_available("show"); }
void print_version_banner() {}
