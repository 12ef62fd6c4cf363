// Checking a feed folder or a zipped feed. Both checks run the built-in
// checker, whose findings fill the page "チェック結果"
// (frm_main_checkresults.cpp). When the outside validator is installed beside
// the program, they also write the script "Chk.bat" there and start it; the
// validator writes its report "chk.html" there. We neither wait for it nor
// read what it reports. "Beside the program" is the program's folder while
// the program may write there, else the user's data folder for the program
// (tools/program_files.h).
#include "forms/frm_main_form.h"

#include "forms/ui_helpers.h"
#include "tools/check_script.h"
#include "io/whole_write.h"
#include "tools/line_tools.h"
#include "tools/program_files.h"
#include "platform/vbfunc.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

// Writes the script for feed beside the program and starts it. The script is
// built in a buffer of its own, so rows that copy mode keeps in the scratch
// buffer survive a check. Throws nothing; a script that cannot be written is
// simply not started.
void WriteAndStartCheck(const QString &feed)
{
    const QString dir = BesideProgramDir();
    const QString script = dir + QStringLiteral("Chk.bat");
    // The validator's folder where the user put it: beside the program, else
    // in the data folder; when it is in neither, the script names the folder
    // where the user can put it.
    QString validatorBase = FolderHolding(QStringLiteral("feedvalidator"));
    if (validatorBase.isEmpty())
        validatorBase = dir;
    if (!wholewrite::WriteFile(script, CheckScriptBytes(validatorBase, dir, feed)))
        return;
    ShellRun(CheckScriptCommandLine(script), 1);
}

} // namespace

void TForm1::ShowCheckerTexts()
{
    const bool validator = ValidatorInstalledBesideProgram();
    // Where the report goes, without creating the data folder for it.
    const QString folder = QDir::toNativeSeparators(ChooseBesideProgramDir(ExeDir(), UserDataDir()));
    const auto put = [](QLabel *label, const QString &text) {
        label->setText(text);
        label->adjustSize();
    };
    if (validator) {
        put(Label5, QStringLiteral("feedvalidatorでのチェック"));
        put(Label6, QStringLiteral("（全角文字のフォルダ禁止）"));
        put(Label10, QStringLiteral("FeedValidator(バージョン1.2.15)を利用してチェックします。"));
        put(Label16, QStringLiteral("チェック結果は英語で表示されます。"));
        put(Label12, QStringLiteral("使用しているブラウザが Google Chromeの場合は、右ボタンメニューからチェック結果を"
                                    "日本語に翻訳できるので便利です。"));
        put(Label18, QStringLiteral("※注意！\u3000このプログラム（Tamarack GTFS Editor）を日本語が入ったフォルダや"
                                    "デスクトップで実行しているとチェックできない場合があります。"));
        put(Label19, QStringLiteral("その場合、C:\\GTFS_Editor などの場所にプログラムを移動してください。"));
        btn_v_check->setToolTip(QString());
    } else {
        const QString where = QStringLiteral("結果は「チェック結果」ページと、%1 の chk.html に出ます。").arg(folder);
        put(Label5, QStringLiteral("内蔵のチェック機能で確認"));
        put(Label6, QStringLiteral("（レポートはchk.html）"));
        put(Label10, QStringLiteral("このプログラムに内蔵のチェック機能でチェックします。"));
        put(Label16, QStringLiteral("チェック結果は日本語で「チェック結果」ページに表示されます。"));
        put(Label12, QStringLiteral("レポート（chk.html）の保存先：%1").arg(folder));
        put(Label18, QStringLiteral("※zipファイルは展開せずに、そのまま読んでチェックします。"));
        put(Label19, QString());
        btn_v_check->setToolTip(where);
    }
    Label5->setToolTip(btn_v_check->toolTip());
    Label6->setToolTip(btn_v_check->toolTip());
}

void TForm1::btn_v_checkClick(QObject *)
{
    ShowCheckerTexts();
    const QString feed = FileListBox1.Directory();
    if (ValidatorInstalledBesideProgram()) {
        btn_v_check->setEnabled(false);
        // Out of the way of the validator's window: only the window's left 300
        // pixels stay on the screen.
        if (QScreen *s = screen()) {
            const QRect area = s->geometry();
            move(area.x() + area.width() - 300, y());
        }
        try {
            WriteAndStartCheck(feed);
        } catch (...) {
        }
        btn_v_check->setEnabled(true);
    }
    // The button stays disabled until the built-in check is done.
    StartBuiltinCheck(feed);
}

void TForm1::BitBtn9Click(QObject *)
{
    if (!OpenDialog1) {
        OpenDialog1 = new QFileDialog(this);
        OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
        OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
        OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    }
    OpenDialog1->setNameFilter(QStringLiteral("GTFS (*.zip)"));
    if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty())
        return;
    const QString chosen = OpenDialog1->selectedFiles().constFirst();
    ShowCheckerTexts();

    // The built-in checker reads the chosen zip itself; the copy below is
    // the validator's.
    StartBuiltinCheck(chosen);
    if (!ValidatorInstalledBesideProgram())
        return;
    try {
        // The validator only ever sees this copy, whatever the zip's own name
        // and folder.
        const QString copy = BesideProgramDir() + QStringLiteral("chk_gtfs.zip");
        QFile zip(chosen);
        if (!zip.open(QIODevice::ReadOnly) || !wholewrite::WriteFile(copy, zip.readAll())) {
            ShowMessage(QStringLiteral("×チェックを実行できません。"));
            return;
        }
        WriteAndStartCheck(copy);
    } catch (...) {
    }
}
