// Field commands: swap with the right neighbour, delete, add. A field moves
// whole: its name in the header row, its cells and its column width. Each
// command is one step of the undo history (undo_commands.h does the moving).
#include "forms/frm_main_form.h"

#include "forms/disabled_window.h"
#include "forms/frm_feeld_add_form.h"
#include "forms/ui_helpers.h"
#include "io/feed_text.h"
#include "platform/gui/string_grid.h"
#include "document/undo_commands.h"

#include <QFrame>
#include <QLineEdit>

#include <memory>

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
        auto step = std::make_unique<SwapFieldsStep>(Document, col, grid1->Row());
        step->Apply();
        RecordStep(step.release());
    } catch (...) {
        // Table commands report nothing; the table keeps what was done.
        LoseHistory();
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
        // step keeps the field's name, cells and width.
        auto step = std::make_unique<DeleteFieldStep>(Document, col, grid1->Row());
        step->Apply();
        RecordStep(step.release());
    } catch (...) {
        LoseHistory();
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
        auto step = std::make_unique<AddFieldStep>(Document, grid1->Col(), grid1->Row(),
                                                   TrimControls(frm_feeld_add->Edit_name->text()));
        step->Apply();
        RecordStep(step.release());
    } catch (...) {
        LoseHistory();
    }
    disabled.Enable();
    Panel1->setFocus();
}
