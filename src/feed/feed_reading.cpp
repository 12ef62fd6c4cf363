// Reading the feed for the views: each file once, front to back, with the
// record reader, its values taken as views into the file's bytes; ids are
// numbered by id tables, so a million stop_times rows allocate nothing each.
#include "feed/feed_reading.h"

#include "io/values.h"

#include "io/csv_reader.h"
#include "io/feed_file.h"
#include "io/feed_text.h"

#include <QStringDecoder>

#include <functional>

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
    // Stateless treats the view as complete text, so a sequence cut off at its end is not held
    // back for a next call that never comes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

// One file's records, its fields found by name in the header.
class FileRecords
{
public:
    // False when the feed has no such file, it is empty, or (with error set)
    // it cannot be read as text. A file read as Shift_JIS or UTF-16 adds a
    // note saying so.
    bool Open(const io::FeedSource &source, const QString &name, QString &error, QStringList *notes = nullptr)
    {
        // A feed without the file returns false with error untouched. Read and OpenOrSay tell this
        // from a failure by whether the message is empty.
        if (!source.Names().contains(name))
            return false;
        m_bytes = source.Read(name, error);
        // A failed read must leave a message even when the source gave none; with an empty one the
        // callers would take the file for absent.
        if (!m_bytes) {
            if (error.isEmpty())
                error = QStringLiteral("%1 を読めません。").arg(name);
            return false;
        }
        // The mark goes before the header is read, or it would stick to the first column name and
        // Column would not find that field.
        QByteArrayView text = feedfile::WithoutUtf8Mark(m_bytes->View());
        const bool utf16 = feedfile::StartsWithUtf16Mark(text);
        if (utf16 || !feedfile::IsValidUtf8(text)) {
            // Shift_JIS or UTF-16, read as the window reads it after its question.
            m_decoded = m_bytes->View().toByteArray();
            qsizetype start = 0;
            const feedfile::TextKind kind = feedfile::ToUtf8Text(m_decoded, start);
            if (kind == feedfile::TextKind::Unknown) {
                error = QStringLiteral("%1 を文字として読めません。").arg(name);
                return false;
            }
            if (notes)
                *notes << QStringLiteral("%1 はUTF-8ではありません（文字コードは%2です）。%2として読みました。")
                              .arg(name, kind == feedfile::TextKind::Utf16 ? QStringLiteral("UTF-16") : QStringLiteral("Shift_JIS"));
            text = QByteArrayView(m_decoded).sliced(start);
        }
        // The first record is the header and is not counted by m_record. A file without even that
        // returns false with no error, so it is treated like one that is absent.
        m_reader.Reset(text);
        if (!m_reader.Next())
            return false;
        // Names are copied out, since the reader moves on to other records while Column still
        // compares against them.
        for (int i = 0; i < m_reader.FieldCount(); ++i)
            m_header.push_back(feedtext::TrimmedUtf8(m_reader.Field(i)).toByteArray());
        return true;
    }
    int Column(const char *field) const
    {
        // The first column wins when a name occurs twice. A missing column gives -1, which Value
        // turns into an empty value, so the readers need no separate case for optional fields.
        const auto it = std::find(m_header.begin(), m_header.end(), QByteArrayView(field));
        return it == m_header.end() ? -1 : int(it - m_header.begin());
    }
    // The next record; its record index counts every record after the header,
    // blank ones too, as the table's rows do.
    bool Next()
    {
        if (!m_reader.Next())
            return false;
        // A quote that never closes would draw the rest of the file into one record. Reading it
        // again with the quote as text lets the following rows stay records of their own.
        if (m_reader.End() == csv::RecordEnd::UnclosedQuote)
            m_reader.ReadAgainWithQuoteAsText();
        ++m_record;
        return true;
    }
    int Record() const { return m_record; }
    const std::vector<QByteArray> &Header() const { return m_header; }
    QByteArrayView Value(int column) const
    {
        // A row shorter than the header reads as if its missing fields were empty. The result is a
        // view: take a copy of what has to outlive the next call of Next.
        if (column < 0 || column >= m_reader.FieldCount())
            return {};
        return feedtext::TrimmedUtf8(m_reader.Field(column));
    }
    QString Text(int column) const { return TextOf(Value(column)); }
    // Counted on the bytes as read, before any conversion, and used only to reserve space, so it
    // need not equal the number of records.
    qsizetype Lines() const { return feedfile::CountLines(m_bytes->View()); }

private:
    // Owns the bytes that the reader's views point into, unless the text was converted, in which
    // case m_decoded does. Both have to live as long as a view is in use.
    std::unique_ptr<io::FileBytes> m_bytes;
    QByteArray m_decoded;
    csv::RecordReader m_reader;
    std::vector<QByteArray> m_header;
    // 0 until the first row after the header, so real rows start at 1 and a record of 0 can stand
    // for "no row", as ReadCalendar uses it.
    int m_record = 0;
};

