// Comparing the feed published before with the new one (one change of every
// kind, the exact command output; a stop moved 5 m and one moved 50 m; the
// old feed in a zip), and the zip to publish (its files and bytes, the
// refusal on an error, a write that fails).
#include "app/commands/compare_publish_command.h"
#include "check_fixture.h"
#include "command_capture.h"
#include "feed/compare.h"
#include "feed/compare_summary.h"
#include "feed/publish.h"
#include "io/changed_folder.h"
#include "timetable_fixture.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <zip.h>

#include <cstdio>
#include <functional>

namespace {

using timetabletest::Write;

QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Replace(const QString &path, const QByteArray &from, const QByteArray &to)
{
    QByteArray bytes = Read(path);
    ASSERT_TRUE(bytes.contains(from)) << from.constData();
    bytes.replace(from, to);
    Write(path, bytes);
}

// The feed before: the fare feed with an unused stop U and a route R4.
void WriteOld(const QString &folder)
{
    timetabletest::WriteFareFeed(folder);
    Write(folder + "/stops.txt", Read(folder + "/stops.txt") + "U,廃止,35.05,135.0,,0,\n");
    Write(folder + "/routes.txt", Read(folder + "/routes.txt") + "R4,X,4,廃止線,3\r\n");
}

// The new feed: one change of every kind.
void WriteNew(const QString &folder)
{
    WriteOld(folder);
    const QString stops = folder + "/stops.txt";
    Replace(stops, "U,廃止,35.05,135.0,,0,\n", "N,新町,35.04,135.0,Z3,0,\n");     // one removed, one added
    Replace(stops, "A,一丁目,", "A,一丁目東,");                                 // renamed
    Replace(stops, "B,二丁目,35.02,", "B,二丁目,35.02045,");                    // moved about 50 m
    Replace(stops, "C,市役所,35.03,", "C,市役所,35.030045,");                   // 5 m: the same place
    Replace(stops, "ST_2,駅前,35.0002,135.0,Z1,0,ST", "ST_2,駅前,35.0002,135.0,Z1,0,");   // no parent any more
    const QString routes = folder + "/routes.txt";
    Replace(routes, "R4,X,4,廃止線,3\r\n", "R3,X,3,新線,3\r\n");
    Replace(routes, "R2,X,2,病院線,3", "R2,X,2,病院循環線,3");
    Write(routes, Read(routes).replace("route_type\r\n", "route_type,route_color\r\n").replace("R1,X,1,市役所線,3\r\n", "R1,X,1,市役所線,3,FF0000\r\n"));
    const QString trips = folder + "/trips.txt";
    Replace(trips, "R1,平日,T6,市役所,0\r\n", "R2,平日,T8,病院,0\r\n");
    const QString times = folder + "/stop_times.txt";
    Replace(times, "T6,08:00:00,08:00:00,ST_1,1,1,\r\nT6,08:20:00,08:20:00,C,2,,\r\n",
            "T8,08:40:00,08:40:00,ST_2,1,,\r\nT8,08:55:00,08:55:00,H,2,,\r\n");
    Replace(times, "T1,07:05:00,07:05:00,ST_1,1", "T1,07:10:00,07:10:00,ST_1,1");
    Write(folder + "/calendar_dates.txt", Read(folder + "/calendar_dates.txt") + "平日,20260430,2\r\n");
    Replace(folder + "/fare_attributes.txt", "F180,180,", "F180,190,");
    Replace(folder + "/fare_rules.txt", "F240,R1,Z1,Z2,\n", "F9,R1,,,\n");
    Replace(folder + "/feed_info.txt", "20260401,20270331", "20260401,20270630");
}

using commandtest::CommandRun;
const auto Command = commandtest::Capture;

QStringList SummaryTexts(const feed::Comparison &c)
{
    QStringList texts;
    for (const feed::SummaryLine &line : feed::SummaryLines(c))
        texts << line.text;
    return texts;
}

// A summary line's lines: "IDS<TAB>DETAIL".
QStringList AlikeTexts(const feed::SummaryLine &line)
{
    QStringList texts;
    for (const feed::AlikeLines &alike : line.lines)
        texts << alike.ids + QLatin1Char('\t') + alike.detail;
    return texts;
}

const char *kExpected =
    "stop_changed\tST_2\t親 ST → なし\n"
    "stop_renamed\tA\t一丁目 → 一丁目東\n"
    "stop_moved\tB\t50 m（35.020000,135.000000 → 35.020450,135.000000）\n"
    "stop_added\tN\t新町\n"
    "stop_removed\tU\t廃止\n"
    "route_color_changed\tR1\tなし → FF0000\n"
    "route_renamed\tR2\t2 病院線 → 2 病院循環線\n"
    "route_added\tR3\t3 新線\n"
    "route_removed\tR4\t4 廃止線\n"
    "trip_count_changed\tR1 平日\t5便 → 4便\n"
    "trip_count_changed\tR2 平日\t1便 → 2便\n"
    "trip_times_changed\tT1\t5分遅く（最初の違い：駅前 7:05 → 7:10）\n"
    "trip_added\tT8\t2 病院循環線　平日　8:40発\n"
    "trip_removed\tT6\t1 市役所線　平日　8:00発\n"
    "departures_changed\tST_1\t駅前（平日）追加 7:10・削除 7:05\n"
    "departures_changed\tST_2\t駅前（平日）追加 8:40\n"
    "service_days_changed\t平日\t削除 1日（2026年4月30日）\n"
    "fare_changed\tF180\t運賃 180円 → 190円\n"
    // Rides by what a rider pays, grouped by route; zones by their stops' names.
    "fare_ride_changed\t全系統\t駅前→駅前 180円 → 190円\n"
    "fare_ride_changed\tR1\t全区間 200円（追加）\n"
    "fare_ride_changed\tR1\t駅前→二丁目 220円/240円 → 220円\n"
    "fare_ride_changed\tR1\t二丁目→市役所 180円 → 190円\n"
    "feed_info_changed\tfeed_period\t20260401〜20270331 → 20260401〜20270630\n";

TEST(Compare, OneChangeOfEveryKindExactly)
{
    QTemporaryDir dir;
    WriteOld(dir.filePath("old"));
    WriteNew(dir.filePath("new"));
    const CommandRun run = Command([&](std::FILE *o, std::FILE *e) { return RunCompareCommand(dir.filePath("old"), dir.filePath("new"), o, e); });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.toStdString(), kExpected);
    EXPECT_EQ(run.err.toStdString(),
              "停留所 種別・親変更1・名称変更1・移動1・追加1・削除1、系統 色変更1・名称変更1・追加1・削除1、"
              "便 便数変更2・時刻変更1・追加1・削除1、発車時刻 停留所2、運行日 変更1、運賃 変更1・区間の運賃変更4、フィード情報 変更1\n");
    // The same feed twice: nothing changed.
    EXPECT_EQ(Command([&](std::FILE *o, std::FILE *e) { return RunCompareCommand(dir.filePath("new"), dir.filePath("new"), o, e); }).status, 0);
    EXPECT_EQ(Command([&](std::FILE *o, std::FILE *e) { return RunCompareCommand(dir.filePath("none"), dir.filePath("new"), o, e); }).status, 2);

