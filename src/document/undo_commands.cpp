// The steps of the table's undo history.
#include "document/undo_commands.h"

#include "platform/resident_memory.h"

#include <algorithm>

TableStep::TableStep(TableDocument *doc, const QString &text, int col, int row)
    : m_doc(doc), m_col(col), m_row(row)
{
    setText(text);
}

void TableStep::redo()
{
    // Pushing runs redo() once; the change was made before.
    if (!m_pushed) {
        m_pushed = true;
        return;
    }
    Redo();
    m_doc->ShowCell(m_col, m_row);
}

void TableStep::undo()
{
    Undo();
    m_doc->ShowCell(m_col, m_row);
}

// --- cells -------------------------------------------------------------------

CellsStep::CellsStep(TableDocument *doc, const QString &text)
    : TableStep(doc, text, 1, 1)
{
}

void CellsStep::Add(int col, int row, QByteArrayView before)
{
    if (m_rows.empty()) {
        m_col = col;
        m_row = row;
    }
    // A step within one column (the annotation, most replaces) keeps no
    // column per cell.
    if (m_cols.empty() && col != m_col)
        m_cols.assign(m_rows.size(), m_col);
    if (!m_cols.empty())
        m_cols.push_back(col);
    m_rows.push_back(row);
    m_text += before;
    m_ends.push_back(uint32_t(m_text.size()));
}

void CellsStep::Reserve(qint64 cells, qint64 bytes, bool oneColumn)
{
    // Fresh memory made resident in one go costs far less than a fault per
    // page while the record fills.
    const auto resident = [](auto &v) { memory::MakeResident(v.data(), v.capacity() * sizeof(v[0])); };
    m_rows.reserve(size_t(cells));
    resident(m_rows);
    m_ends.reserve(size_t(cells));
    resident(m_ends);
    if (!oneColumn) {
        m_cols.reserve(size_t(cells));
        resident(m_cols);
    }
    m_text.reserve(qsizetype(bytes));
    memory::MakeResident(m_text.data(), size_t(m_text.capacity()));
}

void CellsStep::Exchange()
{
    GridStore &store = m_doc->Store();
    const int fields = std::max(store.ColCount() - 1, 0);
    std::vector<QByteArrayView> cells(static_cast<size_t>(fields));
    QByteArray shown;
    shown.reserve(m_text.size());
    std::vector<uint32_t> shownEnds;
    shownEnds.reserve(m_ends.size());
    int first = store.RowCount(), last = -1;
    const size_t n = m_rows.size();
    for (size_t i = 0; i < n;) {
        // The cells of one row go in together, so its block is rebuilt once.
        const int row = m_rows[i];
        size_t j = i;
        while (j < n && m_rows[j] == row)
            ++j;
        std::fill(cells.begin(), cells.end(), QByteArrayView());
        store.RowCellsUtf8(row, cells.data(), fields);
        for (size_t k = i; k < j; ++k) {
            shown += cells[size_t(ColAt(k) - 1)];
            shownEnds.push_back(uint32_t(shown.size()));
        }
        for (size_t k = i; k < j; ++k) {
            const uint32_t begin = k == 0 ? 0 : m_ends[k - 1];
            cells[size_t(ColAt(k) - 1)] = QByteArrayView(m_text.constData() + begin, qsizetype(m_ends[k] - begin));
        }
        store.SetRowUtf8(row, cells.data(), fields);
        first = std::min(first, row);
        last = std::max(last, row);
        i = j;
    }
    m_text.swap(shown);
    m_ends.swap(shownEnds);
    if (first == 0)
        m_doc->NotifyAllChanged();
    else
        m_doc->NotifyRowsChanged(first, last);
}

// --- rows --------------------------------------------------------------------

AppendRowStep::AppendRowStep(TableDocument *doc, int col)
    : TableStep(doc, QStringLiteral("1行追加"), col, doc->RowCount()), m_rows(doc->RowCount())
{
}

void AppendRowStep::Redo()
{
    m_doc->SetRowCount(m_rows + 1);
    m_doc->SetLabelled(m_rows, true);
    m_row = m_rows;
}

void AppendRowStep::Undo()
{
    m_doc->SetRowCount(m_rows);
    m_row = m_rows - 1;
}

