// Every kind of write, small and large, succeeding and failing as on a full
// disk: a small file fails only at its last flush (its bytes wait in the
// file's buffer), a large one midway. A failure leaves the old file byte for
// byte, says so, and leaves no temporary file; and files saved together are
// saved whole or not at all.
#include "check/report.h"
#include "check_fixture.h"
#include "feed/publish.h"
#include "file_size_limit.h"
#include "io/line_buffer.h"
#include "document/table_document.h"
#include "document/undo_commands.h"
#include "io/whole_write.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <functional>

namespace {

using testsupport::FileSizeLimit;

QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

void Put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Lines of varied text that compress poorly, about bytes long in all.
QByteArray Lines(qsizetype bytes, const char *prefix = "R")
{
    QByteArray out;
    quint32 x = 12345;
    for (int i = 0; out.size() < bytes; ++i) {
        x = x * 1103515245u + 12345u;
        out += QByteArray(prefix) + QByteArray::number(i) + ',' + QByteArray::number(x) + ",35." + QByteArray::number(x % 999983)
               + "\r\n";
    }
    return out;
}

constexpr qsizetype kSmall = 3000;      // stays in the file's buffer until the end
constexpr qsizetype kLarge = 3 << 20;   // goes out in many writes

// One kind of write: writes to path content of about the size asked for and
// says whether it reports success.
struct Kind
{
    const char *name;
    std::function<bool(const QString &path, qsizetype size)> write;
    // What it reads, written before the disk is full; may be unset.
    std::function<void(qsizetype size)> prepare;
};

std::vector<Kind> Kinds(const QString &scratch)
{
    std::vector<Kind> kinds;
    kinds.push_back({"file through WriteFile (exports, the validator's script)",
                     [](const QString &path, qsizetype size) { return wholewrite::WriteFile(path, Lines(size)); }, {}});
    kinds.push_back({"batch of files (a CSV per pole)",
                     [](const QString &path, qsizetype size) { return wholewrite::WriteFiles({{path, Lines(size)}}); }, {}});
    kinds.push_back({"file streamed into a save file (PDF, image)", [](const QString &path, qsizetype size) {
                         QSaveFile file(path);
                         if (!file.open(QIODevice::WriteOnly))
                             return false;
                         const QByteArray bytes = Lines(size);
                         for (qsizetype at = 0; at < bytes.size(); at += 1000)
                             file.write(bytes.mid(at, 1000));
                         return wholewrite::Commit(file);
                     }, {}});
    kinds.push_back({"template file", [](const QString &path, qsizetype size) {
                         LineBuffer lines;
                         for (const QByteArray &line : Lines(size).split('\n'))
                             lines.AddUtf8(line.trimmed());
                         return lines.SaveToFile(path, LineBuffer::Encoding::Utf8);
                     }, {}});
    kinds.push_back({"table", [scratch](const QString &path, qsizetype) {
                         TableDocument doc;
                         if (doc.Load(scratch, "stops.txt").outcome != TableDocument::LoadOutcome::Loaded)
                             return false;
                         doc.SetCell(2, 1, "変更");
                         doc.LoseHistory();
                         const bool saved = doc.Save(path) == TableDocument::SaveOutcome::Saved;
                         // A failed save leaves the table unsaved.
                         EXPECT_EQ(doc.HasUnsavedEdits(), !saved);
                         return saved;
                     },
                     [scratch](qsizetype size) { Put(scratch + "/stops.txt", "stop_id,stop_name,stop_lat\r\n" + Lines(size)); }});
    kinds.push_back({"report", [](const QString &path, qsizetype size) {
                         check::Result result;
                         result.path = "feed";
                         for (int i = 0; i * 2000 < size; ++i)
                             result.findings.push_back({check::Severity::Warning, "stops.txt", i + 2, i + 1, "stop_name", 1,
                                                        QString::fromUtf8(Lines(2000, "名")), "unknown_stop_id", {}});
                         result.countByCode["unknown_stop_id"] = qint64(result.findings.size());
                         result.warnings = qint64(result.findings.size());
                         QString error;
                         const bool ok = check::WriteReport(result, path, &error);
                         EXPECT_EQ(error.isEmpty(), ok);
                         return ok;
                     }, {}});
    kinds.push_back({"zip to publish", [scratch](const QString &path, qsizetype) {
                         const QString feedFolder = scratch + "/feed";
                         const feed::PublishResult result = feed::PublishFeed(feedFolder, path);
                         EXPECT_NE(result.outcome, feed::PublishResult::Outcome::Refused) << checktest::Listing(result.check);
                         EXPECT_EQ(result.message.startsWith(QStringLiteral("◎")), result.outcome == feed::PublishResult::Outcome::Written);
                         return result.outcome == feed::PublishResult::Outcome::Written;
                     },
                     [scratch](qsizetype size) {
                         checktest::Feed f = checktest::CleanFeed();
                         const QString feedFolder = scratch + "/feed";
                         checktest::WriteFeed(feedFolder, f);
                         // Points of the one shape, in order, in varied places.
                         QByteArray shapes = "shape_id,shape_pt_lat,shape_pt_lon,shape_pt_sequence,shape_dist_traveled\n";
                         quint32 x = 7;
                         for (int i = 1; shapes.size() < size * 2; ++i) {
                             x = x * 1103515245u + 12345u;
                             shapes += "SH1,35.68" + QByteArray::number(x % 10000) + ",139.76" + QByteArray::number((x >> 8) % 10000)
                                       + "," + QByteArray::number(i) + ",\n";
                         }
                         Put(feedFolder + "/shapes.txt", shapes);
                     }});
    return kinds;
}

TEST(WholeWrite, EveryKindSmallAndLargeSucceedsOrLeavesTheOldFile)
{
    QTemporaryDir scratch, out;
    ASSERT_TRUE(scratch.isValid() && out.isValid());
    for (const Kind &kind : Kinds(scratch.path())) {
        for (const qsizetype size : {kSmall, kLarge}) {
            SCOPED_TRACE(std::string(kind.name) + (size == kSmall ? ", small" : ", large"));
            const QString path = out.filePath("target");
            if (kind.prepare)
                kind.prepare(size);
            // What it writes when nothing stands in its way.
            QFile::remove(path);
            ASSERT_TRUE(kind.write(path, size));
            const QByteArray written = Read(path);
            ASSERT_GT(written.size(), 100);
            if (size == kLarge)
                ASSERT_GT(written.size(), 64 * 1024);
            else
                ASSERT_LT(written.size(), 16 * 1024);

            // Over an old file, failing half way through its bytes.
            const QByteArray old = "old bytes\r\n";
            Put(path, old);
            bool reported = true;
            {
                FileSizeLimit limit(rlim_t(written.size() / 2));
                reported = kind.write(path, size);
            }
            EXPECT_FALSE(reported);
            EXPECT_EQ(Read(path), old);
            EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{"target"});
        }
    }
}

