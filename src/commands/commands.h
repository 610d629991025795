// The commands the dispatcher hands lines to, one entry point each.
#pragma once
#include <cstdio>
#include <string>

// Loop and dispatcher.
int16_t read_and_run_line();
int16_t run_command_line();
int16_t run_command();
void define_user_object();
void show_user_functions();
void show_last_action_table();
struct action_table;
void print_action_table(const action_table *table, int level);
int char_index(const char *text, char c);
// Reads and drops one line of standard input (pause -1, the help pager).
void discard_input_line();
extern std::string replot_text;
extern int16_t plot_start_token;

// Commands built elsewhere.
void help_command();
void draw_test_pattern();
void plot_command();
void splot_command();
void replot_command();
void set_command();
void show_command();
void print_version_banner();
void select_driver_from_environment();
// The save command's writers, each on the named file, which is replaced
// only once the new content is written whole.
void write_functions_file(const std::string &name);
void write_variables_file(const std::string &name);
void write_settings_file(const std::string &name);
void write_everything_file(const std::string &name);
