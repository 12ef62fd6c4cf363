/*
 * Sorts a reading's services into the periods and day columns of a timetable. TimetablePeriods
 * cuts the feed's time where long services replace one another, PeriodHolding picks the period of
 * a day, and the days of that period go to DayColumnsOf, which falls back to the day type of each
 * service when they are not valid. DateColumn skips the periods and asks for one date directly.
 * Columns hold indices into Reading::services, so they mean something only together with the
 * reading they were made from.
 */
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
    // The dates must be in ascending order, as front and back are taken for first and last. A
    // distance of 13 days is two full weeks counting both ends, so each weekday occurs at least
    // twice. The size is tested first, which keeps front() off an empty list.
    if (days.size() < 4 || days.front().daysTo(days.back()) < 13)
        return 0;
    int runs[7] = {}, all[7] = {};
    for (const QDate &d : days) {
        // Holidays are left out of both counts, so a Monday service that pauses on holidays is not
        // marked down for it.
        if (!jpholiday::IsHoliday(d))
            ++runs[d.dayOfWeek() - 1];
    }
    for (QDate d = days.front(); d <= days.back(); d = d.addDays(1)) {
        if (!jpholiday::IsHoliday(d))
            ++all[d.dayOfWeek() - 1];
    }
    uint8_t weekdays = 0;
    for (int w = 0; w < 7; ++w) {
        // With 5 Mondays in the span, 3 runs set the bit (6 >= 5) and 2 do not (4 < 5). The first
        // test matters when all of a weekday's days were holidays, as 0 >= 0 would otherwise pass.
        // Bit 0 is Monday.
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
    // Names not in the list share rank 50, after the listed ones and before 特定日.
    return type == QStringLiteral("特定日") ? 100 : 50;
}

} // namespace

QString DayTypeOf(const Reading &reading, int service)
{
    if (service < 0 || size_t(service) >= reading.services.size())
        return daytype::NameOf(0);
    // The calendar row wins when it marks any weekday; a service with none marked is judged by its
    // dates instead. The size is checked because calendars may be shorter than services.
    if (size_t(service) < reading.calendars.size()) {
        const ServiceCalendar &calendar = reading.calendars[size_t(service)];
        if (calendar.inCalendar && (calendar.weekdays & 0x7f))
            return daytype::NameOf(calendar.weekdays);
    }
    return daytype::NameOf(WeekdaysOfDates(ServiceDays(reading, service)));
}

// The periods come in order and without gaps: each ends the day before the next begins, and
// together they reach from the earliest to the latest day of the spans.
std::vector<TimetablePeriod> TimetablePeriods(const Reading &reading)
{
    // Each service's span: its calendar row's dates (with days added
    // outside them), else its first and last listed date.
    struct Span
    {
        QDate from, to;
    };
    std::vector<Span> spans;
    for (size_t s = 0; s < reading.services.size(); ++s) {
        const std::vector<QDate> days = ServiceDays(reading, int(s));
        if (days.empty())
            continue;
        Span span{days.front(), days.back()};
        if (s < reading.calendars.size()) {
            const ServiceCalendar &c = reading.calendars[s];
            if (c.inCalendar && c.start.isValid() && c.end.isValid() && c.start <= c.end) {
                // The row can only widen the span. Its end counts for at most 30 years after its
                // start: 2024-04-01 to 2099-12-31 reaches 2054-04-01.
                span.from = std::min(span.from, c.start);
                span.to = std::max(span.to, std::min(c.end, c.start.addYears(30)));
            }
        }
        spans.push_back(span);
    }
    std::vector<TimetablePeriod> periods;
    // No service has a day, so the feed's own period stands as the only one; if that is not usable
    // the result is empty.
    if (spans.empty()) {
        TimetablePeriod whole;
        FeedPeriod(reading, whole.from, whole.to);
        if (whole.from.isValid() && whole.to.isValid() && whole.from <= whole.to)
            periods.push_back(whole);
        return periods;
    }
    QDate first = spans.front().from, last = spans.front().to;
    for (const Span &span : spans) {
        first = std::min(first, span.from);
        last = std::max(last, span.to);
    }
    // A day on which a long service starts within a week after another ended.
    const auto isLong = [](const Span &span) { return span.from.daysTo(span.to) >= 27; };
    std::vector<QDate> starts;
    for (const Span &start : spans) {
        // Long means 28 days or more, counting both ends. A service starting on the very first day
        // opens no new period, as the one before it would end before it began.
        if (!isLong(start) || start.from <= first)
            continue;
        const bool replaces = std::any_of(spans.begin(), spans.end(), [&](const Span &end) {
            // After an end on March 31, a start from April 1 to April 7 counts as a replacement
            // and April 8 does not. Services that overlap do not replace each other.
            return isLong(end) && end.to < start.from && end.to.daysTo(start.from) <= 7;
        });
        if (replaces)
            starts.push_back(start.from);
    }
    std::sort(starts.begin(), starts.end());
    // Weekday and Saturday services often change on the same day; a start kept twice would give a
    // period ending before it begins. unique only drops neighbours, hence the sort.
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    QDate from = first;
    for (const QDate &start : starts) {
        periods.push_back({from, start.addDays(-1)});
        from = start;
    }
    periods.push_back({from, last});
    return periods;
}

