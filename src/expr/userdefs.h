// User variables and user functions, in the order of their first use.
#pragma once
#include <memory>
#include <string>
#include "parse.h"

struct user_variable {
    user_variable *next = nullptr;
    std::string name;              // at most 50 characters
    int16 is_undefined = 1;
    tagged_value value;
};

struct user_function {
    user_function *next = nullptr;
    std::string name;              // at most 50 characters
    std::unique_ptr<action_table> body;   // null until defined
    std::string definition_text;          // empty until defined
    bool has_definition = false;
    tagged_value arguments[3];
};

// The list starts with the built-in variable pi.
extern user_variable pi_variable;
extern user_variable *user_variable_list;
extern user_function *user_function_list;

// Calls nest at most this deep; deeper recursion is an error.
constexpr int MAX_CALL_DEPTH = 1000;

user_variable *find_or_add_variable(int t);
user_function *find_or_add_function(int t);
user_variable *find_or_add_variable_named(const std::string &name);
user_variable *find_variable_named(const std::string &name);

int16 action_call(const action_entry &);
int16 action_calln(const action_entry &);
