// The route's timetable as the operator's sheet, made bigger and smaller: a
// time typed into the empty column makes a trip (its other stops from the
// route's running times), a trip copied minutes apart several times or
// deleted, a block pasted from a spreadsheet read as new trips. Each is one
// step over trips.txt and stop_times.txt.
#include "forms/timetable_page.h"

#include "data/day_type.h"
#include "document/table_document.h"
#include "document/undo_commands.h"
#include "feed/sheet_running_times.h"
#include "feed/timetable_sheet.h"
#include "feed/timetable_sheet_write.h"
#include "forms/list_message_box.h"
#include "forms/route_timetable_model.h"
#include "forms/ui_helpers.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QMenu>
#include <QSpinBox>
#include <QTableView>

#include <algorithm>
#include <memory>

namespace {

// The table's rows as a text table, for the fields of trips.txt a sheet's trips take.
feed::TextTable TextTableOf(const TableDocument &doc)
{
    feed::TextTable table;
    table.header = doc.FieldNames();
    // Row 0 is passed over and fields count from 1, so field c fills the column of header[c - 1].
    // Empty rows are left out, so an index into table.rows is not a row number of the document.
    for (int r = 1; r < doc.RowCount(); ++r) {
        if (doc.Store().RowIsEmpty(r))
            continue;
        QStringList row;
        for (int c = 1; c <= table.header.size(); ++c)
            row << QString::fromUtf8(doc.Store().CellUtf8(c, r)).trimmed();
        table.rows.push_back(std::move(row));
    }
    return table;
}

// Values by header name as the table's cells from field 1.
std::vector<QByteArray> CellsOf(const TableDocument &doc, const QStringList &values)
{
    // Field 1 of the document goes to index 0, hence ColCount() - 1 cells. Values missing at the
    // end leave empty cells, and values past the last field are dropped, so the row always has the
    // table's width.
    std::vector<QByteArray> cells(size_t(std::max(doc.ColCount() - 1, 0)));
    for (qsizetype i = 0; i < values.size() && size_t(i) < cells.size(); ++i)
        cells[size_t(i)] = values[i].toUtf8();
    return cells;
}

// The rows whose trip_id is id, from the bottom up as runs of neighbours,
// deleted as one group.
std::unique_ptr<StepGroup> DeleteRowsOf(TableDocument &doc, const QByteArray &id, const QString &text)
{
    // A column of 0 means there is no trip_id field; the loop then ends at once and the group
    // comes back empty.
    const int column = doc.ColumnNamed("trip_id");
    std::vector<int> rows;
    for (int r = 1; column && r < doc.RowCount(); ++r) {
        if (doc.Store().CellUtf8(column, r).trimmed() == id)
            rows.push_back(r);
    }
    auto group = std::make_unique<StepGroup>(text);
    // Working from the bottom keeps the row numbers still to be handled valid, since a deletion
    // moves only the rows below it. With rows {4, 5, 6, 9}, the first pass deletes one row at 9
    // and the second three rows at 4.
    for (size_t end = rows.size(); end > 0;) {
        size_t begin = end - 1;
        while (begin > 0 && rows[begin - 1] + 1 == rows[begin])
            --begin;
        auto step = std::make_unique<DeleteRowsStep>(&doc, column, rows[begin], int(end - begin));
        // Each deletion is carried out here, before it joins the group. The caller gets steps
        // already done and has to record the group, or the rows would be gone with nothing in the
        // history to bring them back.
        step->Apply();
        group->Add(std::move(step));
        end = begin;
    }
    return group;
}

} // namespace

feed::SheetOptions TimetablePage::SheetOptionsShown() const
{
    const feed::RouteTimetable &table = RouteTable();
    feed::SheetOptions options;
    options.route = table.route;
    // The sheet's day type as calendar.txt has it, else the service it shows.
    QString dayType = feed::SheetDayTypes().contains(table.title) ? table.title : QString();
    // A title that is itself a day type wins. Otherwise the weekdays of the service's calendar
    // give the day type, but only for an index below calendarServices; for other services it stays
    // empty.
    if (dayType.isEmpty() && table.service >= 0 && table.service < Reading->calendarServices
        && size_t(table.service) < Reading->calendars.size())
        dayType = daytype::NameOf(Reading->calendars[size_t(table.service)].weekdays);
    // With no day type, or none of the feed's services found for it, the service falls back to the
    // one the sheet shows.
    const int service = dayType.isEmpty() ? -1 : feed::ServiceOfDayType(*Reading, table.route, dayType);
    options.service = service >= 0 ? service : table.service;
    return options;
}

