// Stops as people look them up: the poles of one name without a station are
// one entry counting those with departures, poles without one are not
// offered, and the timetable of the poles together says each departure's
// のりば (platform_code, else its place among them); a trip's
// jp_trip_desc_symbol stands by its minute with jp_trip_desc in the legend.
#include "feed/timetable.h"
#include "timetable_fixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

feed::Reading ReadPoles(const QTemporaryDir &dir)
{
    const QString folder = dir.path();
    timetabletest::Write(folder + "/stops.txt", "stop_id,stop_name,stop_lat,stop_lon,location_type,parent_station,platform_code\r\n"
                                                "T1,天満屋,34.66,133.93,0,,\r\n"
                                                "T2,天満屋,34.66,133.93,0,,5\r\n"
                                                "T3,天満屋,34.66,133.93,0,,\r\n"
                                                "ST,駅,34.66,133.92,1,,\r\n"
                                                "ST_1,駅,34.66,133.92,0,ST,\r\n"
                                                "E,終点,34.70,133.90,0,,\r\n");
    timetabletest::Write(folder + "/routes.txt", "route_id,agency_id,route_short_name,route_long_name,route_type\r\nR,X,1,線,3\r\n");
    timetabletest::Write(folder + "/calendar.txt",
                         "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\r\n"
                         "W,1,1,1,1,1,0,0,20250401,20260331\r\n");
    timetabletest::Write(folder + "/trips.txt", "route_id,service_id,trip_id,jp_trip_desc,jp_trip_desc_symbol\r\n"
                                                "R,W,A,,\r\nR,W,B,大学経由,◎\r\nR,W,C,,\r\n");
    timetabletest::Write(folder + "/stop_times.txt", "trip_id,arrival_time,departure_time,stop_id,stop_sequence\r\n"
                                                     "A,07:05:00,07:05:00,T1,1\r\nA,07:30:00,07:30:00,E,2\r\n"
                                                     "B,07:10:00,07:10:00,T2,1\r\nB,07:40:00,07:40:00,E,2\r\n"
                                                     "C,08:00:00,08:00:00,ST_1,1\r\nC,08:20:00,08:20:00,T3,2\r\n");
    feed::Reading reading;
    QString error;
    EXPECT_TRUE(feed::ReadFeed(folder, {}, reading, error)) << error.toStdString();
    return reading;
}

TEST(StopEntries, PolesOfOneNameAreOneEntryWithTheirPlatforms)
{
    QTemporaryDir dir;
    const feed::Reading r = ReadPoles(dir);
    const std::vector<feed::StopEntry> entries = feed::StopEntries(r);
    QStringList texts;
    for (const auto &e : entries)
        texts << e.Text(r);
    // The station first; T3 (where a trip only ends) and E are not offered.
    EXPECT_EQ(texts, (QStringList{"駅　ST", "天満屋（2のりば）", "駅　ST_1"}));
    const feed::StopEntry &temmaya = entries[1];
    ASSERT_EQ(temmaya.stops, (std::vector<int>{r.StopIndex("T1"), r.StopIndex("T2")}));
    EXPECT_EQ(temmaya.departures, 2);
    EXPECT_EQ(feed::PlatformOf(r, temmaya.stops, 0), QStringLiteral("1"));
    EXPECT_EQ(feed::PlatformOf(r, temmaya.stops, 1), QStringLiteral("5"));

    feed::StopTimetable table = feed::BuildStopTimetable(r, temmaya.stops, feed::DaysOfPeriodHolding(r, QDate(2025, 6, 2)));
    table.poleMarks = true;
    const std::vector<QStringList> cells = feed::StopTimetableCells(r, table);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0], (QStringList{"時", "平日"}));
    EXPECT_EQ(cells[1], (QStringList{"7", "05① 10◎⑤"}));
    // Then the note of the holidays that run the weekdays' timetable.
    const QStringList legend = feed::MarkLegend(r, table);
    EXPECT_EQ(legend.mid(0, 3), (QStringList{"◎：大学経由", "①：1番のりば（T1）", "⑤：5番のりば（T2）"}));
    EXPECT_EQ(legend.size(), 4);
    EXPECT_TRUE(legend.value(3).endsWith(QStringLiteral("は平日の時刻で運行"))) << legend.value(3).toStdString();
}

} // namespace
