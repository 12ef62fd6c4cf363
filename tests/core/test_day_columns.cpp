// Day types and the columns of a pole timetable: named from the days a
// service runs (calendar.txt's weekdays, or the dates calendar_dates.txt
// lists, with Japan's holidays), services of one day type on the same days
// merged, a period chosen by the date it holds, and one date's services.
#include "feed/day_columns.h"
#include "feed/day_set_text.h"
#include "feed/timetable.h"
#include "timetable_fixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <functional>

namespace {

// A feed of calendars only (and one stop with a trip per service, so a
// timetable has columns): rows of calendar.txt, then of calendar_dates.txt.
feed::Reading ReadCalendars(const QTemporaryDir &dir, const QByteArray &calendar, const QByteArray &dates,
                            const QStringList &services)
{
    const QString folder = dir.path();
    timetabletest::Write(folder + "/stops.txt", "stop_id,stop_name,stop_lat,stop_lon\r\nA,駅,35.0,135.0\r\nB,港,35.1,135.1\r\n");
    timetabletest::Write(folder + "/routes.txt", "route_id,agency_id,route_short_name,route_long_name,route_type\r\nR,X,1,線,3\r\n");
    QByteArray trips = "route_id,service_id,trip_id\r\n", times = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\r\n";
    int n = 0;
    for (const QString &s : services) {
        const QByteArray id = "T" + QByteArray::number(++n);
        trips += "R," + s.toUtf8() + "," + id + "\r\n";
        const QByteArray at = "07:" + QByteArray::number(10 + n) + ":00";
        times += id + "," + at + "," + at + ",A,1\r\n" + id + ",08:00:00,08:00:00,B,2\r\n";
    }
    timetabletest::Write(folder + "/trips.txt", trips);
    timetabletest::Write(folder + "/stop_times.txt", times);
    timetabletest::Write(folder + "/calendar.txt",
                         "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\r\n" + calendar);
    timetabletest::Write(folder + "/calendar_dates.txt", "service_id,date,exception_type\r\n" + dates);
    feed::Reading reading;
    QString error;
    EXPECT_TRUE(feed::ReadFeed(folder, {}, reading, error)) << error.toStdString();
    return reading;
}

int ServiceIndex(const feed::Reading &r, const QString &id)
{
    for (size_t s = 0; s < r.services.size(); ++s) {
        if (r.services[s] == id)
            return int(s);
    }
    return -1;
}

// Every date from..to (inclusive) on one of the weekdays (1 Monday .. 7
// Sunday), as calendar_dates.txt rows that add them.
QByteArray DatesOn(const QString &service, QDate from, QDate to, std::initializer_list<int> weekdays, bool holidaysToo = false)
{
    static const QDate holidays[] = {QDate(2025, 4, 29), QDate(2025, 5, 3), QDate(2025, 5, 4), QDate(2025, 5, 5), QDate(2025, 5, 6)};
    QByteArray rows;
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        const bool holiday = std::find(std::begin(holidays), std::end(holidays), d) != std::end(holidays);
        const bool onDay = std::find(weekdays.begin(), weekdays.end(), d.dayOfWeek()) != weekdays.end();
        if (holiday ? holidaysToo : onDay)
            rows += service.toUtf8() + "," + d.toString("yyyyMMdd").toUtf8() + ",1\r\n";
    }
    return rows;
}

TEST(DayTypes, FromTheWeekdaysOfTheCalendar)
{
    const struct
    {
        const char *days;
        const char *type;
    } cases[] = {
        {"1,1,1,1,1,0,0", "平日"},   {"0,0,0,0,0,1,0", "土曜"},   {"0,0,0,0,0,0,1", "日曜・祝日"}, {"0,0,0,0,0,1,1", "土日祝"},
        {"1,1,1,1,1,1,0", "月〜土"}, {"1,1,1,1,1,1,1", "毎日"},   {"1,0,1,0,1,0,0", "月水金"},     {"0,0,0,0,0,0,0", "特定日"},
    };
    QByteArray calendar;
    QStringList services;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString id = QStringLiteral("S%1").arg(i);
        services << id;
        calendar += id.toUtf8() + "," + cases[i].days + ",20250401,20260331\r\n";
    }
    QTemporaryDir dir;
    const feed::Reading r = ReadCalendars(dir, calendar, "", services);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(feed::DayTypeOf(r, ServiceIndex(r, services[int(i)])), QString::fromUtf8(cases[i].type)) << cases[i].days;
}

