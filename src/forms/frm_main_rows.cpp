// Row commands: append, insert, insert a copy, delete, and the deletion of
// the rows selected in copy mode. Each is one step of the undo history.
//
// Rows move as handles in the grid's storage, so an insert or delete at the
// top of a million-row table costs a pointer shift, not a copy of every cell;
// a deleted row's handle goes into its undo step. Row labels belong to
// positions and are not part of a row, so they stay put.
#include "forms/frm_main_form.h"

#include "forms/disabled_window.h"
#include "platform/gui/string_grid.h"
#include "document/undo_commands.h"

#include <QApplication>
#include <QEvent>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// The main window disabled for the duration of a row command, without the
// cost of showing it. Disabling and enabling a window makes every widget in
// it order a repaint, and the grid, which loses the keyboard focus to the
// disabled window and gets it back, orders one of itself; on a big table that
// costs several times the command itself. The window is enabled again before
// anything can be drawn, so those repaints would only show the window as it
// already is: the change events are held back. (The grid's cell editor, when
// one holds the focus, still hears of its focus.)
class QuietlyDisabled
{
public:
    explicit QuietlyDisabled(QWidget *window)
        : m_quiet(qobject_cast<StringGrid *>(window->focusWidget()))
    {
        qApp->installEventFilter(&m_quiet);
        m_disabled.emplace(window);
    }
    ~QuietlyDisabled()
    {
        m_disabled.reset();
        qApp->removeEventFilter(&m_quiet);
    }
    QuietlyDisabled(const QuietlyDisabled &) = delete;
    QuietlyDisabled &operator=(const QuietlyDisabled &) = delete;

private:
    class SwallowChanges : public QObject
    {
    public:
        explicit SwallowChanges(QWidget *grid) : m_grid(grid) {}

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            switch (event->type()) {
            case QEvent::EnabledChange:
                return true;
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                return m_grid && watched == m_grid;
            default:
                return false;
            }
        }

    private:
        QWidget *m_grid;
    };
    SwallowChanges m_quiet;
    std::optional<DisabledWindow> m_disabled;
};

} // namespace

void TForm1::btn_add_yClick(QObject *Sender)
{
    auto step = std::make_unique<AppendRowStep>(Document, grid1->Col());
    step->Apply();
    if (Sender)
        grid1->setRow(grid1->RowCount() - 1);
    RecordStep(step.release());
    grid1->setFocus();
}

void TForm1::menu_insClick(QObject *Sender)
{
    {
        QuietlyDisabled disabled(this);
        try {
            // Appends a blank row and moves it to the current row; a copy
            // insert then copies the row below into it.
            auto step = std::make_unique<InsertRowStep>(Document, grid1->Col(), grid1->Row(), Sender != menu_ins);
            step->Apply();
            RecordStep(step.release());
        } catch (...) {
            // Table commands report nothing; the table keeps what was done.
            LoseHistory();
        }
    }
    // The grid has the focus after an insert, which a disabled window cannot
    // give it.
    grid1->setFocus();
}

void TForm1::btn_DelClick(QObject *)
{
    QuietlyDisabled disabled(this);
    try {
        const int current = grid1->Row();
        const int rows = grid1->RowCount();
        if (current < 1 || current >= rows)
            return;
        // The current row's block goes into the step, the rows below move
        // up, and the last row is removed (or left blank as the only one).
        auto step = std::make_unique<DeleteRowsStep>(Document, grid1->Col(), current, 1);
        step->Apply();
        RecordStep(step.release());
    } catch (...) {
        // Table commands report nothing; the table keeps what was done.
        LoseHistory();
    }
}

void TForm1::DeleteSelectedRows(QObject *)
{
    const GridRect selection = grid1->Selection();
    const int top = std::max(selection.Top, 1);
    const int bottom = std::min(selection.Bottom, grid1->RowCount() - 1);
    if (top > bottom)
        return;
    {
        QuietlyDisabled disabled(this);
        try {
            auto step = std::make_unique<DeleteRowsStep>(Document, grid1->Col(), top, bottom - top + 1);
            step->Apply();
            RecordStep(step.release());
        } catch (...) {
            LoseHistory();
        }
    }
    // The selection shrinks to the row that now stands where the block began.
    grid1->MoveTo(grid1->Col(), top);
}

void TForm1::menu_ins_copyClick(QObject *)
{
    {
        QuietlyDisabled disabled(this);
        try {
            menu_insClick(menu_ins_copy);
        } catch (...) {
            // Swallowed, as every table command does.
        }
    }
    grid1->setFocus();
}