int PeriodHolding(const std::vector<TimetablePeriod> &periods, const QDate &day)
{
    if (periods.empty())
        return -1;
    // A day outside all periods falls through to the first one, so -1 means only that there are no
    // periods.
    for (size_t i = 0; i < periods.size(); ++i) {
        if (periods[i].from <= day && day <= periods[i].to)
            return int(i);
    }
    return 0;
}

PeriodDays DaysOfPeriodHolding(const Reading &reading, const QDate &day)
{
    const std::vector<TimetablePeriod> periods = TimetablePeriods(reading);
    const int period = PeriodHolding(periods, day);
    return period >= 0 ? DaysOfPeriod(reading, periods[size_t(period)]) : PeriodDays();
}

QString DayColumn::ServicesText(const Reading &reading) const
{
    QStringList ids;
    // The indices are not checked, so the reading must be the one the column was made from.
    for (const int s : services)
        ids << reading.services[size_t(s)];
    return title + QStringLiteral(": ") + ids.join(QStringLiteral(", "));
}

std::vector<DayColumn> DayColumnsOf(const Reading &reading, const PeriodDays &days)
{
    std::vector<DayColumn> columns;
    if (!days.Valid()) {
        // Without days, by the day type of each service.
        std::map<QString, std::vector<int>> byType;
        for (size_t s = 0; s < reading.services.size(); ++s)
            byType[DayTypeOf(reading, int(s))].push_back(int(s));
        // Copied out of the map, which is ordered by name, to be ordered by rank; the stable sort
        // keeps types of equal rank in name order.
        std::vector<std::pair<QString, std::vector<int>>> types(byType.begin(), byType.end());
        std::stable_sort(types.begin(), types.end(),
                         [](const auto &a, const auto &b) { return DayTypeRank(a.first) < DayTypeRank(b.first); });
        for (auto &[type, services] : types)
            columns.push_back({type, std::move(services)});
        return columns;
    }
    // Each service a departure of its own.
    std::vector<DayGroup> groups;
    for (size_t s = 0; s < days.services.size(); ++s) {
        // A service without a day in the period takes no part in the planning. The hash is made
        // from its index, which tells the services apart.
        if (!days.services[s].Empty())
            groups.push_back({days.services[s], DayGroup::UnitHash(s), 1});
    }
    for (const PlannedColumn &planned : PlanColumns(days, groups)) {
        DayColumn column;
        column.title = planned.title;
        for (size_t s = 0; s < days.services.size(); ++s) {
            // One shared day is enough, so a service can stand in several columns.
            if (days.services[s].Intersects(planned.days))
                column.services.push_back(int(s));
        }
        columns.push_back(std::move(column));
    }
    return columns;
}

DayColumn DateColumn(const Reading &reading, const QDate &day)
{
    DayColumn column;
    column.title = JapaneseDate(day) + QStringLiteral("の時刻表");
    for (size_t s = 0; s < reading.services.size(); ++s) {
        const DayState state = StateOn(reading, int(s), day);
        // Days added by exception count like regular ones. When nothing runs, the column still
        // comes back with its title and no services.
        if (state == DayState::Runs || state == DayState::Added)
            column.services.push_back(int(s));
    }
    return column;
}

} // namespace feed
