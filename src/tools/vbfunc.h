// Routines in the manner of the classic Visual Basic helpers: starting another
// program and playing keystrokes into the focused window.
#pragma once

#include <QString>

// Starts the program of a command line and answers its process id, or 0 when
// it could not be started. showStyle is the window's show style.
qint64 ShellRun(const QString &commandLine, int showStyle);

// Plays a keystroke text ("{RIGHT}", "+{TAB}", "abc~", ...) into the focused
// window through the keyboard port.
void SendKeys(const QString &keys);
