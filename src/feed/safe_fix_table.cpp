/*
 * Replays a worked-out mend on the open table and gathers its steps into one history entry. The
 * tests that can refuse the mend come before the first change, so a refusal leaves the table as it
 * was. Values are replaced first, columns are added next and rows are dropped last, because the
 * mend's record numbers count the rows before any removal.
 */
#include "feed/safe_fix_table.h"

#include "document/table_document.h"
#include "document/undo_commands.h"

#include <algorithm>

namespace feed {

namespace {

bool RowHoldsValues(const TableDocument &doc, int row, int fields)
{
    for (int c = 1; c <= fields; ++c) {
        if (!doc.Store().CellUtf8(c, row).trimmed().isEmpty())
            return true;
    }
    return false;
}

} // namespace

bool ApplyFixToTable(TableDocument &doc, const FileFix &fix, const QString &text)
{
    if (fix.beyondCells || doc.FileName() != fix.file)
        return false;
    for (const FileFix::CellValue &cell : fix.cells) {
        // The mend counts columns from 0 and the table from 1, hence the + 1 here and below.
        if (cell.record >= doc.RowCount() || cell.column + 1 >= doc.ColCount())
            return false;
    }
    for (const int record : fix.dropRecords) {
        if (record < 1 || record >= doc.RowCount())
            return false;
    }
    auto group = std::make_unique<StepGroup>(text);
    if (!fix.cells.empty()) {
        auto cells = std::make_unique<CellsStep>(&doc, text);
        for (const FileFix::CellValue &cell : fix.cells) {
            // The old text is read before SetCell replaces it; the other way round the step would
            // be handed the new value.
            cells->Add(cell.column + 1, cell.record, doc.Store().CellUtf8(cell.column + 1, cell.record));
            doc.SetCell(cell.column + 1, cell.record, QString::fromUtf8(cell.value));
        }
        group->Add(std::move(cells));
    }
    for (const FileFix::AddedColumn &added : fix.columns) {
        // Taken before the column is added, so that RowHoldsValues looks only at the earlier
        // columns and the new one is fields + 1.
        const int fields = doc.LastNamedField();
        auto field = std::make_unique<AddFieldStep>(&doc, fields + 1, 0, added.name);
        field->Apply();
        group->Add(std::move(field));
        auto values = std::make_unique<CellsStep>(&doc, text);
        for (int row = 1; row < doc.RowCount(); ++row) {
            if (!RowHoldsValues(doc, row, fields))
                continue;
            values->Add(fields + 1, row, doc.Store().CellUtf8(fields + 1, row));
            doc.SetCell(fields + 1, row, QString::fromUtf8(added.value));
        }
        if (values->Count() > 0)
            group->Add(std::move(values));
    }
    // From the bottom up, so that the rows above keep their places.
    std::vector<int> drop = fix.dropRecords;
    std::sort(drop.begin(), drop.end());
    // Each pass removes one unbroken run of rows: for 3, 4, 7 it first deletes one row at 7, then
    // two at 3.
    for (size_t end = drop.size(); end > 0;) {
        size_t begin = end - 1;
        while (begin > 0 && drop[begin - 1] + 1 == drop[begin])
            --begin;
        auto rows = std::make_unique<DeleteRowsStep>(&doc, 1, drop[begin], int(end - begin));
        rows->Apply();
        group->Add(std::move(rows));
        end = begin;
    }
    if (group->Empty())
        return false;
    doc.Record(group.release());
    return true;
}

} // namespace feed