// Values are read as the checker reads them (io::CheckValue): a value it
// rejects is no value here either, for the same reason.
bool ParseCoordinate(QByteArrayView v, io::ValueType type, double &out)
{
    // out is written only on success, so a rejected value leaves what the caller had there.
    io::ParsedValue parsed;
    if (io::CheckValue(type, v, 0, parsed) != io::ValueIssue::None || !std::isfinite(parsed.number))
        return false;
    out = parsed.number;
    return true;
}

// The whole value must be a number that fits an int: "12" gives 12, while "12a", "+5", an empty
// value and one too large give fallback.
int ParseInt(QByteArrayView v, int fallback)
{
    int out = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    return ec == std::errc() && end == v.data() + v.size() && !v.isEmpty() ? out : fallback;
}

// The number Insert gives an id must equal the stop's index in reading.stops. That holds because
// exactly one Stop is added per new id and none for a repeated one; the later files' stop_id
// values are resolved by this number.
void ReadStops(FileRecords &f, Reading &reading, check::IdTable &ids, std::vector<int32_t> &recordStop)
{
    const int id = f.Column("stop_id"), name = f.Column("stop_name"), lat = f.Column("stop_lat"),
              lon = f.Column("stop_lon"), type = f.Column("location_type"), parent = f.Column("parent_station"),
              zone = f.Column("zone_id"), platform = f.Column("platform_code");
    std::vector<QByteArray> parents;
    // One entry per record, the header's first, so it is indexed by record number. For the rows A,
    // a blank line, A again, it becomes -1, 0, -1, 0: a repeated id leads to the stop of its first
    // row.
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
        // Both values have to parse. When the latitude is rejected the longitude is not looked at,
        // and s.lat or s.lon may then hold no reading of the file, so hasPosition must be checked
        // first.
        s.hasPosition = ParseCoordinate(f.Value(lat), io::ValueType::Latitude, s.lat)
                        && ParseCoordinate(f.Value(lon), io::ValueType::Longitude, s.lon);
        s.locationType = ParseInt(f.Value(type), 0);
        s.zone = f.Text(zone);
        s.platform = f.Text(platform);
        s.record = f.Record();
        reading.stops.push_back(std::move(s));
        parents.push_back(f.Value(parent).toByteArray());
    }
    // Parents are resolved only after the last row, because a pole may be listed before its
    // station. parents runs in step with reading.stops, one entry per stop added.
    for (size_t i = 0; i < parents.size(); ++i) {
        if (!parents[i].isEmpty())
            reading.stops[i].parent = ids.Find(parents[i]);
    }
}

void ReadRoutes(FileRecords &f, Reading &reading, check::IdTable &ids)
{
    const int id = f.Column("route_id"), shortName = f.Column("route_short_name"),
              longName = f.Column("route_long_name"), color = f.Column("route_color"), agency = f.Column("agency_id");
    while (f.Next()) {
        const QByteArrayView key = f.Value(id);
        bool added = false;
        // The comma expression inserts the id and then tests whether it was new. An empty key
        // stops before the insert, so it takes no number and the numbers stay equal to the indexes
        // in reading.routes.
        if (key.isEmpty() || (ids.Insert(key, &added), !added))
            continue;
        Route r;
        r.id = TextOf(key);
        r.shortName = f.Text(shortName);
        r.longName = f.Text(longName);
        r.color = f.Text(color);
        r.agencyId = f.Text(agency);
        r.record = f.Record();
        reading.routes.push_back(std::move(r));
    }
}

// Every row is kept, one with an empty agency_id too: OperatorOf falls back on there being exactly
// one agency.
void ReadAgencies(FileRecords &f, Reading &reading)
{
    const int id = f.Column("agency_id"), name = f.Column("agency_name");
    while (f.Next())
        reading.agencies.push_back({f.Text(id), f.Text(name)});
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
        // Coordinates are checked before the id is inserted, so a shape without a single usable
        // point gets no number and no entry in reading.shapes.
        if (!ParseCoordinate(f.Value(lat), io::ValueType::Latitude, row.point.lat)
            || !ParseCoordinate(f.Value(lon), io::ValueType::Longitude, row.point.lon))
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
            // Compares each row with the one before. Shapes 0, 0, 1 with sequences 1, 2, 1 are in
            // order; shapes 0, 1, 0 are not, and one such step is enough to need the sort. Equal
            // sequences count as in order.
            ordered = ordered && (last.shape < row.shape || (last.shape == row.shape && last.sequence <= row.sequence));
        }
        rows.push_back(row);
    }
    // Most files list each shape's points together and in order already.
    if (!ordered) {
        // Shapes sort by number, that is by first appearance. The sort is stable so that points
        // with equal sequences, such as those whose sequence is unreadable and became 0, keep the
        // file's order.
        std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
            return a.shape != b.shape ? a.shape < b.shape : a.sequence < b.sequence;
        });
    }
    reading.shapePoints.reserve(rows.size());
    // All points go into one list and each shape keeps its range in it, which works only because a
    // shape's rows are now adjacent. Shapes of 3 and 2 points get first 0 with count 3 and first 3
    // with count 2.
    for (size_t i = 0; i < rows.size(); ++i) {
        Shape &s = reading.shapes[size_t(rows[i].shape)];
        if (s.count == 0)
            s.first = int(i);
        ++s.count;
        reading.shapePoints.push_back(rows[i].point);
    }
    reading.hasShapes = !reading.shapePoints.empty();
}

