// What the user changes on the timetables, written into the table: a minute
// double-clicked opens its row in stop_times.txt; a time edited in a route's
// timetable, a trip shifted or copied, is written into stop_times.txt's table
// (opened first, after the question about unsaved edits) as one step of its
// history.
#include "forms/timetable_page.h"

#include "document/table_document.h"
#include "document/undo_commands.h"
#include "feed/timetable_edit.h"
#include "forms/ui_helpers.h"

#include <QLabel>

#include <algorithm>
#include <memory>

void TimetablePage::Refresh()
{
    if (!TakeReadingShown())
        return;
    ShowReading();
    if (!ReadingError.isEmpty())
        Label_tt_stop->setText(ReadingError);
}

void TimetablePage::OpenStopTime(int Row)
{
    if (Row < 0 || size_t(Row) >= Reading->stopTimes.size() || Reading->stopTimes[size_t(Row)].trip < 0 || !Host() || !Session())
        return;
    const feed::StopTime row = Reading->stopTimes[size_t(Row)];
    const QByteArray tripId = Reading->trips[size_t(row.trip)].id.toUtf8();
    if (!Host()->OpenInTable(Session()->Folder(), QStringLiteral("stop_times.txt")))
        return;
    // The row of that trip and sequence: the table may hold rows the reading
    // did not count.
    const TableDocument &doc = *Session()->Document();
    const int tripColumn = doc.ColumnNamed("trip_id");
    const int sequenceColumn = doc.ColumnNamed("stop_sequence");
    int found = 0;
    const QByteArray sequence = QByteArray::number(row.sequence);
    for (int r = 1; tripColumn && sequenceColumn && r < doc.RowCount() && !found; ++r) {
        if (doc.Store().CellUtf8(tripColumn, r).trimmed() == tripId && doc.Store().CellUtf8(sequenceColumn, r).trimmed() == sequence)
            found = r;
    }
    Host()->ShowInTable(tripColumn, found);
}

bool TimetablePage::WriteTimeChanges(const QString &Text, const std::vector<feed::TimeChange> &Changes)
{
    // Opening stop_times.txt may ask about the table's edits and read the
    // folder; the timetable stays in front.
    if (!Host() || !Session() || !Host()->OpenInTable(Session()->Folder(), QStringLiteral("stop_times.txt"))) {
        ReadingKey.clear();
        Refresh();
        return false;
    }
    TableDocument *document = Session()->Document();
    auto step = std::make_unique<CellsStep>(document, Text);
    QString error;
    if (!feed::ApplyTimeChanges(*document, Changes, *step, error)) {
        ShowMessage(error);
        ReadingKey.clear();
        Refresh();
        return false;
    }
    if (step->Count() > 0)
        document->Record(step.release());
    Refresh();
    return true;
}

void TimetablePage::WriteEditedTime(int Row, int Seconds)
{
    const std::shared_ptr<const feed::Reading> reading = Reading;
    if (Row < 0 || size_t(Row) >= reading->stopTimes.size())
        return;
    const feed::StopTime &row = reading->stopTimes[size_t(Row)];
    // The time shown is the departure (the arrival at the trip's end); both
    // move by as much, keeping their gap.
    const std::vector<int32_t> rows = reading->TripRows(row.trip);
    const bool last = !rows.empty() && rows.back() == Row;
    const int shown = last ? (row.arrival >= 0 ? row.arrival : row.departure) : (row.departure >= 0 ? row.departure : row.arrival);
    if (shown < 0 || Seconds == shown) {
        Refresh();
        return;
    }
    WriteTimeChanges(QStringLiteral("時刻の変更"), feed::MovedRows(*reading, {Row}, Seconds - shown));
}

void TimetablePage::ShiftTrip(int Trip, int Minutes)
{
    const std::shared_ptr<const feed::Reading> reading = Reading;
    if (Trip < 0 || size_t(Trip) >= reading->trips.size())
        return;
    const std::vector<int32_t> rows = reading->TripRows(Trip);
    WriteTimeChanges(QStringLiteral("便をずらす"), feed::MovedRows(*reading, std::vector<int>(rows.begin(), rows.end()), Minutes * 60));
}

namespace {

// The cells of row r from field 1 on, as UTF-8.
std::vector<QByteArray> RowCells(const TableDocument &doc, int r)
{
    std::vector<QByteArray> cells;
    for (int c = 1; c < doc.ColCount(); ++c)
        cells.push_back(doc.Store().CellUtf8(c, r).toByteArray());
    return cells;
}

// A time cell moved by seconds; a cell that holds no time stays.
QByteArray Moved(const QByteArray &cell, int seconds)
{
    const int time = feed::ParseTime(cell.trimmed());
    return time < 0 ? cell : feed::TimeText(std::max(0, time + seconds)).toUtf8();
}

} // namespace

