// gtfs-jp-editor --timetable-pdf OUT.pdf STOP_ID PATH: a stop's timetable in
// its printed form, without a window or a display.
#pragma once

#include <QString>

// 0 when written; 2 (a Japanese message on standard error) when the feed
// cannot be read, the stop is unknown or OUT cannot be written.
int RunTimetablePdfCommand(int argc, char *argv[], const QString &output, const QString &stopId, const QString &path);
