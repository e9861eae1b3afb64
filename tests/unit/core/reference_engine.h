// A plain target evaluation, as the engine's rules state it: every name judged afresh, its
// stamps read again, along every path that reaches it. The remembering engine must give
// exactly its transcript.
#pragma once

namespace reference {

// make_target of the plain evaluation.
int make_target(const char* name);

// Forgets the nesting a halt cut short.
void reset();

}  // namespace reference
