// Japan's national holidays by the rules of the holiday law (国民の祝日に関する
// 法律), for the years 1980 to 2099: the fixed days, the Mondays, the
// equinox days by the standard formula, the days of the special years,
// 振替休日 and 国民の休日. The rules are the table in japan_holidays.cpp.
#pragma once

#include <QDate>
#include <QString>

#include <vector>

namespace jpholiday {

inline constexpr int kFirstYear = 1980;
inline constexpr int kLastYear = 2099;

struct Holiday
{
    QDate date;
    QString name;
};

// The holidays of year in date order; empty outside kFirstYear..kLastYear.
std::vector<Holiday> HolidaysOf(int year);

// The holiday's name on date; empty when it is none.
QString HolidayName(const QDate &date);

// Whether date is a national holiday: one look in a table of every year,
// made once (also for several threads), for callers that ask of many days.
bool IsHoliday(const QDate &date);

} // namespace jpholiday
