#include "feed/day_columns.h"

#include "data/day_type.h"
#include "data/japan_holidays.h"
#include "feed/service_days.h"

#include <algorithm>
#include <map>

namespace feed {

namespace {

// The weekdays a service of listed dates runs on: each weekday on which it
// runs on at least half of that weekday's days between its first and last
// date, holidays not counted; none for a service of a few dates.
uint8_t WeekdaysOfDates(const std::vector<QDate> &days)
{
    if (days.size() < 4 || days.front().daysTo(days.back()) < 13)
        return 0;
    int runs[7] = {}, all[7] = {};
    for (const QDate &d : days) {
        if (!jpholiday::IsHoliday(d))
            ++runs[d.dayOfWeek() - 1];
    }
    for (QDate d = days.front(); d <= days.back(); d = d.addDays(1)) {
        if (!jpholiday::IsHoliday(d))
            ++all[d.dayOfWeek() - 1];
    }
    uint8_t weekdays = 0;
    for (int w = 0; w < 7; ++w) {
        if (all[w] > 0 && 2 * runs[w] >= all[w])
            weekdays |= uint8_t(1 << w);
    }
    return weekdays;
}

// The order a pole lists its day types in.
int DayTypeRank(const QString &type)
{
    static const QString order[] = {QStringLiteral("平日"), QStringLiteral("月〜土"), QStringLiteral("土曜"), QStringLiteral("土日祝"),
                                    QStringLiteral("日曜・祝日"), QStringLiteral("毎日")};
    for (int i = 0; i < int(std::size(order)); ++i) {
        if (type == order[i])
            return i;
    }
    return type == QStringLiteral("特定日") ? 100 : 50;
}

} // namespace

QString DayTypeOf(const Reading &reading, int service)
{
    if (service < 0 || size_t(service) >= reading.services.size())
        return daytype::NameOf(0);
    if (size_t(service) < reading.calendars.size()) {
        const ServiceCalendar &calendar = reading.calendars[size_t(service)];
        if (calendar.inCalendar && (calendar.weekdays & 0x7f))
            return daytype::NameOf(calendar.weekdays);
    }
    return daytype::NameOf(WeekdaysOfDates(ServiceDays(reading, service)));
}

QString TimetablePeriod::Text() const
{
    return JapaneseDate(from) + QStringLiteral("〜") + JapaneseDate(to);
}

std::vector<TimetablePeriod> TimetablePeriods(const Reading &reading)
{
    std::vector<TimetablePeriod> periods;
    for (const ServiceCalendar &c : reading.calendars) {
        if (!c.inCalendar || !c.start.isValid() || !c.end.isValid() || c.end < c.start)
            continue;
        const bool known = std::any_of(periods.begin(), periods.end(),
                                       [&](const TimetablePeriod &p) { return p.from == c.start && p.to == c.end; });
        if (!known)
            periods.push_back({c.start, c.end});
    }
    if (periods.empty()) {
        TimetablePeriod whole;
        FeedPeriod(reading, whole.from, whole.to);
        if (whole.from.isValid() && whole.to.isValid() && whole.from <= whole.to)
            periods.push_back(whole);
    }
    std::sort(periods.begin(), periods.end(),
              [](const TimetablePeriod &a, const TimetablePeriod &b) { return a.from != b.from ? a.from < b.from : a.to < b.to; });
    return periods;
}

int PeriodHolding(const std::vector<TimetablePeriod> &periods, const QDate &day)
{
    if (periods.empty())
        return -1;
    // The latest period that holds the day: a revision starts within the one before.
    int found = -1;
    for (size_t i = 0; i < periods.size(); ++i) {
        if (periods[i].from <= day && day <= periods[i].to)
            found = int(i);
    }
    return found >= 0 ? found : 0;
}

QString DayColumn::ServicesText(const Reading &reading) const
{
    QStringList ids;
    for (const int s : services)
        ids << reading.services[size_t(s)];
    return title + QStringLiteral(": ") + ids.join(QStringLiteral(", "));
}

std::vector<DayColumn> DayColumnsOf(const Reading &reading, const TimetablePeriod *period)
{
    // Per day type, the services grouped by the days they run in the period.
    std::map<QString, std::map<std::vector<QDate>, std::vector<int>>> groups;
    for (size_t s = 0; s < reading.services.size(); ++s) {
        std::vector<QDate> days;
        if (period) {
            for (const QDate &d : ServiceDays(reading, int(s))) {
                if (period->from <= d && d <= period->to)
                    days.push_back(d);
            }
            if (days.empty())
                continue;
        }
        groups[DayTypeOf(reading, int(s))][days].push_back(int(s));
    }
    std::vector<std::pair<QString, std::map<std::vector<QDate>, std::vector<int>>>> types(groups.begin(), groups.end());
    std::stable_sort(types.begin(), types.end(),
                     [](const auto &a, const auto &b) { return DayTypeRank(a.first) < DayTypeRank(b.first); });
    std::vector<DayColumn> columns;
    for (const auto &[type, byDays] : types) {
        // The commonest days first keep the plain name.
        std::vector<std::pair<std::vector<QDate>, std::vector<int>>> sets(byDays.begin(), byDays.end());
        std::stable_sort(sets.begin(), sets.end(), [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
        for (size_t i = 0; i < sets.size(); ++i) {
            DayColumn column;
            column.title = type;
            if (i > 0 && !sets[i].first.empty()) {
                const QDate first = sets[i].first.front();
                column.title += QStringLiteral("（%1月%2日〜）").arg(first.month()).arg(first.day());
            }
            column.services = sets[i].second;
            columns.push_back(std::move(column));
        }
    }
    return columns;
}

std::vector<DayColumn> DayColumnsOn(const Reading &reading, const QDate &day)
{
    const std::vector<TimetablePeriod> periods = TimetablePeriods(reading);
    const int period = PeriodHolding(periods, day);
    return DayColumnsOf(reading, period >= 0 ? &periods[size_t(period)] : nullptr);
}

DayColumn DateColumn(const Reading &reading, const QDate &day)
{
    DayColumn column;
    column.title = JapaneseDate(day) + QStringLiteral("の時刻表");
    for (size_t s = 0; s < reading.services.size(); ++s) {
        const DayState state = StateOn(reading, int(s), day);
        if (state == DayState::Runs || state == DayState::Added)
            column.services.push_back(int(s));
    }
    return column;
}

} // namespace feed
