// The changed folder as a layer over the feed. Saving puts an edited file into
// "feed(変更)"; a file picked in the feed folder whose changed folder holds the
// same file opens the saved one unless the user asks for the original, and a
// save never silently replaces a saved file that the table was not read from.
#include "forms/frm_main_form.h"

#include "forms/ui_helpers.h"
#include "io/changed_folder.h"
#include "io/feed_text.h"
#include "platform/gui/directory_list.h"
#include "platform/gui/drive_combo.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QComboBox>

#include <utility>

namespace {

QString Cleaned(const QString &path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

} // namespace

QString TForm1::PickedFileFolder(const QString &Name)
{
    const QString folder = dir1->Directory();
    const OpenSource wanted = std::exchange(m_nextSource, OpenSource::Ask);
    if (changedfolder::IsChangedFolder(folder))
        return folder;
    const QString changed = changedfolder::ChangedFolderOf(folder);
    if (!QFileInfo(feedtext::JoinPath(changed, Name)).isFile())
        return folder;
    if (wanted != OpenSource::Ask)
        return wanted == OpenSource::Changed ? changed : folder;

    QMessageBox box(this);
    box.setWindowTitle(QStringLiteral("ほしかげ工房 <<確認>>"));
    box.setIcon(QMessageBox::Question);
    box.setText(QStringLiteral("変更フォルダに保存した「%1」があります。").arg(Name));
    QPushButton *openChanged = box.addButton(QStringLiteral("変更後を開く"), QMessageBox::AcceptRole);
    QPushButton *openOriginal = box.addButton(QStringLiteral("元のファイルを開く"), QMessageBox::RejectRole);
    box.setDefaultButton(openChanged);
    // Closing the box opens the saved work, never hides it.
    box.setEscapeButton(openChanged);
    box.exec();
    return box.clickedButton() == openOriginal ? folder : changed;
}

bool TForm1::MayReplaceSavedFile(const QString &Path)
{
    if (!changedfolder::IsChangedFolder(QFileInfo(Path).absolutePath()) || !QFileInfo(Path).isFile()
        || Cleaned(Path) == Cleaned(m_tablePath))
        return true;
    QMessageBox box(this);
    box.setWindowTitle(QStringLiteral("ほしかげ工房 <<確認>>"));
    box.setIcon(QMessageBox::Warning);
    box.setText(QStringLiteral("変更フォルダに保存した「%1」があります。\nこの表で上書きしますか？")
                    .arg(QFileInfo(Path).fileName()));
    QPushButton *replace = box.addButton(QStringLiteral("上書き"), QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == replace;
}

void TForm1::SetTableSource(const QString &Name, const QString &Path)
{
    m_tableFile = Name;
    m_tablePath = Path;
    Session->SetTablePath(Path);
    UpdateSourceLabel();
}

void TForm1::UpdateSourceLabel()
{
    const QString folder = dir1->Directory();
    QString text;
    if (!m_tablePath.isEmpty() && !changedfolder::IsChangedFolder(folder)) {
        const QString changedFolder = changedfolder::ChangedFolderOf(folder);
        const bool showingChanged = Cleaned(QFileInfo(m_tablePath).absolutePath()) == Cleaned(changedFolder);
        if (showingChanged)
            text = QStringLiteral("変更後のファイルを表示中");
        else if (QFileInfo(feedtext::JoinPath(changedFolder, m_tableFile)).isFile())
            text = QStringLiteral("元のファイルを表示中");
    }
    Label_source->setText(text);
    Label_source->setToolTip(text.isEmpty() ? QString() : QDir::toNativeSeparators(m_tablePath));
    Label_source->setVisible(!text.isEmpty());
}

bool TForm1::OpenFeedFile(const QString &FileFolder, const QString &File, bool ThroughFeed)
{
    const QString folder = ThroughFeed ? changedfolder::FeedFolderOf(FileFolder) : FileFolder;
    const QString native = QDir::toNativeSeparators(QDir::cleanPath(folder));
    const bool sameFolder = dir1->Directory() == native;
    // The file as loaded is kept (with the user's edits) when the table
    // already holds it, read whole from the same place.
    const bool loaded = sameFolder && TableIsComplete && cmb_filename->currentIndex() > 0 && TableFileName() == File
                        && QDir::cleanPath(QFileInfo(TablePath()).absolutePath())
                               == QDir::cleanPath(QDir::fromNativeSeparators(FileFolder));
    if (loaded)
        return true;
    // Any other file takes the table's place: asked once, here.
    if (!MayDropTable())
        return false;
    ++m_dropAgreed;
    const auto agreed = qScopeGuard([this] {
        --m_dropAgreed;
        m_nextSource = OpenSource::Ask;
    });
    if (!sameFolder) {
        if (!dir1->setDirectory(folder)) {
            ShowMessage(QStringLiteral("×「%1」を開けませんでした。").arg(native));
            return false;
        }
        DriveComboBox1->setDrive(dir1->Directory());
    }
    int i = cmb_filename->findText(File);
    if (i < 0 && sameFolder) {
        // Written since the folder was entered: read the folder anew, as 更新 does.
        dir1->Update();
        i = cmb_filename->findText(File);
    }
    if (i <= 0) {
        ShowMessage(QStringLiteral("×%1 はフォルダにないため、開けません。").arg(File));
        return false;
    }
    m_nextSource = ThroughFeed ? OpenSource::Changed : OpenSource::Original;
    cmb_filename->setCurrentIndex(i);
    cmb_filenameChange(cmb_filename);
    return TableFileName() == File;
}
