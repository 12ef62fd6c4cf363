// A route's timetable from a spreadsheet: the time forms and marks people
// write, stops named kana-blind or by id, a sheet either way round, every
// unreadable cell named before anything is written, trip ids by the feed's
// scheme, and --import-timetable's files, output and exit codes, read back
// through the stops' timetables.
#include "app/commands/import_timetable_command.h"
#include "app/commands/timetable_command.h"
#include "feed/sheet_running_times.h"
#include "feed/timetable.h"
#include "feed/timetable_sheet.h"
#include "feed/timetable_sheet_write.h"
#include "io/feed_source.h"
#include "command_capture.h"
#include "timetable_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <map>

namespace {

using timetabletest::Write;

// An unopenable file comes back as empty bytes, just like an empty one, so a comparison of two
// results says little unless one side is known to hold text.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Station ST (駅前) with poles ST_1 (out) and ST_2 (back), both used by R1;
// A and B written in kana as operators sometimes do. R1's trips are
// numbered R1_001.., R2's X9; R3 has none. 平日 and 土日 in calendar.txt.
void WriteSheetFeed(const QString &folder)
{
    // The names differ in script on purpose: てんまや is hiragana and ﾊﾞｽｾﾝﾀｰ half-width katakana, so
    // a sheet that writes テンマヤ or ばすせんたー matches only if the names are folded first. Both poles
    // and the station are called 駅前, which makes that name alone ambiguous on R1.
    Write(folder + "/stops.txt",
          "\xEF\xBB\xBF" "stop_id,stop_name,stop_lat,stop_lon,location_type,parent_station\n"
          "ST,駅前,35.0,135.0,1,\n"
          "ST_1,駅前,35.0001,135.0,0,ST\n"
          "ST_2,駅前,35.0002,135.0,0,ST\n"
          "A,てんまや,35.01,135.0,0,\n"
          "B,ﾊﾞｽｾﾝﾀｰ,35.02,135.0,0,\n"
          "C,市役所,35.03,135.0,0,\n"
          "H,病院,35.0,135.03,0,\n"
          "1001,市役所北,35.04,135.0,0,\n");   // an id that reads as 10:01
    Write(folder + "/routes.txt",
          "route_id,agency_id,route_short_name,route_long_name,route_type\n"
          "R1,X,1,市役所線,3\nR2,X,2,病院線,3\nR3,X,3,新線,3\n");
    Write(folder + "/calendar.txt",
          "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n"
          "平日,1,1,1,1,1,0,0,20260401,20270331\n"
          "土日,0,0,0,0,0,1,1,20260401,20270331\n");
    // The two R1 trips run opposite ways and carry different pattern ids. An imported trip that
    // starts at ST_1 and ends at C can therefore be checked to take direction 0 and P1 rather than
    // 1 and P2.
    Write(folder + "/trips.txt",
          "\xEF\xBB\xBF" "route_id,service_id,trip_id,trip_headsign,direction_id,jp_pattern_id\n"
          "R1,平日,R1_001,市役所,0,P1\n"
          "R1,平日,R1_002,駅前,1,P2\n"
          "R2,平日,X9,病院,0,P3\n");
    Write(folder + "/stop_times.txt",
          "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n"
          "R1_001,07:00:00,07:00:00,ST_1,1\n"
          "R1_001,07:05:00,07:05:00,A,2\n"
          "R1_001,07:10:00,07:10:00,B,3\n"
          "R1_001,07:20:00,07:20:00,C,4\n"
          "R1_002,08:00:00,08:00:00,C,1\n"
          "R1_002,08:10:00,08:10:00,B,2\n"
          "R1_002,08:15:00,08:15:00,A,3\n"
          "R1_002,08:20:00,08:20:00,ST_2,4\n"
          "X9,09:00:00,09:00:00,ST_2,1\n"
          "X9,09:10:00,09:10:00,H,2");   // no line end after the last row
}

// Each test gets its own temporary folder with the feed in a subfolder of it, so the "feed(変更)"
// folder that the import command writes next to the feed also lies inside the temporary folder and
// goes away with it.
struct Sheet : ::testing::Test
{
    void SetUp() override
    {
        WriteSheetFeed(dir.path() + "/feed");
        ReadBack();
    }
    // Loads the feed folder into the members. SetUp calls it once, and a test that rewrites a feed
    // file must call it again, since the helpers and the calls under test work on these members
    // and not on the disk. A failed ASSERT here leaves only this function; the calling test body
    // goes on.
    void ReadBack()
    {
        QString error;
        // Starts from an empty Reading, so that nothing of the feed read before a rewrite can
        // linger in the new one.
        reading = feed::Reading();
        ASSERT_TRUE(feed::ReadFeed(dir.path() + "/feed", {}, reading, error)) << error.toStdString();
        bool zip = false;
        const std::unique_ptr<io::FeedSource> source = io::OpenFeedSource(dir.path() + "/feed", zip, error);
        // The source is tested before it is dereferenced. trips.txt is read a second time here, as
        // plain text columns, because ReadTimetableSheet takes that table besides the Reading.
        ASSERT_TRUE(source && feed::ReadTextTable(*source, "trips.txt", trips, error)) << error.toStdString();
    }
    // Runs the text through the same cell splitting as a pasted sheet and then through the reader,
    // without writing a file. The default day type 土日祝 is not a service_id: it has to be resolved
    // to the service 土日.
    feed::SheetImport Import(const QString &text, const QString &route = "R1", const QString &dayType = "土日祝")
    {
        feed::SheetOptions options;
        options.route = reading.RouteIndex(route.toUtf8());
        options.dayType = dayType;
        return feed::ReadTimetableSheet(reading, feed::SheetCellsOfText(text), options, trips);
    }
    // Turns stop indexes into ids, so expected values can be written as in stops.txt and do not
    // depend on the order of its rows.
    QStringList StopIds(const feed::SheetTrip &trip) const
    {
        QStringList ids;
        for (const int s : trip.stops)
            ids << reading.stops[size_t(s)].id;
        return ids;
    }
    QTemporaryDir dir;
    feed::Reading reading;
    feed::TextTable trips;   // for the route's jp_pattern_id
};

// Seconds since the start of the service day. Hours may pass 24: H(25, 10) is 90600.
constexpr int H(int hours, int minutes) { return hours * 3600 + minutes * 60; }

TEST(SheetTime, EveryFormAndMark)
{
    using K = feed::SheetTime;
    struct Case
    {
        const char *cell;
        K::Kind kind;
        int seconds;
    };
    // The rows mark out where reading stops. Minutes need two digits below 60, so "7.05" and "705"
    // are times while "7.5", "7:6" and "760" are not; only the 時分 form takes a single digit, as in
    // "7時5分". Hours run past midnight, 25:10 being fine, but 48:00 is refused. "0:00" is a real
    // time of 0 seconds, so zero must not be taken for an empty cell.
    const Case cases[] = {
        {"7:05", K::Time, H(7, 5)},       {"07:05", K::Time, H(7, 5)},     {"705", K::Time, H(7, 5)},
        {"7.05", K::Time, H(7, 5)},       {"7時05分", K::Time, H(7, 5)},   {"7時5分", K::Time, H(7, 5)},
        {"07:05:00", K::Time, H(7, 5)},   {"07:05:30", K::Time, H(7, 5) + 30},
        {"７：０５", K::Time, H(7, 5)},   {"７時０５分", K::Time, H(7, 5)}, {" 1230 ", K::Time, H(12, 30)},
        {"25:10", K::Time, H(25, 10)},    {"0:00", K::Time, 0},
        {"レ", K::Passed, -1},            {"ﾚ", K::Passed, -1},            {"↓", K::Passed, -1},
        {"|", K::Passed, -1},             {"｜", K::Passed, -1},
        {"", K::NotServed, -1},           {"  ", K::NotServed, -1},        {"=", K::NotServed, -1},
        {"＝", K::NotServed, -1},
        {"7:6", K::Unreadable, -1},       {"7:60", K::Unreadable, -1},     {"760", K::Unreadable, -1},
        {"48:00", K::Unreadable, -1},     {"7.5", K::Unreadable, -1},      {"12345", K::Unreadable, -1},
        {"7", K::Unreadable, -1},         {"運休", K::Unreadable, -1},     {"7:05頃", K::Unreadable, -1},
    };
    for (const Case &c : cases) {
        const feed::SheetTime t = feed::ReadSheetTime(QString::fromUtf8(c.cell));
        EXPECT_EQ(t.kind, c.kind) << c.cell;
        // Seconds are compared for times only; the -1 in the other rows just fills the column.
        if (c.kind == K::Time) {
            EXPECT_EQ(t.seconds, c.seconds) << c.cell;
        }
        // A reason is given exactly when the cell is unreadable. A pass or an unserved stop is a
        // valid reading and carries none.
        EXPECT_EQ(t.why.isEmpty(), c.kind != K::Unreadable) << c.cell;
    }
}

TEST(SheetCells, TabsAsCopiedElseCsv)
{
    // One tab anywhere makes the text tab-separated. Quotes are undone (a doubled quote becomes
    // one), a trailing tab yields an empty last cell, and the final line end adds no empty row.
    EXPECT_EQ(feed::SheetCellsOfText("a\tb\r\n\"c\"\"d\"\t\r\n"),
              (feed::SheetCells{{"a", "b"}, {"c\"d", ""}}));
    // Without a tab the comma separates, a quoted comma stays in its cell, and a lone CR ends a
    // row just as LF does.
    EXPECT_EQ(feed::SheetCellsOfText("a,\"b,c\"\rd\n"), (feed::SheetCells{{"a", "b,c"}, {"d"}}));
    // Column names count from 0 as a spreadsheet letters them: 25 is the last single letter, and
    // 26 starts again with two.
    EXPECT_EQ(feed::ColumnName(0), "A");
    EXPECT_EQ(feed::ColumnName(25), "Z");
    EXPECT_EQ(feed::ColumnName(26), "AA");
}

TEST_F(Sheet, StopsDownNamedKanaBlindWithPassesAndShortTrips)
{
    // A heading row of trip numbers; names in hiragana, katakana and
    // half-width against the feed's; a pass, a trip that ends early.
    const feed::SheetImport import = Import(QStringLiteral("停留所\t1\t2\t3\n"
                                                           "駅前(ST_1)\t6:30\t7:30\t\n"
                                                           "テンマヤ\tレ\t7:35\t8:00\n"
                                                           "ばすせんたー\t6:40\t↓\t8:05\n"
                                                           "市役所\t6:50\t7:50\t=\n"));
    ASSERT_TRUE(import.Ok()) << import.Messages().join('\n').toStdString();
    EXPECT_FALSE(import.transposed);
    // 土日 is chosen for 土日祝 because its calendar row runs on Saturday and Sunday.
    EXPECT_EQ(reading.services[size_t(import.service)], "土日");
    ASSERT_EQ(import.trips.size(), 3u);
    const feed::SheetTrip &first = import.trips[0];
    // R1's highest number is R1_002, so the next is 3, padded to the same three digits.
    EXPECT_EQ(first.id, "R1_003");
    // The レ at テンマヤ drops A from the trip altogether; no stop without a time is kept.
    EXPECT_EQ(StopIds(first), (QStringList{"ST_1", "B", "C"}));
    EXPECT_EQ(first.seconds, (std::vector<int>{H(6, 30), H(6, 40), H(6, 50)}));
    // The sequence numbers keep the place of the passed stop: A would have been 2, so the trip
    // runs 1, 3, 4 and stays in step with trips that do call there.
    EXPECT_EQ(first.sequences, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(first.headsign, "市役所");
    // Same ends as R1_001: its direction and pattern.
    EXPECT_EQ(first.direction, 0);
    EXPECT_EQ(first.patternId, "P1");
    EXPECT_EQ(import.trips[1].id, "R1_004");
    EXPECT_EQ(StopIds(import.trips[1]), (QStringList{"ST_1", "A", "C"}));
    // Ends at the bus centre: named after it, the way R1_001 runs.
    const feed::SheetTrip &last = import.trips[2];
    // The blank first cell and the "=" in the last one both mean not served, so they shorten the
    // trip at its two ends.
    EXPECT_EQ(StopIds(last), (QStringList{"A", "B"}));
    // The headsign is the last stop's name as the feed spells it, half-width, and not ばすせんたー as
    // the sheet has it.
    EXPECT_EQ(last.headsign, "ﾊﾞｽｾﾝﾀｰ");
    EXPECT_EQ(last.direction, 0);
    // No R1 trip runs from A to B, so there is no pattern to take over, although the direction can
    // still be told from the order of the stops.
    EXPECT_TRUE(last.patternId.isEmpty());
}

TEST_F(Sheet, TransposedSheetIsTheSameTrips)
{
    const QString down = QStringLiteral("駅前(ST_1)\t6:30\t7:30\n"
                                        "てんまや\t6:35\tレ\n"
                                        "ﾊﾞｽｾﾝﾀｰ\t6:40\t7:40\n"
                                        "市役所\t6:50\t7:50\n");
    // The same trips with stops across the top. Each row is now a trip, and the first column holds
    // trip numbers that must not be read as times or stops.
    const QString across = QStringLiteral("便\t駅前(ST_1)\tてんまや\tﾊﾞｽｾﾝﾀｰ\t市役所\n"
                                          "1\t6:30\t6:35\t6:40\t6:50\n"
                                          "2\t7:30\tレ\t7:40\t7:50\n");
    const feed::SheetImport a = Import(down);
    const feed::SheetImport b = Import(across);
    ASSERT_TRUE(a.Ok() && b.Ok()) << b.Messages().join('\n').toStdString();
    EXPECT_FALSE(a.transposed);
    EXPECT_TRUE(b.transposed);
    ASSERT_EQ(a.trips.size(), 2u);
    ASSERT_EQ(b.trips.size(), 2u);
    // Stops, times and sequence numbers must agree trip by trip; the second trip passes A, so its
    // numbers must have the same gap in both layouts.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(StopIds(a.trips[i]), StopIds(b.trips[i]));
        EXPECT_EQ(a.trips[i].seconds, b.trips[i].seconds);
        EXPECT_EQ(a.trips[i].sequences, b.trips[i].sequences);
    }
    // A cell of the transposed sheet is named where it stands in it.
    const feed::SheetImport bad = Import(QStringLiteral("便\t駅前(ST_1)\t市役所\n1\t6:30\t6:3x\n"));
    // The trip is left with one readable time, yet only the bad cell is reported: an unreadable
    // cell does not also bring up the complaint about a trip of a single time. The cell is row 1,
    // column 2 counted from 0, which the message shows as row 2, column C.
    ASSERT_EQ(bad.problems.size(), 1u);
    EXPECT_EQ(bad.problems[0].Message(), QStringLiteral("×2行目・C列「6:3x」：時刻として読めません。"));
}

TEST_F(Sheet, NoNamesTakeTheLongestTripsOrder)
{
    // Four lines without names fit R1's four-stop trips. Both the outward and the return trip have
    // four stops, and the outward order is the one expected.
    const feed::SheetImport import = Import(QStringLiteral("6:30\t7:30\n6:35\tレ\n6:40\t7:40\n6:50\t7:50\n"));
    ASSERT_TRUE(import.Ok()) << import.Messages().join('\n').toStdString();
    ASSERT_EQ(import.trips.size(), 2u);
    EXPECT_EQ(StopIds(import.trips[0]), (QStringList{"ST_1", "A", "B", "C"}));
    EXPECT_EQ(StopIds(import.trips[1]), (QStringList{"ST_1", "B", "C"}));
    // Lines that are not the route's stops cannot be placed.
    const feed::SheetImport shorter = Import(QStringLiteral("6:30\n6:35\n"));
    ASSERT_EQ(shorter.problems.size(), 1u);
    // Row -1 marks a problem of the whole sheet, with no cell to point at.
    EXPECT_EQ(shorter.problems[0].row, -1);
    EXPECT_TRUE(shorter.problems[0].why.contains(QStringLiteral("行の数（2）"))) << shorter.problems[0].why.toStdString();
}

TEST_F(Sheet, AmbiguousNameNamedByIdInBracketsOrColumn)
{
    // ST_1 and ST_2 are both 駅前 on R1.
    const feed::SheetImport plain = Import(QStringLiteral("駅前\t6:30\n市役所\t6:50\n"));
    // The name is refused rather than guessed, and the reason lists both poles so that the user
    // can copy the right id. 市役所 is clear by itself, yet no trip comes out while any problem
    // stands.
    ASSERT_EQ(plain.problems.size(), 1u);
    EXPECT_EQ(plain.problems[0].row, 0);
    EXPECT_EQ(plain.problems[0].column, 0);
    EXPECT_EQ(plain.problems[0].text, "駅前");
    EXPECT_TRUE(plain.problems[0].why.contains(QStringLiteral("ST_1、ST_2"))) << plain.problems[0].why.toStdString();
    EXPECT_TRUE(plain.trips.empty());

    struct Case
    {
        const char *sheet;
        const char *pole;
    };
    // Each sheet settles the pole in another way. In the third, the id cell beside 市役所 is empty:
    // an id is needed only where the name does not decide.
    const Case cases[] = {
        {"駅前(ST_2)\t6:30\n市役所\t6:50\n", "ST_2"},
        {"駅前（ST_2）\t6:30\n市役所\t6:50\n", "ST_2"},   // full-width brackets
        {"停留所\tstop_id\t\n駅前\tST_2\t6:30\n市役所\t\t6:50\n", "ST_2"},
        {"stop_id\t\nST_1\t6:30\nC\t6:50\n", "ST_1"},   // ids alone
    };
    for (const Case &c : cases) {
        const feed::SheetImport import = Import(QString::fromUtf8(c.sheet));
        ASSERT_TRUE(import.Ok()) << c.sheet << import.Messages().join('\n').toStdString();
        ASSERT_EQ(import.trips.size(), 1u) << c.sheet;
        EXPECT_EQ(StopIds(import.trips[0]), (QStringList{c.pole, "C"})) << c.sheet;
    }
    // Ids that look like times are ids in their column, or in a first
    // column that names stops more than it holds times.
    for (const char *sheet : {"stop_id\t\nST_1\t6:30\n1001\t6:50\n", "ST_1\t6:30\nC\t6:40\n1001\t6:50\n"}) {
        const feed::SheetImport import = Import(QString::fromUtf8(sheet));
        // No trip of R1 calls at 1001, and still it is accepted: an id names its stop outright,
        // while a name that is not among the route's stops is an error, as 病院 is in
        // EveryUnreadableCellNamedAndNoTrips.
        ASSERT_TRUE(import.Ok()) << sheet << import.Messages().join('\n').toStdString();
        ASSERT_EQ(import.trips.size(), 1u) << sheet;
        EXPECT_EQ(StopIds(import.trips[0]).back(), "1001") << sheet;
    }
    // An id that is not the named stop's, or not a pole, is an error of its cell.
    const feed::SheetImport wrong = Import(QStringLiteral("停留所\tstop_id\t\n駅前\tC\t6:30\n市役所\tST\t6:50\n"));
    // Both lines are reported, each at the cell at fault. C is the id of 市役所, so the first problem
    // sits on the name 駅前 and gives C's real name; ST is a station and not a pole, so the second
    // sits on the id.
    ASSERT_EQ(wrong.problems.size(), 2u);
    EXPECT_EQ(wrong.problems[0].column, 0);
    EXPECT_TRUE(wrong.problems[0].why.contains(QStringLiteral("市役所")));
    EXPECT_EQ(wrong.problems[1].text, "ST");
    EXPECT_EQ(wrong.problems[1].column, 1);
}

TEST_F(Sheet, EveryUnreadableCellNamedAndNoTrips)
{
    // One sheet with four separate mistakes: 6:20 after 6:30, a letter O in 7:3O, a third trip
    // with 8:00 alone, and 病院, where R1 does not stop. All must be found in one pass.
    const feed::SheetImport import = Import(QStringLiteral("駅前(ST_1)\t6:30\t7:3O\t8:00\n"
                                                           "てんまや\t6:20\t7:35\t\n"
                                                           "市役所\t6:50\t7:50\t\n"
                                                           "病院\t7:00\t\t\n"));
    EXPECT_TRUE(import.trips.empty());
    // Keyed by cell, counted from 0, so the checks do not depend on the order in which problems
    // are reported.
    std::map<std::pair<int, int>, QString> got;
    for (const feed::SheetProblem &p : import.problems)
        got[{p.row, p.column}] = p.why;
    const auto at = [&](int row, int column) { return got[std::make_pair(row, column)]; };
    // The count comes before the lookups because operator[] adds an empty entry for a cell that is
    // missing.
    ASSERT_EQ(got.size(), 4u) << import.Messages().join('\n').toStdString();
    EXPECT_TRUE(at(1, 1).contains(QStringLiteral("6:30"))) << at(1, 1).toStdString();   // earlier than the stop before
    EXPECT_EQ(at(0, 2), QStringLiteral("時刻として読めません。"));
    EXPECT_TRUE(at(0, 3).contains(QStringLiteral("一つ")));   // a trip of one time
    EXPECT_TRUE(at(3, 0).contains(QStringLiteral("系統")));   // not a stop of the route
    EXPECT_TRUE(import.Messages().contains(QStringLiteral("×1行目・C列「7:3O」：時刻として読めません。")))
        << import.Messages().join('\n').toStdString();
}

TEST_F(Sheet, ServiceOfTheDayTypeOrAskForTheCalendar)
{
    EXPECT_EQ(reading.services[size_t(Import("駅前(ST_1)\t6:30\n市役所\t6:50\n", "R1", "平日").service)], "平日");
    // 土日 runs on Saturdays but on Sundays too, so it is not a service of the day type 土曜 and must
    // not be used for it. The message names no row or column, since no cell is wrong.
    const feed::SheetImport saturday = Import("駅前(ST_1)\t6:30\n市役所\t6:50\n", "R1", "土曜");
    ASSERT_EQ(saturday.problems.size(), 1u);
    EXPECT_EQ(saturday.problems[0].Message(),
              QStringLiteral("×曜日区分「土曜」の運行日が calendar.txt にありません。先に運行日を作ってください。"));
    EXPECT_FALSE(Import("駅前(ST_1)\t6:30\n市役所\t6:50\n", "R1", "").Ok());   // two services: which?
}

TEST_F(Sheet, TripIdsByTheFeedsScheme)
{
    EXPECT_EQ(feed::NextTripIds(reading, reading.RouteIndex("R1"), 2), (QStringList{"R1_003", "R1_004"}));
    // The prefix comes from the route's trip id and not from its route_id, and the number may grow
    // by a digit: X9 is followed by X10.
    EXPECT_EQ(feed::NextTripIds(reading, reading.RouteIndex("R2"), 2), (QStringList{"X10", "X11"}));
    // No trips: route_id and a number.
    EXPECT_EQ(feed::NextTripIds(reading, reading.RouteIndex("R3"), 2), (QStringList{"R3_1", "R3_2"}));
    // A route without a scheme of its own: route_id and a number, after the
    // feed's highest of that prefix (R1_001, R1_002 are R1's).
    Write(dir.path() + "/feed/trips.txt",
          "route_id,service_id,trip_id\nR1,平日,朝一\nR1,平日,R1_002\nR2,平日,X9\nR3,平日,R3_7\n");
    ReadBack();
    // 朝一 has no number, so R1 as a whole shows no scheme. The fallback counts on from R1_002 but
    // without its padding, giving R1_3 and not R1_003.
    EXPECT_EQ(feed::NextTripIds(reading, reading.RouteIndex("R1"), 1), (QStringList{"R1_3"}));
    EXPECT_EQ(feed::NextTripIds(reading, reading.RouteIndex("R3"), 1), (QStringList{"R3_8"}));
}

TEST_F(Sheet, AFeedWithoutTripsTakesItsPoles)
{
    // The files are emptied, not removed, and the feed must still read, as ReadBack asserts.
    Write(dir.path() + "/feed/trips.txt", "");
    Write(dir.path() + "/feed/stop_times.txt", "");
    ReadBack();
    // 駅前 is two poles of the feed; 病院 is one.
    const feed::SheetImport import = Import(QStringLiteral("駅前(ST_2)\t9:00\n病院\t9:10\n"), "R3");
    ASSERT_TRUE(import.Ok()) << import.Messages().join('\n').toStdString();
    ASSERT_EQ(import.trips.size(), 1u);
    EXPECT_EQ(import.trips[0].id, "R3_1");
    // With no trip to compare against, the direction is unknown: -1 here, and an empty
    // direction_id field in the written row.
    EXPECT_EQ(import.trips[0].direction, -1);
    EXPECT_EQ(StopIds(import.trips[0]), (QStringList{"ST_2", "H"}));
    // New files: their header, a byte order mark and CR LF.
    feed::SheetFiles files;
    QString error;
    // The empty byte arrays stand for the present trips.txt and stop_times.txt; with nothing to
    // append to, whole files are made, header included.
    ASSERT_TRUE(feed::AppendSheetTrips(reading, import, {}, {}, files, error)) << error.toStdString();
    EXPECT_EQ(files.trips, "\xEF\xBB\xBF" "route_id,service_id,trip_id,trip_headsign,direction_id\r\nR3,土日,R3_1,病院,\r\n");
    // A sheet has one time per cell, so arrival and departure are written alike.
    EXPECT_EQ(files.stopTimes, "\xEF\xBB\xBF" "trip_id,arrival_time,departure_time,stop_id,stop_sequence\r\n"
                               "R3_1,09:00:00,09:00:00,ST_2,1\r\nR3_1,09:10:00,09:10:00,H,2\r\n");
}

TEST(SheetRows, AppendedAfterEveryByteInTheFilesOwnWay)
{
    // Fills a row by the header handed to it, so a value lands under its column whatever the
    // order. The value for b holds a comma to show that fields are quoted when needed.
    const auto rows = [](const QStringList &header) {
        QStringList row;
        for (const QString &name : header)
            row << (name == "b" ? QStringLiteral("x,y") : name);
        return std::vector<QStringList>{row};
    };
    struct Case
    {
        QByteArray before;
        QByteArray after;
    };
    // The byte order mark is a separate literal because a hex escape takes in every hex digit
    // after it, and the "a" of the header would become part of it. The second header has spaces
    // around b, which must be trimmed for the column to be known, while the old bytes keep them.
    const Case cases[] = {
        {"\xEF\xBB\xBF" "a,b\r\n1,2\r\n", "\xEF\xBB\xBF" "a,b\r\n1,2\r\na,\"x,y\"\r\n"},
        {"a, b \n\"1\",2", "a, b \n\"1\",2\na,\"x,y\"\n"},   // no last line end: one is added
        {"a,b\r", "a,b\ra,\"x,y\"\r"},
    };
    for (const Case &c : cases) {
        QByteArray out;
        QString error;
        ASSERT_TRUE(feed::AppendRows(c.before, "x.txt", {"a"}, {"a"}, rows, out, error)) << error.toStdString();
        EXPECT_EQ(out, c.after) << c.before.toStdString();
    }
    QByteArray out;
    QString error;
    // Bytes that are not UTF-8 are refused, since appending UTF-8 rows would leave a file in two
    // encodings.
    EXPECT_FALSE(feed::AppendRows("a,b\n\x89\x77,1\n", "x.txt", {"a"}, {"a"}, rows, out, error));   // Shift_JIS
    EXPECT_TRUE(error.contains(QStringLiteral("UTF-8"))) << error.toStdString();
    // The fourth argument lists columns the file must have. A missing one fails and is named,
    // instead of losing its values.
    EXPECT_FALSE(feed::AppendRows("a,b\n", "x.txt", {"a"}, {"c"}, rows, out, error));
    EXPECT_EQ(error, QStringLiteral("×x.txt に c の列がありません。"));
}

// ---- the command -------------------------------------------------------

commandtest::CommandRun ImportCommand(const QString &sheet, const QString &feed, const QString &route, const QString &dayType)
{
    // Runs the command with captured streams, so that exit status, output and messages can be
    // checked separately.
    return commandtest::Capture([&](std::FILE *out, std::FILE *err) {
        return RunImportTimetableCommand(sheet, feed, route, dayType, out, err);
    });
}

TEST_F(Sheet, CommandWritesAShiftJisCsvsTripsAndTheTimetablesShowThem)
{
    const QString feedDir = dir.path() + "/feed";
    const QString changed = dir.path() + "/feed(変更)";
    // Taken before the command runs, to show afterwards that the feed is untouched and that the
    // new files begin with the same bytes.
    const QByteArray tripsBefore = ReadAll(feedDir + "/trips.txt");
    const QByteArray timesBefore = ReadAll(feedDir + "/stop_times.txt");
    // As a Japanese spreadsheet saves it: Shift_JIS, CR LF, a heading row.
    const QString csv = QStringLiteral("停留所,1便,2便,3便\r\n"
                                       "駅前(ST_1),6:30,7:30,8:30\r\n"
                                       "テンマヤ,6:35,レ,8:35\r\n"
                                       "バスセンター,6:40,7:40,8:40\r\n"
                                       "市役所,6:50,7:50,\r\n");
    QStringEncoder encoder("Shift_JIS");
    // encode() returns an object that does its work when converted, so spelling out QByteArray
    // makes the encoding happen before hasError() is asked.
    const QByteArray bytes = encoder.encode(csv);
    ASSERT_FALSE(encoder.hasError());
    Write(dir.path() + "/土日.csv", bytes);

    const commandtest::CommandRun run = ImportCommand(dir.path() + "/土日.csv", feedDir, "R1", "土日祝");
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // Per trip: its id, its first departure and its number of stops. The second passes テンマヤ and
    // the third has no time at 市役所, so both have three.
    EXPECT_EQ(run.out, "R1_003\t06:30:00\t4\nR1_004\t07:30:00\t3\nR1_005\t08:30:00\t3\n");
    EXPECT_TRUE(run.err.startsWith(u'◎')) << run.err.toStdString();
    // The feed stays as it was; the changed folder's files keep every byte
    // before the new rows (the mark, the missing last line end made good).
    EXPECT_EQ(ReadAll(feedDir + "/trips.txt"), tripsBefore);
    const QByteArray trips = ReadAll(changed + "/trips.txt");
    EXPECT_TRUE(trips.startsWith(tripsBefore));
    EXPECT_EQ(trips.mid(tripsBefore.size()), "R1,土日,R1_003,市役所,0,P1\nR1,土日,R1_004,市役所,0,P1\n"
                                             "R1,土日,R1_005,ﾊﾞｽｾﾝﾀｰ,0,\n");
    const QByteArray times = ReadAll(changed + "/stop_times.txt");
    // stop_times.txt ended without a line end. One must come before the new rows, or the first of
    // them would run on from X9's last row.
    EXPECT_TRUE(times.startsWith(timesBefore + "\n"));
    // Only the two files that gained rows are written; the rest of the feed is not copied.
    EXPECT_EQ(QDir(changed).entryList(QDir::Files), (QStringList{"stop_times.txt", "trips.txt"}));

    // --timetable of each stop: its 土日祝 departures are exactly the
    // sheet's (a trip's last stop is no departure).
    const std::map<QString, QString> expected{
        {"ST_1", "土日祝\t06\t30\n土日祝\t07\t30\n土日祝\t08\t30\n"},
        {"A", "土日祝\t06\t35\n土日祝\t08\t35\n"},
        {"B", "土日祝\t06\t40\n土日祝\t07\t40\n"},
        {"C", ""},
    };
    // The path is the feed's own, whose trips.txt was just found unchanged, so these departures
    // can only come from the changed folder beside it.
    for (const auto &[stop, text] : expected) {
        const commandtest::CommandRun shown = commandtest::Capture([&](std::FILE *out, std::FILE *err) {
            return RunTimetableCommand(stop, feedDir, out, err);
        });
        ASSERT_EQ(shown.status, 0) << shown.err.toStdString();
        const QString &all = shown.out;
        QString weekend;
        // Keeps the departure lines of the weekend column. The 平日 lines fall away, and so do the 列
        // and 記号 lines, which start with those words.
        for (const QString &line : all.split(u'\n', Qt::SkipEmptyParts)) {
            if (!line.startsWith(QStringLiteral("土日祝\t")))
                continue;
            // A minute's marks (its destination's letter) follow its digits.
            QStringList fields = line.split(u'\t');
            if (fields.size() > 2) {
                QStringList minutes = fields[2].split(u' ');
                for (QString &minute : minutes) {
                    // Strips marks from the end, "40a" becoming "40". This relies on marks never
                    // holding a digit.
                    while (!minute.isEmpty() && !minute.back().isDigit())
                        minute.chop(1);
                }
                fields[2] = minutes.join(u' ');
            }
            weekend += fields.join(u'\t') + u'\n';
        }
        EXPECT_EQ(weekend, text) << stop.toStdString() << "\n" << all.toStdString();
    }
}

TEST_F(Sheet, CommandWritesNothingAndNamesTheCell)
{
    const QString feedDir = dir.path() + "/feed";
    const QString changed = dir.path() + "/feed(変更)";
    // The full-width ５ would be readable by itself; it is the x after it that spoils the cell. The
    // message has to quote the cell as typed, width included.
    Write(dir.path() + "/bad.tsv", "駅前(ST_1)\t6:30\t7:30\nてんまや\t6:35\t7:3５x\n市役所\t6:50\t7:50\n");
    const commandtest::CommandRun bad = ImportCommand(dir.path() + "/bad.tsv", feedDir, "R1", "土日祝");
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(bad.out.isEmpty());
    EXPECT_TRUE(bad.err.startsWith(QStringLiteral("×2行目・C列「7:3５x」：時刻として読めません。\n"))) << bad.err.toStdString();
    EXPECT_TRUE(bad.err.contains(QStringLiteral("何も書き込みませんでした"))) << bad.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(changed));

