// Routines in the manner of the classic Visual Basic helpers: starting another
// program and playing keystrokes into the focused window.
#pragma once

#include <QString>

// Starts the program of a command line and answers its process id, or 0 when
// it could not be started. showStyle is the window's show style.
qint64 ShellRun(const QString &commandLine, int showStyle);

// Most presses one braced key plays: "{a 99999999}" plays the key this many
// times and no more. Every press becomes a queued key event, so an unbounded
// count would take minutes and memory without end.
inline constexpr int kMaxKeyRepeat = 10000;

// Plays a keystroke text ("{RIGHT}", "+{TAB}", "abc~", ...) into the focused
// window through the keyboard port. Nesting of modifiers and brackets costs
// no stack, so any text plays; every modifier pressed is released again.
void SendKeys(const QString &keys);