QDate ParseDate(QByteArrayView v)
{
    io::ParsedValue parsed;
    if (io::CheckValue(io::ValueType::Date, v, 0, parsed) != io::ValueIssue::None)
        return QDate();
    // The checked value is one number of eight digits: 20250401 gives 2025, then 202504 % 100 = 4,
    // then 1. A rejected value gives a null date, which callers detect with isValid.
    return QDate(int(parsed.integer / 10000), int(parsed.integer / 100 % 100), int(parsed.integer % 100));
}

// Finds or adds a service. services and calendars must grow together, since the number returned
// indexes both. Adding may move the calendars, so a reference into them must not be kept across
// another call.
int ServiceOf(QByteArrayView key, Reading &reading, check::IdTable &ids)
{
    bool added = false;
    const int n = ids.Insert(key, &added);
    if (added) {
        reading.services.push_back(TextOf(key));
        reading.calendars.emplace_back();
    }
    return n;
}

// The services in the order calendar.txt, then calendar_dates.txt, first
// name them, with their weekdays, periods and exceptions.
void ReadCalendar(FileRecords &f, Reading &reading, check::IdTable &ids)
{
    const int id = f.Column("service_id"), start = f.Column("start_date"), end = f.Column("end_date");
    const char *names[] = {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
    int days[7];
    for (int d = 0; d < 7; ++d)
        days[d] = f.Column(names[d]);
    while (f.Next()) {
        const QByteArrayView key = f.Value(id);
        if (key.isEmpty())
            continue;
        ServiceCalendar &c = reading.calendars[size_t(ServiceOf(key, reading, ids))];
        if (c.record != 0)
            continue;   // a repeated service_id: the first row counts
        // Set before the dates are looked at: even a first row with bad dates claims the service,
        // and a later row with the same id does not replace it. A service named only in
        // calendar_dates.txt or trips.txt keeps record 0.
        c.record = f.Record();
        c.start = ParseDate(f.Value(start));
        c.end = ParseDate(f.Value(end));
        // A period counts only when both ends are dates; with one of them unreadable the service
        // is treated as having no calendar period, though its weekdays are still noted.
        c.inCalendar = c.start.isValid() && c.end.isValid();
        for (int d = 0; d < 7; ++d) {
            // Bit 0 is Monday and bit 6 Sunday, so a service on Monday to Friday gets 31. Values
            // other than exactly "1" leave the day off.
            if (f.Value(days[d]) == "1")
                c.weekdays |= uint8_t(1 << d);
        }
    }
}

void ReadCalendarDates(FileRecords &f, Reading &reading, check::IdTable &ids)
{
    const int id = f.Column("service_id"), date = f.Column("date"), type = f.Column("exception_type");
    while (f.Next()) {
        const QByteArrayView key = f.Value(id);
        if (key.isEmpty())
            continue;
        // The service is entered before its date is checked, so a row with a bad date or exception
        // type still makes the service known, just without that exception.
        ServiceCalendar &c = reading.calendars[size_t(ServiceOf(key, reading, ids))];
        const QDate day = ParseDate(f.Value(date));
        const int kind = ParseInt(f.Value(type), 0);
        if (day.isValid() && (kind == 1 || kind == 2))
            c.exceptions.push_back({day, kind, f.Record()});
    }
}

// Needs the route and shape tables filled first: ids are looked up here, not added, and one that
// is not found leaves a negative index. Services are the exception, added by ServiceOf when only a
// trip names them.
void ReadTrips(FileRecords &f, Reading &reading, const check::IdTable &routeIds, const check::IdTable &shapeIds,
               check::IdTable &serviceIds)
{
    const int id = f.Column("trip_id"), route = f.Column("route_id"), shape = f.Column("shape_id"),
              service = f.Column("service_id"), direction = f.Column("direction_id"), headsign = f.Column("trip_headsign"),
              descSymbol = f.Column("jp_trip_desc_symbol"), desc = f.Column("jp_trip_desc");
    while (f.Next()) {
        const QByteArrayView key = f.Value(id);
        bool added = false;
        if (key.isEmpty() || (reading.tripIds.Insert(key, &added), !added))
            continue;
        Trip t;
        t.id = TextOf(key);
        t.route = routeIds.Find(f.Value(route));
        const QByteArrayView shapeId = f.Value(shape);
        t.shape = shapeId.isEmpty() ? -1 : shapeIds.Find(shapeId);
        if (const QByteArrayView serviceId = f.Value(service); !serviceId.isEmpty())
            t.service = ServiceOf(serviceId, reading, serviceIds);
        t.direction = ParseInt(f.Value(direction), -1);
        t.headsign = f.Text(headsign);
        t.descSymbol = f.Text(descSymbol);
        t.desc = f.Text(desc);
        t.record = f.Record();
        // A shape takes the route of the first trip that uses it and has a known route. When
        // t.route is negative the field stays negative, and a later trip can still fill it.
        if (t.shape >= 0 && reading.shapes[size_t(t.shape)].route < 0)
            reading.shapes[size_t(t.shape)].route = t.route;
        reading.trips.push_back(std::move(t));
    }
}

// Offsets of a count per key, as the first index of each key's items.
std::vector<int32_t> Begins(const std::vector<int32_t> &counts)
{
    // Running sums, one entry longer than counts: 2, 0, 3 gives 0, 2, 2, 5. Key k owns the items
    // from begin[k] up to begin[k + 1], an empty key has two equal bounds, and the last entry is
    // the total.
    std::vector<int32_t> begin(counts.size() + 1, 0);
    for (size_t i = 0; i < counts.size(); ++i)
        begin[i + 1] = begin[i] + counts[i];
    return begin;
}

// Every row is kept, even when its trip or stop is unknown and the index is negative, so row
// positions follow the file. Code that uses trip or stop as an index has to test the sign first,
// as Index does.
void ReadStopTimes(FileRecords &f, Reading &reading, const check::IdTable &stopIds)
{
    const int trip = f.Column("trip_id"), stop = f.Column("stop_id"), seq = f.Column("stop_sequence"),
              arrival = f.Column("arrival_time"), departure = f.Column("departure_time"),
              pickup = f.Column("pickup_type"), dropOff = f.Column("drop_off_type");
    reading.stopTimes.reserve(size_t(f.Lines()));
    // Rows of one trip follow each other: the trip is looked up when its id changes.
    QByteArray lastTripId;
    // Matches the empty lastTripId, so leading rows without a trip_id keep -1 with no lookup.
    int lastTrip = -1;
    while (f.Next()) {
        const QByteArrayView tripId = f.Value(trip);
        if (tripId != lastTripId) {
            // A copy, because tripId is a view of the current record and is compared with the next
            // one. Rows of a trip that are scattered still resolve correctly; they only cost more
            // lookups.
            lastTripId = tripId.toByteArray();
            lastTrip = reading.tripIds.Find(tripId);
        }
        StopTime row;
        row.trip = lastTrip;
        row.stop = stopIds.Find(f.Value(stop));
        row.sequence = ParseInt(f.Value(seq), 0);
        row.arrival = ParseTime(f.Value(arrival));
        row.departure = ParseTime(f.Value(departure));
        // Clamped before narrowing to a byte: 256 would otherwise wrap to 0, the value that allows
        // pickup, and here becomes 255. A negative value becomes 0.
        row.pickupType = uint8_t(std::clamp(ParseInt(f.Value(pickup), 0), 0, 255));
        row.dropOffType = uint8_t(std::clamp(ParseInt(f.Value(dropOff), 0), 0, 255));
        row.record = f.Record();
        reading.stopTimes.push_back(row);
    }
}

void ReadFares(FileRecords &f, Reading &reading, check::IdTable &ids)
{
    const int id = f.Column("fare_id"), price = f.Column("price"), currency = f.Column("currency_type");
    while (f.Next()) {
        const QByteArrayView key = f.Value(id);
        bool added = false;
        if (key.isEmpty() || (ids.Insert(key, &added), !added))
            continue;
        // The price stays text, so it is shown with the digits the file has, and two prices are
        // the same only when written the same.
        reading.fares.push_back({TextOf(key), f.Text(price), f.Text(currency), f.Record()});
    }
}

void ReadFareRules(FileRecords &f, Reading &reading, const check::IdTable &fareIds, const check::IdTable &routeIds)
{
    const int id = f.Column("fare_id"), route = f.Column("route_id"), origin = f.Column("origin_id"),
              destination = f.Column("destination_id"), contains = f.Column("contains_id");
    while (f.Next()) {
        FareRule rule;
        rule.fare = fareIds.Find(f.Value(id));
        rule.routeId = f.Text(route);
        // route is negative both for a rule without a route and for one whose route is unknown.
        // routeId tells them apart, and Matches relies on it: the first fits any route, the second
        // none the feed has.
        rule.route = rule.routeId.isEmpty() ? -1 : routeIds.Find(f.Value(route));
        rule.origin = f.Text(origin);
        rule.destination = f.Text(destination);
        rule.contains = f.Text(contains);
        rule.record = f.Record();
        // A rule with an unknown fare_id is kept with a negative fare. It prices nothing, but the
        // rule list is then not empty, so fares without rules no longer price every ride.
        if (!f.Value(id).isEmpty())
            reading.fareRules.push_back(std::move(rule));
    }
}

void ReadFeedInfo(FileRecords &f, Reading &reading)
{
    const int name = f.Column("feed_publisher_name"), start = f.Column("feed_start_date"), end = f.Column("feed_end_date"),
              version = f.Column("feed_version");
    // Only the first record counts. The dates are kept as text here, unchecked, so whoever needs a
    // date has to parse it.
    if (!f.Next())
        return;
    reading.publisherName = f.Text(name);
    reading.feedStartDate = f.Text(start);
    reading.feedEndDate = f.Text(end);
    reading.feedVersion = f.Text(version);
    reading.feedInfoRecord = f.Record();
}

// Readings of stop names (ja-Hrkt), in the layout of GTFS-JP's second
// edition on (table_name, field_name, language, translation, record_id,
// field_value) or its first (trans_id, lang, translation: trans_id is the
// name itself).
void ReadStopReadings(FileRecords &f, Reading &reading, const check::IdTable &stopIds)
{
    // Which layout applies is decided by the header alone: table_name selects the later one, and
    // trans_id is looked at only without it. The stops must have been read already, as readings
    // are written into them.
    const int table = f.Column("table_name"), field = f.Column("field_name"), language = f.Column("language"),
              translation = f.Column("translation"), recordId = f.Column("record_id"), fieldValue = f.Column("field_value"),
              transId = f.Column("trans_id"), lang = f.Column("lang");
    std::map<QString, QString> byName;
    while (f.Next()) {
        if (table >= 0) {
            if (f.Value(table) != "stops" || f.Value(field) != "stop_name" || f.Value(language) != "ja-Hrkt")
                continue;
            // A record_id that is a known stop_id sets that stop alone. Otherwise the row applies
            // by field_value to every stop of that name. Of several rows for the same stop or
            // name, the last counts.
            if (const int s = stopIds.Find(f.Value(recordId)); s >= 0 && !f.Value(recordId).isEmpty())
                reading.stops[size_t(s)].reading = f.Text(translation);
            else if (!f.Value(fieldValue).isEmpty())
                byName[f.Text(fieldValue)] = f.Text(translation);
        } else if (transId >= 0 && f.Value(lang) == "ja-Hrkt") {
            byName[f.Text(transId)] = f.Text(translation);
        }
    }
    // Done after all rows so that a reading given by record_id wins over one given by name,
    // whichever comes first in the file.
    for (Stop &stop : reading.stops) {
        if (stop.reading.isEmpty()) {
            if (const auto it = byName.find(stop.name); it != byName.end())
                stop.reading = it->second;
        }
    }
}

} // namespace

