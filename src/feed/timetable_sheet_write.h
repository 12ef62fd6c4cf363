// The trips a timetable sheet makes, as rows of trips.txt and stop_times.txt
// added after the files' last rows: every byte already there stays (the byte
// order mark, the line ends, the quoting), and the new rows take the file's
// own line end and its header's columns.
#pragma once

#include "feed/timetable_sheet.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace feed {

// The values of a trip's row of trips.txt, one per header name (empty where
// the sheet says nothing).
QStringList SheetTripRow(const Reading &reading, const SheetImport &import, const SheetTrip &trip, const QStringList &header);
// Its rows of stop_times.txt.
std::vector<QStringList> SheetStopTimeRows(const Reading &reading, const SheetTrip &trip, const QStringList &header);

// The header names of a file's bytes (UTF-8, a byte order mark skipped);
// empty for an empty file.
QStringList HeaderOf(QByteArrayView bytes);

// bytes with rows added, each a value per header name. An empty file gets
// fresh (a byte order mark and fresh's names) as its header. False with a
// Japanese error when the file is not UTF-8 or its header lacks one of
// required.
bool AppendRows(QByteArrayView bytes, const QString &file, const QStringList &fresh, const QStringList &required,
                const std::function<std::vector<QStringList>(const QStringList &header)> &rows, QByteArray &out,
                QString &error);

struct SheetFiles
{
    QByteArray trips;       // trips.txt with the new trips
    QByteArray stopTimes;   // stop_times.txt with their times
};
// Both files with the import's trips added; false with a Japanese error.
bool AppendSheetTrips(const Reading &reading, const SheetImport &import, QByteArrayView trips, QByteArrayView stopTimes,
                      SheetFiles &out, QString &error);

} // namespace feed
