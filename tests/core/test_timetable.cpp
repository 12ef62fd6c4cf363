// Timetables from a small feed that holds what matters: a trip's last stop
// (no departure), pickup_type 1, 25時, two trips at the same minute, a station
// with two poles, a route whose trips skip stops and pass a stop twice.
#include "app/commands/timetable_command.h"
#include "io/values.h"
#include "document/search_fold.h"
#include "feed/timetable.h"
#include "feed/pole_marks.h"
#include "command_capture.h"
#include "timetable_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

struct Fixture : ::testing::Test
{
    void SetUp() override
    {
        timetabletest::WriteTimetableFeed(dir.path());
        QString error;
        ASSERT_TRUE(feed::ReadFeed(dir.path(), {}, reading, error)) << error.toStdString();
    }
    QTemporaryDir dir;
    feed::Reading reading;
};

using Timetable = Fixture;

TEST_F(Timetable, StationGathersItsPolesAndLeavesOutWhatDoesNotDepart)
{
    const feed::StopTimetable table = feed::BuildStopTimetable(reading, reading.StopIndex("ST"));
    EXPECT_EQ(table.stops.size(), 3u);
    // T7 ends at ST_1, T6 takes nobody up there: neither departs. T1 and T2
    // share 07:05; T3 leaves at 25時; 土日 has its own column.
    EXPECT_EQ(feed::StopTimetableText(reading, table).toStdString(),
              "平日\t07\t05 05 40\n"
              "平日\t25\t10\n"
              "土日\t09\t30\n");
    ASSERT_EQ(table.columns.size(), 2u);
    EXPECT_EQ(table.firstHour, 7);
    EXPECT_EQ(table.lastHour, 25);
    // Two routes leave here: R1 (the commonest) unmarked, R2 marked.
    ASSERT_EQ(table.marks.size(), 2u);
    EXPECT_EQ(feed::MarkLegend(reading, table),
              (QStringList{QStringLiteral("無印：1 市役所線　市役所行"), QStringLiteral("a：2 病院線　病院行")}));
    const std::vector<QStringList> cells = feed::StopTimetableCells(reading, table);
    EXPECT_EQ(cells.front(), (QStringList{"時", "平日", "土日"}));
    EXPECT_EQ(cells[1], (QStringList{"7", "05 05 40a", ""}));
    EXPECT_EQ(cells.back(), (QStringList{"25", "10", ""}));
    EXPECT_EQ(cells.size(), 1u + 19u);   // 7時 to 25時

    // A pole alone: its own departures only; a stop no trip leaves from has none.
    EXPECT_EQ(feed::StopTimetableText(reading, feed::BuildStopTimetable(reading, reading.StopIndex("ST_2"))).toStdString(),
              "平日\t07\t40\n");
    EXPECT_TRUE(feed::StopTimetableText(reading, feed::BuildStopTimetable(reading, reading.StopIndex("H"))).isEmpty());
    EXPECT_TRUE(feed::BuildStopTimetable(reading, reading.StopIndex("ST_2")).marks.empty());
}

TEST_F(Timetable, RouteStopsMergedTripsByFirstDepartureBackwardsMarked)
{
    const int r1 = reading.RouteIndex("R1");
    EXPECT_EQ(feed::DirectionsOf(reading, r1), (std::vector<int>{0, 1}));
    EXPECT_EQ(feed::ServicesOf(reading, r1, 0), (std::vector<int>{0, 1}));
    const feed::RouteTimetable table = feed::BuildRouteTimetable(reading, r1, 0, reading.ServiceIndex("平日"));
    const std::vector<QStringList> cells = feed::RouteTimetableCells(reading, table);
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(cells[0], (QStringList{"便", "T1", "T2", "T6", "T3"}));
    EXPECT_EQ(cells[1], (QStringList{"行先", "市役所", "市役所", "市役所", "市役所"}));
    EXPECT_EQ(cells[2], (QStringList{"駅前", "7:05", "7:05", "8:00", "25:10"}));
    EXPECT_EQ(cells[3], (QStringList{"一丁目", "7:10", "", "", "25:15"}));
    EXPECT_EQ(cells[4], (QStringList{"二丁目", "7:15", "7:14", "", ""}));
    EXPECT_EQ(cells[5], (QStringList{"市役所", "7:20", "7:19", "8:20", "25:25"}));
    for (size_t row = 0; row < reading.stopTimes.size(); ++row)
        EXPECT_FALSE(table.backwards[row]) << row;
}