// A batch whose last file runs out of disk puts none in place and leaves
// nothing behind; the one that failed is named.
TEST(WholeWrite, ABatchIsWholeOrNotThere)
{
    QTemporaryDir dir;
    const std::vector<std::pair<QString, QByteArray>> files{
        {dir.filePath("a.csv"), Lines(kSmall)}, {dir.filePath("b.csv"), Lines(kSmall)}, {dir.filePath("c.csv"), Lines(kLarge)}};
    QString failed;
    bool written = true;
    {
        FileSizeLimit limit(rlim_t(kLarge / 2));
        written = wholewrite::WriteFiles(files, &failed);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(failed, dir.filePath("c.csv"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << QDir(dir.path()).entryList(QDir::Files).join(' ').toStdString();
    ASSERT_TRUE(wholewrite::WriteFiles(files, &failed));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), (QStringList{"a.csv", "b.csv", "c.csv"}));
    EXPECT_EQ(Read(dir.filePath("c.csv")), files[2].second);
}

// Two documents saved together, the second failing in each way it can.
class SavedTogether : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Put(dir.filePath("stop_times.txt"), "trip_id,stop_id\r\nT1,S1\r\n");
        Put(dir.filePath("trips.txt"), "trip_id,route_id\r\nT1,R1\r\n");
        ASSERT_EQ(times.Load(dir.path(), "stop_times.txt").outcome, TableDocument::LoadOutcome::Loaded);
        ASSERT_EQ(trips.Load(dir.path(), "trips.txt").outcome, TableDocument::LoadOutcome::Loaded);
        times.SetCell(1, 1, "T2");
        trips.SetCell(1, 1, "T2");
        times.LoseHistory();
        trips.LoseHistory();
        QDir().mkpath(dir.filePath("out"));
        Put(Target("stop_times.txt"), "old times\r\n");
        Put(Target("trips.txt"), "old trips\r\n");
    }
    QString Target(const char *name) { return dir.filePath(QStringLiteral("out/") + name); }
    TableDocument::SaveOutcome Save(QString *failed)
    {
        return TableDocument::SaveTogether({{&times, Target("stop_times.txt")}, {&trips, Target("trips.txt")}}, failed);
    }

    QTemporaryDir dir;
    TableDocument times, trips;
};

