// Reading the feed for the views: each file once, front to back, with the
// record reader, its values taken as views into the file's bytes; ids are
// numbered by id tables, so a million stop_times rows allocate nothing each.
#include "feed/feed_reading.h"

#include "platform/csv_reader.h"
#include "platform/feed_file.h"
#include "platform/feed_text.h"

#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

namespace feed {

namespace {

// A value as text, a byte order mark at its start kept (QString::fromUtf8
// drops it), so an id read back as bytes is the id in the file.
QString TextOf(QByteArrayView utf8)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

// One file's records, its fields found by name in the header.
class FileRecords
{
public:
    // False when the feed has no such file or it cannot be read as text.
    bool Open(const check::FeedSource &source, const QString &name, QString &error)
    {
        if (!source.Names().contains(name))
            return false;
        m_bytes = source.Read(name, error);
        if (!m_bytes)
            return false;
        QByteArrayView text = m_bytes->View();
        if (text.startsWith("\xEF\xBB\xBF"))
            text = text.sliced(3);
        const bool utf16 = text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF");
        if (utf16 || !feedfile::IsValidUtf8(text)) {
            // Shift_JIS or UTF-16, read as the window reads it after its question.
            m_decoded = m_bytes->View().toByteArray();
            qsizetype start = 0;
            if (feedfile::ToUtf8Text(m_decoded, start) == feedfile::TextKind::Unknown) {
                error = QStringLiteral("%1 を文字として読めません。").arg(name);
                return false;
            }
            text = QByteArrayView(m_decoded).sliced(start);
        }
        m_reader.Reset(text);
        if (!m_reader.Next())
            return false;
        for (int i = 0; i < m_reader.FieldCount(); ++i)
            m_header.push_back(feedtext::TrimmedUtf8(m_reader.Field(i)).toByteArray());
        return true;
    }
    int Column(const char *field) const
    {
        const auto it = std::find(m_header.begin(), m_header.end(), QByteArrayView(field));
        return it == m_header.end() ? -1 : int(it - m_header.begin());
    }
    // The next record; its record index counts every record after the header,
    // blank ones too, as the table's rows do.
    bool Next()
    {
        if (!m_reader.Next())
            return false;
        if (m_reader.End() == csv::RecordEnd::UnclosedQuote)
            m_reader.ReadAgainWithQuoteAsText();
        ++m_record;
        return true;
    }
    int Record() const { return m_record; }
    QByteArrayView Value(int column) const
    {
        if (column < 0 || column >= m_reader.FieldCount())
            return {};
        return feedtext::TrimmedUtf8(m_reader.Field(column));
    }
    QString Text(int column) const { return TextOf(Value(column)); }
    qsizetype Lines() const { return feedfile::CountLines(m_bytes->View()); }

private:
    std::unique_ptr<check::FileBytes> m_bytes;
    QByteArray m_decoded;
    csv::RecordReader m_reader;
    std::vector<QByteArray> m_header;
    int m_record = 0;
};

bool ParseDouble(QByteArrayView v, double &out)
{
    if (v.isEmpty())
        return false;
    const char *b = v.data();
    const char *e = b + v.size();
    if (*b == '+')
        ++b;
    const auto [end, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && end == e && std::isfinite(out);
}

int ParseInt(QByteArrayView v, int fallback)
{
    int out = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    return ec == std::errc() && end == v.data() + v.size() && !v.isEmpty() ? out : fallback;
}

void ReadStops(FileRecords &f, Reading &reading, check::IdTable &ids, std::vector<int32_t> &recordStop)
{
    const int id = f.Column("stop_id"), name = f.Column("stop_name"), lat = f.Column("stop_lat"),
              lon = f.Column("stop_lon"), type = f.Column("location_type"), parent = f.Column("parent_station");
    std::vector<QByteArray> parents;
    recordStop.assign(1, -1);
    while (f.Next()) {
        recordStop.push_back(-1);
        const QByteArrayView key = f.Value(id);
        if (key.isEmpty())
            continue;
        bool added = false;
        const int n = ids.Insert(key, &added);
        recordStop.back() = n;
        if (!added)
            continue;
        Stop s;
        s.id = TextOf(key);
        s.name = f.Text(name);
        s.hasPosition = ParseDouble(f.Value(lat), s.lat) && ParseDouble(f.Value(lon), s.lon);
        s.locationType = ParseInt(f.Value(type), 0);
        s.record = f.Record();
        reading.stops.push_back(std::move(s));
        parents.push_back(f.Value(parent).toByteArray());
    }
    for (size_t i = 0; i < parents.size(); ++i) {
        if (!parents[i].isEmpty())
            reading.stops[i].parent = ids.Find(parents[i]);
    }
}

void ReadRoutes(FileRecords &f, Reading &reading, check::IdTable &ids)
{
    const int id = f.Column("route_id"), shortName = f.Column("route_short_name"),
              longName = f.Column("route_long_name"), color = f.Column("route_color");
    while (f.Next()) {
        const QByteArrayView key = f.Value(id);
        bool added = false;
        if (key.isEmpty() || (ids.Insert(key, &added), !added))
            continue;
        Route r;
        r.id = TextOf(key);
        r.shortName = f.Text(shortName);
        r.longName = f.Text(longName);
        r.color = f.Text(color);
        reading.routes.push_back(std::move(r));
    }
}

void ReadShapes(FileRecords &f, Reading &reading, check::IdTable &shapeIds)
{
    const int id = f.Column("shape_id"), lat = f.Column("shape_pt_lat"), lon = f.Column("shape_pt_lon"),
              seq = f.Column("shape_pt_sequence");
    struct Row
    {
        int32_t shape;
        int32_t sequence;
        ShapePoint point;
    };
    std::vector<Row> rows;
    rows.reserve(size_t(f.Lines()));
    bool ordered = true;
    while (f.Next()) {
        Row row;
        if (!ParseDouble(f.Value(lat), row.point.lat) || !ParseDouble(f.Value(lon), row.point.lon))
            continue;
        const QByteArrayView key = f.Value(id);
        if (key.isEmpty())
            continue;
        bool added = false;
        row.shape = shapeIds.Insert(key, &added);
        if (added) {
            Shape s;
            s.id = TextOf(key);
            reading.shapes.push_back(std::move(s));
        }
        row.sequence = ParseInt(f.Value(seq), 0);
        row.point.record = f.Record();
        if (!rows.empty()) {
            const Row &last = rows.back();
            ordered = ordered && (last.shape < row.shape || (last.shape == row.shape && last.sequence <= row.sequence));
        }
        rows.push_back(row);
    }
    // Most files list each shape's points together and in order already.
    if (!ordered) {
        std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
            return a.shape != b.shape ? a.shape < b.shape : a.sequence < b.sequence;
        });
    }
    reading.shapePoints.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        Shape &s = reading.shapes[size_t(rows[i].shape)];
        if (s.count == 0)
            s.first = int(i);
        ++s.count;
        reading.shapePoints.push_back(rows[i].point);
    }
    reading.hasShapes = !reading.shapePoints.empty();
}

