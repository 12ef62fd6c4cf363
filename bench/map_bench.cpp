// The map with a big feed: 100,000 stops and 1,000,000 shape points,
// generated. Prints how long the page takes to open (the feed read, the
// scene made and the first drawing of the page) and how long a drawing takes
// at zooms from the whole feed to a street, each the slowest of a few runs.
//
//     map_bench [--stops N] [--points N] [FOLDER]
//
// Without FOLDER the feed is written into a temporary folder. The background
// is "なし": what is measured is the drawing of the feed, not the network.
#include "bench_support.h"

#include "feed/feed_reading.h"
#include "forms/map_page.h"
#include "map/gui/map_painter.h"
#include "map/gui/tile_cache.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// Routes of 50 stops each over a city of 40 × 30 km around 35.6°N 139.7°E,
// each starting somewhere and going on by a few hundred metres a stop, with
// a shape of points along its stops.
void WriteFeed(const QString &folder, int stops, int points)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> lat(35.45, 35.72), lon(139.45, 139.90);
    QByteArray text = "stop_id,stop_name,stop_lat,stop_lon,location_type,parent_station\r\n";
    std::vector<std::pair<double, double>> at(static_cast<size_t>(stops));
    std::uniform_real_distribution<double> step(-0.004, 0.004);
    for (int i = 0; i < stops; ++i) {
        if (i % 50 == 0)
            at[size_t(i)] = {lat(random), lon(random)};
        else
            at[size_t(i)] = {at[size_t(i) - 1].first + step(random), at[size_t(i) - 1].second + step(random)};
        text += "S" + QByteArray::number(i) + ",停留所" + QByteArray::number(i) + ","
                + QByteArray::number(at[size_t(i)].first, 'f', 6) + "," + QByteArray::number(at[size_t(i)].second, 'f', 6)
                + ",0,\r\n";
    }
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    };
    write("stops.txt", text);
    const int perRoute = 50;
    const int routes = std::max(1, stops / perRoute);
    const int pointsPerRoute = std::max(2, points / routes);
    QByteArray routesText = "route_id,agency_id,route_short_name,route_long_name,route_type,route_color\r\n";
    QByteArray trips = "route_id,service_id,trip_id,shape_id\r\n";
    QByteArray times = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\r\n";
    QByteArray shapes = "shape_id,shape_pt_lat,shape_pt_lon,shape_pt_sequence\r\n";
    shapes.reserve(qsizetype(points) * 40);
    for (int r = 0; r < routes; ++r) {
        const QByteArray id = QByteArray::number(r);
        routesText += "R" + id + ",A," + id + ",系統" + id + ",3," + QByteArray::number(0x100000 + r * 2654435 % 0xefffff, 16) + "\r\n";
        trips += "R" + id + ",WD,T" + id + ",SH" + id + "\r\n";
        for (int k = 0; k < perRoute; ++k) {
            times += "T" + id + ",08:00:00,08:00:00,S" + QByteArray::number(r * perRoute + k) + "," + QByteArray::number(k + 1) + "\r\n";
        }
        for (int p = 0; p < pointsPerRoute; ++p) {
            const double t = double(p) / (pointsPerRoute - 1) * (perRoute - 1);
            const int k = std::min(int(t), perRoute - 2);
            const auto &a = at[size_t(r * perRoute + k)];
            const auto &b = at[size_t(r * perRoute + k + 1)];
            const double f = t - k;
            shapes += "SH" + id + "," + QByteArray::number(a.first + (b.first - a.first) * f, 'f', 6) + ","
                      + QByteArray::number(a.second + (b.second - a.second) * f, 'f', 6) + "," + QByteArray::number(p + 1)
                      + "\r\n";
        }
    }
    write("routes.txt", routesText);
    write("trips.txt", trips);
    write("stop_times.txt", times);
    write("shapes.txt", shapes);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int stops = 100000, points = 1000000;
    QString folder;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--stops") && i + 1 < args.size())
            stops = args[++i].toInt();
        else if (args[i] == QLatin1String("--points") && i + 1 < args.size())
            points = args[++i].toInt();
        else
            folder = args[i];
    }
    QTemporaryDir temporary;
    if (folder.isEmpty()) {
        folder = temporary.path();
        WriteFeed(folder, stops, points);
    }

    MapPage page;
    page.cmb_map_source->setCurrentIndex(int(map::TileSources().size()) - 1);
    page.cmb_map_source->activated(page.cmb_map_source->currentIndex());
    page.resize(1420, 860);
    page.show();
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    auto reading = std::make_shared<feed::Reading>();
    QString error;
    if (!feed::ReadFeed(folder, {}, *reading, error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 2;
    }
    const double readMs = clock.nsecsElapsed() / 1e6;
    auto scene = std::make_shared<map::MapScene>(reading);
    page.SetScene(scene, false);
    const QPixmap first = page.view_map->grab();
    const double openMs = clock.nsecsElapsed() / 1e6;
    bench::Print("stops", double(reading->stops.size()), "");
    bench::Print("shape_points", double(reading->shapePoints.size()), "");
    bench::Print("read_ms", readMs, "ms");
    bench::Print("open_ms", openMs, "ms");

    // Drawings at zooms from the whole feed out and in to a street, each
    // into an image of the view's size, the slowest of five.
    const map::Viewport fit = page.view_map->View();
    double worst = 0;
    for (const double dz : {-2.0, 0.0, 1.0, 2.0, 3.0, 4.0, 6.0, 8.0}) {
        map::Viewport v = fit;
        v.zoom = std::clamp(fit.zoom + dz, map::kMinZoom, map::kMaxZoom);
        QImage image(v.width, v.height, QImage::Format_ARGB32_Premultiplied);
        double slowest = 0;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer t;
            t.start();
            QPainter painter(&image);
            map::PaintMap(painter, v, *scene, {});
            painter.end();
            slowest = std::max(slowest, t.nsecsElapsed() / 1e6);
        }
        worst = std::max(worst, slowest);
        const QByteArray name = "repaint_ms_zoom_" + QByteArray::number(v.zoom, 'f', 1);
        bench::Print(name.constData(), slowest, "ms");
    }
    // The same through the widget, as the page repaints it.
    double widget = 0;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        page.view_map->grab();
        widget = std::max(widget, t.nsecsElapsed() / 1e6);
    }
    bench::Print("repaint_widget_ms", widget, "ms");
    bench::Print("repaint_max_ms", std::max(worst, widget), "ms");
    std::printf("# open: %.0f ms (bound 1000) %s; repaint: %.1f ms at worst (bound 50) %s\n", openMs,
                openMs <= 1000 ? "ok" : "OVER", std::max(worst, widget), std::max(worst, widget) <= 50 ? "ok" : "OVER");
    return 0;
}