InsertRowStep::InsertRowStep(TableDocument *doc, int col, int at, bool copy)
    : TableStep(doc, copy ? QStringLiteral("下の行に挿入コピー") : QStringLiteral("1行挿入"), col, at),
      m_rows(doc->RowCount()), m_at(at), m_copy(copy)
{
    // Outside the table the insert is an append.
    if (m_at < 1 || m_at >= m_rows)
        m_at = m_row = m_rows;
}

void InsertRowStep::Redo()
{
    m_doc->SetRowCount(m_rows + 1);
    m_doc->SetLabelled(m_rows, true);
    if (m_at < m_rows) {
        // The new blank last row takes the row's place; the rows from it
        // down move one row lower.
        GridStore &store = m_doc->Store();
        store.MoveRows(m_rows, 1, m_at);
        m_doc->NotifyRowsShifted(m_at, 1);
        if (m_copy) {
            store.CopyRow(m_at + 1, m_at);
            m_doc->NotifyRowsChanged(m_at, m_at);
        }
    }
}

void InsertRowStep::Undo()
{
    m_doc->CutRows(m_at, 1);
    m_doc->SetRowCount(m_rows);
}

DeleteRowsStep::DeleteRowsStep(TableDocument *doc, int col, int at, int count)
    : TableStep(doc, QString(), col, at), m_rows(doc->RowCount()), m_at(at),
      m_count(std::clamp(count, 0, std::max(doc->RowCount() - at, 0)))
{
    setText(QStringLiteral("%1行削除").arg(m_count));
}

void DeleteRowsStep::Redo()
{
    m_blocks = m_doc->CutRows(m_at, m_count);
    // One data row always stays, blank when every row went.
    m_dropped = std::clamp(m_count, 0, m_rows - 2);
    m_labels = m_doc->Store().Labels(m_rows - m_dropped);
    if (m_dropped > 0)
        m_doc->SetRowCount(m_rows - m_dropped);
}

void DeleteRowsStep::Undo()
{
    if (m_dropped > 0) {
        m_doc->SetRowCount(m_rows);
        m_doc->Store().RestoreLabels(m_labels);
    }
    m_doc->PasteRows(m_at, std::move(m_blocks));
    m_labels = {};
}

PasteRowsStep::PasteRowsStep(TableDocument *doc, int col, int at, int count, int rowsBefore,
                             std::optional<GridStore::LabelState> labels)
    : TableStep(doc, QStringLiteral("%1行貼り付け").arg(count), col, at), m_at(at), m_count(count),
      m_rowsBefore(rowsBefore), m_labels(std::move(labels))
{
}

void PasteRowsStep::Redo()
{
    m_doc->SetRowCount(m_rowsBefore + m_count);
    m_doc->PasteRows(m_at, std::move(m_blocks));
    GridStore &store = m_doc->Store();
    for (int r = 1; r < m_doc->RowCount(); ++r)
        store.SetLabelled(r, true);
    m_doc->NotifyAllChanged();
}

void PasteRowsStep::Undo()
{
    m_blocks = m_doc->CutRows(m_at, m_count);
    m_doc->SetRowCount(m_rowsBefore);
    if (m_labels) {
        m_doc->Store().RestoreLabels(*m_labels);
        m_doc->NotifyAllChanged();
    }
}

// --- fields ------------------------------------------------------------------

SwapFieldsStep::SwapFieldsStep(TableDocument *doc, int col, int row)
    : TableStep(doc, QStringLiteral("フィールド入替"), col, row)
{
}

void SwapFieldsStep::Swap()
{
    const int width = m_doc->ColWidth(m_col);
    m_doc->SetColWidth(m_col, m_doc->ColWidth(m_col + 1));
    m_doc->SetColWidth(m_col + 1, width);
    m_doc->Store().SwapColumns(m_col, m_col + 1);
    m_doc->NotifyAllChanged();
}

DeleteFieldStep::DeleteFieldStep(TableDocument *doc, int col, int row)
    : TableStep(doc, QStringLiteral("フィールド削除"), col, row), m_cols(doc->ColCount())
{
}

