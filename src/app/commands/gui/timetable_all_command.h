// gtfs-jp-editor --timetable-all OUT.pdf PATH [--csv-dir DIR]: every pole's
// timetable as posted, one PDF, without a window or a display.
#pragma once

#include <QString>

// 0 when written; 2 (a Japanese message on standard error) when the feed
// cannot be read, it has no pole with a departure, or a file cannot be written.
int RunTimetableAllCommand(int argc, char *argv[], const QString &output, const QString &csvDir, const QString &path);
