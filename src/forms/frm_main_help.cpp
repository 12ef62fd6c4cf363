// Field help: the lookup in the help table, the help pane that follows the
// current cell, and the replacement of the built-in table by gtfs_help.txt.
#include "forms/frm_main_form.h"

#include "data/help_table.h"
#include "forms/ui_helpers.h"
#include "platform/gui/string_grid.h"
#include "tools/program_files.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>

void TForm1::LoadHelpOverride()
{
    // Beside the program first, else in the user's data folder, where the
    // user of an installed program keeps it.
    const QString dir = FolderHolding(QStringLiteral("gtfs_help.txt"));
    const QString path = dir + QStringLiteral("gtfs_help.txt");
    if (dir.isEmpty() || !QFileInfo(path).isFile())
        return;
    // A failed load leaves the buffer as it was, so the built-in table stays in
    // force and start-up simply goes on after the user has been told.
    if (!Memo_gtfs_help_data.LoadFromFile(path, LineBuffer::Encoding::ByMark))
        ShowMessage(QStringLiteral("×ヘルプファイル「%1」を読み込めませんでした。内蔵の説明を使います。")
                        .arg(QDir::toNativeSeparators(path)));
}

void TForm1::grid1Click(QObject *)
{
    const QString help = FindFieldHelp(grid1->Cells(grid1->Col(), 0));
    Memo_gtfs_help->setPlainText(help);
    Memo_help->hide();
}

void TForm1::grid1MouseUp(QObject *Sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    grid1Click(Sender);
}

void TForm1::grid1SelectCell(QObject *Sender, int, int, bool &)
{
    grid1Click(Sender);
}

QString TForm1::FindFieldHelp(const QString &FieldName) const
{
    return FindFieldHelpIn(HelpTableInForce(), FieldName, cmb_filename->currentText());
}