TEST(LoopTimetable, ATripPassingAStopOverAndOverGetsARowAndADepartureEachPass)
{
    // LOOP passes L 2000 times (and M between); SHORT runs L X M, so X comes
    // in after the first L.
    QTemporaryDir dir;
    QByteArray times = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
    for (int i = 0; i < 4000; ++i) {
        const QByteArray t = feed::TimeText(6 * 3600 + i * 10).toLatin1();
        times += "LOOP," + t + "," + t + "," + (i % 2 ? "M" : "L") + "," + QByteArray::number(i + 1) + "\n";
    }
    times += "SHORT,07:00:00,07:00:00,L,1\nSHORT,07:05:00,07:05:00,X,2\nSHORT,07:10:00,07:10:00,M,3\n";
    timetabletest::Write(dir.filePath("stops.txt"), "stop_id,stop_name,stop_lat,stop_lon\nL,環,35,135\nM,中,35.01,135\nX,外,35.02,135\n");
    timetabletest::Write(dir.filePath("routes.txt"), "route_id,route_short_name,route_type\nR,環状,3\n");
    timetabletest::Write(dir.filePath("trips.txt"), "route_id,service_id,trip_id,direction_id\nR,毎日,LOOP,0\nR,毎日,SHORT,0\n");
    timetabletest::Write(dir.filePath("stop_times.txt"), times);
    feed::Reading reading;
    QString error;
    ASSERT_TRUE(feed::ReadFeed(dir.path(), {}, reading, error)) << error.toStdString();

    // Every pass of L departs (the trip ends at M); SHORT departs L too.
    const feed::StopTimetable stop = feed::BuildStopTimetable(reading, reading.StopIndex("L"));
    size_t departures = 0;
    for (const auto &column : stop.columns)
        for (const auto &hour : column.hours)
            departures += hour.size();
    EXPECT_EQ(departures, 2001u);

    const feed::RouteTimetable route = feed::BuildRouteTimetable(reading, 0, 0, reading.ServiceIndex("毎日"));
    ASSERT_EQ(route.stops.size(), 4001u);
    EXPECT_EQ(route.stops[0], reading.StopIndex("L"));
    EXPECT_EQ(route.stops[1], reading.StopIndex("X"));
    EXPECT_EQ(route.stops[2], reading.StopIndex("M"));
    EXPECT_EQ(route.stops[3], reading.StopIndex("L"));
    EXPECT_EQ(route.stops.back(), reading.StopIndex("M"));
    ASSERT_EQ(route.trips.size(), 2u);
    const int loop = reading.tripIds.Find("LOOP") == route.trips[0] ? 0 : 1;
    EXPECT_EQ(route.cells[size_t(loop)][1], -1);                 // LOOP does not pass X
    EXPECT_EQ(route.CellSeconds(reading, loop, 4000), 6 * 3600 + 3999 * 10);   // its end: an arrival
    EXPECT_EQ(route.CellSeconds(reading, 1 - loop, 2), 7 * 3600 + 10 * 60);
}

TEST_F(Timetable, ATimeBeforeTheOneBeforeItIsBackwards)
{
    timetabletest::Write(dir.filePath("stop_times.txt"),
          "trip_id,arrival_time,departure_time,stop_id,stop_sequence\r\n"
          "T1,07:05:00,07:05:00,ST_1,1\r\nT1,07:01:00,07:01:00,A,2\r\nT1,07:15:00,07:15:00,C,4\r\n");
    QString error;
    ASSERT_TRUE(feed::ReadFeed(dir.path(), {}, reading, error));
    const feed::RouteTimetable table = feed::BuildRouteTimetable(reading, 0, 0, 0);
    ASSERT_EQ(table.trips.size(), 1u);
    EXPECT_FALSE(table.backwards[0]);
    EXPECT_TRUE(table.backwards[1]);
    EXPECT_FALSE(table.backwards[2]);
}