TEST(DayTypes, FromTheDatesListedAlone)
{
    const QDate from(2025, 4, 1), to(2025, 6, 30);
    const QByteArray dates = DatesOn("SAT", from, to, {6}) + DatesOn("SUNHOL", from, to, {7}, true)
                             + DatesOn("WEEK", from, to, {1, 2, 3, 4, 5}) + "FEW,20250501,1\r\nFEW,20250502,1\r\nFEW,20250503,1\r\n"
                             + DatesOn("MWF", from, to, {1, 3, 5});
    QTemporaryDir dir;
    const feed::Reading r = ReadCalendars(dir, "", dates, {"SAT", "SUNHOL", "WEEK", "FEW", "MWF"});
    // A weekday holiday a weekday service does not run on does not make it less of a weekday service.
    EXPECT_EQ(feed::DayTypeOf(r, ServiceIndex(r, "WEEK")), QStringLiteral("平日"));
    EXPECT_EQ(feed::DayTypeOf(r, ServiceIndex(r, "SAT")), QStringLiteral("土曜"));
    EXPECT_EQ(feed::DayTypeOf(r, ServiceIndex(r, "SUNHOL")), QStringLiteral("日曜・祝日"));
    EXPECT_EQ(feed::DayTypeOf(r, ServiceIndex(r, "MWF")), QStringLiteral("月水金"));
    EXPECT_EQ(feed::DayTypeOf(r, ServiceIndex(r, "FEW")), QStringLiteral("特定日"));
}

// Two routes' weekday services of the same days and a weekday service that
// starts later run side by side: one period, one 平日 column; services that
// replace them start a period of their own; a date shows what runs on it.
TEST(DayColumns, PeriodsSplitWhereServicesAreReplaced)
{
    const QByteArray calendar = "W1,1,1,1,1,1,0,0,20250401,20250930\r\n"
                                "W2,1,1,1,1,1,0,0,20250401,20250930\r\n"
                                "W3,1,1,1,1,1,0,0,20250701,20250930\r\n"
                                "H1,0,0,0,0,0,0,1,20250401,20250930\r\n"
                                "N1,1,1,1,1,1,0,0,20251001,20260331\r\n";
    // Holidays: the weekday services stop, the Sunday one runs.
    QByteArray dates;
    for (const char *day : {"20250429", "20250505", "20250506", "20250721", "20250811", "20250915", "20250923"}) {
        for (const char *weekday : {"W1", "W2", "W3"})
            dates += QByteArray(weekday) + "," + day + ",2\r\n";
        dates += QByteArray("H1,") + day + ",1\r\n";
    }
    QTemporaryDir dir;
    const feed::Reading r = ReadCalendars(dir, calendar, dates, {"W1", "W2", "W3", "H1", "N1"});

    const std::vector<feed::TimetablePeriod> periods = feed::TimetablePeriods(r);
    ASSERT_EQ(periods.size(), 2u);
    EXPECT_EQ(periods[0].Text(), QStringLiteral("2025年4月1日〜2025年9月30日"));
    EXPECT_EQ(periods[1].Text(), QStringLiteral("2025年10月1日〜2026年3月31日"));
    EXPECT_EQ(feed::PeriodHolding(periods, QDate(2025, 11, 3)), 1);
    EXPECT_EQ(feed::PeriodHolding(periods, QDate(2025, 8, 1)), 0);
    EXPECT_EQ(feed::PeriodHolding(periods, QDate(2027, 1, 3)), 0);   // none holds it: the first

    const feed::PeriodDays days = feed::DaysOfPeriod(r, periods[0]);
    const std::vector<feed::DayColumn> columns = feed::DayColumnsOf(r, days);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].title, QStringLiteral("平日"));
    EXPECT_EQ(columns[0].services, (std::vector<int>{ServiceIndex(r, "W1"), ServiceIndex(r, "W2"), ServiceIndex(r, "W3")}));
    EXPECT_EQ(columns[1].title, QStringLiteral("日曜・祝日"));
    EXPECT_EQ(columns[0].ServicesText(r), QStringLiteral("平日: W1, W2, W3"));

    // At the stop, the weekday services' departures stand in one column,
    // the later one's marked from its first day; the services stay in the
    // column for its tooltip.
    const feed::StopTimetable table = feed::BuildStopTimetable(r, r.StopIndex("A"), days);
    ASSERT_EQ(table.columns.size(), 2u);
    EXPECT_EQ(table.columns[0].services, columns[0].services);
    ASSERT_EQ(table.dayMarks.size(), 1u);
    EXPECT_EQ(table.dayMarks[0].text, QStringLiteral("7月1日から運行"));
    const QString m = feed::MarkSymbol(feed::MarkKind::Days, 0);
    EXPECT_EQ(feed::StopTimetableCells(r, table)[1], (QStringList{"7", "11 12 13" + m, "14"}));

    const feed::DayColumn holiday = feed::DateColumn(r, QDate(2025, 4, 29));
    EXPECT_EQ(holiday.title, QStringLiteral("2025年4月29日の時刻表"));
    EXPECT_EQ(holiday.services, (std::vector<int>{ServiceIndex(r, "H1")}));
    EXPECT_EQ(feed::DateColumn(r, QDate(2025, 10, 1)).services, (std::vector<int>{ServiceIndex(r, "N1")}));

    // The route's timetable of a day type holds the trips of all its services.
    const feed::RouteTimetable route = feed::BuildRouteTimetable(r, 0, -1, columns[0]);
    EXPECT_EQ(route.trips.size(), 3u);
    EXPECT_EQ(route.title, QStringLiteral("平日"));
}

