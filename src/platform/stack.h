// The stack's room, for a platform whose stack size is known only when VEXIL runs (the
// host's is the user's limit): the engine nests targets only as deep as it holds.
#pragma once

// Bytes the stack may still grow below here, an address in the caller's frame, less what a
// command run from the deepest level needs.
unsigned long stack_room(const void* here);