void TimetablePage::CopyTrip(int Trip, int Minutes)
{
    const std::shared_ptr<const feed::Reading> reading = Reading;
    if (Trip < 0 || size_t(Trip) >= reading->trips.size())
        return;
    const QString oldId = reading->trips[size_t(Trip)].id;
    // The copy's id: the trip's with the first suffix no trip has.
    QString newId;
    for (int k = 2; newId.isEmpty() || reading->tripIds.Find(newId.toUtf8()) >= 0; ++k)
        newId = QStringLiteral("%1_%2").arg(oldId).arg(k);
    CopyTripRows(Trip, {newId}, {Minutes * 60}, QStringLiteral("便を複製"));
}

TableDocument *TimetablePage::OpenTripsBesideTimes(const QString &Action)
{
    if (!Host() || !Session() || !Host()->OpenInTable(Session()->Folder(), QStringLiteral("stop_times.txt")))
        return nullptr;
    TableDocument *const table = Session()->Document();
    // trips.txt changes with stop_times.txt: read as the feed's pages read it.
    TableDocument *trips = table->LinkedDocument(QStringLiteral("trips.txt"));
    if (!trips) {
        const QString tripsFolder = Session()->FolderOfFile(QStringLiteral("trips.txt"));
        auto doc = std::make_unique<TableDocument>();
        TableDocument::LoadHooks hooks;
        hooks.confirmEncoding = [](feedfile::TextKind) { return true; };
        if (doc->Load(tripsFolder, QStringLiteral("trips.txt"), hooks).outcome != TableDocument::LoadOutcome::Loaded
            || !doc->TableIsComplete) {
            ShowMessage(QStringLiteral("×trips.txt を読み込めないため、%1できません。").arg(Action));
            return nullptr;
        }
        trips = table->AddLinkedDocument(std::move(doc));
    }
    return trips;
}

bool TimetablePage::CopyTripRows(int Trip, const QStringList &Ids, const std::vector<int> &Offsets, const QString &Text)
{
    const QString oldId = Reading->trips[size_t(Trip)].id;
    TableDocument *trips = OpenTripsBesideTimes(Text);
    if (!trips)
        return false;
    TableDocument *const table = Session()->Document();
    const int tripsColumn = trips->ColumnNamed("trip_id");
    const int timesTrip = table->ColumnNamed("trip_id");
    const int arrival = table->ColumnNamed("arrival_time"), departure = table->ColumnNamed("departure_time");
    int tripRow = 0;
    for (int r = 1; tripsColumn && r < trips->RowCount() && !tripRow; ++r) {
        if (trips->Store().CellUtf8(tripsColumn, r).trimmed() == oldId.toUtf8())
            tripRow = r;
    }
    std::vector<std::vector<QByteArray>> original;
    int lastRow = 0;
    for (int r = 1; timesTrip && r < table->RowCount(); ++r) {
        if (table->Store().CellUtf8(timesTrip, r).trimmed() != oldId.toUtf8())
            continue;
        original.push_back(RowCells(*table, r));
        lastRow = r;
    }
    if (!tripRow || original.empty()) {
        ShowMessage(QStringLiteral("×便「%1」の行が trips.txt と stop_times.txt にそろっていないため、複製できません。").arg(oldId));
        return false;
    }
    // The copies stand right after the trip in both files, in their order.
    std::vector<std::vector<QByteArray>> tripRows, times;
    for (qsizetype k = 0; k < Ids.size(); ++k) {
        std::vector<QByteArray> tripCells = RowCells(*trips, tripRow);
        tripCells[size_t(tripsColumn) - 1] = Ids[k].toUtf8();
        tripRows.push_back(std::move(tripCells));
        for (std::vector<QByteArray> cells : original) {
            cells[size_t(timesTrip) - 1] = Ids[k].toUtf8();
            for (const int c : {arrival, departure}) {
                if (c > 0)
                    cells[size_t(c) - 1] = Moved(cells[size_t(c) - 1], Offsets[size_t(k)]);
            }
            times.push_back(std::move(cells));
        }
    }
    trips->Record(InsertTextRows(*trips, tripRow + 1, tripRows, tripsColumn).release());
    auto timesStep = InsertTextRows(*table, lastRow + 1, times, timesTrip);
    table->Record(new LinkedStep(std::move(timesStep), trips, Text));
    Refresh();
    return true;
}
