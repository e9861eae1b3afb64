// The entry of every .COM program of the DOS build: the stub in start.cpp prepares the
// machine and calls program_main, whose result becomes the exit code (INT 21h, 4Ch).
#pragma once

extern "C" int program_main();
