// The built-in feed checker on small feeds of any content, from a folder and
// from a zip holding the same files, and on zip files of any bytes.
// Properties: a folder is always checked to the end and its zip gives exactly
// the same findings; a zip of any bytes is checked or refused with a reason,
// never more; every finding belongs to a rule of the rule list, with that
// rule's severity and a message, and points inside its file (a line no
// further than the file has lines); no rule keeps more findings than it
// counts or than the options allow; and the counts by severity add up.
//
// fuzz-options: -max_len=32768 -timeout=60
#include "fuzz_support.h"

#include "check/checker.h"
#include "check/rules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>

#include <zip.h>

namespace {

constexpr int kKeptPerCode = 5;

// The names a file of the fuzzed feed may have: the standard's files, one
// it does not know, and a name that only differs in letter case.
const char *const kNames[] = {
    "agency.txt",     "agency_jp.txt",  "stops.txt",      "routes.txt",          "routes_jp.txt",
    "trips.txt",      "office_jp.txt",  "stop_times.txt", "calendar.txt",        "calendar_dates.txt",
    "fare_attributes.txt", "fare_rules.txt", "shapes.txt", "frequencies.txt", "transfers.txt",
    "feed_info.txt",  "translations.txt", "notes.txt",    "Stops.txt",
};

using Files = std::map<QString, QByteArray>;

QString Folder(const QString &name)
{
    static QTemporaryDir dir;
    return dir.filePath(name);
}

void WriteFolder(const QString &folder, const Files &files)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (const auto &[name, bytes] : files) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }
}

void WriteZip(const QString &path, const Files &files, bool stored)
{
    int error = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za)
        std::abort();
    for (const auto &[name, bytes] : files) {
        // The buffer outlives the archive: it is read when the archive closes.
        zip_source_t *src = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index = src ? zip_file_add(za, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            zip_source_free(src);
            zip_discard(za);
            std::abort();
        }
        if (stored)
            zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(za) != 0)
        std::abort();
}

int LinesOf(const QByteArray &bytes)
{
    int lines = 1;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && !(i + 1 < bytes.size() && bytes[i + 1] == '\n')))
            ++lines;
    }
    return lines;
}

check::Result Check(const QString &path)
{
    check::Options options;
    options.today = QDate(2026, 6, 1);
    options.keptPerCode = kKeptPerCode;
    return check::CheckFeed(path, options);
}

// What holds for every result; files, when known, are the feed's files.
void CheckResult(const check::Result &r, const Files *files, const std::string &what)
{
    qint64 bySeverity[3] = {0, 0, 0};
    for (const auto &[code, count] : r.countByCode) {
        const check::RuleInfo *rule = check::FindRule(code);
        FUZZ_CHECK(rule != nullptr && count > 0, what, code);
        bySeverity[int(rule->severity)] += count;
    }
    FUZZ_CHECK(bySeverity[0] == r.errors && bySeverity[1] == r.warnings && bySeverity[2] == r.infos, what);

    std::map<QString, qint64> kept;
    for (const check::Finding &f : r.findings) {
        const check::RuleInfo *rule = check::FindRule(f.code);
        FUZZ_CHECK(rule != nullptr && rule->severity == f.severity, what, f.code);
        FUZZ_CHECK(!f.message.isEmpty(), what, f.code);
        FUZZ_CHECK(f.line >= 0 && f.record >= -1 && f.column >= -1, what, f.code);
        FUZZ_CHECK(++kept[f.code] <= std::min<qint64>(kKeptPerCode, r.countByCode.count(f.code) ? r.countByCode.at(f.code) : 0),
                   what, f.code);
        if (files) {
            const auto it = files->find(f.file);
            if (it != files->end())
                FUZZ_CHECK(f.line <= LinesOf(it->second), what, f.code.toStdString() + " at line " + std::to_string(f.line) + " of " + f.file.toStdString());
        }
    }
}

bool SameFindings(const check::Result &a, const check::Result &b)
{
    if (a.findings.size() != b.findings.size() || a.countByCode != b.countByCode)
        return false;
    for (size_t i = 0; i < a.findings.size(); ++i) {
        const check::Finding &x = a.findings[i], &y = b.findings[i];
        if (x.code != y.code || x.file != y.file || x.line != y.line || x.record != y.record || x.field != y.field
            || x.column != y.column || x.message != y.message || x.severity != y.severity)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input in(data, size);
    const int mode = in.Byte();

    if (mode % 8 == 7) {
        // Any bytes as a zip file: checked or refused, nothing else.
        const QString path = Folder(QStringLiteral("any.zip"));
        QFile file(path);
        const QByteArray bytes = in.Rest();
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            std::abort();
        file.close();
        const check::Result r = Check(path);
        FUZZ_CHECK(r.status == check::Result::Status::Done
                       || (r.status == check::Result::Status::Unreadable && !r.failure.isEmpty()),
                   fuzz::Show(bytes));
        CheckResult(r, nullptr, fuzz::Show(bytes));
        return 0;
    }

    // A feed: up to 16 files, each a name, a two-byte length and its bytes (a
    // name given twice: the last file of that name).
    Files files;
    while (!in.Empty() && files.size() < 16) {
        const QString name = QString::fromLatin1(kNames[in.Number(int(std::size(kNames)) - 1)]);
        files[name] = in.Bytes(0xFFFF);
    }
    const std::string what = std::to_string(files.size()) + " files";

    const QString folder = Folder(QStringLiteral("feed"));
    WriteFolder(folder, files);
    const check::Result fromFolder = Check(folder);
    FUZZ_CHECK(fromFolder.status == check::Result::Status::Done, what, fromFolder.failure);
    CheckResult(fromFolder, &files, what);

    // libzip writes no archive without entries.
    if (files.empty())
        return 0;
    const QString zipPath = Folder(QStringLiteral("feed.zip"));
    WriteZip(zipPath, files, (mode & 1) != 0);
    const check::Result fromZip = Check(zipPath);
    FUZZ_CHECK(fromZip.status == check::Result::Status::Done, what, fromZip.failure);
    FUZZ_CHECK(SameFindings(fromFolder, fromZip), what + ": the zip's findings differ from the folder's");
    return 0;
}
