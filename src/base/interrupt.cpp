// The flag the Ctrl-C handler sets and the action the poll runs.
#include "interrupt.h"

volatile std::sig_atomic_t interrupt_pending = 0;
void (*interrupt_action)() = nullptr;
