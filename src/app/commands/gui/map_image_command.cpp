// The command draws on the offscreen platform, so it needs no display, and
// fits the map to the stops with a margin of 5% on each side. It asks for
// the view's tiles, waits until they are all in (or failed, or the time is
// up) and draws what it has.
#include "app/commands/gui/map_image_command.h"

#include "app/commands/command_reading.h"
#include "feed/feed_reading.h"
#include "map/gui/map_painter.h"
#include "map/gui/tile_cache.h"
#include "map/map_scene.h"
#include "io/whole_write.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QTimer>

#include <cstdio>

namespace {

void PrintError(const QString &text)
{
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

} // namespace

int RunMapImageCommand(int argc, char *argv[], const QString &output, QSize size, const QString &path)
{
    auto reading = std::make_shared<feed::Reading>();
    if (!ReadFeedForCommand(path, *reading, stderr, feed::kMapParts))
        return 2;
    // Painting text needs the fonts of a GUI application, not a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("gtfs-jp-editor"));
    QGuiApplication::setApplicationVersion(QStringLiteral(EDITOR_VERSION));

    map::MapScene scene(reading);
    map::World min, max;
    map::Viewport view;
    if (scene.StopBounds(min, max)) {
        view = map::Fit(min, max, size.width(), size.height(), 0.05);
    } else {
        view.width = size.width();
        view.height = size.height();
    }

    map::TileCache tiles;
    const map::TileSourceInfo source = map::TileSources().front();
    tiles.SetSource(source);
    map::PaintOptions options;
    options.tiles = &tiles;
    options.attribution = source.attribution;

    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&] {
        QPainter painter(&image);
        map::PaintMap(painter, view, scene, options);
    };
    // The first drawing asks for every tile of the view.
    paint();
    if (tiles.Pending() > 0) {
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&tiles, &map::TileCache::TileArrived, &loop, [&] {
            if (tiles.Pending() == 0)
                loop.quit();
        });
        limit.start(map::kMapImageTileWaitMs);
        loop.exec();
    }
    paint();
    // Through a temporary file: a failed write leaves no half image.
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !wholewrite::Commit(file)) {
        PrintError(QStringLiteral("×%1 に書き込めません。").arg(output));
        return 2;
    }
    return 0;
}
