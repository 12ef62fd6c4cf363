// Copy mode (copy whole rows into the scratch buffer, insert them elsewhere,
// also into another file of the feed, delete them with the Delete key) and
// what the program adds to the grid's keyboard and menu.
#include "forms/frm_main_form.h"

#include "forms/disabled_window.h"
#include "platform/gui/string_grid.h"
#include "document/undo_commands.h"
#include "platform/vbfunc.h"

#include <QFrame>
#include <QMenu>

#include <optional>
#include <vector>

namespace {

constexpr GridOptions kCopyModeOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect
                                         | goColSizing | goTabs | goRowSelect;
// Unlike the options of start-up, a block of cells can no longer be selected.
constexpr GridOptions kAfterCopyOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing
                                          | goEditing | goTabs;

} // namespace

void TForm1::N5Click(QObject *)
{
    grid1->setOptions(kCopyModeOptions);
    Panel_copy->move(grid1->x() + grid1->width() - Panel_copy->width() - 30, grid1->y() + 30);
    Panel_copy->show();
    Panel_copy->raise();
    // No row or field command can run from the menu while rows are held.
    PopupMenu_gridAutoPopup = false;
    Memo2.Clear();
}

void TForm1::BitBtn2Click(QObject *)
{
    const GridRect selection = grid1->Selection();
    Memo2.Clear();
    const GridStore &store = grid1->Store();
    const int cols = grid1->ColCount();
    QByteArray line;
    for (int r = selection.Top; r <= selection.Bottom; ++r) {
        // Every data cell followed by a comma; the row label is not copied.
        line.clear();
        for (int c = 1; c < cols; ++c) {
            line += store.CellUtf8(c, r);
            line += ',';
        }
        Memo2.AddUtf8(line);
    }
}

void TForm1::BitBtn6Click(QObject *)
{
    const int at = grid1->Row();
    ShowStatus(QStringLiteral("貼り付け中です"));
    {
        DisabledWindow disabled(this);
        try {
            const int lines = Memo2.Count();
            const int rows = grid1->RowCount();
            const int fields = grid1->ColCount() - 1;
            GridStore &store = grid1->Store();
            // Every label is written anew below; labels that were not simply
            // the rows' own are kept for the undo step.
            std::optional<GridStore::LabelState> labels;
            if (lines > 0 && !store.LabelsArePositions())
                labels = store.Labels(1);
            grid1->setRowCount(rows + lines);
            // The new blank rows at the end take the place of the rows from the
            // current one down, which move lower as whole rows.
            if (at < rows)
                store.MoveRows(at, rows - at, at + lines);
            std::vector<QByteArrayView> cells;
            for (int i = 0; i < lines; ++i) {
                // The pieces between commas, as CsvField cuts them: a cell
                // that held a comma becomes two fields, a short line leaves
                // its last cells blank, surplus fields are dropped. Lines are
                // split whole, however long.
                const QByteArrayView line = Memo2.Utf8At(i);
                cells.clear();
                qsizetype start = 0;
                while (int(cells.size()) < fields) {
                    const qsizetype comma = line.indexOf(',', start);
                    if (comma < 0) {
                        cells.push_back(line.sliced(start));
                        break;
                    }
                    cells.push_back(line.sliced(start, comma - start));
                    start = comma + 1;
                }
                store.SetRowUtf8(at + i, cells.data(), int(cells.size()));
            }
            for (int r = 1; r < grid1->RowCount(); ++r)
                store.SetLabelled(r, true);
            grid1->NotifyAllChanged();
            if (lines > 0)
                RecordStep(new PasteRowsStep(Document, grid1->Col(), at, lines, rows, std::move(labels)));
        } catch (...) {
            // Table commands report nothing; the table keeps what was done.
            LoseHistory();
        }
    }
    HideStatus();
}

void TForm1::BitBtn7Click(QObject *)
{
    Memo2.Clear();
    grid1->setFocus();
    grid1->setOptions(kAfterCopyOptions);
    // One step right and back, each within the table, leaves a single current
    // cell where the row selection was.
    SendKeys(QStringLiteral("{RIGHT}"));
    SendKeys(QStringLiteral("{LEFT}"));
    grid1->RepaintNow();
    Panel_copy->hide();
    PopupMenu_gridAutoPopup = true;
}

void TForm1::PopupMenu_gridPopup(QObject *)
{
    // A command chosen from the menu must see the text being edited.
    grid1->CommitEdit();
}

void TForm1::PopupMenu_gridChange(QObject *)
{
    try {
        // Taking the focus out of the grid and back ends an open cell edit.
        if (isVisible()) {
            Panel1->setFocus();
            grid1->setFocus();
        }
    } catch (...) {
    }
}

void TForm1::grid1KeyDown(QObject *, int Key, Qt::KeyboardModifiers)
{
    // The Enter key itself is left to the grid (it ends an open edit); the
    // played Right arrow arrives after it and moves on to the next cell, or
    // to the next row while whole rows are selected.
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        SendKeys(QStringLiteral("{RIGHT}"));
    // While whole rows are selected (copy mode), Delete deletes them as one
    // step that Ctrl+Z takes back.
    if (Key == Qt::Key_Delete && (grid1->Options() & goRowSelect))
        DeleteSelectedRows(grid1);
}

void TForm1::ShowGridMenu(const QPoint &globalPos, bool byMouse)
{
    if (!PopupMenu_gridAutoPopup)
        return;
    // The commands act on the cell that was right-clicked, and on the row
    // of a row label right-clicked (in the column of the current cell); on
    // the header row they act on the current cell.
    const QPoint pos = grid1->viewport()->mapFromGlobal(globalPos);
    int col = 0, row = 0;
    if (byMouse && grid1->viewport()->rect().contains(pos) && grid1->CellAt(pos, col, row)) {
        grid1->setRow(row);
        grid1->setCol(col);
    } else if (byMouse && grid1->RowOfLabelAt(globalPos, row)) {
        grid1->setRow(row);
    }
    // The menu opens with its blank first item under the pointer, so the
    // release of the right button chooses nothing.
    PopupMenu_grid->popup(globalPos);
}
