// Comparing two feeds, from a clean feed edited by the input into the feed
// before and edited further into the feed after. Properties: a feed compared
// with itself shows no change, read twice or read from its own zip; swapping
// the two mirrors what was added and removed and keeps every renumbering (its
// pair the other way round); every change points at a line
// the new feed's file has; the CSV export reads back as written.
//
// fuzz-options: -max_len=4096 -timeout=30
#include "fuzz_support.h"

#include "../core/check_fixture.h"
#include "io/feed_source.h"
#include "feed/compare.h"
#include "feed/feed_reading.h"
#include "io/csv_reader.h"

#include <QTemporaryDir>

#include <zip.h>

#include <map>
#include <set>

namespace {

// Both rounds of edits get this one list, so the feed before and the feed after can be changed in
// the same files.
const std::vector<const char *> kNames = {"stops.txt", "routes.txt", "trips.txt", "stop_times.txt", "calendar.txt",
                                          "calendar_dates.txt", "fare_attributes.txt", "fare_rules.txt", "feed_info.txt",
                                          "translations.txt", "shapes.txt"};

using Files = std::map<QString, QByteArray>;

// Reads a feed without writing its files to disk: an empty folder is opened as the source and the
// files are laid over it in memory. False means that no source came back or that the read failed;
// without a source the read is not tried.
bool ReadFiles(const Files &files, feed::Reading &reading, QString &error)
{
    // Static, so one folder serves every input of the run; nothing here writes into it.
    static QTemporaryDir empty;
    bool zip = false;
    auto source = io::WithFilesInMemory(io::OpenFeedSource(empty.path(), zip, error), files);
    return source && feed::Read(*source, reading, error);
}

// The files zipped by libzip, for reading back as a zip.
QByteArray ZipOf(const Files &files)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_open_from_source takes over one reference and zip_close gives it up. This extra one
    // keeps the buffer alive, so the finished archive can still be read out of it.
    zip_source_keep(buffer);
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const auto &[name, bytes] : files) {
        // The last argument 0 leaves the bytes with the map. libzip reads them only in zip_close,
        // so files must stay unchanged until then.
        zip_source_t *file = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        zip_file_add(archive, name.toUtf8().constData(), file, ZIP_FL_ENC_UTF_8);
    }
    // The archive is written into the buffer here; before this call there is nothing to read back.
    zip_close(archive);
    QByteArray out;
    // If the buffer can't be opened, the result stays empty, and the caller's check for more than
    // 0 bytes written fails.
    if (zip_source_open(buffer) == 0) {
        char chunk[4096];
        zip_int64_t n;
        while ((n = zip_source_read(buffer, chunk, sizeof chunk)) > 0)
            out.append(chunk, qsizetype(n));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

// A set, so two comparisons can be matched whatever order they list their changes in.
std::set<QString> Ids(const feed::Comparison &c, const char *kind)
{
    std::set<QString> out;
    for (const feed::Change &change : c.changes) {
        if (change.kind == QLatin1String(kind))
            out.insert(change.id);
    }
    return out;
}

// The renumberings of a kind as (id before, id after) pairs.
std::set<std::pair<QString, QString>> Pairs(const feed::Comparison &c, const char *kind, bool swapped)
{
    std::set<std::pair<QString, QString>> out;
    for (const feed::Change &change : c.changes) {
        // With T1 renumbered to T9, the comparison forth gives (T1, T9). The one back holds T9 as
        // the id before and T1 as the id, and swapped turns that into (T1, T9) too.
        if (change.kind == QLatin1String(kind))
            out.insert(swapped ? std::pair{change.id, change.idBefore} : std::pair{change.idBefore, change.id});
    }
    return out;
}

QString Listing(const feed::Comparison &c)
{
    QString out;
    for (const feed::Change &change : c.changes)
        out += change.kind + QLatin1Char(' ') + change.id + QLatin1Char(' ') + change.detail + QLatin1Char('\n');
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input in(data, size);
    Files before;
    for (const auto &[name, lines] : checktest::CleanFeed())
        before[QString::fromStdString(name)] = checktest::FileBytes(lines);
    fuzz::EditFiles(in, before, kNames, 4);
    // Copied after the first round, so the two feeds differ only by what the second round edits.
    Files after = before;
    fuzz::EditFiles(in, after, kNames, 6);

    feed::Reading a, b, again;
    QString error;
    // Edits may leave a feed that can't be read; such an input is passed over, not reported. Once
    // the feed before has been read, though, reading it again must succeed.
    if (!ReadFiles(before, a, error) || !ReadFiles(after, b, error))
        return 0;
    FUZZ_CHECK(ReadFiles(before, again, error), error);
    const feed::Comparison same = feed::CompareFeeds(a, again);
    FUZZ_CHECK(same.changes.empty(), "a feed read twice", Listing(same));

    // From its own zip.
    QTemporaryDir dir;
    const QString zipPath = dir.filePath("feed.zip");
    {
        // The block closes the file, which flushes it, before the zip is opened by its path below.
        QFile zip(zipPath);
        FUZZ_CHECK(zip.open(QIODevice::WriteOnly) && zip.write(ZipOf(before)) > 0, "zip written");
    }
    feed::Reading zipped;
    FUZZ_CHECK(feed::ReadFeedAsItStands(zipPath, zipped, error), error);
    const feed::Comparison fromZip = feed::CompareFeeds(a, zipped);
    FUZZ_CHECK(fromZip.changes.empty(), "a feed against its own zip", Listing(fromZip));

    const feed::Comparison forth = feed::CompareFeeds(a, b), back = feed::CompareFeeds(b, a);
    for (const auto &[added, removed] : {std::pair{"stop_added", "stop_removed"}, std::pair{"route_added", "route_removed"},
                                         std::pair{"trip_added", "trip_removed"}}) {
        FUZZ_CHECK(Ids(forth, added) == Ids(back, removed) && Ids(forth, removed) == Ids(back, added), added, Listing(forth),
                   "swapped:", Listing(back));
    }
    // This kind has no opposite, so the same ids must turn up in both directions.
    FUZZ_CHECK(Ids(forth, "departures_changed") == Ids(back, "departures_changed"), "departures both ways", Listing(forth),
               "swapped:", Listing(back));
    // Every renumbering is there the other way round.
    for (const char *kind : {"trip_renumbered", "service_renumbered"})
        FUZZ_CHECK(Pairs(forth, kind, false) == Pairs(back, kind, true), kind, Listing(forth), "swapped:", Listing(back));
    // Covers the kinds not compared by name above.
    FUZZ_CHECK(forth.changes.empty() == back.changes.empty(), "a change seen one way only");

    for (const feed::Comparison *c : {&forth, &back}) {
        // A change points into the second feed of its comparison: b going forth, a going back.
        const feed::Reading &now = c == &forth ? b : a;
        for (const feed::Change &change : c->changes) {
            if (change.file.isEmpty())
                continue;
            const auto it = now.records.find(change.file);
            FUZZ_CHECK(it != now.records.end() && change.record > 0 && change.record <= it->second, "a change at no line",
                       change.kind, change.file, QString::number(change.record));
        }
    }

    // The CSV reads back as written.
    const QByteArray csv = feed::ComparisonCsv(forth);
    FUZZ_CHECK(csv.startsWith("\xEF\xBB\xBF"), "byte order mark");
    csv::RecordReader reader;
    // Skips the three bytes of the mark checked above, which would otherwise stand in front of the
    // first header field.
    reader.Reset(QByteArrayView(csv).sliced(3));
    FUZZ_CHECK(reader.Next() && reader.FieldCount() == 6, "header");
    for (const feed::Change &change : forth.changes) {
        // Rows are matched to changes by position, so the export must keep the order of the
        // changes.
        FUZZ_CHECK(reader.Next() && reader.FieldCount() == 6, "a row per change", change.kind, change.detail);
        // Record 1 is exported as 2, and a change with no record above 0 as an empty field.
        const QStringList wanted{feed::GroupName(change.group), change.kind, change.id, change.detail, change.file,
                                 change.record > 0 ? QString::number(change.record + 1) : QString()};
        for (int i = 0; i < 6; ++i) {
            const QString got = fuzz::Text(reader.Field(i));
            FUZZ_CHECK(got == wanted[i], "field read back", got, wanted[i]);
        }
    }
    FUZZ_CHECK(!reader.Next(), "no more rows than changes");
    return 0;
}
