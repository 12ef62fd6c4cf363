/*
 * Turns requested day types into rows for calendar.txt and calendar_dates.txt, in two stages.
 * MakeCalendars opens the feed, settles the period, collects the service ids in use, has
 * PlanCalendars work out services and exceptions, and merges the resulting rows into the existing
 * tables as bytes. WriteCalendars then puts those bytes into the changed folder. Weekday masks
 * from WeekdaysOf, with Monday as bit 0, drive the names, the calendar rows and the choice of
 * exceptions, so these three stay in step.
 */
#include "feed/day_type_calendars.h"

#include "data/day_type.h"
#include "data/japan_holidays.h"
#include "feed/feed_reading.h"
#include "feed/service_days.h"
#include "feed/timetable.h"
#include "io/changed_folder.h"
#include "io/feed_source.h"
#include "io/whole_write.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <map>

namespace feed {

namespace {

QString Date8(const QDate &d)
{
    return d.toString(QStringLiteral("yyyyMMdd"));
}

// A holiday the day type's timetable runs on in place of its weekday's
// (added), or one it rests on (removed); 0 for neither.
int HolidayException(DayType type, int dayOfWeek)
{
    // dayOfWeek counts from 1 for Monday to 7 for Sunday. An exception is needed only where the
    // weekdays give the wrong answer: a holiday on a Wednesday is 2 for Weekday, 0 for Saturday,
    // which doesn't run then anyway, and 1 for SundayHoliday. A holiday on a Sunday needs nothing
    // for SundayHoliday, as its weekday already runs.
    switch (type) {
    case DayType::Weekday: return dayOfWeek <= 5 ? 2 : 0;
    case DayType::Saturday: return dayOfWeek == 6 ? 2 : 0;
    case DayType::SundayHoliday: return dayOfWeek <= 6 ? 1 : 0;
    case DayType::WeekendHoliday: return dayOfWeek <= 5 ? 1 : 0;
    case DayType::EveryDay: return 0;
    }
    return 0;
}

// A table's rows added to it by the names of its header (made when the file
// has none), as CSV.
QByteArray WithRows(TextTable table, const QStringList &defaultHeader, const std::vector<QStringList> &rows)
{
    // The file's own header is kept otherwise, with its column order and extra columns.
    if (table.header.isEmpty())
        table.header = defaultHeader;
    std::vector<QStringList> cells{table.header};
    for (QStringList row : table.rows) {
        // Short rows are filled with empty cells so that they match the header; longer ones stay
        // as they are.
        while (row.size() < table.header.size())
            row << QString();
        cells.push_back(row);
    }
    for (const QStringList &row : rows) {
        QStringList out(table.header.size());
        // The cells of a new row must follow defaultHeader's order, since row[i] is found by that
        // index and then moved to wherever the file has that column. Columns of the file that
        // defaultHeader doesn't name stay empty, and a value whose column the file lacks is left
        // out.
        for (int i = 0; i < defaultHeader.size(); ++i) {
            if (const int c = table.Column(defaultHeader[i]); c >= 0)
                out[c] = row[i];
        }
        cells.push_back(out);
    }
    return CsvOf(cells);
}

const QStringList &CalendarHeader()
{
    static const QStringList header{
        QStringLiteral("service_id"), QStringLiteral("monday"),   QStringLiteral("tuesday"),
        QStringLiteral("wednesday"),  QStringLiteral("thursday"), QStringLiteral("friday"),
        QStringLiteral("saturday"),   QStringLiteral("sunday"),   QStringLiteral("start_date"),
        QStringLiteral("end_date")};
    return header;
}

const QStringList &CalendarDatesHeader()
{
    static const QStringList header{QStringLiteral("service_id"), QStringLiteral("date"), QStringLiteral("exception_type")};
    return header;
}

} // namespace

QString DayTypeName(DayType type)
{
    // The name comes from the weekday mask, so WeekdaysOf is the one place that ties a type to its
    // days.
    return daytype::NameOf(WeekdaysOf(type));
}

bool DayTypeNamed(const QString &name, DayType &type)
{
    // Compares with the names DayTypeName gives, ignoring spaces around the text; type is left
    // untouched when none matches.
    for (const DayType t : {DayType::Weekday, DayType::Saturday, DayType::SundayHoliday, DayType::WeekendHoliday,
                            DayType::EveryDay}) {
        if (DayTypeName(t) == name.trimmed()) {
            type = t;
            return true;
        }
    }
    return false;
}

uint8_t WeekdaysOf(DayType type)
{
    switch (type) {
    case DayType::Weekday: return daytype::kMondayToFriday;
    case DayType::Saturday: return daytype::kSaturday;
    case DayType::SundayHoliday: return daytype::kSunday;
    case DayType::WeekendHoliday: return daytype::kSaturday | daytype::kSunday;
    case DayType::EveryDay: return 0x7f;
    }
    return 0;
}

std::vector<QDate> YearEndDays(const QDate &from, const QDate &to)
{
    std::vector<QDate> days;
    if (!from.isValid() || !to.isValid())
        return days;
    // Starts a year early because January 1 to 3 belong to the span begun the December before:
    // from 2025-01-02, the pass for 2024 yields January 2 and 3.
    for (int year = from.year() - 1; year <= to.year(); ++year) {
        for (QDate d(year, 12, 29); d <= QDate(year + 1, 1, 3); d = d.addDays(1)) {
            if (d >= from && d <= to)
                days.push_back(d);
        }
    }
    return days;
}

CalendarPlan PlanCalendars(const CalendarRequest &request, const QSet<QString> &taken)
{
    CalendarPlan plan;
    plan.from = request.from;
    plan.to = request.to;
    // An unusable period gives a plan without services or exceptions.
    if (!plan.from.isValid() || !plan.to.isValid() || plan.to < plan.from)
        return plan;
    std::vector<QDate> off = request.daysOff;
    if (request.yearEndOff) {
        const std::vector<QDate> yearEnd = YearEndDays(plan.from, plan.to);
        off.insert(off.end(), yearEnd.begin(), yearEnd.end());
    }
    // A date the request lists may also be a year-end day; each is kept once.
    std::sort(off.begin(), off.end());
    off.erase(std::unique(off.begin(), off.end()), off.end());
    std::vector<jpholiday::Holiday> holidays;
    // The years are clamped to those the holiday table covers, so years outside it get no holiday
    // exceptions. The first and last year may lie partly outside the period, hence the date test
    // below.
    for (int year = std::max(plan.from.year(), jpholiday::kFirstYear); year <= std::min(plan.to.year(), jpholiday::kLastYear);
         ++year) {
        for (jpholiday::Holiday &h : jpholiday::HolidaysOf(year)) {
            if (h.date >= plan.from && h.date <= plan.to)
                holidays.push_back(std::move(h));
        }
    }

    QSet<QString> used = taken;
    std::vector<DayType> made;
    for (const DayType type : request.dayTypes) {
        if (std::find(made.begin(), made.end(), type) != made.end())
            continue;
        made.push_back(type);
        const QString name = DayTypeName(type);
        QString id = name;
        // With 平日 and 平日_2 taken, the new id is 平日_3. Ids made here join used too, so later
        // services can't repeat them.
        for (int n = 2; used.contains(id); ++n)
            id = name + QStringLiteral("_%1").arg(n);
        used.insert(id);
        plan.services.push_back({id, type});

        // By date: 1 added, 2 removed. A day off takes out what the holiday
        // rule would add, and removes what the weekdays would run.
        const uint8_t weekdays = WeekdaysOf(type);
        // Keyed by date, so a service has at most one exception per day, and they come out in date
        // order.
        std::map<QDate, int> exceptions;
        for (const jpholiday::Holiday &h : holidays) {
            if (const int e = HolidayException(type, h.date.dayOfWeek()))
                exceptions[h.date] = e;
        }
        // Must come after the holidays, because a day off overrides them. With January 1 on a
        // Thursday and off, SundayHoliday first gets an added day, which is erased again, while
        // Weekday keeps a removed one.
        for (const QDate &d : off) {
            if (d < plan.from || d > plan.to)
                continue;
            if ((weekdays >> (d.dayOfWeek() - 1)) & 1)
                exceptions[d] = 2;
            else
                exceptions.erase(d);
        }
        for (const auto &[date, e] : exceptions)
            plan.exceptions.push_back({id, date, e == 1});
    }
    return plan;
}

std::vector<QStringList> CalendarRows(const CalendarPlan &plan)
{
    std::vector<QStringList> rows;
    for (const PlannedService &s : plan.services) {
        // The cells follow CalendarHeader's order, as WithRows expects: Weekday gives the id,
        // 1,1,1,1,1,0,0 and the two dates.
        QStringList row{s.id};
        const uint8_t weekdays = WeekdaysOf(s.type);
        for (int d = 0; d < 7; ++d)
            row << QString::number((weekdays >> d) & 1);
        row << Date8(plan.from) << Date8(plan.to);
        rows.push_back(row);
    }
    return rows;
}

std::vector<QStringList> CalendarDateRows(const CalendarPlan &plan)
{
    std::vector<QStringList> rows;
    // The cells follow CalendarDatesHeader's order.
    for (const PlannedException &e : plan.exceptions)
        rows.push_back({e.serviceId, Date8(e.date), e.added ? QStringLiteral("1") : QStringLiteral("2")});
    return rows;
}

CalendarWrite MakeCalendars(const QString &path, const CalendarRequest &request)
{
    CalendarWrite w;
    if (request.dayTypes.empty()) {
        w.error = QStringLiteral("×曜日区分を一つ以上選んでください。");
        return w;
    }
    bool zip = false;
    io::FeedLayers layers;
    QStringList changed;
    const std::unique_ptr<io::FeedSource> source = io::OpenFeedAsUserHasIt(path, zip, w.error, layers, changed);
    if (!source)
        return w;
    if (zip) {
        w.error = QStringLiteral("×zipファイルには書き込めません。フィードのフォルダを指定してください。");
        return w;
    }
    // Without a feed folder among the layers, the given path itself is the feed folder, and the
    // changed folder is derived from it unless the layers name one.
    const QString feedFolder = layers.feed.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : layers.feed;
    w.changedFolder = layers.changed.isEmpty() ? changedfolder::ChangedFolderOf(feedFolder) : layers.changed;

    CalendarRequest r = request;
    // One missing end is enough to ask the feed for its period; the service day parts are read
    // only in that case.
    if (!r.from.isValid() || !r.to.isValid()) {
        Reading reading;
        if (!Read(*source, reading, w.error, kServiceDayParts))
            return w;
        FeedPeriod(reading, r.from, r.to);
        if (!r.from.isValid() || !r.to.isValid()) {
            w.error = QStringLiteral("×フィードの有効期間がわかりません。feed_info.txt に feed_start_date と feed_end_date を入れてください。");
            return w;
        }
    }
    if (r.to < r.from) {
        w.error = QStringLiteral("×期間の終わりが始まりより前です。");
        return w;
    }
    TextTable calendar, dates;
    if (!ReadTextTable(*source, QStringLiteral("calendar.txt"), calendar, w.error)
        || !ReadTextTable(*source, QStringLiteral("calendar_dates.txt"), dates, w.error))
        return w;
    // The ids the calendars already define; one that trips.txt names without
    // a calendar is the very service a day type's calendar is for.
    QSet<QString> taken;
    // Both tables count, since a service may be defined by listed dates alone. A table without a
    // service_id column adds nothing.
    for (const TextTable *t : {&calendar, &dates}) {
        if (const int c = t->Column(QStringLiteral("service_id")); c >= 0) {
            for (const QStringList &row : t->rows)
                taken.insert(row.value(c));
        }
    }
    w.plan = PlanCalendars(r, taken);
    w.calendar = WithRows(calendar, CalendarHeader(), CalendarRows(w.plan));
    // No calendar_dates.txt of a header alone where the feed had none.
    if (!w.plan.exceptions.empty() || !dates.header.isEmpty())
        w.calendarDates = WithRows(dates, CalendarDatesHeader(), CalendarDateRows(w.plan));
    // Set last, so every earlier return leaves ok false.
    w.ok = true;
    return w;
}

bool WriteCalendars(const CalendarWrite &write, QString *failedPath)
{
    // Expects a result of MakeCalendars with ok true, as calendar.txt is listed unconditionally.
    // The list holds views of write's bytes, not copies. An empty calendarDates is left out, so no
    // empty calendar_dates.txt is written.
    std::vector<std::pair<QString, QByteArrayView>> files{{QStringLiteral("calendar.txt"), write.calendar}};
    if (!write.calendarDates.isEmpty())
        files.emplace_back(QStringLiteral("calendar_dates.txt"), write.calendarDates);
    return wholewrite::ReplaceFilesIn(write.changedFolder, files, failedPath);
}

} // namespace feed
