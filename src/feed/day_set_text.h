// Words for the days a departure runs on, among the days of its column, as a
// timetable's legend writes them: the shortest of "火・水・木のみ運行",
// "4月1日から運行", "8月31日まで運行", "7月21日〜8月31日運行",
// "7月21日〜8月31日は運休", "12月31日・1月2日は運休", a weekday set with one of
// those in brackets, and the dates themselves ("5月3日・5月4日運行"), which
// are always true.
#pragma once

#include "feed/rider_days.h"

#include <QString>

namespace feed {

// runs: some of the days of the column, not all.
QString RunningDaysText(const PeriodDays &period, const DaySet &runs, const DaySet &column);

// The days as a list, three or more days in a row of within as one span
// ("5月3日・5月4日", "7月21日〜8月29日"); within holds days.
QString DayListText(const PeriodDays &period, const DaySet &days, const DaySet &within);

} // namespace feed
