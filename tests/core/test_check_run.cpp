// A check run as the window uses it: progress reported, a cancel honoured,
// findings capped per rule with the counts kept whole, each finding's record
// (the table's row) told apart from its line where a value spans lines, and a
// big file (read and scanned beside the others) checked as any other.
#include "check_fixture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>

using namespace checktest;

namespace {

TEST(CheckRun, ProgressRisesToTheEnd)
{
    // The progress callback is run synchronously here and keeps each report, so the whole sequence
    // can be judged once CheckFeed has returned.
    QTemporaryDir dir;
    WriteFeed(dir.path(), CleanFeed());
    std::vector<int> percents;
    QStringList stages;
    check::Options options;
    options.today = Today();
    // percents and stages are plain containers filled without a lock, so the test relies on
    // CheckFeed making its progress calls one at a time.
    const check::Result result = check::CheckFeed(dir.path(), options, [&](int percent, const QString &stage) {
        percents.push_back(percent);
        stages << stage;
    });
    EXPECT_EQ(result.status, check::Result::Status::Done);
    ASSERT_FALSE(percents.empty());
    // is_sorted allows equal neighbours: 10, 10, 20 passes and 10, 5 fails, so a stage may report
    // again without moving the percentage.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100);
    EXPECT_TRUE(stages.contains(QStringLiteral("stop_times.txt を確認中")));
    EXPECT_EQ(stages.back(), QStringLiteral("チェック完了"));
}

TEST(CheckRun, CancelStopsTheRun)
{
    QTemporaryDir dir;
    WriteFeed(dir.path(), CleanFeed());
    // Atomic, so that the flag may be set on one thread and read on another.
    std::atomic<bool> cancel{false};
    check::Options options;
    options.today = Today();
    const check::Result result = check::CheckFeed(
        dir.path(), options,
        [&](int, const QString &stage) {
            // The run is stopped from inside its own progress call, once the stage text opens with
            // stops.txt. The prefix is enough, so the words after the file name don't matter.
            if (stage.startsWith(QStringLiteral("stops.txt")))
                cancel = true;
        },
        &cancel);
    EXPECT_EQ(result.status, check::Result::Status::Cancelled);
}

TEST(CheckRun, FindingsAreCappedPerRuleButCounted)
{
    QTemporaryDir dir;
    Feed feed = CleanFeed();
    for (int i = 0; i < 5; ++i)
        feed["office_jp.txt"].push_back("X" + std::to_string(i) + ",営業所,,");
    WriteFeed(dir.path(), feed);
    check::Options options;
    options.today = Today();
    options.keptPerCode = 2;
    const check::Result result = check::CheckFeed(dir.path(), options);
    ASSERT_EQ(result.findings.size(), size_t(2)) << Listing(result);
    EXPECT_EQ(result.findings[0].line, 3);   // the first ones are kept
    EXPECT_EQ(result.findings[1].line, 4);
    // The cap shortens only the list of findings: keptPerCode is 2, yet the count per code and the
    // warning total both stay at 5.
    EXPECT_EQ(result.countByCode.at(QStringLiteral("unused_office")), 5);
    EXPECT_EQ(result.warnings, 5);
    EXPECT_EQ(result.errors, 0);
}

TEST(CheckRun, RecordAndLineDifferAfterAValueOverLines)
{
    QTemporaryDir dir;
    Feed feed = CleanFeed();
    feed["stops.txt"][2] = "S1_1,,駅前,\"東口\n西口\",35.681200,139.767100,Z1,,0,S1,,";
    feed["stops.txt"][3] = "S2_1,,市役所,,35.690000,139.770000,Z1,,0,S9,,";
    WriteFeed(dir.path(), feed);
    const check::Result result = CheckFolder(dir.path());
    const check::Finding *f = Find(result, QStringLiteral("unknown_parent_station"), QStringLiteral("stops.txt"), 5,
                                   QStringLiteral("parent_station"));
    ASSERT_NE(f, nullptr) << Listing(result);
    EXPECT_EQ(f->record, 3);   // the third data row, on the fifth line
    // Columns count from zero: S2_1 is 0 and the unknown parent S9 is 9.
    EXPECT_EQ(f->column, 9);
    const check::Finding *header = Find(result, QStringLiteral("line_break_in_value"), QStringLiteral("stops.txt"), 3,
                                        QString());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->record, 2);
    EXPECT_EQ(header->column, 3);
}

