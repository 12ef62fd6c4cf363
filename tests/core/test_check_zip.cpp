// A zipped feed is read in memory: the same findings as its folder, files
// under one folder inside the zip found and reported, a damaged or missing
// zip refused, and nothing unpacked beside it.
#include "check_fixture.h"

#include <gtest/gtest.h>

#include <QDirIterator>

#include <zip.h>

using namespace checktest;

namespace {

// Writes the feed as a zip at path, each file under prefix (e.g. "feed/").
bool WriteZip(const QString &path, const Feed &feed, const std::string &prefix = {})
{
    int error = 0;
    // ZIP_TRUNCATE makes an archive already at the path start empty, so no earlier entries are
    // kept.
    zip_t *za = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za)
        return false;
    std::vector<QByteArray> keep;   // the sources read these buffers when the archive closes
    keep.reserve(feed.size());
    for (const auto &[name, lines] : feed) {
        keep.push_back(FileBytes(lines));
        // The last argument, 0, tells libzip not to free the buffer; it stays owned by keep, which
        // must live until zip_close below.
        zip_source_t *src = zip_source_buffer(za, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        // libzip takes over the source only when zip_file_add succeeds. After a failure it is
        // still ours to free, and zip_discard then drops the archive without writing it.
        if (!src || zip_file_add(za, (prefix + name).c_str(), src, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(src);
            zip_discard(za);
            return false;
        }
    }
    // The entries are read and the file written only at this point, so its result decides whether
    // the zip exists.
    return zip_close(za) == 0;
}

QStringList Entries(const QString &folder)
{
    QStringList out;
    for (QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
        out << it.next();
    // QDirIterator promises no order, so the paths are sorted to make two listings comparable.
    out.sort();
    return out;
}

TEST(CheckZip, ReadsLikeTheFolderWithoutUnpacking)
{
    QTemporaryDir dir;
    Feed feed = CleanFeed();
    feed["stop_times.txt"][3] = "T1,08:04:00,08:04:00,S3_1,3,,0,0,2200,";   // one fault
    WriteFeed(dir.filePath(QStringLiteral("folder")), feed);
    const QString zip = dir.filePath(QStringLiteral("feed.zip"));
    ASSERT_TRUE(WriteZip(zip, feed));
    // Taken after the folder and the zip are written and before either check, so a difference at
    // the end can only come from checking.
    const QStringList before = Entries(dir.path());

    const check::Result fromFolder = CheckFolder(dir.filePath(QStringLiteral("folder")));
    const check::Result fromZip = CheckFolder(zip);
    EXPECT_EQ(fromZip.status, check::Result::Status::Done);
    EXPECT_TRUE(fromZip.zip);
    EXPECT_FALSE(fromFolder.zip);
    // Stops the test on unequal sizes, as the loop uses one index for both lists.
    ASSERT_EQ(fromZip.findings.size(), fromFolder.findings.size()) << Listing(fromZip);
    for (size_t i = 0; i < fromZip.findings.size(); ++i) {
        EXPECT_EQ(fromZip.findings[i].code, fromFolder.findings[i].code);
        EXPECT_EQ(fromZip.findings[i].file, fromFolder.findings[i].file);
        EXPECT_EQ(fromZip.findings[i].line, fromFolder.findings[i].line);
    }
    EXPECT_NE(Find(fromZip, QStringLiteral("time_goes_backwards"), QStringLiteral("stop_times.txt"), 4,
                   QStringLiteral("arrival_time")),
              nullptr);
    EXPECT_EQ(Entries(dir.path()), before);
}

TEST(CheckZip, FilesUnderOneFolderAreReadAndReported)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("feed.zip"));
    ASSERT_TRUE(WriteZip(zip, CleanFeed(), "gtfs/"));
    const check::Result result = CheckFolder(zip);
    // Exactly one finding: the clean feed is read through the folder, and only its place is
    // reported.
    ASSERT_EQ(result.findings.size(), size_t(1)) << Listing(result);
    EXPECT_EQ(result.findings[0].code, QStringLiteral("files_in_subfolder"));
    EXPECT_TRUE(result.findings[0].message.contains(QStringLiteral("gtfs")));
}

TEST(CheckZip, DamagedOrMissingZipCannotBeRead)
{
    QTemporaryDir dir;
    const QString damaged = dir.filePath(QStringLiteral("broken.zip"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Starts with the signature of a zip entry but has no central directory, which a reader needs
    // to open the archive.
    file.write("PK\x03\x04 this is not a whole zip");
    file.close();
    // One path exists and is damaged, the other was never created. Both must end as Unreadable,
    // with the reason in failure and not among the findings.
    for (const QString &path : {damaged, dir.filePath(QStringLiteral("none.zip"))}) {
        const check::Result result = CheckFolder(path);
        EXPECT_EQ(result.status, check::Result::Status::Unreadable) << path.toStdString();
        EXPECT_TRUE(result.failure.startsWith(QStringLiteral("×"))) << result.failure.toStdString();
        EXPECT_TRUE(result.findings.empty());
    }
}

} // namespace
