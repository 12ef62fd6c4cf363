// The checker's certain mends in the window: "修正" on a finding of the page
// "チェック結果" and "安全な修正をすべて適用" for every one of the last check.
//
// The mends are worked out anew from the files as they are saved (what the
// last check read), after the question about the table's unsaved edits. A
// mend of the one file the table shows is made on the table as one step of
// its history (undone whole, saved into the changed folder as every edit);
// any other is written into the changed folder as one set of files, all or
// none, after a question that names them. Either way the feed is checked
// again, with the table's edits read in place of its saved file.
#include "forms/frm_main_form.h"

#include "feed/edition_choice.h"
#include "feed/safe_fix.h"
#include "feed/safe_fix_table.h"
#include "forms/check_runner.h"
#include "forms/findings_page.h"
#include "forms/list_message_box.h"
#include "forms/ui_helpers.h"
#include "io/feed_source.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

void TForm1::ApplySafeFixes(const check::Finding *Finding)
{
    const QString checked = TabSheet4->CheckedPath();
    if (checked.isEmpty() || TabSheet4->CheckedZip()) {
        ShowMessage(QStringLiteral("×zipファイルは直せません。フォルダをチェックしてから直してください。"));
        return;
    }
    if (CheckRunner1->Running()) {
        ShowMessage(QStringLiteral("×チェックが終わってから直してください。"));
        return;
    }
    // Worked out from the saved files: the table's edits are settled first.
    if (!MayDropTable())
        return;
    const feed::FixScope scope = Finding ? feed::FixScope::Of(*Finding) : feed::FixScope{};
    const feed::FixPlan plan = feed::PlanFeedFixes(checked, SavedEditionChoice(checked), scope);
    if (!plan.ok) {
        ShowMessage(plan.error);
        return;
    }
    if (Finding) {
        // The finding must still be what the files hold.
        const bool still = std::any_of(plan.check.findings.begin(), plan.check.findings.end(), [&](const check::Finding &f) {
            return f.code == Finding->code && f.file == Finding->file && f.record == Finding->record
                   && f.column == Finding->column;
        });
        if (!still) {
            ShowMessage(QStringLiteral("×チェックの後でファイルが変わっています。もう一度チェックします。"));
            StartBuiltinCheck(checked);
            return;
        }
    }
    if (plan.Empty()) {
        ShowMessage(QStringLiteral("◎安全に修正できるものはありません。"));
        return;
    }
    const QString counts = plan.CountLines().join(QStringLiteral("、"));

    // The one file the table shows, read from where the check read it.
    const feed::FileFix &only = plan.files.front();
    const QString fileFolder = io::FolderOfFile(checked, only.file);
    const bool inTable = plan.files.size() == 1 && !only.beyondCells && TableIsComplete && !HasUnsavedEdits()
                         && TableFileName() == only.file && !TablePath().isEmpty()
                         && QDir::cleanPath(QFileInfo(TablePath()).absolutePath())
                                == QDir::cleanPath(QFileInfo(fileFolder).absoluteFilePath());
    if (inTable && feed::ApplyFixToTable(*Document, only, QStringLiteral("安全な修正"))) {
        ShowMessage(QStringLiteral("◎%1 を直しました（%2）。「元に戻す」で戻せます。保存すると変更フォルダに書き込みます。")
                        .arg(only.file, counts));
        StartBuiltinCheck(checked, {{only.file, Document->SavedBytes()}});
        return;
    }

    QStringList names, standing;
    for (const feed::FileFix &f : plan.files) {
        names << f.file;
        if (QFileInfo::exists(QDir(plan.changedFolder).filePath(f.file)))
            standing << f.file;
    }
    // The saved work it replaces first; the mends scroll under it.
    const QString warning = standing.isEmpty() ? QString()
                                               : QStringLiteral("変更フォルダに保存した「%1」は、それを直したものに置き換わります。")
                                                     .arg(standing.join(QStringLiteral("」「")));
    if (!AskToWrite(this, warning,
                    QStringLiteral("次の修正をして、変更フォルダ「%1」に「%2」を書き込みます。")
                        .arg(QDir::toNativeSeparators(plan.changedFolder), names.join(QStringLiteral("」「"))),
                    plan.CountLines()))
        return;
    QString failed;
    if (!feed::WriteFixes(plan, &failed)) {
        ShowMessage(QStringLiteral("×ファイル「%1」を書き込めません。何も書き込みませんでした。").arg(QDir::toNativeSeparators(failed)));
        return;
    }
    // The table shows a written file: it is read again, from the changed folder.
    if (TableIsComplete && names.contains(TableFileName()) && !HasUnsavedEdits()) {
        m_nextSource = OpenSource::Changed;
        cmb_filenameChange(cmb_filename);
        m_nextSource = OpenSource::Ask;
    }
    ShowMessage(QStringLiteral("◎変更フォルダ「%1」に「%2」を書き込みました（%3）。")
                    .arg(QDir::toNativeSeparators(plan.changedFolder), names.join(QStringLiteral("」「")), counts));
    StartBuiltinCheck(checked);
}
