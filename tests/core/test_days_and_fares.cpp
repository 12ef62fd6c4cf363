// Japan's national holidays against a table of known ones, the days each
// service runs, and the fares between stops, with their commands.
#include "app/commands/days_fares_command.h"
#include "feed/fares.h"
#include "data/japan_holidays.h"
#include "feed/service_days.h"
#include "command_capture.h"
#include "timetable_fixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>

namespace {

using timetabletest::Write;

QStringList Holidays(int year)
{
    QStringList out;
    for (const jpholiday::Holiday &h : jpholiday::HolidaysOf(year))
        out << h.date.toString(QStringLiteral("MMdd")) + QLatin1Char(' ') + h.name;
    return out;
}

TEST(Holidays, KnownYears)
{
    // The enthronement year, with two 国民の休日 and three 振替休日.
    EXPECT_EQ(Holidays(2019), (QStringList{"0101 元日", "0114 成人の日", "0211 建国記念の日", "0321 春分の日", "0429 昭和の日",
                                          "0430 国民の休日", "0501 天皇の即位の日", "0502 国民の休日", "0503 憲法記念日",
                                          "0504 みどりの日", "0505 こどもの日", "0506 振替休日", "0715 海の日", "0811 山の日",
                                          "0812 振替休日", "0916 敬老の日", "0923 秋分の日", "1014 体育の日",
                                          "1022 即位礼正殿の儀", "1103 文化の日", "1104 振替休日", "1123 勤労感謝の日"}));
    // The Olympic moves; 5/3 on a Sunday gives 5/6 (5/4 and 5/5 are holidays).
    EXPECT_EQ(Holidays(2020), (QStringList{"0101 元日", "0113 成人の日", "0211 建国記念の日", "0223 天皇誕生日", "0224 振替休日",
                                          "0320 春分の日", "0429 昭和の日", "0503 憲法記念日", "0504 みどりの日",
                                          "0505 こどもの日", "0506 振替休日", "0723 海の日", "0724 スポーツの日", "0810 山の日",
                                          "0921 敬老の日", "0922 秋分の日", "1103 文化の日", "1123 勤労感謝の日"}));
    EXPECT_EQ(Holidays(2021), (QStringList{"0101 元日", "0111 成人の日", "0211 建国記念の日", "0223 天皇誕生日", "0320 春分の日",
                                          "0429 昭和の日", "0503 憲法記念日", "0504 みどりの日", "0505 こどもの日",
                                          "0722 海の日", "0723 スポーツの日", "0808 山の日", "0809 振替休日", "0920 敬老の日",
                                          "0923 秋分の日", "1103 文化の日", "1123 勤労感謝の日"}));
    // Single days of other years.
    struct Day
    {
        int y, m, d;
        const char16_t *name;
    };
    const Day days[] = {
        {1980, 3, 20, u"春分の日"},       {1980, 9, 23, u"秋分の日"},      {1980, 4, 29, u"天皇誕生日"},
        {1988, 5, 4, u"国民の休日"},      {1987, 5, 4, u"振替休日"},       {1989, 2, 24, u"昭和天皇の大喪の礼"},
        {1989, 4, 29, u"みどりの日"},     {1989, 12, 23, u"天皇誕生日"},   {1990, 11, 12, u"即位礼正殿の儀"},
        {1993, 6, 9, u"結婚の儀"},        {1996, 7, 20, u"海の日"},        {1999, 1, 15, u"成人の日"},
        {2000, 1, 10, u"成人の日"},       {2003, 7, 21, u"海の日"},        {2003, 9, 15, u"敬老の日"},
        {2007, 4, 30, u"振替休日"},       {2008, 5, 6, u"振替休日"},       {2009, 9, 22, u"国民の休日"},
        {2015, 9, 22, u"国民の休日"},     {2016, 8, 11, u"山の日"},        {2026, 9, 22, u"国民の休日"},
        {2026, 3, 20, u"春分の日"},       {2027, 3, 21, u"春分の日"},      {2027, 3, 22, u"振替休日"},
        {2099, 9, 23, u"秋分の日"},
    };
    for (const Day &d : days)
        EXPECT_EQ(jpholiday::HolidayName(QDate(d.y, d.m, d.d)), QString::fromUtf16(d.name)) << d.y << "-" << d.m << "-" << d.d;
    // Not holidays: 2019's and 2021's missing days, a Sunday between two holidays before 2007.
    for (const QDate &d : {QDate(2019, 12, 23), QDate(2021, 10, 11), QDate(2021, 8, 11), QDate(1986, 5, 4), QDate(2018, 2, 23)})
        EXPECT_TRUE(jpholiday::HolidayName(d).isEmpty()) << d.toString(Qt::ISODate).toStdString();
    EXPECT_TRUE(jpholiday::HolidaysOf(1979).empty());
    EXPECT_TRUE(jpholiday::HolidaysOf(2100).empty());
    // Every year of the range has its fixed days and no day twice.
    for (int y = jpholiday::kFirstYear; y <= jpholiday::kLastYear; ++y) {
        const auto list = jpholiday::HolidaysOf(y);
        EXPECT_GE(list.size(), 12u) << y;
        for (size_t i = 1; i < list.size(); ++i)
            EXPECT_LT(list[i - 1].date, list[i].date) << y;
    }
}

// Services: 平日 Monday to Friday from 2026-12-28 to 2027-01-08, less New
// Year's Day, plus a Saturday; 臨時 only by calendar_dates.txt.
void WriteDaysFeed(const QString &folder)
{
    Write(folder + "/calendar.txt",
          "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n"
          "平日,1,1,1,1,1,0,0,20261228,20270108\n");
    Write(folder + "/calendar_dates.txt",
          "service_id,date,exception_type\n"
          "平日,20270101,2\n"
          "平日,20270102,1\n"
          "臨時,20261231,1\n"
          "平日,20261229,1\n");   // added, but runs by the calendar anyway
    Write(folder + "/stops.txt", "stop_id,stop_name,stop_lat,stop_lon\nA,A,35,135\n");
}

TEST(ServiceDays, AdditionsRemovalsAcrossTheYear)
{
    QTemporaryDir dir;
    WriteDaysFeed(dir.path());
    feed::Reading reading;
    QString error;
    ASSERT_TRUE(feed::ReadFeed(dir.path(), {}, reading, error));
    EXPECT_EQ(feed::ServiceDaysText(reading).toStdString(),
              "平日\t20261228 20261229 20261230 20261231 20270102 20270104 20270105 20270106 20270107 20270108\n"
              "臨時\t20261231\n");
    EXPECT_EQ(feed::StateOn(reading, 0, QDate(2027, 1, 1)), feed::DayState::Removed);
    EXPECT_EQ(feed::StateOn(reading, 0, QDate(2027, 1, 2)), feed::DayState::Added);
    EXPECT_EQ(feed::StateOn(reading, 0, QDate(2026, 12, 29)), feed::DayState::Runs);
    EXPECT_EQ(feed::StateOn(reading, 0, QDate(2027, 1, 3)), feed::DayState::Off);
    EXPECT_EQ(feed::ServiceSummary(reading, 0), QStringLiteral("運行 10日　2026年12月28日〜2027年1月8日　月火水木金"));
    QDate from, to;
    feed::FeedPeriod(reading, from, to);
    EXPECT_EQ(from, QDate(2026, 12, 28));
    EXPECT_EQ(to, QDate(2027, 1, 8));
    // feed_info's period comes first.
    Write(dir.filePath("feed_info.txt"), "feed_publisher_name,feed_start_date,feed_end_date\nX,20261201,20270331\n");
    ASSERT_TRUE(feed::ReadFeed(dir.path(), {}, reading, error));
    feed::FeedPeriod(reading, from, to);
    EXPECT_EQ(from, QDate(2026, 12, 1));
    EXPECT_EQ(to, QDate(2027, 3, 31));
}

TEST(Fares, ZoneBoardWithAMissingAndAConflictingPairAndAFlatFare)
{
    QTemporaryDir dir;
    timetabletest::WriteFareFeed(dir.path());
    feed::Reading reading;
    QString error;
    ASSERT_TRUE(feed::ReadFeed(dir.path(), {}, reading, error));
    EXPECT_TRUE(feed::HasZoneFares(reading));
    EXPECT_TRUE(feed::ZoneFaresByRoute(reading));
    const feed::FareBoard board = feed::BuildFareBoard(reading, reading.RouteIndex("R1"));
    ASSERT_EQ(board.stops.size(), 4u);   // T1: ST_1, A, B, C
    const std::vector<QStringList> cells = feed::FareBoardCells(reading, board);
    EXPECT_EQ(cells[0], (QStringList{"駅前"}));
    EXPECT_EQ(cells[1], (QStringList{"180", "一丁目"}));
    EXPECT_EQ(cells[2], (QStringList{"※220/240", "※220/240", "二丁目"}));
    EXPECT_EQ(cells[3], (QStringList{"", "", "180", "市役所"}));
    EXPECT_TRUE(board.cells[2][0].Conflict());
    EXPECT_EQ(reading.fareRules[size_t(board.cells[2][0].rule)].record, 2);

    const std::vector<feed::FlatFare> flat = feed::FlatFares(reading);
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_EQ(feed::FlatFareCells(reading, flat)[1], (QStringList{"F9", "200", "JPY", "2 病院線"}));

    // A ride: by the stops' zones (a station takes its pole's); the route
    // when the rule names one.
    EXPECT_EQ(feed::RideFares(reading, reading.StopIndex("ST"), reading.StopIndex("A")), (QStringList{"180\tJPY"}));
    EXPECT_EQ(feed::RideFares(reading, reading.StopIndex("A"), reading.StopIndex("B")),
              (QStringList{"R1\t220\tJPY", "R1\t240\tJPY"}));
    EXPECT_TRUE(feed::RideFares(reading, reading.StopIndex("A"), reading.StopIndex("C")).isEmpty());
    // The flat fare of R2 prices a ride on R2 (ST_2 to 病院), and no other.
    EXPECT_EQ(feed::RideFares(reading, reading.StopIndex("ST_2"), reading.StopIndex("H")), (QStringList{"R2\t200\tJPY"}));
    EXPECT_EQ(feed::RideFares(reading, reading.StopIndex("ST"), reading.StopIndex("H")), (QStringList{"R2\t200\tJPY"}));
}

// Flat fares as feeds write them: a rule without zones and route prices
// every ride; a fare without rules does so only in a feed whose
// fare_rules.txt has none (absent, or its header only), and where it has
// rules for other fares is no flat fare and prices nothing, on the page's
// list, on its board and for --fare alike.
TEST(Fares, AFareWithoutRulesIsFlatOnlyWithoutRules)
{
    QTemporaryDir dir;
    timetabletest::WriteFareFeed(dir.path());
    const QByteArray twoFares = "fare_id,price,currency_type\nF1,210,JPY\nF2,300,JPY\n";
    const struct
    {
        const char *name;
        QByteArray attributes, rules;   // rules: null when there is no fare_rules.txt
        QStringList ride;               // RideFares from 一丁目 (Z1) to 市役所 (Z3)
        QStringList flat;               // the page's flat fares
        QString board;                  // R1's board from 一丁目 to 市役所; null when there is no board
    } cases[] = {
        {"a rule of no route nor zone", "fare_id,price,currency_type\nF1,210,JPY\n", "fare_id,route_id,origin_id,destination_id\nF1,,,\n",
         {"210\tJPY"}, {"F1 210 JPY すべての系統"}, QString()},
        {"a fare without rules", "fare_id,price,currency_type\nF1,210,JPY\n", "fare_id,route_id,origin_id,destination_id\n",
         {"210\tJPY"}, {"F1 210 JPY すべての系統"}, QString()},
        {"fares without fare_rules.txt", twoFares, QByteArray(), {"210\tJPY", "300\tJPY"},
         {"F1 210 JPY すべての系統", "F2 300 JPY すべての系統"}, QString()},
        {"no fare file at all", "fare_id,price,currency_type\n", "fare_id,route_id,origin_id,destination_id\n", {}, {}, QString()},
        {"a zone rule for the other fare", twoFares, "fare_id,route_id,origin_id,destination_id\nF2,,Z1,Z3\n", {"300\tJPY"}, {},
         "300"},
        {"a zone rule for the other fare, not of this ride", twoFares, "fare_id,route_id,origin_id,destination_id\nF2,,Z2,Z3\n", {},
         {}, ""},
        {"a route rule for the other fare", twoFares, "fare_id,route_id,origin_id,destination_id\nF2,R1,,\n", {"R1\t300\tJPY"},
         {"F2 300 JPY 1 市役所線"}, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        timetabletest::Write(dir.filePath("fare_attributes.txt"), c.attributes);
        QFile::remove(dir.filePath("fare_rules.txt"));
        if (!c.rules.isNull())
            timetabletest::Write(dir.filePath("fare_rules.txt"), c.rules);
        feed::Reading reading;
        QString error;
        ASSERT_TRUE(feed::ReadFeed(dir.path(), {}, reading, error));
        EXPECT_EQ(feed::RideFares(reading, reading.StopIndex("A"), reading.StopIndex("C")), c.ride);
        const std::vector<QStringList> flat = feed::FlatFareCells(reading, feed::FlatFares(reading));
        QStringList flatLines;
        for (size_t i = 1; i < flat.size(); ++i)
            flatLines << flat[i].join(QLatin1Char(' '));
        EXPECT_EQ(flatLines, c.flat);
        ASSERT_EQ(feed::HasZoneFares(reading), !c.board.isNull());
        if (!c.board.isNull()) {
            EXPECT_EQ(feed::FareBoardCells(reading, feed::BuildFareBoard(reading, reading.RouteIndex("R1")))[3][1], c.board);
        }
    }
}

// A rule of a route alone prices a ride that some trip of the route makes:
// boarding allowed at the first stop (at a station, one of its poles) and
// alighting allowed at the second, later on the trip. A route that stops at
// both the other way round prices nothing.
TEST(Fares, ARouteRulePricesTheWayItsTripsGo)
{
    QTemporaryDir dir;
    timetabletest::WriteFareFeed(dir.path());
    Write(dir.filePath("fare_attributes.txt"), "fare_id,price,currency_type\nF1,150,JPY\nF9,200,JPY\n");
    Write(dir.filePath("fare_rules.txt"), "fare_id,route_id,origin_id,destination_id\nF1,R1,,\nF9,R2,,\n");
    const QByteArray times = [&] {
        QFile f(dir.filePath("stop_times.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const QByteArray t5 = "T5,07:40:00,07:40:00,ST_2,1,,\r\nT5,07:55:00,07:55:00,H,2,,\r\n";
    ASSERT_TRUE(times.contains(t5));
    const struct
    {
        const char *name;
        QByteArray t5;   // R2's only trip
        const char *from, *to;
        QStringList expected;
    } cases[] = {
        {"R2 to the hospital", t5, "ST_2", "H", {"R2\t200\tJPY"}},
        {"from the station, at its pole", t5, "ST", "H", {"R2\t200\tJPY"}},
        {"R2 never goes back", t5, "H", "ST_2", {}},
        {"R1 from 一丁目 to 市役所 (T1)", t5, "A", "C", {"R1\t150\tJPY"}},
        {"R1 back from 市役所 passes no 一丁目 (T7)", t5, "C", "A", {}},
        {"R1 back from 市役所 to the station (T7)", t5, "C", "ST", {"R1\t150\tJPY"}},
        {"no boarding at the first stop", "T5,07:40:00,07:40:00,ST_2,1,1,\r\nT5,07:55:00,07:55:00,H,2,,\r\n", "ST_2", "H", {}},
        {"no alighting at the second", "T5,07:40:00,07:40:00,ST_2,1,,\r\nT5,07:55:00,07:55:00,H,2,,1\r\n", "ST_2", "H", {}},
        {"a loop: at the same stop again", "T5,07:40:00,07:40:00,ST_2,1,,\r\nT5,07:55:00,07:55:00,H,2,,\r\nT5,08:10:00,08:10:00,ST_2,3,,\r\n",
         "H", "ST_2", {"R2\t200\tJPY"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Write(dir.filePath("stop_times.txt"), QByteArray(times).replace(t5, c.t5));
        feed::Reading reading;
        QString error;
        ASSERT_TRUE(feed::ReadFeed(dir.path(), {}, reading, error));
        EXPECT_EQ(feed::RideFares(reading, reading.StopIndex(c.from), reading.StopIndex(c.to)), c.expected);
    }
}

using commandtest::Capture;
using commandtest::CommandRun;

TEST(DaysAndFaresCommands, PrintWhatTheViewsShowAndSayWhyNot)
{
    QTemporaryDir dir;
    WriteDaysFeed(dir.filePath("days"));
    timetabletest::WriteFareFeed(dir.filePath("fares"));
    const CommandRun days = Capture([&](std::FILE *o, std::FILE *e) { return RunServiceDaysCommand(dir.filePath("days"), o, e); });
    EXPECT_EQ(days.status, 0);
    EXPECT_TRUE(days.out.endsWith(QStringLiteral("臨時\t20261231\n")));
    EXPECT_EQ(Capture([&](std::FILE *o, std::FILE *e) { return RunServiceDaysCommand(dir.filePath("none"), o, e); }).status, 2);

    const CommandRun holidays = Capture([](std::FILE *o, std::FILE *e) { return RunHolidaysCommand(QStringLiteral("2021"), o, e); });
    EXPECT_EQ(holidays.status, 0);
    EXPECT_TRUE(holidays.out.startsWith(QStringLiteral("20210101\t元日\n20210111\t成人の日\n")));
    EXPECT_TRUE(holidays.out.contains(QStringLiteral("20210809\t振替休日\n")));
    EXPECT_EQ(Capture([](std::FILE *o, std::FILE *e) { return RunHolidaysCommand(QStringLiteral("1979"), o, e); }).status, 2);
    EXPECT_EQ(Capture([](std::FILE *o, std::FILE *e) { return RunHolidaysCommand(QStringLiteral("来年"), o, e); }).status, 2);

    const auto fare = [&](const char *from, const char *to, const QString &path) {
        return Capture([&](std::FILE *o, std::FILE *e) {
            return RunFareCommand(QString::fromLatin1(from), QString::fromLatin1(to), path, o, e);
        });
    };
    const CommandRun ride = fare("B", "C", dir.filePath("fares"));
    EXPECT_EQ(ride.status, 0);
    EXPECT_EQ(ride.out, QStringLiteral("R1\t180\tJPY\n"));
    EXPECT_EQ(fare("ST_2", "A", dir.filePath("fares")).out, QStringLiteral("180\tJPY\n"));
    // R2's flat fare: on its way to the hospital, not back.
    EXPECT_EQ(fare("ST", "H", dir.filePath("fares")).out, QStringLiteral("R2\t200\tJPY\n"));
    EXPECT_EQ(fare("H", "ST", dir.filePath("fares")).status, 1);
    const CommandRun none = fare("A", "C", dir.filePath("fares"));
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.err.startsWith(QStringLiteral("×")));
    EXPECT_EQ(fare("A", "NOPE", dir.filePath("fares")).status, 2);
    EXPECT_EQ(fare("A", "B", dir.filePath("none")).status, 2);
}

} // namespace

#include "data/day_type.h"

TEST(DayType, NamesOfEveryPatternOfWeekdays)
{
    struct Case
    {
        uint8_t days;
        const char *name;
        bool weekdayService;
    };
    const Case cases[] = {
        {0x1f, "平日", true},    {0x20, "土曜", false},   {0x40, "日曜・祝日", false}, {0x60, "土日祝", false},
        {0x3f, "月〜土", true},  {0x7f, "毎日", false},   {0x15, "月水金", false},     {0x00, "特定日", false},
        {0x5f, "月火水木金日", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(daytype::NameOf(c.days), QString::fromUtf8(c.name)) << int(c.days);
        EXPECT_EQ(daytype::IsWeekdayService(c.days), c.weekdayService) << int(c.days);
    }
}

#include "check_fixture.h"
#include "feed/day_columns.h"
#include "feed/day_type_calendars.h"
#include "feed/new_feed.h"

#include <QSettings>

namespace {

// The plan's exceptions of one service: yyyymmdd -> 1 added, 2 removed.
std::map<QString, int> ExceptionsOf(const feed::CalendarPlan &plan, const QString &service)
{
    std::map<QString, int> out;
    for (const feed::PlannedException &e : plan.exceptions) {
        if (e.serviceId == service)
            out[e.date.toString(QStringLiteral("yyyyMMdd"))] = e.added ? 1 : 2;
    }
    return out;
}

// The national holidays of the period on the days of the week (1 Monday .. 7
// Sunday) days holds, each with the exception type given.
std::map<QString, int> HolidaysOn(const QDate &from, const QDate &to, const std::vector<int> &days, int type)
{
    std::map<QString, int> out;
    for (int year = from.year(); year <= to.year(); ++year) {
        for (const jpholiday::Holiday &h : jpholiday::HolidaysOf(year)) {
            if (h.date >= from && h.date <= to && std::find(days.begin(), days.end(), h.date.dayOfWeek()) != days.end())
                out[h.date.toString(QStringLiteral("yyyyMMdd"))] = type;
        }
    }
    return out;
}

TEST(DayTypeCalendars, EachDayTypeWithTheHolidaysOfItsYear)
{
    using feed::DayType;
    feed::CalendarRequest r;
    r.dayTypes = {DayType::Weekday, DayType::Saturday, DayType::SundayHoliday, DayType::WeekendHoliday, DayType::EveryDay,
                  DayType::Weekday};   // asked twice, made once
    r.from = QDate(2026, 1, 1);
    r.to = QDate(2026, 12, 31);
    const feed::CalendarPlan plan = feed::PlanCalendars(r, {});
    const std::vector<QStringList> rows = feed::CalendarRows(plan);
    const std::vector<QStringList> expected = {
        {"平日", "1", "1", "1", "1", "1", "0", "0", "20260101", "20261231"},
        {"土曜", "0", "0", "0", "0", "0", "1", "0", "20260101", "20261231"},
        {"日曜・祝日", "0", "0", "0", "0", "0", "0", "1", "20260101", "20261231"},
        {"土日祝", "0", "0", "0", "0", "0", "1", "1", "20260101", "20261231"},
        {"毎日", "1", "1", "1", "1", "1", "1", "1", "20260101", "20261231"},
    };
    EXPECT_EQ(rows, expected);

    // 2026: 昭和の日 on a Wednesday, 憲法記念日 on a Sunday and its 振替休日 on
    // the Wednesday after, 国民の休日 between 敬老の日 and 秋分の日; no holiday
    // on a Saturday.
    const auto weekday = ExceptionsOf(plan, QStringLiteral("平日"));
    EXPECT_EQ(weekday, HolidaysOn(r.from, r.to, {1, 2, 3, 4, 5}, 2));
    EXPECT_EQ(weekday.size(), 17u);
    for (const char *day : {"20260429", "20260506", "20260922", "20260101", "20261123"})
        EXPECT_EQ(weekday.count(QString::fromLatin1(day)), 1u) << day;
    EXPECT_EQ(weekday.count(QStringLiteral("20260503")), 0u);   // a Sunday: 平日 does not run anyway
    EXPECT_TRUE(ExceptionsOf(plan, QStringLiteral("土曜")).empty());
    const auto sunday = ExceptionsOf(plan, QStringLiteral("日曜・祝日"));
    EXPECT_EQ(sunday, HolidaysOn(r.from, r.to, {1, 2, 3, 4, 5, 6}, 1));
    EXPECT_EQ(sunday.at(QStringLiteral("20260429")), 1);
    EXPECT_EQ(ExceptionsOf(plan, QStringLiteral("土日祝")), HolidaysOn(r.from, r.to, {1, 2, 3, 4, 5}, 1));
    EXPECT_TRUE(ExceptionsOf(plan, QStringLiteral("毎日")).empty());

    // A holiday on a Saturday (昭和の日 2028) is the holiday timetable's: 土曜
    // rests and 日曜・祝日 runs.
    r.from = QDate(2028, 4, 1);
    r.to = QDate(2028, 4, 30);
    const feed::CalendarPlan saturday = feed::PlanCalendars(r, {});
    EXPECT_EQ(ExceptionsOf(saturday, QStringLiteral("土曜")), (std::map<QString, int>{{"20280429", 2}}));
    EXPECT_EQ(ExceptionsOf(saturday, QStringLiteral("日曜・祝日")), (std::map<QString, int>{{"20280429", 1}}));
    EXPECT_TRUE(ExceptionsOf(saturday, QStringLiteral("平日")).empty());
    EXPECT_TRUE(ExceptionsOf(saturday, QStringLiteral("土日祝")).empty());

    // Taken ids get the first free suffix.
    const feed::CalendarPlan renamed = feed::PlanCalendars(r, {QStringLiteral("平日"), QStringLiteral("平日_2"), QStringLiteral("毎日")});
    EXPECT_EQ(renamed.services[0].id, QStringLiteral("平日_3"));
    EXPECT_EQ(renamed.services[1].id, QStringLiteral("土曜"));
    EXPECT_EQ(renamed.services[4].id, QStringLiteral("毎日_2"));
}

TEST(DayTypeCalendars, YearEndAndDatesOff)
{
    using feed::DayType;
    feed::CalendarRequest r;
    r.dayTypes = {DayType::Weekday, DayType::WeekendHoliday, DayType::EveryDay};
    r.from = QDate(2026, 4, 1);
    r.to = QDate(2027, 3, 31);
    r.yearEndOff = true;
    r.daysOff = {QDate(2026, 8, 13), QDate(2026, 8, 15), QDate(2025, 8, 13)};   // Thursday, Saturday; outside
    const feed::CalendarPlan plan = feed::PlanCalendars(r, {});
    const auto in = [](const std::map<QString, int> &all, const QStringList &days) {
        std::map<QString, int> out;
        for (const QString &d : days) {
            if (const auto it = all.find(d); it != all.end())
                out.insert(*it);
        }
        return out;
    };
    const QStringList yearEnd{"20261229", "20261230", "20261231", "20270101", "20270102", "20270103"};
    const QStringList summer{"20250813", "20260813", "20260815"};
    // 12/29 Tuesday .. 1/1 Friday (元日) rest; the weekend is not 平日's.
    const auto weekday = ExceptionsOf(plan, QStringLiteral("平日"));
    EXPECT_EQ(in(weekday, yearEnd), (std::map<QString, int>{{"20261229", 2}, {"20261230", 2}, {"20261231", 2}, {"20270101", 2}}));
    EXPECT_EQ(in(weekday, summer), (std::map<QString, int>{{"20260813", 2}}));
    // 元日 is no longer added to the holiday timetable; its weekend rests.
    const auto weekend = ExceptionsOf(plan, QStringLiteral("土日祝"));
    EXPECT_EQ(in(weekend, yearEnd), (std::map<QString, int>{{"20270102", 2}, {"20270103", 2}}));
    EXPECT_EQ(in(weekend, summer), (std::map<QString, int>{{"20260815", 2}}));
    EXPECT_EQ(weekend.at(QStringLiteral("20270111")), 1);   // 成人の日 still added
    const auto every = ExceptionsOf(plan, QStringLiteral("毎日"));
    EXPECT_EQ(in(every, yearEnd).size(), 6u);
    EXPECT_EQ(in(every, summer), (std::map<QString, int>{{"20260813", 2}, {"20260815", 2}}));
    EXPECT_EQ(feed::YearEndDays(QDate(2026, 12, 30), QDate(2027, 1, 1)),
              (std::vector<QDate>{QDate(2026, 12, 30), QDate(2026, 12, 31), QDate(2027, 1, 1)}));
}

// In a feed made from nothing: the calendars go into its changed folder, read
// back as the day types they were made from, and check without a holiday
// finding; a second run keeps the first's rows and names anew.
TEST(DayTypeCalendars, WrittenIntoTheChangedFolderReadBackAndCheckClean)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.filePath(QStringLiteral(".config")));
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("feed"));
    feed::NewFeedRequest n;
    n.agencyName = QStringLiteral("みなと交通");
    n.corporateNumber = QStringLiteral("9234567890123");
    n.url = QStringLiteral("https://bus.example.jp/");
    n.phone = QStringLiteral("03-1234-5678");
    n.start = QDate(2026, 4, 1);
    n.end = QDate(2027, 3, 31);
    QString error;
    ASSERT_TRUE(feed::WriteNewFeed(folder, n, &error)) << error.toStdString();

    feed::CalendarRequest r;   // the feed's period, from feed_info.txt
    r.dayTypes = {feed::DayType::Weekday, feed::DayType::Saturday, feed::DayType::SundayHoliday};
    r.yearEndOff = true;
    feed::CalendarWrite w = feed::MakeCalendars(folder, r);
    ASSERT_TRUE(w.ok) << w.error.toStdString();
    EXPECT_EQ(w.plan.from, QDate(2026, 4, 1));
    EXPECT_EQ(w.plan.to, QDate(2027, 3, 31));
    ASSERT_TRUE(feed::WriteCalendars(w, &error)) << error.toStdString();
    EXPECT_EQ(w.changedFolder, dir.filePath(QStringLiteral("feed(変更)")));
    EXPECT_TRUE(QFileInfo::exists(QDir(w.changedFolder).filePath(QStringLiteral("calendar_dates.txt"))));
    // The feed as it was stays untouched.
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("calendar_dates.txt"))));

    const auto readBack = [&] {
        feed::Reading reading;
        EXPECT_TRUE(feed::ReadFeed(folder, {}, reading, error, feed::kServiceDayParts)) << error.toStdString();
        QStringList types;
        for (int s = 0; s < reading.calendarServices; ++s)
            types << reading.services[size_t(s)] + QLatin1Char('=') + feed::DayTypeOf(reading, s);
        return types;
    };
    EXPECT_EQ(readBack(), (QStringList{"平日=平日", "土曜=土曜", "日曜・祝日=日曜・祝日"}));
    // The calendars' findings: only that no trip uses them yet. No
    // weekday_service_on_holiday, no holiday_without_service, and
    // calendar.txt no longer empty.
    const auto calendarFindings = [&] {
        QStringList codes;
        for (const check::Finding &f : checktest::CheckFolder(folder, QDate(2026, 6, 1), 4).findings) {
            if (f.file.startsWith(QStringLiteral("calendar")))
                codes << f.code + QLatin1Char(' ') + f.file;
        }
        return codes.join(u'\n').toStdString();
    };
    const auto unused = [](int n) {
        QStringList codes;
        for (int i = 0; i < n; ++i)
            codes << QStringLiteral("unused_service calendar.txt");
        return codes.join(u'\n').toStdString();
    };
    EXPECT_EQ(calendarFindings(), unused(3));

    r.dayTypes = {feed::DayType::Weekday, feed::DayType::WeekendHoliday};
    r.yearEndOff = false;
    w = feed::MakeCalendars(folder, r);
    ASSERT_TRUE(w.ok) << w.error.toStdString();
    ASSERT_TRUE(feed::WriteCalendars(w, &error));
    EXPECT_EQ(readBack(), (QStringList{"平日=平日", "土曜=土曜", "日曜・祝日=日曜・祝日", "平日_2=平日", "土日祝=土日祝"}));
    EXPECT_EQ(calendarFindings(), unused(5));

    // What cannot be made: no day type, a zip, a feed without a period.
    r.dayTypes.clear();
    EXPECT_FALSE(feed::MakeCalendars(folder, r).ok);
    r.dayTypes = {feed::DayType::EveryDay};
    const QString bare = dir.filePath(QStringLiteral("bare"));
    Write(bare + QStringLiteral("/stops.txt"), "stop_id,stop_name,stop_lat,stop_lon\r\n");
    const feed::CalendarWrite none = feed::MakeCalendars(bare, r);
    EXPECT_FALSE(none.ok);
    EXPECT_TRUE(none.error.contains(QStringLiteral("有効期間がわかりません"))) << none.error.toStdString();
    // Every day without a date off needs no calendar_dates.txt.
    r.from = QDate(2026, 4, 1);
    r.to = QDate(2026, 4, 30);
    const feed::CalendarWrite every = feed::MakeCalendars(bare, r);
    ASSERT_TRUE(every.ok);
    EXPECT_TRUE(every.calendarDates.isEmpty());
}

} // namespace
