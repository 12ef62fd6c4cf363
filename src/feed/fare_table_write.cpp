/*
 * Turns a FareTable into new text for the feed's files, leaving the records it does not touch byte
 * for byte as they were. WriteFareTable runs the fares and then the rules through the same two
 * steps: EditRecords drops the replaced records, and AppendRows adds the new rows to what is left.
 * Zones go into stops.txt through EditRecords alone, as cells of one column. A file whose bytes
 * come out the same is not listed among the changed fare files, and the first failure ends the
 * work with an error text.
 */
#include "feed/fare_table_write.h"

#include "check/schema.h"
#include "feed/timetable_sheet_write.h"
#include "io/csv_reader.h"
#include "io/feed_file.h"
#include "io/feed_text.h"

#include <algorithm>

namespace feed {

namespace {

// True means refused, with error set: UTF-8 rows added to text in another encoding would leave two
// encodings in one file.
bool NotUtf8(QByteArrayView bytes, const QString &file, QString &error)
{
    const QByteArrayView text = feedfile::WithoutUtf8Mark(bytes);
    if (feedfile::StartsWithUtf16Mark(text) || !feedfile::IsValidUtf8(text)) {
        error = QStringLiteral("×%1 がUTF-8ではないため、書き換えられません。").arg(file);
        return true;
    }
    return false;
}

// The values of the first row of fare_attributes.txt that holds one, by
// field: a new fare is paid and transferred as the feed's others are (or
// were, when the table takes their place).
QStringList FirstFareValues(QByteArrayView bytes, const QStringList &header)
{
    csv::RecordReader reader(feedfile::WithoutUtf8Mark(bytes));
    QStringList values;
    for (int record = 0; reader.Next(); ++record) {
        if (reader.End() == csv::RecordEnd::UnclosedQuote)
            reader.ReadAgainWithQuoteAsText();
        if (record == 0)
            continue;
        for (int i = 0; i < reader.FieldCount(); ++i)
            values << QString::fromUtf8(feedtext::TrimmedUtf8(reader.Field(i)));
        // Blank rows are cleared and passed over. When no row holds a value, values ends up empty
        // and every field gets an empty default.
        if (std::any_of(values.begin(), values.end(), [](const QString &v) { return !v.isEmpty(); }))
            break;
        values.clear();
    }
    QStringList byField;
    // value(i) is empty past the end, so the result has one entry per header field even when the
    // row is short.
    for (qsizetype i = 0; i < header.size(); ++i)
        byField << values.value(i);
    return byField;
}

// The agency a new fare belongs to: the route's, else the feed's only one.
QString AgencyOf(const Reading &reading, const FareTableOptions &options)
{
    if (options.route >= 0 && !reading.routes[size_t(options.route)].agencyId.isEmpty())
        return reading.routes[size_t(options.route)].agencyId;
    // With several agencies and none named by the route, the field is left empty rather than
    // picked by chance.
    return reading.agencies.size() == 1 ? reading.agencies.front().id : QString();
}

} // namespace

// Copies the text record by record, the header being record 0, without the records in drop and
// with column set in the records that values names. drop must be in ascending order. An empty
// column with no values only drops. result is assigned on success alone, so a refusal leaves it as
// it was.
bool EditRecords(QByteArrayView bytes, const QString &file, const std::vector<int> &drop, const QString &column,
                 const std::map<int, QString> &values, QByteArray &result, QString &error)
{
    // Made aside: bytes may be the text result holds.
    QByteArray out;
    if (NotUtf8(bytes, file, error))
        return false;
    const QByteArrayView text = feedfile::WithoutUtf8Mark(bytes);
    out.clear();
    out.reserve(bytes.size() + 64);
    if (feedfile::StartsWithUtf8Mark(bytes))
        out.append("\xEF\xBB\xBF");
    csv::RecordReader reader(text);
    int at = -1, fields = 0;
    bool adding = false;
    qsizetype begin = 0;
    for (int record = 0; reader.Next(); ++record) {
        if (reader.End() == csv::RecordEnd::UnclosedQuote)
            reader.ReadAgainWithQuoteAsText();
        const QByteArrayView raw = reader.Raw();
        // Raw is a view into text, so pointer differences give its place. lead is what lies
        // between the previous record and this one, end what the reader passed after it, such as
        // the line break; both go when the record is dropped.
        const qsizetype rawBegin = raw.data() - text.data(), rawEnd = rawBegin + raw.size();
        const QByteArrayView lead = text.sliced(begin, rawBegin - begin), end = text.sliced(rawEnd, reader.Pos() - rawEnd);
        begin = reader.Pos();
        if (record > 0 && std::binary_search(drop.begin(), drop.end(), record))
            continue;
        out.append(lead);
        if (record == 0) {
            fields = reader.FieldCount();
            for (int i = 0; i < fields && at < 0; ++i) {
                if (feedtext::TrimmedUtf8(reader.Field(i)) == column.toUtf8())
                    at = i;
            }
            out.append(raw);
            // A missing column goes after the last one: the header stop_id,stop_name has 2 fields,
            // so zone_id gets index 2.
            if (at < 0 && !column.isEmpty()) {
                adding = true;
                at = fields;
                out.append(',');
                csv::AppendField(out, column.toUtf8());
            }
            out.append(end);
            continue;
        }
        // When a column is added, other rows get an empty field for it, but a blank line stays
        // blank instead of turning into a row of commas.
        const bool blank = reader.FieldCount() == 1 && feedtext::TrimmedUtf8(reader.Field(0)).isEmpty();
        const auto value = values.find(record);
        if (value == values.end() && (!adding || blank)) {
            out.append(raw);
            out.append(end);
            continue;
        }
        // The other fields are copied as written, quotes included, so just one cell changes. Short
        // rows are filled up: with at 2, the row S1 given zone Z becomes S1,,Z.
        std::vector<QByteArrayView> written = csv::FieldsAsWritten(raw);
        const QByteArray now = value == values.end() ? QByteArray() : value->second.toUtf8();
        for (int c = 0; c < std::max<int>(int(written.size()), at + 1); ++c) {
            if (c > 0)
                out.append(',');
            if (c == at)
                csv::AppendField(out, now);
            else if (c < int(written.size()))
                out.append(written[size_t(c)]);
        }
        out.append(end);
    }
    out.append(text.sliced(begin));
    result = std::move(out);
    return true;
}

QStringList FreshFareHeader(const QString &file, Edition edition)
{
    QStringList header;
    // Without a rule for the file the header stays empty. agency_id is left out where it is
    // optional, but kept where the edition requires it.
    if (const check::FileRule *rule = check::FindFileRule(file, edition)) {
        for (const check::FieldRule &f : rule->fields) {
            const QString name = QString::fromLatin1(f.spec.name);
            if (f.status == check::Status::NotNeeded
                || (name == QLatin1String("agency_id") && f.status == check::Status::Optional))
                continue;
            header << name;
        }
    }
    return header;
}

// table must come from the same reading as the three texts, since its record numbers and indexes
// point into them. Use files only when this returns true: a later step can fail after an earlier
// file was added.
bool WriteFareTable(const Reading &reading, const FareTable &table, const FareTableOptions &options,
                    QByteArrayView fareAttributes, QByteArrayView fareRules, QByteArrayView stops,
                    std::vector<std::pair<QString, QByteArray>> &files, QString &error)
{
    files.clear();
    const QString attributesName = QStringLiteral("fare_attributes.txt"), rulesName = QStringLiteral("fare_rules.txt");
    QByteArray kept, written;

    if (!EditRecords(fareAttributes, attributesName, table.replacedFares, QString(), {}, kept, error))
        return false;
    const QStringList oldHeader = HeaderOf(fareAttributes);
    // Taken from the text as given, not from kept: when the table replaces every fare, kept has no
    // row left to learn from.
    const QStringList defaults = FirstFareValues(fareAttributes, oldHeader);
    const QString agency = AgencyOf(reading, options);
    const QStringList fareFields{QStringLiteral("fare_id"), QStringLiteral("price"), QStringLiteral("currency_type")};
    if (!AppendRows(kept, attributesName, FreshFareHeader(attributesName, options.edition), fareFields,
                    [&](const QStringList &header) {
                        std::vector<QStringList> rows;
                        for (const TableFare &fare : table.fares) {
                            // The row of such a fare is still in kept, as SetReplaced does not
                            // list a fare the table uses; a second row would repeat its fare_id.
                            if (fare.exists)
                                continue;
                            QStringList row;
                            for (const QString &name : header) {
                                // A column the old header lacks has index -1, for which value
                                // gives an empty string. With payment_method 1 in the first filled
                                // row a new fare gets 1; with none there it gets 0.
                                const QString old = defaults.value(oldHeader.indexOf(name));
                                if (name == QLatin1String("fare_id"))
                                    row << fare.id;
                                else if (name == QLatin1String("price"))
                                    row << fare.price;
                                else if (name == QLatin1String("currency_type"))
                                    row << QStringLiteral("JPY");
                                else if (name == QLatin1String("payment_method") || name == QLatin1String("transfers"))
                                    row << (old.isEmpty() ? QStringLiteral("0") : old);
                                else if (name == QLatin1String("transfer_duration"))
                                    row << old;
                                else if (name == QLatin1String("agency_id"))
                                    row << agency;
                                else
                                    row << QString();
                            }
                            rows.push_back(row);
                        }
                        return rows;
                    },
                    written, error))
        return false;
    // The bytes stay equal when no fare was dropped and every price already had one; the file then
    // needs no writing.
    if (written != fareAttributes)
        files.emplace_back(attributesName, written);

    if (!EditRecords(fareRules, rulesName, table.replacedRules, QString(), {}, kept, error))
        return false;
    if (!AppendRows(kept, rulesName, FreshFareHeader(rulesName, options.edition), {QStringLiteral("fare_id")},
                    [&](const QStringList &header) {
                        std::vector<QStringList> rows;
                        for (const TableRule &rule : table.rules) {
                            QStringList row;
                            for (const QString &name : header) {
                                // The fare's index becomes an id only here, so rules of new fares
                                // and of the feed's own are written alike.
                                if (name == QLatin1String("fare_id"))
                                    row << table.fares[size_t(rule.fare)].id;
                                else if (name == QLatin1String("route_id"))
                                    row << rule.routeId;
                                else if (name == QLatin1String("origin_id"))
                                    row << rule.origin;
                                else if (name == QLatin1String("destination_id"))
                                    row << rule.destination;
                                else
                                    row << QString();
                            }
                            rows.push_back(row);
                        }
                        return rows;
                    },
                    written, error))
        return false;
    // A rule's zones or route need their columns.
    const QStringList rulesHeader = HeaderOf(written);
    // A board put into a file without origin_id would otherwise lose its zones unnoticed, and its
    // prices would hold everywhere. Empty values need no column, so a flat fare without a route
    // passes with fare_id alone.
    for (const TableRule &rule : table.rules) {
        for (const auto &[name, value] : {std::pair{QStringLiteral("route_id"), rule.routeId},
                                          std::pair{QStringLiteral("origin_id"), rule.origin},
                                          std::pair{QStringLiteral("destination_id"), rule.destination}}) {
            if (!value.isEmpty() && !rulesHeader.contains(name)) {
                error = QStringLiteral("×%1 に %2 の列がありません。").arg(rulesName, name);
                return false;
            }
        }
    }
    if (written != fareRules)
        files.emplace_back(rulesName, written);

    if (!table.zones.empty()) {
        // EditRecords goes by record number in stops.txt, while table.zones holds indexes into
        // reading.stops, so the zones are keyed anew.
        std::map<int, QString> zones;
        for (const auto &[stop, zone] : table.zones)
            zones[reading.stops[size_t(stop)].record] = zone;
        if (!EditRecords(stops, QStringLiteral("stops.txt"), {}, QStringLiteral("zone_id"), zones, written, error))
            return false;
        files.emplace_back(QStringLiteral("stops.txt"), written);
    }
    return true;
}

} // namespace feed
