// The map in the window: the page "地図" after "チェック結果", read from the
// feed folder now chosen as the checker reads it, with the table's unsaved
// edits in place of its file. A stop double-clicked opens its row in
// stops.txt; a stop dragged while "位置を修正" is on changes its stop_lat and
// stop_lon in the table, one step of the history, as an edit in the grid
// would; a finding's "地図で見る" shows its place.
#include "forms/frm_main_form.h"

#include "io/feed_source.h"
#include "feed/feed_reading.h"
#include "forms/findings_model.h"
#include "forms/findings_page.h"
#include "forms/map_page.h"
#include "forms/ui_helpers.h"
#include "io/changed_folder.h"
#include "platform/gui/directory_list.h"
#include "platform/gui/string_grid.h"
#include "document/undo_commands.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <memory>

namespace {

// The zoom a place is shown at from the findings page.
constexpr double kPlaceZoom = 17;

QString CleanFolder(const QString &folder)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(folder));
}

// The feed folder a folder belongs to: its own, or the one of its changed folder.
QString FeedOf(const QString &folder)
{
    const io::FeedLayers layers = io::LayersOf(folder);
    return layers.feed.isEmpty() ? CleanFolder(folder) : layers.feed;
}

// A place on the map is named by a record of these files.
bool NamesPlace(const check::Finding &finding)
{
    return finding.record > 0
           && (finding.file == QLatin1String("stops.txt") || finding.file == QLatin1String("stop_times.txt")
               || finding.file == QLatin1String("shapes.txt"));
}

} // namespace

void TForm1::BuildMapPage()
{
    TabSheet5 = new MapPage;
    TabSheet5->Parts = feed::kMapParts;
    PageControl1->addTab(TabSheet5, QStringLiteral("地図"));
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == TabSheet5)
            RefreshMap();
    });
    // The session says when what the feed's pages show may be old; the page
    // in front follows at once.
    Session->SetDocument(Document);
    TabSheet5->SetSession(Session);
    connect(TabSheet5->RefreshSoon, &QTimer::timeout, this, [this] {
        if (PageControl1->currentWidget() == TabSheet5)
            RefreshMap();
    });
    connect(TabSheet5->view_map, &MapView::StopActivated, this,
            [this](int stop) { view_mapStopActivated(TabSheet5->view_map, stop); });
    connect(TabSheet5->view_map, &MapView::StopMoved, this,
            [this](int stop, double lat, double lon) { view_mapStopMoved(TabSheet5->view_map, stop, lat, lon); });

    // "地図で見る" is offered for a finding of the feed folder now chosen
    // that names a stop or a point of a shape.
    TabSheet4->HasPlace = [this](const check::Finding &finding) {
        return NamesPlace(finding) && !TabSheet4->CheckedZip() && !TabSheet4->CheckedPath().isEmpty()
               && FeedOf(TabSheet4->CheckedPath()) == FeedOf(dir1->Directory());
    };
    connect(TabSheet4, &FindingsPage::MapRequested, this,
            [this](const check::Finding &finding) { btn_show_on_mapClick(TabSheet4->btn_show_on_map, finding); });
}

bool TForm1::RefreshFeedPage(FeedPage *Page)
{
    const QString folder = CleanFolder(dir1->Directory());
    Session->SetFolder(folder);
    const bool findingsOfFeed = !TabSheet4->CheckedZip() && !TabSheet4->CheckedPath().isEmpty()
                                && FeedOf(TabSheet4->CheckedPath()) == FeedOf(folder);
    const bool reads = Page->ReadingIsOld();
    if (reads)
        ShowStatus(QStringLiteral("フィードを読み込んでいます"));
    const bool changed = Page->TakeReading(findingsOfFeed ? TabSheet4->CheckedPath() + TabSheet4->Label_target->text() : QString());
    if (reads)
        HideStatus();
    return changed;
}

void TForm1::RefreshMap()
{
    const QString folder = CleanFolder(dir1->Directory());
    const bool sameFeed = TabSheet5->ReadingKey.section(QLatin1Char('\n'), 0, 0) == folder;
    if (!RefreshFeedPage(TabSheet5))
        return;
    auto scene = std::make_shared<map::MapScene>(TabSheet5->Reading);
    if (!TabSheet4->CheckedZip() && !TabSheet4->CheckedPath().isEmpty() && FeedOf(TabSheet4->CheckedPath()) == FeedOf(folder))
        scene->SetFindings(TabSheet4->Model->Findings());
    TabSheet5->SetScene(scene, sameFeed);
    TabSheet5->ShowFeedError(TabSheet5->ReadingError);
    TabSheet4->UpdateMapAction();
}

