// The page "地図" in the real window: background tiles from a tile server of
// the test's own on 127.0.0.1 (never the internet), the map without one, a
// stop dragged into stops.txt and undone, a double-click that opens a stop's
// row, a finding shown on the map, stops and poles placed and removed as
// steps of stops.txt, and a route made from stops picked on it.
#include "feed_fixture.h"

#include "check/checker.h"
#include "feed/feed_reading.h"
#include "forms/findings_page.h"
#include "forms/map_page.h"
#include "forms/new_stop_dialog.h"
#include "forms/route_maker_dialog.h"
#include "io/changed_folder.h"
#include "map/gui/map_painter.h"
#include "map/gui/tile_cache.h"
#include "document/edit_history.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QPainter>
#include <QPushButton>
#include <QProcess>

#include <csignal>
#include <sys/resource.h>
#include <QTabWidget>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

bool WaitFor(const std::function<bool()> &pred, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!pred()) {
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(10);
    }
    return true;
}

// Serves 256-pixel PNG tiles; a path that holds "/9/" answers 404. Counts the
// requests, the most answered at once late, and keeps the last User-Agent.
class TileServer : public QObject
{
public:
    explicit TileServer(int delayMs = 0) : m_delay(delayMs)
    {
        QImage tile(256, 256, QImage::Format_RGB32);
        tile.fill(QColor(200, 230, 255));
        QBuffer buffer(&m_png);
        buffer.open(QIODevice::WriteOnly);
        tile.save(&buffer, "PNG");
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
        });
    }
    QString Template() const { return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(m_server.serverPort()); }
    QStringList paths;
    int open = 0;
    int mostOpen = 0;
    QByteArray userAgent;

private:
    void Serve(QTcpSocket *socket)
    {
        QByteArray &pending = m_pending[socket];
        pending += socket->readAll();
        // HTTP/1.1 keeps the connection: one request at a time per socket.
        while (true) {
            const qsizetype end = pending.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = pending.left(end);
            pending.remove(0, end + 4);
            const QByteArray path = head.split(' ').value(1);
            for (const QByteArray &line : head.split('\n')) {
                if (line.toLower().startsWith("user-agent:"))
                    userAgent = line.mid(11).trimmed();
            }
            paths << QString::fromLatin1(path);
            ++open;
            mostOpen = std::max(mostOpen, open);
            QTimer::singleShot(m_delay, socket, [this, socket, path] {
                --open;
                if (path.contains("/9/")) {
                    socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
                    return;
                }
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nCache-Control: no-store\r\nContent-Length: "
                              + QByteArray::number(m_png.size()) + "\r\n\r\n" + m_png);
            });
        }
    }
    QTcpServer m_server;
    QByteArray m_png;
    int m_delay;
    QHash<QTcpSocket *, QByteArray> m_pending;
};

// The environment's tile server for one test, put back after it.
struct TileUrl
{
    explicit TileUrl(const QString &url) : old(qgetenv("GTFS_JP_EDITOR_TILE_URL"))
    {
        qputenv("GTFS_JP_EDITOR_TILE_URL", url.toUtf8());
    }
    ~TileUrl() { qputenv("GTFS_JP_EDITOR_TILE_URL", old); }
    QByteArray old;
};

// A closed port on this machine: every tile fails at once.
const QString kNoServer = QStringLiteral("http://127.0.0.1:1/{z}/{x}/{y}.png");

TEST(MapTiles, FetchedAtMostSixAtOnceKeptAndFailuresNotAskedAgain)
{
    TileServer server(50);
    TileUrl url(server.Template());
    map::TileCache tiles;
    tiles.SetSource(map::TileSources().front());
    ASSERT_TRUE(tiles.Enabled());
    std::vector<map::TileKey> keys;
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 4; ++y)
            keys.push_back({12, 3630 + x, 1610 + y});
    keys.push_back({9, 450, 200});   // the server has none
    for (const map::TileKey &k : keys)
        EXPECT_EQ(tiles.Tile(k), nullptr);
    ASSERT_TRUE(WaitFor([&] { return tiles.Pending() == 0; }));
    EXPECT_EQ(server.paths.size(), 21);
    EXPECT_TRUE(server.paths.contains(QStringLiteral("/12/3630/1610.png")));
    EXPECT_LE(server.mostOpen, map::TileCache::kMaxRequests);
    EXPECT_GT(server.mostOpen, 1);
    EXPECT_TRUE(server.userAgent.startsWith("gtfs-jp-editor/")) << server.userAgent.constData();
    for (size_t i = 0; i + 1 < keys.size(); ++i)
        EXPECT_NE(tiles.Tile(keys[i]), nullptr);
    // What came is kept, what failed is not asked for again...
    EXPECT_EQ(tiles.Tile(keys.back()), nullptr);
    QTest::qWait(100);
    EXPECT_EQ(server.paths.size(), 21);
    // ...until the source changes.
    tiles.SetSource(map::TileSources()[1]);
    EXPECT_EQ(tiles.Tile(keys.back()), nullptr);
    ASSERT_TRUE(WaitFor([&] { return tiles.Pending() == 0; }));
    EXPECT_EQ(server.paths.size(), 22);
    // "なし" asks for nothing.
    tiles.SetSource(map::TileSources().back());
    EXPECT_FALSE(tiles.Enabled());
    EXPECT_EQ(tiles.Tile(keys.front()), nullptr);
    EXPECT_EQ(tiles.Pending(), 0);
}

