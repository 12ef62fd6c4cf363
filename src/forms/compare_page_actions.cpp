// What the comparison's page does beyond comparing: a change opens its row in
// the new feed's file; "公開用ZIPを作成" checks the feed as the user has it
// and writes the zip only when the check finds no error.
#include "forms/compare_page.h"

#include "check/report.h"
#include "document/table_document.h"
#include "feed/edition_choice.h"
#include "feed/publish.h"
#include "forms/list_message_box.h"
#include "forms/ui_helpers.h"
#include "io/changed_folder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include <algorithm>

void ComparePage::Refresh()
{
    if (Session() && !edt_cmp_new->isModified())
        edt_cmp_new->setText(QDir::toNativeSeparators(Session()->Folder()));
}

void ComparePage::OpenChange(const QString &newFeed, const QString &file, int record)
{
    if (!QFileInfo(newFeed).isDir() || !Host() || !Session() || !Host()->OpenInTable(newFeed, file))
        return;
    const TableDocument &doc = *Session()->Document();
    if (record < 1 || doc.RowCount() < 2 || doc.ColCount() < 2) {
        Host()->ShowInTable(0, 0);
        return;
    }
    Host()->ShowInTable(1, std::clamp(record, 1, doc.RowCount() - 1));
}

void ComparePage::Publish()
{
    const QString feed = QDir::fromNativeSeparators(edt_cmp_new->text().trimmed());
    if (!QFileInfo(feed).isDir()) {
        ShowMessage(QStringLiteral("×公開用ZIPにするフィードのフォルダを「新しいフィード」に指定してください。"));
        return;
    }
    // The edits not saved are not in the zip: they are asked about first.
    if (!Host() || !Host()->MayDropTable())
        return;
    // Checked first: a feed with errors gets no question of where to write.
    // The zip then holds the very bytes the check read.
    Host()->ShowStatus(QStringLiteral("チェックしています"));
    const feed::CheckedFeed checked = feed::CheckToPublish(feed, SavedEditionChoice(feed));
    Host()->HideStatus();
    if (checked.result.outcome != feed::PublishResult::Outcome::Checked) {
        // The errors on their page, as a check shows them.
        if (checked.result.outcome == feed::PublishResult::Outcome::Refused)
            Host()->ShowCheckResult(checked.result.check);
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
    const feed::PublishResult written = feed::WritePublished(checked, path);
    // The files left out, one a line in a list that scrolls: a folder may hold hundreds.
    const QString leftOut = written.leftOut.join(QStringLiteral("、"));
    if (written.leftOut.size() > 1 && written.message.endsWith(leftOut))
        ShowListMessage(written.message.chopped(leftOut.size()), written.leftOut);
    else
        ShowMessage(written.message);
}
