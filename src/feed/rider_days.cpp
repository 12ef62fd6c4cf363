#include "feed/rider_days.h"

#include "data/japan_holidays.h"
#include "feed/day_set_text.h"
#include "feed/service_days.h"

#include <algorithm>
#include <map>

namespace feed {

QString TimetablePeriod::Text() const
{
    return JapaneseDate(from) + QStringLiteral("〜") + JapaneseDate(to);
}

int PeriodDays::Index(const QDate &date) const
{
    if (!date.isValid() || !period.from.isValid())
        return -1;
    const qint64 d = period.from.daysTo(date);
    return d >= 0 && d < count ? int(d) : -1;
}

QString PeriodDays::DateText(int day) const
{
    const QDate d = Date(day);
    // Within a year no month and day come twice.
    if (count <= 365 || (count == 366 && QDate::isLeapYear(period.from.month() > 2 ? period.to.year() : period.from.year())))
        return QStringLiteral("%1月%2日").arg(d.month()).arg(d.day());
    return JapaneseDate(d);
}

DaySet PeriodDays::OfTypes(uint8_t typeBits) const
{
    DaySet out(count);
    for (int d = 0; d < count; ++d) {
        if ((typeBits >> types[size_t(d)]) & 1)
            out.Set(d);
    }
    return out;
}

PeriodDays DaysOfPeriod(const Reading &reading, const TimetablePeriod &period)
{
    PeriodDays days;
    days.period = period;
    if (!period.from.isValid() || !period.to.isValid() || period.to < period.from)
        return days;
    days.count = int(period.from.daysTo(period.to)) + 1;
    days.types.resize(size_t(days.count));
    for (int d = 0; d < days.count; ++d) {
        const QDate date = days.Date(d);
        days.types[size_t(d)] = date.dayOfWeek() == 7 || jpholiday::IsHoliday(date) ? kRiderSundayHoliday
                                : date.dayOfWeek() == 6                           ? kRiderSaturday
                                                                                  : kRiderWeekday;
    }
    days.services.assign(reading.services.size(), DaySet(days.count));
    for (size_t s = 0; s < reading.services.size(); ++s) {
        for (const QDate &date : ServiceDays(reading, int(s))) {
            if (const int d = days.Index(date); d >= 0)
                days.services[s].Set(d);
        }
    }
    return days;
}

QString RiderDayName(uint8_t typeBits)
{
    switch (typeBits & 7) {
    case 1: return QStringLiteral("平日");
    case 2: return QStringLiteral("土曜");
    case 4: return QStringLiteral("日曜・祝日");
    case 3: return QStringLiteral("月〜土");
    case 6: return QStringLiteral("土日祝");
    case 5: return QStringLiteral("平日・日曜・祝日");
    case 7: return QStringLiteral("毎日");
    default: return QStringLiteral("特定日");
    }
}

namespace {

constexpr int kSpecial = 3;   // the column of 特定日

// Whether two columns hold the same departures: the same groups, each
// running on all of one's days exactly when on all of the other's.
bool SameDepartures(const std::vector<DayGroup> &groups, const DaySet &a, const DaySet &b)
{
    for (const DayGroup &g : groups) {
        const bool inA = g.days.Intersects(a), inB = g.days.Intersects(b);
        if (inA != inB)
            return false;
        if (inA && g.days.Contains(a) != g.days.Contains(b))
            return false;
    }
    return true;
}

} // namespace

std::vector<PlannedColumn> PlanColumns(const PeriodDays &p, const std::vector<DayGroup> &groups)
{
    const int n = p.count;
    std::vector<uint64_t> sig(size_t(n), 0);
    std::vector<int> units(size_t(n), 0);
    for (const DayGroup &g : groups) {
        g.days.ForEach([&](int d) {
            sig[size_t(d)] += g.hash;
            units[size_t(d)] += g.units;
        });
    }
    // The days of each type by what runs on them; a type's usual timetable
    // is the one of most days (the earliest of equals).
    struct Class
    {
        int days = 0;
        int first = -1;
    };
    std::map<std::pair<int, uint64_t>, Class> classes;
    int typeDays[3] = {};
    for (int d = 0; d < n; ++d) {
        const int t = p.types[size_t(d)];
        ++typeDays[t];
        if (units[size_t(d)] == 0)
            continue;
        Class &c = classes[{t, sig[size_t(d)]}];
        if (c.first < 0)
            c.first = d;
        ++c.days;
    }
    int base[3] = {-1, -1, -1}, baseDays[3] = {};
    for (const auto &[key, c] : classes) {
        const int t = key.first;
        if (c.days > baseDays[t] || (c.days == baseDays[t] && c.first < base[t])) {
            base[t] = c.first;
            baseDays[t] = c.days;
        }
    }
    // A type on most of whose days nothing runs, whose usual timetable is
    // another's (holidays that run the weekdays' when Sundays run none),
    // has no column of its own: its days go to the other's.
    int runningDays[3] = {};
    for (const auto &[key, c] : classes)
        runningDays[key.first] += c.days;
    int deferTo[3] = {-1, -1, -1};
    for (int t = 0; t < 3; ++t) {
        for (int u = 0; u < 3 && base[t] >= 0; ++u) {
            if (u != t && base[u] >= 0 && sig[size_t(base[t])] == sig[size_t(base[u])] && 2 * runningDays[t] < typeDays[t]
                && 2 * runningDays[u] >= typeDays[u]) {
                deferTo[t] = u;
                break;
            }
        }
    }
    const auto runsBoth = [&](int d, int e) {
        int shared = 0;
        for (const DayGroup &g : groups) {
            if (g.days.Has(d) && g.days.Has(e))
                shared += g.units;
        }
        return shared;
    };

    // Each day to its type's column, to the column whose usual timetable it
    // runs, or to 特定日: one of a few days of its kind, less than half of
    // whose departures are its type's usual ones.
    DaySet columnDays[4] = {DaySet(n), DaySet(n), DaySet(n), DaySet(n)};
    std::map<std::pair<int, int>, DaySet> moved;   // (from type, to type) -> days
    for (int d = 0; d < n; ++d) {
        if (units[size_t(d)] == 0)
            continue;
        const int t = p.types[size_t(d)];
        const int home = deferTo[t] >= 0 ? deferTo[t] : t;
        int to = home;
        if (sig[size_t(d)] != sig[size_t(base[home])]) {
            // The column whose usual day it runs, else the nearest: the
            // fewest departures that run on one of the two days only.
            int nearest = -1, fewest = 1 << 30, shared = 0;
            for (int u = 0; u < 3; ++u) {
                if (base[u] < 0 || (deferTo[u] >= 0 && u != t))
                    continue;
                const int c = deferTo[u] >= 0 ? deferTo[u] : u;
                const int both = runsBoth(d, base[c]);
                const int apart = units[size_t(d)] + units[size_t(base[c])] - 2 * both;
                if (apart < fewest || (apart == fewest && c == home)) {
                    nearest = c;
                    fewest = apart;
                    shared = both;
                }
            }
            to = nearest;
            // One of a few days of its kind, most of whose departures are no
            // column's: a day of its own.
            const int few = std::max(3, typeDays[t] / 10);
            if (2 * shared < units[size_t(d)] && classes[{t, sig[size_t(d)]}].days <= few)
                to = kSpecial;
        }
        if (to != t && to != kSpecial) {
            auto [it, added] = moved.try_emplace({t, to}, n);
            it->second.Set(d);
        }
        columnDays[to].Set(d);
    }

    // Types that hold the same departures are one column.
    int owner[3] = {0, 1, 2};
    const auto same = [&](int a, int b) {
        return !columnDays[a].Empty() && !columnDays[b].Empty() && SameDepartures(groups, columnDays[a], columnDays[b]);
    };
    const bool s01 = same(0, 1), s12 = same(1, 2), s02 = same(0, 2);
    if (s01 && s12 && s02)
        owner[1] = owner[2] = 0;
    else if (s12)
        owner[2] = 1;
    else if (s01)
        owner[1] = 0;
    else if (s02)
        owner[2] = 0;

    std::vector<PlannedColumn> columns;
    int columnOfType[3] = {-1, -1, -1};
    for (int t = 0; t < 3; ++t) {
        if (columnDays[t].Empty())
            continue;
        if (owner[t] != t) {
            columnOfType[t] = columnOfType[owner[t]];
            PlannedColumn &c = columns[size_t(columnOfType[t])];
            c.types |= uint8_t(1 << t);
            c.days |= columnDays[t];
            continue;
        }
        columnOfType[t] = int(columns.size());
        PlannedColumn c;
        c.types = uint8_t(1 << t);
        c.days = columnDays[t];
        columns.push_back(std::move(c));
    }
    for (PlannedColumn &c : columns)
        c.title = RiderDayName(c.types);
    for (const auto &[key, days] : moved) {
        const int to = columnOfType[key.second];
        if (to < 0 || columnOfType[key.first] == to)
            continue;
        columns[size_t(to)].notes << DayListText(p, days, p.OfTypes(uint8_t(1 << key.first))) + QStringLiteral("は")
                                         + columns[size_t(to)].title + QStringLiteral("の時刻で運行");
    }
    // The days of a column's types on which nothing runs here.
    DaySet running(n);
    for (int d = 0; d < n; ++d) {
        if (units[size_t(d)] > 0)
            running.Set(d);
    }
    for (PlannedColumn &c : columns) {
        const DaySet own = c.days & p.OfTypes(c.types);
        const DaySet off = p.OfTypes(c.types).Without(running);
        if (off.Empty() || own.Empty())
            continue;
        DaySet all = own;
        all |= off;
        c.notes << c.title + QStringLiteral("：") + RunningDaysText(p, own, all);
    }
    if (!columnDays[kSpecial].Empty()) {
        PlannedColumn c;
        c.days = columnDays[kSpecial];
        c.title = QStringLiteral("特定日（%1）").arg(DayListText(p, c.days, p.OfTypes(7)));
        columns.push_back(std::move(c));
    }
    return columns;
}

} // namespace feed
