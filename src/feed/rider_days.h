// The days of a timetable period as a rider reads them: each day a 平日
// (Monday to Friday, not a holiday), a 土曜 (Saturday, not a holiday) or a
// 日曜・祝日 (Sunday or holiday), each service's days as a set; and the
// columns a timetable of the period posts, planned from what runs on each
// day: the three day types (two that run the same become one), a day that
// runs another type's timetable moved to that column, and 特定日 for the few
// days whose departures are no column's.
#pragma once

#include "feed/day_set.h"
#include "feed/feed_reading.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace feed {

// A period of the feed's timetables (see TimetablePeriods).
struct TimetablePeriod
{
    QDate from, to;
    QString Text() const;   // "2025年3月16日〜2025年9月30日"
};

// A rider's day type, as bits of a column's types.
enum RiderDay : uint8_t { kRiderWeekday = 0, kRiderSaturday = 1, kRiderSundayHoliday = 2 };

struct PeriodDays
{
    TimetablePeriod period;
    int count = 0;                   // days from period.from on
    std::vector<uint8_t> types;      // RiderDay of each day
    std::vector<DaySet> services;    // the days each service runs in the period
    QDate Date(int day) const { return period.from.addDays(day); }
    // The day of date; -1 outside the period.
    int Index(const QDate &date) const;
    // "4月1日", with the year when the period is longer than one.
    QString DateText(int day) const;
    DaySet OfTypes(uint8_t typeBits) const;
    bool Valid() const { return count > 0; }
};

PeriodDays DaysOfPeriod(const Reading &reading, const TimetablePeriod &period);

// What runs, for planning: departures (or services) that run on the same
// days are one group, each departure counted once in units and told apart
// by hash (any sum of the departures' own numbers).
struct DayGroup
{
    // A departure's own number, from its place n, well mixed: sums of them
    // tell sets of departures apart (a clash is as likely as a 64-bit one).
    static uint64_t UnitHash(uint64_t n)
    {
        uint64_t z = n + 0x9e3779b97f4a7c15ull;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    DaySet days;
    uint64_t hash = 0;
    int units = 0;
};

struct PlannedColumn
{
    QString title;            // "平日", "土日祝", "毎日", "特定日（5月3日・5月4日）"
    uint8_t types = 0;        // 1 << RiderDay of each type it merges; 0 for 特定日
    DaySet days;              // the days it applies to
    QStringList notes;        // "12月31日は日曜・祝日の時刻で運行", "平日：12月29日〜1月2日は運休"
};

// The columns, 平日 first, 特定日 last; a day on which nothing runs is in none.
std::vector<PlannedColumn> PlanColumns(const PeriodDays &days, const std::vector<DayGroup> &groups);

// The name of the day types merged ("平日", "土曜", "日曜・祝日", "土日祝", "月〜土", "毎日").
QString RiderDayName(uint8_t typeBits);

} // namespace feed
