// Timetables from a small feed that holds what matters: a trip's last stop
// (no departure), pickup_type 1, 25時, two trips at the same minute, a station
// with two poles, a route whose trips skip stops and pass a stop twice.
#include "app/timetable_command.h"
#include "feed/timetable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void Write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Station ST with poles ST_1 (towards 市役所) and ST_2 (back); A, B, C on
// the way. Route R1 runs ST_1 → A → B → C, some trips skipping A or B; R2
// leaves ST_2 for the hospital. Services: 平日 (calendar) and 土日
// (calendar_dates only), named in that order.
void WriteTimetableFeed(const QString &folder)
{
    Write(folder + "/stops.txt",
          "stop_id,stop_name,stop_lat,stop_lon,location_type,parent_station\r\n"
          "ST,駅前,35.0,135.0,1,\r\n"
          "ST_1,駅前,35.0001,135.0,0,ST\r\n"
          "ST_2,駅前,35.0002,135.0,0,ST\r\n"
          "A,一丁目,35.01,135.0,0,\r\n"
          "B,二丁目,35.02,135.0,0,\r\n"
          "C,市役所,35.03,135.0,0,\r\n"
          "H,病院,35.0,135.03,0,\r\n");
    Write(folder + "/routes.txt",
          "route_id,agency_id,route_short_name,route_long_name,route_type\r\n"
          "R1,X,1,市役所線,3\r\nR2,X,2,病院線,3\r\n");
    Write(folder + "/calendar.txt",
          "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\r\n"
          "平日,1,1,1,1,1,0,0,20260401,20270331\r\n");
    Write(folder + "/calendar_dates.txt", "service_id,date,exception_type\r\n土日,20260404,1\r\n平日,20260429,2\r\n");
    Write(folder + "/feed_info.txt",
          "feed_publisher_name,feed_publisher_url,feed_lang,feed_start_date,feed_end_date\r\n"
          "テストバス,http://example.jp,ja,20260401,20270331\r\n");
    Write(folder + "/trips.txt",
          "route_id,service_id,trip_id,trip_headsign,direction_id\r\n"
          "R1,平日,T1,市役所,0\r\n"     // 07:05 all stops
          "R1,平日,T2,市役所,0\r\n"     // 07:05 too, skips A
          "R1,平日,T3,市役所,0\r\n"     // 25:10, skips B
          "R1,土日,T4,市役所,0\r\n"     // 09:30
          "R2,平日,T5,病院,0\r\n"       // 07:40 from ST_2
          "R1,平日,T6,市役所,0\r\n"     // 08:00 pickup_type 1 at ST_1
          "R1,平日,T7,駅前,1\r\n");     // back: ends at ST_1
    Write(folder + "/stop_times.txt",
          "trip_id,arrival_time,departure_time,stop_id,stop_sequence,pickup_type,drop_off_type\r\n"
          "T1,07:05:00,07:05:00,ST_1,1,,\r\n"
          "T1,07:10:00,07:10:00,A,2,,\r\n"
          "T1,07:15:00,07:15:00,B,3,,\r\n"
          "T1,07:20:00,07:20:00,C,4,,\r\n"
          "T2,07:05:30,07:05:30,ST_1,1,,\r\n"
          "T2,07:14:00,07:14:00,B,3,,\r\n"
          "T2,07:19:00,07:19:00,C,4,,\r\n"
          "T3,25:10:00,25:10:00,ST_1,1,,\r\n"
          "T3,25:15:00,25:15:00,A,2,,\r\n"
          "T3,25:25:00,25:25:00,C,4,,\r\n"
          "T4,9:30:00,9:30:00,ST_1,1,0,0\r\n"
          "T4,09:40:00,09:40:00,C,4,,\r\n"
          "T5,07:40:00,07:40:00,ST_2,1,,\r\n"
          "T5,07:55:00,07:55:00,H,2,,\r\n"
          "T6,08:00:00,08:00:00,ST_1,1,1,\r\n"
          "T6,08:20:00,08:20:00,C,2,,\r\n"
          "T7,18:00:00,18:00:00,C,1,,\r\n"
          "T7,18:20:00,18:20:00,ST_1,2,,\r\n");
}

struct Fixture : ::testing::Test
{
    void SetUp() override
    {
        WriteTimetableFeed(dir.path());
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

TEST_F(Timetable, ATimeBeforeTheOneBeforeItIsBackwards)
{
    Write(dir.filePath("stop_times.txt"),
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
    Write(dir.filePath("translations.txt"),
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

TEST_F(Timetable, Times)
{
    EXPECT_EQ(feed::ParseTime("07:05:00"), 7 * 3600 + 300);
    EXPECT_EQ(feed::ParseTime("7:05:09"), 7 * 3600 + 309);
    EXPECT_EQ(feed::ParseTime("25:10:00"), 25 * 3600 + 600);
    for (const char *bad : {"", "7:5:00", "07:60:00", "07:05", "aa:bb:cc", "100:00:00", "07-05-00"})
        EXPECT_EQ(feed::ParseTime(bad), -1) << bad;
    EXPECT_EQ(feed::TimeText(25 * 3600 + 600 + 5), QStringLiteral("25:10:05"));
}

TEST_F(Timetable, CommandPrintsTheStopOrSaysWhyNot)
{
    const auto run = [&](const QString &stop, const QString &path, QString &err) {
        std::FILE *out = std::tmpfile();
        std::FILE *errFile = std::tmpfile();
        const int status = RunTimetableCommand(stop, path, out, errFile);
        const auto read = [](std::FILE *f) {
            std::rewind(f);
            QByteArray bytes;
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                bytes.append(buffer, qsizetype(n));
            std::fclose(f);
            return QString::fromUtf8(bytes);
        };
        const QString text = read(out);
        err = read(errFile);
        return std::make_pair(status, text);
    };
    QString err;
    const auto [status, text] = run(QStringLiteral("ST"), dir.path(), err);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(text, QStringLiteral("平日\t07\t05 05 40\n平日\t25\t10\n土日\t09\t30\n"));
    EXPECT_EQ(run(QStringLiteral("NOPE"), dir.path(), err).first, 2);
    EXPECT_TRUE(err.startsWith(QStringLiteral("×停留所「NOPE」"))) << err.toStdString();
    EXPECT_EQ(run(QStringLiteral("ST"), dir.filePath("none"), err).first, 2);
    EXPECT_TRUE(err.startsWith(QStringLiteral("×")));
}

} // namespace
