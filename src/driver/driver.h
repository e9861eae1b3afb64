// The program entry of the core: the platform's start-up code calls it with the arguments.
#pragma once

// Runs VEXIL; returns 0 after a normal run (every failure ends the process itself).
int vexil_main(int argc, char** argv);