void TimetablePage::CreateTypedTrip(int Line, int Seconds)
{
    // Text that is no time arrives as a negative number, as ParseShownTime returns -1 for it; it
    // is turned down before any table is opened.
    if (Seconds < 0) {
        ShowMessage(QStringLiteral("×時刻は「7:05」のように時と分で入力してください。"));
        return;
    }
    const feed::RouteTimetable &table = RouteTable();
    // The typed time fixes the stop at Line, and the median running times give the others. The
    // result is laid out as a one-trip sheet, so that a typed trip passes through the same reader
    // and writer as a pasted one.
    const std::vector<int> times = feed::FilledTimes(feed::MedianRunningTimes(*Reading, table), int(table.stops.size()), Line, Seconds);
    const feed::SheetCells cells = feed::OneTripSheet(*Reading, table, times);
    TableDocument *trips = OpenTripsBesideTimes(QStringLiteral("便を作成"));
    if (!trips)
        return;
    const feed::SheetImport import = feed::ReadTimetableSheet(*Reading, cells, SheetOptionsShown(), TextTableOf(*trips));
    if (!import.Ok()) {
        // The sheet is the page's own: say why without its cells.
        QStringList why;
        for (const feed::SheetProblem &p : import.problems)
            why << p.why;
        // Several stops can fail for the same reason, which is then said once.
        why.removeDuplicates();
        ShowMessage(QStringLiteral("×便を作れません。%1").arg(why.join(QString())));
        Refresh();
        return;
    }
    WriteSheetTrips(import, QStringLiteral("便を作成"));
}

bool TimetablePage::PasteSheet(const QString &Text)
{
    const feed::SheetCells cells = feed::SheetCellsOfText(Text);
    // Nothing is opened and no message is shown when the text gives no cells or no route is
    // chosen.
    if (cells.empty() || RouteTable().route < 0)
        return false;
    const feed::SheetOptions options = SheetOptionsShown();
    TableDocument *trips = OpenTripsBesideTimes(QStringLiteral("時刻表を貼り付け"));
    if (!trips)
        return false;
    // The sheet is taken whole or not at all: one problem anywhere stops the paste before
    // WriteSheetTrips. The fields of trips.txt come from the linked document, so edits made there
    // and not yet saved count too.
    const feed::SheetImport import = feed::ReadTimetableSheet(*Reading, cells, options, TextTableOf(*trips));
    if (!import.Ok()) {
        ShowListMessage(QStringLiteral("×貼り付けた時刻表の次の箇所が読めないため、何も書き込んでいません。"), import.Messages());
        Refresh();
        return false;
    }
    return WriteSheetTrips(import, QStringLiteral("時刻表の貼り付け（%1便）").arg(import.trips.size()));
}

bool TimetablePage::WriteSheetTrips(const feed::SheetImport &Import, const QString &Text)
{
    const std::shared_ptr<const feed::Reading> reading = Reading;
    // The linked trips.txt is only looked up here, not loaded, so OpenTripsBesideTimes must have
    // succeeded first.
    TableDocument *trips = Session() ? Session()->Document()->LinkedDocument(QStringLiteral("trips.txt")) : nullptr;
    if (!trips)
        return false;
    TableDocument *const table = Session()->Document();
    const QStringList tripsHeader = trips->FieldNames(), timesHeader = table->FieldNames();
    // Both headers are checked before a row is built or inserted, so a missing column leaves both
    // files as they were.
    for (const auto &[header, file, needs] :
         {std::tuple{tripsHeader, QStringLiteral("trips.txt"), QStringList{"route_id", "service_id", "trip_id"}},
          std::tuple{timesHeader, QStringLiteral("stop_times.txt"),
                     QStringList{"trip_id", "arrival_time", "departure_time", "stop_id", "stop_sequence"}}}) {
        for (const QString &name : needs) {
            if (!header.contains(name)) {
                ShowMessage(QStringLiteral("×%1 に %2 の列がないため、便を書き込めません。").arg(file, name));
                Refresh();
                return false;
            }
        }
    }
    std::vector<std::vector<QByteArray>> tripRows, times;
    for (const feed::SheetTrip &trip : Import.trips) {
        tripRows.push_back(CellsOf(*trips, feed::SheetTripRow(*reading, Import, trip, tripsHeader)));
        for (const QStringList &row : feed::SheetStopTimeRows(*reading, trip, timesHeader))
            times.push_back(CellsOf(*table, row));
    }
    // The step for trips.txt is recorded in its own document first; the LinkedStep, which names
    // that document, then goes into the history of stop_times.txt. CopyTripRows and DeleteTrip
    // keep the same order.
    trips->Record(InsertTextRows(*trips, trips->RowAfterValues(), tripRows, trips->ColumnNamed("trip_id")).release());
    auto timesStep = InsertTextRows(*table, table->RowAfterValues(), times, table->ColumnNamed("trip_id"));
    table->Record(new LinkedStep(std::move(timesStep), trips, Text));
    Refresh();
    return true;
}

