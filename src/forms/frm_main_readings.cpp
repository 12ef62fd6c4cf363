// "読みを提案" in the window: from the page "チェック結果" (while the last
// check of a folder found names without a reading) and from the grid's menu
// while the table shows translations.txt.
//
// The dialog proposes and the user confirms; only confirmed readings (and
// the English names ticked) are written, as rows of translations.txt in the
// file's own layout, or the edition's for a new file. Into the table as one
// step of its history when it shows the feed's translations.txt (saved into
// the changed folder as every edit); otherwise into the changed folder as
// the file's bytes with the rows after them, after a question. Then the feed
// is checked again, with the table's edits read in place of its saved file.
#include "forms/frm_main_form.h"

#include "document/undo_commands.h"
#include "forms/check_runner.h"
#include "forms/findings_page.h"
#include "forms/list_message_box.h"
#include "forms/readings_dialog.h"
#include "forms/ui_helpers.h"
#include "io/changed_folder.h"
#include "io/code_page.h"
#include "io/feed_source.h"
#include "io/whole_write.h"
#include "readings/missing_readings.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>

namespace {

const QString kTranslations = QStringLiteral("translations.txt");

QString Counts(const std::vector<readings::ReadingChoice> &choices)
{
    int english = 0;
    for (const readings::ReadingChoice &c : choices)
        english += !c.english.isEmpty();
    return english ? QStringLiteral("読み%1件、英語名%2件").arg(choices.size()).arg(english)
                   : QStringLiteral("読み%1件").arg(choices.size());
}

} // namespace

void TForm1::BuildReadings()
{
    QAction *separator = PopupMenu_grid->addSeparator();
    menu_readings = PopupMenu_grid->addAction(QStringLiteral("読みを提案"));
    menu_readings->setObjectName(QStringLiteral("menu_readings"));
    separator->setVisible(false);
    menu_readings->setVisible(false);
    // Only on the file that holds the readings.
    connect(PopupMenu_grid, &QMenu::aboutToShow, this, [this, separator] {
        const bool shown = TableFileName() == kTranslations && TableIsComplete;
        separator->setVisible(shown);
        menu_readings->setVisible(shown);
    });
    connect(menu_readings, &QAction::triggered, this, [this] { ProposeReadings(menu_readings); });
    connect(TabSheet4, &FindingsPage::ReadingsRequested, this, [this] { ProposeReadings(TabSheet4->btn_readings); });
}

