/*
 * Shows a feed's stops and routes on a map and turns mouse input into panning, zooming, hover
 * texts and requests to change stops. MapView keeps the visible section and the state of the
 * current press; MapPage builds the controls around it and connects its signals to the page's own
 * slots. Both work on the same MapScene, which the page reaches through the view. During a drag
 * the stop moves in the scene only, and the page hears of it by StopMoved at the release. A new
 * scene must be in the view before the route list is filled from it.
 */
#include "forms/map_page.h"

#include "forms/ui_helpers.h"
#include "map/gui/map_painter.h"
#include "map/gui/tile_cache.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

// How far from a stop's centre the pointer still takes it, in pixels.
constexpr double kStopReach = 8;
// A press that moves less than this is a click, not a drag.
constexpr double kDragStart = 3;

} // namespace

// ---- the map ----

MapView::MapView(QWidget *parent) : QWidget(parent)
{
    // Without tracking, moves would arrive only while a button is held, and neither the hover text
    // nor the cursor's coordinates would follow the pointer.
    setMouseTracking(true);
    setMinimumSize(200, 200);
    setFocusPolicy(Qt::StrongFocus);
}

// The hovered and the dragged stop are indices into the old scene, so both go back to -1, meaning
// none, before anything is drawn from the new one.
void MapView::SetScene(std::shared_ptr<map::MapScene> scene, bool keepView)
{
    m_scene = std::move(scene);
    m_hover = -1;
    m_dragStop = -1;
    if (!keepView)
        FitAll();
    update();
}

void MapView::SetTiles(map::TileCache *tiles, const QString &attribution)
{
    m_tiles = tiles;
    m_attribution = attribution;
    update();
}

void MapView::FitAll()
{
    m_view.width = width();
    m_view.height = height();
    map::World min, max;
    if (m_scene->StopBounds(min, max)) {
        m_view = map::Fit(min, max, width(), height(), 0.05);
    } else {
        // Japan, without anything to show.
        m_view.centre = map::ToWorld(36.5, 137.5);
        m_view.zoom = 5;
    }
    // A fit made while the widget is under 50 pixels wide is provisional: resizeEvent repeats it
    // until the width reaches 50. Panning, zooming and CentreOn clear the flag, so a later resize
    // does not undo the view they set.
    m_fitPending = width() < 50;
    update();
}

void MapView::CentreOn(map::World at, double zoom)
{
    m_view.width = width();
    m_view.height = height();
    m_view.centre = at;
    m_view.zoom = std::clamp(zoom, map::kMinZoom, map::kMaxZoom);
    m_fitPending = false;
    update();
}

// The index may come from a search that found nothing: -1, or one past the end, gives an empty
// text. The route line is left out for a stop that no route serves.
QString MapView::StopText(int stop) const
{
    const feed::Reading &r = m_scene->Reading();
    if (stop < 0 || size_t(stop) >= r.stops.size())
        return QString();
    const feed::Stop &s = r.stops[size_t(stop)];
    // Types other than 0 and 1 are shown by number, so 3 gives "location_type 3".
    const QString kind = s.locationType == 0 ? QStringLiteral("標柱")
                         : s.locationType == 1 ? QStringLiteral("停留所（親）")
                                               : QStringLiteral("location_type %1").arg(s.locationType);
    QStringList routes;
    for (const int32_t route : r.RoutesAt(stop))
        routes << r.routes[size_t(route)].Label();
    // The three values go in with one call, so a "%2" inside an id or a name is not taken for a
    // place to fill.
    QString text = QStringLiteral("%1　%2\n%3").arg(s.id, s.name, kind);
    if (!routes.isEmpty())
        text += QStringLiteral("\n系統：") + routes.join(QStringLiteral("、"));
    return text;
}

void MapView::paintEvent(QPaintEvent *)
{
    // The size is taken afresh at each paint, since a resize without a pending fit leaves m_view
    // as it was.
    m_view.width = width();
    m_view.height = height();
    if (m_tiles)
        m_tiles->BeginFrame();
    QPainter painter(this);
    map::PaintOptions options;
    options.tiles = m_tiles;
    options.attribution = m_attribution;
    // During a drag the dragged stop stays highlighted, even when m_hover still holds another one.
    options.highlightStop = m_dragStop >= 0 ? m_dragStop : m_hover;
    map::PaintMap(painter, m_view, *m_scene, options);
}

void MapView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_fitPending)
        FitAll();
}

void MapView::wheelEvent(QWheelEvent *event)
{
    // Qt reports 120 for one notch of a common wheel, and each notch changes the zoom by 0.5: a
    // delta of 240 at zoom 10 asks for zoom 11. A purely horizontal turn has y = 0 and is left
    // alone.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0)
        return;
    m_view.ZoomAround(event->position(), m_view.zoom + steps * 0.5);
    m_fitPending = false;
    update();
    event->accept();
}

