// A feed folder with a changed folder "(変更)" beside it is checked as the
// user now has it: each file from the changed folder where it is there.
#include "check_fixture.h"
#include "command_capture.h"

#include "app/commands/check_command.h"
#include "check/report.h"
#include "io/changed_folder.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace checktest;

namespace {

const char *kFaultyStopsRow = "S2_1,,市役所,,35.690000,東経139度,Z1,,0,,,";
const char *kFixedStopsRow = "S2_1,,市役所,,35.690000,139.770000,Z1,,0,,,";

// A feed whose stops.txt has a fault at line 4, and a changed folder whose
// stops.txt mends it and brings its own fault at line 5; trips.txt is only in
// the feed folder.
struct LayeredFeed
{
    QTemporaryDir root;
    QString feed;
    QString changed;

    LayeredFeed()
    {
        feed = root.filePath(QStringLiteral("town"));
        changed = changedfolder::ChangedFolderOf(feed);
        Feed original = CleanFeed();
        original["stops.txt"][3] = kFaultyStopsRow;
        WriteFeed(feed, original);
        Feed edited;
        edited["stops.txt"] = CleanFeed()["stops.txt"];
        edited["stops.txt"][3] = kFixedStopsRow;
        edited["stops.txt"][4] = "S3_1,,病院,,35.700000,139.775000,Z2,,7,,,";
        WriteFeed(changed, edited);
    }
};

TEST(CheckLayered, ChangedFilesAreCheckedInPlaceOfTheOriginals)
{
    LayeredFeed layered;
    for (const QString &path : {layered.feed, layered.changed, layered.feed + QLatin1Char('/')}) {
        SCOPED_TRACE(path.toStdString());
        const check::Result r = CheckFolder(path);
        ASSERT_EQ(r.status, check::Result::Status::Done);
        EXPECT_EQ(r.path, path);
        EXPECT_EQ(r.feedFolder, layered.feed);
        EXPECT_EQ(r.changedFolder, layered.changed);
        EXPECT_EQ(r.changedFiles, QStringList{QStringLiteral("stops.txt")});
        // The original's fault is mended; the changed file's own is found.
        EXPECT_EQ(Find(r, QStringLiteral("invalid_number"), QStringLiteral("stops.txt"), 4, QStringLiteral("stop_lon")),
                  nullptr)
            << Listing(r);
        const check::Finding *f =
            Find(r, QStringLiteral("invalid_enum_value"), QStringLiteral("stops.txt"), 5, QStringLiteral("location_type"));
        ASSERT_NE(f, nullptr) << Listing(r);
        EXPECT_EQ(check::FolderOfFinding(r, *f), layered.changed);
        // Files only in the feed folder are read from there, not missing.
        EXPECT_EQ(r.countByCode.count(QStringLiteral("missing_required_file")), 0u) << Listing(r);
        check::Finding trips;
        trips.file = QStringLiteral("trips.txt");
        EXPECT_EQ(check::FolderOfFinding(r, trips), layered.feed);
        EXPECT_EQ(check::LayerSummary(r), QStringLiteral("変更フォルダの1ファイルを重ねてチェックしました"));
    }
}

TEST(CheckLayered, WithoutAChangedFeedFileTheFolderIsReadAlone)
{
    LayeredFeed layered;
    QDir(layered.changed).removeRecursively();
    QDir().mkpath(layered.changed);
    QFile note(QDir(layered.changed).filePath(QStringLiteral("memo.bak")));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();
    const check::Result r = CheckFolder(layered.feed);
    EXPECT_TRUE(r.feedFolder.isEmpty());
    EXPECT_TRUE(r.changedFolder.isEmpty());
    EXPECT_TRUE(r.changedFiles.isEmpty());
    EXPECT_TRUE(check::LayerSummary(r).isEmpty());
    const check::Finding *f =
        Find(r, QStringLiteral("invalid_number"), QStringLiteral("stops.txt"), 4, QStringLiteral("stop_lon"));
    ASSERT_NE(f, nullptr) << Listing(r);
    EXPECT_EQ(check::FolderOfFinding(r, *f), layered.feed);
}

// The command prints the summary of the layering on the error stream; the
// findings' lines keep their form.
TEST(CheckLayered, CommandSaysWhatWasLaidOver)
{
    LayeredFeed layered;
    const commandtest::CommandRun run =
        commandtest::Capture([&](std::FILE *out, std::FILE *err) { return check::RunCheckCommand(layered.feed, out, err); });
    const QString outText = run.out;
    const QString errText = run.err;
    EXPECT_TRUE(errText.endsWith(QStringLiteral("）\n変更フォルダの1ファイルを重ねてチェックしました\n"))) << errText.toStdString();
    EXPECT_TRUE(errText.startsWith(QStringLiteral("規格："))) << errText.toStdString();
    EXPECT_TRUE(outText.contains(QStringLiteral("stops.txt:5:location_type: error: "))) << outText.toStdString();
    EXPECT_FALSE(outText.contains(QStringLiteral("変更フォルダ")));
    // The report's header says it too.
    const QString html = QString::fromUtf8(check::ReportHtml(CheckFolder(layered.feed)));
    EXPECT_TRUE(html.contains(QStringLiteral("変更フォルダの1ファイルを重ねてチェックしました"))) << html.toStdString();
}

} // namespace
