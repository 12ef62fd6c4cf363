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
#include "platform/check_script.h"
#include "tools/program_files.h"
#include "tools/vbfunc.h"

#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QSaveFile>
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
    QSaveFile file(script);
    if (!file.open(QIODevice::WriteOnly))
        return;
    const QByteArray bytes = CheckScriptBytes(validatorBase, dir, feed);
    if (file.write(bytes) != bytes.size() || !file.commit())
        return;
    ShellRun(CheckScriptCommandLine(script), 1);
}

} // namespace

void TForm1::btn_v_checkClick(QObject *)
{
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

    // The built-in checker reads the chosen zip itself; the copy below is
    // the validator's.
    StartBuiltinCheck(chosen);
    if (!ValidatorInstalledBesideProgram())
        return;
    try {
        // The validator only ever sees this copy, whatever the zip's own name
        // and folder.
        const QString copy = BesideProgramDir() + QStringLiteral("chk_gtfs.zip");
        QFile::remove(copy);
        if (!QFile::copy(chosen, copy)) {
            ShowMessage(QStringLiteral("×チェックを実行できません。"));
            return;
        }
        WriteAndStartCheck(copy);
    } catch (...) {
    }
}
