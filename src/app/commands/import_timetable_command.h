// gtfs-jp-editor --import-timetable SHEET PATH: a route's timetable kept in a
// spreadsheet (CSV or tab-separated) made into trips, written with their stop
// times into the feed's changed folder as one set of files.
#pragma once

#include <QString>

#include <cstdio>

// routeId empty: the feed's only route. dayType one of 平日, 土曜, 日曜・祝日,
// 土日祝, 毎日; empty: the feed's only service. Prints a line per trip made,
// "trip_id<TAB>first departure<TAB>stops"; 0 when written, 2 (with every cell
// that could not be read on err, and nothing written) otherwise.
int RunImportTimetableCommand(const QString &sheet, const QString &path, const QString &routeId, const QString &dayType,
                              std::FILE *out, std::FILE *err);
