// Field commands: swap with the right neighbour, delete, add. A field moves
// whole: its name in the header row, its cells and its column width.
#include "forms/frm_main_form.h"

#include "forms/disabled_window.h"
#include "forms/frm_feeld_add_form.h"
#include "forms/ui_helpers.h"
#include "platform/feed_text.h"
#include "platform/gui/string_grid.h"

#include <QFrame>
#include <QLineEdit>

namespace {

// Cuts the characters with codes up to 32 from both ends; the ideographic
// space stays.
QString TrimControls(const QString &s)
{
    qsizetype begin = 0, end = s.size();
    while (begin < end && s[begin].unicode() <= 32)
        ++begin;
    while (end > begin && s[end - 1].unicode() <= 32)
        --end;
    return s.mid(begin, end - begin);
}

} // namespace

void TForm1::menu_rightClick(QObject *)
{
    DisabledWindow disabled(this);
    try {
        const int col = grid1->Col();
        if (col < 1 || grid1->ColCount() < 2 || col >= grid1->ColCount() - 1)
            return;
        const int width = grid1->ColWidths(col);
        grid1->setColWidths(col, grid1->ColWidths(col + 1));
        grid1->setColWidths(col + 1, width);
        grid1->Store().SwapColumns(col, col + 1);
        grid1->NotifyAllChanged();
    } catch (...) {
        // Table commands report nothing; the table keeps what was done.
    }
}

void TForm1::menu_feeld_DelClick(QObject *)
{
    DisabledWindow disabled(this);
    try {
        const int col = grid1->Col();
        if (col < 1)
            return;
        const QString name = grid1->Cells(col, 0);
        if (!TrimControls(name).isEmpty()
            && ConfirmBox(QStringLiteral("確認"), QStringLiteral("「") + name + QStringLiteral("」 を本当に削除しますか？"),
                          2) != 1)
            return;

        // The fields to the right move one column left with their widths; the
        // last column is left blank at the default width.
        const int count = grid1->ColCount();
        for (int c = col; c < count - 1; ++c)
            grid1->setColWidths(c, grid1->ColWidths(c + 1));
        grid1->setColWidths(count - 1, grid1->DefaultColWidth());
        GridStore &store = grid1->Store();
        store.RemoveColumnAt(col);
        store.SetColCount(count);
        grid1->NotifyAllChanged();
        // One field always stays, even when blank.
        if (count >= 3)
            grid1->setColCount(count - 1);
    } catch (...) {
    }
}

void TForm1::menu_add_fieldClick(QObject *)
{
    // The loader takes at most 50 fields, so a table with more would make a
    // file that the program refuses to save after opening it again.
    if (grid1->ColCount() - 1 >= feedtext::kMaxFields) {
        ShowMessage(QStringLiteral("×フィールドは%1個までです。これ以上は追加できません。").arg(feedtext::kMaxFields));
        return;
    }
    DisabledWindow disabled(this);
    if (frm_feeld_add->exec() != 1)
        return;
    try {
        const int col = grid1->Col();
        const int count = grid1->ColCount();
        grid1->setColCount(count + 1);
        // The current field and those to its right move one column right with
        // their widths; the current column keeps its width.
        for (int c = count; c > col; --c)
            grid1->setColWidths(c, grid1->ColWidths(c - 1));
        GridStore &store = grid1->Store();
        store.InsertColumnAt(col);
        store.SetColCount(count + 1);
        grid1->NotifyAllChanged();
        grid1->setCells(col, 0, TrimControls(frm_feeld_add->Edit_name->text()));
    } catch (...) {
    }
    disabled.Enable();
    Panel1->setFocus();
}
