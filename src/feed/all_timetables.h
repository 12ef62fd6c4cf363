// Every pole's timetable at once, for the printout of all stops: the poles
// with a departure in the order of stops.txt, each by the day types of one
// period, made in one pass over the feed's reading.
#pragma once

#include "feed/timetable.h"

#include <QDate>
#include <QSet>
#include <QString>

#include <vector>

namespace feed {

struct PoleTimetables
{
    std::vector<StopTimetable> tables;   // one per pole, in the order of stops.txt
    QString validity;                    // the period's days ("2025年4月1日〜2025年9月30日")
};

// The period that holds day (else the feed's first) decides the day types.
PoleTimetables AllPoleTimetables(const Reading &reading, const QDate &day);
// The day types of a period's days, validity saying for which days.
PoleTimetables AllPoleTimetables(const Reading &reading, const PeriodDays &days, const QString &validity);
// The columns given decide them (one date's), validity saying for which days.
PoleTimetables AllPoleTimetables(const Reading &reading, const std::vector<DayColumn> &columns, const QString &validity);

// A file name for a stop's CSV: its id, with every character a file name
// may not hold (or that would lead out of the folder) replaced by "_", and a
// number added where two ids come to one name. taken gathers the names.
QString CsvFileName(const QString &stopId, QSet<QString> &taken);

} // namespace feed