TEST(MapTiles, WithoutAServerSaysSoOnceAndAsksNoMore)
{
    TileUrl url(kNoServer);
    map::TileCache tiles;
    QSignalSpy unavailable(&tiles, &map::TileCache::BackgroundUnavailable);
    tiles.SetSource(map::TileSources().front());
    for (int x = 0; x < 10; ++x)
        tiles.Tile({10, 900 + x, 400});
    ASSERT_TRUE(WaitFor([&] { return tiles.Pending() == 0; }));
    EXPECT_EQ(unavailable.count(), 1);
    EXPECT_EQ(tiles.Sent(), 10);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(tiles.Tile({10, 900 + x, 400}), nullptr);
    EXPECT_EQ(tiles.Pending(), 0);
    EXPECT_EQ(tiles.Sent(), 10);
}

TEST(MapTiles, ADrawingDropsTheWaitingRequestsItNoLongerShows)
{
    TileServer server(100);
    TileUrl url(server.Template());
    map::TileCache tiles;
    tiles.SetSource(map::TileSources().front());
    for (int x = 0; x < 30; ++x)
        tiles.Tile({14, 14520 + x, 6450});
    // A new view that shows none of them: only those already sent go on.
    tiles.BeginFrame();
    tiles.BeginFrame();
    ASSERT_TRUE(WaitFor([&] { return tiles.Pending() == 0; }));
    EXPECT_EQ(server.paths.size(), map::TileCache::kMaxRequests);
}

