// The certain mends of a check: each made on a small feed changes exactly the
// bytes it names, leaves the feed with none of its findings and no new one,
// and --fix writes them into the changed folder as one set or not at all.
#include "app/commands/fix_command.h"
#include "feed/safe_fix.h"
#include "io/changed_folder.h"

#include "check_fixture.h"
#include "command_capture.h"
#include "file_size_limit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

namespace {

using checktest::CleanFeed;
using checktest::Feed;
using checktest::WriteFeed;

// A file that cannot be opened reads as empty bytes, the same as an empty file. Comparing the
// result with text that is not empty therefore also proves that the file is there.
QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opened without text mode, so the CR and LF bytes of a case reach the disk as written on every
// platform. The assertion leaves only this helper when it fails: the test is marked failed, but
// its caller goes on.
void Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The day is fixed so that findings which depend on today's date do not change with the clock. It
// lies inside the calendars' span of 20260401 to 20270331.
check::Result Check(const QString &folder, int edition)
{
    check::Options options;
    options.today = QDate(2026, 6, 1);
    options.edition = edition;
    return check::CheckFeed(folder, options);
}

// A code may stand in the map with a count of zero. Such entries are left out, so that the set
// holds just the codes found and two checks can be compared by set difference.
QSet<QString> Codes(const check::Result &r)
{
    QSet<QString> codes;
    for (const auto &[code, count] : r.countByCode) {
        if (count > 0)
            codes.insert(code);
    }
    return codes;
}

// One mend to try: a single file of the otherwise clean feed is replaced by the bytes before, and
// the plan must give exactly the bytes after. The name becomes part of the test's name, so it must
// be unique and made of letters, digits and underscores.
struct Case
{
    const char *name;
    const char *file;
    QByteArray before;   // the file as the feed holds it
    QByteArray after;    // the file mended
    const char *code;    // the finding the mend takes away
    check::FixKind kind;
    // Stands last with a default so that a case may leave it out; the feed dates case sets 4.
    int edition = 1;
};

// Each case must give rise to its own kind of mend and touch one file alone, since the test
// expects a plan of a single file. In the line ends case three rows end in CRLF, one in LF and one
// in a lone CR, so the odd two become CRLF while the LF inside the quotes stays.
std::vector<Case> Cases()
{
    // In the first case six fare rows become three: the third repeats the first, the fourth is the
    // second but for spaces around its values, and the sixth is the second again without a line
    // end. Rows are thus compared without those spaces, and the first of equals is kept. The
    // whitespace case loses plain spaces and a tab, in the header as well, but keeps the
    // full-width space after 市役所.
    return {
        {"repeated_rows", "fare_rules.txt",
         "fare_id,route_id,origin_id,destination_id,contains_id\r\n"
         "F1,,Z1,Z1,\r\nF2,,Z1,Z2,\r\nF1,,Z1,Z1,\r\nF2, ,Z1,Z2 ,\r\nF2,,Z2,Z1,\r\nF2,,Z1,Z2,",
         "fare_id,route_id,origin_id,destination_id,contains_id\r\n"
         "F1,,Z1,Z1,\r\nF2,,Z1,Z2,\r\nF2,,Z2,Z1,\r\n",
         "repeated_row", check::FixKind::RepeatedRows},
        {"repeated_stop_times", "stop_times.txt",
         "trip_id,arrival_time,departure_time,stop_id,stop_sequence,stop_headsign,pickup_type,drop_off_type,"
         "shape_dist_traveled,timepoint\n"
         "T1,08:00:00,08:00:00,S1_1,1,,0,0,0,\nT1,08:05:00,08:05:00,S2_1,2,,0,0,1000,\n"
         "T1,08:05:00,08:05:00,S2_1,2,,0,0,1000,\nT1,08:10:00,08:10:00,S3_1,3,,0,0,2200,\n"
         "T2,9:00:00,9:00:00,S3_1,1,,,,,\nT2,9:05:00,9:05:00,S2_1,2,,,,,\nT2,9:10:00,9:10:00,S1_1,3,,,,,\n",
         "trip_id,arrival_time,departure_time,stop_id,stop_sequence,stop_headsign,pickup_type,drop_off_type,"
         "shape_dist_traveled,timepoint\n"
         "T1,08:00:00,08:00:00,S1_1,1,,0,0,0,\nT1,08:05:00,08:05:00,S2_1,2,,0,0,1000,\n"
         "T1,08:10:00,08:10:00,S3_1,3,,0,0,2200,\n"
         "T2,9:00:00,9:00:00,S3_1,1,,,,,\nT2,9:05:00,9:05:00,S2_1,2,,,,,\nT2,9:10:00,9:10:00,S1_1,3,,,,,\n",
         "repeated_row", check::FixKind::RepeatedRows},
        // A value written in quotes stays in quotes.
        {"whitespace", "stops.txt",
         "stop_id,stop_code,stop_name,stop_desc,stop_lat,stop_lon,zone_id,stop_url,location_type,parent_station,"
         "stop_timezone,wheelchair_boarding \n"
         "S1,,駅前,,35.681000,139.767000,Z1,,1,,,\n\"S1_1\",,\" 駅前\",,35.681200,139.767100,Z1,,0,S1 ,,\n"
         "S2_1,,市役所　,,35.690000 ,139.770000,Z1,,0,,,\nS3_1,,\"病院, 東\t\",,35.700000,139.775000,Z2,,0,,,\n",
         "stop_id,stop_code,stop_name,stop_desc,stop_lat,stop_lon,zone_id,stop_url,location_type,parent_station,"
         "stop_timezone,wheelchair_boarding\n"
         "S1,,駅前,,35.681000,139.767000,Z1,,1,,,\n\"S1_1\",,\"駅前\",,35.681200,139.767100,Z1,,0,S1,,\n"
         "S2_1,,市役所　,,35.690000,139.770000,Z1,,0,,,\nS3_1,,\"病院, 東\",,35.700000,139.775000,Z2,,0,,,\n",
         "leading_or_trailing_whitespace", check::FixKind::Whitespace},
        {"language_case", "translations.txt",
         "trans_id,lang,translation\n駅前,JA-hrkt,えきまえ\n市役所,ja-Hrkt,しやくしょ\n病院,ja-HRKT ,びょういん\n駅前,EN,Ekimae\n",
         "trans_id,lang,translation\n駅前,ja-Hrkt,えきまえ\n市役所,ja-Hrkt,しやくしょ\n病院,ja-Hrkt,びょういん\n駅前,en,Ekimae\n",
         "language_code_case", check::FixKind::LanguageTagCase},
        // The file's own majority decides; a line break inside quotes is the value's.
        {"line_ends", "stops.txt",
         "stop_id,stop_code,stop_name,stop_desc,stop_lat,stop_lon,zone_id,stop_url,location_type,parent_station,"
         "stop_timezone,wheelchair_boarding\r\n"
         "S1,,駅前,,35.681000,139.767000,Z1,,1,,,\r\nS1_1,,駅前,\"北口\nの前\",35.681200,139.767100,Z1,,0,S1,,\n"
         "S2_1,,市役所,,35.690000,139.770000,Z1,,0,,,\r\nS3_1,,病院,,35.700000,139.775000,Z2,,0,,,\r",
         "stop_id,stop_code,stop_name,stop_desc,stop_lat,stop_lon,zone_id,stop_url,location_type,parent_station,"
         "stop_timezone,wheelchair_boarding\r\n"
         "S1,,駅前,,35.681000,139.767000,Z1,,1,,,\r\nS1_1,,駅前,\"北口\nの前\",35.681200,139.767100,Z1,,0,S1,,\r\n"
         "S2_1,,市役所,,35.690000,139.770000,Z1,,0,,,\r\nS3_1,,病院,,35.700000,139.775000,Z2,,0,,,\r\n",
         "mixed_line_ends", check::FixKind::LineEnds},
        {"inner_mark", "shapes.txt",
         "\xEF\xBB\xBFshape_id,shape_pt_lat,shape_pt_lon,shape_pt_sequence,shape_dist_traveled\n"
         "SH1,35.681200,139.767100,1,\n\xEF\xBB\xBFSH1,35.700000,139.775000,2,\n",
         "\xEF\xBB\xBFshape_id,shape_pt_lat,shape_pt_lon,shape_pt_sequence,shape_dist_traveled\n"
         "SH1,35.681200,139.767100,1,\nSH1,35.700000,139.775000,2,\n",
         "byte_order_mark_inside", check::FixKind::StrayByteOrderMark},
        // The 4th edition: the feed's dates from its calendars (20260401 to
        // 20270331, a date added in calendar_dates.txt within).
        {"feed_dates", "feed_info.txt",
         "feed_publisher_name,feed_publisher_url,feed_lang,feed_version\nみなと交通,https://bus.example.jp/,ja,1\n",
         "feed_publisher_name,feed_publisher_url,feed_lang,feed_version,feed_start_date,feed_end_date\n"
         "みなと交通,https://bus.example.jp/,ja,1,20260401,20270331\n",
         "unconfirmed_required_column", check::FixKind::DerivedValue, 4},
    };
}

class SafeFix : public testing::TestWithParam<Case>
{
};

// Checks the feed, plans the mends, writes them and checks again. The first result must be taken
// before the writing, because the second check is judged against it.
TEST_P(SafeFix, MendsOnlyWhatItNames)
{
    const Case &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString feed = dir.filePath(QStringLiteral("feed"));
    // The clean feed goes down first and one file is then overwritten, so whatever the check finds
    // beyond the clean feed's own findings comes from that file.
    WriteFeed(feed, CleanFeed());
    Write(QDir(feed).filePath(QLatin1String(c.file)), c.before);
    const check::Result before = Check(feed, c.edition);
    ASSERT_TRUE(Codes(before).contains(QLatin1String(c.code))) << c.name;
    // Code and kind must meet in the same finding; a finding with the code but no mend, beside
    // another with the mend, would not do.
    bool offered = false;
    for (const check::Finding &f : before.findings)
        offered = offered || (f.code == QLatin1String(c.code) && f.fix == c.kind);
    EXPECT_TRUE(offered) << c.name;

    const feed::FixPlan plan = feed::PlanFeedFixes(feed, c.edition);
    ASSERT_TRUE(plan.ok) << plan.error.toStdString();
    ASSERT_EQ(plan.files.size(), 1u) << c.name;
    EXPECT_EQ(plan.files[0].file, QLatin1String(c.file));
    // Compared byte for byte, so quotes, line ends and byte order marks count as much as the
    // values.
    EXPECT_EQ(plan.files[0].bytes, c.after) << c.name << "\n" << plan.files[0].bytes.toStdString();
    EXPECT_TRUE(plan.counts.count(c.kind)) << c.name;
    ASSERT_TRUE(feed::WriteFixes(plan));

    // Into the changed folder; the feed as it was stays.
    const QString changed = changedfolder::ChangedFolderOf(feed);
    EXPECT_EQ(Read(QDir(changed).filePath(QLatin1String(c.file))), c.after);
    EXPECT_EQ(Read(QDir(feed).filePath(QLatin1String(c.file))), c.before);
    // The changed folder holds the mended file alone, not a copy of the feed.
    EXPECT_EQ(QDir(changed).entryList(QDir::Files).size(), 1);

    // The same path is checked as before, and the feed's own file still holds the old bytes. The
    // finding can only go because the check reads the file in the changed folder in its place.
    const check::Result after = Check(feed, c.edition);
    const QSet<QString> was = Codes(before), now = Codes(after);
    // A derived value is let off here: its code may still be reported after the mend. For that
    // kind the proof is the loop below, where no finding may offer the mend any more.
    EXPECT_FALSE(now.contains(QLatin1String(c.code)) && c.kind != check::FixKind::DerivedValue) << c.name;
    EXPECT_TRUE((now - was).isEmpty()) << c.name << ": " << QStringList((now - was).values()).join(' ').toStdString();
    for (const check::Finding &f : after.findings)
        EXPECT_NE(f.fix, c.kind) << c.name << ": " << f.message.toStdString();
    // Nothing is left to mend of that kind.
    EXPECT_TRUE(feed::PlanFeedFixes(feed, c.edition).Empty()) << c.name;
}

// The generator names each run after its case, as in
// Kinds/SafeFix.MendsOnlyWhatItNames/whitespace, so a failing case can be run alone by its name.
INSTANTIATE_TEST_SUITE_P(Kinds, SafeFix, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// One finding's mend takes that value alone; the rest wait.
TEST(SafeFixScope, OneFindingMendsItsOwnValue)
{
    QTemporaryDir dir;
    const QString feed = dir.filePath(QStringLiteral("feed"));
    Feed f = CleanFeed();
    // Index 0 is the header, so 3 and 4 are the rows of S2_1 and S3_1. Both get the same fault,
    // which gives the scope something to leave out.
    f["stops.txt"][3] = "S2_1,,市役所 ,,35.690000,139.770000,Z1,,0,,,";
    f["stops.txt"][4] = "S3_1,,病院 ,,35.700000,139.775000,Z2,,0,,,";
    WriteFeed(feed, f);
    const check::Result before = Check(feed, 1);
    // Points into the findings of the result above, which must therefore live and stay unchanged
    // until the last use below.
    const check::Finding *first = nullptr;
    for (const check::Finding &x : before.findings) {
        if (x.code == QLatin1String("leading_or_trailing_whitespace") && !first)
            first = &x;
    }
    ASSERT_NE(first, nullptr);
    const feed::FixPlan plan = feed::PlanFeedFixes(feed, 1, feed::FixScope::Of(*first));
    ASSERT_EQ(plan.files.size(), 1u);
    ASSERT_EQ(plan.files[0].cells.size(), 1u);
    EXPECT_EQ(plan.files[0].cells[0].record, first->record);
    EXPECT_EQ(plan.files[0].cells[0].column, first->column);
    EXPECT_EQ(plan.files[0].cells[0].value, QByteArray("市役所"));
    // The planned bytes are the whole file, so the other row must still be there with its space.
    EXPECT_TRUE(plan.files[0].bytes.contains("病院 ,"));
    EXPECT_EQ(plan.counts.at(check::FixKind::Whitespace), 1);
}

// What the table is told of a mend: rows removed and cells as their values.
// What is no matter of case or of line ends is no mend: a script misspelt,
// a line break inside a value that splits its row.
TEST(SafeFixScope, LeavesWhatNeedsJudgement)
{
    QTemporaryDir dir;
    const QString feed = dir.filePath(QStringLiteral("feed"));
    Feed f = CleanFeed();
    // Differs from ja-Hrkt by a letter, not just by case, so no certain spelling follows from it.
    f["translations.txt"][2] = "市役所,ja-Harkt,しやくしょ";
    // The bare CR splits a row of 12 values into one of 4 and one of 9. Unlike the lone CR after a
    // whole row in the line ends case, it is reported as too few values and not mended.
    f["stops.txt"][3] = "S2_1,,市役所,北\r口,35.690000,139.770000,Z1,,0,,,";
    WriteFeed(feed, f);
    const check::Result result = Check(feed, 1);
    EXPECT_FALSE(Codes(result).contains(QStringLiteral("language_code_case")));
    EXPECT_FALSE(Codes(result).contains(QStringLiteral("mixed_line_ends")));
    EXPECT_TRUE(Codes(result).contains(QStringLiteral("too_few_values")));
    EXPECT_TRUE(feed::PlanFeedFixes(feed, 1).Empty());
}

TEST(SafeFixScope, TellsTheTableItsRowsAndCells)
{
    QTemporaryDir dir;
    const QString feed = dir.filePath(QStringLiteral("feed"));
    Feed f = CleanFeed();
    // The copy of row 3 lands at index 5, behind the header and four stops. Records are numbered
    // the same way, so 5 is the one to drop and the earlier row stays.
    f["stops.txt"].push_back(f["stops.txt"][3]);
    f["stops.txt"][2] = "S1_1,,\" 駅前\",,35.681200,139.767100,Z1,,0,S1,,";
    WriteFeed(feed, f);
    const feed::FixPlan plan = feed::PlanFeedFixes(feed, 1);
    ASSERT_EQ(plan.files.size(), 1u);
    const feed::FileFix &fix = plan.files[0];
    EXPECT_EQ(fix.dropRecords, std::vector<int>{5});
    ASSERT_EQ(fix.cells.size(), 1u);
    EXPECT_EQ(fix.cells[0].record, 2);
    EXPECT_EQ(fix.cells[0].column, 2);
    // The cell's value comes without the quotes that the file keeps around it.
    EXPECT_EQ(fix.cells[0].value, QByteArray("駅前"));
    EXPECT_FALSE(fix.beyondCells);
}

// Runs the command in this process and gives back its status and what it wrote to each of the two
// streams.
commandtest::CommandRun RunFix(const QString &path, int edition = 1)
{
    return commandtest::Capture([&](std::FILE *out, std::FILE *err) { return RunFixCommand(path, edition, out, err); });
}

TEST(FixCommand, WritesEveryMendAsOneSet)
{
    QTemporaryDir dir;
    const QString feed = dir.filePath(QStringLiteral("feed"));
    Feed f = CleanFeed();
    f["stops.txt"][3] = "S2_1,,市役所 ,,35.690000,139.770000,Z1,,0,,,";
    // Two more copies of one row make three in all. The message counts the rows removed, hence 2
    // and not 3.
    f["fare_rules.txt"].push_back(f["fare_rules.txt"][1]);
    f["fare_rules.txt"].push_back(f["fare_rules.txt"][1]);
    WriteFeed(feed, f);
    const commandtest::CommandRun run = RunFix(feed);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("繰り返しの行を削除：2件"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("値の前後の空白を削除：1件"))) << run.out.toStdString();
    const QString changed = changedfolder::ChangedFolderOf(feed);
    EXPECT_EQ(QDir(changed).entryList(QDir::Files),
              (QStringList{QStringLiteral("fare_rules.txt"), QStringLiteral("stops.txt")}));
    // Then nothing is left.
    const commandtest::CommandRun again = RunFix(feed);
    // Having nothing to mend is a success, not an error.
    EXPECT_EQ(again.status, 0);
    EXPECT_TRUE(again.out.contains(QStringLiteral("◎安全に修正できるものはありません。")));
}

TEST(FixCommand, RefusesAZipAndWritesNothingOnAFullDisk)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("feed.zip"));
    // The end record of a zip by itself, 4 bytes of signature and 18 of zeros: an archive with no
    // entries.
    Write(zip, "PK\x05\x06" + QByteArray(18, '\0'));
    EXPECT_EQ(RunFix(zip).status, 2);

    const QString feed = dir.filePath(QStringLiteral("feed"));
    Feed f = CleanFeed();
    f["stops.txt"][3] = "S2_1,,市役所 ,,35.690000,139.770000,Z1,,0,,,";
    // The space after SH1 makes each row need a mend, and the running number from 3 to 2002 keeps
    // the rows from being repeats of one another. Even mended, 2000 rows of at least 28 bytes come
    // to some 56000, well past the limit of 16384, while stops.txt would fit.
    for (int i = 0; i < 2000; ++i)
        f["shapes.txt"].push_back("SH1 ,35.700000,139.775000," + std::to_string(i + 3) + ",");
    WriteFeed(feed, f);
    const QString changed = changedfolder::ChangedFolderOf(feed);
    commandtest::CommandRun run;
    {
        // Set only around the run: the feed had to be written before it, as its own shapes.txt is
        // already larger than the limit.
        const testsupport::FileSizeLimit limit(16 * 1024);
        run = RunFix(feed);
    }
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("何も書き込みませんでした"))) << run.err.toStdString();
    // Hidden files are listed too, so that a partly written file under a dotted name would show.
    // The list is also empty when the folder was never made.
    EXPECT_TRUE(QDir(changed).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace

namespace {

// The changed folder of a folder named by a relative path stands beside it,
// never inside it.
TEST(FixCommand, ARelativePathWritesBesideTheFolder)
{
    QTemporaryDir dir;
    const QString feed = dir.filePath(QStringLiteral("feed"));
    Feed f = CleanFeed();
    f["stops.txt"][3] = "S2_1,,市役所 ,,35.690000,139.770000,Z1,,0,,,";
    WriteFeed(feed, f);
    // The current folder belongs to the whole process. It is put back right after the run, before
    // any check and before the temporary folder is removed, so that later tests do not start in a
    // folder that is gone.
    const QString was = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(feed));
    const commandtest::CommandRun run = RunFix(QStringLiteral("."));
    QDir::setCurrent(was);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(changedfolder::ChangedFolderOf(feed) + "/stops.txt"));
    // The name that would come of adding the suffix to the bare "." as text, which would lie
    // inside the feed.
    EXPECT_FALSE(QFileInfo::exists(feed + "/.(変更)"));
}

} // namespace
