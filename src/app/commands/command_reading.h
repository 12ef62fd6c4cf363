// The feed as the commands that print a view read it: what went wrong, or
// what the reading had to do (a file read as Shift_JIS, a feed found in a
// folder of its zip), said on standard error.
#pragma once

#include "feed/feed_reading.h"

#include <QString>

#include <cstdio>

// Reads the feed at path as the window shows it; false with the error
// printed on err. The reading's notes go to err, one line each.
// Only the parts asked for are read (see feed::Part).
bool ReadFeedForCommand(const QString &path, feed::Reading &reading, std::FILE *err, unsigned parts = feed::kAllParts);
// The notes of a reading, each line after prefix ("旧：" for a feed of two).
void PrintReadingNotes(const feed::Reading &reading, std::FILE *err, const QString &prefix = QString());
