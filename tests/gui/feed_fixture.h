// Feed folders written by the tests, and the road of one file through the real
// window: choose the folder, pick a file, load it, save it.
#pragma once

#include "gui_helpers.h"

#include "forms/frm_main_form.h"
#include "platform/gui/directory_list.h"
#include "platform/gui/string_grid.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QString>

// Makes folder the open folder; when it already is, refreshes it so that the
// chooser lists the files written since.
inline void OpenFolder(TForm1 &f, const QString &folder)
{
    const QString native = QDir::toNativeSeparators(QDir::cleanPath(folder));
    if (f.dir1->Directory() == native)
        f.BitBtn1Click(f.BitBtn1);
    else
        f.dir1->setDirectory(folder);
}

// Picks name in the chooser as the user does and loads it; the text of the
// message box the load opened, if any, comes back.
inline QString PickFile(TForm1 &f, const QString &name)
{
    const int i = f.cmb_filename->findText(name);
    if (i < 0)
        return QStringLiteral("<not offered: %1>").arg(name);
    f.cmb_filename->setCurrentIndex(i);
    return AnswerNextModal([&] { f.cmb_filenameChange(f.cmb_filename); }).text;
}

// Picks name as PickFile does, answering the boxes the load opens with
// buttons in turn; the texts of all of them come back.
inline QStringList PickFileAnswering(TForm1 &f, const QString &name, const QStringList &buttons)
{
    const int i = f.cmb_filename->findText(name);
    if (i < 0)
        return {QStringLiteral("<not offered: %1>").arg(name)};
    f.cmb_filename->setCurrentIndex(i);
    QStringList texts;
    for (const ModalAnswer &a : AnswerModals([&] { f.cmb_filenameChange(f.cmb_filename); }, buttons))
        texts << a.text;
    return texts;
}

// Writes bytes as folder/name, opens the folder and loads the file: the file
// just written, also when the changed folder holds a saved file of that name.
inline QString LoadBytes(TForm1 &f, const QString &folder, const QString &name, const QByteArray &bytes)
{
    WriteFile(QDir(folder).filePath(name), bytes);
    OpenFolder(f, folder);
    QStringList texts = PickFileAnswering(f, name, {QStringLiteral("元のファイルを開く")});
    if (!texts.isEmpty() && texts.first().startsWith(QStringLiteral("変更フォルダに保存した「")))
        texts.removeFirst();
    return texts.value(0);
}

// Runs the save as the user does, replacing a file saved before in the
// changed folder when asked; the text of its message box, if any.
inline QString Save(TForm1 &f)
{
    QStringList texts;
    for (const ModalAnswer &a : AnswerModals([&] { f.btn_saveClick(f.btn_save); }, {QStringLiteral("上書き")}))
        texts << a.text;
    if (!texts.isEmpty() && texts.first().startsWith(QStringLiteral("変更フォルダに保存した「")))
        texts.removeFirst();
    return texts.value(0);
}

inline const QString kReadFailure = QStringLiteral("×ファイルを正常に読めません。\n（他のプログラムに開かれていたり、GTFSではなかったり）");
inline const QString kBadFile = QStringLiteral("×ファイルに異常があります。\n（または、プログラムのバグかも・・・）");
inline const QString kPartialTable = QStringLiteral("×ファイルを最後まで読み込めなかったため、保存できません。");
inline const QString kEmptyFileTable = QStringLiteral("×選んだファイルは空のため、表は前のファイルのままです。保存できません。");
inline const QString kWriteFailure = QStringLiteral("×ファイルを書き込めません。他のプログラムで開いていないか確認しましょう。");
inline const QString kFilePrompt = QStringLiteral("ここからＧＴＦＳファイルを選んでください。");
// The question before a file that is not UTF-8 is read as encoding.
inline QString EncodingQuestion(const QString &name, const QString &encoding)
{
    return QStringLiteral("「%1」は UTF-8 ではなく、%2 で書かれているようです。\n%2 として読み込みますか？\n"
                          "（保存するときは UTF-8 で書き込みます）")
        .arg(name, encoding);
}
