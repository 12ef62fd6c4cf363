// A check run as the window uses it: progress reported, a cancel honoured,
// findings capped per rule with the counts kept whole, and each finding's
// record (the table's row) told apart from its line where a value spans lines.
#include "check_fixture.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace checktest;

namespace {

TEST(CheckRun, ProgressRisesToTheEnd)
{
    QTemporaryDir dir;
    WriteFeed(dir.path(), CleanFeed());
    std::vector<int> percents;
    QStringList stages;
    check::Options options;
    options.today = Today();
    const check::Result result = check::CheckFeed(dir.path(), options, [&](int percent, const QString &stage) {
        percents.push_back(percent);
        stages << stage;
    });
    EXPECT_EQ(result.status, check::Result::Status::Done);
    ASSERT_FALSE(percents.empty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100);
    EXPECT_TRUE(stages.contains(QStringLiteral("stop_times.txt を確認中")));
    EXPECT_EQ(stages.back(), QStringLiteral("チェック完了"));
}

TEST(CheckRun, CancelStopsTheRun)
{
    QTemporaryDir dir;
    WriteFeed(dir.path(), CleanFeed());
    std::atomic<bool> cancel{false};
    check::Options options;
    options.today = Today();
    const check::Result result = check::CheckFeed(
        dir.path(), options,
        [&](int, const QString &stage) {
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
    EXPECT_EQ(f->column, 9);
    const check::Finding *header = Find(result, QStringLiteral("line_break_in_value"), QStringLiteral("stops.txt"), 3,
                                        QString());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->record, 2);
    EXPECT_EQ(header->column, 3);
}

} // namespace
