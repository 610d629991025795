// Checked allocation.
#include "memory.h"
#include <cstdlib>
#include <string>
#include "expr/scanner.h"

// Allocation gets one retry after the release hook, resizing gets none; both consult the same
// failure counters first.
void (*release_memory_hook)() = nullptr;
long alloc_fail_countdown = 0;
long alloc_fail_count = 1;
static long failures_left = 0;

// Whether the test allocator makes this allocation fail.
static bool injected_failure() {
    if (failures_left > 0) {
        --failures_left;
        return true;
    }
    if (alloc_fail_countdown > 0 && --alloc_fail_countdown == 0) {
        // With countdown 3 and count 2, the third and fourth attempts fail; a retry counts as an
        // attempt, so checked_alloc can survive count 1.
        failures_left = alloc_fail_count - 1;
        return true;
    }
    return false;
}

static void *try_alloc(std::uint32_t size) {
    if (injected_failure()) return nullptr;
    // malloc(0) may return null, which would look like running out of memory.
    return std::malloc(size ? size : 1);
}

void *checked_alloc(std::uint32_t size, const char *label) {
    void *p = try_alloc(size);
    if (!p) {
        if (release_memory_hook) release_memory_hook();
        p = try_alloc(size);
    }
    if (!p && label) report_error_at_token(std::string("out of memory for ") + label, -1);
    return p;
}

void *alloc_block(std::uint32_t size, const char *label) { return checked_alloc(size, label); }

void *resize_block(void *block, std::uint32_t size) {
    if (injected_failure()) return nullptr;
    // On failure the old block stays valid and still belongs to the caller.
    return std::realloc(block, size ? size : 1);
}

void free_block(void *block) { std::free(block); }