void TForm1::ProposeReadings(QObject *Sender)
{
    const bool fromTable = Sender == menu_readings;
    const QString path = fromTable ? FileListBox1.Directory() : TabSheet4->CheckedPath();
    if (path.isEmpty() || (!fromTable && TabSheet4->CheckedZip())) {
        ShowMessage(QStringLiteral("×zipファイルには書き込めません。フォルダをチェックしてから読みを提案してください。"));
        return;
    }
    if (CheckRunner1->Running()) {
        ShowMessage(QStringLiteral("×チェックが終わってから読みを提案してください。"));
        return;
    }
    // The table's edits stand in for its saved file, in the proposals and
    // in the check after them.
    const auto tableIsOf = [&](const QString &name) {
        return TableIsComplete && TableFileName() == name && !TablePath().isEmpty()
               && QDir::cleanPath(QFileInfo(TablePath()).absolutePath())
                      == QDir::cleanPath(QFileInfo(io::FolderOfFile(path, name)).absoluteFilePath());
    };
    std::map<QString, QByteArray> unsaved;
    if (!TableFileName().isEmpty() && HasUnsavedEdits() && tableIsOf(TableFileName()))
        unsaved[TableFileName()] = Document->SavedBytes();
    const bool inTable = tableIsOf(kTranslations);

    ReadingsDialog dialog(this, [path, unsaved](readings::MissingReadings &out, QString &error) {
        bool zip = false;
        io::FeedLayers layers;
        QStringList changed;
        std::unique_ptr<io::FeedSource> source = io::OpenFeedAsUserHasIt(path, zip, error, layers, changed);
        if (!source)
            return false;
        if (!unsaved.empty())
            source = io::WithFilesInMemory(std::move(source), unsaved);
        return readings::ProposeMissingReadings(*source, out, error);
    });
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::vector<readings::ReadingChoice> choices = dialog.Choices();
    if (choices.empty())
        return;
    const readings::MissingReadings &proposals = dialog.Proposals();
    const QString counts = Counts(choices);

    if (inTable) {
        const auto rows = proposals.Rows(Document->FieldNames(), choices);
        auto group = std::make_unique<StepGroup>(QStringLiteral("読みの書き込み"));
        group->Add(InsertTextRows(*Document, Document->RowAfterValues(), rows, 1));
        Document->Record(group.release());
        ShowMessage(QStringLiteral("◎translations.txt に%1を入れました。「元に戻す」で戻せます。保存すると変更フォルダに書き込みます。").arg(counts));
        unsaved[kTranslations] = Document->SavedBytes();
        StartBuiltinCheck(path, std::move(unsaved));
        return;
    }

    const io::FeedLayers layers = io::LayersOf(path);
    const QString feedFolder = layers.feed.isEmpty() ? QDir::cleanPath(path) : layers.feed;
    const QString changedFolder = layers.changed.isEmpty() ? changedfolder::ChangedFolderOf(feedFolder) : layers.changed;
    QFile file(QDir(io::FolderOfFile(path, kTranslations)).filePath(kTranslations));
    QByteArray existing;
    const bool exists = file.exists();
    if (exists && (!file.open(QIODevice::ReadOnly) || (existing = file.readAll(), file.error() != QFile::NoError))) {
        ShowMessage(QStringLiteral("×ファイル「%1」を読めません。何も書き込みませんでした。").arg(QDir::toNativeSeparators(file.fileName())));
        return;
    }
    if (exists && !codepage::IsValidUtf8(existing)) {
        ShowMessage(QStringLiteral("×translations.txt が UTF-8 ではないため、書き足せません。表で開いて保存してから、もう一度提案してください。"));
        return;
    }
    const int chosen = SavedEditionChoice(path);
    const QStringList header = proposals.header.isEmpty()
                                   ? readings::HeaderOf(readings::LayoutOf({}, chosen >= 1 ? chosen : int(EditionInForce())))
                                   : proposals.header;
    const QByteArray bytes = readings::TranslationsWithRows(exists ? &existing : nullptr, header, proposals.Rows(header, choices));

    QStringList lines;
    for (const readings::ReadingChoice &c : choices)
        lines << (c.english.isEmpty() ? QStringLiteral("%1　%2").arg(c.name, c.reading)
                                      : QStringLiteral("%1　%2　%3").arg(c.name, c.reading, c.english));
    if (!AskToWrite(this, QString(),
                    (exists ? QStringLiteral("変更フォルダ「%1」の「translations.txt」に、確定した%2を書き足します。")
                            : QStringLiteral("変更フォルダ「%1」に「translations.txt」を作り、確定した%2を書き込みます。"))
                        .arg(QDir::toNativeSeparators(changedFolder), counts),
                    lines))
        return;
    QString failed;
    if (!wholewrite::ReplaceFilesIn(changedFolder, {{kTranslations, bytes}}, &failed)) {
        ShowMessage(QStringLiteral("×ファイル「%1」を書き込めません。何も書き込みませんでした。").arg(QDir::toNativeSeparators(failed)));
        return;
    }
    // A clean table of the feed folder's translations.txt is read again, from the changed folder.
    if (TableIsComplete && TableFileName() == kTranslations && !HasUnsavedEdits()) {
        m_nextSource = OpenSource::Changed;
        cmb_filenameChange(cmb_filename);
        m_nextSource = OpenSource::Ask;
    }
    ShowMessage(QStringLiteral("◎変更フォルダ「%1」の「translations.txt」に%2を書き込みました。")
                    .arg(QDir::toNativeSeparators(changedFolder), counts));
    StartBuiltinCheck(path, std::move(unsaved));
}