    Write(dir.path() + "/good.tsv", "駅前(ST_1)\t6:30\n市役所\t6:50\n");
    struct Case
    {
        QString sheet;
        QString route;
        QString dayType;
        const char *says;
    };
    // Each case fails for a different reason: no route given, an unknown route, a day type without
    // a service, and a missing sheet. All must end with status 2 and leave no changed folder.
    const Case cases[] = {
        {dir.path() + "/good.tsv", "", "土日祝", "--route"},            // three routes: which?
        {dir.path() + "/good.tsv", "R9", "土日祝", "R9"},
        {dir.path() + "/good.tsv", "R1", "土曜", "先に運行日を作ってください"},
        {dir.path() + "/none.tsv", "R1", "土日祝", "none.tsv"},
    };
    for (const Case &c : cases) {
        const commandtest::CommandRun run = ImportCommand(c.sheet, feedDir, c.route, c.dayType);
        EXPECT_EQ(run.status, 2) << c.says;
        EXPECT_TRUE(run.err.startsWith(u'×') && run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(changed)) << c.says;
    }
}

// A trip typed by its first departure: the running times are the median of
// the route's trips per pair of neighbouring lines (one slow trip does not
// set them), and the fill stops where no trip shows a time at two lines
// side by side (T3 passes 二丁目 without one).
TEST(SheetRunningTimes, TheMedianPerStopPairFillsATypedFirstDeparture)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/feed";
    // Writes the whole feed first; the two writes below then replace only its trips and their
    // times.
    timetabletest::WriteTimetableFeed(folder);
    Write(folder + "/trips.txt",
          "route_id,service_id,trip_id,trip_headsign,direction_id\r\n"
          "R1,平日,T1,二丁目,0\r\nR1,平日,T2,二丁目,0\r\nR1,平日,T3,市役所,0\r\n");
    // T3 has a row for B with no times. It is the only trip that reaches C, so the pair B to C has
    // no trip timed at both ends.
    Write(folder + "/stop_times.txt",
          "trip_id,arrival_time,departure_time,stop_id,stop_sequence\r\n"
          "T1,07:00:00,07:00:00,ST_1,1\r\nT1,07:04:00,07:04:00,A,2\r\nT1,07:10:00,07:10:00,B,3\r\n"
          "T2,08:00:00,08:00:00,ST_1,1\r\nT2,08:05:00,08:05:00,A,2\r\nT2,08:12:00,08:12:00,B,3\r\n"
          "T3,09:00:00,09:00:00,ST_1,1\r\nT3,09:12:00,09:12:00,A,2\r\nT3,,,B,3\r\nT3,09:30:00,09:30:00,C,4\r\n");
    feed::Reading reading;
    QString error;
    ASSERT_TRUE(feed::ReadFeed(folder, {}, reading, error)) << error.toStdString();
    const int route = reading.RouteIndex("R1");
    const feed::RouteTimetable table = feed::BuildRouteTimetable(reading, route, 0, reading.ServiceIndex("平日"));
    ASSERT_EQ(table.stops.size(), 4u);   // ST_1, A, B, C
    // 駅前→一丁目 4, 5, 12 minutes: 5; 一丁目→二丁目 6 and 7: 6; 二丁目→市役所 none.
    EXPECT_EQ(feed::MedianRunningTimes(reading, table), (std::vector<int>{300, 360, -1}));

    // One entry per pair of neighbouring lines, so four stops give three, and -1 means unknown.
    // T3's 12 minutes leave the first median at 300 where a mean would be 420; of two values, the
    // smaller is taken, 360 and not 420.
    const std::vector<int> gaps = feed::MedianRunningTimes(reading, table);
    const int six = 6 * 3600;
    const struct
    {
        int line;
        std::vector<int> times;
    } cases[] = {
        {0, {six, six + 300, six + 660, -1}},
        {1, {-1, six, six + 360, -1}},
        {3, {-1, -1, -1, six}},
        {4, {-1, -1, -1, -1}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(feed::FilledTimes(gaps, 4, c.line, six), c.times) << c.line;

    // The one trip's sheet reads as a trip of the route, numbered on.
    feed::SheetOptions options;
    options.route = route;
    // The service is set directly here, so no day type has to be resolved.
    options.service = reading.ServiceIndex("平日");
    // The filled times go through the ordinary sheet reader, so a trip typed this way gets its id,
    // headsign and direction by the same rules as an imported one.
    const feed::SheetImport import =
        feed::ReadTimetableSheet(reading, feed::OneTripSheet(reading, table, feed::FilledTimes(gaps, 4, 0, six)), options);
    ASSERT_TRUE(import.Ok()) << import.Messages().join("\n").toStdString();
    ASSERT_EQ(import.trips.size(), 1u);
    const feed::SheetTrip &trip = import.trips.front();
    EXPECT_EQ(trip.id, QStringLiteral("T4"));
    // 市役所 has no time, so the trip ends at 二丁目 and is named after it.
    EXPECT_EQ(trip.headsign, QStringLiteral("二丁目"));
    EXPECT_EQ(trip.direction, 0);
    EXPECT_EQ(trip.seconds, (std::vector<int>{six, six + 300, six + 660}));
    EXPECT_EQ(trip.sequences, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(import.service, reading.ServiceIndex("平日"));
}

} // namespace
