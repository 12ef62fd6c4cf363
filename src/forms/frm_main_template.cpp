// The new feed template: a folder "新規GTFS" on the desktop holding one file per
// section of the help table, each with only the header line of its file.
#include "forms/frm_main_form.h"

#include "data/help_table.h"
#include "forms/ui_helpers.h"
#include "platform/gui/directory_list.h"
#include "platform/gui/drive_combo.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QStandardPaths>

void TForm1::btn_createClick(QObject *)
{
    const QString question = QStringLiteral("デスクトップ上に「新規GTFS」フォルダを作成します。\n"
                                            "（既に存在する場合、フォルダの中身は初期化されます）");
    if (ConfirmBox(QStringLiteral("確認"), question, 2) != 1)
        return;
    Memo_help->hide();

    const QString desktop = DesktopDir();
    if (desktop.isEmpty()) {
        ShowMessage(QStringLiteral("×デスクトップのフォルダが見つかりませんでした。"));
        return;
    }
    const QString folder = desktop + QDir::separator() + QStringLiteral("新規GTFS");
    if (!QDir().mkpath(folder)) {
        ShowMessage(QStringLiteral("×フォルダ「%1」を作成できませんでした。").arg(folder));
        return;
    }

    // The header lines go through a buffer of this command's own: the shared
    // scratch buffer may hold rows that copy mode is keeping for the user.
    // The chosen edition's files; with 自動 the newest edition's.
    LineBuffer table;
    const int chosen = ChosenEdition();
    if (chosen == int(Edition::First)) {
        for (int i = 0; i < Memo_gtfs_help_data.Count(); ++i)
            table.Add(Memo_gtfs_help_data[i]);
    } else {
        for (const QString &line : EditionHelpLines(chosen == 0 ? kNewestEdition : Edition(chosen)))
            table.Add(line);
    }
    LineBuffer header;
    for (const TemplateFile &file : TemplateFiles(table)) {
        const QString path = folder + QDir::separator() + file.name;
        header.Clear();
        header.Add(file.header);
        if (!header.SaveToFile(path, LineBuffer::Encoding::Ansi)) {
            ShowMessage(QStringLiteral("×ファイル「%1」を書き込めませんでした。").arg(path));
            return;
        }
    }

    // The template's folder follows the edition it was made by.
    SaveEditionChoice(folder, chosen);
    if (!dir1->setDirectory(folder)) {
        ShowMessage(QStringLiteral("×フォルダ「%1」を開けませんでした。").arg(folder));
        return;
    }
    DriveComboBox1->setDrive(folder);
}

QString DesktopDir()
{
    return QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}
