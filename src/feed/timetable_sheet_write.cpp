/*
 * Turns the trips read from a sheet into CSV rows and adds them to the bytes of trips.txt and
 * stop_times.txt, all in memory. AppendSheetTrips runs AppendRows once for each file; AppendRows
 * settles the header and line end first, then asks its callback for rows laid out for that header.
 * The callbacks build them with SheetTripRow and SheetStopTimeRows, which choose each value by
 * column name, so the file's column order decides the row's order.
 */
#include "feed/timetable_sheet_write.h"

#include "io/csv_reader.h"
#include "io/feed_file.h"
#include "io/feed_text.h"

namespace feed {

// import.route and import.service are used as indexes without a check, so both must point into
// reading when the header has their columns; -1 is not allowed here. An unknown column still gets
// an empty value, which keeps later values under their own names: a header of trip_id, x, shape_id
// gives the id, an empty value and the shape.
QStringList SheetTripRow(const Reading &reading, const SheetImport &import, const SheetTrip &trip, const QStringList &header)
{
    QStringList row;
    for (const QString &name : header) {
        if (name == QLatin1String("route_id"))
            row << reading.routes[size_t(import.route)].id;
        else if (name == QLatin1String("service_id"))
            row << reading.services[size_t(import.service)];
        else if (name == QLatin1String("trip_id"))
            row << trip.id;
        else if (name == QLatin1String("trip_headsign"))
            row << trip.headsign;
        else if (name == QLatin1String("direction_id"))
            row << (trip.direction >= 0 ? QString::number(trip.direction) : QString());
        else if (name == QLatin1String("jp_pattern_id"))
            row << trip.patternId;
        else if (name == QLatin1String("shape_id"))
            row << trip.shapeId;
        else if (name == QLatin1String("jp_office_id"))
            row << trip.officeId;
        else
            row << QString();
    }
    return row;
}

std::vector<QStringList> SheetStopTimeRows(const Reading &reading, const SheetTrip &trip, const QStringList &header)
{
    std::vector<QStringList> rows;
    rows.reserve(trip.stops.size());
    for (size_t i = 0; i < trip.stops.size(); ++i) {
        QStringList row;
        for (const QString &name : header) {
            if (name == QLatin1String("trip_id"))
                row << trip.id;
            else if (name == QLatin1String("arrival_time") || name == QLatin1String("departure_time"))
                row << TimeText(trip.seconds[i]);
            else if (name == QLatin1String("stop_id"))
                row << reading.stops[size_t(trip.stops[i])].id;
            else if (name == QLatin1String("stop_sequence"))
                row << QString::number(trip.sequences[i]);
            else
                row << QString();
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

QStringList HeaderOf(QByteArrayView bytes)
{
    QStringList header;
    csv::RecordReader reader(feedfile::WithoutUtf8Mark(bytes));
    if (!reader.Next())
        return header;
    // Names are compared exactly later on, so blanks around them are trimmed here; otherwise "
    // trip_id" would count as a missing column.
    for (int i = 0; i < reader.FieldCount(); ++i)
        header << QString::fromUtf8(feedtext::TrimmedUtf8(reader.Field(i)));
    // A record of one empty field names no column, so it is reported like an empty file and
    // AppendRows starts a fresh header.
    if (header.size() == 1 && header.front().isEmpty())
        header.clear();
    return header;
}

bool AppendRows(QByteArrayView bytes, const QString &file, const QStringList &fresh, const QStringList &required,
                const std::function<std::vector<QStringList>(const QStringList &header)> &rows, QByteArray &out,
                QString &error)
{
    const QByteArrayView text = feedfile::WithoutUtf8Mark(bytes);
    // Checked before anything is copied: the new rows are UTF-8, and mixing them into another
    // encoding would leave a file that no reader could decode whole.
    if (feedfile::StartsWithUtf16Mark(text) || !feedfile::IsValidUtf8(text)) {
        error = QStringLiteral("×%1 がUTF-8ではないため、行を書き足せません。").arg(file);
        return false;
    }
    QStringList header = HeaderOf(bytes);
    out = bytes.toByteArray();
    // The file's own line end, the first it has; CR LF in a new file.
    QByteArray end("\r\n");
    // The first line feed decides. "a,b\r\n" has it at 4 with a carriage return at 3, so rows end
    // in CR LF; "a,b\n" gives LF alone. The test at > 0 keeps a text that begins with a line feed
    // from being read before its start.
    if (const qsizetype at = text.indexOf('\n'); at >= 0)
        end = at > 0 && text[at - 1] == '\r' ? QByteArray("\r\n") : QByteArray("\n");
    else if (text.contains('\r'))
        end = "\r";
    if (header.isEmpty()) {
        header = fresh;
        out = QByteArray("\xEF\xBB\xBF");
        out += header.join(QLatin1Char(',')).toUtf8() + end;
    } else if (!out.endsWith('\n') && !out.endsWith('\r')) {
        // Without this the first new row would run on from the last old one, as in "T1,S1R1,...".
        out += end;
    }
    // A missing column is an error, since its value would otherwise be dropped silently. By now
    // out already holds the copied bytes, so a caller may use it only after true.
    for (const QString &name : required) {
        if (!header.contains(name)) {
            error = QStringLiteral("×%1 に %2 の列がありません。").arg(file, name);
            return false;
        }
    }
    for (const QStringList &row : rows(header)) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                out += ',';
            csv::AppendField(out, row[i].toUtf8());
        }
        out += end;
    }
    return true;
}

bool AppendSheetTrips(const Reading &reading, const SheetImport &import, QByteArrayView trips, QByteArrayView stopTimes,
                      SheetFiles &out, QString &error)
{
    const QStringList tripFields{QStringLiteral("route_id"), QStringLiteral("service_id"), QStringLiteral("trip_id"),
                                 QStringLiteral("trip_headsign"), QStringLiteral("direction_id")};
    const QStringList timeFields{QStringLiteral("trip_id"), QStringLiteral("arrival_time"), QStringLiteral("departure_time"),
                                 QStringLiteral("stop_id"), QStringLiteral("stop_sequence")};
    // Only the first three names are required of trips.txt; trip_headsign and direction_id are
    // filled where the file has them. The && stops at the first failure, so error keeps that
    // file's message. When stop_times.txt fails, out.trips is already filled, so the two results
    // belong together only after true.
    return AppendRows(trips, QStringLiteral("trips.txt"), tripFields, tripFields.mid(0, 3),
                      [&](const QStringList &header) {
                          std::vector<QStringList> rows;
                          for (const SheetTrip &t : import.trips)
                              rows.push_back(SheetTripRow(reading, import, t, header));
                          return rows;
                      },
                      out.trips, error)
           && AppendRows(stopTimes, QStringLiteral("stop_times.txt"), timeFields, timeFields,
                         [&](const QStringList &header) {
                             std::vector<QStringList> rows;
                             for (const SheetTrip &t : import.trips) {
                                 for (QStringList &row : SheetStopTimeRows(reading, t, header))
                                     rows.push_back(std::move(row));
                             }
                             return rows;
                         },
                         out.stopTimes, error);
}

} // namespace feed
