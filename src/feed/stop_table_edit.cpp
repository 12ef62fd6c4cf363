/*
 * Adds or removes one stop's row in an open table and records the change as a single history step.
 * Adding first tests the columns and the id, then adds missing columns, then builds the row
 * against the widened table; these must stay in that order, because the row's cells are placed by
 * column number. Row and column 0 mean "not found" throughout, since data rows and named columns
 * start at 1.
 */
#include "feed/stop_table_edit.h"

#include "document/table_document.h"
#include "document/undo_commands.h"

#include <memory>
#include <vector>

namespace feed {

namespace {

// The last row holding a value: a new row goes below it, not below the
// blank rows the grid keeps.
int LastRowWithValues(const TableDocument &doc, int fields)
{
    // Row 0 is the header and is not looked at; with no data the result is 0, so the new row goes
    // in at 1.
    for (int r = doc.RowCount() - 1; r > 0; --r) {
        for (int c = 1; c <= fields; ++c) {
            if (!doc.Store().CellUtf8(c, r).trimmed().isEmpty())
                return r;
        }
    }
    return 0;
}

// Six decimals at most tell places about 0.1 m apart, and QString::number writes a point whatever
// the user's locale.
QString Coordinate(double value)
{
    return QString::number(value, 'f', 6);
}

} // namespace

int RowOfStopId(const TableDocument &doc, const QString &id)
{
    const int column = doc.ColumnNamed("stop_id");
    const QByteArray key = id.toUtf8();
    // Without a stop_id column the loop does not start. Where an id is repeated, the first row
    // wins.
    for (int r = 1; column && r < doc.RowCount(); ++r) {
        if (doc.Store().CellUtf8(column, r).trimmed() == key)
            return r;
    }
    return 0;
}

bool AddStopRow(TableDocument &doc, const StopRow &stop, const QString &text, QString &error)
{
    if (!doc.ColumnNamed("stop_id") || !doc.ColumnNamed("stop_name")) {
        error = QStringLiteral("×stops.txt に stop_id と stop_name の列がありません。");
        return false;
    }
    if (stop.id.trimmed().isEmpty()) {
        error = QStringLiteral("×stop_id を入力してください。");
        return false;
    }
    if (RowOfStopId(doc, stop.id)) {
        error = QStringLiteral("×stop_id「%1」は stops.txt にあります。ほかの ID を入力してください。").arg(stop.id);
        return false;
    }
    // The refusals are all above this line, so a rejected stop leaves the table and its history
    // alone.
    auto group = std::make_unique<StepGroup>(text);
    // The columns the row needs and the file lacks, after its last.
    std::vector<const char *> needed{"stop_lat", "stop_lon"};
    // A plain pole does not bring in a location_type column by itself; a station or a pole with a
    // parent does.
    if (stop.locationType != 0 || doc.ColumnNamed("location_type") || !stop.parent.isEmpty())
        needed.push_back("location_type");
    if (!stop.parent.isEmpty())
        needed.push_back("parent_station");
    if (!stop.zone.isEmpty())
        needed.push_back("zone_id");
    for (const char *name : needed) {
        if (doc.ColumnNamed(name))
            continue;
        auto field = std::make_unique<AddFieldStep>(&doc, doc.LastNamedField() + 1, 0, QString::fromLatin1(name));
        // Applied at once, so that LastNamedField counts this column when the next one is placed.
        field->Apply();
        group->Add(std::move(field));
    }
    // Read after the columns are added, so the row has a cell for each of them.
    const int fields = doc.LastNamedField();
    std::vector<QByteArray> cells(static_cast<size_t>(fields));
    const auto put = [&](const char *name, const QString &value) {
        // A value whose column the table lacks is left out, such as type 0 in a table without
        // location_type. Table columns count from 1, cells from 0.
        if (const int c = doc.ColumnNamed(name))
            cells[size_t(c - 1)] = value.toUtf8();
    };
    put("stop_id", stop.id.trimmed());
    put("stop_name", stop.name.trimmed());
    put("stop_lat", Coordinate(stop.lat));
    put("stop_lon", Coordinate(stop.lon));
    put("location_type", QString::number(stop.locationType));
    put("parent_station", stop.parent);
    put("zone_id", stop.zone);
    const int at = LastRowWithValues(doc, fields) + 1;
    group->Add(InsertTextRows(doc, at, std::vector<std::vector<QByteArray>>{cells}, doc.ColumnNamed("stop_id")));
    doc.Record(group.release());
    return true;
}

bool RemoveStopRow(TableDocument &doc, const QString &id, const QString &text, QString &error)
{
    const int row = RowOfStopId(doc, id);
    // This also covers a table without a stop_id column, so the column looked up below exists.
    if (!row) {
        error = QStringLiteral("×stops.txt に停留所「%1」の行がありません。").arg(id);
        return false;
    }
    auto step = std::make_unique<DeleteRowsStep>(&doc, doc.ColumnNamed("stop_id"), row, 1);
    step->setText(text);
    step->Apply();
    doc.Record(step.release());
    return true;
}

} // namespace feed