// The background's attribution stands over tiles, not over a ground still waiting for them.
TEST(MapTiles, NoAttributionBeforeATileIsThere)
{
    TileUrl url(kNoServer);
    map::TileCache tiles;
    tiles.SetSource(map::TileSources().front());
    ASSERT_TRUE(tiles.Enabled());
    map::Viewport view;
    view.centre = {0.875, 0.4};
    view.zoom = 12;
    view.width = 300;
    view.height = 200;
    const map::MapScene scene;
    const auto paint = [&](map::TileCache *with) {
        QImage image(view.width, view.height, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        map::PaintOptions options;
        options.tiles = with;
        options.attribution = QStringLiteral("© OpenStreetMap contributors");
        map::PaintMap(painter, view, scene, options);
        return image;
    };
    EXPECT_EQ(paint(&tiles), paint(nullptr));
}

// The chosen finding's ring stands apart: larger than the others, with ticks beyond it.
TEST(MapRings, TheChosenFindingIsSetApart)
{
    map::Viewport view;
    view.centre = {0.875, 0.4};
    view.zoom = 15;
    view.width = 200;
    view.height = 200;
    map::MapScene scene;
    const auto paint = [&] {
        QImage image(view.width, view.height, QImage::Format_ARGB32);
        QPainter painter(&image);
        map::PaintMap(painter, view, scene, {});
        return image;
    };
    const QImage without = paint();
    scene.ChoosePlace(view.centre);
    const QImage with = paint();
    const QColor tick = with.pixelColor(100, 100 + 24);
    EXPECT_GT(tick.red(), 150);
    EXPECT_LT(tick.green(), 60);
    EXPECT_NE(without.pixelColor(100, 124), tick);
    EXPECT_EQ(with.pixelColor(100, 100), without.pixelColor(100, 100));
}

// A feed of two routes around 35°N 135°E, written into folder.
void WriteMapFeed(const QString &folder)
{
    WriteFile(folder + "/stops.txt",
              "stop_id,stop_name,stop_lat,stop_lon,location_type,parent_station\r\n"
              "S,駅前,35.0,135.0,1,\r\n"
              "S_1,駅前,35.0005,135.0005,0,S\r\n"
              "P,市役所,35.01,135.02,0,\r\n"
              "Q,病院,35.02,135.01,0,\r\n");
    WriteFile(folder + "/routes.txt",
              "route_id,agency_id,route_short_name,route_long_name,route_type,route_color\r\n"
              "R1,A,1,駅前線,3,FF0000\r\nR2,A,2,病院線,3,\r\n");
    WriteFile(folder + "/trips.txt", "route_id,service_id,trip_id\r\nR1,WD,T1\r\nR2,WD,T2\r\n");
    WriteFile(folder + "/stop_times.txt",
              "trip_id,arrival_time,departure_time,stop_id,stop_sequence\r\n"
              "T1,08:00:00,08:00:00,S_1,1\r\nT1,08:10:00,08:10:00,P,2\r\n"
              "T2,09:00:00,09:00:00,P,1\r\nT2,09:10:00,09:10:00,Q,2\r\n");
}

// A name gives way to the pole beside it: placed on the other side, not over its mark.
TEST(MapNames, ANameNeverHidesAnotherPole)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath("stops.txt"),
              "stop_id,stop_name,stop_lat,stop_lon\r\n"
              "A,市民病院前東口,35.0,135.0\r\nB,北,35.0,135.0003\r\n");
    WriteFile(dir.filePath("routes.txt"), "route_id,route_short_name,route_type\r\nR,1,3\r\n");
    WriteFile(dir.filePath("trips.txt"), "route_id,service_id,trip_id\r\nR,WD,T\r\n");
    WriteFile(dir.filePath("stop_times.txt"),
              "trip_id,arrival_time,departure_time,stop_id,stop_sequence\r\nT,08:00:00,08:00:00,A,1\r\nT,08:01:00,08:01:00,B,2\r\n");
    auto reading = std::make_shared<feed::Reading>();
    QString error;
    ASSERT_TRUE(feed::ReadFeed(dir.path(), {}, *reading, error)) << error.toStdString();
    const map::MapScene scene(reading);
    map::Viewport view;
    view.centre = scene.StopPos(0);
    view.zoom = 17;
    view.width = 400;
    view.height = 200;
    QImage image(view.width, view.height, QImage::Format_ARGB32);
    QPainter painter(&image);
    map::PaintMap(painter, view, scene, {});
    painter.end();
    const QPoint b = view.ToScreen(scene.StopPos(1)).toPoint();
    ASSERT_GT(b.x() - 200, 15);
    const QColor mark = image.pixelColor(b);
    EXPECT_GT(mark.red(), 180);
    EXPECT_LT(mark.green(), 80);
    // A's name stands left of A instead: dark text there.
    int dark = 0;
    for (int x = 100; x < 193; ++x)
        for (int y = 92; y < 108; ++y)
            dark += image.pixelColor(x, y).lightness() < 80;
    EXPECT_GT(dark, 20);
}

class MapPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = dir.filePath("feed");
        WriteMapFeed(folder);
        windows = MakeWindows();
        f = windows->form.get();
        f->resize(1200, 800);
        OpenFolder(*f, folder);
        PickFile(*f, QStringLiteral("trips.txt"));
    }
    void ShowMap()
    {
        f->PageControl1->setCurrentWidget(f->TabSheet5);
        QTest::qWait(20);
    }
    MapView *View() const { return f->TabSheet5->view_map; }
    QPoint ScreenOf(int stop) const { return View()->View().ToScreen(View()->Scene()->StopPos(stop)).toPoint(); }

    TileUrl url{kNoServer};
    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<Windows> windows;
    TForm1 *f = nullptr;
};

