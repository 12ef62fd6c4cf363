// "--check PATH" on the program's command line: the built-in checker without
// a window.
#pragma once

// True when the arguments ask for a check rather than the window.
bool IsCheckCommand(int argc, char *argv[]);
// Runs the check with a core application only (no display needed) and returns
// the exit status.
int RunCheckCommand(int argc, char *argv[]);