void MapView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_last = m_pressAt = event->position();
    // A stop is picked up only in moving mode; otherwise, or with no stop within reach, the press
    // starts a pan. The stop's position is kept so that mouseReleaseEvent can put it back after a
    // mere click.
    m_dragStop = moving ? m_scene->StopAt(m_view, event->position(), kStopReach) : -1;
    if (m_dragStop >= 0)
        m_dragFrom = m_scene->StopPos(m_dragStop);
}

void MapView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    double lat = 0, lon = 0;
    map::ToLatLon(m_view.ToWorldAt(at), lat, lon);
    emit CursorMoved(lat, lon);
    if (m_pressed) {
        if (m_dragStop >= 0) {
            // The stop's position becomes the pointer's, not shifted by the distance moved. A
            // press 5 pixels off its centre therefore displaces it at the first small move, which
            // is why a click has to restore it.
            m_scene->MoveStop(m_dragStop, m_view.ToWorldAt(at));
        } else {
            m_view.Pan(at - m_last);
            m_fitPending = false;
        }
        m_last = at;
        update();
        return;
    }
    // The text is shown or hidden only when the stop under the pointer changes. Moves with the
    // button held have returned above, so no hover text comes up during a drag or a pan.
    const int hover = m_scene->StopAt(m_view, at, kStopReach);
    if (hover != m_hover) {
        m_hover = hover;
        update();
        if (hover >= 0)
            QToolTip::showText(event->globalPosition().toPoint(), StopText(hover), this);
        else
            QToolTip::hideText();
    }
}

// The release settles what the press was: a click while placing is on, the end of a pan, a click
// on a stop, or a finished drag, tested in this order. The press state is cleared before any
// signal goes out.
void MapView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    const int stop = m_dragStop;
    m_dragStop = -1;
    const QPointF moved = event->position() - m_pressAt;
    // Measured straight from press to release, whatever the path between. An offset of (2, 2) is
    // about 2.8 pixels and a click; (3, 0) is exactly 3 and a drag.
    const bool click = std::hypot(moved.x(), moved.y()) < kDragStart;
    if (click && picking) {
        // Put back before StopAt searches below, so Clicked reports the stop found with its old
        // position restored.
        if (stop >= 0)
            m_scene->MoveStop(stop, m_dragFrom);
        double lat = 0, lon = 0;
        map::ToLatLon(m_view.ToWorldAt(event->position()), lat, lon);
        update();
        emit Clicked(event->position(), lat, lon, m_scene->StopAt(m_view, event->position(), kStopReach));
        return;
    }
    if (stop < 0)
        return;
    if (click) {
        // A click: the stop stays where it was.
        m_scene->MoveStop(stop, m_dragFrom);
        update();
        return;
    }
    double lat = 0, lon = 0;
    map::ToLatLon(m_view.ToWorldAt(event->position()), lat, lon);
    update();
    // The scene already holds the new position. This signal is what tells the page, once for the
    // whole drag.
    emit StopMoved(stop, lat, lon);
}

void MapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Qt sends another release after the double click. With m_pressed cleared, mouseReleaseEvent
    // ignores it and reports neither a click nor a move.
    m_pressed = false;
    m_dragStop = -1;
    const int stop = m_scene->StopAt(m_view, event->position(), kStopReach);
    if (stop >= 0)
        emit StopActivated(stop);
}

void MapView::contextMenuEvent(QContextMenuEvent *event)
{
    const int stop = m_scene->StopAt(m_view, event->pos(), kStopReach);
    if (stop >= 0)
        emit StopMenuAsked(stop, event->globalPos());
}

// ---- the page ----