void DeleteFieldStep::Redo()
{
    GridStore &store = m_doc->Store();
    m_width = m_doc->ColWidth(m_col);
    m_cells = store.Column(m_col);
    // The fields to the right move one column left with their widths; the
    // last column is left blank at the default width.
    for (int c = m_col; c < m_cols - 1; ++c)
        m_doc->SetColWidth(c, m_doc->ColWidth(c + 1));
    m_doc->SetColWidth(m_cols - 1, TableDocument::kDefaultColWidth);
    store.RemoveColumnAt(m_col);
    store.SetColCount(m_cols);
    m_doc->NotifyAllChanged();
    // One field always stays, even when blank.
    m_removed = m_cols >= 3;
    if (m_removed)
        m_doc->SetColCount(m_cols - 1);
}

void DeleteFieldStep::Undo()
{
    GridStore &store = m_doc->Store();
    if (m_removed)
        m_doc->SetColCount(m_cols);
    store.InsertColumnWith(m_col, m_cells);
    store.SetColCount(m_cols);
    for (int c = m_cols - 1; c > m_col; --c)
        m_doc->SetColWidth(c, m_doc->ColWidth(c - 1));
    m_doc->SetColWidth(m_col, m_width);
    m_doc->NotifyAllChanged();
    m_cells = {};
}

AddFieldStep::AddFieldStep(TableDocument *doc, int col, int row, const QString &name)
    : TableStep(doc, QStringLiteral("フィールド登録"), col, row), m_cols(doc->ColCount()), m_name(name)
{
}

void AddFieldStep::Redo()
{
    m_doc->SetColCount(m_cols + 1);
    // The current field and those to its right move one column right with
    // their widths; the current column keeps its width.
    for (int c = m_cols; c > m_col; --c)
        m_doc->SetColWidth(c, m_doc->ColWidth(c - 1));
    GridStore &store = m_doc->Store();
    store.InsertColumnAt(m_col);
    store.SetColCount(m_cols + 1);
    m_doc->NotifyAllChanged();
    m_doc->SetCell(m_col, 0, m_name);
}

void AddFieldStep::Undo()
{
    for (int c = m_col; c < m_cols; ++c)
        m_doc->SetColWidth(c, m_doc->ColWidth(c + 1));
    GridStore &store = m_doc->Store();
    store.RemoveColumnAt(m_col);
    store.SetColCount(m_cols + 1);
    m_doc->NotifyAllChanged();
    m_doc->SetColCount(m_cols);
}

// --- steps across documents ----------------------------------------------------

LinkedStep::LinkedStep(std::unique_ptr<UndoStep> step, TableDocument *linked, const QString &text)
    : m_step(std::move(step)), m_linked(linked)
{
    setText(text);
}

void LinkedStep::redo()
{
    m_step->redo();
    // Pushing runs redo() once; both changes were made before.
    if (!m_pushed) {
        m_pushed = true;
        return;
    }
    m_linked->History()->redo();
}

void LinkedStep::undo()
{
    m_linked->History()->undo();
    m_step->undo();
}

void StepGroup::redo()
{
    // Each step's own first redo is its push, which changes nothing.
    for (const std::unique_ptr<UndoStep> &step : m_steps)
        step->redo();
}

void StepGroup::undo()
{
    for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it)
        (*it)->undo();
}

std::unique_ptr<TableStep> InsertTextRows(TableDocument &doc, int at, const std::vector<std::vector<QByteArray>> &rows, int col)
{
    const int count = int(rows.size());
    const int before = doc.RowCount();
    GridStore &store = doc.Store();
    std::optional<GridStore::LabelState> labels;
    if (count > 0 && !store.LabelsArePositions())
        labels = store.Labels(1);
    doc.SetRowCount(before + count);
    // The new blank rows at the end take the place of the rows from at down.
    if (at < before)
        store.MoveRows(at, before - at, at + count);
    std::vector<QByteArrayView> cells;
    for (int i = 0; i < count; ++i) {
        cells.assign(rows[size_t(i)].begin(), rows[size_t(i)].end());
        store.SetRowUtf8(at + i, cells.data(), int(cells.size()));
    }
    for (int r = 1; r < doc.RowCount(); ++r)
        store.SetLabelled(r, true);
    doc.NotifyAllChanged();
    return std::make_unique<PasteRowsStep>(&doc, col, at, count, before, std::move(labels));
}