QString OperatorOf(const Reading &reading, int route)
{
    // A route out of range, such as -1, gives an empty id. That matches no agency, so the answer
    // is the only agency's name, or empty when there are several.
    const QString id = route >= 0 && size_t(route) < reading.routes.size() ? reading.routes[size_t(route)].agencyId : QString();
    for (const Agency &a : reading.agencies) {
        if (!id.isEmpty() && a.id == id)
            return a.name;
    }
    // A feed of one operator need not name it on its routes.
    return reading.agencies.size() == 1 ? reading.agencies.front().name : QString();
}

QString Route::Label() const
{
    QStringList parts;
    if (!shortName.isEmpty())
        parts << shortName;
    if (!longName.isEmpty())
        parts << longName;
    // Short name "1" and long name "西大寺線" give "1 西大寺線". With neither, the id is shown, so a route
    // is not left without a label.
    return parts.isEmpty() ? id : parts.join(QLatin1Char(' '));
}

std::vector<int32_t> Reading::RoutesAt(int stop) const
{
    // The begins have one entry more than there are stops, the last being only an end, hence the +
    // 1. On a Reading that was never indexed the list is empty and every stop is refused. A
    // station's answer covers its own rows, not its poles'.
    if (stop < 0 || size_t(stop) + 1 >= m_stopRouteBegin.size())
        return {};
    return std::vector<int32_t>(m_stopRoutes.begin() + m_stopRouteBegin[size_t(stop)],
                                m_stopRoutes.begin() + m_stopRouteBegin[size_t(stop) + 1]);
}

