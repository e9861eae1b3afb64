// Imports every NAME=value string of the environment as a macro, in environment order.
#pragma once

// Returns false when the heap ran out (the macro list is then incomplete).
bool import_environment();
