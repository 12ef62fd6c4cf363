/*
 * Shifts stop times by a number of seconds and writes them into the stop_times table a document
 * holds. MovedRows keys each change by trip id and sequence, and ApplyTimeChanges looks those keys
 * up in the table, whose row numbers need not be the reading's. All changes are matched to rows
 * before the first cell is written, so a failed call leaves table and step untouched.
 */
#include "feed/timetable_edit.h"

#include "feed/feed_reading.h"
#include "document/table_document.h"
#include "document/undo_commands.h"

#include <QHash>

namespace feed {

std::vector<TimeChange> MovedRows(const Reading &reading, const std::vector<int> &rows, int delta)
{
    std::vector<TimeChange> changes;
    for (const int i : rows) {
        const StopTime &row = reading.stopTimes[size_t(i)];
        if (row.trip < 0)
            continue;
        TimeChange c;
        c.tripId = reading.trips[size_t(row.trip)].id;
        c.sequence = row.sequence;
        // A missing time stays -1, which the writing skips. A time moved before midnight stops at
        // 0: 300 moved by -600 gives 0, since -300 would read as no time.
        c.arrival = row.arrival >= 0 ? std::max(0, row.arrival + delta) : -1;
        c.departure = row.departure >= 0 ? std::max(0, row.departure + delta) : -1;
        changes.push_back(c);
    }
    return changes;
}

bool ApplyTimeChanges(TableDocument &doc, const std::vector<TimeChange> &changes, CellsStep &step, QString &error)
{
    const int tripColumn = doc.ColumnNamed("trip_id"), sequenceColumn = doc.ColumnNamed("stop_sequence"),
              arrivalColumn = doc.ColumnNamed("arrival_time"), departureColumn = doc.ColumnNamed("departure_time");
    if (!tripColumn || !sequenceColumn || !arrivalColumn || !departureColumn) {
        error = QStringLiteral("×stop_times.txt に trip_id・stop_sequence・arrival_time・departure_time の列がありません。");
        return false;
    }
    // The rows wanted, by trip and sequence, found in one pass.
    QHash<QByteArray, QHash<int, int>> wanted;
    // 0 stands for "not found yet"; it cannot be a match, because the search starts at row 1.
    for (const TimeChange &c : changes)
        wanted[c.tripId.toUtf8()].insert(c.sequence, 0);
    for (int r = 1; r < doc.RowCount(); ++r) {
        const auto trip = wanted.find(doc.Store().CellUtf8(tripColumn, r).trimmed().toByteArray());
        if (trip == wanted.end())
            continue;
        bool ok = false;
        const int sequence = QString::fromUtf8(doc.Store().CellUtf8(sequenceColumn, r).trimmed()).toInt(&ok);
        // The first row of a trip and sequence is kept; a later duplicate is left alone.
        if (ok && trip->contains(sequence) && trip->value(sequence) == 0)
            (*trip)[sequence] = r;
    }
    for (const TimeChange &c : changes) {
        if (wanted[c.tripId.toUtf8()].value(c.sequence) == 0) {
            error = QStringLiteral("×stop_times.txt に便「%1」の stop_sequence %2 の行がありません。").arg(c.tripId).arg(c.sequence);
            return false;
        }
    }
    for (const TimeChange &c : changes) {
        const int r = wanted[c.tripId.toUtf8()].value(c.sequence);
        for (const auto &[column, seconds] : {std::pair{arrivalColumn, c.arrival}, std::pair{departureColumn, c.departure}}) {
            if (seconds < 0)
                continue;
            // The step must take the old text before SetCell overwrites it.
            step.Add(column, r, doc.Store().CellUtf8(column, r));
            doc.SetCell(column, r, TimeText(seconds));
        }
    }
    return true;
}

} // namespace feed