bool TForm1::OpenShownFeedFile(const QString &File)
{
    const QString folder = CleanFolder(dir1->Directory());
    const QString fileFolder = io::FolderOfFile(folder, File);
    if (fileFolder.isEmpty() || !QFileInfo(QDir(fileFolder).filePath(File)).isFile()) {
        ShowMessage(QStringLiteral("×%1 はフォルダにないため、開けません。").arg(File));
        return false;
    }
    const bool throughFeed = changedfolder::IsChangedFolder(fileFolder) && !changedfolder::IsChangedFolder(folder);
    return OpenFeedFile(fileFolder, File, throughFeed) && TableIsComplete;
}

namespace {

// The table's row whose stop_id is id; 0 when none.
int RowOfStop(const TableDocument &doc, int idColumn, const QString &id)
{
    const QByteArray key = id.toUtf8();
    for (int r = 1; r < doc.RowCount(); ++r) {
        if (doc.Store().CellUtf8(idColumn, r).trimmed() == key)
            return r;
    }
    return 0;
}

} // namespace

void TForm1::view_mapStopActivated(QObject *, int Stop)
{
    map::MapScene *scene = TabSheet5->view_map->Scene();
    if (!scene || Stop < 0 || size_t(Stop) >= scene->Reading().stops.size())
        return;
    const QString id = scene->Reading().stops[size_t(Stop)].id;
    if (!OpenShownFeedFile(QStringLiteral("stops.txt")))
        return;
    const int idColumn = Document->ColumnNamed("stop_id");
    const int row = idColumn ? RowOfStop(*Document, idColumn, id) : 0;
    PageControl1->setCurrentWidget(TabSheet1);
    grid1->setFocus();
    if (row == 0)
        return;
    grid1->setCol(idColumn);
    grid1->setRow(row);
    grid1->scrollTo(grid1->model()->index(row - 1, idColumn - 1), QAbstractItemView::PositionAtCenter);
}

void TForm1::view_mapStopMoved(QObject *, int Stop, double Lat, double Lon)
{
    map::MapScene *scene = TabSheet5->view_map->Scene();
    if (!scene || Stop < 0 || size_t(Stop) >= scene->Reading().stops.size())
        return;
    const QString id = scene->Reading().stops[size_t(Stop)].id;
    const auto putBack = [&] {
        // The drag did not become an edit: the map shows the table as it is.
        TabSheet5->ReadingKey.clear();
        TabSheet5->ReadingError.clear();
        RefreshMap();
    };
    // Opening stops.txt may ask about the table's edits and read the folder:
    // the map page stays in front.
    const bool opened = OpenShownFeedFile(QStringLiteral("stops.txt"));
    PageControl1->setCurrentWidget(TabSheet5);
    if (!opened) {
        putBack();
        return;
    }
    const int idColumn = Document->ColumnNamed("stop_id");
    const int latColumn = Document->ColumnNamed("stop_lat");
    const int lonColumn = Document->ColumnNamed("stop_lon");
    const int row = idColumn ? RowOfStop(*Document, idColumn, id) : 0;
    if (!latColumn || !lonColumn || !row) {
        ShowMessage(!row ? QStringLiteral("×stops.txt に停留所「%1」の行がありません。").arg(id)
                         : QStringLiteral("×stops.txt に stop_lat と stop_lon の列がありません。"));
        putBack();
        return;
    }
    grid1->CommitEdit();
    auto step = std::make_unique<CellsStep>(Document, QStringLiteral("停留所の移動"));
    step->Add(latColumn, row, Document->Store().CellUtf8(latColumn, row));
    step->Add(lonColumn, row, Document->Store().CellUtf8(lonColumn, row));
    Document->SetCell(latColumn, row, QString::number(Lat, 'f', 6));
    Document->SetCell(lonColumn, row, QString::number(Lon, 'f', 6));
    RecordStep(step.release());
    RefreshMap();
}

void TForm1::btn_show_on_mapClick(QObject *, const check::Finding &Finding)
{
    PageControl1->setCurrentWidget(TabSheet5);
    RefreshMap();
    map::MapScene *scene = TabSheet5->view_map->Scene();
    const auto place = scene ? scene->PlaceOf(Finding) : std::nullopt;
    if (scene)
        scene->ChoosePlace(place);
    if (!place) {
        ShowMessage(QStringLiteral("×この指摘の場所は地図にありません。"));
        return;
    }
    TabSheet5->view_map->CentreOn(*place, std::max(kPlaceZoom, TabSheet5->view_map->View().zoom));
}
