// The edition of the standard the open feed follows: guessed from the feed's
// signals, or chosen in the box under the table (自動 / 初版 / 第2版 / 第3版 /
// 第4.0版), kept for that feed folder between runs. It sets the help pane,
// the checks, the template and the zip to publish.
#include "forms/frm_main_form.h"

#include "check/edition_guess.h"
#include "check/feed_source.h"
#include "forms/ui_helpers.h"
#include "platform/changed_folder.h"
#include "platform/gui/directory_list.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSettings>

namespace {

// The settings key of a feed folder's choice: the folder and its changed
// folder share one.
QString EditionKey(const QString &folder)
{
    const QString feed = QDir::cleanPath(changedfolder::FeedFolderOf(QDir::cleanPath(folder)));
    return QStringLiteral("edition/") + QString::fromLatin1(feed.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
}

} // namespace

int SavedEditionChoice(const QString &folder)
{
    if (folder.isEmpty())
        return 0;
    const int chosen = QSettings().value(EditionKey(folder), 0).toInt();
    return chosen >= 1 && chosen <= 4 ? chosen : 0;
}

void SaveEditionChoice(const QString &folder, int edition)
{
    if (!folder.isEmpty())
        QSettings().setValue(EditionKey(folder), edition);
}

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
    return chosen >= 1 ? Edition(chosen) : m_guessedEdition;
}

void TForm1::UpdateEdition()
{
    const QString folder = dir1 ? dir1->Directory() : QString();
    m_guessedEdition = Edition::Third;
    m_editionSignals.clear();
    bool zip = false;
    QString error;
    check::FeedLayers layers;
    QStringList changed;
    if (!folder.isEmpty()) {
        if (const auto source = check::OpenFeedAsUserHasIt(folder, zip, error, layers, changed)) {
            const check::EditionGuess guess = check::GuessEdition(*source);
            m_guessedEdition = guess.edition;
            m_editionSignals = guess.signalsFound;
        }
    }
    if (cmb_edition) {
        const QSignalBlocker quiet(cmb_edition);
        cmb_edition->setCurrentIndex(SavedEditionChoice(folder));
    }
    ShowEdition();
}

void TForm1::cmb_editionChange(QObject *)
{
    SaveEditionChoice(dir1 ? dir1->Directory() : QString(), ChosenEdition());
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
        Label_edition->setText(check::EditionLine(edition, ChosenEdition() >= 1, m_editionSignals)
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