// The orders and lists the views look things up in, made from the rows.
void Index(Reading &r, std::vector<int32_t> &tripBegin, std::vector<int32_t> &tripOrder, std::vector<int32_t> &stopBegin,
           std::vector<int32_t> &stopOrder, std::vector<int32_t> &poleBegin, std::vector<int32_t> &poles,
           std::vector<int32_t> &stopRouteBegin, std::vector<int32_t> &stopRoutes)
{
    // Each grouped list below is made in the same three steps: count the items per key, turn the
    // counts into begins, then place the items. This takes one allocation per list instead of one
    // per trip or stop.
    const size_t trips = r.trips.size(), stops = r.stops.size();
    std::vector<int32_t> tripCount(trips, 0), stopCount(stops, 0);
    for (const StopTime &row : r.stopTimes) {
        if (row.trip >= 0)
            ++tripCount[size_t(row.trip)];
        if (row.stop >= 0)
            ++stopCount[size_t(row.stop)];
    }
    tripBegin = Begins(tripCount);
    stopBegin = Begins(stopCount);
    tripOrder.assign(size_t(tripBegin.back()), 0);
    stopOrder.assign(size_t(stopBegin.back()), 0);
    // Copies of the begins serve as write positions and move on as rows are placed; tripBegin and
    // stopBegin themselves must stay as they are for the lookups. Rows are placed in file order,
    // which StopRows therefore returns.
    std::vector<int32_t> tripAt(tripBegin.begin(), tripBegin.end() - 1), stopAt(stopBegin.begin(), stopBegin.end() - 1);
    for (size_t i = 0; i < r.stopTimes.size(); ++i) {
        const StopTime &row = r.stopTimes[i];
        if (row.trip >= 0)
            tripOrder[size_t(tripAt[size_t(row.trip)]++)] = int32_t(i);
        if (row.stop >= 0)
            stopOrder[size_t(stopAt[size_t(row.stop)]++)] = int32_t(i);
    }
    // A trip's rows by stop_sequence; most files have them in order already.
    for (size_t t = 0; t < trips; ++t) {
        const auto first = tripOrder.begin() + tripBegin[t], last = tripOrder.begin() + tripBegin[t + 1];
        const auto bySequence = [&](int32_t a, int32_t b) { return r.stopTimes[size_t(a)].sequence < r.stopTimes[size_t(b)].sequence; };
        // Stable, so rows with equal sequences stay in file order. The sort stays within one
        // trip's range and moves indexes, not the rows.
        if (!std::is_sorted(first, last, bySequence))
            std::stable_sort(first, last, bySequence);
    }

    std::vector<int32_t> poleCount(stops, 0);
    for (const Stop &s : r.stops) {
        if (s.parent >= 0)
            ++poleCount[size_t(s.parent)];
    }
    poleBegin = Begins(poleCount);
    poles.assign(size_t(poleBegin.back()), 0);
    std::vector<int32_t> poleAt(poleBegin.begin(), poleBegin.end() - 1);
    // Going through the stops in order lists a station's poles in file order, which decides the
    // pole whose zone ZoneOf takes first.
    for (size_t s = 0; s < stops; ++s) {
        if (r.stops[s].parent >= 0)
            poles[size_t(poleAt[size_t(r.stops[s].parent)]++)] = int32_t(s);
    }

    // Records count blank lines too: a record's row is found by its number.
    r.stopTimeStop.assign(1, -1);
    r.stopTimeStop.reserve(r.stopTimes.size() + 1);
    for (const StopTime &row : r.stopTimes) {
        // Keeps the position in the list equal to the record number, with index 0 for the header;
        // a number without a row would get -1. It depends on the rows being in ascending record
        // order.
        while (r.stopTimeStop.size() < size_t(row.record))
            r.stopTimeStop.push_back(-1);
        r.stopTimeStop.push_back(row.stop);
    }
    // Which routes stop where, from each stop's rows: a route is noted once
    // per stop by marking it with the stop.
    std::vector<int32_t> markedFor(r.routes.size(), -1);
    stopRouteBegin.assign(1, 0);
    stopRoutes.clear();
    for (size_t s = 0; s < stops; ++s) {
        const size_t first = stopRoutes.size();
        for (int32_t i = stopBegin[s]; i < stopBegin[s + 1]; ++i) {
            const StopTime &row = r.stopTimes[size_t(stopOrder[size_t(i)])];
            const int route = row.trip >= 0 ? r.trips[size_t(row.trip)].route : -1;
            // Marking a route with the stop's number saves clearing the marks between stops: a
            // mark left by stop 4 does not equal 5, so the route is noted again there, once.
            if (route >= 0 && markedFor[size_t(route)] != int32_t(s)) {
                markedFor[size_t(route)] = int32_t(s);
                stopRoutes.push_back(route);
            }
        }
        // Sorts only what this stop added, so each stop's routes ascend while the ranges stay in
        // stop order.
        std::sort(stopRoutes.begin() + std::ptrdiff_t(first), stopRoutes.end());
        stopRouteBegin.push_back(int32_t(stopRoutes.size()));
    }

    // Each route's longest trip, its stops in order.
    std::vector<int32_t> longest(r.routes.size(), -1);
    for (size_t t = 0; t < trips; ++t) {
        const int route = r.trips[t].route;
        // The strict comparison keeps the first trip among equals: with 5, 8 and 8 rows the second
        // is taken. A trip without rows is not chosen, and its route is left with no stops.
        if (route >= 0 && tripCount[t] > 0 && (longest[size_t(route)] < 0 || tripCount[t] > tripCount[size_t(longest[size_t(route)])]))
            longest[size_t(route)] = int32_t(t);
    }
    r.routeStops.assign(r.routes.size(), {});
    for (size_t route = 0; route < longest.size(); ++route) {
        if (longest[route] < 0)
            continue;
        for (int32_t i = tripBegin[size_t(longest[route])]; i < tripBegin[size_t(longest[route]) + 1]; ++i) {
            // A row with an unknown stop is left out, so the list can be shorter than the trip. A
            // stop the trip calls at twice appears twice.
            if (const int s = r.stopTimes[size_t(tripOrder[size_t(i)])].stop; s >= 0)
                r.routeStops[route].push_back(s);
        }
    }
}

