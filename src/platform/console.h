// Console output and process exit. Output is unbuffered: each call is one write, so
// messages stay in order with the output of the programs VEXIL starts.
#pragma once

enum { HANDLE_OUT = 1, HANDLE_ERR = 2 };

// Writes length bytes to standard output (1) or standard error (2); errors are ignored.
void write_handle(int handle, const char* bytes, unsigned length);

// Ends the process with exit code code (0 to 255); nothing written is lost.
[[noreturn]] void exit_process(int code);