TEST_F(MapPageTest, ShowsTheFeedWithItsRoutesAndSaysOnceWhenTheBackgroundIsMissing)
{
    ShowMap();
    map::MapScene *scene = View()->Scene();
    ASSERT_EQ(scene->StopCount(), 4);
    ASSERT_EQ(f->TabSheet5->lst_map_routes->count(), 3);
    EXPECT_EQ(f->TabSheet5->lst_map_routes->item(0)->text(), QStringLiteral("すべて"));
    EXPECT_EQ(f->TabSheet5->lst_map_routes->item(1)->text(), QStringLiteral("1 駅前線"));
    // Without shapes each route's stops are joined.
    ASSERT_EQ(scene->Lines().size(), 2u);
    EXPECT_TRUE(scene->Lines()[0].dashed);
    // Fitted: every stop inside the view.
    for (int s = 0; s < 4; ++s) {
        EXPECT_TRUE(View()->rect().contains(ScreenOf(s))) << s;
    }
    // The tile server is not there: one line says so, no box opens.
    ASSERT_TRUE(WaitFor([&] { return f->TabSheet5->Label_map_status->text().contains(QStringLiteral("背景地図を読み込めません")); }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Choosing route 2 shows its stops, not route 1's pole.
    f->TabSheet5->lst_map_routes->item(2)->setSelected(true);
    EXPECT_FALSE(f->TabSheet5->lst_map_routes->item(0)->isSelected());
    EXPECT_FALSE(scene->StopShown(1));
    EXPECT_TRUE(scene->StopShown(3));
    // "全体表示" then fits route 2: its stops fill the view, route 1's pole lies outside.
    const double fittedAll = View()->View().zoom;
    f->TabSheet5->btn_map_fit->click();
    EXPECT_GT(View()->View().zoom, fittedAll);
    EXPECT_TRUE(View()->rect().contains(ScreenOf(2)));
    EXPECT_TRUE(View()->rect().contains(ScreenOf(3)));
    EXPECT_FALSE(View()->rect().contains(ScreenOf(1)));
    f->TabSheet5->lst_map_routes->item(0)->setSelected(true);
    EXPECT_FALSE(f->TabSheet5->lst_map_routes->item(2)->isSelected());
    EXPECT_TRUE(scene->StopShown(1));

    // Pointing at a stop tells what it is.
    EXPECT_EQ(View()->StopText(2), QStringLiteral("P　市役所\n標柱\n系統：1 駅前線、2 病院線"));
}

TEST_F(MapPageTest, DraggingAStopEditsStopsTxtAsOneStepOnlyWhileMovingIsOn)
{
    ShowMap();
    const QPoint from = ScreenOf(2);
    const QPoint to = from + QPoint(40, 30);
    const auto drag = [&] {
        QTest::mousePress(View(), Qt::LeftButton, {}, from);
        QTest::mouseMove(View(), from + QPoint(20, 15));
        QTest::mouseMove(View(), to);
        QTest::mouseRelease(View(), Qt::LeftButton, {}, to);
    };
    // Off: the drag pans, nothing is edited.
    drag();
    EXPECT_EQ(f->TableFileName(), QStringLiteral("trips.txt"));
    EXPECT_FALSE(f->HasUnsavedEdits());

    View()->FitAll();
    f->TabSheet5->chk_map_move->setChecked(true);
    double lat = 0, lon = 0;
    map::ToLatLon(View()->View().ToWorldAt(to), lat, lon);
    drag();
    // stops.txt was opened (the table was clean: no question) and P moved.
    ASSERT_EQ(f->TableFileName(), QStringLiteral("stops.txt"));
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet5);
    EXPECT_EQ(f->grid1->Cells(3, 3), QString::number(lat, 'f', 6));
    EXPECT_EQ(f->grid1->Cells(4, 3), QString::number(lon, 'f', 6));
    EXPECT_EQ(f->grid1->Cells(3, 3).section('.', 1).size(), 6);
    EXPECT_EQ(f->UndoStack->count(), 1);
    EXPECT_TRUE(f->HasUnsavedEdits());
    // The map reads the table's unsaved edits.
    EXPECT_NEAR(View()->Scene()->Reading().stops[2].lat, lat, 1e-6);

    // An undo while the map is in front: the map follows.
    f->menu_undoClick(nullptr);
    EXPECT_EQ(f->grid1->Cells(3, 3), QStringLiteral("35.01"));
    EXPECT_EQ(f->grid1->Cells(4, 3), QStringLiteral("135.02"));
    EXPECT_FALSE(f->HasUnsavedEdits());
    ASSERT_TRUE(WaitFor([&] { return View()->Scene()->Reading().stops[2].lat == 35.01; }));
    // A click without a move changes nothing.
    QTest::mouseClick(View(), Qt::LeftButton, {}, ScreenOf(2));
    EXPECT_EQ(f->UndoStack->index(), 0);
}

TEST_F(MapPageTest, DoubleClickOpensTheStopsRowAfterTheQuestion)
{
    // An edited trips.txt: the question comes first; キャンセル stays.
    f->grid1->setCells(1, 1, QStringLiteral("R9"));
    f->grid1CellEdited(1, 1, "R1");
    ShowMap();
    const QPoint at = ScreenOf(3);
    ModalAnswer asked = AnswerNextModal([&] { QTest::mouseDClick(View(), Qt::LeftButton, {}, at); }, QStringLiteral("キャンセル"));
    EXPECT_TRUE(asked.text.contains(QStringLiteral("trips.txt"))) << asked.text.toStdString();
    EXPECT_EQ(f->TableFileName(), QStringLiteral("trips.txt"));
    asked = AnswerNextModal([&] { QTest::mouseDClick(View(), Qt::LeftButton, {}, at); }, QStringLiteral("保存しない"));
    EXPECT_EQ(f->TableFileName(), QStringLiteral("stops.txt"));
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
    EXPECT_EQ(f->grid1->Row(), 4);
    EXPECT_EQ(f->grid1->Cells(1, f->grid1->Row()), QStringLiteral("Q"));
}

TEST_F(MapPageTest, AFindingWithAPlaceIsShownOnTheMap)
{
    check::Result result;
    result.path = folder;
    check::Finding onStop;
    onStop.file = QStringLiteral("stops.txt");
    onStop.line = 4;
    onStop.record = 3;
    onStop.code = QStringLiteral("stop_far_from_others");
    check::Finding onTrip;
    onTrip.file = QStringLiteral("trips.txt");
    onTrip.record = 1;
    result.findings = {onStop, onTrip};
    f->ShowCheckResult(result);
    ASSERT_TRUE(f->TabSheet4->HasPlace);
    EXPECT_TRUE(f->TabSheet4->HasPlace(onStop));
    EXPECT_FALSE(f->TabSheet4->HasPlace(onTrip));

    emit f->TabSheet4->MapRequested(onStop);
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet5);
    EXPECT_EQ(View()->Scene()->FindingPlaces().size(), 1u);
    ASSERT_TRUE(View()->Scene()->ChosenPlace());
    EXPECT_EQ(View()->View().ToScreen(*View()->Scene()->ChosenPlace()).toPoint(), ScreenOf(2));
    const QPoint centre = ScreenOf(2);
    EXPECT_NEAR(centre.x(), View()->width() / 2, 1);
    EXPECT_NEAR(centre.y(), View()->height() / 2, 1);
    EXPECT_GE(View()->View().zoom, 17);
}