MapPage::MapPage(QWidget *parent) : FeedPage(parent)
{
    setObjectName(QStringLiteral("TabSheet5"));
    Parts = feed::kMapParts;
    Tiles = new map::TileCache(this);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(6, 6, 6, 6);
    page->setSpacing(4);
    auto *bar = new QHBoxLayout;
    auto *sourceLabel = new QLabel(QStringLiteral("背景地図"), this);
    sourceLabel->setFont(ui::Font(12));
    cmb_map_source = new QComboBox(this);
    cmb_map_source->setObjectName(QStringLiteral("cmb_map_source"));
    cmb_map_source->setFont(ui::Font(12));
    // The entries keep the order of TileSources(), because ChooseSource uses the entry's index to
    // look up the source.
    for (const map::TileSourceInfo &source : map::TileSources())
        cmb_map_source->addItem(source.name);
    btn_map_fit = new QPushButton(QStringLiteral("全体表示"), this);
    btn_map_fit->setObjectName(QStringLiteral("btn_map_fit"));
    btn_map_fit->setFont(ui::Font(12));
    chk_map_move = new QCheckBox(QStringLiteral("位置を修正"), this);
    chk_map_move->setObjectName(QStringLiteral("chk_map_move"));
    chk_map_move->setFont(ui::Font(12, true));
    chk_map_move->setToolTip(QStringLiteral("オンのとき、停留所・標柱をドラッグすると stops.txt の緯度・経度が変わります（元に戻す で戻せます）。"));
    bar->addWidget(sourceLabel);
    bar->addWidget(cmb_map_source);
    bar->addSpacing(12);
    bar->addWidget(btn_map_fit);
    bar->addSpacing(12);
    bar->addWidget(chk_map_move);
    bar->addSpacing(12);
    btn_map_add_stop = new QPushButton(QStringLiteral("停留所を追加"), this);
    btn_map_add_stop->setObjectName(QStringLiteral("btn_map_add_stop"));
    btn_map_add_stop->setToolTip(QStringLiteral("押してから地図をクリックすると、そこに停留所を置きます（stops.txt に1行。元に戻す で戻せます）。"));
    btn_map_add_pole = new QPushButton(QStringLiteral("標柱を追加"), this);
    btn_map_add_pole->setObjectName(QStringLiteral("btn_map_add_pole"));
    btn_map_add_pole->setToolTip(QStringLiteral("押してから停留所（親）の近くをクリックすると、その停留所の標柱を置きます。"));
    btn_map_make_route = new QPushButton(QStringLiteral("系統を作る"), this);
    btn_map_make_route->setObjectName(QStringLiteral("btn_map_make_route"));
    for (QPushButton *b : {btn_map_add_stop, btn_map_add_pole, btn_map_make_route}) {
        b->setFont(ui::Font(12));
        bar->addWidget(b);
    }
    // A button that stays down shows that its placing mode is on; the route button opens its maker
    // at once and needs no such state.
    btn_map_add_stop->setCheckable(true);
    btn_map_add_pole->setCheckable(true);
    bar->addStretch(1);
    page->addLayout(bar);

    auto *middle = new QHBoxLayout;
    lst_map_routes = new QListWidget(this);
    lst_map_routes->setObjectName(QStringLiteral("lst_map_routes"));
    lst_map_routes->setFont(ui::Font(12));
    lst_map_routes->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lst_map_routes->setFixedWidth(220);
    view_map = new MapView(this);
    view_map->setObjectName(QStringLiteral("view_map"));
    middle->addWidget(lst_map_routes);
    middle->addWidget(view_map, 1);
    page->addLayout(middle, 1);

    Label_map_status = new QLabel(this);
    Label_map_status->setObjectName(QStringLiteral("Label_map_status"));
    Label_map_status->setFont(ui::Font(12));
    // The status text changes with every pointer move. With its width ignored, a long text cannot
    // widen the page.
    Label_map_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    page->addWidget(Label_map_status);

    FillRoutes();
    // Called by hand, since "activated" comes only from a choice by the user and the first source
    // would otherwise not be set.
    ChooseSource(0);

    connect(cmb_map_source, &QComboBox::activated, this, [this](int index) { ChooseSource(index); });
    connect(btn_map_fit, &QPushButton::clicked, view_map, &MapView::FitAll);
    connect(chk_map_move, &QCheckBox::toggled, this, [this](bool on) { view_map->moving = on; });
    connect(lst_map_routes, &QListWidget::itemSelectionChanged, this, [this] { ApplyRouteChoice(); });
    // QWidget::update has several overloads; qOverload<>() picks the one without arguments, which
    // redraws the whole map when a tile arrives.
    connect(Tiles, &map::TileCache::TileArrived, view_map, qOverload<>(&QWidget::update));
    connect(Tiles, &map::TileCache::BackgroundUnavailable, this,
            [this] {
                m_backgroundMessage = QStringLiteral("×背景地図を読み込めません。緯度・経度の線だけで表示します。");
                UpdateStatus();
            });
    connect(view_map, &MapView::StopActivated, this, &MapPage::OpenStop);
    connect(view_map, &MapView::StopMoved, this, &MapPage::MoveStop);
    connect(view_map, &MapView::Clicked, this, &MapPage::Clicked);
    connect(view_map, &MapView::StopMenuAsked, this, &MapPage::ShowStopMenu);
    // The two placing modes exclude each other.
    connect(btn_map_add_stop, &QPushButton::toggled, this, [this](bool on) {
        // Unchecking the other button raises its own "toggled" with false, which only calls
        // UpdatePicking, so the two handlers do not call each other endlessly.
        if (on)
            btn_map_add_pole->setChecked(false);
        UpdatePicking();
    });
    connect(btn_map_add_pole, &QPushButton::toggled, this, [this](bool on) {
        if (on)
            btn_map_add_stop->setChecked(false);
        UpdatePicking();
    });
    connect(btn_map_make_route, &QPushButton::clicked, this, &MapPage::OpenRouteMaker);
    connect(view_map, &MapView::CursorMoved, this, [this](double lat, double lon) {
        m_cursor = QStringLiteral("緯度 %1　経度 %2").arg(lat, 0, 'f', 6).arg(lon, 0, 'f', 6);
        UpdateStatus();
    });
}

