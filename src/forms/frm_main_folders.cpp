// Choosing the feed folder: volumes, the folder list, refresh and drops.
#include "forms/frm_main_form.h"

#include "forms/ui_helpers.h"
#include "platform/gui/directory_list.h"
#include "platform/gui/drive_combo.h"
#include "tools/line_tools.h"

#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QSignalBlocker>
#include <QUrl>

namespace {

const QString kFilePrompt = QStringLiteral("ここからＧＴＦＳファイルを選んでください。");

// The volume as the user knows it: its drive letter on Windows, else the
// volume's root as the volume box lists it.
QString VolumeName(const DriveComboBox *box, const QString &root)
{
#ifdef Q_OS_WIN
    Q_UNUSED(box);
    return root.left(1).toUpper();
#else
    return box->DisplayName(root);
#endif
}

} // namespace

void TForm1::dir1Change(QObject *)
{
    Session->SetFolder(dir1->Directory());
    UpdateEdition();
    cmb_filename->clear();
    ClearTable();
    SetTableSource(QString(), QString());
    if (!FileListBox1.Readable()) {
        ShowMessage(QStringLiteral("×ドライブの内容を取得できませんでした。"));
        return;
    }
    bool any = false;
    for (const QString &name : FileListBox1.Items()) {
        if (!name.toUpper().contains(QStringLiteral(".TXT")))
            continue;
        if (!any)
            cmb_filename->addItem(kFilePrompt);
        cmb_filename->addItem(name);
        any = true;
    }
    if (any) {
        // Selecting from code raises no "activated", so nothing is loaded.
        cmb_filename->setCurrentIndex(0);
        FileBlinkCount = 20;
    }
}

void TForm1::DriveComboBox1Change(QObject *)
{
    const QString root = DriveComboBox1->Drive();
    if (root.isEmpty() || DriveComboBox::DriveOf(dir1->Directory()) == root)
        return;
    if (dir1->setDirectory(root))
        return;
    if (dir1->ChangeRefused()) {
        // The user kept the table: the box goes back to the folder's volume.
        const QSignalBlocker quiet(DriveComboBox1);
        DriveComboBox1->setDrive(dir1->Directory());
        return;
    }
    ShowMessage(QStringLiteral("× ") + VolumeName(DriveComboBox1, root)
                + QStringLiteral(" ドライブの内容を取得できませんでした。"));
    // Back to the program's own volume. The box is set quietly: its change
    // handler is this one, and a volume that fails too must not loop.
    const QString home = DriveComboBox::DriveOf(ExeDir());
    {
        const QSignalBlocker quiet(DriveComboBox1);
        DriveComboBox1->setDrive(ExeDir());
    }
    if (!home.isEmpty() && DriveComboBox::DriveOf(dir1->Directory()) != home)
        dir1->setDirectory(home);
}

void TForm1::BitBtn1Click(QObject *)
{
    dir1->Update();
}

void TForm1::WMDropFiles(QObject *, const QStringList &Paths)
{
    for (const QString &dropped : Paths) {
        const QFileInfo info(dropped);
        const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
        const bool sameFolder = QDir::toNativeSeparators(QDir::cleanPath(folder)) == dir1->Directory();
        const bool moved = info.exists() && dir1->setDirectory(folder);
        // The user kept the table: the rest of the drop is not taken either.
        if (dir1->ChangeRefused())
            return;
        if (!moved) {
            ShowMessage(QStringLiteral("×「") + QDir::toNativeSeparators(dropped)
                        + QStringLiteral("」を開けませんでした。"));
            return;
        }
        // A file of the open folder refreshes the folder, as 更新 does; the
        // open folder itself changes nothing.
        if (sameFolder && !info.isDir()) {
            dir1->Update();
            if (dir1->ChangeRefused())
                return;
        }
        DriveComboBox1->setDrive(dir1->Directory());
    }
}

void TForm1::OpenStartPath(const QString &Path)
{
    const QFileInfo info(Path);
    const auto refuse = [&] {
        ShowMessage(QStringLiteral("×「") + QDir::toNativeSeparators(Path) + QStringLiteral("」を開けませんでした。"));
    };
    if (info.isDir()) {
        WMDropFiles(this, {Path});
        return;
    }
    // A text file by the file chooser's rule, which lists only such names.
    if (!info.isFile() || !info.fileName().toUpper().contains(QStringLiteral(".TXT"))) {
        refuse();
        return;
    }
    WMDropFiles(this, {info.absoluteFilePath()});
    // A folder that could not be opened has had its message from the drop.
    if (dir1->Directory() != QDir::toNativeSeparators(QDir::cleanPath(info.absolutePath())))
        return;
    // Entry 0 is the prompt; a name the chooser does not list (a hidden
    // file) cannot be picked.
    const int index = cmb_filename->findText(info.fileName(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index <= 0) {
        refuse();
        return;
    }
    // Picking a file goes through the chooser, which ends its prompt.
    cmb_filenameEnter(cmb_filename);
    cmb_filename->setCurrentIndex(index);
    cmb_filenameChange(cmb_filename);
}

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event)
{
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    event->acceptProposedAction();
    WMDropFiles(this, paths);
}