// Runs action; the stop dialog that opens is filled by fill and answered
// "追加" (or closed when fill is empty); the message boxes that follow are
// answered OK. Their texts, in order.
struct StopDialogRun
{
    bool opened = false;
    QStringList messages;
};
StopDialogRun WithStopDialog(const std::function<void()> &action, const std::function<void(NewStopDialog *)> &fill)
{
    StopDialogRun run;
    const QList<ModalAnswer> answers = AnswerModals(
        [&] {
            QTimer poll;
            poll.setInterval(5);
            QPointer<NewStopDialog> last;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto *dialog = qobject_cast<NewStopDialog *>(QApplication::activeModalWidget());
                if (!dialog || dialog == last || !dialog->isVisible())
                    return;
                last = dialog;
                run.opened = true;
                if (fill) {
                    fill(dialog);
                    dialog->btn_stop_add->click();
                } else {
                    dialog->reject();
                }
            });
            poll.start();
            action();
        },
        {});
    for (const ModalAnswer &a : answers)
        run.messages << a.text;
    return run;
}

TEST_F(MapPageTest, AStopPlacedAndAPoleAddedNearItAreStepsOfStopsTxt)
{
    ShowMap();
    const QByteArray before = ReadFile(folder + "/stops.txt");
    // Off: a click places nothing.
    QTest::mouseClick(View(), Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(f->TableFileName(), QStringLiteral("trips.txt"));

    // "停留所を追加": the feed has stations, so a station, numbered plainly
    // (its ids follow no scheme).
    f->TabSheet5->btn_map_add_stop->click();
    ASSERT_TRUE(View()->picking);
    const QPoint place(60, 60);
    double lat = 0, lon = 0;
    map::ToLatLon(View()->View().ToWorldAt(place), lat, lon);
    QString offeredId;
    StopDialogRun run = WithStopDialog([&] { QTest::mouseClick(View(), Qt::LeftButton, {}, place); },
                                       [&](NewStopDialog *d) {
                                           offeredId = d->edt_stop_id->text();
                                           d->edt_stop_name->setText(QStringLiteral("港"));
                                       });
    ASSERT_TRUE(run.opened);
    EXPECT_TRUE(run.messages.isEmpty()) << run.messages.join("\n").toStdString();
    EXPECT_EQ(offeredId, QStringLiteral("1"));
    ASSERT_EQ(f->TableFileName(), QStringLiteral("stops.txt"));
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet5);
    EXPECT_EQ(f->grid1->Cells(1, 5), QStringLiteral("1"));
    EXPECT_EQ(f->grid1->Cells(2, 5), QStringLiteral("港"));
    EXPECT_EQ(f->grid1->Cells(3, 5), QString::number(lat, 'f', 6));
    EXPECT_EQ(f->grid1->Cells(5, 5), QStringLiteral("1"));
    EXPECT_EQ(f->UndoStack->count(), 1);
    ASSERT_EQ(View()->Scene()->StopCount(), 5);

    // "標柱を追加": a click near station S gives it pole S_2 (its poles' scheme), named as it is.
    f->TabSheet5->btn_map_add_pole->click();
    EXPECT_FALSE(f->TabSheet5->btn_map_add_stop->isChecked());
    QString offeredName;
    run = WithStopDialog([&] { QTest::mouseClick(View(), Qt::LeftButton, {}, ScreenOf(0) + QPoint(12, 9)); },
                         [&](NewStopDialog *d) {
                             offeredId = d->edt_stop_id->text();
                             offeredName = d->edt_stop_name->text();
                         });
    ASSERT_TRUE(run.opened);
    EXPECT_EQ(offeredId, QStringLiteral("S_2"));
    EXPECT_EQ(offeredName, QStringLiteral("駅前"));
    EXPECT_EQ(f->grid1->Cells(1, 6), QStringLiteral("S_2"));
    EXPECT_EQ(f->grid1->Cells(5, 6), QStringLiteral("0"));
    EXPECT_EQ(f->grid1->Cells(6, 6), QStringLiteral("S"));
    EXPECT_EQ(f->UndoStack->count(), 2);

    // Far from every station: no pole, a word instead.
    run = WithStopDialog([&] { QTest::mouseClick(View(), Qt::LeftButton, {}, QPoint(View()->width() - 5, 5)); }, {});
    EXPECT_FALSE(run.opened);
    ASSERT_EQ(run.messages.size(), 1);
    EXPECT_TRUE(run.messages[0].contains(QStringLiteral("停留所（親）の近く")));
    // An id typed that the feed has: refused, the dialog again, closed.
    f->TabSheet5->btn_map_add_stop->click();
    int opened = 0;
    const QList<ModalAnswer> refused = AnswerModals(
        [&] {
            QTimer poll;
            poll.setInterval(5);
            // The same dialog shows again after the refusal.
            bool handled = false;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto *d = qobject_cast<NewStopDialog *>(QApplication::activeModalWidget());
                if (!d || !d->isVisible()) {
                    handled = false;
                    return;
                }
                if (handled)
                    return;
                handled = true;
                if (++opened == 1) {
                    d->edt_stop_name->setText(QStringLiteral("重複"));
                    d->edt_stop_id->setText(QStringLiteral("P"));
                    d->btn_stop_add->click();
                } else {
                    d->reject();
                }
            });
            poll.start();
            QTest::mouseClick(View(), Qt::LeftButton, {}, place);
        },
        {});
    EXPECT_EQ(opened, 2);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].text.contains(QStringLiteral("stop_id「P」は stops.txt にあります"))) << refused[0].text.toStdString();
    EXPECT_EQ(f->UndoStack->count(), 2);

    // Undo takes both out; the map follows.
    f->menu_undoClick(nullptr);
    f->menu_undoClick(nullptr);
    EXPECT_FALSE(f->HasUnsavedEdits());
    ASSERT_TRUE(WaitFor([&] { return View()->Scene()->StopCount() == 4; }));
    EXPECT_EQ(ReadFile(folder + "/stops.txt"), before);
}

