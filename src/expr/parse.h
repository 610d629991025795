// The expression compiler: tokens in, a flat postfix action table out.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "value.h"

struct user_variable;
struct user_function;
struct action_entry;

constexpr int MAX_AT_LEN = 150;

using builtin_handler = int16 (*)(const action_entry &);

struct action_entry {
    int16 op = 0;
    int16 distance = 0;              // jump rows
    tagged_value constant;           // pushc
    user_variable *variable = nullptr;   // push
    user_function *function = nullptr;   // pushd*, call, calln
};

struct action_table {
    int16 count = 0;
    std::vector<action_entry> entries;
};

struct builtin_entry {
    const char *name;
    builtin_handler handler;
};

// Row numbers of builtin_table; compiled tables refer to rows by number.
// The operator actions come first, then the built-in functions, which are
// looked up by name; BUILTIN_ROWS counts them all.
enum builtin_row : int16 {
    PUSH = 0, PUSHC, PUSHD1, PUSHD2, PUSHD, CALL, CALLN, LNOT, BNOT, UMINUS,
    LOR, LAND, BOR, XOR, BAND, EQ, NE, GT, LT, GE, LE, PLUS, MINUS, MULT, DIV,
    MOD, POWER, FACTORIAL, BOOL, JUMP, JUMPZ, JUMPNZ, JTERN,
    FIRST_FUNCTION_ROW,
    REAL = FIRST_FUNCTION_ROW, IMAG, ARG, CONJG, SIN, COS, TAN, ASIN, ACOS, ATAN,
    SINH, COSH, TANH, INT, ABS, SGN, SQRT, EXP, LOG10, LOG, BESJ0, BESJ1, BESY0,
    BESY1, ERF, ERFC, GAMMA, LGAMMA, IBETA, IGAMMA, RAND, FLOOR, CEIL, NORM,
    INVERF, INVNORM,
    BUILTIN_ROWS
};

// BUILTIN_ROWS rows, then a row with a null name; the definition is checked
// against the enum when it is compiled.
extern const builtin_entry builtin_table[BUILTIN_ROWS + 1];

extern action_table scratch_action_table;
extern std::string command_dummy_names[3];
extern user_function *parse_target_function;

action_table *parse_to_scratch_table();
std::unique_ptr<action_table> parse_to_new_table();
action_entry *append_action(int16 op);
int16 find_builtin_function(int t);
