/*
 * Checks a feed and packs it into a zip from the same bytes, in two steps that can also run as
 * one. CheckToPublish opens the feed with its changed layer, holds the files in memory and checks
 * those held bytes; only a finished check without errors leaves the outcome Checked and the files
 * in place. WritePublished relies on both and hands back any other result as it got it. ZipOf
 * builds the whole archive in memory, so a failure while packing comes before zipPath is written.
 */
#include "feed/publish.h"

#include "check/checker.h"
#include "io/feed_source.h"
#include "check/schema.h"
#include "io/whole_write.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>
#include <memory>

namespace feed {

namespace {

// Drops the archive without writing it, which is what every early return in ZipOf wants. After a
// successful zip_close the pointer must be released instead, since libzip has then freed the
// archive.
struct ArchiveDiscard
{
    void operator()(zip_t *z) const { zip_discard(z); }
};

// The zip of the files, made in memory; empty on failure.
QByteArray ZipOf(const io::FeedSource &source, const QString &path,
                 const QStringList &names)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        return {};
    // The buffer outlives the archive, to be read once it is closed.
    zip_source_keep(buffer);
    // The archive takes over one reference to the buffer, and this guard frees the extra one on
    // return. It is declared before the archive so that the archive goes first.
    const auto freeBuffer = std::unique_ptr<zip_source_t, void (*)(zip_source_t *)>(buffer, zip_source_free);
    std::unique_ptr<zip_t, ArchiveDiscard> archive(zip_open_from_source(buffer, ZIP_TRUNCATE, &error));
    if (!archive)
        return {};
    std::vector<std::unique_ptr<io::FileBytes>> held;   // libzip reads them when the archive closes
    for (const QString &name : names) {
        QString failure;
        std::unique_ptr<io::FileBytes> bytes = source.Read(name, failure);
        if (!bytes)
            return {};
        // The last argument 0 leaves the bytes owned here: libzip neither copies nor frees them,
        // so they must stay alive until zip_close.
        zip_source_t *file = zip_source_buffer(archive.get(), bytes->View().data(), zip_uint64_t(bytes->View().size()), 0);
        if (!file)
            return {};
        const zip_int64_t index = zip_file_add(archive.get(), name.toUtf8().constData(), file, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // The archive owns the source only once zip_file_add succeeds; after a failure it has
            // to be freed by hand.
            zip_source_free(file);
            return {};
        }
        zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
        const QString folder = io::FolderOfFile(path, name);
        const QDateTime modified = folder.isEmpty() ? QDateTime::currentDateTime() : QFileInfo(QDir(folder).filePath(name)).lastModified();
        zip_file_set_mtime(archive.get(), zip_uint64_t(index), time_t(modified.toSecsSinceEpoch()), 0);
        held.push_back(std::move(bytes));
    }
    // The entries are compressed and written into the buffer here. If this fails, the archive is
    // still open and its guard discards it.
    if (zip_close(archive.get()) != 0)
        return {};
    archive.release();
    if (zip_source_open(buffer) != 0)
        return {};
    QByteArray out;
    char chunk[65536];
    zip_int64_t n;
    // A read gives 0 at the end and a negative number on error; an error throws away what was read
    // so far, as a partial zip must not pass for a whole one.
    while ((n = zip_source_read(buffer, chunk, sizeof chunk)) > 0)
        out.append(chunk, qsizetype(n));
    zip_source_close(buffer);
    return n < 0 ? QByteArray() : out;
}

} // namespace

CheckedFeed CheckToPublish(const QString &path, int edition)
{
    CheckedFeed checked;
    checked.path = path;
    // The outcome starts as Unreadable, so the early returns for a failed open or check set only
    // the message.
    PublishResult &result = checked.result;
    bool zip = false;
    QString error;
    QStringList changed;
    const std::unique_ptr<io::FeedSource> source = io::OpenFeedAsUserHasIt(path, zip, error, checked.layers, changed);
    if (!source) {
        result.message = error.isEmpty() ? QStringLiteral("×%1 を読めません。").arg(path) : error;
        return checked;
    }
    checked.files = io::HeldInMemory(*source);
    check::Options options;
    options.edition = edition;
    result.check = check::CheckSource(path, *checked.files, checked.layers, changed, zip, options);
    const check::Result &found = result.check;
    if (found.status != check::Result::Status::Done) {
        result.message = found.failure.isEmpty() ? QStringLiteral("×%1 を読めません。").arg(path) : found.failure;
        checked.files.reset();
        return checked;
    }
    result.errors = found.errors;
    result.warnings = found.warnings;
    // Warnings alone do not stop the zip; they are counted in the final message.
    if (found.errors > 0) {
        result.outcome = PublishResult::Outcome::Refused;
        result.message = QStringLiteral("×チェックでエラーが%1件見つかったため、公開用ZIPは作りません。「チェック結果」でエラーを直してください。")
                             .arg(found.errors);
        checked.files.reset();
        return checked;
    }
    result.outcome = PublishResult::Outcome::Checked;
    return checked;
}

PublishResult WritePublished(const CheckedFeed &checked, const QString &zipPath)
{
    PublishResult result = checked.result;
    if (result.outcome != PublishResult::Outcome::Checked || !checked.files)
        return result;
    const io::FeedSource *const source = checked.files.get();
    const QString &path = checked.path;
    // The files of the edition the feed was checked by, GTFS's own that it
    // takes in included.
    const Edition edition = result.check.edition;
    // The standard's files, in the standard's order; the others stay out.
    QStringList names = source->Names();
    // A file without a rule sorts as 1000, and the stable sort keeps files of equal order as the
    // source names them.
    std::stable_sort(names.begin(), names.end(), [edition](const QString &a, const QString &b) {
        const check::FileRule *x = check::FindFileRule(a, edition), *y = check::FindFileRule(b, edition);
        return (x ? x->order : 1000) < (y ? y->order : 1000);
    });
    for (const QString &name : names) {
        if (check::FindFileRule(name, edition))
            result.files << name;
        else
            result.leftOut << name;
    }
    const QByteArray bytes = ZipOf(*source, path, result.files);
    if (bytes.isEmpty() || !wholewrite::WriteFile(zipPath, bytes)) {
        result.outcome = PublishResult::Outcome::Failed;
        result.message = QStringLiteral("×公開用ZIP「%1」を書き込めません。").arg(QDir::toNativeSeparators(zipPath));
        result.files.clear();
        return result;
    }
    result.outcome = PublishResult::Outcome::Written;
    result.bytes = bytes.size();
    // The size is rounded up to whole KB: 1025 bytes give (1025 + 1023) / 1024 = 2.
    result.message = QStringLiteral("◎公開用ZIP「%1」を作成しました（%2 KB、%3ファイル、警告 %4件）。")
                         .arg(QDir::toNativeSeparators(zipPath))
                         .arg((bytes.size() + 1023) / 1024)
                         .arg(result.files.size())
                         .arg(result.warnings);
    if (!result.leftOut.isEmpty())
        result.message += QStringLiteral("\n標準のファイルでないため入れなかったもの：") + result.leftOut.join(QStringLiteral("、"));
    return result;
}

PublishResult PublishFeed(const QString &path, const QString &zipPath, int edition)
{
    return WritePublished(CheckToPublish(path, edition), zipPath);
}

} // namespace feed