    // Where the changes stand in the new feed, for opening them.
    feed::Reading a, b;
    QString error;
    ASSERT_TRUE(feed::ReadFeedAsItStands(dir.filePath("old"), a, error));
    ASSERT_TRUE(feed::ReadFeed(dir.filePath("new"), {}, b, error));
    const feed::Comparison c = feed::CompareFeeds(a, b);
    EXPECT_EQ(c.changes[2].kind, QStringLiteral("stop_moved"));
    EXPECT_EQ(c.changes[2].file, QStringLiteral("stops.txt"));
    EXPECT_EQ(c.changes[2].record, 5);
    EXPECT_TRUE(c.changes[4].file.isEmpty());   // removed: not in the new feed
    // The report: the summary and each feed's information first, then each
    // group under its heading, a line per kind (per route for trips and
    // rides) closed on its lines, its kinds in Japanese.
    const QString html = QString::fromUtf8(feed::ComparisonHtml(c, "old", "new"));
    EXPECT_TRUE(html.contains(QStringLiteral("<h2>停留所（5件）</h2>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<details><summary>停留所の移動 1か所</summary>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<details><summary>1系統 市役所線：便数の変更 5便 → 4便</summary>"))) << html.toStdString();
    EXPECT_LT(html.indexOf(c.Summary().toHtmlEscaped()), html.indexOf(QStringLiteral("<details>")));
    EXPECT_TRUE(html.contains(QStringLiteral("テストバス　有効期間 2026年4月1日〜2027年6月30日"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<td>停留所の移動</td>")));
    EXPECT_FALSE(html.contains(QStringLiteral(">stop_moved<")));
    // A long line shows its first lines and the count of the rest; the CSV keeps them all.
    feed::Comparison many;
    for (int i = 0; i < feed::kLinesShown + 50; ++i)
        many.changes.push_back({feed::ChangeGroup::Trips, QStringLiteral("trip_added"), QStringLiteral("T%1").arg(i), QStringLiteral("%1:00発").arg(i), QString(), 0});
    const QString cut = QString::fromUtf8(feed::ComparisonHtml(many, "old", "new"));
    EXPECT_TRUE(cut.contains(QStringLiteral("<summary>便の追加 250便</summary>")));
    EXPECT_EQ(cut.count(QStringLiteral("<td>便の追加</td>")), feed::kLinesShown);
    EXPECT_TRUE(cut.contains(QStringLiteral("ほか 50件")));
    EXPECT_EQ(feed::ComparisonCsv(many).count("trip_added"), feed::kLinesShown + 50);
    EXPECT_TRUE(feed::ComparisonCsv(c).startsWith("\xEF\xBB\xBF区分,種類,ID,内容,ファイル,行\r\n停留所,stop_changed,ST_2,"));
}

TEST(Compare, TheOldFeedInAZipAndTheNewOneWithItsChangedFolder)
{
    QTemporaryDir dir;
    WriteOld(dir.filePath("old"));
    WriteOld(dir.filePath("new"));
    // The old feed zipped; the new one's edit saved in its changed folder.
    const QString zipPath = dir.filePath("old.zip");
    int zerror = 0;
    zip_t *za = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &zerror);
    ASSERT_NE(za, nullptr);
    std::vector<QByteArray> keep;
    for (const QString &name : QDir(dir.filePath("old")).entryList(QDir::Files)) {
        keep.push_back(Read(dir.filePath("old/" + name)));
        zip_source_t *src = zip_source_buffer(za, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        ASSERT_GE(zip_file_add(za, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(za), 0);
    const QString changed = changedfolder::ChangedFolderOf(dir.filePath("new"));
    Write(changed + "/stops.txt", Read(dir.filePath("new/stops.txt")).replace("C,市役所,35.03,", "C,市役所,35.0305,"));
    const CommandRun run = Command([&](std::FILE *o, std::FILE *e) { return RunCompareCommand(zipPath, dir.filePath("new"), o, e); });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, QStringLiteral("stop_moved\tC\t56 m（35.030000,135.000000 → 35.030500,135.000000）\n"));
    // The old feed is read as it stands: its own changed folder does not count.
    EXPECT_EQ(Command([&](std::FILE *o, std::FILE *e) { return RunCompareCommand(dir.filePath("new"), dir.filePath("new"), o, e); }).out,
              run.out);
}

// Every change of a comparison points at a line that the new feed's file has.
void ExpectEveryChangeAtALine(const feed::Comparison &c, const QString &folder)
{
    for (const feed::Change &change : c.changes) {
        if (change.file.isEmpty())
            continue;
        const QByteArray bytes = Read(folder + "/" + change.file);
        EXPECT_FALSE(bytes.isEmpty()) << change.kind.toStdString() << " at " << change.file.toStdString();
        EXPECT_GT(change.record, 0) << change.kind.toStdString() << " at the header of " << change.file.toStdString();
        EXPECT_LT(change.record, bytes.count('\n')) << change.kind.toStdString() << " past the end of " << change.file.toStdString();
    }
}

TEST(Compare, WhatReadsAsNothingStillChanges)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &folder)> edit;   // on the new feed
        QString expected;                                   // the command's output
    };
    const std::vector<Case> cases = {
        {"a stop's position emptied",
         [](const QString &f) { Replace(f + "/stops.txt", "B,二丁目,35.02,135.0,", "B,二丁目,,,"); },
         "stop_changed\tB\t位置 35.020000,135.000000 → 位置なし\n"},
        {"a stop's position not a number",
         [](const QString &f) { Replace(f + "/stops.txt", "B,二丁目,35.02,", "B,二丁目,北緯35度,"); },
         "stop_changed\tB\t位置 35.020000,135.000000 → 位置なし\n"},
        {"prices written with a comma",
         [](const QString &f) {
             Replace(f + "/fare_attributes.txt", "F180,\"1,000\",", "F180,\"1,200\",");
         },
         "fare_changed\tF180\t運賃 1,000円 → 1,200円\n"
         "fare_ride_changed\t全系統\t駅前→駅前 1,000円 → 1,200円\n"
         "fare_ride_changed\tR1\t二丁目→市役所 1,000円 → 1,200円\n"},
        {"prices written with 円",
         [](const QString &f) { Replace(f + "/fare_attributes.txt", "F9,200円,", "F9,300円,"); },
         "fare_changed\tF9\t運賃 200円 → 300円\n"
         "fare_ride_changed\tR2\t全区間 200円 → 300円\n"},
        {"the same price nan", [](const QString &) {}, ""},
        {"a service left only in trips.txt",
         [](const QString &f) {
             Replace(f + "/calendar.txt", "平日,1,1,1,1,1,0,0,20260401,20270331\r\n", "");
             Replace(f + "/calendar_dates.txt", "平日,20260429,2\r\n", "");
         },
         QString()},   // many lines: checked below
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        for (const char *side : {"old", "new"}) {
            const QString folder = dir.filePath(side);
            WriteOld(folder);
            // Prices as operators write them, in both.
            Write(folder + "/fare_attributes.txt", Read(folder + "/fare_attributes.txt")
                                                       .replace("F180,180,", "F180,\"1,000\",")
                                                       .replace("F9,200,", "F9,200円,")
                                                       .replace("F240,240,", "F240,nan,"));
        }
        c.edit(dir.filePath("new"));
        const CommandRun run = Command([&](std::FILE *o, std::FILE *e) { return RunCompareCommand(dir.filePath("old"), dir.filePath("new"), o, e); });
        feed::Reading a, b;
        QString error;
        ASSERT_TRUE(feed::ReadFeedAsItStands(dir.filePath("old"), a, error));
        ASSERT_TRUE(feed::ReadFeed(dir.filePath("new"), {}, b, error));
        const feed::Comparison comparison = feed::CompareFeeds(a, b);
        ExpectEveryChangeAtALine(comparison, dir.filePath("new"));
        if (c.expected.isNull()) {
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(run.out.contains(QStringLiteral("service_days_changed\t平日\t削除 "))) << run.out.toStdString();
            continue;
        }
        EXPECT_EQ(run.status, c.expected.isEmpty() ? 0 : 1) << run.out.toStdString();
        EXPECT_EQ(run.out, c.expected);
    }
}

TEST(Compare, DeparturesLostWhereNoTripStopsAnyMore)
{
    QTemporaryDir dir;
    WriteOld(dir.filePath("old"));
    WriteOld(dir.filePath("new"));
    // The new feed renames its weekday service; the old one's stop U is
    // gone, with a departure of its own.
    const QString old = dir.filePath("old"), now = dir.filePath("new");
    Write(old + "/trips.txt", Read(old + "/trips.txt") + "R1,平日,T9,廃止,0\r\n");
    Write(old + "/stop_times.txt", Read(old + "/stop_times.txt") + "T9,06:00:00,06:00:00,U,1,,\r\nT9,06:10:00,06:10:00,C,2,,\r\n");
    Replace(now + "/stops.txt", "U,廃止,35.05,135.0,,0,\n", "");
    Write(now + "/trips.txt", Read(now + "/trips.txt").replace("平日", "平日2025"));
    Write(now + "/calendar.txt", Read(now + "/calendar.txt").replace("平日", "平日2025"));
    Write(now + "/calendar_dates.txt", Read(now + "/calendar_dates.txt").replace("平日", "平日2025"));
    feed::Reading a, b;
    QString error;
    ASSERT_TRUE(feed::ReadFeedAsItStands(old, a, error));
    ASSERT_TRUE(feed::ReadFeed(now, {}, b, error));
    const feed::Comparison c = feed::CompareFeeds(a, b);
    ExpectEveryChangeAtALine(c, now);
    const auto departuresOf = [](const feed::Comparison &comparison) {
        QStringList lines;
        for (const feed::Change &change : comparison.changes) {
            if (change.kind == QLatin1String("departures_changed"))
                lines << change.id + QLatin1Char(' ') + change.detail;
        }
        return lines;
    };
    const QStringList departures = departuresOf(c);
    // The weekday service renumbered is the same service: only U lost its
    // departure (under the new number), the other stops lost nothing.
    EXPECT_EQ(departures, QStringList{QStringLiteral("U 廃止（平日2025）削除 6:00")});
    const auto renumbered = std::find_if(c.changes.begin(), c.changes.end(),
                                         [](const feed::Change &change) { return change.kind == QLatin1String("service_renumbered"); });
    ASSERT_NE(renumbered, c.changes.end());
    EXPECT_EQ(renumbered->detail, QStringLiteral("番号の付け替え 平日 → 平日2025（平日）"));
    // Swapped, what was removed is added.
    const QStringList mirrored = departuresOf(feed::CompareFeeds(b, a));
    EXPECT_EQ(mirrored, QStringList{QStringLiteral("U 廃止（平日）追加 6:00")});
}

// A feed against a copy whose fare, service and trip ids were all renumbered:
// nothing changed but the numbers, one line a pair. A price changed in that
// copy shows as the rides that cost otherwise, not as fares removed and added.
TEST(Compare, RenumberedIdsAreTheSameThingsAndRidesTellPrices)
{
    QTemporaryDir dir;
    const QString old = dir.filePath("old"), now = dir.filePath("new");
    WriteOld(old);
    WriteOld(now);
    const auto renumber = [&](const char *file, const QRegularExpression &pattern, const QString &to) {
        const QString path = now + "/" + file;
        Write(path, QString::fromUtf8(Read(path)).replace(pattern, to).toUtf8());
    };
    for (const char *file : {"trips.txt", "calendar.txt", "calendar_dates.txt"}) {
        renumber(file, QRegularExpression(QStringLiteral("平日")), QStringLiteral("WD2025"));
        renumber(file, QRegularExpression(QStringLiteral("土日")), QStringLiteral("HD2025"));
    }
    renumber("trips.txt", QRegularExpression(QStringLiteral(",T(\\d),")), QStringLiteral(",X\\1,"));
    renumber("stop_times.txt", QRegularExpression(QStringLiteral("(^|\\n)T(\\d),")), QStringLiteral("\\1X\\2,"));
    for (const char *file : {"fare_attributes.txt", "fare_rules.txt"})
        renumber(file, QRegularExpression(QStringLiteral("(^|\\n)F(\\d+),")), QStringLiteral("\\1P\\2,"));
    feed::Reading a, b;
    QString error;
    ASSERT_TRUE(feed::ReadFeedAsItStands(old, a, error));
    ASSERT_TRUE(feed::ReadFeed(now, {}, b, error));
    ASSERT_EQ(b.tripIds.Find("X1"), 0);
    const feed::Comparison renumbered = feed::CompareFeeds(a, b);
    ExpectEveryChangeAtALine(renumbered, now);
    QStringList lines;
    for (const feed::Change &c : renumbered.changes)
        lines << c.kind + QLatin1Char(' ') + c.detail.section(QStringLiteral("（"), 0, 0);
    EXPECT_EQ(lines, (QStringList{"trip_renumbered 番号の付け替え T1 → X1", "trip_renumbered 番号の付け替え T2 → X2",
                                  "trip_renumbered 番号の付け替え T3 → X3", "trip_renumbered 番号の付け替え T4 → X4",
                                  "trip_renumbered 番号の付け替え T5 → X5", "trip_renumbered 番号の付け替え T6 → X6",
                                  "trip_renumbered 番号の付け替え T7 → X7", "service_renumbered 番号の付け替え 平日 → WD2025",
                                  "service_renumbered 番号の付け替え 土日 → HD2025"}));
    EXPECT_EQ(renumbered.Summary(), QStringLiteral("便 番号の付け替え7、運行日 番号の付け替え2"));
    // Summarised: one line for the trips, none per route (a rider sees no
    // trip's id); the CSV and the command line keep a line a pair.
    EXPECT_EQ(SummaryTexts(renumbered), (QStringList{"便の番号の付け替え 7便（時刻と停留所は同じ）", "運行日の番号の付け替え 2件"}));
    EXPECT_TRUE(QString::fromUtf8(feed::ComparisonHtml(renumbered, old, now))
                    .contains(QStringLiteral("<details><summary>便の番号の付け替え 7便（時刻と停留所は同じ）</summary>")));
    EXPECT_EQ(feed::ComparisonCsv(renumbered).count(",trip_renumbered,"), 7);
    EXPECT_EQ(Command([&](std::FILE *o, std::FILE *e) { return RunCompareCommand(old, now, o, e); }).out.count(QStringLiteral("trip_renumbered\t")), 7);
    // A trip renumbered whose later times changed too is not said to be the same.
    Replace(now + "/stop_times.txt", "X1,07:15:00,07:15:00,B,3", "X1,07:16:00,07:16:00,B,3");
    ASSERT_TRUE(feed::ReadFeed(now, {}, b, error));
    EXPECT_EQ(SummaryTexts(feed::CompareFeeds(a, b)).value(0), QStringLiteral("便の番号の付け替え 7便（うち1便は時刻か停留所も変更）"));
    Replace(now + "/stop_times.txt", "X1,07:16:00,07:16:00,B,3", "X1,07:15:00,07:15:00,B,3");

    Replace(now + "/fare_attributes.txt", "P180,180,", "P180,200,");
    ASSERT_TRUE(feed::ReadFeed(now, {}, b, error));
    QStringList fares;
    for (const feed::Change &c : feed::CompareFeeds(a, b).changes) {
        if (c.group == feed::ChangeGroup::Fares)
            fares << c.kind + QLatin1Char('\t') + c.id + QLatin1Char('\t') + c.detail;
    }
    EXPECT_EQ(fares, (QStringList{"fare_changed\tF180\t180円の運賃 1件 → 0件", "fare_changed\tP180 P9\t200円の運賃 1件 → 2件",
                                  "fare_ride_changed\t全系統\t駅前→駅前 180円 → 200円", "fare_ride_changed\tR1\t二丁目→市役所 180円 → 200円"}));
}

// A fare rule written twice is one rule, and two fares of one price for one
// ride are one price: a feed against its copy with every rule repeated has no
// fare change ("180円 → 180円/180円"), either way round; a price that really
// changed still shows, once.
TEST(Compare, RepeatedRulesAndFaresOfOnePriceAreOnePrice)
{
    QTemporaryDir dir;
    const QString old = dir.filePath("old"), now = dir.filePath("new");
    WriteOld(old);
    WriteOld(now);
    const QByteArray rules = Read(now + "/fare_rules.txt");
    const QByteArray header = rules.left(rules.indexOf('\n') + 1);
    Write(now + "/fare_rules.txt", rules + rules.mid(header.size()));
    const auto fareLines = [&](bool swapped) {
        feed::Reading a, b;
        QString error;
        EXPECT_TRUE(feed::ReadFeedAsItStands(old, a, error));
        EXPECT_TRUE(feed::ReadFeed(now, {}, b, error));
        QStringList lines;
        for (const feed::Change &c : (swapped ? feed::CompareFeeds(b, a) : feed::CompareFeeds(a, b)).changes) {
            if (c.group == feed::ChangeGroup::Fares)
                lines << c.kind + QLatin1Char('\t') + c.id + QLatin1Char('\t') + c.detail;
        }
        return lines;
    };
    EXPECT_EQ(fareLines(false), QStringList());
    EXPECT_EQ(fareLines(true), QStringList());
    EXPECT_EQ(Command([&](std::FILE *o, std::FILE *e) { return RunCompareCommand(old, now, o, e); }).status, 0);

    // A second fare of 220円 for 駅前→二丁目: a fare more, the ride's price the same.
    Write(now + "/fare_attributes.txt", Read(now + "/fare_attributes.txt") + "F220B,220,JPY,0,0\n");
    Write(now + "/fare_rules.txt", Read(now + "/fare_rules.txt") + "F220B,R1,Z1,Z2,\n");
    EXPECT_EQ(fareLines(false), QStringList{"fare_changed\tF220B\t220円の運賃 0件 → 1件"});

    Replace(now + "/fare_attributes.txt", "F180,180,", "F180,190,");
    EXPECT_EQ(fareLines(false), (QStringList{"fare_changed\tF180\t運賃 180円 → 190円", "fare_changed\tF220B\t220円の運賃 0件 → 1件",
                                             "fare_ride_changed\t全系統\t駅前→駅前 180円 → 190円",
                                             "fare_ride_changed\tR1\t二丁目→市役所 180円 → 190円"}));
    // A ride whose prices really differ keeps them all.
    Replace(now + "/fare_attributes.txt", "F220B,220,", "F220B,230,");
    EXPECT_TRUE(fareLines(false).contains(QStringLiteral("fare_ride_changed\tR1\t駅前→二丁目 220円/240円 → 220円/230円/240円")))
        << fareLines(false).join(QLatin1Char('\n')).toStdString();
}

// The feed before for the summary: pole ST_2 in a zone of its own (Z4), so
// that 駅前 names two zones, each with its ride to 二丁目.
void WriteZonedOld(const QString &folder)
{
    WriteOld(folder);
    Replace(folder + "/stops.txt", "ST_2,駅前,35.0002,135.0,Z1,0,ST", "ST_2,駅前,35.0002,135.0,Z4,0,ST");
    Write(folder + "/fare_rules.txt", "fare_id,route_id,origin_id,destination_id,contains_id\n"
                                      "F180,,Z1,Z1,\nF220,R1,Z1,Z2,\nF220,R1,Z4,Z2,\nF180,R1,Z2,Z3,\nF9,R2,,,\n");
}

// A fare revision as riders notice it: a line per route with how many rides
// and by how much, the rides of one stop's pole zones one line with their
// count, the poles of one stop renamed alike one line; the CSV and the
// command line keep every ride.
TEST(Compare, TheSummaryHasALinePerKindAndRouteAndFoldsLinesAlike)
{
    QTemporaryDir dir;
    const QString old = dir.filePath("old"), now = dir.filePath("new");
    WriteZonedOld(old);
    WriteZonedOld(now);
    Replace(now + "/fare_attributes.txt", "F180,180,", "F180,190,");
    Replace(now + "/fare_attributes.txt", "F220,220,", "F220,250,");
    Replace(now + "/fare_rules.txt", "F9,R2,,,\n", "F9,R2,Z1,Z9,\n");
    Write(now + "/stops.txt", Read(now + "/stops.txt").replace(",駅前,", ",駅前BT,"));
    feed::Reading a, b;
    QString error;
    ASSERT_TRUE(feed::ReadFeedAsItStands(old, a, error));
    ASSERT_TRUE(feed::ReadFeed(now, {}, b, error));
    const feed::Comparison c = feed::CompareFeeds(a, b);
    const std::vector<feed::SummaryLine> summary = feed::SummaryLines(c);
    EXPECT_EQ(SummaryTexts(c), (QStringList{"停留所の名称変更 3か所", "運賃の変更 2件", "全系統：運賃改定 1区間（+10円）",
                                            "1系統 市役所線：運賃改定 3区間（+10〜+30円）", "2系統 病院線：運賃の追加 1区間",
                                            "2系統 病院線：運賃の削除 1区間"}));
    ASSERT_EQ(summary.size(), 6u);
    EXPECT_EQ(AlikeTexts(summary[0]), QStringList{"ST ST_1 ST_2\t駅前 → 駅前BT（3か所）"});
    EXPECT_EQ(AlikeTexts(summary[3]), (QStringList{"R1\t駅前BT→二丁目 220円 → 250円（2区間）", "R1\t二丁目→市役所 180円 → 190円"}));
    EXPECT_EQ(summary[3].changes, 3);
    EXPECT_EQ(AlikeTexts(summary[4]), QStringList{"R2\t駅前BT→病院 200円（追加）"});
    // A line opens the first of its changes.
    EXPECT_EQ(c.changes[size_t(summary[3].lines[0].first)].record, 2);

    const QString html = QString::fromUtf8(feed::ComparisonHtml(c, old, now));
    EXPECT_TRUE(html.contains(QStringLiteral("<details><summary>1系統 市役所線：運賃改定 3区間（+10〜+30円）</summary>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>区間の運賃の変更</td><td>R1</td><td>駅前BT→二丁目 220円 → 250円（2区間）</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>ST ST_1 ST_2</td><td>駅前 → 駅前BT（3か所）</td>")));
    EXPECT_EQ(feed::ComparisonCsv(c).count(",fare_ride_changed,R1,"), 3);
    EXPECT_EQ(feed::ComparisonCsv(c).count(",stop_renamed,"), 3);
    const QString out = Command([&](std::FILE *o, std::FILE *e) { return RunCompareCommand(old, now, o, e); }).out;
    EXPECT_EQ(out.count(QStringLiteral("fare_ride_changed\tR1\t駅前BT→二丁目 220円 → 250円\n")), 2) << out.toStdString();
    EXPECT_EQ(out.count(QStringLiteral("stop_renamed\t")), 3);

    // A price that falls reads as a fall; prices that are no plain numbers give no range.
    Replace(now + "/fare_attributes.txt", "F220,250,", "F220,200,");
    Replace(now + "/fare_attributes.txt", "F180,190,", "F180,\"1,000\",");
    ASSERT_TRUE(feed::ReadFeed(now, {}, b, error));
    EXPECT_TRUE(SummaryTexts(feed::CompareFeeds(a, b)).contains(QStringLiteral("1系統 市役所線：運賃改定 3区間（-20円）")))
        << SummaryTexts(feed::CompareFeeds(a, b)).join(QLatin1Char('\n')).toStdString();
}

// The feeds swapped swap what was added and removed and keep every
// renumbering, the pair the other way round: a trip with no service_id is
// no renumbering of a trip whose service the other feed lacks, either way.
TEST(Compare, SwappedFeedsSwapAddedAndRemovedAndKeepEveryRenumbering)
{
    QTemporaryDir dir;
    const QString old = dir.filePath("old"), now = dir.filePath("new");
    WriteOld(old);
    WriteOld(now);
    // 臨時 runs on one day in the feed before only; the new feed runs the
    // same trip with no service_id.
    Write(old + "/calendar_dates.txt", Read(old + "/calendar_dates.txt") + "臨時,20260505,1\r\n");
    Write(old + "/trips.txt", Read(old + "/trips.txt") + "R2,臨時,T9,病院,0\r\n");
    Write(now + "/trips.txt", Read(now + "/trips.txt") + "R2,,T10,病院,0\r\n");
    Write(old + "/stop_times.txt", Read(old + "/stop_times.txt") + "T9,08:30:00,08:30:00,ST_2,1,,\r\nT9,08:45:00,08:45:00,H,2,,\r\n");
    Write(now + "/stop_times.txt", Read(now + "/stop_times.txt") + "T10,08:30:00,08:30:00,ST_2,1,,\r\nT10,08:45:00,08:45:00,H,2,,\r\n");
    // A real renumbering: T5 is X5.
    Replace(now + "/trips.txt", "R2,平日,T5,", "R2,平日,X5,");
    Replace(now + "/stop_times.txt", "T5,07:40:00", "X5,07:40:00");
    Replace(now + "/stop_times.txt", "T5,07:55:00", "X5,07:55:00");
    feed::Reading a, b;
    QString error;
    ASSERT_TRUE(feed::ReadFeedAsItStands(old, a, error));
    ASSERT_TRUE(feed::ReadFeed(now, {}, b, error));
    const auto trips = [](const feed::Comparison &c) {
        QStringList lines;
        for (const feed::Change &change : c.changes) {
            if (change.kind == QLatin1String("trip_renumbered"))
                lines << change.kind + QLatin1Char(' ') + change.idBefore + QStringLiteral(" → ") + change.id;
            else if (change.kind == QLatin1String("trip_added") || change.kind == QLatin1String("trip_removed"))
                lines << change.kind + QLatin1Char(' ') + change.id;
        }
        return lines;
    };
    EXPECT_EQ(trips(feed::CompareFeeds(a, b)), (QStringList{"trip_renumbered T5 → X5", "trip_added T10", "trip_removed T9"}));
    EXPECT_EQ(trips(feed::CompareFeeds(b, a)), (QStringList{"trip_renumbered X5 → T5", "trip_added T9", "trip_removed T10"}));
}

TEST(Compare, TheCsvQuotesEveryFieldThatWouldSplitItsRow)
{
    feed::Comparison c;
    c.changes.push_back({feed::ChangeGroup::Stops, "stop_renamed", "A", QStringLiteral("一\r丁目 → \"一丁目\",東\n"), "stops.txt", 4});
    EXPECT_EQ(feed::ComparisonCsv(c), QByteArray("\xEF\xBB\xBF区分,種類,ID,内容,ファイル,行\r\n"
                                                 "停留所,stop_renamed,A,\"一\r丁目 → \"\"一丁目\"\",東\n\",stops.txt,5\r\n"));
}

struct Entry
{
    QString name;
    QByteArray bytes;
    int method;
    time_t mtime;
};

std::vector<Entry> ZipEntries(const QString &path)
{
    std::vector<Entry> out;
    int error = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!za)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t *f = zip_fopen_index(za, zip_uint64_t(i), 0);
        zip_fread(f, bytes.data(), st.size);
        zip_fclose(f);
        out.push_back({QString::fromUtf8(st.name), bytes, int(st.comp_method), st.mtime});
    }
    zip_discard(za);
    return out;
}

