// gtfs-jp-editor --timetable STOP_ID PATH [--date YYYYMMDD]: a stop's
// timetable as text, without a window or a display.
#pragma once

#include "feed/feed_reading.h"

#include <QDate>
#include <QString>

#include <cstdio>

// Reads the feed at path and finds the stop of stopId; false with a Japanese
// message on err when either cannot be had. The reading's notes go to err.
bool ReadFeedAndStop(const QString &stopId, const QString &path, feed::Reading &reading, int &stop, std::FILE *err);

// Prints the timetable to out; 0, or 2 (with a message on err) when the feed
// cannot be read or the stop is unknown.
// byService: a line per service_id (--by-service); else, without a date, the
// day types of the period that holds today with their days and marks, and
// with one, that date's departures.
int RunTimetableCommand(const QString &stopId, const QString &path, std::FILE *out, std::FILE *err, bool byService = false,
                        const QDate &date = QDate());
