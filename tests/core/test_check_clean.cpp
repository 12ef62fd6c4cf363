// Well-formed feeds give the checker nothing to report: the small feed of the
// tests in its several spellings (marks, line ends, quotes, the later layout
// of translations), and a generated feed of many trips.
#include "check_fixture.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace checktest;

namespace {

// One way of writing the same feed to bytes. Each value becomes one run of GivesNoFinding, which
// writes the feed through WriteSpelled and checks the folder, so a failure points at the spelling
// and not at the content.
struct Spelling
{
    const char *name;
    bool bom;
    const char *lineEnd;
    bool quoteAll;
};

class CleanFeed : public testing::TestWithParam<Spelling>
{
};

// Writes the feed with every file in the given spelling.
void WriteSpelled(const QString &folder, const Feed &feed, const Spelling &s)
{
    QDir().mkpath(folder);
    for (const auto &[name, lines] : feed) {
        // The mark stands once at the head of each file, before the header's first field name.
        QByteArray bytes = s.bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
        for (const std::string &line : lines) {
            if (s.quoteAll) {
                // The split knows nothing of quotes, so it needs lines in which no field holds a
                // comma or a quote of its own.
                QStringList fields = QString::fromStdString(line).split(QLatin1Char(','));
                for (QString &f : fields)
                    f = QLatin1Char('"') + f + QLatin1Char('"');
                bytes += fields.join(QLatin1Char(',')).toUtf8();
            } else {
                bytes += QByteArray::fromStdString(line);
            }
            bytes += s.lineEnd;
        }
        QFile file(QDir(folder).filePath(QString::fromStdString(name)));
        // ASSERT_TRUE returns from the function it stands in without a value, so this helper has
        // to stay void.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
}

TEST_P(CleanFeed, GivesNoFinding)
{
    QTemporaryDir dir;
    // The namespace is needed: unqualified, CleanFeed would name the fixture class here and not
    // the function that builds the feed.
    WriteSpelled(dir.path(), checktest::CleanFeed(), GetParam());
    const check::Result result = CheckFolder(dir.path());
    EXPECT_EQ(result.status, check::Result::Status::Done);
    EXPECT_TRUE(result.findings.empty()) << Listing(result);
    // The counters are fields apart from the list, so a count raised without a listed finding
    // fails here.
    EXPECT_EQ(result.errors + result.warnings + result.infos, 0);
}

// The last argument turns each name into the test's suffix. Names must be unique and made of
// letters, digits and underscores, as gtest demands.
INSTANTIATE_TEST_SUITE_P(Spellings, CleanFeed,
                         testing::Values(Spelling{"plain", false, "\n", false}, Spelling{"bom_crlf", true, "\r\n", false},
                                         Spelling{"cr", false, "\r", false}, Spelling{"quoted", false, "\n", true}),
                         [](const testing::TestParamInfo<Spelling> &info) { return std::string(info.param.name); });

TEST(CleanFeedVariants, NewerTranslationsLayout)
{
    Feed feed = checktest::CleanFeed();
    // The rows name their target in three ways: by field_value, for each stop called 駅前; by
    // record_id, where stop_times also needs the stop_sequence in record_sub_id (trip T1, stop 2);
    // and by neither for feed_info, which has a single record.
    feed["translations.txt"] = {"table_name,field_name,language,translation,record_id,record_sub_id,field_value",
                                "stops,stop_name,ja-Hrkt,えきまえ,,,駅前",
                                "stops,stop_name,ja-Hrkt,しやくしょ,S2_1,,",
                                "stops,stop_name,ja-Hrkt,びょういん,S3_1,,",
                                "stops,stop_name,en,Ekimae,,,駅前",
                                "stop_times,stop_headsign,en,Hospital,T1,2,",
                                "feed_info,feed_publisher_name,en,Minato Kotsu,,,"};
    QTemporaryDir dir;
    WriteFeed(dir.path(), feed);
    const check::Result result = CheckFolder(dir.path());
    EXPECT_TRUE(result.findings.empty()) << Listing(result);
}

TEST(CleanFeedVariants, OptionalFilesLeftOutAndAdded)
{
    Feed feed = checktest::CleanFeed();
    feed.erase("agency_jp.txt");
    feed.erase("routes_jp.txt");
    feed.erase("office_jp.txt");
    feed.erase("calendar_dates.txt");
    // Without calendar_dates.txt the weekday timetable runs on every holiday
    // of its period: a period without one.
    feed["calendar.txt"][1] = "平日,1,1,1,1,1,0,0,20260601,20260630";
    feed["calendar.txt"][2] = "土休日,0,0,0,0,0,1,1,20260601,20260630";
    feed.erase("shapes.txt");
    // Cuts the last column from the header and the rows alike, so their field counts stay equal.
    // It goes together with office_jp.txt, removed above, since the ids would otherwise name
    // offices that no file defines. This holds while jp_office_id is the last column.
    for (std::string &line : feed["trips.txt"])
        line = line.substr(0, line.rfind(','));   // no jp_office_id
    // With shapes.txt gone no shape id may remain. The id is emptied but its commas stay, so the
    // later columns keep their places; the header has no SH1 and is untouched.
    for (std::string &line : feed["trips.txt"]) {
        if (line.find("SH1") != std::string::npos)
            line.replace(line.find("SH1"), 3, "");
    }
    feed["frequencies.txt"] = {"trip_id,start_time,end_time,headway_secs,exact_times", "T1,08:00:00,10:00:00,1200,0"};
    feed["transfers.txt"] = {"from_stop_id,to_stop_id,transfer_type,min_transfer_time", "S1_1,S2_1,2,180"};
    QTemporaryDir dir;
    WriteFeed(dir.path(), feed);
    const check::Result result = CheckFolder(dir.path());
    EXPECT_TRUE(result.findings.empty()) << Listing(result);
}

// A feed of many trips over a grid of stops, each trip running along a line
// of neighbouring stops at a bus's pace, with readings for every name: no
// finding of any kind.
TEST(CleanGeneratedFeed, ManyTripsGiveNoFinding)
{
    Feed feed = checktest::CleanFeed();
    auto &stops = feed["stops.txt"];
    auto &translations = feed["translations.txt"];
    // Keeps the header line alone; the rows are built anew below.
    stops.resize(1);
    translations.resize(1);
    const int side = 12;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The id carries row and column, the name a running number: row 1, column 2 is P1_2
            // and 停留所14. No two stops share a name, so each needs a reading of its own, added
            // below.
            const std::string id = "P" + std::to_string(y) + "_" + std::to_string(x);
            const std::string name = "停留所" + std::to_string(y * side + x);
            char lat[32], lon[32];
            // The steps of 0.004 and 0.005 degrees both come to about 450 m at this latitude. The
            // travel times below are matched to that distance, so change them together.
            std::snprintf(lat, sizeof lat, "%.6f", 35.6 + y * 0.004);
            std::snprintf(lon, sizeof lon, "%.6f", 139.6 + x * 0.005);
            stops.push_back(id + ",," + name + ",," + lat + "," + lon + ",Z1,,0,,,");
            translations.push_back(name + ",ja-Hrkt,ていりゅうじょ" + std::to_string(y * side + x));
        }
    }
    auto &trips = feed["trips.txt"];
    auto &times = feed["stop_times.txt"];
    trips.resize(1);
    times.resize(1);
    feed["routes_jp.txt"] = {"route_id,route_update_date,origin_stop,via_stop,destination_stop", "R1,20260401,,,"};
    for (int t = 0; t < 400; ++t) {
        // Since side is even, t % 2 follows the row: even rows are run with rising x, odd rows
        // against it.
        const int row = t % side;
        const std::string trip = "T" + std::to_string(t);
        // Every third trip is 土休日 and the others 平日, so neither service is left without trips.
        trips.push_back(std::string("R1,") + (t % 3 ? "平日" : "土休日") + "," + trip + ",,,0,,SH1,,,,,O1");
        // Starts lie 97 seconds apart from 06:00:00. The last, t = 399, is 38703 seconds later, at
        // 16:45:03, so the modulo does not yet wrap and no time comes near 24:00:00.
        int clock = 6 * 3600 + (t * 97) % (14 * 3600);
        for (int x = 0; x < side; ++x) {
            char hms[16];
            std::snprintf(hms, sizeof hms, "%02d:%02d:%02d", clock / 3600, clock / 60 % 60, clock % 60);
            const std::string stop = "P" + std::to_string(row) + "_" + std::to_string(t % 2 ? side - 1 - x : x);
            times.push_back(trip + "," + hms + "," + hms + "," + stop + "," + std::to_string(x + 1) + ",,,,,");
            // 60 to 149 seconds between neighbouring stops, which is roughly 11 to 27 km/h over
            // 450 m. Times rise strictly along the trip.
            clock += 60 + (t + x) % 90;
        }
    }
    QTemporaryDir dir;
    WriteFeed(dir.path(), feed);
    const check::Result result = CheckFolder(dir.path());
    EXPECT_EQ(result.status, check::Result::Status::Done);
    EXPECT_TRUE(result.findings.empty()) << Listing(result);
}

} // namespace
