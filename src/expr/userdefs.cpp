// User variables and functions, and the evaluation of user function calls.
#include "userdefs.h"
#include "eval.h"
#include "scanner.h"

// Variables and functions sit in two singly linked lists that grow at the tail, so entries keep
// the order of first use. A call saves the function's argument slots, pops the actual values into
// them, runs the body and puts the old slots back. That lets a function call itself although its
// arguments live in one shared record.
user_variable pi_variable = [] {
    user_variable v;
    v.name = "pi";
    v.is_undefined = 0;
    return v;
}();
user_variable *user_variable_list = &pi_variable;
user_function *user_function_list = nullptr;

static int call_depth = 0;

// Names are kept to their first 50 characters, and looked up the same way,
// so a longer name finds the entry it created.
user_variable *find_variable_named(const std::string &full) {
    std::string name = full.substr(0, MAX_ID_LEN);
    for (user_variable *v = user_variable_list; v; v = v->next)
        if (v->name == name) return v;
    return nullptr;
}

user_variable *find_or_add_variable_named(const std::string &full) {
    if (user_variable *v = find_variable_named(full)) return v;
    user_variable *v = new user_variable;
    v->name = full.substr(0, MAX_ID_LEN);
    user_variable **tail = &user_variable_list;
    while (*tail) tail = &(*tail)->next;
    *tail = v;
    return v;
}

user_variable *find_or_add_variable(int t) { return find_or_add_variable_named(copy_token_name(t)); }

user_function *find_or_add_function(int t) {
    std::string name = copy_token_name(t);
    // Walking the links rather than the nodes ends at the null link to fill, so an empty list
    // needs no special case.
    user_function **tail = &user_function_list;
    for (; *tail; tail = &(*tail)->next)
        if ((*tail)->name == name) return *tail;
    user_function *f = new user_function;
    f->name = name;
    for (tagged_value &a : f->arguments) make_integer(&a, 0);
    *tail = f;
    return f;
}

// Runs a body one level deeper, restoring the depth however it ends.
static void run_body(user_function *f) {
    // Tested before the guard counts, so a refused call leaves the depth unchanged: the 1000th
    // nested body runs, the 1001st is an error.
    if (call_depth >= MAX_CALL_DEPTH) {
        report_error_at_token("recursion too deep in user function: " + f->name, -1);
    }
    struct depth_guard {
        depth_guard() { ++call_depth; }
        ~depth_guard() { --call_depth; }
    } guard;
    run_action_table(f->body.get());
}

// A function can be listed before it has a body, so callers check this before they pop an
// argument.
static void require_body(const user_function *f) {
    if (!f->body) report_error_at_token("undefined function: " + f->name, -1);
}

int16 action_call(const action_entry &e) {
    user_function *f = e.function;
    require_body(f);
    tagged_value saved = f->arguments[0];
    pop_value(&f->arguments[0]);
    try {
        run_body(f);
    } catch (...) {
        // An error inside the body must not leave this call's argument in the slot an outer call
        // still reads.
        f->arguments[0] = saved;
        throw;
    }
    f->arguments[0] = saved;
    return 1;
}

int16 action_calln(const action_entry &e) {
    user_function *f = e.function;
    require_body(f);
    tagged_value saved[3] = {f->arguments[0], f->arguments[1], f->arguments[2]};
    tagged_value count = pop_value();
    int n = count.kind == INTEGER ? count.integer_value : 0;
    // Values come off last first. With n = 5 this drops the fifth and fourth, then slots 2, 1 and
    // 0 take the third, second and first. With n = 1 slots 1 and 2 keep their earlier values.
    for (; n > 3; --n) pop_value();
    for (int slot = n - 1; slot >= 0; --slot) pop_value(&f->arguments[slot]);
    auto restore = [&] {
        for (int i = 0; i < 3; ++i) f->arguments[i] = saved[i];
    };
    try {
        run_body(f);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return 1;
}
