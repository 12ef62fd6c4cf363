// The feed table as a document of its own, without widgets: its cells (the
// grid store), the text of the file they came from (the line buffer the
// loaded rows refer to), the file's folder and name, whether the file was
// read whole, and the edit history with its clean state. Loading and saving
// are functions of the document; a grid shows a document and follows its
// signals, so everything here can be driven and measured without a window.
#pragma once

#include "document/edit_history.h"
#include "io/feed_file.h"
#include "document/grid_store.h"
#include "io/line_buffer.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TableDocument : public QObject
{
    Q_OBJECT
public:
    // Width of a column that was never given one, in pixels.
    static constexpr int kDefaultColWidth = 60;
    // Steps the history keeps at most; the oldest go first. Big steps hold
    // only what they moved, so a full history stays small next to the table.
    static constexpr int kHistorySteps = 1000;

    explicit TableDocument(int cols = 50, int rows = 100, QObject *parent = nullptr);
    ~TableDocument() override;

    // --- cells and sizes ---------------------------------------------------
    // Direct access for the bulk commands; they announce what they changed
    // with the Notify* calls.
    GridStore &Store() { return m_store; }
    const GridStore &Store() const { return m_store; }
    int ColCount() const { return m_store.ColCount(); }
    int RowCount() const { return m_store.RowCount(); }
    void SetColCount(int n);
    void SetRowCount(int n);
    // Column 0 as the store gives it: a position's own text, not its label.
    QString Cell(int c, int r) const { return m_store.Cell(c, r); }
    // Cells outside the table are left alone.
    void SetCell(int c, int r, const QString &text);
    // The column whose header (trimmed) is name; 0 when none has it.
    int ColumnNamed(const char *name) const;
    // The last column whose header holds a name (the file's header ends
    // there); 0 when none does.
    int LastNamedField() const;
    // The header's names, trimmed, up to LastNamedField.
    QStringList FieldNames() const;
    // The row after the last that holds anything: where rows are added, below
    // the blank rows the grid keeps.
    int RowAfterValues() const;
    // Whether position r shows its label (see GridStore::SetLabelled).
    void SetLabelled(int r, bool on);
    // Column widths in pixels, column 0 (the row labels) included; a width
    // outside the table is ignored.
    int ColWidth(int c) const;
    void SetColWidth(int c, int width);
    // Empties every cell (labels and header too); sizes and widths stay.
    void ClearCells();
    // Row blocks out of and back into the table (see GridStore::CutRows and
    // PasteRows), announced; the row count stays.
    GridStore::RowBlocks CutRows(int from, int count);
    void PasteRows(int at, GridStore::RowBlocks &&rows);

    void NotifyRowsChanged(int first, int last) { emit RowsChanged(first, last); }
    void NotifyRowsShifted(int first, int delta) { emit RowsShifted(first, delta); }
    void NotifyAllChanged() { emit AllChanged(); }
    // A step made (c, r) the cell it changed: a view makes it current.
    void ShowCell(int c, int r) { emit CellShown(c, r); }

    // --- the file ----------------------------------------------------------
    // The file's lines as read (the rows of a loaded table refer to them).
    LineBuffer &Text() { return m_text; }
    const LineBuffer &Text() const { return m_text; }
    QString Folder() const { return m_folder; }
    QString FileName() const { return m_name; }
    QString Path() const;
    // Whether the last load read its file whole (a partial table is never
    // saved), and whether the chosen file held nothing, so that the table
    // still holds the file before it. The window's flags of the same names
    // refer to these.
    bool TableIsComplete = true;
    bool ChosenFileIsEmpty = false;

    enum class LoadOutcome {
        Loaded,       // the table holds the file
        Unreadable,   // missing, unreadable, not text, or refused: the table stays, the text is gone
        Empty,        // nothing in the file: the table stays as it was
        Broken,       // a record the table cannot take: the rows before it are in
    };
    struct LoadResult
    {
        LoadOutcome outcome = LoadOutcome::Unreadable;
        int records = 0;   // records read, the header's included
    };
    // What a load tells and asks on the way. Every part may be left unset.
    struct LoadHooks
    {
        // Whether a file that is not UTF-8 may be read as what it looks like
        // (Shift_JIS or UTF-16); refused when unset.
        std::function<bool(feedfile::TextKind kind)> confirmEncoding;
        // How far reading the file has come.
        feedfile::Progress reading;
        // The file holds lines: the table is about to be emptied and filled.
        std::function<void()> filling;
        // The table was emptied: a moment to show it.
        std::function<void()> emptied;
        // Line done of lines is being filled in; called for every record.
        std::function<void(qint64 done, qint64 lines)> step;
    };
    // Reads folder/name into the table. The history starts anew when the
    // table is filled; the table is then complete unless a value had to be
    // cut or a record was broken.
    LoadResult Load(const QString &folder, const QString &name, const LoadHooks &hooks = {});

    enum class SaveOutcome {
        Saved,
        Refused,   // the table does not hold its file whole
        Failed,    // the file could not be written completely; it stays as it was
    };
    // Writes the table's non-empty rows to path as UTF-8 with a byte order
    // mark and CR LF line ends, through a temporary file that takes the old
    // one's place only once complete. A success makes the table clean.
    SaveOutcome Save(const QString &path);
    // Saves each document to its path as Save does, all or none: every file
    // is written whole before any old one is replaced, and those replaced
    // are put back when a later one cannot be. On failure failedPath names
    // the file that could not be written; no document counts as saved.
    struct SaveTarget
    {
        TableDocument *document;
        QString path;
    };
    static SaveOutcome SaveTogether(const std::vector<SaveTarget> &targets, QString *failedPath = nullptr);
    // The bytes Save would write, held in memory: what the feed's other
    // views read in place of the file while the table's edits are unsaved.
    QByteArray SavedBytes() const;

    // --- history -----------------------------------------------------------
    EditHistory *History() const { return m_history; }
    // Adds a step whose change is already made.
    void Record(UndoStep *step);
    // Forgets the history: the table as it now is counts as loaded.
    void ForgetHistory();
    // The table as it now is counts as saved.
    void MarkSaved();
    // A command failed halfway: its change is in the table but not in the
    // history, which cannot be trusted any more; the table counts as changed.
    void LoseHistory();
    // Whether the table holds edits made since the last load or save (its
    // own, or a linked document's).
    bool HasUnsavedEdits() const;

    // --- documents changed with this one --------------------------------------
    // Documents of other files of the same feed that steps of this history
    // change together with this table (a trip copied writes trips.txt with
    // stop_times.txt): each keeps its own history, moved by those steps only;
    // they are saved with this table and dropped when its history starts
    // anew.
    TableDocument *LinkedDocument(const QString &name) const;
    TableDocument *AddLinkedDocument(std::unique_ptr<TableDocument> doc);
    const std::vector<std::unique_ptr<TableDocument>> &LinkedDocuments() const { return m_linked; }

signals:
    // Around a change of the column or row count (from old to now).
    void ColCountAboutToChange(int old, int now);
    void ColCountChanged(int old, int now);
    void RowCountAboutToChange(int old, int now);
    void RowCountChanged(int old, int now);
    void ColWidthChanged(int col, int width);
    void CellChanged(int col, int row);
    // The data cells of rows first to last.
    void RowsChanged(int first, int last);
    // The data cells from row first to the last row moved by delta rows
    // (down when positive); what came in at the open end is new.
    void RowsShifted(int first, int delta);
    // Every cell, header and labels.
    void AllChanged();
    void CellsAboutToClear();
    void CellShown(int col, int row);
    // HasUnsavedEdits() may have changed.
    void UnsavedChanged();

private:
    GridStore m_store;
    LineBuffer m_text;
    std::vector<int> m_widths;   // by column; [0] unused
    int m_labelWidth = kDefaultColWidth;
    QString m_folder;
    QString m_name;
    EditHistory *m_history;
    bool m_changedOutsideHistory = false;
    std::vector<std::unique_ptr<TableDocument>> m_linked;
};