TEST_F(Timetable, StopsByNameOrReadingAndCsv)
{
    timetabletest::Write(dir.filePath("translations.txt"),
          "table_name,field_name,language,translation,record_id,record_sub_id,field_value\r\n"
          "stops,stop_name,ja-Hrkt,えきまえ,,,駅前\r\nstops,stop_name,ja-Hrkt,びょういん,H,,\r\n");
    QString error;
    ASSERT_TRUE(feed::ReadFeed(dir.path(), {}, reading, error));
    EXPECT_EQ(feed::StopsNamed(reading, QStringLiteral("えきまえ")).front(), reading.StopIndex("ST"));
    EXPECT_EQ(feed::StopsNamed(reading, QStringLiteral("駅前")).size(), 3u);
    EXPECT_EQ(feed::StopsNamed(reading, QStringLiteral("びょういん")), (std::vector<int>{reading.StopIndex("H")}));
    EXPECT_EQ(feed::StopsNamed(reading, QStringLiteral("ST_2")), (std::vector<int>{reading.StopIndex("ST_2")}));
    EXPECT_TRUE(feed::StopsNamed(reading, QStringLiteral("なし")).empty());
    EXPECT_EQ(feed::ValidityText(reading), QStringLiteral("2026年4月1日〜2027年3月31日"));
    EXPECT_EQ(reading.publisherName, QStringLiteral("テストバス"));
    EXPECT_EQ(feed::CsvOf({{"時", "a,b"}, {"7", "say \"hi\""}}), QByteArray("\xEF\xBB\xBF時,\"a,b\"\r\n7,\"say \"\"hi\"\"\"\r\n"));
}

// The views read a time as the checker does: what it accepts they read the
// same way, what it rejects they take for no time.
TEST_F(Timetable, Times)
{
    struct Case
    {
        const char *text;
        int seconds;   // -1: no time
    };
    const Case cases[] = {
        {"07:05:00", 7 * 3600 + 300}, {"7:05:09", 7 * 3600 + 309}, {"25:10:00", 25 * 3600 + 600},
        {"100:10:00", 100 * 3600 + 600},   // three-digit hours: a trip running past a day
        {"", -1}, {"7:5:00", -1}, {"07:60:00", -1}, {"07:05", -1}, {"aa:bb:cc", -1}, {"1000:00:00", -1}, {"07-05-00", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(feed::ParseTime(c.text), c.seconds);
        io::ParsedValue parsed;
        const bool accepted = io::CheckValue(io::ValueType::Time, c.text, 0, parsed) == io::ValueIssue::None;
        EXPECT_EQ(accepted, c.seconds >= 0);
    }
    EXPECT_EQ(feed::TimeText(25 * 3600 + 600 + 5), QStringLiteral("25:10:05"));
}

// A stop's position as the checker reads its coordinates: "+35.0" is no
// number to either.
TEST(ValueReading, CoordinatesAsTheCheckerReadsThem)
{
    struct Case
    {
        const char *lat, *lon;
        bool position;
    };
    const Case cases[] = {
        {"35.0", "135.0", true}, {"-35.5", "-135.5", true}, {"+35.0", "135.0", false}, {"35.0", "+135.0", false},
        {"91", "135", false},    {"35", "181", false},      {"nan", "135", false},     {"35.0.1", "135", false},
        {"", "135", false},      {"1e1", "135", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.lat) + " " + c.lon);
        QTemporaryDir dir;
        timetabletest::Write(dir.filePath("stops.txt"),
                             QByteArray("stop_id,stop_name,stop_lat,stop_lon\nS,駅,") + c.lat + "," + c.lon + "\n");
        feed::Reading reading;
        QString error;
        ASSERT_TRUE(feed::ReadFeed(dir.path(), {}, reading, error));
        ASSERT_EQ(reading.stops.size(), 1u);
        EXPECT_EQ(reading.stops[0].hasPosition, c.position);
        io::ParsedValue lat, lon;
        EXPECT_EQ(io::CheckValue(io::ValueType::Latitude, c.lat, 0, lat) == io::ValueIssue::None
                      && io::CheckValue(io::ValueType::Longitude, c.lon, 0, lon) == io::ValueIssue::None,
                  c.position);
    }
}

