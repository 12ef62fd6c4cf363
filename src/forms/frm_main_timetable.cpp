// The timetables in the window: the page "時刻表" after "地図", read from the
// feed as the map reads it (the two pages share one reading while nothing
// changes). A minute double-clicked opens its row in stop_times.txt; a time
// edited in a route's timetable, a trip shifted or copied, is written into
// stop_times.txt's table (opened first, after the question about unsaved
// edits) as one step of its history.
#include "forms/frm_main_form.h"

#include "io/feed_source.h"
#include "feed/timetable_edit.h"
#include "forms/timetable_page.h"
#include "forms/ui_helpers.h"
#include "platform/gui/directory_list.h"
#include "platform/gui/string_grid.h"
#include "document/undo_commands.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <memory>

void TForm1::BuildTimetablePage()
{
    TabSheet6 = new TimetablePage;
    TabSheet6->Parts = feed::kTimetableParts;
    TabSheet6->SetSession(Session);
    PageControl1->addTab(TabSheet6, QStringLiteral("時刻表"));
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == TabSheet6)
            RefreshTimetables();
    });
    connect(TabSheet6->RefreshSoon, &QTimer::timeout, this, [this] {
        if (PageControl1->currentWidget() == TabSheet6)
            RefreshTimetables();
    });
    connect(TabSheet6, &TimetablePage::StopTimeActivated, this,
            [this](int row) { grid_tt_stopDblClick(TabSheet6->grid_tt_stop, row); });
    connect(TabSheet6, &TimetablePage::CellTimeEdited, this,
            [this](int row, int seconds) { grid_tt_routeCellEdited(TabSheet6->grid_tt_route, row, seconds); });
    connect(TabSheet6, &TimetablePage::ShiftRequested, this,
            [this](int trip, int minutes) { btn_tt_shiftClick(TabSheet6->btn_tt_shift, trip, minutes); });
    connect(TabSheet6, &TimetablePage::CopyRequested, this,
            [this](int trip, int minutes) { btn_tt_copyClick(TabSheet6->btn_tt_copy, trip, minutes); });
}

void TForm1::RefreshTimetables()
{
    if (!RefreshFeedPage(TabSheet6))
        return;
    TabSheet6->ShowReading();
    if (!TabSheet6->ReadingError.isEmpty())
        TabSheet6->Label_tt_stop->setText(TabSheet6->ReadingError);
}

void TForm1::grid_tt_stopDblClick(QObject *, int Row)
{
    const std::shared_ptr<const feed::Reading> reading = TabSheet6->Reading;
    if (Row < 0 || size_t(Row) >= reading->stopTimes.size() || reading->stopTimes[size_t(Row)].trip < 0)
        return;
    const feed::StopTime row = reading->stopTimes[size_t(Row)];
    const QByteArray tripId = reading->trips[size_t(row.trip)].id.toUtf8();
    if (!OpenShownFeedFile(QStringLiteral("stop_times.txt")))
        return;
    PageControl1->setCurrentWidget(TabSheet1);
    grid1->setFocus();
    // The row of that trip and sequence: the table may hold rows the reading
    // did not count.
    const int tripColumn = Document->ColumnNamed("trip_id");
    const int sequenceColumn = Document->ColumnNamed("stop_sequence");
    if (!tripColumn || !sequenceColumn)
        return;
    const QByteArray sequence = QByteArray::number(row.sequence);
    for (int r = 1; r < Document->RowCount(); ++r) {
        if (Document->Store().CellUtf8(tripColumn, r).trimmed() == tripId
            && Document->Store().CellUtf8(sequenceColumn, r).trimmed() == sequence) {
            grid1->setCol(tripColumn);
            grid1->setRow(r);
            grid1->scrollTo(grid1->model()->index(r - 1, tripColumn - 1), QAbstractItemView::PositionAtCenter);
            return;
        }
    }
}

bool TForm1::WriteTimeChanges(const QString &Text, const std::vector<feed::TimeChange> &Changes)
{
    // Opening stop_times.txt may ask about the table's edits and read the
    // folder: the timetable stays in front.
    const bool opened = OpenShownFeedFile(QStringLiteral("stop_times.txt"));
    PageControl1->setCurrentWidget(TabSheet6);
    if (!opened) {
        TabSheet6->ReadingKey.clear();
        RefreshTimetables();
        return false;
    }
    grid1->CommitEdit();
    auto step = std::make_unique<CellsStep>(Document, Text);
    QString error;
    if (!feed::ApplyTimeChanges(*Document, Changes, *step, error)) {
        ShowMessage(error);
        TabSheet6->ReadingKey.clear();
        RefreshTimetables();
        return false;
    }
    if (step->Count() > 0)
        RecordStep(step.release());
    RefreshTimetables();
    return true;
}

