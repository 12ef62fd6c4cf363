// The page "地図": the feed's stops and lines on a background map, with the
// routes to show beside it, read from the session of the open feed.
#pragma once

#include "feed/route_make.h"
#include "feed/stop_table_edit.h"
#include "forms/feed_page.h"
#include "map/map_scene.h"
#include "map/projection.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
class RouteMakerDialog;

namespace map {
class TileCache;
}

// The map itself: wheel zooms around the pointer, dragging pans (or moves a
// stop while moving is on), hovering a stop tells what it is; while a stop
// is being placed or a route's stops picked, a click tells where.
class MapView : public QWidget
{
    Q_OBJECT
public:
    explicit MapView(QWidget *parent = nullptr);

    void SetScene(std::shared_ptr<map::MapScene> scene, bool keepView);
    map::MapScene *Scene() const { return m_scene.get(); }
    void SetTiles(map::TileCache *tiles, const QString &attribution);
    map::Viewport &View() { return m_view; }
    const map::Viewport &View() const { return m_view; }
    // Fits the view to the feed's stops (a plain world view without any).
    void FitAll();
    void CentreOn(map::World at, double zoom);
    // Whether dragging a stop moves it.
    bool moving = false;
    // Whether a click tells where it was (a stop placed, a route's stop picked).
    bool picking = false;
    // The text shown when the pointer rests on stop.
    QString StopText(int stop) const;

signals:
    void CursorMoved(double lat, double lon);
    void StopActivated(int stop);
    // A stop was dragged to lat/lon while moving was on.
    void StopMoved(int stop, double lat, double lon);
    // A click while picking: where, and the stop under it (-1 for none).
    void Clicked(QPointF at, double lat, double lon, int stop);
    // The menu asked for on a stop.
    void StopMenuAsked(int stop, QPoint global);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    std::shared_ptr<map::MapScene> m_scene = std::make_shared<map::MapScene>();
    map::Viewport m_view;
    map::TileCache *m_tiles = nullptr;
    QString m_attribution;
    bool m_fitPending = true;
    // A press: where, and the stop it took (moving on) or -1 (panning).
    bool m_pressed = false;
    QPointF m_last;
    QPointF m_pressAt;
    int m_dragStop = -1;
    map::World m_dragFrom;
    int m_hover = -1;
};

class MapPage : public FeedPage
{
    Q_OBJECT
public:
    explicit MapPage(QWidget *parent = nullptr);

    // Shows a scene; keepView leaves the view where it is (the same feed read anew).
    void SetScene(std::shared_ptr<map::MapScene> scene, bool keepView);
    // Why the feed could not be read; empty when it could.
    void ShowFeedError(const QString &text);

    void Refresh() override;
    // Whether a finding has a place the map can show: one of this feed's
    // last check, naming a stop or a point of a shape.
    bool HasPlace(const check::Finding &finding) const;
    // The finding's place chosen and in view (the page brought in front first).
    void ShowFinding(const check::Finding &finding);
    // A stop's row opened in stops.txt; a stop's new place written there.
    void OpenStop(int stop);
    void MoveStop(int stop, double lat, double lon);

    // What the map makes (see map_page_authoring.cpp). The stop a click at
    // lat/lon places: a stop on its own, or a pole of station; ids by the
    // feed's scheme.
    feed::StopRow PlannedStop(double lat, double lon, int station) const;
    // The station whose mark (or one of its poles') is nearest to a point
    // of the map, within reach; -1 for none.
    int StationNear(QPointF at) const;
    // A row added to stops.txt's table as one step; false with a message.
    bool WriteStop(const feed::StopRow &row);
    // A stop no trip uses taken out of stops.txt's table; refused, with a
    // message, while stop_times.txt or a pole names it.
    bool RemoveStop(int stop);
    // The feed a route is made in: the map's parts with the calendars (the
    // day types' services) and the operators; null with a message.
    std::shared_ptr<const feed::Reading> RouteReading() const;
    // The route (its stops indices of RouteReading()) written into the
    // changed folder; false with a message.
    bool MakeRoute(const feed::RouteSpec &spec);
    // "系統を作る" opened (stays open beside the map).
    void OpenRouteMaker();
    RouteMakerDialog *RouteMaker() const { return m_routeMaker; }
    QComboBox *cmb_map_source = nullptr;
    QPushButton *btn_map_fit = nullptr;     // "全体表示"
    QCheckBox *chk_map_move = nullptr;      // "位置を修正"
    QPushButton *btn_map_add_stop = nullptr;   // "停留所を追加": the next click places one
    QPushButton *btn_map_add_pole = nullptr;   // "標柱を追加": the next click near a station
    QPushButton *btn_map_make_route = nullptr; // "系統を作る"
    QListWidget *lst_map_routes = nullptr;  // "すべて", then the routes
    MapView *view_map = nullptr;
    QLabel *Label_map_status = nullptr;     // the pointer's place, and what went wrong
    map::TileCache *Tiles = nullptr;

signals:
    // The findings the map can show may have changed (a new reading).
    void PlacesChanged();

private:
    void Clicked(QPointF at, double lat, double lon, int stop);
    void AskStop(const feed::StopRow &planned, const QString &kind);
    void ShowStopMenu(int stop, QPoint global);
    void UpdatePicking();
    RouteMakerDialog *m_routeMaker = nullptr;
    void FillRoutes();
    void ApplyRouteChoice();
    void ChooseSource(int index);
    void UpdateStatus();
    QString m_feedError;
    QString m_backgroundMessage;
    bool m_allChosen = true;
    QString m_cursor;
};
