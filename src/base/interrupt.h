// The Ctrl-C poll: the one way an interrupt reaches the running command.
#pragma once
#include <csignal>
// Ctrl-C: the signal handler only sets this flag; long-running loops call
// poll_interrupt() at safe points, which runs the interrupt action (set by
// the program's start-up: end the picture, flush, newline, abandon).
extern volatile std::sig_atomic_t interrupt_pending;
extern void (*interrupt_action)();
inline void poll_interrupt() {
    if (interrupt_pending) {
        interrupt_pending = 0;
        if (interrupt_action) interrupt_action();
    }
}
