// "--check PATH" on the program's command line: the built-in checker without
// a window.
#pragma once

#include <QString>

// Runs the check of path with a core application only (no display needed),
// printing to the standard output, and returns the exit status. Uses the
// application object when one exists already.
int RunCheckCommand(int argc, char *argv[], const QString &path, int edition = 0);
