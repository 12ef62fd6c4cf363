// Japan's national holidays against a table of known ones, the days each
// service runs, and the fares between stops, with their commands.
#include "app/commands/days_fares_command.h"
#include "check/fare_match.h"
#include "feed/fares.h"
#include "data/japan_holidays.h"
#include "feed/service_days.h"
#include "command_capture.h"
#include "timetable_fixture.h"

#include <gtest/gtest.h>

#include <QFile>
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

// The board as it was made a pair of stops at a time, every rule tried on
// each: what the board built by zones must give, cell for cell.
std::vector<std::vector<feed::FareCell>> BoardPairByPair(const feed::Reading &reading, int route)
{
    const auto zoneOf = [&](int stop) {
        if (!reading.stops[size_t(stop)].zone.isEmpty())
            return reading.stops[size_t(stop)].zone;
        for (const int32_t pole : reading.Poles(stop)) {
            if (!reading.stops[size_t(pole)].zone.isEmpty())
                return reading.stops[size_t(pole)].zone;
        }
        return QString();
    };
    const std::vector<int32_t> &stops = reading.routeStops[size_t(route)];
    std::vector<std::vector<feed::FareCell>> cells(stops.size());
    for (size_t i = 0; i < stops.size(); ++i) {
        cells[i].resize(i);
        for (size_t j = 0; j < i; ++j) {
            const QString from = zoneOf(stops[j]), to = zoneOf(stops[i]);
            for (size_t k = 0; k < reading.fareRules.size(); ++k) {
                const feed::FareRule &rule = reading.fareRules[k];
                if ((rule.origin.isEmpty() && rule.destination.isEmpty()) || rule.fare < 0 || from.isEmpty() || to.isEmpty())
                    continue;
                const int ruleRoute = rule.routeId.isEmpty() ? -1 : rule.route >= 0 ? rule.route : -2;
                if (!check::FareRuleMatches(ruleRoute, rule.origin, rule.destination, route, from, to, -1, QString()))
                    continue;
                feed::FareCell &cell = cells[i][j];
                if (!cell.prices.contains(reading.fares[size_t(rule.fare)].price))
                    cell.prices << reading.fares[size_t(rule.fare)].price;
                if (cell.rule < 0)
                    cell.rule = int(k);
            }
        }
    }
    return cells;
}