// A stop is found as a person types it: hiragana for katakana, any width,
// any case, the long vowel in any of its dashes.
TEST(SearchFold, WhatAnInputMethodLeavesToChance)
{
    struct Case
    {
        const char *typed, *stored;
        bool same;
    };
    const Case cases[] = {
        {"てんまや", "テンマヤ", true}, {"てんまや", "ﾃﾝﾏﾔ", true},     {"ゔぃら", "ヴィラ", true},
        {"ｶﾞｰﾃﾞﾝ", "ガーデン", true},   {"ガ－デン", "ガーデン", true}, {"ＡＢＣ１", "abc1", true},
        {"てんまや", "天満屋", false},  {"ばす", "パス", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FoldForSearch(QString::fromUtf8(c.typed)) == FoldForSearch(QString::fromUtf8(c.stored)), c.same)
            << c.typed << " / " << c.stored;
}

TEST_F(Timetable, StopsByAReadingTypedInKatakana)
{
    // The fixture's readings are hiragana; a reading in katakana finds them.
    QTemporaryDir d;
    timetabletest::WriteTimetableFeed(d.path());
    timetabletest::Write(d.filePath("translations.txt"), "trans_id,lang,translation\n市役所,ja-Hrkt,しやくしょ\n");
    feed::Reading r;
    QString error;
    ASSERT_TRUE(feed::ReadFeed(d.path(), {}, r, error));
    EXPECT_EQ(feed::StopsNamed(r, QStringLiteral("シヤクショ")), (std::vector<int>{r.StopIndex("C")}));
    EXPECT_EQ(feed::StopsNamed(r, QStringLiteral("ｼﾔｸｼｮ")), (std::vector<int>{r.StopIndex("C")}));
}

TEST_F(Timetable, CommandPrintsTheStopOrSaysWhyNot)
{
    const auto run = [&](const QString &stop, const QString &path, QString &err, bool byService = false) {
        const commandtest::CommandRun r = commandtest::Capture(
            [&](std::FILE *out, std::FILE *e) { return RunTimetableCommand(stop, path, out, e, byService); });
        err = r.err;
        return std::make_pair(r.status, r.out);
    };
    QString err;
    // By day type: 平日 runs Monday to Friday; 土日 on one Saturday, the
    // only day of its column (so no mark). T1 and T2 leave at 07:05 alike.
    const auto [status, text] = run(QStringLiteral("ST"), dir.path(), err);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(text.startsWith(QStringLiteral("平日\t07\t05 05 40a\n平日\t25\t10\n土曜\t09\t30\n列\t平日\t20260401 20260402 20260403 20260406 ")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n列\t土曜\t20260404\n記号\ta\t2 病院線　病院行\t20260401 "))) << text.toStdString();
    EXPECT_EQ(run(QStringLiteral("ST"), dir.path(), err, true).second, QStringLiteral("平日\t07\t05 05 40\n平日\t25\t10\n土日\t09\t30\n"));
    EXPECT_EQ(run(QStringLiteral("NOPE"), dir.path(), err).first, 2);
    EXPECT_TRUE(err.startsWith(QStringLiteral("×停留所「NOPE」"))) << err.toStdString();
    EXPECT_EQ(run(QStringLiteral("ST"), dir.filePath("none"), err).first, 2);
    EXPECT_TRUE(err.startsWith(QStringLiteral("×")));
}

// Two services of one day type are one column: their minutes merged.
TEST(TimetableByDayType, ServicesOfOneDayTypeMerge)
{
    QTemporaryDir d;
    timetabletest::WriteTimetableFeed(d.path());
    timetabletest::Write(d.filePath("calendar.txt"),
                         "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n"
                         "平日,1,1,1,1,1,0,0,20260401,20270331\n土日,0,0,0,0,0,1,1,20260401,20270331\n");
    timetabletest::Write(d.filePath("trips.txt"), "route_id,service_id,trip_id,trip_headsign,direction_id\n"
                                                  "R1,平日,T1,市役所,0\nR1,平日_2,T2,市役所,0\nR1,土日,T4,市役所,0\n");
    timetabletest::Write(d.filePath("calendar.txt"),
                         "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n"
                         "平日,1,1,1,1,1,0,0,20260401,20270331\n平日_2,1,1,1,1,1,0,0,20260401,20270331\n土日,0,0,0,0,0,1,1,20260401,20270331\n");
    feed::Reading r;
    QString error;
    ASSERT_TRUE(feed::ReadFeed(d.path(), {}, r, error));
    // Saturdays and Sundays hold the same departures: one column 土日祝. The
    // weekday services also run on holidays: those days go to 平日.
    const feed::StopTimetable t = feed::BuildStopTimetable(r, r.StopIndex("ST"), feed::DaysOfPeriodHolding(r, QDate(2026, 5, 1)));
    // 平日 keeps 4月29日 off (the fixture's calendar_dates.txt), 平日_2 not.
    const QString m = feed::MarkSymbol(feed::MarkKind::Days, 0);
    EXPECT_TRUE(feed::StopTimetableText(r, t, false).startsWith("平日\t07\t05 05" + m + "\n土日祝\t09\t30\n列\t平日\t"))
        << feed::StopTimetableText(r, t, false).left(200).toStdString();
    ASSERT_EQ(t.dayMarks.size(), 1u);
    EXPECT_EQ(t.dayMarks[0].text, QStringLiteral("4月29日は運休"));
    ASSERT_EQ(t.columns.size(), 2u);
    EXPECT_EQ(t.columns[0].notes.value(0).toStdString(), "4月29日・5月4日〜5月6日・7月20日・8月11日・9月21日〜9月23日・10月12日・11月3日・11月23日・1月1日・1月11日・2月11日・2月23日・3月22日は平日の時刻で運行");
    EXPECT_EQ(t.columns[0].services, (std::vector<int>{r.ServiceIndex("平日"), r.ServiceIndex("平日_2")}));
    EXPECT_EQ(feed::DayTypeOf(r, r.ServiceIndex("土日")), QStringLiteral("土日祝"));
}

// A mark follows a minute: never a digit, each distinct, a destination's
// letters apart from a day mark's kana.
TEST(MarkSymbols, LettersAndKanaNeverDigits)
{
    using feed::MarkKind;
    EXPECT_EQ(feed::MarkSymbol(MarkKind::Destination, 0), QString());
    EXPECT_EQ(feed::MarkSymbol(MarkKind::Destination, 1), QStringLiteral("a"));
    EXPECT_EQ(feed::MarkSymbol(MarkKind::Destination, 26), QStringLiteral("z"));
    EXPECT_EQ(feed::MarkSymbol(MarkKind::Destination, 27), QStringLiteral("aa"));
    EXPECT_EQ(feed::MarkSymbol(MarkKind::Days, 0), QStringLiteral("ア"));
    EXPECT_EQ(feed::MarkSymbol(MarkKind::Days, 45), QStringLiteral("ン"));
    EXPECT_EQ(feed::MarkSymbol(MarkKind::Days, 46), QStringLiteral("アア"));
    QSet<QString> seen;
    for (const MarkKind kind : {MarkKind::Destination, MarkKind::Days}) {
        for (int i = kind == MarkKind::Destination ? 1 : 0; i < 2000; ++i) {
            const QString m = feed::MarkSymbol(kind, i);
            EXPECT_FALSE(m.isEmpty());
            EXPECT_FALSE(m.contains(QRegularExpression(QStringLiteral("\\d")))) << i;
            EXPECT_FALSE(seen.contains(m)) << m.toStdString();
            seen.insert(m);
        }
    }
}

// A pole of 30 routes to one town and one route to another: 31 kinds by route
// and headsign are too many to read, so the pole marks its two destinations;
// with few kinds it marks each route and headsign as the page does.
TEST(PoleMarks, ManyKindsAreMarkedByDestinationOnly)
{
    QTemporaryDir dir;
    QByteArray routes = "route_id,agency_id,route_short_name,route_long_name,route_type\n";
    QByteArray trips = "route_id,service_id,trip_id,trip_headsign\n";
    QByteArray times = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
    for (int r = 0; r <= 30; ++r) {
        const QByteArray n = QByteArray::number(r);
        routes += "R" + n + ",X," + n + ",線" + n + ",3\n";
        trips += "R" + n + ",WD,T" + n + "," + (r == 30 ? "港" : "駅前") + "\n";
        times += "T" + n + ",07:" + QByteArray::number(10 + r) + ":00,07:" + QByteArray::number(10 + r) + ":00,P,1\n";
        times += "T" + n + ",08:00:00,08:00:00,E,2\n";
    }
    timetabletest::Write(dir.filePath("stops.txt"), "stop_id,stop_name,stop_lat,stop_lon\nP,天満屋,34,133\nE,駅前,34,133\n");
    timetabletest::Write(dir.filePath("routes.txt"), routes);
    timetabletest::Write(dir.filePath("trips.txt"), trips);
    timetabletest::Write(dir.filePath("stop_times.txt"), times);
    timetabletest::Write(dir.filePath("calendar.txt"), "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n"
                                                      "WD,1,1,1,1,1,0,0,20260401,20270331\n");
    feed::Reading reading;
    QString error;
    ASSERT_TRUE(feed::ReadFeed(dir.path(), {}, reading, error, feed::kTimetableParts)) << error.toStdString();
    const feed::StopTimetable table = feed::BuildStopTimetable(reading, reading.StopIndex("P"));
    // The page's own marks run past z without a digit.
    ASSERT_EQ(table.marks.size(), 31u);
    EXPECT_EQ(table.marks[27].mark, QStringLiteral("aa"));
    const feed::PoleMarks marks = feed::MarksOfPole(reading, table);
    ASSERT_EQ(marks.marks.size(), 2u);
    EXPECT_EQ(marks.marks[0].text, QStringLiteral("駅前行"));
    EXPECT_EQ(marks.marks[1].symbol, QStringLiteral("a"));
    EXPECT_EQ(marks.marks[1].text, QStringLiteral("港行"));
    // With room for them, the routes to 駅前 are told apart (its via) as well.
    EXPECT_EQ(feed::MarksOfPole(reading, table, 40).marks.size(), 31u);
}

} // namespace