bool Read(const io::FeedSource &source, Reading &reading, QString &error, unsigned parts)
{
    reading = Reading();
    if (!source.Subfolder().isEmpty())
        reading.notes << QStringLiteral("フィードはzipの中のフォルダ「%1」にありました。").arg(source.Subfolder());
    // Needed only to join files during this call, so they are local. The stop, route, trip and
    // service tables are members of the reading and outlast it.
    check::IdTable shapeIds, fareIds;
    // Each file that is there is read, or the reading fails naming it: a
    // file that cannot be read is never taken for an empty one.
    const auto read = [&](const char *name, unsigned part, const std::function<void(FileRecords &)> &take) {
        // A part not asked for counts as success, so the chain below goes on; its ids are then
        // unknown to the files that refer to them.
        if (!(parts & part))
            return true;
        FileRecords f;
        QString failure;
        if (f.Open(source, QString::fromLatin1(name), failure, &reading.notes)) {
            take(f);
            // A reader may stop early, as ReadFeedInfo does after one row. The rest is read
            // through so that records holds the file's full count of rows.
            while (f.Next()) {
            }
            reading.records[QString::fromLatin1(name)] = f.Record();
        } else if (!failure.isEmpty()) {
            error = QStringLiteral("×") + failure;
            return false;
        }
        return true;
    };
    // The order matters: a file is read after those whose ids it looks up, so trips come after
    // routes and shapes, stop_times after stops and trips, fare rules after fares.
    // calendarServices is taken before trips.txt, so services only trips name have numbers from it
    // upward. The first failure ends the chain.
    const bool all =
        read("stops.txt", kStops, [&](FileRecords &f) { ReadStops(f, reading, reading.m_stopIds, reading.m_recordStop); })
        && read("routes.txt", kRoutes, [&](FileRecords &f) { ReadRoutes(f, reading, reading.m_routeIds); })
        && read("agency.txt", kAgencies, [&](FileRecords &f) { ReadAgencies(f, reading); })
        && read("shapes.txt", kShapes, [&](FileRecords &f) { ReadShapes(f, reading, shapeIds); })
        && read("calendar.txt", kCalendars, [&](FileRecords &f) { ReadCalendar(f, reading, reading.m_serviceIds); })
        && read("calendar_dates.txt", kCalendars, [&](FileRecords &f) { ReadCalendarDates(f, reading, reading.m_serviceIds); })
        && (reading.calendarServices = int(reading.services.size()), true)
        && read("trips.txt", kTrips, [&](FileRecords &f) { ReadTrips(f, reading, reading.m_routeIds, shapeIds, reading.m_serviceIds); })
        && read("stop_times.txt", kStopTimes, [&](FileRecords &f) { ReadStopTimes(f, reading, reading.m_stopIds); })
        && read("fare_attributes.txt", kFares, [&](FileRecords &f) { ReadFares(f, reading, fareIds); })
        && read("fare_rules.txt", kFares, [&](FileRecords &f) { ReadFareRules(f, reading, fareIds, reading.m_routeIds); })
        && read("feed_info.txt", kFeedInfo, [&](FileRecords &f) { ReadFeedInfo(f, reading); })
        && read("translations.txt", kTranslations, [&](FileRecords &f) { ReadStopReadings(f, reading, reading.m_stopIds); });
    // On failure the reading holds whatever was read so far and its lookup lists are not built, so
    // the caller must not use it.
    if (!all)
        return false;
    Index(reading, reading.m_tripBegin, reading.m_tripOrder, reading.m_stopBegin, reading.m_stopOrder,
          reading.m_poleBegin, reading.m_poles, reading.m_stopRouteBegin, reading.m_stopRoutes);
    return true;
}

