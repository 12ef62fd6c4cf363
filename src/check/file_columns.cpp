/*
 * Pulls chosen columns out of a feed file in two reads. The head of the file gives the header's
 * names, and the whole file is read only when one of the wanted names is among them. Both reads
 * step over a byte order mark first, so the first name compares equal with or without one. Values
 * go to the caller's function as they are met; nothing is collected here.
 */
#include "check/file_columns.h"

#include "io/csv_reader.h"
#include "io/feed_file.h"

namespace check {

QList<QByteArray> HeaderNames(QByteArrayView bytes)
{
    const QByteArrayView text = feedfile::WithoutUtf8Mark(bytes);
    const qsizetype end = text.indexOf('\n');
    QList<QByteArray> names;
    for (const QByteArray &n : csv::SplitRecord(end < 0 ? text : text.first(end)))
        names << n.trimmed();
    return names;
}

QList<QByteArray> HeaderOf(const io::FeedSource &source, const QString &name)
{
    if (!source.Names().contains(name))
        return {};
    // A header line is short: the file's first bytes hold it.
    return HeaderNames(source.ReadHead(name, 64 * 1024));
}

bool ForEachValue(const io::FeedSource &source, const QString &name, const std::vector<QByteArrayView> &columns,
                  const std::function<void(int, QByteArrayView)> &take)
{
    const QList<QByteArray> header = HeaderOf(source, name);
    if (header.isEmpty())
        return false;
    // Where each wanted column stands in a row.
    std::vector<std::pair<int, int>> wanted;   // (place in the row, index in columns)
    for (size_t i = 0; i < columns.size(); ++i) {
        // Pairs follow the order of columns, not of the header: for columns stop_id, stop_name and
        // a header "stop_name,stop_id" they are (1,0) and (0,1). A name the header repeats is read
        // at its first place only.
        const qsizetype at = header.indexOf(columns[i]);
        if (at >= 0)
            wanted.emplace_back(int(at), int(i));
    }
    if (wanted.empty())
        return true;
    QString error;
    const std::unique_ptr<io::FileBytes> bytes = source.Read(name, error);
    if (!bytes)
        return false;
    csv::RecordReader reader(feedfile::WithoutUtf8Mark(bytes->View()));
    // The first record is the header, whose names are known already; a file without one has no
    // values, which is no failure.
    if (!reader.Next())
        return true;
    while (reader.Next()) {
        for (const auto &[at, i] : wanted) {
            // A row shorter than the header gives no call for the columns it lacks, so take may be
            // called fewer times for one column than for another.
            if (at < reader.FieldCount())
                take(i, reader.Field(at).trimmed());
        }
    }
    return true;
}

} // namespace check
