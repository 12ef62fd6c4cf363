// The columns a pole timetable posts: day types (平日, 土曜, 日曜・祝日, ...)
// rather than service ids. A service's day type is named from the days it
// runs; the services of one day type that run on the same days of a period
// are one column. A timetable shows one period of the feed (by default the
// one that holds today), or what runs on one date.
#pragma once

#include "feed/feed_reading.h"
#include "feed/service_days.h"

#include <QDate>
#include <QString>

#include <vector>

namespace feed {

// A service's day type: from calendar.txt's weekdays where it gives them;
// for a service of listed dates only, from the weekdays it runs on in most
// weeks (holidays apart), and 特定日 for one of a few dates.
QString DayTypeOf(const Reading &reading, int service);

// A period of the feed's timetables: the dates of a calendar.txt row (rows
// of the same dates are one period), or, without such rows, the feed's.
struct TimetablePeriod
{
    QDate from, to;
    QString Text() const;   // "2025年3月16日〜2025年9月30日"
};
std::vector<TimetablePeriod> TimetablePeriods(const Reading &reading);
// The period that holds day, else the first; -1 when there is none.
int PeriodHolding(const std::vector<TimetablePeriod> &periods, const QDate &day);

struct DayColumn
{
    QString title;              // "平日", "土曜", "2025年4月1日の時刻表"
    std::vector<int> services;  // the services it merges, ascending
    // "平日: 21_904_20250316, 21_911_20250316" for a tooltip.
    QString ServicesText(const Reading &reading) const;
};

// The columns of a period: the services that run on a day of it, merged
// when of one day type and running on the same days of it, in the order
// 平日, 月〜土, 土曜, 土日祝, 日曜・祝日, 毎日, other sets of weekdays, 特定日.
// Two columns of one day type are told apart by their first day
// ("平日（7月1日〜）"), the one of the most days keeping the plain name. Without a period (a feed without calendars), one
// column per day type of every service.
std::vector<DayColumn> DayColumnsOf(const Reading &reading, const TimetablePeriod *period);

// The columns of the period that holds day (else the feed's first period).
std::vector<DayColumn> DayColumnsOn(const Reading &reading, const QDate &day);

// The services that run on day, as one column "2025年4月1日の時刻表".
DayColumn DateColumn(const Reading &reading, const QDate &day);

} // namespace feed
