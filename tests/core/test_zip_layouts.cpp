// Zips as they come from operators' systems, through every command that
// reads a feed: the feed in a folder at any depth or beside a readme and
// other folders, two feeds in one zip, a name given twice, a size that lies,
// and entries that cannot be read (encrypted, corrupt). The zips are written
// byte by byte here, so that they can lie as real ones do.
#include "app/commands/compare_publish_command.h"
#include "app/commands/timetable_command.h"
#include "app/commands/check_command.h"
#include "check_fixture.h"
#include "command_capture.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <cstdio>

namespace {

using commandtest::CommandRun;

quint32 Crc32(QByteArrayView data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : data) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

struct Entry
{
    QByteArray name;
    QByteArray data;
    bool deflate = false;
    bool encrypted = false;      // flagged as encrypted (no password can open it)
    bool corrupt = false;        // its deflated bytes broken
    qint64 claimedSize = -1;     // the size its directory gives; -1 for the true one
};

void Add16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
void Add32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// A zip of the entries, stored or deflated, with what their headers claim.
QByteArray ZipOf(const std::vector<Entry> &entries)
{
    QByteArray out, directory;
    for (const Entry &e : entries) {
        QByteArray body = e.data;
        if (e.deflate) {
            body = qCompress(e.data, 9).mid(4 + 2);   // raw deflate: no size, zlib header
            body.chop(4);                             // nor its checksum
            if (e.corrupt)
                body.replace(body.size() / 3, 8, QByteArray(8, '\xFF'));
        }
        const quint16 flags = e.encrypted ? 1 : 0;
        const quint16 method = e.deflate ? 8 : 0;
        const quint32 crc = Crc32(e.data);
        const quint32 size = quint32(e.claimedSize >= 0 ? e.claimedSize : e.data.size());
        const quint32 offset = quint32(out.size());
        const auto common = [&](QByteArray &h) {
            Add16(h, 20);
            Add16(h, flags);
            Add16(h, method);
            Add16(h, 0);        // time
            Add16(h, 0x5A21);   // date
            Add32(h, crc);
            Add32(h, quint32(body.size()));
            Add32(h, size);
            Add16(h, quint16(e.name.size()));
            Add16(h, 0);
        };
        Add32(out, 0x04034b50);
        common(out);
        out += e.name;
        out += body;
        Add32(directory, 0x02014b50);
        Add16(directory, 20);
        common(directory);
        Add16(directory, 0);   // comment
        Add16(directory, 0);   // disk
        Add16(directory, 0);   // internal attributes
        Add32(directory, 0);   // external attributes
        Add32(directory, offset);
        directory += e.name;
    }
    const quint32 at = quint32(out.size());
    out += directory;
    Add32(out, 0x06054b50);
    Add16(out, 0);
    Add16(out, 0);
    Add16(out, quint16(entries.size()));
    Add16(out, quint16(entries.size()));
    Add32(out, quint32(directory.size()));
    Add32(out, at);
    Add16(out, 0);
    return out;
}

// The clean feed's files under prefix, deflated.
std::vector<Entry> FeedEntries(const QByteArray &prefix = {})
{
    std::vector<Entry> entries;
    for (const auto &[name, lines] : checktest::CleanFeed())
        entries.push_back({prefix + QByteArray::fromStdString(name), checktest::FileBytes(lines), true});
    return entries;
}

Entry &EntryNamed(std::vector<Entry> &entries, const QByteArray &name)
{
    for (Entry &e : entries) {
        if (e.name.endsWith(name))
            return e;
    }
    throw std::runtime_error("no entry");
}

struct Runs
{
    CommandRun check, timetable, compare, publish;
};

Runs RunAll(const QTemporaryDir &dir, const QByteArray &zip)
{
    const QString path = dir.filePath("feed.zip");
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(zip);
    f.close();
    // The same feed as a folder, to compare with.
    const QString folder = dir.filePath("folder");
    checktest::WriteFeed(folder, checktest::CleanFeed());
    const QString out = dir.filePath("out.zip");
    QFile::remove(out);
    Runs runs;
    runs.check = commandtest::Capture([&](std::FILE *o, std::FILE *e) { return check::RunCheckCommand(path, o, e); });
    runs.timetable = commandtest::Capture([&](std::FILE *o, std::FILE *e) { return RunTimetableCommand("S1_1", path, o, e); });
    runs.compare = commandtest::Capture([&](std::FILE *o, std::FILE *e) { return RunCompareCommand(folder, path, o, e); });
    runs.publish = commandtest::Capture([&](std::FILE *o, std::FILE *e) { return RunPublishCommand(out, path, o, e); });
    return runs;
}

TEST(ZipLayouts, TheFeedIsFoundWhereverItStandsAndSaidWhere)
{
    struct Case
    {
        const char *name;
        std::vector<Entry> entries;
        QString folder;   // where the feed stood; empty for the top
    };
    std::vector<Case> cases;
    {
        std::vector<Entry> e = FeedEntries("export/2025/gtfs/");
        e.push_back({"export/readme.txt", "読んでください\n"});
        cases.push_back({"two folders deep, a readme above", e, "export/2025/gtfs"});
    }
    {
        std::vector<Entry> e = FeedEntries();
        e.push_back({"__MACOSX/._stops.txt", "mac"});
        e.push_back({"docs/manual.txt", "説明\n"});
        e.push_back({"docs/stops.csv", "x\n"});
        cases.push_back({"at the top beside other folders", e, QString()});
    }
    {
        std::vector<Entry> e = FeedEntries("gtfs/");
        e.push_back({"readme.txt", "読んでください\n"});
        cases.push_back({"one folder deep, a readme at the top", e, "gtfs"});
    }
    {
        // Read to its end: the size in the directory is a claim, not a promise.
        std::vector<Entry> e = FeedEntries();
        EntryNamed(e, "stop_times.txt").claimedSize = 10;
        cases.push_back({"a stop_times.txt longer than its size says", e, QString()});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const Runs runs = RunAll(dir, ZipOf(c.entries));
        // A feed in a folder is the check's one error (its files belong at
        // the top), and so refused for publishing.
        const int checkStatus = c.folder.isEmpty() ? 0 : 1;
        EXPECT_EQ(runs.check.status, checkStatus) << runs.check.out.toStdString() << runs.check.err.toStdString();
        EXPECT_TRUE(runs.check.out.contains(QStringLiteral("エラー %1件").arg(checkStatus))) << runs.check.out.toStdString();
        EXPECT_EQ(runs.timetable.status, 0) << runs.timetable.err.toStdString();
        EXPECT_TRUE(runs.timetable.out.startsWith(QStringLiteral("平日\t08\t00\n"))) << runs.timetable.out.toStdString();
        EXPECT_EQ(runs.compare.status, 0) << runs.compare.out.toStdString() << runs.compare.err.toStdString();
        EXPECT_EQ(runs.publish.status, checkStatus) << runs.publish.err.toStdString();
        const QString said = QStringLiteral("フォルダ「%1」").arg(c.folder);
        if (c.folder.isEmpty()) {
            EXPECT_FALSE(runs.check.out.contains(QStringLiteral("files_in_subfolder")));
            EXPECT_FALSE(runs.timetable.err.contains(QStringLiteral("フォルダ「")));
        } else {
            EXPECT_TRUE(runs.check.out.contains(said) && runs.check.out.contains(QStringLiteral("files_in_subfolder")))
                << runs.check.out.toStdString();
            EXPECT_TRUE(runs.timetable.err.contains(said)) << runs.timetable.err.toStdString();
            EXPECT_TRUE(runs.compare.err.contains(QStringLiteral("新：")) && runs.compare.err.contains(said))
                << runs.compare.err.toStdString();
        }
    }
}

TEST(ZipLayouts, WhatCannotBeReadIsAnErrorInEveryCommand)
{
    struct Case
    {
        const char *name;
        std::vector<Entry> entries;
        QString said;      // in every command's message
        int checkStatus;   // the check reports some as findings
    };
    std::vector<Case> cases;
    {
        std::vector<Entry> e = FeedEntries("a/");
        for (Entry &x : FeedEntries("b/"))
            e.push_back(x);
        cases.push_back({"two feeds", e, QStringLiteral("「a」「b」"), 2});
    }
    {
        std::vector<Entry> e = FeedEntries();
        e.push_back({"stops.txt", "stop_id\nX\n"});
        cases.push_back({"a name given twice", e, QStringLiteral("「stops.txt」が2つ"), 2});
    }
    {
        std::vector<Entry> e = FeedEntries();
        EntryNamed(e, "stop_times.txt").encrypted = true;
        cases.push_back({"an encrypted stop_times.txt", e, QStringLiteral("stop_times.txt"), 1});
    }
    {
        std::vector<Entry> e = FeedEntries();
        EntryNamed(e, "stop_times.txt").corrupt = true;
        cases.push_back({"a corrupt stop_times.txt", e, QStringLiteral("stop_times.txt"), 1});
    }
    {
        std::vector<Entry> e = FeedEntries();
        EntryNamed(e, "stop_times.txt").claimedSize = 0xFFFFFFF0;
        cases.push_back({"a stop_times.txt that claims 4 GB", e, QStringLiteral("stop_times.txt"), 1});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const Runs runs = RunAll(dir, ZipOf(c.entries));
        EXPECT_EQ(runs.check.status, c.checkStatus) << runs.check.out.toStdString() << runs.check.err.toStdString();
        EXPECT_TRUE((runs.check.out + runs.check.err).contains(c.said)) << runs.check.out.toStdString() << runs.check.err.toStdString();
        for (const CommandRun *run : {&runs.timetable, &runs.compare}) {
            EXPECT_EQ(run->status, 2) << run->out.toStdString();
            EXPECT_TRUE(run->err.startsWith(QStringLiteral("×")) && run->err.contains(c.said)) << run->err.toStdString();
            EXPECT_TRUE(run->out.isEmpty()) << run->out.toStdString();
        }
        // A check's error refuses the zip (1); a feed that cannot be opened is 2.
        EXPECT_EQ(runs.publish.status, c.checkStatus == 2 ? 2 : 1) << runs.publish.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("out.zip")));
    }
}

TEST(CommandReading, AFileInUtf16IsReadAsTheWindowReadsItAndSaidOnce)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("feed");
    checktest::WriteFeed(folder, checktest::CleanFeed());
    const QString stops = QString::fromUtf8(checktest::FileBytes(checktest::CleanFeed()["stops.txt"]));
    QFile f(folder + "/stops.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xFF\xFE");
    f.write(reinterpret_cast<const char *>(stops.utf16()), stops.size() * 2);
    f.close();
    const CommandRun run = commandtest::Capture([&](std::FILE *o, std::FILE *e) { return RunTimetableCommand("S1_1", folder, o, e); });
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("平日\t08\t00\n列\t平日\t"))) << run.out.left(80).toStdString();
    EXPECT_EQ(run.err, QStringLiteral("注意：stops.txt はUTF-8ではありません（文字コードはUTF-16です）。UTF-16として読みました。\n"));
}

} // namespace
