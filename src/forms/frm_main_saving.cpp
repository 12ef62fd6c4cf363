// Writing the table back to its file: the window chooses where (the changed
// folder, or over the file when asked) and tells how it went; the document
// writes (see TableDocument::Save).
//
// The lines never go through the scratch buffer Memo2, so rows that copy mode
// holds there survive a save.
#include "forms/frm_main_form.h"

#include "forms/ui_helpers.h"
#include "io/changed_folder.h"
#include "io/feed_text.h"
#include "platform/gui/directory_list.h"
#include "platform/gui/string_grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

void TForm1::btn_saveClick(QObject *)
{
    SaveTable();
}

bool TForm1::SaveTable()
{
    const QString name = cmb_filename->currentText();
    if (grid1->RowCount() <= 1 || name.contains(QStringLiteral("ＧＴＦＳファイルを")))
        return false;
    // A table that holds less than its file would cut the file short; after
    // an empty file it still holds the file before, which must not take the
    // empty file's place.
    if (!TableIsComplete) {
        ShowMessage(ChosenFileIsEmpty ? QStringLiteral("×選んだファイルは空のため、表は前のファイルのままです。保存できません。")
                                      : QStringLiteral("×ファイルを最後まで読み込めなかったため、保存できません。"));
        return false;
    }

    const QString folder = dir1->Directory();
    const QString inPlace = feedtext::JoinPath(folder, name);
    const bool overwrite = chk_uwagaki->isChecked();
    QString target = folder;
    QString path = inPlace;
    if (!inPlace.contains(QStringLiteral("(変更)") + QDir::separator()) && !overwrite) {
        // A volume's root keeps its separator, so its changed folder lies inside it.
        target = changedfolder::ChangedFolderOf(folder);
        path = feedtext::JoinPath(target, name);
        // A folder that cannot be made shows as the write failing.
        QDir().mkpath(target);
    }

    // A file saved in the changed folder that the table was not read from
    // is the user's earlier work: it is replaced only when the user says so.
    if (!MayReplaceSavedFile(path))
        return false;

    btn_save->setEnabled(false);
    ShowStatus(QStringLiteral("保存中です"));

    // Files changed with the table (a trip copied changes trips.txt too) go
    // into the same folder, saved together with it or not at all.
    std::vector<TableDocument::SaveTarget> targets{{Document, path}};
    QStringList names{name};
    for (const auto &linked : Document->LinkedDocuments()) {
        if (!linked->HasUnsavedEdits())
            continue;
        targets.push_back({linked.get(), feedtext::JoinPath(target, linked->FileName())});
        names << linked->FileName();
    }
    QString failedPath;
    const bool written = (targets.size() == 1 ? Document->Save(path) : TableDocument::SaveTogether(targets, &failedPath))
                         == TableDocument::SaveOutcome::Saved;
    HideStatus();
    repaint();
    // The table now stands for the file it was saved to.
    if (written)
        SetTableSource(name, path);

    if (!written && targets.size() > 1)
        ShowMessage(QStringLiteral("×ファイルを書き込めません。他のプログラムで開いていないか確認しましょう。\n"
                                   "「%1」を書き込めなかったため、「%2」のどれも保存していません。")
                        .arg(QFileInfo(failedPath).fileName(), names.join(QStringLiteral("」「"))));
    else if (!written)
        ShowMessage(QStringLiteral("×ファイルを書き込めません。他のプログラムで開いていないか確認しましょう。"));
    else if (overwrite)
        ShowMessage(QStringLiteral("◎フォルダ 「%1」に、\n　「%2」 を上書き保存しました。").arg(folder, names.join(QStringLiteral("」「"))));
    else
        ShowMessage(QStringLiteral("◎変更フォルダ 「%1」に、\n　「%2」 を保存しました。").arg(target, names.join(QStringLiteral("」「"))));
    btn_save->setEnabled(true);
    return written;
}
