// "--check PATH" on the program's command line: the built-in checker without
// a window, printing one finding per line and a summary, and answering the
// exit status scripts rely on.
#pragma once

#include <QString>

#include <cstdio>

namespace check {

// Exit statuses of the command.
inline constexpr int kExitClean = 0;        // no error (warnings and notes may be there)
inline constexpr int kExitErrors = 1;       // at least one error
inline constexpr int kExitUnreadable = 2;   // the path could not be read, or no path given

// Checks path and prints FindingLine of every kept finding, then SummaryLine,
// to out; a path that cannot be read is reported on err. Returns the exit
// status.
int RunCheckCommand(const QString &path, std::FILE *out, std::FILE *err, int edition = 0);

// The line the program's --help gives the option.
QString CheckOptionHelp();

} // namespace check

// Runs the check of path with a core application only (no display needed),
// printing to the standard output, and returns the exit status. Uses the
// application object when one exists already.
int RunCheckCommand(int argc, char *argv[], const QString &path, int edition = 0);
