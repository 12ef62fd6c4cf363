// Starting other programs from a command line, the way Windows reads one.
// Command lines are the program's common currency for "run this" (the checker
// script, the file manager, a web address); on POSIX they are split into an
// argument list here and never handed to a shell.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The program and its arguments of a command line, by the rules of the
// Windows C runtime: blanks and tabs separate arguments; double quotes group
// blanks into an argument and are removed; 2n backslashes before a quote give
// n backslashes and the quote groups, 2n+1 give n backslashes and a literal
// quote; other backslashes are plain characters; "" inside quotes is a literal
// quote. The program name (the first entry) knows no backslash escapes: a
// quote opens it and the next quote ends it.
QStringList SplitCommandLine(QStringView commandLine);

// arg quoted so that SplitCommandLine gives it back as exactly one argument:
// bare when it needs no quotes, unless always is set. Not for the program
// name, which cannot hold a quote.
QString QuoteCommandArgument(const QString &arg, bool always = false);

// Starts the program of commandLine on its own, with this program's
// environment and current folder, and answers its process id, or 0 when it
// could not be started. Nothing of the started process is kept or waited for.
// showStyle selects how its first window shows (0..6, see the platform file).
qint64 StartProcess(const QString &commandLine, int showStyle);
