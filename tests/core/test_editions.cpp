// The four editions of the standard: each edition's help table and the
// checker's statuses from it, the edition guessed from each signal and from
// signals that disagree, the rules that differ by edition, and the zip of an
// edition's files.
#include "check/edition_guess.h"
#include "check/rules.h"
#include "check/schema.h"
#include "check_fixture.h"
#include "data/help_table.h"
#include "app/commands/convert_edition_command.h"
#include "command_capture.h"
#include "feed/convert_edition.h"
#include "feed/edition_choice.h"
#include "feed/publish.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <zip.h>

#include <optional>

using namespace checktest;

namespace {

// The user's settings (the edition chosen for a folder) in a folder of the
// test's own, for the whole run.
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

// The help line of a field in an edition's table; empty when absent.
QString HelpOf(Edition edition, const QString &file, const QString &field)
{
    QString section;
    for (const QString &line : EditionHelpLines(edition)) {
        if (line.startsWith(QChar(0x25C6)))
            section = line.mid(1, line.indexOf(QLatin1Char(':')) - 1);
        else if (section == file && line.startsWith(field + QLatin1Char(':')))
            return line;
    }
    return {};
}

QString SectionOf(Edition edition, const QString &file)
{
    for (const QString &line : EditionHelpLines(edition)) {
        if (line.startsWith(QChar(0x25C6) + file + QLatin1Char(':')))
            return line;
    }
    return {};
}

// The words in the first bracket of a help line; "—" when the field is absent.
QString Words(const QString &help)
{
    if (help.isEmpty())
        return QStringLiteral("—");
    // The table closes some brackets in the other width.
    const qsizetype open = help.indexOf(QRegularExpression(QStringLiteral("[（(]")));
    return help.mid(open + 1, help.indexOf(QRegularExpression(QStringLiteral("[）)]")), open) - open - 1);
}

TEST(EditionHelp, StatusWordsOfEachEdition)
{
    struct Case
    {
        const char *file, *field;
        const char *words[4];   // 初版, 第2版, 第3版, 第4.0版
    };
    const Case cases[] = {
        {"fare_rules.txt", "route_id", {"必須", "任意", "任意", "任意"}},
        {"stops.txt", "platform_code", {"—", "任意", "任意", "任意"}},
        {"stops.txt", "parent_station", {"推奨", "任意", "任意", "任意"}},
        {"stops.txt", "location_type", {"推奨", "任意", "任意", "必須［未確認］"}},
        {"routes.txt", "route_type", {"必須　固定", "必須　固定", "必須　固定", "必須"}},
        {"agency.txt", "agency_lang", {"任意　固定", "固定", "固定", "必須［未確認］　固定"}},
        {"trips.txt", "jp_pattern_id", {"—", "—", "任意", "任意"}},
        {"pattern_jp.txt", "jp_pattern_id", {"—", "—", "必須", "必須"}},
        {"routes_jp.txt", "route_id", {"必須", "必須", "—", "—"}},
        {"translations.txt", "trans_id", {"必須", "必須", "—", "—"}},
        {"translations.txt", "table_name", {"—", "—", "必須", "必須"}},
        {"translations.txt", "record_id", {"—", "—", "条件付必須", "条件付必須"}},
        {"feed_info.txt", "feed_version", {"任意", "任意", "任意", "必須［未確認］"}},
        {"feed_info.txt", "feed_contact_email", {"—", "—", "—", "任意"}},
        {"fare_attributes.txt", "agency_id", {"—", "—", "—", "条件付必須［未確認］"}},
        {"routes.txt", "continuous_pickup", {"—", "—", "—", "任意"}},
        {"attributions.txt", "organization_name", {"—", "—", "—", "必須"}},
    };
    for (const Case &c : cases) {
        for (int e = 1; e <= 4; ++e) {
            SCOPED_TRACE(std::string(c.file) + "." + c.field + " in edition " + std::to_string(e));
            EXPECT_EQ(Words(HelpOf(Edition(e), QString::fromLatin1(c.file), QString::fromLatin1(c.field))),
                      QString::fromUtf8(c.words[e - 1]));
        }
    }
}

TEST(EditionHelp, TheFirstEditionAsItIsAndTheSectionsOfTheLaterOnes)
{
    EXPECT_EQ(EditionHelpLines(Edition::First), BuiltinHelpLines());
    // Files: the fare files required from the 2nd edition on, pattern_jp.txt
    // after trips.txt from the 3rd, the 4th's GTFS files.
    EXPECT_EQ(SectionOf(Edition::First, "fare_rules.txt"), QStringLiteral("◆fare_rules.txt:4-2-8. 運賃定義情報　※推奨"));
    EXPECT_EQ(SectionOf(Edition::Second, "fare_rules.txt"), QStringLiteral("◆fare_rules.txt:運賃定義情報"));
    EXPECT_EQ(SectionOf(Edition::Third, "agency.txt"), QStringLiteral("◆agency.txt:2-1. 事業者情報"));
    EXPECT_EQ(SectionOf(Edition::Third, "translations.txt"), QStringLiteral("◆translations.txt:2-14. 翻訳情報"));
    EXPECT_TRUE(SectionOf(Edition::Second, "routes_jp.txt").startsWith(QStringLiteral("◆routes_jp.txt:")));
    EXPECT_TRUE(SectionOf(Edition::Third, "routes_jp.txt").isEmpty());
    EXPECT_TRUE(SectionOf(Edition::Second, "pattern_jp.txt").isEmpty());
    EXPECT_FALSE(SectionOf(Edition::Fourth, "fare_leg_rules.txt").isEmpty());
    QStringList files;
    for (const QString &line : EditionHelpLines(Edition::Third)) {
        if (line.startsWith(QChar(0x25C6)))
            files << line.mid(1, line.indexOf(QLatin1Char(':')) - 1);
        // The first edition's numbers are not the later ones'.
        EXPECT_FALSE(line.startsWith(QChar(0x25C6)) && line.contains(QStringLiteral(":4-2-"))) << line.toStdString();
    }
    EXPECT_EQ(files.indexOf(QStringLiteral("pattern_jp.txt")), files.indexOf(QStringLiteral("trips.txt")) + 1);

    // The checker's statuses come from the same tables.
    EXPECT_EQ(check::FindFileRule("fare_rules.txt", Edition::First)->status, check::Status::Recommended);
    EXPECT_EQ(check::FindFileRule("fare_rules.txt", Edition::Second)->status, check::Status::Required);
    EXPECT_EQ(check::FindFileRule("shapes.txt", Edition::Fourth)->status, check::Status::Recommended);
    EXPECT_EQ(check::FindFileRule("routes_jp.txt", Edition::Third), nullptr);
    const check::FileRule *info = check::FindFileRule("feed_info.txt", Edition::Fourth);
    const check::FieldRule &version = info->fields[size_t(info->Field("feed_version"))];
    EXPECT_EQ(version.status, check::Status::Recommended);   // unconfirmed: held as a warning
    EXPECT_TRUE(version.note.contains(QStringLiteral("第4.0版"))) << version.note.toStdString();
}

// A source of files held in memory, for the guess.
struct Files
{
    explicit Files(Feed feed)
    {
        WriteFeed(dir.path(), feed);
        bool zip = false;
        QString error;
        source = io::OpenFeedSource(dir.path(), zip, error);
    }
    QTemporaryDir dir;
    std::unique_ptr<io::FeedSource> source;
};

const std::vector<std::string> kTableTranslations = {
    "table_name,field_name,language,translation,record_id,record_sub_id,field_value", "stops,stop_name,ja-Hrkt,えきまえ,,,駅前"};

// The feed's every date from start to end: the calendars' periods, the
// feed's dates and one day taken out in calendar_dates.txt.
void SetDates(Feed &f, const std::string &start, const std::string &end)
{
    f["calendar.txt"][1] = "平日,1,1,1,1,1,0,0," + start + "," + end;
    f["calendar.txt"][2] = "土休日,0,0,0,0,0,1,1," + start + "," + end;
    f["calendar_dates.txt"] = {"service_id,date,exception_type", "平日," + end + ",2"};
    if (f.count("feed_info.txt"))
        f["feed_info.txt"][1] = "みなと交通,https://bus.example.jp/,ja," + start + "," + end + ",1";
}

TEST(EditionGuess, EachSignalAndSignalsThatDisagree)
{
    struct Case
    {
        const char *name;
        std::function<void(Feed &)> change;
        Edition edition;
        QStringList signalsFound;
        bool disagree;
        std::optional<Edition> beforePublication = std::nullopt;
    };
    // The clean feed without any signal: its dates run from 2026-04-01 to
    // 2027-03-31, after every edition was published.
    const auto base = [](Feed &f) {
        f.erase("routes_jp.txt");
        f.erase("translations.txt");
    };
    const auto with = [&](std::function<void(Feed &)> change) {
        return [=](Feed &f) {
            base(f);
            change(f);
        };
    };
    const auto tram = [](Feed &f) { f["routes.txt"][1] = "R1,9234567890123,1,駅前線,,0,,1E73BE,FFFFFF,"; };
    const auto patternId = [](Feed &f) { f["trips.txt"][0] += ",jp_pattern_id"; };
    const std::vector<Case> cases = {
        // agency_lang, the three feed dates and the location_type column are
        // GTFS's own: no signal.
        {"no signal", base, Edition::Third, {}, false},
        {"without feed_info.txt", with([](Feed &f) { f.erase("feed_info.txt"); }), Edition::Third, {}, false},
        {"fare_attributes.agency_id", with([](Feed &f) {
             f["fare_attributes.txt"] = {"fare_id,price,currency_type,payment_method,transfers,agency_id", "F1,210,JPY,0,0,9234567890123"};
         }),
         Edition::Third, {}, false},
        {"old translations", [&](Feed &f) { f.erase("routes_jp.txt"); }, Edition::Second, {"translations.txt の形式"}, false},
        {"routes_jp.txt", [&](Feed &f) { f.erase("translations.txt"); }, Edition::Second, {"routes_jp.txt"}, false},
        {"new translations", with([](Feed &f) { f["translations.txt"] = kTableTranslations; }), Edition::Third,
         {"translations.txt の形式"}, false},
        {"pattern_jp.txt", with([](Feed &f) { f["pattern_jp.txt"] = {"jp_pattern_id", "P1"}; }), Edition::Third, {"pattern_jp.txt"}, false},
        // What only the 4th edition admits.
        {"an entrance", with([](Feed &f) { f["stops.txt"].push_back("E1,,駅前東口,,35.681100,139.767200,,,2,S1,,"); }),
         Edition::Fourth, {"location_type 2"}, false},
        {"a tram", with(tram), Edition::Fourth, {"route_type 0"}, false},
        {"Fares v2", with([](Feed &f) { f["fare_leg_rules.txt"] = {"leg_group_id,fare_product_id", "L1,P1"}; }), Edition::Fourth,
         {"fare_leg_rules.txt"}, false},
        {"Fares v2, levels and pathways", with([](Feed &f) {
             f["fare_media.txt"] = {"fare_media_id,fare_media_type", "M1,2"};
             f["fare_products.txt"] = {"fare_product_id,amount,currency", "P1,210,JPY"};
             f["levels.txt"] = {"level_id,level_index", "B1,-1"};
             f["pathways.txt"] = {"pathway_id,from_stop_id,to_stop_id,pathway_mode,is_bidirectional", "W1,S1_1,S2_1,1,1"};
         }),
         Edition::Fourth, {"fare_media.txt・fare_products.txt・levels.txt・pathways.txt"}, false},
        // A pattern id without its file: the 4th edition's way only in a
        // feed that runs past its publication.
        {"jp_pattern_id without pattern_jp.txt", with(patternId), Edition::Fourth, {"pattern_jp.txt のない jp_pattern_id"}, false},
        {"jp_pattern_id without pattern_jp.txt in 2024", with([&](Feed &f) {
             patternId(f);
             SetDates(f, "20240401", "20241231");
         }),
         Edition::Third, {"pattern_jp.txt のない jp_pattern_id"}, false},
        {"jp_pattern_id without pattern_jp.txt nor dates", with([&](Feed &f) {
             patternId(f);
             f.erase("feed_info.txt");
             f.erase("calendar.txt");
             f.erase("calendar_dates.txt");
         }),
         Edition::Third, {"pattern_jp.txt のない jp_pattern_id"}, false},
        // Each file's dates count: one day of calendar_dates.txt past it.
        {"a tram running past the 4th edition by one day", with([&](Feed &f) {
             tram(f);
             SetDates(f, "20250401", "20260331");
             f["calendar.txt"][1] = "平日,1,1,1,1,1,0,0,20250401,20260131";
             f["calendar.txt"][2] = "土休日,0,0,0,0,0,1,1,20250401,20260131";
             f["feed_info.txt"][1] = "みなと交通,https://bus.example.jp/,ja,20250401,20260131,1";
         }),
         Edition::Fourth, {"route_type 0"}, false},
        // Nothing is guessed as an edition published after the feed's every
        // date, whatever its signals.
        {"a tram of 2025", with([&](Feed &f) {
             tram(f);
             SetDates(f, "20250401", "20260318");
         }),
         Edition::Third, {"route_type 0", "日付が2026年3月18日まで"}, true, Edition::Fourth},
        {"new translations in 2020", with([&](Feed &f) {
             f["translations.txt"] = kTableTranslations;
             SetDates(f, "20200401", "20210331");
         }),
         Edition::Second, {"translations.txt の形式", "日付が2021年3月31日まで"}, true, Edition::Third},
        {"no signal in 2020", with([](Feed &f) { SetDates(f, "20200401", "20210331"); }), Edition::Second,
         {"日付が2021年3月31日まで"}, false},
        {"old translations in 2017", [](Feed &f) {
             f.erase("routes_jp.txt");
             SetDates(f, "20170401", "20180331");
         },
         Edition::First, {"translations.txt の形式", "日付が2018年3月31日まで"}, false},
        {"before the 1st edition", with([](Feed &f) { SetDates(f, "20100101", "20101231"); }), Edition::First,
         {"日付が2010年12月31日まで"}, false},
        // Signals that cannot both hold: the newest signalled.
        {"routes_jp.txt with the new translations", [&](Feed &f) { f["translations.txt"] = kTableTranslations; }, Edition::Third,
         {"translations.txt の形式", "routes_jp.txt"}, true},
        {"old translations with a tram", [&](Feed &f) {
             f.erase("routes_jp.txt");
             tram(f);
         },
         Edition::Fourth, {"translations.txt の形式", "route_type 0"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Feed feed = CleanFeed();
        c.change(feed);
        Files files(feed);
        const check::EditionGuess guess = check::GuessEdition(*files.source);
        EXPECT_EQ(guess.edition, c.edition);
        EXPECT_EQ(guess.signalsFound, c.signalsFound);
        EXPECT_EQ(guess.disagree, c.disagree);
        EXPECT_EQ(guess.beforePublication, c.beforePublication);
    }
    // A check says what it guessed, and says when the signals disagree.
    Feed mixed = CleanFeed();
    mixed["translations.txt"] = kTableTranslations;
    QTemporaryDir dir;
    WriteFeed(dir.path(), mixed);
    const check::Result result = CheckFolder(dir.path(), Today(), 0);
    EXPECT_EQ(result.edition, Edition::Third);
    EXPECT_FALSE(result.editionChosen);
    EXPECT_EQ(check::EditionLine(result.edition, result.editionChosen, result.editionSignals),
              QStringLiteral("規格：第3版（推定：translations.txt の形式、routes_jp.txt）"));
    EXPECT_NE(Find(result, "edition_signals_disagree", "", 0, ""), nullptr) << Listing(result);
    EXPECT_EQ(check::EditionLine(Edition::Second, true, {}), QStringLiteral("規格：第2版（指定）"));
    // And why the dates kept it from the edition a signal spoke for.
    Feed tram2025 = CleanFeed();
    with(tram)(tram2025);
    SetDates(tram2025, "20250401", "20260318");
    QTemporaryDir dated;
    WriteFeed(dated.path(), tram2025);
    const check::Result early = CheckFolder(dated.path(), QDate(2025, 6, 1), 0);
    EXPECT_EQ(early.edition, Edition::Third);
    const check::Finding *said = Find(early, "edition_signals_disagree", "", 0, "");
    ASSERT_NE(said, nullptr) << Listing(early);
    EXPECT_EQ(said->message, QStringLiteral("規格の版の手がかりが食い違います（route_type 0、日付が2026年3月18日まで）。"
                                            "フィードの日付がすべて第4.0版の公表（2026年3月19日）より前のため、第3版として確かめました。版は選べます。"));
}

// A signal of the 4th edition is what the 3rd refuses; GTFS's own fields,
// which signal nothing, the 3rd takes as they are.
TEST(EditionGuess, AFourthEditionSignalIsWhatTheThirdRefuses)
{
    struct Case
    {
        const char *name;
        std::function<void(Feed &)> change;
        const char *file;
        bool signal;
    };
    const std::vector<Case> cases = {
        {"an entrance", [](Feed &f) { f["stops.txt"].push_back("E1,,駅前東口,,35.681100,139.767200,,,2,S1,,"); }, "stops.txt", true},
        {"a tram", [](Feed &f) { f["routes.txt"][1] = "R1,9234567890123,1,駅前線,,0,,1E73BE,FFFFFF,"; }, "routes.txt", true},
        {"Fares v2", [](Feed &f) { f["fare_leg_rules.txt"] = {"leg_group_id,fare_product_id", "L1,P1"}; }, "fare_leg_rules.txt", true},
        {"levels", [](Feed &f) { f["levels.txt"] = {"level_id,level_index", "B1,-1"}; }, "levels.txt", true},
        {"fare_attributes.agency_id", [](Feed &f) {
             f["fare_attributes.txt"] = {"fare_id,price,currency_type,payment_method,transfers,agency_id", "F1,210,JPY,0,0,9234567890123"};
         },
         "fare_attributes.txt", false},
        {"agency_lang", [](Feed &) {}, "agency.txt", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Feed feed = CleanFeed();
        feed.erase("routes_jp.txt");
        feed.erase("translations.txt");
        c.change(feed);
        QTemporaryDir dir;
        WriteFeed(dir.path(), feed);
        const check::Result third = CheckFolder(dir.path(), Today(), 3);
        bool refused = false;
        for (const check::Finding &f : third.findings)
            refused = refused || f.file == QLatin1String(c.file);
        EXPECT_EQ(refused, c.signal) << Listing(third);
        Files files(feed);
        EXPECT_EQ(check::GuessEdition(*files.source).edition, c.signal ? Edition::Fourth : Edition::Third);
    }
}

bool Has(const check::Result &r, const char *code, const char *file)
{
    for (const check::Finding &f : r.findings) {
        if (f.code == QLatin1String(code) && f.file == QLatin1String(file))
            return true;
    }
    return false;
}

TEST(EditionRules, WhatOneEditionFindsAndAnotherDoesNot)
{
    struct Case
    {
        const char *name;
        std::function<void(Feed &)> change;
        const char *code, *file;
        bool found[4];   // in 初版, 第2版, 第3版, 第4.0版
    };
    const std::vector<Case> cases = {
        // A flat fare as the 2nd edition allows it.
        {"flat fare", [](Feed &f) { f["fare_rules.txt"][1] = "F1,,,,"; }, "missing_required_value", "fare_rules.txt",
         {true, false, false, false}},
        // A tram: 3 is the bus standard's value until the 4th edition.
        {"tram", [](Feed &f) { f["routes.txt"][1] = "R1,9234567890123,1,駅前線,,0,,1E73BE,FFFFFF,"; }, "fixed_value_differs",
         "routes.txt", {true, true, true, false}},
        // An entrance of a station, a GTFS location type the 4th takes in.
        {"entrance", [](Feed &f) { f["stops.txt"].push_back("E1,,駅前東口,,35.681100,139.767200,,,2,S1,,"); }, "invalid_enum_value",
         "stops.txt", {true, true, true, false}},
        {"pattern_jp.txt", [](Feed &f) { f["pattern_jp.txt"] = {"jp_pattern_id,origin_stop", "P1,駅前"}; }, "unknown_file",
         "pattern_jp.txt", {true, true, false, false}},
        {"fare files left out",
         [](Feed &f) {
             f.erase("fare_rules.txt");
             f.erase("fare_attributes.txt");
         },
         "missing_required_file", "fare_attributes.txt", {false, true, true, true}},
    };
    for (const Case &c : cases) {
        Feed feed = CleanFeed();
        c.change(feed);
        QTemporaryDir dir;
        WriteFeed(dir.path(), feed);
        for (int e = 1; e <= 4; ++e) {
            SCOPED_TRACE(std::string(c.name) + " in edition " + std::to_string(e));
            const check::Result result = CheckFolder(dir.path(), Today(), e);
            EXPECT_EQ(result.edition, Edition(e));
            EXPECT_EQ(Has(result, c.code, c.file), c.found[e - 1]) << Listing(result);
        }
    }
}

QStringList ZipNames(const QString &path)
{
    QStringList names;
    int error = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    for (zip_int64_t i = 0; za && i < zip_get_num_entries(za, 0); ++i)
        names << QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
    if (za)
        zip_discard(za);
    return names;
}

TEST(EditionZip, TheFilesOfTheEditionCheckedBy)
{
    Feed feed = CleanFeed();
    feed["pattern_jp.txt"] = {"jp_pattern_id,origin_stop,via_stop,destination_stop", "P1,駅前,市役所,病院"};
    feed["trips.txt"][0] += ",jp_pattern_id";
    feed["trips.txt"][1] += ",P1";
    feed["trips.txt"][2] += ",P1";
    QTemporaryDir dir;
    WriteFeed(dir.filePath("feed"), feed);
    const feed::PublishResult third = feed::PublishFeed(dir.filePath("feed"), dir.filePath("3.zip"), 3);
    ASSERT_EQ(third.outcome, feed::PublishResult::Outcome::Written) << Listing(third.check);
    EXPECT_TRUE(ZipNames(dir.filePath("3.zip")).contains(QStringLiteral("pattern_jp.txt")));
    EXPECT_FALSE(ZipNames(dir.filePath("3.zip")).contains(QStringLiteral("routes_jp.txt")));
    EXPECT_TRUE(third.leftOut.contains(QStringLiteral("routes_jp.txt")));
    const feed::PublishResult second = feed::PublishFeed(dir.filePath("feed"), dir.filePath("2.zip"), 2);
    ASSERT_EQ(second.outcome, feed::PublishResult::Outcome::Written) << Listing(second.check);
    EXPECT_FALSE(ZipNames(dir.filePath("2.zip")).contains(QStringLiteral("pattern_jp.txt")));
    EXPECT_TRUE(ZipNames(dir.filePath("2.zip")).contains(QStringLiteral("routes_jp.txt")));
}

// The small feed in the layout of the 3rd and 4th editions.
Feed ThirdEditionFeed()
{
    Feed f = CleanFeed();
    f.erase("routes_jp.txt");
    f["pattern_jp.txt"] = {"jp_pattern_id,route_update_date,origin_stop,via_stop,destination_stop", "P1,20260401,駅前,市役所,病院"};
    f["trips.txt"][0] += ",jp_pattern_id";
    f["trips.txt"][1] += ",P1";
    f["trips.txt"][2] += ",P1";
    f["translations.txt"] = {"table_name,field_name,language,translation,record_id,record_sub_id,field_value",
                             "stops,stop_name,ja-Hrkt,えきまえ,,,駅前", "stops,stop_name,ja-Hrkt,しやくしょ,,,市役所",
                             "stops,stop_name,ja-Hrkt,びょういん,,,病院", "stops,stop_name,en,Ekimae,,,駅前"};
    f["fare_rules.txt"][1] = "F1,,,,";   // a flat fare as the 2nd edition on allows
    return f;
}

Feed FourthEditionFeed()
{
    Feed f = ThirdEditionFeed();
    f["routes.txt"][1] = "R1,9234567890123,1,駅前線,,0,,1E73BE,FFFFFF,";   // a tram
    f["attributions.txt"] = {"organization_name,is_producer", "みなと交通,1"};
    return f;
}

Feed EditionFeed(Edition edition)
{
    return edition >= Edition::Fourth ? FourthEditionFeed() : edition >= Edition::Third ? ThirdEditionFeed() : CleanFeed();
}

// The feed without the column of field in file (untouched where file lacks it).
void RemoveColumn(Feed &feed, const std::string &file, const QString &field)
{
    const auto it = feed.find(file);
    if (it == feed.end() || it->second.empty())
        return;
    const int column = int(QString::fromStdString(it->second[0]).split(QLatin1Char(',')).indexOf(field));
    if (column < 0)
        return;
    for (std::string &line : it->second) {
        QStringList values = QString::fromStdString(line).split(QLatin1Char(','));
        if (column < values.size())
            values.removeAt(column);
        line = values.join(QLatin1Char(',')).toStdString();
    }
}

// The feed with the column of field in file holding no value: added at the
// end where file lacks it.
void EmptyColumn(Feed &feed, const std::string &file, const QString &field)
{
    std::vector<std::string> &lines = feed[file];
    if (lines.empty())
        return;
    const int column = int(QString::fromStdString(lines[0]).split(QLatin1Char(',')).indexOf(field));
    for (size_t i = 0; i < lines.size(); ++i) {
        QStringList values = QString::fromStdString(lines[i]).split(QLatin1Char(','));
        if (column < 0)
            values << (i == 0 ? field : QString());
        else if (i > 0 && column < values.size())
            values[column].clear();
        lines[i] = values.join(QLatin1Char(',')).toStdString();
    }
}

// A small feed in each edition's layout is clean by its own edition's rules.
TEST(EditionRules, AFeedOfEachEditionHasNoErrorInItsOwn)
{
    const auto third = ThirdEditionFeed;
    const auto fourth = FourthEditionFeed;
    struct Case
    {
        Edition edition;
        Feed feed;
    };
    const Case cases[] = {{Edition::First, CleanFeed()}, {Edition::Second, CleanFeed()}, {Edition::Third, third()},
                          {Edition::Fourth, fourth()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(EditionName(c.edition).toStdString());
        QTemporaryDir dir;
        WriteFeed(dir.path(), c.feed);
        const check::Result result = CheckFolder(dir.path(), Today(), int(c.edition));
        EXPECT_EQ(result.errors, 0) << Listing(result);
        // And guessed as what it is, from the 2nd edition on (the tram is
        // what only the 4th edition admits).
        if (c.edition >= Edition::Second) {
            const check::Result guessed = CheckFolder(dir.path(), Today(), 0);
            EXPECT_EQ(guessed.edition, c.edition) << Listing(guessed);
        }
    }
}

// A 条件付必須 field is asked for only where its condition holds, in every
// edition's table, marked 未確認 or not: a feed without it where the
// condition does not hold (one agency; translations by value without
// record_id, by record without field_value and off stop_times without
// record_sub_id) gets no finding that the field is required.
TEST(EditionRules, AConditionalFieldIsRequiredOnlyWhereItsConditionHolds)
{
    const QStringList required = {QStringLiteral("missing_required_column"), QStringLiteral("missing_required_value"),
                                  QStringLiteral("unconfirmed_required_column"), QStringLiteral("missing_recommended_column")};
    QStringList walked;
    for (int e = 1; e <= 4; ++e) {
        const Edition edition = Edition(e);
        QString section;
        for (const QString &line : EditionHelpLines(edition)) {
            if (line.startsWith(QChar(0x25C6))) {
                section = line.mid(1, line.indexOf(QLatin1Char(':')) - 1);
                continue;
            }
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            if (colon <= 0 || !Words(line).contains(QStringLiteral("条件付必須")))
                continue;
            const QString field = line.left(colon);
            SCOPED_TRACE((EditionName(edition) + QLatin1Char(' ') + section + QLatin1Char('.') + field).toStdString());
            walked << QStringLiteral("%1:%2.%3").arg(e).arg(section, field);
            const check::FileRule *file = check::FindFileRule(section, edition);
            ASSERT_NE(file, nullptr);
            ASSERT_GE(file->Field(field.toLatin1().constData()), 0);
            EXPECT_EQ(file->fields[size_t(file->Field(field.toLatin1().constData()))].status, check::Status::Conditional);

            Feed feed = EditionFeed(edition);
            if (section == QLatin1String("translations.txt") && field != QLatin1String("record_id"))
                feed["translations.txt"] = {"table_name,field_name,language,translation,record_id,record_sub_id,field_value",
                                            "stops,stop_name,ja-Hrkt,えきまえ,S1,,", "stops,stop_name,ja-Hrkt,えきまえ,S1_1,,",
                                            "stops,stop_name,ja-Hrkt,しやくしょ,S2_1,,", "stops,stop_name,ja-Hrkt,びょういん,S3_1,,"};
            // Without the column, and with the column and no value in it.
            for (const bool column : {false, true}) {
                SCOPED_TRACE(column ? "empty values" : "no column");
                Feed changed = feed;
                if (column)
                    EmptyColumn(changed, section.toStdString(), field);
                else
                    RemoveColumn(changed, section.toStdString(), field);
                QTemporaryDir dir;
                WriteFeed(dir.path(), changed);
                const check::Result result = CheckFolder(dir.path(), Today(), e);
                for (const check::Finding &f : result.findings)
                    EXPECT_FALSE(f.file == section && f.field == field && required.contains(f.code)) << Listing(result);
                EXPECT_EQ(result.errors, 0) << Listing(result);
            }
        }
    }
    // The walk met the conditions it is about.
    for (const char *expected : {"3:translations.txt.record_id", "3:translations.txt.field_value", "4:translations.txt.record_sub_id",
                                 "4:fare_attributes.txt.agency_id"})
        EXPECT_TRUE(walked.contains(QLatin1String(expected))) << expected << "\n" << walked.join(QLatin1Char(' ')).toStdString();
}

// The conversion to a newer edition, byte for byte on a small feed.
TEST(ConvertEdition, TranslationsAndPatternsIntoTheChangedFolder)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("feed");
    Feed feed = CleanFeed();
    feed["translations.txt"].push_back("どこにもない,ja-Hrkt,どこにもない");
    WriteFeed(folder, feed);
    const QByteArray before = checktest::FileBytes(feed["translations.txt"]);

    const feed::Conversion c = feed::ConvertEdition(folder, Edition::Third);
    ASSERT_TRUE(c.ok) << c.error.toStdString();
    QStringList names;
    for (const feed::ConvertedFile &f : c.files)
        names << f.name;
    EXPECT_EQ(names, (QStringList{"translations.txt", "pattern_jp.txt", "trips.txt"}));
    EXPECT_EQ(c.files[0].bytes, QByteArray("\xEF\xBB\xBF"
                                           "table_name,field_name,language,translation,record_id,record_sub_id,field_value\r\n"
                                           "stops,stop_name,ja-Hrkt,えきまえ,,,駅前\r\n"
                                           "trips,trip_headsign,ja-Hrkt,えきまえ,,,駅前\r\n"
                                           "stops,stop_name,ja-Hrkt,しやくしょ,,,市役所\r\n"
                                           "stops,stop_name,ja-Hrkt,びょういん,,,病院\r\n"
                                           "trips,trip_headsign,ja-Hrkt,びょういん,,,病院\r\n"
                                           "stops,stop_name,en,Ekimae,,,駅前\r\n"
                                           "trips,trip_headsign,en,Ekimae,,,駅前\r\n"));
    EXPECT_EQ(c.files[1].bytes, QByteArray("\xEF\xBB\xBFjp_pattern_id,route_update_date,origin_stop,via_stop,destination_stop\r\n"
                                           "R1,20260401,駅前,市役所,病院\r\n"));
    EXPECT_TRUE(c.files[2].bytes.contains(",jp_pattern_id\r\n"));
    EXPECT_TRUE(c.files[2].bytes.contains("R1,平日,T1,病院,,0,,SH1,,,,,O1,R1\r\n"));
    EXPECT_TRUE(c.report.join('\n').contains(QStringLiteral("「どこにもない」"))) << c.report.join('\n').toStdString();

    // Written into the changed folder; the feed stays as it was; every old
    // reading and translation is found in the new file.
    ASSERT_TRUE(feed::WriteConversion(c));
    EXPECT_EQ(QFile(folder + "/translations.txt").open(QIODevice::ReadOnly), true);
    QFile old(folder + "/translations.txt");
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), before);
    QFile converted(dir.filePath("feed(変更)/translations.txt"));
    ASSERT_TRUE(converted.open(QIODevice::ReadOnly));
    const QString now = QString::fromUtf8(converted.readAll());
    for (const std::string &line : feed["translations.txt"]) {
        const QStringList parts = QString::fromStdString(line).split(u',');
        if (parts[0] == QLatin1String("trans_id") || parts[0] == QStringLiteral("どこにもない"))
            continue;
        EXPECT_TRUE(now.contains(QStringLiteral(",%1,%2,,,%3\r\n").arg(parts[1], parts[2], parts[0]))) << line;
    }
    // The converted feed (the layer) has no edition finding the conversion
    // could have mended.
    const check::Result result = CheckFolder(folder, Today(), 3);
    EXPECT_EQ(Find(result, "translations_old_layout", "translations.txt", 1, ""), nullptr) << Listing(result);
    EXPECT_NE(Find(result, "file_of_earlier_edition", "routes_jp.txt", 0, ""), nullptr) << Listing(result);
}

TEST(ConvertEdition, TheFourthEditionsDerivedFieldsAndTheCommand)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("feed");
    Feed feed = CleanFeed();
    feed["translations.txt"] = kTableTranslations;
    feed.erase("routes_jp.txt");
    feed["agency.txt"][1] = "9234567890123,みなと交通,https://bus.example.jp/,Asia/Tokyo,,03-1234-5678,,info@example.jp";
    feed["feed_info.txt"][1] = "みなと交通,https://bus.example.jp/,ja,,,1";
    WriteFeed(folder, feed);
    const feed::Conversion c = feed::ConvertEdition(folder, Edition::Fourth);
    ASSERT_TRUE(c.ok);
    ASSERT_EQ(c.files.size(), 2u);
    EXPECT_EQ(c.files[0].name, QStringLiteral("agency.txt"));
    EXPECT_TRUE(c.files[0].bytes.contains("Asia/Tokyo,ja,03-1234-5678"));
    EXPECT_EQ(c.files[1].name, QStringLiteral("feed_info.txt"));
    EXPECT_TRUE(c.files[1].bytes.contains("みなと交通,https://bus.example.jp/,ja,20260401,20270331,1\r\n")) << c.files[1].bytes.constData();

    // The command writes them once; a second run finds them standing and
    // writes nothing; a zip is refused.
    const auto run = [](int edition, const QString &path) {
        return commandtest::Capture([&](std::FILE *o, std::FILE *e) { return RunConvertEditionCommand(edition, path, o, e); });
    };
    const commandtest::CommandRun first = run(4, folder);
    EXPECT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains(QStringLiteral("◎変更フォルダ"))) << first.out.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("feed(変更)/agency.txt")));
    // The changed folder now holds both: nothing more to convert.
    EXPECT_EQ(run(4, folder).status, 0);
    // A file saved in the changed folder that would need converting is the
    // user's work: the command writes nothing.
    Feed saved;
    saved["agency.txt"] = feed["agency.txt"];
    WriteFeed(dir.filePath("feed(変更)"), saved);
    const commandtest::CommandRun standing = run(4, folder);
    EXPECT_EQ(standing.status, 2);
    EXPECT_TRUE(standing.err.contains(QStringLiteral("「agency.txt」"))) << standing.err.toStdString();
    const commandtest::CommandRun zip = run(3, dir.filePath("feed.zip"));
    EXPECT_EQ(zip.status, 2);
}