void ReadTrips(FileRecords &f, Reading &reading, const check::IdTable &routeIds, const check::IdTable &shapeIds)
{
    const int id = f.Column("trip_id"), route = f.Column("route_id"), shape = f.Column("shape_id");
    while (f.Next()) {
        const QByteArrayView key = f.Value(id);
        bool added = false;
        if (key.isEmpty() || (reading.tripIds.Insert(key, &added), !added))
            continue;
        const int r = routeIds.Find(f.Value(route));
        const QByteArrayView shapeId = f.Value(shape);
        const int s = shapeId.isEmpty() ? -1 : shapeIds.Find(shapeId);
        reading.tripRoute.push_back(r);
        reading.tripShape.push_back(s);
        if (s >= 0 && reading.shapes[size_t(s)].route < 0)
            reading.shapes[size_t(s)].route = r;
    }
}

// Which stops each trip passes: the stop of every record, each route's
// longest trip in order, and which routes stop where.
void ReadStopTimes(FileRecords &f, Reading &reading, const check::IdTable &stopIds,
                   std::vector<int32_t> &stopRouteBegin, std::vector<int32_t> &stopRoutes)
{
    const int trip = f.Column("trip_id"), stop = f.Column("stop_id"), seq = f.Column("stop_sequence");
    const size_t trips = reading.tripRoute.size();
    std::vector<int32_t> rowTrip, rowSequence;
    const qsizetype lines = f.Lines();
    rowTrip.reserve(size_t(lines) + 1);
    rowSequence.reserve(size_t(lines) + 1);
    rowSequence.push_back(0);
    reading.stopTimeStop.reserve(size_t(lines) + 1);
    reading.stopTimeStop.push_back(-1);
    rowTrip.push_back(-1);
    std::vector<int32_t> tripRows(trips, 0);
    // Rows of one trip follow each other: the trip is looked up when its id changes.
    QByteArray lastTripId;
    int lastTrip = -1;
    // A stop's last route: the same pair again is not noted twice.
    std::vector<int32_t> lastRouteAt(reading.stops.size(), -1);
    std::vector<std::pair<int32_t, int32_t>> pairs;   // (stop, route)
    while (f.Next()) {
        const QByteArrayView tripId = f.Value(trip);
        if (tripId != lastTripId) {
            lastTripId = tripId.toByteArray();
            lastTrip = reading.tripIds.Find(tripId);
        }
        const int s = stopIds.Find(f.Value(stop));
        reading.stopTimeStop.push_back(s);
        rowTrip.push_back(lastTrip);
        rowSequence.push_back(ParseInt(f.Value(seq), 0));
        if (lastTrip < 0)
            continue;
        ++tripRows[size_t(lastTrip)];
        const int r = reading.tripRoute[size_t(lastTrip)];
        if (s >= 0 && r >= 0 && lastRouteAt[size_t(s)] != r) {
            lastRouteAt[size_t(s)] = r;
            pairs.emplace_back(s, r);
        }
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    stopRouteBegin.assign(reading.stops.size() + 1, 0);
    for (const auto &p : pairs)
        ++stopRouteBegin[size_t(p.first) + 1];
    std::partial_sum(stopRouteBegin.begin(), stopRouteBegin.end(), stopRouteBegin.begin());
    stopRoutes.resize(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i)
        stopRoutes[i] = pairs[i].second;

    // Each route's longest trip, then its rows in stop_sequence order.
    std::vector<int32_t> longest(reading.routes.size(), -1);
    for (size_t t = 0; t < trips; ++t) {
        const int r = reading.tripRoute[t];
        if (r >= 0 && tripRows[t] > 0 && (longest[size_t(r)] < 0 || tripRows[t] > tripRows[size_t(longest[size_t(r)])]))
            longest[size_t(r)] = int32_t(t);
    }
    std::vector<int32_t> chosenRoute(trips, -1);
    for (size_t r = 0; r < longest.size(); ++r) {
        if (longest[r] >= 0)
            chosenRoute[size_t(longest[r])] = int32_t(r);
    }
    std::vector<std::vector<std::pair<int, int32_t>>> sequences(reading.routes.size());
    for (size_t row = 1; row < rowTrip.size(); ++row) {
        const int t = rowTrip[row];
        if (t >= 0 && chosenRoute[size_t(t)] >= 0)
            sequences[size_t(chosenRoute[size_t(t)])].emplace_back(rowSequence[row], reading.stopTimeStop[row]);
    }
    reading.routeStops.assign(reading.routes.size(), {});
    for (size_t r = 0; r < sequences.size(); ++r) {
        auto &rows = sequences[r];
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[sequence, s] : rows) {
            if (s >= 0)
                reading.routeStops[r].push_back(s);
        }
    }
}

} // namespace