// The words of a legend for the days a departure runs among its column's:
// the shortest that is true.
TEST(DaySetText, TheShortestTrueWords)
{
    feed::PeriodDays p;
    p.period = {QDate(2026, 4, 1), QDate(2026, 9, 30)};
    p.count = int(p.period.from.daysTo(p.period.to)) + 1;
    p.types.assign(size_t(p.count), feed::kRiderWeekday);
    // The column: every Monday to Friday.
    feed::DaySet weekdays(p.count);
    for (int d = 0; d < p.count; ++d) {
        if (p.Date(d).dayOfWeek() <= 5)
            weekdays.Set(d);
    }
    const auto where = [&](auto keep) {
        feed::DaySet s(p.count);
        weekdays.ForEach([&](int d) {
            if (keep(p.Date(d)))
                s.Set(d);
        });
        return s;
    };
    const struct
    {
        const char *text;
        std::function<bool(const QDate &)> runs;
    } cases[] = {
        {"火・水・木のみ運行", [](const QDate &d) { return d.dayOfWeek() >= 2 && d.dayOfWeek() <= 4; }},
        {"4月15日から運行", [](const QDate &d) { return d >= QDate(2026, 4, 15); }},
        {"8月31日まで運行", [](const QDate &d) { return d <= QDate(2026, 8, 31); }},
        {"7月21日〜8月31日は運休", [](const QDate &d) { return d < QDate(2026, 7, 21) || d > QDate(2026, 8, 31); }},
        {"5月1日〜5月29日運行", [](const QDate &d) { return d.month() == 5; }},
        {"5月4日・5月5日は運休", [](const QDate &d) { return d != QDate(2026, 5, 4) && d != QDate(2026, 5, 5); }},
        {"4月29日・5月6日運行", [](const QDate &d) { return d == QDate(2026, 4, 29) || d == QDate(2026, 5, 6); }},
        {"月・金のみ運行（4月17日から）", [](const QDate &d) { return (d.dayOfWeek() == 1 || d.dayOfWeek() == 5) && d >= QDate(2026, 4, 15); }},
    };
    for (const auto &c : cases)
        EXPECT_EQ(feed::RunningDaysText(p, where(c.runs), weekdays), QString::fromUtf8(c.text)) << c.text;
}

} // namespace
