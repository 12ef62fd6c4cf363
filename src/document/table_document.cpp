// The feed table's document: sizes, widths, announced changes and history.
#include "document/table_document.h"

#include "io/feed_text.h"

#include <algorithm>

// Routes edits of the grid store through setters that announce them, so a view can follow by
// signals alone, and keeps beside the cells the column widths, the edit history and the linked
// documents. Changing a cell here does not touch the history: the caller hands over the finished
// change with Record. Unsaved state is derived from the history's clean mark, a flag for changes
// the history lost, and the linked documents.
TableDocument::TableDocument(int cols, int rows, QObject *parent)
    : QObject(parent), m_store(cols, rows), m_widths(size_t(std::max(cols, 0)), kDefaultColWidth),
      m_history(new EditHistory(this))
{
    // The limit can only be set while the history is empty.
    m_history->setUndoLimit(kHistorySteps);
    connect(m_history, &EditHistory::cleanChanged, this, &TableDocument::UnsavedChanged);
}

// QObject would delete the history as a child only after m_store and m_linked were destroyed,
// hence the explicit delete.
TableDocument::~TableDocument()
{
    // The steps refer to this document: they go while it is whole.
    delete m_history;
    m_history = nullptr;
}

void TableDocument::SetColCount(int n)
{
    n = std::max(n, 0);
    const int old = ColCount();
    if (n == old)
        return;
    // Sent while the store still has its old size, so receivers can still read columns about to
    // go.
    emit ColCountAboutToChange(old, n);
    m_store.SetColCount(n);
    // m_widths can be longer than the old count, since columns removed through Store() leave it
    // alone; the loop below resets such leftovers, which resize would keep.
    m_widths.resize(size_t(n), kDefaultColWidth);
    // A column that comes back starts at the default width.
    for (int c = old; c < n; ++c)
        m_widths[size_t(c)] = kDefaultColWidth;
    emit ColCountChanged(old, n);
}

void TableDocument::SetRowCount(int n)
{
    n = std::max(n, 0);
    const int old = RowCount();
    if (n == old)
        return;
    emit RowCountAboutToChange(old, n);
    m_store.SetRowCount(n);
    emit RowCountChanged(old, n);
}

void TableDocument::SetCell(int c, int r, const QString &text)
{
    if (c < 0 || r < 0 || c >= ColCount() || r >= RowCount())
        return;
    m_store.SetCell(c, r, text);
    emit CellChanged(c, r);
}

void TableDocument::SetLabelled(int r, bool on)
{
    // Where column 0 takes no text, it takes no label either.
    if (r < 0 || r >= RowCount() || ColCount() < 1)
        return;
    m_store.SetLabelled(r, on);
    emit CellChanged(0, r);
}

int TableDocument::ColWidth(int c) const
{
    if (c == 0)
        return m_labelWidth;
    // Both bounds count: a column inserted through Store() raises ColCount but adds no width.
    return c > 0 && c < ColCount() && c < int(m_widths.size()) ? m_widths[size_t(c)] : 0;
}

void TableDocument::SetColWidth(int c, int width)
{
    width = std::max(width, 0);
    if (c == 0) {
        m_labelWidth = width;
        emit ColWidthChanged(0, width);
        return;
    }
    if (c < 1 || c >= ColCount() || c >= int(m_widths.size()) || m_widths[size_t(c)] == width)
        return;
    m_widths[size_t(c)] = width;
    emit ColWidthChanged(c, width);
}

void TableDocument::ClearCells()
{
    emit CellsAboutToClear();
    m_store.Clear();
    emit AllChanged();
}

GridStore::RowBlocks TableDocument::CutRows(int from, int count)
{
    GridStore::RowBlocks cut = m_store.CutRows(from, count);
    // CutRows(10, 3) sends (10, -3): old row 13 is now row 10, and the last three rows are blank.
    emit RowsShifted(from, -count);
    return cut;
}

void TableDocument::PasteRows(int at, GridStore::RowBlocks &&rows)
{
    // Read before the blocks are handed over, as rows may hold nothing afterwards.
    const int count = rows.Count();
    m_store.PasteRows(at, std::move(rows));
    emit RowsShifted(at, count);
}

QString TableDocument::Path() const
{
    return m_name.isEmpty() ? QString() : feedtext::JoinPath(m_folder, m_name);
}

void TableDocument::Record(UndoStep *step)
{
    m_history->push(step);
    emit UnsavedChanged();
}

void TableDocument::ForgetHistory()
{
    m_history->clear();
    // Goes after the history, whose steps change these documents; pointers from LinkedDocument are
    // invalid from here on.
    m_linked.clear();
    m_changedOutsideHistory = false;
    emit UnsavedChanged();
}

// Linked documents keep their own state, so HasUnsavedEdits stays true while one of them has
// edits.
void TableDocument::MarkSaved()
{
    m_history->setClean();
    m_changedOutsideHistory = false;
    emit UnsavedChanged();
}

void TableDocument::LoseHistory()
{
    m_history->clear();
    // The steps that moved the linked documents are gone with it.
    for (const auto &doc : m_linked)
        doc->LoseHistory();
    // Needed because an emptied history alone could not tell that the table differs from its file.
    m_changedOutsideHistory = true;
    emit UnsavedChanged();
}

bool TableDocument::HasUnsavedEdits() const
{
    return m_changedOutsideHistory || !m_history->isClean()
           || std::any_of(m_linked.begin(), m_linked.end(), [](const auto &doc) { return doc->HasUnsavedEdits(); });
}

TableDocument *TableDocument::LinkedDocument(const QString &name) const
{
    for (const auto &doc : m_linked) {
        if (doc->FileName() == name)
            return doc.get();
    }
    return nullptr;
}

TableDocument *TableDocument::AddLinkedDocument(std::unique_ptr<TableDocument> doc)
{
    connect(doc.get(), &TableDocument::UnsavedChanged, this, &TableDocument::UnsavedChanged);
    m_linked.push_back(std::move(doc));
    // The pointer survives growth of the vector, which moves only the owning pointers.
    return m_linked.back().get();
}

int TableDocument::LastNamedField() const
{
    int last = 0;
    for (int c = 1; c < ColCount(); ++c) {
        if (!m_store.CellIsEmpty(c, 0))
            last = c;
    }
    return last;
}

// A blank header between named ones gives an empty string, so names[i] is always column i + 1.
QStringList TableDocument::FieldNames() const
{
    QStringList names;
    const int last = LastNamedField();
    for (int c = 1; c <= last; ++c)
        names << QString::fromUtf8(m_store.CellUtf8(c, 0)).trimmed();
    return names;
}

int TableDocument::RowAfterValues() const
{
    int last = 0;
    for (int r = 1; r < RowCount(); ++r) {
        if (!m_store.RowIsEmpty(r))
            last = r;
    }
    // A table without data gives 1, just below the header; a filled last row gives RowCount(),
    // which is not yet a row.
    return last + 1;
}

// The leftmost match wins, and case counts.
int TableDocument::ColumnNamed(const char *name) const
{
    for (int c = 1; c < ColCount(); ++c) {
        if (Cell(c, 0).trimmed() == QLatin1String(name))
            return c;
    }
    return 0;
}