// The board built with one pass over the rules per zone gives every pair of
// stops the prices, in file order, and the first rule that the rules tried
// one by one give it: zones that come back along the route, stops without a
// zone, a station that takes its pole's, rules of any origin or destination,
// contains_id rules (read as their zones), rules of a route alone, flat
// rules, and rules of unknown routes, zones and fares.
TEST(Fares, TheBoardByZonesGivesWhatEachPairsRulesGive)
{
    const QByteArray attributes = "fare_id,price,currency_type\nF180,180,JPY\nF220,220,JPY\nF240,240,JPY\nF9,200,JPY\nF300,300,\n";
    const struct
    {
        const char *name;
        QByteArray stops;   // null: the fixture's
        QByteArray rules;
    } cases[] = {
        {"the fixture's rules", QByteArray(), QByteArray()},
        {"any origin, any destination, contains_id, route alone, flat", QByteArray(),
         "fare_id,route_id,origin_id,destination_id,contains_id\n"
         "F300,,,Z2,\nF180,,Z1,,\nF220,R1,Z1,Z3,Z2\nF240,R1,Z1,Z3,Z1\nF9,R1,,,\nF9,,,,\nF240,,,,Z2\n"
         "F220,R1,,,\nF180,,Z2,Z2,\nF300,R2,Z1,Z3,\n"},
        {"unknown routes, zones and fares", QByteArray(),
         "fare_id,route_id,origin_id,destination_id,contains_id\n"
         "F180,NOPE,Z1,Z2,\nF220,,Z8,Z2,\nF240,,Z1,Z8,\nNOPE,,Z1,Z2,\nF300,R1,Z2,Z3,\nF9,R1,Z2,Z3,\nF180,R1,Z2,Z3,\n"},
        {"a zone again further on, a stop without one",
         "stop_id,stop_name,stop_lat,stop_lon,zone_id,location_type,parent_station\n"
         "ST,駅前,35.0,135.0,Z3,1,\nST_1,駅前,35.0001,135.0,,0,ST\nST_2,駅前,35.0002,135.0,Z1,0,ST\n"
         "A,一丁目,35.01,135.0,,0,\nB,二丁目,35.02,135.0,Z1,0,\nC,市役所,35.03,135.0,Z3,0,\nH,病院,35.0,135.03,Z9,0,\n",
         "fare_id,route_id,origin_id,destination_id,contains_id\n"
         "F180,,Z3,Z1,\nF220,,Z3,Z3,\nF240,R1,Z1,Z3,\nF300,,,Z1,\nF9,,Z3,,\nF180,,Z1,Z1,\n"},
        {"a station without a zone takes its first pole's",
         "stop_id,stop_name,stop_lat,stop_lon,zone_id,location_type,parent_station\n"
         "ST,駅前,35.0,135.0,,1,\nST_1,駅前,35.0001,135.0,Z2,0,ST\nST_2,駅前,35.0002,135.0,Z1,0,ST\n"
         "A,一丁目,35.01,135.0,Z1,0,\nB,二丁目,35.02,135.0,Z2,0,\nC,市役所,35.03,135.0,Z3,0,\nH,病院,35.0,135.03,Z9,0,\n",
         "fare_id,route_id,origin_id,destination_id,contains_id\nF180,,Z2,Z1,\nF220,,Z2,Z3,\nF240,,Z1,Z2,\nF300,,Z2,,\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        timetabletest::WriteFareFeed(dir.path());
        if (!c.stops.isNull())
            Write(dir.filePath("stops.txt"), c.stops);
        if (!c.rules.isNull()) {
            Write(dir.filePath("fare_attributes.txt"), attributes);
            Write(dir.filePath("fare_rules.txt"), c.rules);
        }
        feed::Reading reading;
        QString error;
        ASSERT_TRUE(feed::ReadFeed(dir.path(), {}, reading, error)) << error.toStdString();
        for (int route = 0; route < int(reading.routes.size()); ++route) {
            const feed::FareBoard board = feed::BuildFareBoard(reading, route);
            const std::vector<std::vector<feed::FareCell>> expected = BoardPairByPair(reading, route);
            ASSERT_EQ(board.cells.size(), expected.size());
            int priced = 0;
            for (size_t i = 0; i < expected.size(); ++i) {
                ASSERT_EQ(board.cells[i].size(), i);
                for (size_t j = 0; j < i; ++j) {
                    SCOPED_TRACE(testing::Message() << "route " << route << " from " << j << " to " << i);
                    EXPECT_EQ(board.cells[i][j].prices, expected[i][j].prices);
                    EXPECT_EQ(board.cells[i][j].rule, expected[i][j].rule);
                    priced += expected[i][j].prices.isEmpty() ? 0 : 1;
                }
            }
            // Each case prices some pairs of R1's board.
            if (route == reading.RouteIndex("R1")) {
                EXPECT_GT(priced, 0);
            }
        }
    }
}

// What a printout says of the fares: prices in 円 (currency JPY or none;
// another keeps its code), a flat fare as posted with its routes by name,
// and at the foot the route's operator (agency.txt), the route and the
// feed's period (feed_info's dates, else the calendars').
TEST(Fares, PricesFlatFaresAndTheFootAsPosted)
{
    const struct
    {
        const char *price, *currency, *text;
    } prices[] = {{"200", "JPY", "200円"}, {"200", "", "200円"}, {"200", "jpy", "200円"}, {"1.50", "USD", "1.50 USD"}};
    for (const auto &c : prices)
        EXPECT_EQ(feed::PriceText({QString(), QString::fromUtf8(c.price), QString::fromUtf8(c.currency), 0}), QString::fromUtf8(c.text));

    QTemporaryDir dir;
    timetabletest::WriteFareFeed(dir.path());
    Write(dir.filePath("fare_rules.txt"), "fare_id,route_id,origin_id,destination_id\nF9,R2,,\nF9,R1,,\nF9,R2,,\nF180,,,\n");
    feed::Reading reading;
    QString error;
    ASSERT_TRUE(feed::ReadFeed(dir.path(), {}, reading, error));
    const std::vector<feed::FlatFare> flat = feed::FlatFares(reading);
    ASSERT_EQ(flat.size(), 2u);
    EXPECT_EQ(feed::FlatFareText(reading, flat[0]), QStringLiteral("運賃　大人 180円（全区間均一）"));
    EXPECT_EQ(feed::FlatFareRoutesText(flat[0]), QStringLiteral("すべての系統"));
    EXPECT_EQ(feed::FlatFareText(reading, flat[1]), QStringLiteral("運賃　大人 200円（全区間均一）"));
    EXPECT_EQ(feed::FlatFareRoutesText(flat[1]), QStringLiteral("2 病院線、1 市役所線"));
    EXPECT_EQ(feed::FareBoardUnit(reading), QStringLiteral("大人運賃（単位：円）"));

    const int r1 = reading.RouteIndex("R1");
    const struct
    {
        const char *name;
        QByteArray agency;      // null: no agency.txt
        bool feedInfo;
        QString foot;           // of R1
    } feet[] = {
        {"the route's agency", "agency_id,agency_name\nY,よそのバス\nX,市営バス\n", true,
         QStringLiteral("市営バス　1 市役所線　有効期間 2026年4月1日〜2027年3月31日")},
        {"the only agency, by another id", "agency_id,agency_name\nZ,市営バス\n", true,
         QStringLiteral("市営バス　1 市役所線　有効期間 2026年4月1日〜2027年3月31日")},
        {"two agencies, neither the route's", "agency_id,agency_name\nY,よそのバス\nZ,市営バス\n", true,
         QStringLiteral("1 市役所線　有効期間 2026年4月1日〜2027年3月31日")},
        {"no feed_info: the calendars' span", "agency_id,agency_name\nX,市営バス\n", false,
         QStringLiteral("市営バス　1 市役所線　有効期間 2026年4月1日〜2027年3月31日")},
        {"no agency.txt", QByteArray(), true, QStringLiteral("1 市役所線　有効期間 2026年4月1日〜2027年3月31日")},
    };
    for (const auto &c : feet) {
        SCOPED_TRACE(c.name);
        QFile::remove(dir.filePath("agency.txt"));
        if (!c.agency.isNull())
            Write(dir.filePath("agency.txt"), c.agency);
        if (!c.feedInfo)
            QFile::remove(dir.filePath("feed_info.txt"));
        ASSERT_TRUE(feed::ReadFeed(dir.path(), {}, reading, error, feed::kFareParts));
        EXPECT_EQ(feed::FaresFoot(reading, r1), c.foot);
    }
    // The calendars' span, when they reach past April 1st: calendar_dates.txt counts.
    Write(dir.filePath("agency.txt"), "agency_id,agency_name\nX,市営バス\n");
    Write(dir.filePath("calendar_dates.txt"), "service_id,date,exception_type\n土日,20260322,1\n");
    ASSERT_TRUE(feed::ReadFeed(dir.path(), {}, reading, error, feed::kFareParts));
    EXPECT_EQ(feed::FaresFoot(reading, -1), QStringLiteral("市営バス　有効期間 2026年3月22日〜2027年3月31日"));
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
    // A set of weekdays in a message: Monday to Saturday is 月〜土, not 月〜金曜.
    EXPECT_EQ(daytype::WeekdaySetName(0x1f), QStringLiteral("月〜金"));
    EXPECT_EQ(daytype::WeekdaySetName(0x3f), QStringLiteral("月〜土"));
    EXPECT_EQ(daytype::WeekdaySetName(0x60), QStringLiteral("土日祝"));
    EXPECT_EQ(daytype::WeekdaySetName(0x0e), QStringLiteral("火水木"));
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
