// The edition of the standard the open feed follows: guessed from the feed's
// signals, or chosen in the box under the table (自動 / 初版 / 第2版 / 第3版 /
// 第4.0版), kept for that feed folder between runs. It sets the help pane,
// the checks, the template and the zip to publish.
#include "forms/frm_main_form.h"

#include "check/edition_guess.h"
#include "io/feed_source.h"
#include "forms/list_message_box.h"
#include "forms/ui_helpers.h"
#include "feed/convert_edition.h"
#include "feed/edition_choice.h"
#include "platform/gui/directory_list.h"

#include <QComboBox>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>

void TForm1::BuildEditionBox()
{
    Label_edition = new QLabel(Panel3);
    Label_edition->setObjectName(QStringLiteral("Label_edition"));
    Label_edition->setFont(ui::Font(10));
    ui::SetTextColour(Label_edition, QColor(0, 64, 0));
    cmb_edition = new QComboBox(Panel3);
    cmb_edition->setObjectName(QStringLiteral("cmb_edition"));
    cmb_edition->setFont(ui::Font(10));
    cmb_edition->addItem(QStringLiteral("自動"));
    for (const Edition e : {Edition::First, Edition::Second, Edition::Third, Edition::Fourth})
        cmb_edition->addItem(EditionName(e));
    cmb_edition->setToolTip(QStringLiteral("説明・チェック・新規GTFS・公開用ZIPに使う規格の版"));
    connect(cmb_edition, &QComboBox::activated, this, [this] { cmb_editionChange(cmb_edition); });
}

int TForm1::ChosenEdition() const
{
    return cmb_edition ? cmb_edition->currentIndex() : 0;
}

Edition TForm1::EditionInForce() const
{
    const int chosen = ChosenEdition();
    return chosen >= 1 ? Edition(chosen) : Session->GuessedEdition();
}

void TForm1::UpdateEdition()
{
    // The session guesses the folder's edition and keeps its choice.
    Session->SetFolder(dir1 ? dir1->Directory() : QString());
    Session->GuessEdition();
    if (cmb_edition) {
        const QSignalBlocker quiet(cmb_edition);
        cmb_edition->setCurrentIndex(Session->ChosenEdition());
    }
    ShowEdition();
}

void TForm1::cmb_editionChange(QObject *)
{
    Session->ChooseEdition(ChosenEdition());
    ShowEdition();
}

void TForm1::ShowEdition()
{
    const Edition edition = EditionInForce();
    // The help pane explains the edition in force: the first edition's
    // table is the one gtfs_help.txt may replace.
    m_editionHelp.Clear();
    if (edition != Edition::First) {
        for (const QString &line : EditionHelpLines(edition))
            m_editionHelp.Add(line);
    }
    if (Label_edition) {
        Label_edition->setText(check::EditionLine(edition, ChosenEdition() >= 1, Session->EditionSignals())
                               + QStringLiteral("　　下の説明は%1のものです。").arg(EditionName(edition)));
    }
    // The field in view explained anew, once a file is open.
    if (Memo_gtfs_help && !TableFileName().isEmpty())
        grid1Click(nullptr);
}

const LineBuffer &TForm1::HelpTableInForce() const
{
    return EditionInForce() == Edition::First ? Memo_gtfs_help_data : m_editionHelp;
}

void TForm1::btn_convert_editionClick(QObject *)
{
    const QString folder = dir1 ? dir1->Directory() : QString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        ShowMessage(QStringLiteral("×変換するフィードのフォルダを「GTFS-JP 編集」で選んでください。"));
        return;
    }
    // The saved files are read; edits not saved are asked about first.
    if (!MayDropTable())
        return;
    QMessageBox which(this);
    which.setWindowTitle(QStringLiteral("ほしかげ工房 <<確認>>"));
    which.setIcon(QMessageBox::Question);
    which.setText(QStringLiteral("フォルダ「%1」のフィードをどの版の形式に変換しますか？").arg(QDir::toNativeSeparators(folder)));
    QPushButton *third = which.addButton(EditionName(Edition::Third), QMessageBox::AcceptRole);
    QPushButton *fourth = which.addButton(EditionName(Edition::Fourth), QMessageBox::AcceptRole);
    QPushButton *cancel = which.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    which.setDefaultButton(third);
    which.setEscapeButton(cancel);
    which.exec();
    if (which.clickedButton() != third && which.clickedButton() != fourth)
        return;
    const Edition target = which.clickedButton() == third ? Edition::Third : Edition::Fourth;
    const feed::Conversion c = feed::ConvertEdition(folder, target);
    if (!c.ok) {
        ShowMessage(c.error);
        return;
    }
    if (c.files.empty()) {
        ShowMessage(QStringLiteral("◎%1の形式に変換するものはありません。").arg(EditionName(target)));
        Session->ChooseEdition(int(target));
        UpdateEdition();
        return;
    }
    // What it will write, and what of the user's earlier work it replaces.
    QStringList names, standing;
    for (const feed::ConvertedFile &f : c.files) {
        names << f.name;
        if (QFileInfo::exists(QDir(c.changedFolder).filePath(f.name)))
            standing << f.name;
    }
    // The saved work it replaces comes first, whatever the report's length;
    // the report scrolls under it.
    const QString warning = standing.isEmpty()
                                ? QString()
                                : QStringLiteral("変更フォルダに保存した「%1」を置き換えます。").arg(standing.join(QStringLiteral("」「")));
    if (!AskToWrite(this, warning,
                    QStringLiteral("変更フォルダ「%1」に「%2」を書き込みます。")
                        .arg(QDir::toNativeSeparators(c.changedFolder), names.join(QStringLiteral("」「"))),
                    c.report))
        return;
    QString failed;
    if (!feed::WriteConversion(c, &failed)) {
        ShowMessage(QStringLiteral("×ファイル「%1」を書き込めません。何も書き込みませんでした。").arg(QDir::toNativeSeparators(failed)));
        return;
    }
    Session->ChooseEdition(int(target));
    UpdateEdition();
    ShowMessage(QStringLiteral("◎変更フォルダ「%1」に「%2」を書き込みました。").arg(QDir::toNativeSeparators(c.changedFolder), names.join(QStringLiteral("」「"))));
}
