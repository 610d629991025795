// Checked allocation: every labelled allocation of the program.
#pragma once
#include <cstddef>
#include <cstdint>

// Called when memory runs out, before the one retry (the help system
// registers the release of its topic index here).
extern void (*release_memory_hook)();

// Tests set alloc_fail_countdown to n to make the n-th next allocation fail,
// and the alloc_fail_count - 1 allocations after it too (0 = never fail).
extern long alloc_fail_countdown;
extern long alloc_fail_count;

// A block of size bytes. On failure: the release hook, one retry, then
// "out of memory for <label>" (or null when label is null).
void *checked_alloc(std::uint32_t size, const char *label);
void *alloc_block(std::uint32_t size, const char *label);
void *resize_block(void *block, std::uint32_t size);   // null on failure, no report
void free_block(void *block);
