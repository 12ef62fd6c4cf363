// The columns a pole timetable posts: the rider's day types of one period of
// the feed (平日, 土曜, 日曜・祝日, two that run alike as one), rather than
// service ids; or what runs on one date. A period is a span in which the
// feed's timetable stays the same (by default the one that holds today).
#pragma once

#include "feed/feed_reading.h"
#include "feed/rider_days.h"
#include "feed/service_days.h"

#include <QDate>
#include <QString>

#include <vector>

namespace feed {

// A service's day type: from calendar.txt's weekdays where it gives them;
// for a service of listed dates only, from the weekdays it runs on in most
// weeks (holidays apart), and 特定日 for one of a few dates.
QString DayTypeOf(const Reading &reading, int service);

// The feed's periods, in date order, none overlapping: a new period starts
// on a day on which a service starts within a week after another ended (a
// new set of services replacing one), counting only services that run over
// four weeks or more; services that start on other days run side by side
// in one period. Without a service that runs, the feed's period.
std::vector<TimetablePeriod> TimetablePeriods(const Reading &reading);
// The period that holds day, else the first; -1 when there is none.
int PeriodHolding(const std::vector<TimetablePeriod> &periods, const QDate &day);
// The days of the period that holds day (else the feed's first); none
// (Valid() false) when the feed has no period.
PeriodDays DaysOfPeriodHolding(const Reading &reading, const QDate &day);

struct DayColumn
{
    QString title;              // "平日", "土日祝", "2025年4月1日の時刻表"
    std::vector<int> services;  // the services that run on its days, ascending
    // "平日: 21_904_20250316, 21_911_20250316" for a tooltip.
    QString ServicesText(const Reading &reading) const;
};

// The columns of a period for the whole feed (a route's timetable): the
// day types as PlanColumns makes them from the services that run on each
// day, each with the services that run on one of its days. Without days
// (a feed without calendars), one column per day type of every service.
std::vector<DayColumn> DayColumnsOf(const Reading &reading, const PeriodDays &days);

// The services that run on day, as one column "2025年4月1日の時刻表".
DayColumn DateColumn(const Reading &reading, const QDate &day);

} // namespace feed