TEST_F(SavedTogether, BothFilesWhenBothCanBeWritten)
{
    QString failed;
    EXPECT_EQ(Save(&failed), TableDocument::SaveOutcome::Saved);
    EXPECT_EQ(Read(Target("stop_times.txt")), "\xEF\xBB\xBFtrip_id,stop_id\r\nT2,S1\r\n");
    EXPECT_EQ(Read(Target("trips.txt")), "\xEF\xBB\xBFtrip_id,route_id\r\nT2,R1\r\n");
    EXPECT_EQ(QDir(dir.filePath("out")).entryList(QDir::Files).size(), 2);
}

TEST_F(SavedTogether, NeitherWhenTheSecondIsAFolder)
{
    QFile::remove(Target("trips.txt"));
    ASSERT_TRUE(QDir().mkpath(Target("trips.txt")));
    QString failed;
    EXPECT_EQ(Save(&failed), TableDocument::SaveOutcome::Failed);
    EXPECT_EQ(failed, Target("trips.txt"));
    EXPECT_EQ(Read(Target("stop_times.txt")), "old times\r\n");
    EXPECT_TRUE(QFileInfo(Target("trips.txt")).isDir());
    EXPECT_TRUE(times.HasUnsavedEdits());
    EXPECT_EQ(QDir(dir.filePath("out")).entryList(QDir::Files), QStringList{"stop_times.txt"});
}

TEST_F(SavedTogether, NeitherWhenEitherRunsOutOfDisk)
{
    // The second file is the larger one: a limit between the two sizes
    // fails only the second, one below both the first.
    trips.SetRowCount(401);
    for (int row = 2; row <= 400; ++row)
        trips.SetCell(1, row, QStringLiteral("T%1").arg(row));
    for (const rlim_t limit : {rlim_t(20), rlim_t(1000)}) {
        SCOPED_TRACE(limit);
        QString failed;
        TableDocument::SaveOutcome outcome;
        {
            FileSizeLimit full(limit);
            outcome = Save(&failed);
        }
        EXPECT_EQ(outcome, TableDocument::SaveOutcome::Failed);
        EXPECT_EQ(failed, limit < 100 ? Target("stop_times.txt") : Target("trips.txt"));
        EXPECT_TRUE(times.HasUnsavedEdits());
        EXPECT_TRUE(trips.HasUnsavedEdits());
        EXPECT_EQ(Read(Target("stop_times.txt")), "old times\r\n");
        EXPECT_EQ(Read(Target("trips.txt")), "old trips\r\n");
        EXPECT_EQ(QDir(dir.filePath("out")).entryList(QDir::Files).size(), 2);
    }
}

TEST(FileSet, PutsTheFirstBackWhenTheSecondCannotTakeItsPlace)
{
    QTemporaryDir dir;
    Put(dir.filePath("a.txt"), "old a");
    QDir().mkpath(dir.filePath("sub"));
    wholewrite::FileSet files;
    QIODevice *a = files.Add(dir.filePath("a.txt"));
    QIODevice *b = files.Add(dir.filePath("sub/b.txt"));
    ASSERT_TRUE(a && b);
    a->write("new a");
    b->write("new b");
    // The second's folder goes while both are written: the first is in its
    // place by then and must go back.
    ASSERT_TRUE(QDir(dir.filePath("sub")).removeRecursively());
    QString failed;
    EXPECT_FALSE(files.Commit(&failed));
    EXPECT_EQ(failed, dir.filePath("sub/b.txt"));
    EXPECT_EQ(Read(dir.filePath("a.txt")), "old a");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.txt"});
}

} // namespace
