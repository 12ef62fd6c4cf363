// Before a timetable change goes out: the page "新旧比較" after "運賃表",
// whose new feed is by default the folder now chosen; a change opens its
// row in the new feed's file; "公開用ZIPを作成" checks the feed as the user
// has it and writes the zip only when the check finds no error.
#include "forms/frm_main_form.h"

#include "feed/publish.h"
#include "forms/compare_page.h"
#include "forms/findings_page.h"
#include "forms/ui_helpers.h"
#include "io/changed_folder.h"
#include "platform/gui/directory_list.h"
#include "platform/gui/string_grid.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>

void TForm1::BuildComparePage()
{
    TabSheet9 = new ComparePage;
    PageControl1->addTab(TabSheet9, QStringLiteral("新旧比較"));
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        // The new feed follows the folder now chosen until the user types another.
        if (PageControl1->currentWidget() == TabSheet9 && !TabSheet9->edt_cmp_new->isModified())
            TabSheet9->edt_cmp_new->setText(dir1->Directory());
    });
    connect(TabSheet9, &ComparePage::ChangeActivated, this,
            [this](const QString &feed, const QString &file, int record) { tree_cmpDblClick(TabSheet9->tree_cmp, feed, file, record); });
    connect(TabSheet9, &ComparePage::PublishRequested, this, [this] { btn_publishClick(TabSheet9->btn_publish); });
}

void TForm1::tree_cmpDblClick(QObject *, const QString &Feed, const QString &File, int Record)
{
    if (!QFileInfo(Feed).isDir())
        return;
    // The file as the new feed was read: from its changed folder where it is there.
    const QString fileFolder = io::FolderOfFile(Feed, File);
    const bool throughFeed = changedfolder::IsChangedFolder(fileFolder) && !changedfolder::IsChangedFolder(Feed);
    if (!OpenFeedFile(fileFolder, File, throughFeed))
        return;
    PageControl1->setCurrentWidget(TabSheet1);
    grid1->setFocus();
    if (Record < 1 || grid1->RowCount() < 2 || grid1->ColCount() < 2)
        return;
    const int row = std::clamp(Record, 1, grid1->RowCount() - 1);
    grid1->setCol(1);
    grid1->setRow(row);
    grid1->scrollTo(grid1->model()->index(row - 1, 0), QAbstractItemView::PositionAtCenter);
}

void TForm1::btn_publishClick(QObject *)
{
    const QString feed = QDir::fromNativeSeparators(TabSheet9->edt_cmp_new->text().trimmed());
    if (!QFileInfo(feed).isDir()) {
        ShowMessage(QStringLiteral("×公開用ZIPにするフィードのフォルダを「新しいフィード」に指定してください。"));
        return;
    }
    // The edits not saved are not in the zip: they are asked about first.
    if (!MayDropTable())
        return;
    // Checked first: a feed with errors gets no question of where to write.
    // The zip then holds the very bytes the check read.
    ShowStatus(QStringLiteral("チェックしています"));
    const feed::CheckedFeed checked = feed::CheckToPublish(feed, SavedEditionChoice(feed));
    HideStatus();
    if (checked.result.outcome != feed::PublishResult::Outcome::Checked) {
        if (checked.result.outcome == feed::PublishResult::Outcome::Refused) {
            // The errors on their page, as a check shows them.
            TabSheet4->ShowResult(checked.result.check, QString(), QString());
            TabSheet4->SetNote(check::LayerSummary(checked.result.check));
            PageControl1->setCurrentWidget(TabSheet4);
        }
        ShowMessage(checked.result.message);
        return;
    }
    const QString name = QFileInfo(changedfolder::FeedFolderOf(QDir::cleanPath(feed))).fileName();
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("公開用ZIPを作成"),
                                                      QDir(QFileInfo(changedfolder::FeedFolderOf(feed)).absolutePath())
                                                          .filePath(name + QStringLiteral(".zip")),
                                                      QStringLiteral("zip (*.zip)"));
    if (path.isEmpty())
        return;
    ShowMessage(feed::WritePublished(checked, path).message);
}
