// The whole path of a feed made in the program, in the 3rd and the 4th
// edition, through the functions the window's pages call: a new feed with its
// operator, twelve poles placed in stops.txt's table and saved, two routes
// each with its return pattern, the 平日 and 土日祝 calendars with 年末年始運休,
// a weekday and a weekend sheet pasted for each route (40 trips), a flat
// fare. The feed as the user has it (the changed folder laid over it) then
// checks with nothing but the stops' readings missing; with the readings
// written it checks clean but for the 4th edition's recommended files no step
// fill yet (shapes.txt, transfers.txt), every pole's --timetable is the pasted sheets' times at it, and
// --publish writes the zip, which checks as the folder did.
#include "app/commands/compare_publish_command.h"
#include "app/commands/timetable_command.h"
#include "check_fixture.h"
#include "command_capture.h"
#include "document/table_document.h"
#include "feed/day_type_calendars.h"
#include "feed/fare_import.h"
#include "feed/feed_reading.h"
#include "feed/new_feed.h"
#include "feed/route_make.h"
#include "feed/stop_ids.h"
#include "feed/stop_table_edit.h"
#include "feed/timetable_sheet.h"
#include "feed/timetable_sheet_write.h"
#include "io/changed_folder.h"
#include "io/feed_source.h"
#include "io/whole_write.h"
#include "readings/missing_readings.h"
#include "readings/translation_rows.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace {

// The edition chosen for a new feed's folder is kept in the user's settings.
class TemporaryHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("HOME", m_home->path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home->path() + QStringLiteral("/.config")).toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home->path() + QStringLiteral("/.config"));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home->path() + QStringLiteral("/.config"));
    }
    void TearDown() override { m_home.reset(); }

private:
    std::unique_ptr<QTemporaryDir> m_home;
};
[[maybe_unused]] ::testing::Environment *const kHome = ::testing::AddGlobalTestEnvironment(new TemporaryHome);

constexpr int kPassed = -1;   // a stop the trip passes (レ in the sheet)

// A route's sheet as the operator keeps it: a stop a line, a trip a column.
struct Sheet
{
    QString dayType;
    QStringList stops;                    // names, in the trip's order
    std::vector<std::vector<int>> trips;  // per trip, seconds at each stop (kPassed where passed)
    QString Text() const
    {
        QString text;
        for (qsizetype s = 0; s < stops.size(); ++s) {
            text += stops[s];
            for (const std::vector<int> &trip : trips) {
                const int t = trip[size_t(s)];
                text += u'\t';
                text += t == kPassed ? QStringLiteral("レ") : QStringLiteral("%1:%2").arg(t / 3600).arg(t / 60 % 60, 2, 10, QLatin1Char('0'));
            }
            text += QStringLiteral("\r\n");
        }
        return text;
    }
};

// Trips every `every` minutes from the first, `between` minutes from stop to
// stop.
Sheet Timetable(const QString &dayType, const QStringList &stops, int firstMinute, int every, int count, int between = 3)
{
    Sheet sheet{dayType, stops, {}};
    for (int k = 0; k < count; ++k) {
        std::vector<int> trip;
        for (qsizetype s = 0; s < stops.size(); ++s)
            trip.push_back((firstMinute + k * every + int(s) * between) * 60);
        sheet.trips.push_back(trip);
    }
    return sheet;
}

QStringList Reversed(QStringList names)
{
    std::reverse(names.begin(), names.end());
    return names;
}

feed::Reading ReadAsUserHasIt(const QString &folder, const std::map<QString, QByteArray> &unsaved = {})
{
    feed::Reading reading;
    QString error;
    EXPECT_TRUE(feed::ReadFeed(folder, unsaved, reading, error)) << error.toStdString();
    return reading;
}

QByteArray FileAsUserHasIt(const io::FeedSource &source, const QString &name)
{
    if (!source.Names().contains(name))
        return QByteArray();
    QString error;
    const std::unique_ptr<io::FileBytes> bytes = source.Read(name, error);
    EXPECT_TRUE(bytes) << error.toStdString();
    return bytes ? bytes->View().toByteArray() : QByteArray();
}