TEST_F(MapPageTest, AStopIsRemovedOnlyWhenNoTripUsesIt)
{
    ShowMap();
    // P is used by both routes; S has a pole.
    ModalAnswer said = AnswerNextModal([&] { EXPECT_FALSE(f->TabSheet5->RemoveStop(2)); });
    EXPECT_TRUE(said.text.contains(QStringLiteral("便が使っているため削除できません"))) << said.text.toStdString();
    said = AnswerNextModal([&] { EXPECT_FALSE(f->TabSheet5->RemoveStop(0)); });
    EXPECT_TRUE(said.text.contains(QStringLiteral("標柱があります")));
    EXPECT_EQ(f->TableFileName(), QStringLiteral("trips.txt"));

    // A pole placed and removed again: two steps, undone to the pole.
    feed::StopRow row = f->TabSheet5->PlannedStop(35.03, 135.03, 0);
    row.name = QStringLiteral("駅前");
    ASSERT_TRUE(f->TabSheet5->WriteStop(row));
    const int added = View()->Scene()->Reading().StopIndex("S_2");
    ASSERT_GE(added, 0);
    ASSERT_TRUE(f->TabSheet5->RemoveStop(added));
    EXPECT_LT(View()->Scene()->Reading().StopIndex("S_2"), 0);
    EXPECT_EQ(f->UndoStack->count(), 2);
    f->menu_undoClick(nullptr);
    ASSERT_TRUE(WaitFor([&] { return View()->Scene()->Reading().StopIndex("S_2") >= 0; }));
}