TEST(Publish, TheStandardFilesAtTheTopFromTheChangedFolderWhereSaved)
{
    QTemporaryDir dir;
    const QString feedFolder = dir.filePath("feed");
    checktest::WriteFeed(feedFolder, checktest::CleanFeed());
    Write(feedFolder + "/memo.txt", "メモ\n");
    const QString changed = changedfolder::ChangedFolderOf(feedFolder);
    const QByteArray stops = Read(feedFolder + "/stops.txt").replace("駅前", "駅前広場");
    Write(changed + "/stops.txt", stops);
    const QString zipPath = dir.filePath("out/公開.zip");
    QDir().mkpath(dir.filePath("out"));
    const CommandRun run = Command([&](std::FILE *o, std::FILE *e) { return RunPublishCommand(zipPath, feedFolder, o, e); });
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("◎公開用ZIP「")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("memo.txt")));
    const std::vector<Entry> entries = ZipEntries(zipPath);
    QStringList names;
    for (const Entry &e : entries)
        names << e.name;
    EXPECT_EQ(names.first(), QStringLiteral("agency.txt"));
    EXPECT_FALSE(names.contains(QStringLiteral("memo.txt")));
    EXPECT_EQ(names.size(), QDir(feedFolder).entryList({QStringLiteral("*.txt")}, QDir::Files).size() - 1);
    for (const Entry &e : entries) {
        EXPECT_FALSE(e.name.contains(u'/')) << e.name.toStdString();
        EXPECT_EQ(e.method, ZIP_CM_DEFLATE) << e.name.toStdString();
        const QString from = e.name == QLatin1String("stops.txt") ? changed : feedFolder;
        EXPECT_EQ(e.bytes, Read(from + "/" + e.name)) << e.name.toStdString();
        EXPECT_LE(std::abs(qint64(e.mtime) - QFileInfo(from + "/" + e.name).lastModified().toSecsSinceEpoch()), 2) << e.name.toStdString();
    }
}

