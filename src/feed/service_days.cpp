/*
 * Works out service days by laying a service's dated exceptions over its weekly calendar. StateOn
 * judges a single day; ServiceDays gathers candidate dates and lets StateOn decide each, and the
 * summary and the text listing are built on that list. The feed's period is worked out separately,
 * from the feed's own dates or else from the span of its calendars. Nothing here changes the
 * reading.
 */
#include "feed/service_days.h"

#include <QStringList>

#include <algorithm>
#include <set>

namespace feed {

namespace {

// Bit 0 of weekdays is Monday, since dayOfWeek counts from 1 for Monday. The first and last day of
// the period both count.
bool RunsByCalendar(const ServiceCalendar &c, const QDate &day)
{
    return c.inCalendar && day >= c.start && day <= c.end && ((c.weekdays >> (day.dayOfWeek() - 1)) & 1);
}

// The exception of day, the first when the file repeats it; null when none.
const ServiceCalendar::Exception *ExceptionOn(const ServiceCalendar &c, const QDate &day)
{
    for (const auto &e : c.exceptions) {
        if (e.date == day)
            return &e;
    }
    return nullptr;
}

} // namespace

// An exception of type 1 gives Added only where the calendar would not run anyway; otherwise the
// day stays Runs. Every other type counts as a removal, and gives Removed only where there was a
// run to take away. A service index out of range is Off.
DayState StateOn(const Reading &reading, int service, const QDate &day)
{
    if (service < 0 || size_t(service) >= reading.calendars.size())
        return DayState::Off;
    const ServiceCalendar &c = reading.calendars[size_t(service)];
    const bool byCalendar = RunsByCalendar(c, day);
    if (const auto *e = ExceptionOn(c, day)) {
        if (e->type == 1)
            return byCalendar ? DayState::Runs : DayState::Added;
        return byCalendar ? DayState::Removed : DayState::Off;
    }
    return byCalendar ? DayState::Runs : DayState::Off;
}

std::vector<QDate> ServiceDays(const Reading &reading, int service)
{
    std::vector<QDate> days;
    if (service < 0 || size_t(service) >= reading.calendars.size())
        return days;
    const ServiceCalendar &c = reading.calendars[size_t(service)];
    // The set drops dates that come up twice and keeps the rest ascending, which the callers that
    // take front and back as first and last day rely on.
    std::set<QDate> candidates;
    // A period of more than 30 years is no timetable: its first 30 are taken.
    if (c.inCalendar && c.weekdays) {
        const QDate last = std::min(c.end, c.start.addYears(30));
        for (QDate d = c.start; d <= last; d = d.addDays(1)) {
            if ((c.weekdays >> (d.dayOfWeek() - 1)) & 1)
                candidates.insert(d);
        }
    }
    // Removed dates go in as well; StateOn sorts them out below. Exceptions outside the calendar's
    // period are kept too.
    for (const auto &e : c.exceptions)
        candidates.insert(e.date);
    for (const QDate &d : candidates) {
        const DayState state = StateOn(reading, service, d);
        if (state == DayState::Runs || state == DayState::Added)
            days.push_back(d);
    }
    return days;
}

void FeedPeriod(const Reading &reading, QDate &from, QDate &to)
{
    // Text that is not a date in this form gives an invalid date. Both dates must be valid and in
    // order to be used; one good date alone is discarded and the calendars decide.
    from = QDate::fromString(reading.feedStartDate, QStringLiteral("yyyyMMdd"));
    to = QDate::fromString(reading.feedEndDate, QStringLiteral("yyyyMMdd"));
    if (from.isValid() && to.isValid() && from <= to)
        return;
    from = to = QDate();
    for (const ServiceCalendar &c : reading.calendars) {
        if (c.inCalendar) {
            from = !from.isValid() ? c.start : std::min(from, c.start);
            to = !to.isValid() ? c.end : std::max(to, c.end);
        }
        // Exceptions widen the period whatever their type, so a removed day counts as well as an
        // added one.
        for (const auto &e : c.exceptions) {
            from = !from.isValid() ? e.date : std::min(from, e.date);
            to = !to.isValid() ? e.date : std::max(to, e.date);
        }
    }
}

QString JapaneseDate(const QDate &day)
{
    return QStringLiteral("%1年%2月%3日").arg(day.year()).arg(day.month()).arg(day.day());
}

QString FeedPeriodText(const Reading &reading)
{
    QDate from, to;
    FeedPeriod(reading, from, to);
    if (!from.isValid() || !to.isValid())
        return QString();
    return JapaneseDate(from) + QStringLiteral("〜") + JapaneseDate(to);
}

QString ServiceSummary(const Reading &reading, int service)
{
    const std::vector<QDate> days = ServiceDays(reading, service);
    if (days.empty())
        return QStringLiteral("運行日がありません");
    static const char16_t *kNames[] = {u"月", u"火", u"水", u"木", u"金", u"土", u"日"};
    QString weekdays;
    // A service out of range has no days and has returned above, so this index holds.
    const uint8_t flags = reading.calendars[size_t(service)].weekdays;
    for (int d = 0; d < 7; ++d) {
        if ((flags >> d) & 1)
            weekdays += QString::fromUtf16(kNames[d]);
    }
    return QStringLiteral("運行 %1日　%2〜%3　%4")
        .arg(days.size())
        .arg(JapaneseDate(days.front()), JapaneseDate(days.back()), weekdays.isEmpty() ? QStringLiteral("曜日指定なし") : weekdays);
}

QString ServiceDaysText(const Reading &reading)
{
    QString out;
    // A service without running days still gets its line, with nothing after the tab.
    for (int s = 0; s < reading.calendarServices; ++s) {
        QStringList days;
        for (const QDate &d : ServiceDays(reading, s))
            days << d.toString(QStringLiteral("yyyyMMdd"));
        out += reading.services[size_t(s)] + QLatin1Char('\t') + days.join(QLatin1Char(' ')) + QLatin1Char('\n');
    }
    return out;
}

} // namespace feed