void TForm1::grid_tt_routeCellEdited(QObject *, int Row, int Seconds)
{
    const std::shared_ptr<const feed::Reading> reading = TabSheet6->Reading;
    if (Row < 0 || size_t(Row) >= reading->stopTimes.size())
        return;
    const feed::StopTime &row = reading->stopTimes[size_t(Row)];
    // The time shown is the departure (the arrival at the trip's end); both
    // move by as much, keeping their gap.
    const std::vector<int32_t> rows = reading->TripRows(row.trip);
    const bool last = !rows.empty() && rows.back() == Row;
    const int shown = last ? (row.arrival >= 0 ? row.arrival : row.departure) : (row.departure >= 0 ? row.departure : row.arrival);
    if (shown < 0 || Seconds == shown) {
        RefreshTimetables();
        return;
    }
    WriteTimeChanges(QStringLiteral("時刻の変更"), feed::MovedRows(*reading, {Row}, Seconds - shown));
}

void TForm1::btn_tt_shiftClick(QObject *, int Trip, int Minutes)
{
    const std::shared_ptr<const feed::Reading> reading = TabSheet6->Reading;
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

void TForm1::btn_tt_copyClick(QObject *, int Trip, int Minutes)
{
    const std::shared_ptr<const feed::Reading> reading = TabSheet6->Reading;
    if (Trip < 0 || size_t(Trip) >= reading->trips.size())
        return;
    const QString oldId = reading->trips[size_t(Trip)].id;
    // The copy's id: the trip's with the first suffix no trip has.
    QString newId;
    for (int k = 2; newId.isEmpty() || reading->tripIds.Find(newId.toUtf8()) >= 0; ++k)
        newId = QStringLiteral("%1_%2").arg(oldId).arg(k);

    const bool opened = OpenShownFeedFile(QStringLiteral("stop_times.txt"));
    PageControl1->setCurrentWidget(TabSheet6);
    if (!opened)
        return;
    grid1->CommitEdit();
    // trips.txt changes with stop_times.txt: read as the feed's pages read it.
    TableDocument *trips = Document->LinkedDocument(QStringLiteral("trips.txt"));
    if (!trips) {
        const QString tripsFolder = io::FolderOfFile(QDir::fromNativeSeparators(dir1->Directory()), QStringLiteral("trips.txt"));
        auto doc = std::make_unique<TableDocument>();
        TableDocument::LoadHooks hooks;
        hooks.confirmEncoding = [](feedfile::TextKind) { return true; };
        if (doc->Load(tripsFolder, QStringLiteral("trips.txt"), hooks).outcome != TableDocument::LoadOutcome::Loaded
            || !doc->TableIsComplete) {
            ShowMessage(QStringLiteral("×trips.txt を読み込めないため、便を複製できません。"));
            return;
        }
        trips = Document->AddLinkedDocument(std::move(doc));
    }
    const int tripsColumn = trips->ColumnNamed("trip_id");
    const int timesTrip = Document->ColumnNamed("trip_id");
    const int arrival = Document->ColumnNamed("arrival_time"), departure = Document->ColumnNamed("departure_time");
    int tripRow = 0;
    for (int r = 1; tripsColumn && r < trips->RowCount() && !tripRow; ++r) {
        if (trips->Store().CellUtf8(tripsColumn, r).trimmed() == oldId.toUtf8())
            tripRow = r;
    }
    std::vector<std::vector<QByteArray>> times;
    int lastRow = 0;
    for (int r = 1; timesTrip && r < Document->RowCount(); ++r) {
        if (Document->Store().CellUtf8(timesTrip, r).trimmed() != oldId.toUtf8())
            continue;
        std::vector<QByteArray> cells = RowCells(*Document, r);
        cells[size_t(timesTrip) - 1] = newId.toUtf8();
        for (const int c : {arrival, departure}) {
            if (c > 0)
                cells[size_t(c) - 1] = Moved(cells[size_t(c) - 1], Minutes * 60);
        }
        times.push_back(std::move(cells));
        lastRow = r;
    }
    if (!tripRow || times.empty()) {
        ShowMessage(QStringLiteral("×便「%1」の行が trips.txt と stop_times.txt にそろっていないため、複製できません。").arg(oldId));
        return;
    }
    // The copy stands right after the trip in both files.
    std::vector<QByteArray> tripCells = RowCells(*trips, tripRow);
    tripCells[size_t(tripsColumn) - 1] = newId.toUtf8();
    trips->Record(InsertTextRows(*trips, tripRow + 1, {tripCells}, tripsColumn).release());
    auto timesStep = InsertTextRows(*Document, lastRow + 1, times, timesTrip);
    Document->Record(new LinkedStep(std::move(timesStep), trips, QStringLiteral("便を複製")));
    RefreshTimetables();
}