// A sheet pasted into the route's timetable: read against the feed as the
// user has it, its trips added to trips.txt and stop_times.txt and saved
// into the changed folder.
void Paste(const QString &folder, const QString &routeId, const Sheet &sheet)
{
    bool zip = false;
    QString error;
    io::FeedLayers layers;
    QStringList changed;
    const std::unique_ptr<io::FeedSource> source = io::OpenFeedAsUserHasIt(folder, zip, error, layers, changed);
    ASSERT_TRUE(source) << error.toStdString();
    feed::Reading reading;
    ASSERT_TRUE(feed::Read(*source, reading, error, feed::kAllParts)) << error.toStdString();
    feed::TextTable tripsTable;
    ASSERT_TRUE(feed::ReadTextTable(*source, QStringLiteral("trips.txt"), tripsTable, error)) << error.toStdString();
    feed::SheetOptions options;
    options.route = reading.RouteIndex(routeId.toUtf8());
    options.dayType = sheet.dayType;
    ASSERT_GE(options.route, 0);
    const feed::SheetImport import = feed::ReadTimetableSheet(reading, feed::SheetCellsOfText(sheet.Text()), options, tripsTable);
    ASSERT_TRUE(import.Ok()) << import.Messages().join(u'\n').toStdString();
    ASSERT_EQ(import.trips.size(), sheet.trips.size());
    feed::SheetFiles files;
    ASSERT_TRUE(feed::AppendSheetTrips(reading, import, FileAsUserHasIt(*source, QStringLiteral("trips.txt")),
                                       FileAsUserHasIt(*source, QStringLiteral("stop_times.txt")), files, error))
        << error.toStdString();
    ASSERT_TRUE(wholewrite::ReplaceFilesIn(changedfolder::ChangedFolderOf(folder),
                                           {{QStringLiteral("trips.txt"), files.trips}, {QStringLiteral("stop_times.txt"), files.stopTimes}}));
}

// A pole's departures by service as --timetable --by-service prints them.
using Departures = std::map<QString, std::multiset<int>>;   // service_id -> minutes of the day

Departures DeparturesPrinted(const QString &text)
{
    Departures out;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList cells = line.split(u'\t');
        EXPECT_EQ(cells.size(), 3) << line.toStdString();
        if (cells.size() != 3)
            continue;
        for (const QString &minute : cells[2].split(u' ', Qt::SkipEmptyParts))
            out[cells[0]].insert(cells[1].toInt() * 60 + minute.toInt());
    }
    return out;
}

class FeedFromNothing : public ::testing::TestWithParam<Edition>
{};

