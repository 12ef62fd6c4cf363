// What the map makes: the ids of a stop placed and of a pole added by the
// feed's own scheme (or a plain numbering), their zones, the row written
// into stops.txt's table and taken out again with undo; and a route from its
// stops with its return pattern, in the files of the 1st, 2nd and 3rd
// editions.
#include "document/edit_history.h"
#include "document/table_document.h"
#include "feed/feed_reading.h"
#include "feed/route_make.h"
#include "feed/stop_ids.h"
#include "feed/stop_table_edit.h"
#include "io/changed_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <map>

namespace {

// The folder is made first because opening a file for writing does not create it. A failed ASSERT
// leaves only this function, so the calling test goes on and fails later at its own checks.
void Write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

feed::Reading ReadStops(const QByteArray &stops)
{
    // The folder goes away when this function returns, so the reading is used after its file is
    // gone. It holds stops.txt alone, which is why only the stops are asked for.
    QTemporaryDir dir;
    Write(dir.path() + "/stops.txt", stops);
    feed::Reading reading;
    QString error;
    EXPECT_TRUE(feed::ReadFeed(dir.path(), {}, reading, error, feed::kStops)) << error.toStdString();
    return reading;
}

TEST(StopIds, NextNumberedIdKeepsPrefixAndWidth)
{
    struct Case
    {
        QStringList ids;
        // The prefix to use when there is no id to follow: with "R1_" and an empty list the first
        // id is "R1_1".
        QString fallback;
        QString next;
    };
    // The next number follows the highest one and gaps are not filled: S001, S002 and S021 give
    // 22, padded to the common three digits as S022. B wins over A with three ids to one, so its
    // highest number, 3, leads to B4.
    const Case cases[] = {
        {{"S001", "S002", "S021"}, "", "S022"},
        {{"0001", "0009"}, "", "0010"},
        {{"1", "2", "10"}, "", "11"},            // widths differ: no padding
        {{"A1", "B1", "B2", "B3", "x"}, "", "B4"}, // the commonest prefix
        {{"abc", "def"}, "", "1"},               // nothing numbered
        {{}, "R1_", "R1_1"},
        {{"R01"}, "", "R02"},
    };
    for (const Case &c : cases) {
        // Here the taken ids are the same as the listed ones; the check after the loop gives a
        // taken id that the list lacks, and the number moves on past it.
        const QSet<QString> taken(c.ids.begin(), c.ids.end());
        EXPECT_EQ(feed::NextNumberedId(c.ids, taken, c.fallback), c.next) << c.ids.join(",").toStdString();
    }
    // Never one the feed has, though it is not numbered like the rest.
    EXPECT_EQ(feed::NextNumberedId({"S1", "S2"}, {"S1", "S2", "S3"}), "S4");
}

TEST(StopIds, NewStopFollowsTheFeedsScheme)
{
    struct Case
    {
        const char *what;
        QByteArray stops;
        QString id;
        int locationType;
        QString zone;
    };
    // With stations 1 and 2 the new stop is itself a station, "3" with location type 1. Without
    // stations it is a pole: after 12_1, 12_2 and 13_1 the stop number goes up to 14 and its poles
    // start at 1, so "14_1". The zone is filled only where the feed names zones by their stops,
    // and is then the new id; otherwise it stays empty.
    const Case cases[] = {
        {"stations numbered, poles 1_1",
         "stop_id,stop_name,stop_lat,stop_lon,location_type,parent_station\n"
         "1,駅,35,135,1,\n1_1,駅,35,135,0,1\n1_2,駅,35,135,0,1\n2,町,35,135,1,\n2_1,町,35,135,0,2\n",
         "3", 1, ""},
        {"poles numbered S001",
         "stop_id,stop_name,stop_lat,stop_lon\nS001,駅,35,135\nS002,町,35,135\nS021,港,35,135\n", "S022", 0, ""},
        {"poles 12_1 without stations: a new stop number",
         "stop_id,stop_name,stop_lat,stop_lon\n12_1,駅,35,135\n12_2,駅,35,135\n13_1,町,35,135\n", "14_1", 0, ""},
        {"ids without a scheme", "stop_id,stop_name,stop_lat,stop_lon\nabc,駅,35,135\ndef,町,35,135\n", "1", 0, ""},
        {"zones named by their stops",
         "stop_id,stop_name,stop_lat,stop_lon,zone_id\n0001,駅,35,135,0001\n0002,町,35,135,0002\n", "0003", 0, "0003"},
        {"zones of their own", "stop_id,stop_name,stop_lat,stop_lon,zone_id\nA,駅,35,135,Z1\nB,町,35,135,Z2\n", "1", 0, ""},
    };
    for (const Case &c : cases) {
        const feed::Reading reading = ReadStops(c.stops);
        const feed::NewStopIds ids = feed::PlanNewStop(reading);
        EXPECT_EQ(ids.id, c.id) << c.what;
        EXPECT_EQ(ids.locationType, c.locationType) << c.what;
        EXPECT_EQ(ids.zone, c.zone) << c.what;
    }
}

TEST(StopIds, NewPoleOfAStation)
{
    // The station rows leave zone_id empty and only the poles carry it, so the zone of a new pole
    // has to be worked out from the poles there are. Station 3 has none and shows how the
    // numbering starts.
    const feed::Reading reading = ReadStops(
        "stop_id,stop_name,stop_lat,stop_lon,location_type,parent_station,zone_id\n"
        "1,駅,35,135,1,,\n1_1,駅,35,135,0,1,1\n1_2,駅,35,135,0,1,1\n"
        "2,町,35,135,1,,\n2_1,町,35,135,0,2,2\n3,港,35,135,1,,\n");
    // Stations are passed and returned as indexes into this reading's stops, not as ids, so the
    // result is of use only together with the same reading. After 1_1 and 1_2 comes 1_3.
    const feed::NewStopIds first = feed::PlanNewPole(reading, reading.StopIndex("1"));
    EXPECT_EQ(first.id, "1_3");
    EXPECT_EQ(first.parent, reading.StopIndex("1"));
    EXPECT_EQ(first.zone, "1");   // the poles' zone is their station
    EXPECT_EQ(feed::PlanNewPole(reading, reading.StopIndex("3")).id, "3_1");

    // Poles written "1510-51": the feed's separator.
    const feed::Reading dashed = ReadStops(
        "stop_id,stop_name,stop_lat,stop_lon,location_type,parent_station\n"
        "1510,駅,35,135,1,\n1510-51,駅,35,135,0,1510\n1510-52,駅,35,135,0,1510\n");
    // The number goes on from the station's highest pole, 52 to 53, and does not start again at 1.
    EXPECT_EQ(feed::PlanNewPole(dashed, dashed.StopIndex("1510")).id, "1510-53");
}

// A stops.txt loaded into a table, as the window holds it.
struct StopTable : ::testing::Test
{
    void SetUp() override
    {
        // The byte order mark, the CRLF line ends and the six decimals are all part of what the
        // tests compare, so a change to any of them on the way through the table shows up.
        Write(dir.path() + "/stops.txt",
              "\xEF\xBB\xBF" "stop_id,stop_name,stop_lat,stop_lon\r\nS001,駅,35.000000,135.000000\r\nS002,町,35.010000,135.010000\r\n");
        // When this fails, the test body is not run, so no test works on an empty table.
        ASSERT_EQ(doc.Load(dir.path(), "stops.txt").outcome, TableDocument::LoadOutcome::Loaded);
    }
    // Comparing the whole content as bytes makes undo answer for columns, line ends and the mark
    // as well, not just for the cells of one row.
    QByteArray Saved() const { return doc.SavedBytes(); }
    // Declared before the document, so that the folder is removed only after the document is
    // destroyed.
    QTemporaryDir dir;
    TableDocument doc;
};

TEST_F(StopTable, AddedStationTakesItsColumnsAndUndoRemovesThemWhole)
{
    const QByteArray before = Saved();
    // A station has no parent, so the fourth value is empty. The table lacks location_type and
    // gains it for the value 1, with an empty field in the older rows; no parent_station column
    // appears, as nothing would stand in it. Coordinates are written with six decimals, 35.02 as
    // 35.020000.
    feed::StopRow row{"S003", "港", "", "", 1, 35.02, 135.03};
    QString error;
    ASSERT_TRUE(feed::AddStopRow(doc, row, "停留所の追加", error)) << error.toStdString();
    EXPECT_EQ(Saved(), QByteArray("\xEF\xBB\xBF" "stop_id,stop_name,stop_lat,stop_lon,location_type\r\n"
                                  "S001,駅,35.000000,135.000000,\r\n"
                                  "S002,町,35.010000,135.010000,\r\n"
                                  "S003,港,35.020000,135.030000,1\r\n"));
    // The pole names S003 as its parent, and this is what brings the parent_station column in.
    feed::StopRow pole{"S003_1", "港", "", "S003", 0, 35.0201, 135.0301};
    ASSERT_TRUE(feed::AddStopRow(doc, pole, "標柱の追加", error)) << error.toStdString();
    EXPECT_TRUE(Saved().endsWith("S003_1,港,35.020100,135.030100,0,S003\r\n")) << Saved().toStdString();

    // An id the table has is refused, nothing changed.
    const QByteArray two = Saved();
    // The id is already in the table from the call before. The refusal names it in the message and
    // leaves the content as it was.
    EXPECT_FALSE(feed::AddStopRow(doc, pole, "標柱の追加", error));
    EXPECT_TRUE(error.contains("S003_1"));
    EXPECT_EQ(Saved(), two);

    // Two steps back undo two additions, each taking its row and its new columns together. The
    // refused third call must not leave a step of its own, or two would not reach the start.
    doc.History()->undo();
    doc.History()->undo();
    EXPECT_EQ(Saved(), before);
    // One step forward brings back the station alone: the line ends with its location type again,
    // without the parent_station column that came with the pole.
    doc.History()->redo();
    EXPECT_TRUE(Saved().endsWith("S003,港,35.020000,135.030000,1\r\n"));
}

TEST_F(StopTable, RemovedRowComesBackWithUndo)
{
    const QByteArray before = Saved();
    QString error;
    ASSERT_TRUE(feed::RemoveStopRow(doc, "S001", "停留所の削除", error));
    EXPECT_EQ(Saved(), QByteArray("\xEF\xBB\xBF" "stop_id,stop_name,stop_lat,stop_lon\r\nS002,町,35.010000,135.010000\r\n"));
    // The row is gone by now, so a second removal is refused. It adds no undo step either: the
    // single undo below restores S001, in its old place before S002.
    EXPECT_FALSE(feed::RemoveStopRow(doc, "S001", "停留所の削除", error));
    doc.History()->undo();
    EXPECT_EQ(Saved(), before);
}

// A feed to make routes in: poles A, B, C, a weekday service, one route R01
// with a trip of pattern P1 (3rd edition layout).
struct RouteFeed : ::testing::Test
{
    void SetUp() override
    {
        folder = dir.path() + "/feed";
        // The files here have plain LF line ends and no mark, unlike the new files a plan creates.
        // The tests rely on this: an existing file keeps its own form when rows are added.
        Write(folder + "/agency.txt", "agency_id,agency_name,agency_url,agency_timezone\nX,テストバス,http://example.jp,Asia/Tokyo\n");
        Write(folder + "/stops.txt",
              "stop_id,stop_name,stop_lat,stop_lon\nA,駅前,35.0,135.0\nB,市役所,35.01,135.0\nC,病院,35.02,135.0\n");
        // There is no route_color here and no direction_id in trips.txt, so a plan has to add
        // these columns and leave them empty for R01 and T1.
        Write(folder + "/routes.txt", "route_id,agency_id,route_short_name,route_long_name,route_type\nR01,X,1,旧線,3\n");
        Write(folder + "/calendar.txt",
              "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n"
              "WD,1,1,1,1,1,0,0,20260401,20270331\n");
        Write(folder + "/trips.txt", "route_id,service_id,trip_id\nR01,WD,T1\n");
        Write(folder + "/stop_times.txt",
              "trip_id,arrival_time,departure_time,stop_id,stop_sequence\nT1,07:00:00,07:00:00,A,1\nT1,07:05:00,07:05:00,B,2\n");
    }
    // Reads the feed again on each call. After a route is written the new rows are found too,
    // although they stand in the changed folder.
    feed::Reading Read()
    {
        feed::Reading reading;
        QString error;
        EXPECT_TRUE(feed::ReadFeed(folder, {}, reading, error)) << error.toStdString();
        return reading;
    }
    // The stops are indexes into the given reading, so a spec belongs to the reading it was made
    // from. No route id is set, which leaves the numbering to the plan: R02 after R01.
    feed::RouteSpec Spec(const feed::Reading &reading) const
    {
        feed::RouteSpec spec;
        spec.shortName = "2";
        spec.longName = "病院線";
        // Written to routes.txt as 0066CC, without the sign and in capitals.
        spec.color = "#0066cc";
        spec.stops = {reading.StopIndex("A"), reading.StopIndex("B"), reading.StopIndex("C")};
        spec.withReturn = true;
        // Has to fit a service of the feed: the weekday service WD is found for it, while 土曜 has
        // none and is refused below.
        spec.dayType = "平日";
        // Times are seconds from midnight: 8 * 3600 is 08:00:00, and the return at 9 * 3600 + 30 *
        // 60 is 09:30:00. With four minutes between stops the outward trip calls at 08:00, 08:04
        // and 08:08.
        spec.departure = 8 * 3600;
        spec.returnDeparture = 9 * 3600 + 30 * 60;
        spec.minutesBetween = 4;
        return spec;
    }
    // A file that was not written gives empty bytes instead of a failure, so a test can also check
    // that a file is absent.
    QByteArray Written(const QString &name) const
    {
        QFile f(changedfolder::ChangedFolderOf(folder) + "/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
    QString folder;
};

TEST_F(RouteFeed, SecondEditionWritesRoutesJpAndBothDirectionsInOneRoute)
{
    const feed::Reading reading = Read();
    // Planning and writing are two steps: the plan holds the files and any error, and must be ok
    // before it is written.
    const feed::RoutePlan plan = feed::PlanNewRoute(folder, reading, Spec(reading), Edition::Second);
    ASSERT_TRUE(plan.ok) << plan.error.toStdString();
    EXPECT_EQ(plan.FileNames(), QStringList({"routes.txt", "routes_jp.txt", "trips.txt", "stop_times.txt"}));
    QString failed;
    ASSERT_TRUE(feed::WriteNewRoute(plan, &failed)) << failed.toStdString();
    // The older row gets an empty colour field. The new route takes the feed's agency X.
    EXPECT_EQ(Written("routes.txt"), QByteArray("route_id,agency_id,route_short_name,route_long_name,route_type,route_color\n"
                                                "R01,X,1,旧線,3,\nR02,X,2,病院線,3,0066CC\n"));
    // One row serves both directions, with the names of the outward trip's first and last stop.
    // The feed had no such file, so it is created with a mark and CRLF.
    EXPECT_EQ(Written("routes_jp.txt"),
              QByteArray("\xEF\xBB\xBF" "route_id,route_update_date,origin_stop,via_stop,destination_stop\r\nR02,,駅前,,病院\r\n"));
    // Trip ids are the route id with a running number; direction 0 is the outward trip and 1 the
    // return.
    EXPECT_EQ(Written("trips.txt"), QByteArray("route_id,service_id,trip_id,direction_id\n"
                                               "R01,WD,T1,\n"
                                               "R02,WD,R02_1,0\n"
                                               "R02,WD,R02_2,1\n"));
    // trips.txt keeps its own columns, direction_id added.
    EXPECT_TRUE(Written("stop_times.txt")
                    .endsWith("R02_1,08:00:00,08:00:00,A,1\nR02_1,08:04:00,08:04:00,B,2\nR02_1,08:08:00,08:08:00,C,3\n"
                              "R02_2,09:30:00,09:30:00,C,1\nR02_2,09:34:00,09:34:00,B,2\nR02_2,09:38:00,09:38:00,A,3\n"))
        << Written("stop_times.txt").toStdString();

    // Read back: the route's stops in order, as a timetable sheet takes them.
    const feed::Reading after = Read();
    const int route = after.RouteIndex("R02");
    ASSERT_GE(route, 0);
    // The route's stops are held as indexes, so they are turned back into ids to compare. The
    // return trip runs C, B, A, yet the route still lists its stops in the outward order, each
    // once.
    std::vector<QString> order;
    for (const int32_t s : after.routeStops[size_t(route)])
        order.push_back(after.stops[size_t(s)].id);
    EXPECT_EQ(order, (std::vector<QString>{"A", "B", "C"}));
}

TEST_F(RouteFeed, ThirdEditionWritesPatternsAndTheirIdsOnTrips)
{
    const feed::Reading reading = Read();
    const feed::RoutePlan plan = feed::PlanNewRoute(folder, reading, Spec(reading), Edition::Third);
    ASSERT_TRUE(plan.ok) << plan.error.toStdString();
    // In this edition pattern_jp.txt takes the place of routes_jp.txt, and the last check makes
    // sure that the latter is not written as well.
    EXPECT_EQ(plan.FileNames(), QStringList({"routes.txt", "pattern_jp.txt", "trips.txt", "stop_times.txt"}));
    ASSERT_TRUE(feed::WriteNewRoute(plan));
    const QByteArray patterns = Written("pattern_jp.txt");
    // Each direction has a row of its own with origin and destination exchanged. The line break in
    // front ties the match to the start of a row.
    EXPECT_TRUE(patterns.contains("\r\nR02_1,,駅前,,病院"));
    EXPECT_TRUE(patterns.contains("\r\nR02_2,,病院,,駅前"));
    EXPECT_TRUE(patterns.startsWith("\xEF\xBB\xBFjp_pattern_id,")) << patterns.toStdString();
    // The new trips carry the pattern's id in an added column; here trip and pattern share the
    // same text, R02_1 and R02_2. T1 was there before and gets no pattern.
    EXPECT_EQ(Written("trips.txt"), QByteArray("route_id,service_id,trip_id,direction_id,jp_pattern_id\n"
                                               "R01,WD,T1,,\n"
                                               "R02,WD,R02_1,0,R02_1\n"
                                               "R02,WD,R02_2,1,R02_2\n"));
    EXPECT_FALSE(Written("routes_jp.txt").size());
}

TEST_F(RouteFeed, FirstEditionMakesARoutePerPattern)
{
    const feed::Reading reading = Read();
    const feed::RoutePlan plan = feed::PlanNewRoute(folder, reading, Spec(reading), Edition::First);
    ASSERT_TRUE(plan.ok) << plan.error.toStdString();
    // The return pattern is a route of its own here, so two ids are used up. Trips are numbered
    // within their route, which makes the return trip R03_1 and not R03_2, still with direction 1.
    EXPECT_EQ(plan.routeIds, QStringList({"R02", "R03"}));
    ASSERT_TRUE(feed::WriteNewRoute(plan));
    EXPECT_TRUE(Written("routes_jp.txt").endsWith("R02,,駅前,,病院\r\nR03,,病院,,駅前\r\n"));
    EXPECT_TRUE(Written("trips.txt").endsWith("R02,WD,R02_1,0\nR03,WD,R03_1,1\n"));
}

TEST_F(RouteFeed, WithoutADepartureOnlyTheRouteAndItsPatterns)
{
    const feed::Reading reading = Read();
    feed::RouteSpec spec = Spec(reading);
    // An empty day type means no trips at all, so trips.txt and stop_times.txt are left out even
    // though the departure times are still set. The return pattern is still asked for.
    spec.dayType.clear();
    const feed::RoutePlan plan = feed::PlanNewRoute(folder, reading, spec, Edition::Third);
    ASSERT_TRUE(plan.ok) << plan.error.toStdString();
    EXPECT_EQ(plan.FileNames(), QStringList({"routes.txt", "pattern_jp.txt"}));
}

TEST_F(RouteFeed, RefusedWithNothingWritten)
{
    const feed::Reading reading = Read();
    struct Case
    {
        const char *what;
        // Changes one thing in a spec that is otherwise accepted, so that the refusal can come
        // only from that change.
        std::function<void(feed::RouteSpec &)> change;
        const char *error;
    };
    // A departure of -1 stands for none. It is an error here because a day type is set; with no
    // day type the plan goes through without trips, as in the test above.
    const Case cases[] = {
        {"one stop", [&](feed::RouteSpec &s) { s.stops.resize(1); }, "2つ以上"},
        {"an id the feed has", [](feed::RouteSpec &s) { s.routeId = "R01"; }, "R01"},
        {"a day type without a service", [](feed::RouteSpec &s) { s.dayType = "土曜"; }, "土曜"},
        {"no departure", [](feed::RouteSpec &s) { s.departure = -1; }, "発車時刻"},
        {"a colour not hex", [](feed::RouteSpec &s) { s.color = "blue"; }, "16進数"},
    };
    for (const Case &c : cases) {
        feed::RouteSpec spec = Spec(reading);
        c.change(spec);
        const feed::RoutePlan plan = feed::PlanNewRoute(folder, reading, spec, Edition::Third);
        EXPECT_FALSE(plan.ok) << c.what;
        // Each message starts with × and has to name its own cause, so a case refused for some
        // other reason does not pass.
        EXPECT_TRUE(plan.error.startsWith("×") && plan.error.contains(QString::fromUtf8(c.error))) << plan.error.toStdString();
        EXPECT_TRUE(plan.files.empty()) << c.what;
    }
    // Looked at once after all cases: planning alone must not create the folder, whether or not
    // the plan is refused.
    EXPECT_FALSE(QDir(changedfolder::ChangedFolderOf(folder)).exists());
}

} // namespace