void MapPage::SetScene(std::shared_ptr<map::MapScene> scene, bool keepView)
{
    // The view gets the scene first: FillRoutes reads the routes from it and then applies the
    // choice to it.
    view_map->SetScene(std::move(scene), keepView);
    FillRoutes();
}

void MapPage::ShowFeedError(const QString &text)
{
    m_feedError = text;
    UpdateStatus();
}

// The three texts are set independently, so the line is built anew from all of them and an empty
// one leaves no gap.
void MapPage::UpdateStatus()
{
    QStringList parts;
    for (const QString &part : {m_cursor, m_feedError, m_backgroundMessage}) {
        if (!part.isEmpty())
            parts << part;
    }
    Label_map_status->setText(parts.join(QStringLiteral("　　")));
}

// The choice is remembered by route id, since a route's row may differ after the feed is read
// again. Row 0, "すべて", is no route and is passed over.
void MapPage::FillRoutes()
{
    // The routes chosen stay chosen when the same feed is read again.
    QSet<QString> chosen;
    for (const QListWidgetItem *item : lst_map_routes->selectedItems()) {
        if (lst_map_routes->row(item) > 0)
            chosen.insert(item->data(Qt::UserRole).toString());
    }
    // Clearing and selecting would otherwise run ApplyRouteChoice on a half-filled list. It is
    // called once at the end instead.
    const QSignalBlocker quiet(lst_map_routes);
    lst_map_routes->clear();
    lst_map_routes->addItem(QStringLiteral("すべて"));
    const feed::Reading &r = view_map->Scene()->Reading();
    for (const feed::Route &route : r.routes) {
        auto *item = new QListWidgetItem(route.Label(), lst_map_routes);
        item->setData(Qt::UserRole, route.id);
        item->setToolTip(QStringLiteral("%1\nroute_id：%2").arg(route.Label(), route.id));
        QPixmap swatch(14, 14);
        swatch.fill(QColor::fromRgb(map::RouteColour(route.color)));
        item->setIcon(QIcon(swatch));
        if (chosen.contains(route.id))
            item->setSelected(true);
    }
    if (lst_map_routes->selectedItems().isEmpty())
        lst_map_routes->item(0)->setSelected(true);
    // Set before ApplyRouteChoice, which would otherwise compare row 0 with its state in the old
    // list and could take it for newly chosen.
    m_allChosen = lst_map_routes->item(0)->isSelected();
    ApplyRouteChoice();
}

void MapPage::ApplyRouteChoice()
{
    // "すべて" and the routes exclude each other: the last choice wins.
    {
        const QSignalBlocker quiet(lst_map_routes);
        QListWidgetItem *all = lst_map_routes->item(0);
        // "すべて" itself is not counted: with it and two routes selected, 3 > 1 is true; with it
        // alone, 1 > 1 is false.
        const bool others = lst_map_routes->selectedItems().size() > (all->isSelected() ? 1 : 0);
        // m_allChosen holds the state after the previous choice and so tells which came last. With
        // routes chosen, adding "すべて" clears them; with "すべて" chosen, adding a route clears "すべて";
        // when the last route is deselected, "すべて" comes back.
        if (all->isSelected() && !m_allChosen) {
            for (int i = 1; i < lst_map_routes->count(); ++i)
                lst_map_routes->item(i)->setSelected(false);
        } else if (all->isSelected() && others) {
            all->setSelected(false);
        } else if (!others) {
            all->setSelected(true);
        }
        m_allChosen = all->isSelected();
    }
    std::vector<int> routes;
    // Row 0 is "すべて", so row 3 is route 2 of the feed. When "すべて" is chosen, the scene gets an
    // empty list.
    for (int i = 1; i < lst_map_routes->count(); ++i) {
        if (lst_map_routes->item(i)->isSelected())
            routes.push_back(i - 1);
    }
    view_map->Scene()->ShowRoutes(routes);
    view_map->update();
}

// An index outside the sources changes nothing. A message about the former background is dropped,
// as it says nothing of the new one.
void MapPage::ChooseSource(int index)
{
    const auto &sources = map::TileSources();
    if (index < 0 || size_t(index) >= sources.size())
        return;
    Tiles->SetSource(sources[size_t(index)]);
    m_backgroundMessage.clear();
    UpdateStatus();
    // Asked after SetSource, so Enabled() answers for the new source. When it is false, the view
    // gets a null pointer and paints without tiles.
    view_map->SetTiles(Tiles->Enabled() ? Tiles : nullptr, sources[size_t(index)].attribution);
}
