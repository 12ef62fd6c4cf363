// Row commands: append, insert, insert a copy, delete.
//
// Rows move as handles in the grid's storage, so an insert or delete at the
// top of a million-row table costs a pointer shift, not a copy of every cell.
// Row labels belong to positions and are not part of a row, so they stay put.
#include "forms/frm_main_form.h"

#include "forms/disabled_window.h"
#include "platform/gui/string_grid.h"
#include "tools/line_tools.h"

#include <QApplication>
#include <QEvent>

#include <optional>

namespace {

// The main window disabled for the duration of a row command, without the
// cost of showing it. Disabling and enabling a window makes every widget in
// it order a repaint, which on a big table costs several times the command
// itself; the window is enabled again before anything can be drawn, so those
// repaints would only show the window as it already is.
class QuietlyDisabled
{
public:
    explicit QuietlyDisabled(QWidget *window)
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
    class SwallowEnabledChange : public QObject
    {
    protected:
        bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::EnabledChange; }
    };
    SwallowEnabledChange m_quiet;
    std::optional<DisabledWindow> m_disabled;
};

} // namespace

void TForm1::btn_add_yClick(QObject *Sender)
{
    const int last = grid1->RowCount();
    grid1->setRowCount(last + 1);
    grid1->setCells(0, last, PadNumber(last, 7, 2));
    if (Sender)
        grid1->setRow(last);
    grid1->setFocus();
}

void TForm1::menu_insClick(QObject *Sender)
{
    {
        QuietlyDisabled disabled(this);
        try {
            const int rows = grid1->RowCount();
            btn_add_yClick(nullptr);
            const int current = grid1->Row();
            if (current >= 1 && current < rows) {
                // The new blank last row takes the current row's place; the
                // rows from the current one down move one row lower.
                GridStore &store = grid1->Store();
                store.MoveRows(rows, 1, current);
                if (Sender != menu_ins)
                    store.CopyRow(current + 1, current);
                grid1->NotifyRowsChanged(current, rows);
            }
        } catch (...) {
            // Table commands report nothing; the table keeps what was done.
        }
    }
    // The append gave the grid the focus, which a disabled window cannot take.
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
        // The current row's cells go, the rows below move up, and the last
        // row is left blank.
        GridStore &store = grid1->Store();
        store.ClearRow(current);
        store.MoveRows(current, 1, rows - 1);
        grid1->NotifyRowsChanged(current, rows - 1);
        if (rows >= 3)
            grid1->setRowCount(rows - 1);
    } catch (...) {
        // Table commands report nothing; the table keeps what was done.
    }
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