// A code that was not found has no entry in the map, so it is answered with 0. That lets a test
// expect zero, where at() would throw.
qint64 CountOf(const check::Result &r, const char *code)
{
    const auto it = r.countByCode.find(QString::fromLatin1(code));
    return it == r.countByCode.end() ? 0 : it->second;
}

// stop_times.txt of some megabytes: trip T1 calls at S1_1 again and again,
// with what replace puts on the lines it names.
Feed BigStopTimes(const std::map<int, std::string> &replace)
{
    Feed feed = CleanFeed();
    std::vector<std::string> &lines = feed["stop_times.txt"];
    lines.resize(1);
    for (int line = 2; line <= 120000; ++line) {
        const auto it = replace.find(line);
        lines.push_back(it != replace.end() ? it->second
                                            : "T1,08:00:00,08:00:00,S1_1," + std::to_string(line) + ",,0,0,,");
    }
    lines.push_back("T2,9:00:00,9:00:00,S3_1,1,,,,,");
    lines.push_back("T2,9:05:00,9:05:00,S2_1,2,,,,,");
    return feed;
}

TEST(CheckRun, ABigFileIsCheckedAsAnyOther)
{
    QTemporaryDir dir;
    // Three separate faults far apart: a control character, a stop S9 that is not in the feed, and
    // an arrival one minute after its departure. The z ends the hex escape, as it is no hex digit.
    WriteFeed(dir.path(), BigStopTimes({{50000, "T1,08:00:00,08:00:00,S1_1,50000,a\x01z,0,0,,"},
                                        {60000, "T1,08:00:00,08:00:00,S9,60000,,0,0,,"},
                                        {70000, "T1,08:00:00,07:59:00,S1_1,70000,,0,0,,"}}));
    // Guards the premise of the test: 4 << 20 is 4194304 bytes, and about 120000 rows of some 39
    // bytes come to roughly 4.7 million. Shorter or fewer rows could drop below it.
    ASSERT_GT(QFileInfo(QDir(dir.path()).filePath(QStringLiteral("stop_times.txt"))).size(), qint64(4) << 20);
    const check::Result r = CheckFolder(dir.path());
    const QString file = QStringLiteral("stop_times.txt");
    const check::Finding *control = Find(r, QStringLiteral("control_character"), file, 50000, QString());
    ASSERT_NE(control, nullptr) << Listing(r);
    // The record number is one less than the line, for the header, since no value before it spans
    // lines.
    EXPECT_EQ(control->record, 49999);
    EXPECT_EQ(control->column, 5);
    EXPECT_NE(Find(r, QStringLiteral("unknown_stop_id"), file, 60000, QStringLiteral("stop_id")), nullptr) << Listing(r);
    EXPECT_NE(Find(r, QStringLiteral("arrival_after_departure"), file, 70000, QStringLiteral("arrival_time")), nullptr)
        << Listing(r);
    // A count of exactly one shows that the faulty line was neither missed nor reported twice.
    EXPECT_EQ(CountOf(r, "control_character"), 1);
    EXPECT_EQ(CountOf(r, "unknown_stop_id"), 1);
    EXPECT_EQ(CountOf(r, "not_utf8"), 0);
}

TEST(CheckRun, ABigFileNotInUtf8IsToldByItsFirstBadLine)
{
    QTemporaryDir dir;
    // The byte E9 opens a three-byte sequence in UTF-8, but a comma follows it, so the line cannot
    // be decoded. The lines before it are plain ASCII, which makes 90000 the first bad one.
    WriteFeed(dir.path(), BigStopTimes({{90000, "T1,08:00:00,08:00:00,S1_1,90000,Caf\xe9,0,0,,"}}));
    const check::Result r = CheckFolder(dir.path());
    const check::Finding *f = Find(r, QStringLiteral("not_utf8"), QStringLiteral("stop_times.txt"), 90000, QString());
    ASSERT_NE(f, nullptr) << Listing(r);
    EXPECT_EQ(CountOf(r, "not_utf8"), 1);
}

} // namespace
