// On which days each service runs: calendar.txt's weekdays within its
// period, with calendar_dates.txt's days added (exception_type 1) and
// removed (2); and the feed's period the operating days page shows.
#pragma once

#include "feed/feed_reading.h"

#include <QDate>
#include <QString>

#include <vector>

namespace feed {

// The days service runs, ascending.
std::vector<QDate> ServiceDays(const Reading &reading, int service);

// What a day is for a service: running by the calendar, added, removed (by
// the calendar it would run), or not running.
enum class DayState { Off, Runs, Added, Removed };
DayState StateOn(const Reading &reading, int service, const QDate &day);

// The feed's period: feed_info.txt's dates, else the calendars' first and
// last days. Invalid dates when neither says.
void FeedPeriod(const Reading &reading, QDate &from, QDate &to);

// "2025年4月1日"
QString JapaneseDate(const QDate &day);
// The feed's period as text, "2025年4月1日〜2026年3月31日"; empty when
// FeedPeriod finds none.
QString FeedPeriodText(const Reading &reading);

// "運行 245日　2026年4月1日〜2027年3月31日　月火水木金" for the summary line.
QString ServiceSummary(const Reading &reading, int service);

// The command line's lines: "SERVICE<TAB>YYYYMMDD YYYYMMDD ..." for each
// service the calendar files name, in their order.
QString ServiceDaysText(const Reading &reading);

} // namespace feed
