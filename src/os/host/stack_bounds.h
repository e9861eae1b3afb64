// Where the main thread's stack may reach, for stack_room.
#pragma once
#include <stdint.h>

// The lowest address the main thread's stack may grow to under the user's limit
// (RLIMIT_STACK) as it stands now; 0 when that cannot be known.
uintptr_t lowest_stack_address();

// The same from the limit and the stack's end alone, reading no file; 0 when those do not
// settle it (no limit, or a stack not laid out as the kernel does).
uintptr_t lowest_stack_address_by_limit();