TEST_F(MapPageTest, ARouteFromStopsPickedOnTheMapWithItsReturnInEachEditionsFiles)
{
    WriteFile(folder + "/calendar.txt",
              "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\r\n"
              "WD,1,1,1,1,1,0,0,20260401,20270331\r\n");
    struct Case
    {
        int edition;
        const char *patternFile;
    };
    for (const Case c : {Case{2, "routes_jp.txt"}, Case{3, "pattern_jp.txt"}}) {
        SCOPED_TRACE(c.edition);
        QDir(changedfolder::ChangedFolderOf(folder)).removeRecursively();
        // Chosen as the user does: the feed's session writes by it.
        f->cmb_edition->setCurrentIndex(c.edition);
        f->cmb_editionChange(f->cmb_edition);
        ShowMap();
        f->TabSheet5->btn_map_make_route->click();
        RouteMakerDialog *maker = f->TabSheet5->RouteMaker();
        ASSERT_TRUE(maker && maker->isVisible());
        EXPECT_TRUE(View()->picking);
        EXPECT_EQ(maker->edt_route_id->text(), QStringLiteral("R3"));
        maker->lst_route_stops->clear();
        // Station S by a click (its pole), P by a click, Q typed.
        QTest::mouseClick(View(), Qt::LeftButton, {}, ScreenOf(0));
        QTest::mouseClick(View(), Qt::LeftButton, {}, ScreenOf(2));
        maker->edt_route_stop->setText(QStringLiteral("港"));
        QTest::keyClick(maker->edt_route_stop, Qt::Key_Return);
        EXPECT_TRUE(maker->Label_route_problem->text().contains(QStringLiteral("ありません")))
            << maker->Label_route_problem->text().toStdString();
        maker->edt_route_stop->setText(QStringLiteral("病院"));
        QTest::keyClick(maker->edt_route_stop, Qt::Key_Return);
        EXPECT_EQ(maker->StopIds(), QStringList({"S_1", "P", "Q"}));
        maker->edt_route_long->setText(QStringLiteral("港線"));
        maker->edt_route_color->setText(QStringLiteral("#00aa00"));
        maker->chk_route_return->setChecked(true);
        maker->cmb_route_day->setCurrentText(QStringLiteral("平日"));
        maker->edt_route_departure->setText(QStringLiteral("7:05"));
        maker->edt_route_return_departure->setText(QStringLiteral("805"));
        maker->spn_route_minutes->setValue(3);
        const ModalAnswer done = AnswerNextModal([&] { maker->btn_route_make->click(); });
        EXPECT_TRUE(done.text.startsWith(QStringLiteral("◎"))) << done.text.toStdString();
        EXPECT_FALSE(maker->isVisible());
        EXPECT_FALSE(View()->picking);

        const QString changed = changedfolder::ChangedFolderOf(folder);
        EXPECT_TRUE(ReadFile(changed + "/routes.txt").endsWith("R3,A,,港線,3,00AA00\r\n"));
        const QByteArray patterns = ReadFile(changed + "/" + c.patternFile);
        const QByteArray trips = ReadFile(changed + "/trips.txt");
        if (c.edition == 2) {
            EXPECT_TRUE(patterns.endsWith("\r\nR3,,駅前,,病院\r\n")) << patterns.toStdString();
            EXPECT_TRUE(trips.endsWith("R3,WD,R3_1,0\r\nR3,WD,R3_2,1\r\n")) << trips.toStdString();
        } else {
            EXPECT_TRUE(patterns.endsWith("\r\nR3_1,,駅前,,病院\r\nR3_2,,病院,,駅前\r\n")) << patterns.toStdString();
            EXPECT_TRUE(trips.endsWith("R3,WD,R3_1,0,R3_1\r\nR3,WD,R3_2,1,R3_2\r\n")) << trips.toStdString();
        }
        EXPECT_TRUE(ReadFile(changed + "/stop_times.txt")
                        .endsWith("R3_1,07:05:00,07:05:00,S_1,1\r\nR3_1,07:08:00,07:08:00,P,2\r\nR3_1,07:11:00,07:11:00,Q,3\r\n"
                                  "R3_2,08:05:00,08:05:00,Q,1\r\nR3_2,08:08:00,08:08:00,P,2\r\nR3_2,08:11:00,08:11:00,S_1,3\r\n"));
        // The map shows the new route, its stops in the pattern's order.
        const feed::Reading &r = View()->Scene()->Reading();
        const int route = r.RouteIndex("R3");
        ASSERT_GE(route, 0);
        EXPECT_EQ(r.routeStops[size_t(route)].size(), 3u);
    }
}

} // namespace