bool TimetablePage::CopyTripRepeated(int Trip, int Minutes, int Count)
{
    const std::shared_ptr<const feed::Reading> reading = Reading;
    // An interval of 0 is refused, as each copy would run at the very times of the original.
    if (Trip < 0 || size_t(Trip) >= reading->trips.size() || Count < 1 || Minutes == 0)
        return false;
    const QStringList ids = feed::NextTripIds(*reading, reading->trips[size_t(Trip)].route, Count);
    std::vector<int> offsets;
    // Offsets count from the original trip, not from the copy before: 15 minutes and 3 copies give
    // 900, 1800 and 2700 seconds. CopyTripRows pairs them with ids by index. A negative interval
    // makes earlier trips, whose times Moved keeps from going below 0.
    for (int k = 1; k <= Count; ++k)
        offsets.push_back(k * Minutes * 60);
    return CopyTripRows(Trip, ids, offsets, QStringLiteral("便を%1分おきに%2本複製").arg(Minutes).arg(Count));
}

bool TimetablePage::DeleteTrip(int Trip)
{
    const std::shared_ptr<const feed::Reading> reading = Reading;
    if (Trip < 0 || size_t(Trip) >= reading->trips.size())
        return false;
    // The id is copied out before the table is opened, and rows are matched by it, because the
    // index Trip belongs to the reading and not to rows of the files.
    const QByteArray id = reading->trips[size_t(Trip)].id.toUtf8();
    TableDocument *trips = OpenTripsBesideTimes(QStringLiteral("便を削除"));
    if (!trips)
        return false;
    TableDocument *const table = Session()->Document();
    const QString text = QStringLiteral("便を削除");
    std::unique_ptr<StepGroup> tripSteps = DeleteRowsOf(*trips, id, text);
    // trips.txt goes first because it decides: an empty group means no row was deleted, so
    // returning here leaves both files unchanged. Missing rows in stop_times.txt do not stop the
    // deletion.
    if (tripSteps->Empty()) {
        ShowMessage(QStringLiteral("×便「%1」の行が trips.txt にないため、削除できません。").arg(QString::fromUtf8(id)));
        Refresh();
        return false;
    }
    trips->Record(tripSteps.release());
    table->Record(new LinkedStep(DeleteRowsOf(*table, id, text), trips, text));
    Refresh();
    return true;
}

void TimetablePage::ShowSheetMenu(const QPoint &At)
{
    const int trip = CurrentTrip();
    QMenu menu(this);
    QAction *copies = menu.addAction(QStringLiteral("ずらして複製…"));
    copies->setEnabled(trip >= 0);
    QAction *remove = menu.addAction(QStringLiteral("便を削除"));
    remove->setEnabled(trip >= 0);
    menu.addSeparator();
    menu.addAction(PasteAction);
    // A dismissed menu returns null, which matches neither action below. The paste needs no
    // branch, since choosing PasteAction in the menu triggers the action itself.
    QAction *chosen = menu.exec(grid_tt_route->viewport()->mapToGlobal(At));
    if (chosen == remove) {
        DeleteTrip(trip);
    } else if (chosen == copies) {
        // "+15分を5本": the minutes between and how many.
        QDialog ask(this);
        ask.setWindowTitle(QStringLiteral("ずらして複製"));
        auto *form = new QFormLayout(&ask);
        auto *minutes = new QSpinBox(&ask);
        // The range is a day either way. It includes 0, for which CopyTripRepeated writes nothing.
        minutes->setRange(-1440, 1440);
        minutes->setValue(15);
        minutes->setSuffix(QStringLiteral(" 分おき"));
        auto *count = new QSpinBox(&ask);
        count->setRange(1, 200);
        count->setValue(5);
        count->setSuffix(QStringLiteral(" 本"));
        form->addRow(QStringLiteral("間隔"), minutes);
        form->addRow(QStringLiteral("本数"), count);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ask);
        form->addRow(buttons);
        connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
        if (ask.exec() == QDialog::Accepted)
            CopyTripRepeated(trip, minutes->value(), count->value());
    }
}