namespace {

// Opens name into f: true when there are records to read; false otherwise,
// with read false (and error said) when the file is there and cannot be read.
bool OpenOrSay(FileRecords &f, const io::FeedSource &source, const QString &name, QString &error, bool &read)
{
    QString failure;
    read = true;
    // No notes are passed on, so a file converted from Shift_JIS or UTF-16 is read here without a
    // remark.
    if (f.Open(source, name, failure))
        return true;
    if (!failure.isEmpty()) {
        error = QStringLiteral("×") + failure;
        read = false;
    }
    return false;
}

} // namespace

bool ReadTextTable(const io::FeedSource &source, const QString &name, TextTable &table, QString &error)
{
    table = TextTable();
    FileRecords f;
    // A file that is absent or empty is a success with an empty table; only an unreadable one
    // returns false.
    if (bool read = true; !OpenOrSay(f, source, name, error, read))
        return read;
    for (const QByteArray &name : f.Header())
        table.header << TextOf(name);
    while (f.Next()) {
        QStringList row;
        // Every row gets exactly as many cells as the header: short rows are filled with empty
        // text and fields beyond the header are dropped.
        for (int c = 0; c < int(table.header.size()); ++c)
            row << f.Text(c);
        table.rows.push_back(std::move(row));
    }
    return true;
}