namespace {

// The program drawing a map image, with events flowing meanwhile (the tile
// server of the test answers from this thread).
struct ImageRun
{
    int status = -1;
    QString err;
};
// fileSizeLimit > 0: the program's files may not grow past it, as on a full
// disk.
ImageRun RunMapImage(const QStringList &args, const QString &tileUrl, rlim_t fileSizeLimit = 0)
{
    QProcess p;
    if (fileSizeLimit > 0) {
        p.setChildProcessModifier([fileSizeLimit] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("GTFS_JP_EDITOR_TILE_URL"), tileUrl);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(EDITOR_EXE), QStringList{QStringLiteral("--map-image")} + args);
    EXPECT_TRUE(WaitFor([&] { return p.state() == QProcess::NotRunning; }, 60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

TEST(MapImage, AnImageThatRunsOutOfDiskLeavesTheOldOne)
{
    QTemporaryDir dir;
    WriteMapFeed(dir.filePath("feed"));
    TileServer server;
    const QString out = dir.filePath("map.png");
    for (const QString &size : {QStringLiteral("40x30"), QStringLiteral("900x700")}) {
        SCOPED_TRACE(size.toStdString());
        ASSERT_EQ(RunMapImage({out, QStringLiteral("--size"), size, dir.filePath("feed")}, server.Template()).status, 0);
        const qint64 bytes = QFileInfo(out).size();
        WriteFile(out, "old image");
        const ImageRun run = RunMapImage({out, QStringLiteral("--size"), size, dir.filePath("feed")}, server.Template(), rlim_t(bytes / 2));
        EXPECT_EQ(run.status, 2) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("×") + out + QStringLiteral(" に書き込めません。"))) << run.err.toStdString();
        EXPECT_EQ(ReadFile(out), "old image");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"map.png"});
    }
}

TEST(MapImage, DrawsTheFeedOnTheTilesIntoAPngWithoutADisplay)
{
    QTemporaryDir dir;
    WriteMapFeed(dir.filePath("feed"));
    TileServer server;
    const QString out = dir.filePath("map.png");
    const ImageRun run = RunMapImage({out, QStringLiteral("--size"), QStringLiteral("400x300"), dir.filePath("feed")},
                                     server.Template());
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QImage image(out);
    ASSERT_EQ(image.size(), QSize(400, 300));
    EXPECT_FALSE(server.paths.isEmpty());
    // The background is the server's tile; the stops are drawn on it (P, the
    // pole near the top right, in the stops' red).
    EXPECT_EQ(image.pixelColor(200, 40).rgb(), QColor(200, 230, 255).rgb());
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += image.pixelColor(x, y).rgb() == QColor(0xd0, 0x30, 0x30).rgb();
    EXPECT_GT(red, 20);

    // Without a tile server it still draws; a feed that is not there, or an
    // image that cannot be written, ends with 2 and writes nothing.
    const QString offline = dir.filePath("offline.png");
    EXPECT_EQ(RunMapImage({offline, dir.filePath("feed")}, kNoServer).status, 0);
    EXPECT_EQ(QImage(offline).size(), QSize(1200, 800));
    const ImageRun missing = RunMapImage({dir.filePath("none.png"), dir.filePath("none")}, kNoServer);
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.err.startsWith(QStringLiteral("×")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("none.png")));
    EXPECT_EQ(RunMapImage({dir.filePath("no/such/folder/map.png"), dir.filePath("feed")}, kNoServer).status, 2);
    // A wrong size is a mistake on the command line.
    EXPECT_EQ(RunMapImage({out, QStringLiteral("--size"), QStringLiteral("big"), dir.filePath("feed")}, kNoServer).status, 2);
}

} // namespace