// The codes of the errors and warnings of a check, with their counts.
std::map<QString, qint64> ErrorsAndWarnings(const check::Result &r)
{
    std::map<QString, qint64> counts;
    for (const auto &[code, n] : r.countByCode) {
        const check::RuleInfo *rule = check::FindRule(code);
        if (rule && rule->severity != check::Severity::Info)
            counts[code] = n;
    }
    return counts;
}

QStringList FilesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// A converted feed has no error or warning the feed lacked, checked by the
// edition converted to: translations of the Japanese files, which the new
// layout cannot name, are left out and listed; feed_info's are written
// without a record or value; no file is written that the feed did not have.
TEST(ConvertEdition, TheConvertedFeedHasNoFindingTheFeedLacked)
{
    Feed feed = CleanFeed();
    feed.erase("trips.txt");
    feed["translations.txt"].push_back("本町営業所,ja-Hrkt,ほんまちえいぎょうしょ");
    feed["translations.txt"].push_back("みなと交通株式会社,ja-Hrkt,みなとこうつうかぶしきがいしゃ");
    feed["translations.txt"].push_back("みなと交通,ja-Hrkt,みなとこうつう");
    feed["translations.txt"].push_back("みなと交通,en,Minato Kotsu");
    for (const Edition target : {Edition::Third, Edition::Fourth}) {
        SCOPED_TRACE(EditionName(target).toStdString());
        QTemporaryDir dir;
        const QString folder = dir.filePath("feed");
        WriteFeed(folder, feed);
        const check::Result before = CheckFolder(folder, Today(), int(target));

        const feed::Conversion c = feed::ConvertEdition(folder, target);
        ASSERT_TRUE(c.ok) << c.error.toStdString();
        ASSERT_TRUE(feed::WriteConversion(c));
        const QString report = c.report.join('\n');
        EXPECT_TRUE(report.contains(QStringLiteral("「本町営業所」（ja-Hrkt：ほんまちえいぎょうしょ）の office_jp.txt の office_name の分は")))
            << report.toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("agency_jp.txt の agency_official_name の分は"))) << report.toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("trips.txt がないため"))) << report.toStdString();
        QFile converted(dir.filePath("feed(変更)/translations.txt"));
        ASSERT_TRUE(converted.open(QIODevice::ReadOnly));
        const QByteArray rows = converted.readAll();
        EXPECT_FALSE(rows.contains("office_jp")) << rows.constData();
        EXPECT_FALSE(rows.contains("agency_jp")) << rows.constData();
        EXPECT_TRUE(rows.contains("agency,agency_name,ja-Hrkt,みなとこうつう,,,みなと交通\r\n")) << rows.constData();
        EXPECT_TRUE(rows.contains("feed_info,feed_publisher_name,en,Minato Kotsu,,,\r\n")) << rows.constData();

        // Only files the feed has.
        for (const QString &name : FilesIn(dir.filePath("feed(変更)")))
            EXPECT_TRUE(FilesIn(folder).contains(name)) << name.toStdString();

        const check::Result after = CheckFolder(folder, Today(), int(target));
        const std::map<QString, qint64> had = ErrorsAndWarnings(before);
        for (const auto &[code, n] : ErrorsAndWarnings(after)) {
            const auto it = had.find(code);
            EXPECT_TRUE(it != had.end() && it->second >= n) << code.toStdString() << " " << n << "\n" << Listing(after);
        }
        EXPECT_EQ(after.countByCode.count(QStringLiteral("translations_old_layout")), 0u) << Listing(after);
    }
}

