// Before a timetable change goes out, on the command line without a window:
//   --compare OLD NEW      what changed, one change a line
//   --publish OUT.zip PATH the zip to publish, when the check finds no error
#pragma once

#include <QString>

#include <cstdio>

// 0 when nothing changed, 1 when something did, 2 when a feed cannot be read.
int RunCompareCommand(const QString &before, const QString &after, std::FILE *out, std::FILE *err);
// 0 when written, 1 when refused for errors (nothing written), 2 when PATH
// cannot be read or the zip cannot be written.
int RunPublishCommand(const QString &zipPath, const QString &path, std::FILE *out, std::FILE *err, int edition = 0);
