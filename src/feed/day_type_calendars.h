// Calendars made from the day types an operator states (平日, 土曜,
// 日曜・祝日, 土日祝, 毎日) and the days off (年末年始, or dates): a
// calendar.txt row per day type for the feed's period, and calendar_dates.txt
// rows for the national holidays in it (a weekday timetable rests on them,
// a holiday timetable runs) and for the days off. What they make reads back
// as the same day types on the operating days page and in the timetables, and
// checks without a holiday finding.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace feed {

enum class DayType { Weekday, Saturday, SundayHoliday, WeekendHoliday, EveryDay };

// "平日", "土曜", "日曜・祝日", "土日祝", "毎日".
QString DayTypeName(DayType type);
// The day type of such a name; false for any other text.
bool DayTypeNamed(const QString &name, DayType &type);
// calendar.txt's weekdays of the day type, bit 0 Monday .. bit 6 Sunday.
uint8_t WeekdaysOf(DayType type);

struct CalendarRequest
{
    std::vector<DayType> dayTypes;
    QDate from, to;            // the period; invalid: the feed's
    bool yearEndOff = false;   // 年末年始運休: December 29 to January 3 off
    std::vector<QDate> daysOff;
};

// The days of 年末年始 (December 29 to January 3) within from..to.
std::vector<QDate> YearEndDays(const QDate &from, const QDate &to);

struct PlannedService
{
    QString id;
    DayType type;
};
struct PlannedException
{
    QString serviceId;
    QDate date;
    bool added;   // exception_type 1, else 2
};
struct CalendarPlan
{
    QDate from, to;
    std::vector<PlannedService> services;
    std::vector<PlannedException> exceptions;   // by service, then date
};

// The services of the day types (each named by its day type, or with "_2",
// "_3" … when taken holds that id) and their exceptions within from..to.
// A day type asked twice is made once.
CalendarPlan PlanCalendars(const CalendarRequest &request, const QSet<QString> &taken);

// The plan's rows: calendar.txt's (service_id, monday … sunday, start_date,
// end_date) and calendar_dates.txt's (service_id, date, exception_type).
std::vector<QStringList> CalendarRows(const CalendarPlan &plan);
std::vector<QStringList> CalendarDateRows(const CalendarPlan &plan);

// The calendars of the feed at path (a folder, read as the user has it)
// added to its calendar.txt and calendar_dates.txt, for the changed folder.
struct CalendarWrite
{
    bool ok = false;
    QString error;           // Japanese, when not ok
    QString changedFolder;   // where the files go
    CalendarPlan plan;
    QByteArray calendar, calendarDates;   // the files whole, as the table saves; no
                                          // calendar_dates.txt (empty) when it has no row
};
CalendarWrite MakeCalendars(const QString &path, const CalendarRequest &request);
// Writes the files into the changed folder, all or none.
bool WriteCalendars(const CalendarWrite &write, QString *failedPath = nullptr);

} // namespace feed