TEST(Publish, RefusedOnAnErrorAndNothingLeftWhenTheWriteFails)
{
    QTemporaryDir dir;
    const QString feedFolder = dir.filePath("feed");
    checktest::Feed bad = checktest::CleanFeed();
    bad["stop_times.txt"][2] = "T1,08:05:00,08:05:00,S9,2,,0,0,1000,";   // an unknown stop
    checktest::WriteFeed(feedFolder, bad);
    const QString zipPath = dir.filePath("out.zip");
    const CommandRun refused = Command([&](std::FILE *o, std::FILE *e) { return RunPublishCommand(zipPath, feedFolder, o, e); });
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.startsWith(QStringLiteral("×チェックでエラーが1件"))) << refused.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(zipPath));

    checktest::WriteFeed(feedFolder, checktest::CleanFeed());
    const QString nowhere = dir.filePath("no/such/folder/out.zip");
    const feed::PublishResult failed = feed::PublishFeed(feedFolder, nowhere);
    EXPECT_EQ(failed.outcome, feed::PublishResult::Outcome::Failed);
    EXPECT_TRUE(failed.message.startsWith(QStringLiteral("×")));
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    // An existing zip stays as it was when the new one cannot be written.
    Write(zipPath, "old zip");
    QFile(zipPath).setPermissions(QFileDevice::ReadOwner);
    QFile(dir.path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const feed::PublishResult readOnly = feed::PublishFeed(feedFolder, zipPath);
    QFile(dir.path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (readOnly.outcome == feed::PublishResult::Outcome::Failed) {   // root may write anyway
        EXPECT_EQ(Read(zipPath), QByteArray("old zip"));
    }
    EXPECT_EQ(Command([&](std::FILE *o, std::FILE *e) { return RunPublishCommand(zipPath, dir.filePath("none"), o, e); }).status, 2);
}

TEST(Publish, TheZipHoldsTheBytesTheCheckSawWhateverChangesBetween)
{
    QTemporaryDir dir;
    const QString feedFolder = dir.filePath("feed");
    checktest::WriteFeed(feedFolder, checktest::CleanFeed());
    const QByteArray checkedStops = Read(feedFolder + "/stops.txt");
    const feed::CheckedFeed checked = feed::CheckToPublish(feedFolder);
    ASSERT_EQ(checked.result.outcome, feed::PublishResult::Outcome::Checked) << checktest::Listing(checked.result.check);
    // After the check a stop loses its id on the disk: an error the zip must not carry.
    Write(feedFolder + "/stops.txt", QByteArray(checkedStops).replace("S2_1,,市役所", ",,市役所"));
    const QString zipPath = dir.filePath("out.zip");
    ASSERT_EQ(feed::WritePublished(checked, zipPath).outcome, feed::PublishResult::Outcome::Written);
    for (const Entry &e : ZipEntries(zipPath)) {
        if (e.name == QLatin1String("stops.txt")) {
            EXPECT_EQ(e.bytes, checkedStops);
        }
    }
}

} // namespace
