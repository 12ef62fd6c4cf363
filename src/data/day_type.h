// The day type of a service, as a pole timetable names it, from the days of
// the week it runs: 平日 (Monday to Friday), 土曜, 日曜・祝日, 土日祝, 月〜土,
// 毎日, other sets of weekdays by their characters ("月水金"), and 特定日
// for a service that runs only on listed dates. One reading, shared by the
// checker's holiday rules and the pages.
#pragma once

#include <QString>

#include <cstdint>

namespace daytype {

// Bit 0 Monday .. bit 6 Sunday, as calendar.txt's columns.
inline constexpr uint8_t kMondayToFriday = 0x1f;
inline constexpr uint8_t kSaturday = 0x20;
inline constexpr uint8_t kSunday = 0x40;

// The name of a service that runs on these weekdays (none: only on the
// dates calendar_dates.txt lists).
QString NameOf(uint8_t weekdays);

// The weekdays as a set, as a message names them: 月〜金, 月〜土, else as NameOf
// ("土日祝", "火水木").
QString WeekdaySetName(uint8_t weekdays);

// Whether the service is a weekday timetable: Monday to Friday, and no
// Sunday (one of every day runs on holidays by design).
constexpr bool IsWeekdayService(uint8_t weekdays)
{
    return (weekdays & kMondayToFriday) == kMondayToFriday && !(weekdays & kSunday);
}

} // namespace daytype
