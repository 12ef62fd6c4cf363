// What the user does on the map that reaches the table: the page read from
// the feed folder now chosen as the checker reads it, with the table's
// unsaved edits in place of its file; a stop double-clicked opens its row in
// stops.txt; a stop dragged while "位置を修正" is on changes its stop_lat and
// stop_lon in the table, one step of the history, as an edit in the grid
// would; a finding's "地図で見る" shows its place.
#include "forms/map_page.h"

#include "document/table_document.h"
#include "document/undo_commands.h"
#include "forms/route_maker_dialog.h"
#include "forms/ui_helpers.h"

#include <algorithm>
#include <memory>

namespace {

// The zoom a place is shown at from the findings page.
constexpr double kPlaceZoom = 17;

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

void MapPage::Refresh()
{
    if (!Session())
        return;
    const bool sameFeed = ReadingKey.section(QLatin1Char('\n'), 0, 0) == Session()->Folder();
    // The findings drawn are part of what the page shows.
    if (!TakeReadingShown(QString::number(Session()->CheckGeneration())))
        return;
    auto scene = std::make_shared<map::MapScene>(Reading);
    scene->SetFindings(Session()->FindingsOfFeed());
    SetScene(scene, sameFeed);
    ShowFeedError(ReadingError);
    if (m_routeMaker)
        m_routeMaker->SetReading(Reading, QString());
    emit PlacesChanged();
}

bool MapPage::HasPlace(const check::Finding &finding) const
{
    const bool namesPlace = finding.record > 0
                            && (finding.file == QLatin1String("stops.txt") || finding.file == QLatin1String("stop_times.txt")
                                || finding.file == QLatin1String("shapes.txt"));
    return namesPlace && Session() && Session()->CheckIsOfFeed();
}

void MapPage::OpenStop(int stop)
{
    map::MapScene *scene = view_map->Scene();
    if (!scene || stop < 0 || size_t(stop) >= scene->Reading().stops.size() || !Host() || !Session())
        return;
    const QString id = scene->Reading().stops[size_t(stop)].id;
    if (!Host()->OpenInTable(Session()->Folder(), QStringLiteral("stops.txt")))
        return;
    TableDocument *doc = Session()->Document();
    const int idColumn = doc->ColumnNamed("stop_id");
    const int row = idColumn ? RowOfStop(*doc, idColumn, id) : 0;
    Host()->ShowInTable(idColumn, row);
}

void MapPage::MoveStop(int stop, double lat, double lon)
{
    map::MapScene *scene = view_map->Scene();
    if (!scene || stop < 0 || size_t(stop) >= scene->Reading().stops.size() || !Host() || !Session())
        return;
    const QString id = scene->Reading().stops[size_t(stop)].id;
    const auto putBack = [&] {
        // The drag did not become an edit: the map shows the table as it is.
        ForgetReading();
        ReadingError.clear();
        Refresh();
    };
    if (!Host()->OpenInTable(Session()->Folder(), QStringLiteral("stops.txt"))) {
        putBack();
        return;
    }
    TableDocument *doc = Session()->Document();
    const int idColumn = doc->ColumnNamed("stop_id");
    const int latColumn = doc->ColumnNamed("stop_lat");
    const int lonColumn = doc->ColumnNamed("stop_lon");
    const int row = idColumn ? RowOfStop(*doc, idColumn, id) : 0;
    if (!latColumn || !lonColumn || !row) {
        ShowMessage(!row ? QStringLiteral("×stops.txt に停留所「%1」の行がありません。").arg(id)
                         : QStringLiteral("×stops.txt に stop_lat と stop_lon の列がありません。"));
        putBack();
        return;
    }
    auto step = std::make_unique<CellsStep>(doc, QStringLiteral("停留所の移動"));
    step->Add(latColumn, row, doc->Store().CellUtf8(latColumn, row));
    step->Add(lonColumn, row, doc->Store().CellUtf8(lonColumn, row));
    doc->SetCell(latColumn, row, QString::number(lat, 'f', 6));
    doc->SetCell(lonColumn, row, QString::number(lon, 'f', 6));
    doc->Record(step.release());
    Refresh();
}

void MapPage::ShowFinding(const check::Finding &finding)
{
    Refresh();
    map::MapScene *scene = view_map->Scene();
    const auto place = scene ? scene->PlaceOf(finding) : std::nullopt;
    if (scene)
        scene->ChoosePlace(place);
    if (!place) {
        ShowMessage(QStringLiteral("×この指摘の場所は地図にありません。"));
        return;
    }
    view_map->CentreOn(*place, std::max(kPlaceZoom, view_map->View().zoom));
}
