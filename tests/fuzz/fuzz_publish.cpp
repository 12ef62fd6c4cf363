// The zip to publish, from a clean feed edited by the input and written to a
// folder (with its changed folder, at times). Properties: a zip is written
// exactly when the check finds no error; it holds exactly the files it
// names, each at its top level with the bytes the check read; it checks
// without error itself; a refused or failed publish leaves no zip.
//
// fuzz-options: -max_len=4096 -timeout=30
#include "fuzz_support.h"

#include "../core/check_fixture.h"
#include "feed/publish.h"
#include "io/changed_folder.h"

#include <QTemporaryDir>

#include <zip.h>

namespace {

const std::vector<const char *> kNames = {"stops.txt", "routes.txt", "trips.txt", "stop_times.txt", "calendar.txt",
                                          "calendar_dates.txt", "fare_attributes.txt", "fare_rules.txt", "feed_info.txt",
                                          "translations.txt", "agency.txt", "memo.txt", "pattern_jp.txt"};

void Put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size(), path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input in(data, size);
    std::map<QString, QByteArray> files;
    for (const auto &[name, lines] : checktest::CleanFeed())
        files[QString::fromStdString(name)] = checktest::FileBytes(lines);
    fuzz::EditFiles(in, files, kNames, 5);
    // Some files saved in the changed folder instead, edited once more.
    std::map<QString, QByteArray> changed;
    const int saved = in.Number(2);
    for (int i = 0; i < saved; ++i) {
        const QString name = QString::fromLatin1(kNames[std::size_t(in.Number(int(kNames.size()) - 1))]);
        changed[name] = files.count(name) ? files[name] : QByteArray("x\n");
        fuzz::EditFiles(in, changed, {qPrintable(name)}, 1);
    }

    QTemporaryDir dir;
    const QString folder = dir.filePath("feed");
    QDir().mkpath(folder);
    for (const auto &[name, bytes] : files)
        Put(folder + "/" + name, bytes);
    if (!changed.empty()) {
        const QString over = changedfolder::ChangedFolderOf(folder);
        QDir().mkpath(over);
        for (const auto &[name, bytes] : changed)
            Put(over + "/" + name, bytes);
    }
    // What the user has: the changed folder's file where there is one.
    std::map<QString, QByteArray> seen = files;
    for (const auto &[name, bytes] : changed)
        seen[name] = bytes;

    const QString zipPath = dir.filePath("out.zip");
    const feed::PublishResult result = feed::PublishFeed(folder, zipPath);
    const bool written = result.outcome == feed::PublishResult::Outcome::Written;
    FUZZ_CHECK(written == QFileInfo::exists(zipPath), "a zip exactly when written", result.message);
    if (result.outcome == feed::PublishResult::Outcome::Refused)
        FUZZ_CHECK(result.errors > 0 && result.check.errors == result.errors, "refused for errors", result.message);
    if (!written)
        return 0;
    FUZZ_CHECK(result.check.errors == 0, "written with errors", result.message);
    FUZZ_CHECK(result.message.startsWith(QStringLiteral("◎")), result.message);

    int zerror = 0;
    zip_t *za = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &zerror);
    FUZZ_CHECK(za != nullptr, "the zip opens");
    QStringList inside;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        FUZZ_CHECK(zip_stat_index(za, zip_uint64_t(i), 0, &st) == 0, "entry");
        const QString name = QString::fromUtf8(st.name);
        FUZZ_CHECK(!name.contains(QLatin1Char('/')), "at the top", name);
        inside << name;
        QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t *f = zip_fopen_index(za, zip_uint64_t(i), 0);
        FUZZ_CHECK(f && zip_fread(f, bytes.data(), st.size) == zip_int64_t(st.size), "entry reads", name);
        zip_fclose(f);
        FUZZ_CHECK(seen.count(name) && seen[name] == bytes, "the bytes the check read", name);
    }
    zip_discard(za);
    FUZZ_CHECK(inside == result.files, "exactly the files it names", inside.join(' '), result.files.join(' '));
    FUZZ_CHECK(!inside.contains(QStringLiteral("memo.txt")), "a file not of the standard left out");

    const check::Result again = check::CheckFeed(zipPath);
    FUZZ_CHECK(again.status == check::Result::Status::Done && again.errors == 0, "the zip checks without error",
               checktest::Listing(again));

    // Where nothing can be written, nothing is left.
    const QString nowhere = dir.filePath("none/out.zip");
    const feed::PublishResult failed = feed::PublishFeed(folder, nowhere);
    FUZZ_CHECK(failed.outcome == feed::PublishResult::Outcome::Failed && !QFileInfo::exists(nowhere), failed.message);
    return 0;
}