// What a converted feed is checked as: the edition converted to, chosen for
// the folder by the conversion; the guess alone says the 3rd edition (the
// 4th edition's derived fields are GTFS's own and prove nothing) and never
// the layout converted from.
TEST(ConvertEdition, CheckedAsTheEditionConvertedTo)
{
    for (const int target : {3, 4}) {
        SCOPED_TRACE(target);
        QTemporaryDir dir;
        const QString folder = dir.filePath("feed");
        Feed feed = CleanFeed();
        feed["agency.txt"][1] = "9234567890123,みなと交通,https://bus.example.jp/,Asia/Tokyo,,03-1234-5678,,info@example.jp";
        WriteFeed(folder, feed);
        const commandtest::CommandRun run =
            commandtest::Capture([&](std::FILE *o, std::FILE *e) { return RunConvertEditionCommand(target, folder, o, e); });
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(SavedEditionChoice(folder), target);
        const check::Result chosen = CheckFolder(folder, Today(), SavedEditionChoice(folder));
        EXPECT_EQ(chosen.edition, Edition(target));
        EXPECT_TRUE(chosen.editionChosen);
        const check::Result guessed = CheckFolder(folder, Today(), 0);
        EXPECT_EQ(guessed.edition, Edition::Third) << Listing(guessed);
        EXPECT_TRUE(guessed.editionSignals.contains(QStringLiteral("pattern_jp.txt"))) << guessed.editionSignals.join(',').toStdString();
    }
}