QString Route::Label() const
{
    QStringList parts;
    if (!shortName.isEmpty())
        parts << shortName;
    if (!longName.isEmpty())
        parts << longName;
    return parts.isEmpty() ? id : parts.join(QLatin1Char(' '));
}

std::vector<int32_t> Reading::RoutesAt(int stop) const
{
    if (stop < 0 || size_t(stop) + 1 >= m_stopRouteBegin.size())
        return {};
    return std::vector<int32_t>(m_stopRoutes.begin() + m_stopRouteBegin[size_t(stop)],
                                m_stopRoutes.begin() + m_stopRouteBegin[size_t(stop) + 1]);
}

bool Read(const check::FeedSource &source, Reading &reading, QString &error)
{
    reading = Reading();
    check::IdTable shapeIds;
    {
        FileRecords f;
        QString failure;
        if (f.Open(source, QStringLiteral("stops.txt"), failure))
            ReadStops(f, reading, reading.m_stopIds, reading.m_recordStop);
        else if (!failure.isEmpty()) {
            error = QStringLiteral("×") + failure;
            return false;
        }
    }
    QString ignored;
    if (FileRecords f; f.Open(source, QStringLiteral("routes.txt"), ignored))
        ReadRoutes(f, reading, reading.m_routeIds);
    if (FileRecords f; f.Open(source, QStringLiteral("shapes.txt"), ignored))
        ReadShapes(f, reading, shapeIds);
    if (FileRecords f; f.Open(source, QStringLiteral("trips.txt"), ignored))
        ReadTrips(f, reading, reading.m_routeIds, shapeIds);
    if (FileRecords f; f.Open(source, QStringLiteral("stop_times.txt"), ignored))
        ReadStopTimes(f, reading, reading.m_stopIds, reading.m_stopRouteBegin, reading.m_stopRoutes);
    if (reading.m_stopRouteBegin.empty())
        reading.m_stopRouteBegin.assign(reading.stops.size() + 1, 0);
    if (reading.routeStops.empty())
        reading.routeStops.assign(reading.routes.size(), {});
    return true;
}

bool ReadFeed(const QString &path, const std::map<QString, QByteArray> &unsaved, Reading &reading, QString &error)
{
    bool zip = false;
    check::FeedLayers layers;
    QStringList changed;
    auto source = check::OpenFeedAsUserHasIt(path, zip, error, layers, changed);
    if (!source)
        return false;
    source = check::WithFilesInMemory(std::move(source), unsaved);
    return Read(*source, reading, error);
}

int Reading::StopOfRecord(int record) const
{
    return record >= 0 && size_t(record) < m_recordStop.size() ? m_recordStop[size_t(record)] : -1;
}

} // namespace feed
