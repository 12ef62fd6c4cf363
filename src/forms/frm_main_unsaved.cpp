// Unsaved edits are never dropped without a question. Every way out of the
// table (another file, the same file again, another folder or volume, a
// refresh, a drop, a finding in another file, closing the window) asks first
// while the history is not clean; a clean table asks nothing.
#include "forms/frm_main_form.h"

#include "platform/gui/directory_list.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

bool TForm1::MayDropTable()
{
    if (m_dropAgreed > 0 || !HasUnsavedEdits())
        return true;
    QMessageBox box(this);
    box.setWindowTitle(QStringLiteral("ほしかげ工房 <<確認>>"));
    box.setIcon(QMessageBox::Question);
    // Every file that holds edits is named: a trip copied changed two.
    QStringList files{TableFileName()};
    for (const auto &linked : Document->LinkedDocuments()) {
        if (linked->HasUnsavedEdits())
            files << linked->FileName();
    }
    box.setText(QStringLiteral("「%1」への変更を保存しますか？").arg(files.join(QStringLiteral("」「"))));
    QPushButton *save = box.addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(QStringLiteral("保存しない"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == discard)
        return true;
    if (box.clickedButton() != save)
        return false;
    // Saved exactly as the save button saves; a save that failed or was
    // called off keeps the table where it is.
    btn_saveClick(btn_save);
    return !HasUnsavedEdits();
}

QString TForm1::TableFileName() const
{
    return m_tableFile;
}

void TForm1::SelectTableFileQuietly()
{
    // Setting the entry from code raises no "activated", so nothing loads.
    const int index = cmb_filename->findText(m_tableFile, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Without a file (cells typed into an emptied table) the prompt shows,
    // and a save then writes nothing over any file.
    if (cmb_filename->count() > 0)
        cmb_filename->setCurrentIndex(std::max(index, 0));
}
