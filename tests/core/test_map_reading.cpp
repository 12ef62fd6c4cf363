// The map's projection and fit, the feed as the views read it, and the
// scene the map draws from it.
#include "feed/feed_reading.h"
#include "map/map_scene.h"
#include "map/projection.h"
#include "io/changed_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace {

void Write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A small feed: a station with two poles, a pole alone, two routes (one with
// a colour), trips on a shape whose points are written out of order.
void WriteFeed(const QString &folder)
{
    Write(folder + "/stops.txt",
          "\xEF\xBB\xBFstop_id,stop_name,stop_lat,stop_lon,location_type,parent_station\r\n"
          "S,駅前,35.0,135.0,1,\r\n"
          "S_1,駅前,35.0001,135.0001,0,S\r\n"
          "S_2,駅前,35.0002,134.9999,,S\r\n"
          "P,市役所,35.01,135.02,0,\r\n"
          "Q,位置なし,,,0,\r\n");
    Write(folder + "/routes.txt",
          "route_id,agency_id,route_short_name,route_long_name,route_type,route_color\n"
          "R1,A,1,駅前線,3,FF0000\n"
          "R2,A,,市役所線,3,\n");
    Write(folder + "/trips.txt",
          "route_id,service_id,trip_id,shape_id\n"
          "R1,WD,T1,SH1\n"
          "R1,WD,T2,SH1\n"
          "R2,WD,T3,\n");
    Write(folder + "/stop_times.txt",
          "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n"
          "T1,08:00:00,08:00:00,S_1,1\n"
          "T1,08:10:00,08:10:00,P,2\n"
          "T2,09:00:00,09:00:00,S_1,1\n"
          "T3,10:10:00,10:10:00,S_2,2\n"
          "T3,10:00:00,10:00:00,P,1\n"
          "T3,10:20:00,10:20:00,NOPE,3\n");
    Write(folder + "/shapes.txt",
          "shape_id,shape_pt_lat,shape_pt_lon,shape_pt_sequence\n"
          "SH1,35.02,135.02,3\n"
          "SH1,35.0,135.0,1\n"
          "SH1,35.01,135.01,2\n");
}

TEST(MapProjection, KnownTiles)
{
    struct Case
    {
        double lat, lon;
        int z, x, y;
    };
    const Case cases[] = {
        {35.681236, 139.767125, 0, 0, 0},       {35.681236, 139.767125, 10, 909, 403},
        {35.681236, 139.767125, 16, 58211, 25806}, {35.681236, 139.767125, 18, 232847, 103226},
        {42.35, 141.0, 5, 28, 11},              {26.2124, 127.6809, 16, 56011, 27820},
        {-33.8568, 151.2153, 10, 942, 614},     {0.0001, 0.0001, 10, 512, 511},
    };
    for (const Case &c : cases) {
        const map::TileKey t = map::TileAt(c.lat, c.lon, c.z);
        EXPECT_EQ(t.x, c.x) << c.lat << "," << c.lon << " z" << c.z;
        EXPECT_EQ(t.y, c.y) << c.lat << "," << c.lon << " z" << c.z;
    }
    EXPECT_EQ(map::TileUrl(QStringLiteral("https://t/{z}/{x}/{y}.png"), {16, 58211, 25806}),
              QStringLiteral("https://t/16/58211/25806.png"));
}

TEST(MapProjection, PixelsAndBack)
{
    for (const double zoom : {0.0, 5.0, 12.5, 18.0}) {
        map::Viewport v;
        v.width = 800;
        v.height = 600;
        v.zoom = zoom;
        v.centre = map::ToWorld(35.68, 139.76);
        // The centre is the middle pixel; one tile further is 256 pixels on.
        const QPointF mid = v.ToScreen(v.centre);
        EXPECT_NEAR(mid.x(), 400, 1e-6);
        EXPECT_NEAR(mid.y(), 300, 1e-6);
        const map::World east{v.centre.x + 1.0 / std::exp2(zoom), v.centre.y};
        EXPECT_NEAR(v.ToScreen(east).x() - mid.x(), 256, 1e-6);
        if (zoom < 5)
            continue;   // the pixel lies off the world's edge
        double lat = 0, lon = 0;
        map::ToLatLon(v.ToWorldAt(QPointF(123, 456)), lat, lon);
        const QPointF back = v.ToScreen(map::ToWorld(lat, lon));
        EXPECT_NEAR(back.x(), 123, 1e-6);
        EXPECT_NEAR(back.y(), 456, 1e-6);
    }
    // Zooming around a point keeps that point under the pointer.
    map::Viewport v;
    v.width = 500;
    v.height = 400;
    v.zoom = 10;
    v.centre = map::ToWorld(35, 135);
    const map::World held = v.ToWorldAt(QPointF(100, 50));
    v.ZoomAround(QPointF(100, 50), 13.5);
    EXPECT_NEAR(v.ToScreen(held).x(), 100, 1e-6);
    EXPECT_NEAR(v.ToScreen(held).y(), 50, 1e-6);
    // A pixel at the equator and zoom 0 covers 156 km; at 60° half of that.
    EXPECT_NEAR(map::MetresPerPixel(0, 0), 156543.03, 0.01);
    EXPECT_NEAR(map::MetresPerPixel(60, 1), 156543.03 / 4, 0.01);
}

TEST(MapProjection, FitLeavesTheMargin)
{
    const map::World a = map::ToWorld(35.1, 135.0), b = map::ToWorld(35.0, 135.3);
    const map::World min{std::min(a.x, b.x), std::min(a.y, b.y)}, max{std::max(a.x, b.x), std::max(a.y, b.y)};
    const map::Viewport v = map::Fit(min, max, 1200, 800, 0.05);
    const QPointF p = v.ToScreen(min), q = v.ToScreen(max);
    // Every corner inside, and the tighter side exactly at its 5% margin.
    EXPECT_GE(p.x(), 60 - 1e-6);
    EXPECT_GE(p.y(), 40 - 1e-6);
    EXPECT_LE(q.x(), 1140 + 1e-6);
    EXPECT_LE(q.y(), 760 + 1e-6);
    EXPECT_TRUE(std::abs(p.x() - 60) < 1e-6 || std::abs(p.y() - 40) < 1e-6);
    // One point alone: shown at the closest zoom, in the middle.
    const map::Viewport one = map::Fit(a, a, 400, 300, 0.05, 18);
    EXPECT_EQ(one.zoom, 18);
    EXPECT_NEAR(one.ToScreen(a).x(), 200, 1e-6);
}

TEST(FeedReading, StopsRoutesTripsAndShapes)
{
    QTemporaryDir dir;
    WriteFeed(dir.path());
    feed::Reading r;
    QString error;
    ASSERT_TRUE(feed::ReadFeed(dir.path(), {}, r, error)) << error.toStdString();
    ASSERT_EQ(r.stops.size(), 5u);
    EXPECT_EQ(r.stops[0].locationType, 1);
    EXPECT_EQ(r.stops[1].parent, 0);
    EXPECT_EQ(r.stops[2].parent, 0);
    EXPECT_EQ(r.stops[2].locationType, 0);   // empty is a pole
    EXPECT_FALSE(r.stops[4].hasPosition);
    EXPECT_EQ(r.StopOfRecord(4), 3);
    EXPECT_EQ(r.routes[0].Label(), QStringLiteral("1 駅前線"));
    EXPECT_EQ(r.routes[1].Label(), QStringLiteral("市役所線"));
    // Routes by stop: S_1 and S_2 once each, P by both.
    EXPECT_EQ(r.RoutesAt(1), (std::vector<int32_t>{0}));
    EXPECT_EQ(r.RoutesAt(2), (std::vector<int32_t>{1}));
    EXPECT_EQ(r.RoutesAt(3), (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(r.RoutesAt(0).empty());
    // Each route's longest trip in stop_sequence order (T3 written out of
    // order; its unknown stop left out).
    EXPECT_EQ(r.routeStops[0], (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(r.routeStops[1], (std::vector<int32_t>{3, 2}));
    ASSERT_EQ(r.stopTimeStop.size(), 7u);
    EXPECT_EQ(r.stopTimeStop[6], -1);
    EXPECT_EQ(r.stopTimeStop[5], 3);
    // The shape's points sorted by sequence, with their records.
    ASSERT_EQ(r.shapes.size(), 1u);
    EXPECT_EQ(r.shapes[0].route, 0);
    ASSERT_EQ(r.shapes[0].count, 3);
    EXPECT_DOUBLE_EQ(r.shapePoints[0].lat, 35.0);
    EXPECT_EQ(r.shapePoints[0].record, 2);
    EXPECT_DOUBLE_EQ(r.shapePoints[2].lat, 35.02);
}

TEST(FeedReading, ChangedFolderAndUnsavedTextLaidOver)
{
    QTemporaryDir dir;
    const QString feed = dir.filePath("feed");
    WriteFeed(feed);
    // A saved stops.txt in the changed folder moves P; the table's unsaved
    // text of routes.txt renames R1.
    Write(changedfolder::ChangedFolderOf(feed) + "/stops.txt",
          "stop_id,stop_name,stop_lat,stop_lon\nP,市役所,36.5,136.5\n");
    std::map<QString, QByteArray> unsaved{
        {QStringLiteral("routes.txt"), "route_id,route_short_name\r\nR1,新しい名前\r\n"}};
    feed::Reading r;
    QString error;
    ASSERT_TRUE(feed::ReadFeed(feed, unsaved, r, error));
    ASSERT_EQ(r.stops.size(), 1u);
    EXPECT_DOUBLE_EQ(r.stops[0].lat, 36.5);
    ASSERT_EQ(r.routes.size(), 1u);
    EXPECT_EQ(r.routes[0].Label(), QStringLiteral("新しい名前"));
    // The changed folder itself reads the same.
    feed::Reading same;
    ASSERT_TRUE(feed::ReadFeed(changedfolder::ChangedFolderOf(feed), {}, same, error));
    EXPECT_DOUBLE_EQ(same.stops[0].lat, 36.5);

    feed::Reading none;
    EXPECT_FALSE(feed::ReadFeed(dir.filePath("missing"), {}, none, error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(MapScene, LinesFiltersAndPlacesOfFindings)
{
    QTemporaryDir dir;
    WriteFeed(dir.path());
    auto reading = std::make_shared<feed::Reading>();
    QString error;
    ASSERT_TRUE(feed::ReadFeed(dir.path(), {}, *reading, error));
    map::MapScene scene(reading);
    // The shape is drawn in its route's colour, not dashed.
    ASSERT_EQ(scene.Lines().size(), 1u);
    EXPECT_EQ(scene.Lines()[0].colour, 0xff0000u);
    EXPECT_FALSE(scene.Lines()[0].dashed);
    EXPECT_FALSE(scene.HasPosition(4));

    // Route 2 alone: its stops, and the station of its pole; not R1's shape.
    scene.ShowRoutes({1});
    EXPECT_TRUE(scene.StopShown(2));
    EXPECT_TRUE(scene.StopShown(0));
    EXPECT_TRUE(scene.StopShown(3));
    EXPECT_FALSE(scene.StopShown(1));
    EXPECT_FALSE(scene.LineShown(scene.Lines()[0]));
    scene.ShowRoutes({});
    EXPECT_TRUE(scene.StopShown(1));

    // Findings with a place: a stop's record, a stop_times row's stop, a
    // shape's point; a trip has none.
    const auto place = [&](const char *file, int record) {
        check::Finding f;
        f.file = QString::fromLatin1(file);
        f.record = record;
        return scene.PlaceOf(f);
    };
    ASSERT_TRUE(place("stops.txt", 4));
    EXPECT_NEAR(place("stops.txt", 4)->x, map::ToWorld(35.01, 135.02).x, 1e-12);
    ASSERT_TRUE(place("stop_times.txt", 1));
    EXPECT_NEAR(place("stop_times.txt", 1)->y, map::ToWorld(35.0001, 135.0001).y, 1e-12);
    ASSERT_TRUE(place("shapes.txt", 1));
    EXPECT_NEAR(place("shapes.txt", 1)->y, map::ToWorld(35.02, 135.02).y, 1e-12);
    EXPECT_FALSE(place("stops.txt", 5));        // no position
    EXPECT_FALSE(place("stop_times.txt", 6));   // unknown stop
    EXPECT_FALSE(place("trips.txt", 1));
}

TEST(MapScene, RoutesJoinedWithoutShapes)
{
    QTemporaryDir dir;
    WriteFeed(dir.path());
    QFile::remove(dir.filePath("shapes.txt"));
    auto reading = std::make_shared<feed::Reading>();
    QString error;
    ASSERT_TRUE(feed::ReadFeed(dir.path(), {}, *reading, error));
    map::MapScene scene(reading);
    ASSERT_EQ(scene.Lines().size(), 2u);
    EXPECT_TRUE(scene.Lines()[0].dashed);
    EXPECT_EQ(scene.Lines()[1].colour, map::kDefaultLineColour);
    // R2's line runs P then S_2, as its trip's stop_sequence says.
    const map::MapScene::Run &run = scene.Runs()[1];
    EXPECT_EQ(run.count, 2);
    EXPECT_NEAR(scene.Points()[size_t(run.first)].x, scene.StopPos(3).x, 1e-15);
}

} // namespace