// The folder's edition follows the folder however its path is written:
// relative or absolute, with "." or "..", its changed folder.
TEST(EditionChoice, KeptForTheFolderHoweverItsPathIsWritten)
{
    QTemporaryDir dir;
    const QString was = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    WriteFeed(QStringLiteral("feed"), CleanFeed());
    const QString absolute = QDir(dir.path()).filePath("feed");
    const QString parent = QFileInfo(dir.path()).fileName();

    // Chosen by the command under a relative path, looked up absolute.
    const commandtest::CommandRun run =
        commandtest::Capture([&](std::FILE *o, std::FILE *e) { return RunConvertEditionCommand(4, QStringLiteral("feed"), o, e); });
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    for (const QString &path : {absolute, absolute + QStringLiteral("/"), absolute + QStringLiteral("(変更)"),
                                QStringLiteral("./feed/"), QStringLiteral("../") + parent + QStringLiteral("/feed")})
        EXPECT_EQ(SavedEditionChoice(path), 4) << path.toStdString();

    // Chosen under the absolute path, looked up relative.
    SaveEditionChoice(absolute + QStringLiteral("(変更)"), 2);
    for (const QString &path : {QStringLiteral("feed"), QStringLiteral("feed(変更)"), QStringLiteral("./feed/../feed"), absolute})
        EXPECT_EQ(SavedEditionChoice(path), 2) << path.toStdString();
    EXPECT_EQ(SavedEditionChoice(QStringLiteral("other")), 0);
    QDir::setCurrent(was);
}

} // namespace
