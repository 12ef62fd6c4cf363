// The pages of the feed in the window's tabs, after "チェック結果": each is
// handed the session of the open feed and the window as its host, and asked
// to show the feed when it comes in front. The window answers what a page
// asks of it: a file of the feed opened in the table, a cell shown there, the
// question about unsaved edits, the status line, a check's findings shown.
#include "forms/frm_main_form.h"

#include "forms/compare_page.h"
#include "forms/fares_page.h"
#include "forms/findings_page.h"
#include "forms/map_page.h"
#include "forms/service_days_page.h"
#include "forms/timetable_page.h"
#include "forms/ui_helpers.h"
#include "io/changed_folder.h"
#include "platform/gui/string_grid.h"

#include <QDir>
#include <QFileInfo>
#include <QTabWidget>

void TForm1::BuildFeedPages()
{
    Session->SetDocument(Document);
    TabSheet5 = new MapPage;
    TabSheet6 = new TimetablePage;
    TabSheet7 = new ServiceDaysPage;
    TabSheet8 = new FaresPage;
    TabSheet9 = new ComparePage;
    const std::pair<FeedPage *, QString> pages[] = {
        {TabSheet5, QStringLiteral("地図")},   {TabSheet6, QStringLiteral("時刻表")},
        {TabSheet7, QStringLiteral("運行日")}, {TabSheet8, QStringLiteral("運賃表")},
        {TabSheet9, QStringLiteral("新旧比較")},
    };
    for (const auto &[page, caption] : pages) {
        page->SetSession(Session);
        page->SetHost(this);
        PageControl1->addTab(page, caption);
    }
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (auto *page = qobject_cast<FeedPage *>(PageControl1->currentWidget()))
            page->Refresh();
    });

    // "地図で見る" on the findings page: offered for a finding the map can show.
    TabSheet4->HasPlace = [this](const check::Finding &finding) { return TabSheet5->HasPlace(finding); };
    connect(TabSheet5, &MapPage::PlacesChanged, TabSheet4, &FindingsPage::UpdateMapAction);
    connect(TabSheet4, &FindingsPage::MapRequested, this, [this](const check::Finding &finding) {
        PageControl1->setCurrentWidget(TabSheet5);
        TabSheet5->ShowFinding(finding);
    });
}

bool TForm1::OpenInTable(const QString &Folder, const QString &File)
{
    const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(Folder));
    const QString fileFolder = io::FolderOfFile(folder, File);
    if (fileFolder.isEmpty() || !QFileInfo(QDir(fileFolder).filePath(File)).isFile()) {
        ShowMessage(QStringLiteral("×%1 はフォルダにないため、開けません。").arg(File));
        return false;
    }
    // Opening may ask about the table's edits and read the folder: the page
    // that asked stays in front.
    QWidget *const front = PageControl1->currentWidget();
    const bool throughFeed = changedfolder::IsChangedFolder(fileFolder) && !changedfolder::IsChangedFolder(folder);
    const bool opened = OpenFeedFile(fileFolder, File, throughFeed) && TableIsComplete;
    PageControl1->setCurrentWidget(front);
    if (opened)
        grid1->CommitEdit();
    return opened;
}

void TForm1::ShowInTable(int Column, int Row)
{
    PageControl1->setCurrentWidget(TabSheet1);
    grid1->setFocus();
    if (Column < 1 || Row < 1 || Column >= grid1->ColCount() || Row >= grid1->RowCount())
        return;
    grid1->setCol(Column);
    grid1->setRow(Row);
    grid1->scrollTo(grid1->model()->index(Row - 1, Column - 1), QAbstractItemView::PositionAtCenter);
}

void TForm1::ShowCheckResult(const check::Result &Result)
{
    TabSheet4->ShowResult(Result, QString(), QString());
    TabSheet4->SetNote(check::LayerSummary(Result));
    Session->SetCheck(Result.path, Result.zip, Result.findings);
    PageControl1->setCurrentWidget(TabSheet4);
}
