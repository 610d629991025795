/*
 * Each writer owns the file it receives and closes it before not_available, which does not return;
 * null is skipped.
 */
#include "command/commands.h"
#include "pending.h"
void write_functions_file(FILE *f) { if (f) std::fclose(f); not_available("save"); }
void write_variables_file(FILE *f) { if (f) std::fclose(f); not_available("save"); }
void write_settings_file(FILE *f) { if (f) std::fclose(f); not_available("save"); }
void write_everything_file(FILE *f) { if (f) std::fclose(f); not_available("save"); }