bool ReadFieldValues(const io::FeedSource &source, const QString &name, const std::function<bool(const QString &)> &keep,
                     std::vector<FieldValues> &fields, QString &error)
{
    fields.clear();
    FileRecords f;
    if (bool read = true; !OpenOrSay(f, source, name, error, read))
        return read;
    std::vector<int> columns;
    for (int c = 0; c < int(f.Header().size()); ++c) {
        const QString field = TextOf(f.Header()[size_t(c)]);
        // keep is asked once per column, not per value. columns and fields grow together, so
        // fields[i] collects the values of columns[i].
        if (keep(field)) {
            columns.push_back(c);
            fields.push_back({field, {}});
        }
    }
    // Without a wanted column the rows need not be read at all.
    if (columns.empty())
        return true;
    while (f.Next()) {
        for (size_t i = 0; i < columns.size(); ++i) {
            if (const QByteArrayView v = f.Value(columns[i]); !v.isEmpty())
                fields[i].values.insert(TextOf(v));
        }
    }
    return true;
}

bool ReadFeed(const QString &path, const std::map<QString, QByteArray> &unsaved, Reading &reading, QString &error,
              unsigned parts)
{
    bool zip = false;
    io::FeedLayers layers;
    QStringList changed;
    auto source = io::OpenFeedAsUserHasIt(path, zip, error, layers, changed);
    if (!source)
        return false;
    // The unsaved contents are put into the source before reading, so Read sees a single feed and
    // has no case for them.
    source = io::WithFilesInMemory(std::move(source), unsaved);
    return Read(*source, reading, error, parts);
}

namespace {

// Returns a copy of one key's range, empty for a key that is negative or out of range, so callers
// can pass an unresolved index. The copy is made on each call, which matters in a loop.
std::vector<int32_t> Slice(const std::vector<int32_t> &begin, const std::vector<int32_t> &items, int key)
{
    if (key < 0 || size_t(key) + 1 >= begin.size())
        return {};
    return std::vector<int32_t>(items.begin() + begin[size_t(key)], items.begin() + begin[size_t(key) + 1]);
}

} // namespace

// Indexes into stopTimes, ordered by stop_sequence; RoutesFromTo relies on that order to find an
// alighting after a boarding.
std::vector<int32_t> Reading::TripRows(int trip) const
{
    return Slice(m_tripBegin, m_tripOrder, trip);
}

int32_t Reading::LastRowOfTrip(int trip) const
{
    // Equal bounds mean a trip without rows, which has to be caught before stepping back one from
    // its end. Reading the list directly spares the copy that TripRows makes.
    if (trip < 0 || size_t(trip) + 1 >= m_tripBegin.size() || m_tripBegin[size_t(trip)] == m_tripBegin[size_t(trip) + 1])
        return -1;
    return m_tripOrder[size_t(m_tripBegin[size_t(trip) + 1] - 1)];
}

std::vector<int32_t> Reading::StopRows(int stop) const
{
    return Slice(m_stopBegin, m_stopOrder, stop);
}

std::vector<int32_t> Reading::Poles(int station) const
{
    return Slice(m_poleBegin, m_poles, station);
}

int ParseTime(QByteArrayView text)
{
    io::ParsedValue parsed;
    // The upper limit guards the narrowing to int. -1 stands for no time, and TimeText turns it
    // back into empty text.
    if (io::CheckValue(io::ValueType::Time, text, 0, parsed) != io::ValueIssue::None || parsed.integer > INT32_MAX)
        return -1;
    return int(parsed.integer);
}

QString TimeText(int seconds)
{
    if (seconds < 0)
        return QString();
    // Hours are not wrapped at 24, so times after midnight stay with their service day: 91800
    // gives 91800 / 3600 = 25 and 1530 % 60 = 30, shown as 25:30:00.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

bool ReadFeedAsItStands(const QString &path, Reading &reading, QString &error)
{
    bool zip = false;
    const auto source = io::OpenFeedSource(path, zip, error);
    // Unlike ReadFeed this takes no unsaved contents. When the source cannot be opened, Read is
    // not called and reading keeps what it held.
    return source && Read(*source, reading, error);
}

int Reading::StopOfRecord(int record) const
{
    // The header, a row without a stop_id and a number past the end all give -1, as does every
    // record when stops.txt was not among the parts read.
    return record >= 0 && size_t(record) < m_recordStop.size() ? m_recordStop[size_t(record)] : -1;
}

} // namespace feed