TEST_P(FeedFromNothing, ChecksCleanTimetablesAsPastedAndPublishes)
{
    const Edition edition = GetParam();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("みなと交通"));
    const QString changedFolder = changedfolder::ChangedFolderOf(folder);

    // The operator.
    feed::NewFeedRequest request;
    request.agencyName = QStringLiteral("みなと交通");
    request.corporateNumber = QStringLiteral("9234567890123");
    request.url = QStringLiteral("https://bus.example.jp/");
    request.phone = QStringLiteral("03-1234-5678");
    request.edition = edition;
    feed::DefaultFeedPeriod(QDate(2026, 4, 1), request.start, request.end);
    QString error;
    ASSERT_TRUE(feed::WriteNewFeed(folder, request, &error)) << error.toStdString();

    // Twelve stops placed on the map: each a row of stops.txt's table with the
    // id the feed's scheme gives, saved into the changed folder.
    const QStringList names = {"駅前", "市役所", "中央病院", "図書館", "本町", "東公園", "港",
                               "南口", "西小学校", "北団地", "文化会館", "運動公園"};
    {
        TableDocument stops;
        ASSERT_EQ(stops.Load(folder, QStringLiteral("stops.txt")).outcome, TableDocument::LoadOutcome::Loaded);
        for (qsizetype i = 0; i < names.size(); ++i) {
            const feed::Reading shown = ReadAsUserHasIt(folder, {{QStringLiteral("stops.txt"), stops.SavedBytes()}});
            const feed::NewStopIds ids = feed::PlanNewStop(shown);
            EXPECT_EQ(ids.locationType, 0);
            feed::StopRow row;
            row.id = ids.id;
            row.zone = ids.zone;
            row.locationType = ids.locationType;
            row.name = names[i];
            row.lat = 35.68 + 0.004 * double(i % 7);
            row.lon = 139.76 + (i < 7 ? 0.003 * double(i) : -0.003 * double(i - 6));
            ASSERT_TRUE(feed::AddStopRow(stops, row, QStringLiteral("停留所の追加"), error)) << error.toStdString();
        }
        ASSERT_TRUE(QDir().mkpath(changedFolder));
        ASSERT_EQ(stops.Save(changedFolder + QStringLiteral("/stops.txt")), TableDocument::SaveOutcome::Saved);
    }
    feed::Reading reading = ReadAsUserHasIt(folder);
    ASSERT_EQ(reading.stops.size(), 12u);

    // The calendars: 平日 and 土日祝, the holidays and 年末年始 off.
    feed::CalendarRequest days;
    days.dayTypes = {feed::DayType::Weekday, feed::DayType::WeekendHoliday};
    days.yearEndOff = true;
    const feed::CalendarWrite calendars = feed::MakeCalendars(folder, days);
    ASSERT_TRUE(calendars.ok) << calendars.error.toStdString();
    ASSERT_TRUE(feed::WriteCalendars(calendars));

    // Two routes from 駅前, each with its return pattern.
    struct Line
    {
        QString shortName, longName;
        QStringList stops;
        QString id;
    };
    std::vector<Line> lines = {
        {"1", "港線", names.mid(0, 7), {}},
        {"2", "運動公園線", QStringList{names[0]} + names.mid(7), {}},
    };
    for (Line &line : lines) {
        reading = ReadAsUserHasIt(folder);
        feed::RouteSpec spec;
        spec.shortName = line.shortName;
        spec.longName = line.longName;
        for (const QString &name : line.stops) {
            const auto it = std::find_if(reading.stops.begin(), reading.stops.end(), [&](const feed::Stop &s) { return s.name == name; });
            ASSERT_NE(it, reading.stops.end());
            spec.stops.push_back(int(it - reading.stops.begin()));
        }
        spec.withReturn = true;
        const feed::RoutePlan plan = feed::PlanNewRoute(folder, reading, spec, edition);
        ASSERT_TRUE(plan.ok) << plan.error.toStdString();
        ASSERT_EQ(plan.routeIds.size(), 1);
        ASSERT_EQ(plan.patterns.size(), 2u);
        line.id = plan.routeIds.front();
        ASSERT_TRUE(feed::WriteNewRoute(plan));
    }

    // Each route's weekday and weekend sheets, both ways: 40 trips.
    std::vector<std::pair<QString, Sheet>> sheets;
    for (size_t l = 0; l < lines.size(); ++l) {
        const QStringList out = lines[l].stops, back = Reversed(out);
        const int offset = int(l) * 7;
        sheets.push_back({lines[l].id, Timetable(QStringLiteral("平日"), out, 6 * 60 + 30 + offset, 40, 8)});
        sheets.push_back({lines[l].id, Timetable(QStringLiteral("平日"), back, 7 * 60 + offset, 40, 8)});
        sheets.push_back({lines[l].id, Timetable(QStringLiteral("土日祝"), out, 8 * 60 + offset, 120, 2)});
        sheets.push_back({lines[l].id, Timetable(QStringLiteral("土日祝"), back, 9 * 60 + offset, 120, 2)});
    }
    sheets[0].second.trips[2][3] = kPassed;   // one weekday trip passes 図書館
    size_t tripCount = 0;
    for (const auto &[routeId, sheet] : sheets) {
        Paste(folder, routeId, sheet);
        if (HasFatalFailure())
            return;
        tripCount += sheet.trips.size();
    }
    ASSERT_EQ(tripCount, 40u);

    // A flat fare for the whole feed.
    const feed::FareImport fares = feed::PlanFareImport(folder, {}, QStringLiteral("210"), QString(), int(edition));
    ASSERT_TRUE(fares.ok) << fares.error.toStdString();
    ASSERT_TRUE(feed::WriteFareImport(fares));

    // The untouched feed folder still holds the new feed's files; the steps'
    // files are in the changed folder.
    for (const char *name : {"stops.txt", "routes.txt", "trips.txt", "stop_times.txt", "calendar.txt", "fare_attributes.txt"})
        EXPECT_TRUE(QFileInfo::exists(QDir(changedFolder).filePath(QLatin1String(name)))) << name;

    // The check of the feed as the user has it: only the readings are
    // missing, each stop's (a warning) and so translations.txt's rows, which
    // the 3rd and the 4th edition require (an error: no zip yet).
    // The 4th edition recommends shapes.txt and transfers.txt, which no step
    // of the path fills yet: the new feed writes them empty (absent, each
    // would be missing_recommended_file).
    using Codes = std::set<std::pair<QString, QString>>;   // code, file
    Codes unfilled;
    if (edition == Edition::Fourth) {
        for (const char *name : {"shapes.txt", "transfers.txt"})
            unfilled.insert({QStringLiteral("empty_file"), QLatin1String(name)});
    }
    const auto codesOf = [](const check::Result &r) {
        std::set<std::pair<QString, QString>> codes;   // code, file
        for (const check::Finding &f : r.findings)
            codes.insert({f.code, f.file});
        return codes;
    };
    const check::Result unread = checktest::CheckFolder(folder, QDate(2026, 6, 1), int(edition));
    Codes readingsMissing = unfilled;
    readingsMissing.insert({QStringLiteral("missing_stop_name_reading"), QStringLiteral("stops.txt")});
    readingsMissing.insert({QStringLiteral("empty_required_file"), QStringLiteral("translations.txt")});
    EXPECT_EQ(codesOf(unread), readingsMissing) << checktest::Listing(unread);
    EXPECT_EQ(unread.countByCode.at(QStringLiteral("missing_stop_name_reading")), 12);

    // The readings typed and confirmed, written in the edition's layout.
    {
        const QStringList kana = {"えきまえ", "しやくしょ", "ちゅうおうびょういん", "としょかん", "ほんまち", "ひがしこうえん",
                                  "みなと", "みなみぐち", "にししょうがっこう", "きただんち", "ぶんかかいかん", "うんどうこうえん"};
        std::vector<readings::ReadingChoice> choices;
        for (qsizetype i = 0; i < names.size(); ++i)
            choices.push_back({names[i], kana[i], QString(), true});
        bool zip = false;
        io::FeedLayers layers;
        QStringList changed;
        const std::unique_ptr<io::FeedSource> source = io::OpenFeedAsUserHasIt(folder, zip, error, layers, changed);
        ASSERT_TRUE(source) << error.toStdString();
        const QByteArray existing = FileAsUserHasIt(*source, QStringLiteral("translations.txt"));
        const QStringList header = feed::HeaderOf(existing);
        ASSERT_EQ(readings::LayoutOf(header, int(edition)), readings::TranslationsLayout::ByValue);
        const QByteArray translations =
            readings::TranslationsWithRows(&existing, header, readings::TranslationRows(header, choices, false));
        ASSERT_TRUE(wholewrite::ReplaceFilesIn(changedFolder, {{QStringLiteral("translations.txt"), translations}}));
    }

    // Then nothing is left to say.
    const check::Result result = checktest::CheckFolder(folder, QDate(2026, 6, 1), int(edition));
    EXPECT_EQ(result.status, check::Result::Status::Done);
    EXPECT_EQ(codesOf(result), unfilled) << checktest::Listing(result);

    // Every pole's timetable is the sheets' times at it (a trip's last stop
    // is no departure, a passed stop none either).
    reading = ReadAsUserHasIt(folder);
    std::map<QString, Departures> expected;   // by stop name
    for (const auto &[routeId, sheet] : sheets) {
        const QString service = calendars.plan.services[sheet.dayType == u"平日" ? 0 : 1].id;
        for (const std::vector<int> &trip : sheet.trips) {
            for (size_t s = 0; s + 1 < trip.size(); ++s) {
                if (trip[s] != kPassed)
                    expected[sheet.stops[qsizetype(s)]][service].insert(trip[s] / 60);
            }
        }
    }
    for (const feed::Stop &stop : reading.stops) {
        SCOPED_TRACE(stop.name.toStdString());
        const commandtest::CommandRun run = commandtest::Capture(
            [&](std::FILE *out, std::FILE *err) { return RunTimetableCommand(stop.id, folder, out, err, true); });
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(DeparturesPrinted(run.out), expected[stop.name]) << run.out.toStdString();
    }

    // --publish: the zip of the feed as the user has it.
    const QString zip = dir.filePath(QStringLiteral("minato.zip"));
    const commandtest::CommandRun published = commandtest::Capture(
        [&](std::FILE *out, std::FILE *err) { return RunPublishCommand(zip, folder, out, err, int(edition)); });
    EXPECT_EQ(published.status, 0) << published.out.toStdString() << published.err.toStdString();
    ASSERT_TRUE(QFileInfo::exists(zip));
    // The zip holds what the check saw: checked again, the same findings.
    const check::Result zipped = checktest::CheckFolder(zip, QDate(2026, 6, 1), int(edition));
    EXPECT_EQ(checktest::Listing(zipped), checktest::Listing(result));
}

INSTANTIATE_TEST_SUITE_P(Editions, FeedFromNothing, ::testing::Values(Edition::Third, Edition::Fourth),
                         [](const ::testing::TestParamInfo<Edition> &info) {
                             return info.param == Edition::Third ? std::string("Third") : std::string("Fourth");
                         });

} // namespace
