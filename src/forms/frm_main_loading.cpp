// Reading the chosen feed file into the table: the document reads it (see
// TableDocument::Load); the window asks about an encoding that is not UTF-8,
// shows the status and the messages, and stays alive while a big file loads
// (LoadProgress).
#include "forms/frm_main_form.h"

#include "forms/load_progress.h"
#include "forms/ui_helpers.h"
#include "io/feed_file.h"
#include "io/feed_text.h"
#include "platform/gui/directory_list.h"
#include "platform/gui/string_grid.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPlainTextEdit>

namespace {

const QString kPromptMark = QStringLiteral("ＧＴＦＳファイルを");

// Asks whether a file that is not UTF-8 may be read as what it looks like.
QString EncodingQuestion(const QString &name, feedfile::TextKind kind)
{
    const QString encoding = kind == feedfile::TextKind::Utf16 ? QStringLiteral("UTF-16") : QStringLiteral("Shift_JIS");
    return QStringLiteral("「%1」は UTF-8 ではなく、%2 で書かれているようです。\n%2 として読み込みますか？\n"
                          "（保存するときは UTF-8 で書き込みます）")
        .arg(name, encoding);
}

} // namespace

void TForm1::cmb_filenameChange(QObject *Sender)
{
    // The question names the table's file and "保存" saves it under that
    // name, so the chooser goes back to it while the user answers.
    const int picked = cmb_filename->currentIndex();
    if (m_dropAgreed == 0 && HasUnsavedEdits()) {
        SelectTableFileQuietly();
        if (!MayDropTable())
            return;
        cmb_filename->setCurrentIndex(picked);
    }
    Memo_help->hide();
    Memo_gtfs_help->clear();
    btn_gtfs_openClick(Sender);
    if (grid1->ColCount() >= 2 && grid1->RowCount() >= 2) {
        grid1->setCol(1);
        grid1->setRow(1);
    }
}

void TForm1::btn_gtfs_openClick(QObject *Sender)
{
    const QString name = cmb_filename->currentText();
    if (name.contains(kPromptMark)) {
        ClearTable();
        SetTableSource(QString(), QString());
        return;
    }

    // Reading takes the first part of the progress bar, filling the table
    // the rest.
    LoadProgress progress(*this);
    progress.SetPart(0, 300);
    TableDocument::LoadHooks hooks;
    hooks.confirmEncoding = [&](feedfile::TextKind kind) {
        return ConfirmBox(QStringLiteral("確認"), EncodingQuestion(name, kind), 102) == 6;
    };
    hooks.reading = [&](qint64 done, qint64 total) { progress.Check(done, total); };
    // The feed folder's file, or the one saved in its changed folder.
    const QString folder = PickedFileFolder(name);
    hooks.filling = [&] {
        ShowStatus(QStringLiteral("読み込み中です"));
        progress.SetPart(300, 1000);
        // From here on the table holds this file, whole or in part.
        SetTableSource(name, feedtext::JoinPath(folder, name));
    };
    hooks.emptied = [&] {
        grid1->RepaintNow();
        QCoreApplication::processEvents();
    };
    hooks.step = [&](qint64 done, qint64 lines) { progress.Step(done, lines); };
    const TableDocument::LoadResult loaded = Document->Load(folder, name, hooks);
    switch (loaded.outcome) {
    case TableDocument::LoadOutcome::Unreadable:
        HideStatus();
        ShowMessage(QStringLiteral("×ファイルを正常に読めません。\n（他のプログラムに開かれていたり、GTFSではなかったり）"));
        return;
    case TableDocument::LoadOutcome::Empty:
        HideStatus();
        return;
    case TableDocument::LoadOutcome::Broken:
        ShowMessage(QStringLiteral("×ファイルに異常があります。\n（または、プログラムのバグかも・・・）"));
        HideStatus();
        return;
    case TableDocument::LoadOutcome::Loaded:
        break;
    }
    if (loaded.records == 1)
        btn_add_yClick(Sender);
    // Undo never reaches back into another file, nor takes back the loaded
    // table's own empty row.
    ForgetHistory();
    grid1->RepaintNow();
    HideStatus();
}
