// The map is drawn from compact arrays, not items: the lines run by run,
// skipping runs outside the view and points that fall on the pixel of the
// one before; the stops one per few pixels where they crowd, so a view of a
// hundred thousand stops draws about as many marks as it has room for.
#include "map/gui/map_painter.h"

#include "map/gui/tile_cache.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace map {

namespace {

const QColor kGround(0xf4, 0xf3, 0xee);
// Points of a line closer than this many pixels to the one before are left out.
constexpr double kThinning = 2;
// Above this many points in view, lines are drawn one pixel wide.
constexpr size_t kWideLinePoints = 20000;
const QColor kGrid(0xd0, 0xd0, 0xd0);

// The spacing of grid lines, in degrees: about every 150 pixels.
double GridStep(const Viewport &view)
{
    const double degreesPerPixel = 360.0 / view.Scale();
    const double want = degreesPerPixel * 150;
    double step = 1e-5;
    for (const double s : {1e-5, 2e-5, 5e-5, 1e-4, 2e-4, 5e-4, 1e-3, 2e-3, 5e-3, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0,
                           2.0, 5.0, 10.0, 20.0, 30.0, 45.0}) {
        step = s;
        if (s >= want)
            break;
    }
    return step;
}

void PaintGround(QPainter &p, const Viewport &view)
{
    p.fillRect(QRect(0, 0, view.width, view.height), kGround);
    double north = 0, west = 0, south = 0, east = 0;
    ToLatLon(view.ToWorldAt(QPointF(0, 0)), north, west);
    ToLatLon(view.ToWorldAt(QPointF(view.width, view.height)), south, east);
    const double step = GridStep(view);
    p.setPen(QPen(kGrid, 1));
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
    const int decimals = std::clamp(int(std::ceil(-std::log10(step))), 0, 6);
    for (double lon = std::ceil(west / step) * step; lon <= east; lon += step) {
        const double x = view.ToScreen(ToWorld(0, lon)).x();
        p.drawLine(QPointF(x, 0), QPointF(x, view.height));
        p.drawText(QPointF(x + 2, 11), QString::number(lon, 'f', decimals));
    }
    for (double lat = std::ceil(south / step) * step; lat <= north; lat += step) {
        const double y = view.ToScreen(ToWorld(lat, 0)).y();
        p.drawLine(QPointF(0, y), QPointF(view.width, y));
        p.drawText(QPointF(2, y - 2), QString::number(lat, 'f', decimals));
    }
}

// Draws the tiles there are; true when any was drawn (a coarser one's part too).
bool PaintTiles(QPainter &p, const Viewport &view, TileCache &tiles)
{
    const TileSourceInfo &source = tiles.Source();
    const int z = std::clamp(int(std::lround(view.zoom)), source.minZoom, source.maxZoom);
    const int n = 1 << z;
    const double tileScreen = view.Scale() / n;   // a tile's size on screen
    const World topLeft = view.ToWorldAt(QPointF(0, 0));
    const World bottomRight = view.ToWorldAt(QPointF(view.width, view.height));
    const int x0 = std::max(0, int(std::floor(topLeft.x * n)));
    const int x1 = std::min(n - 1, int(std::floor(bottomRight.x * n)));
    const int y0 = std::max(0, int(std::floor(topLeft.y * n)));
    const int y1 = std::min(n - 1, int(std::floor(bottomRight.y * n)));
    if (x1 < x0 || y1 < y0 || (qint64(x1 - x0 + 1) * (y1 - y0 + 1)) > 400)
        return false;
    bool drawn = false;
    p.setRenderHint(QPainter::SmoothPixmapTransform, std::abs(tileScreen - kTileSize) > 0.5);
    // The tiles nearest the centre are asked for first.
    const double cx = view.centre.x * n, cy = view.centre.y * n;
    std::vector<TileKey> keys;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            keys.push_back({z, x, y});
    std::sort(keys.begin(), keys.end(), [&](const TileKey &a, const TileKey &b) {
        return std::hypot(a.x + 0.5 - cx, a.y + 0.5 - cy) < std::hypot(b.x + 0.5 - cx, b.y + 0.5 - cy);
    });
    for (const TileKey &key : keys) {
        const QPointF corner = view.ToScreen({double(key.x) / n, double(key.y) / n});
        const QRectF target(corner, QSizeF(tileScreen, tileScreen));
        if (const QImage *image = tiles.Tile(key)) {
            p.drawImage(target, *image);
            drawn = true;
            continue;
        }
        // Until it comes, a part of a coarser tile that is here already.
        for (int up = 1; up <= 4 && key.z - up >= source.minZoom; ++up) {
            const TileKey parent{key.z - up, key.x >> up, key.y >> up};
            if (const QImage *image = tiles.Tile(parent, false)) {
                const double part = kTileSize / (1 << up);
                const QRectF from((key.x - (parent.x << up)) * part, (key.y - (parent.y << up)) * part, part, part);
                p.drawImage(target, *image, from);
                drawn = true;
                break;
            }
        }
    }
    return drawn;
}

namespace {

// The part of the segment a-b inside rect (Liang and Barsky); false when
// none is.
bool ClipSegment(const QRectF &rect, QPointF &a, QPointF &b)
{
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - rect.left(), rect.right() - a.x(), a.y() - rect.top(), rect.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPointF from = a;
    a = QPointF(from.x() + t0 * dx, from.y() + t0 * dy);
    b = QPointF(from.x() + t1 * dx, from.y() + t1 * dy);
    return true;
}

} // namespace

void PaintLines(QPainter &p, const Viewport &view, const MapScene &scene)
{
    const double s = view.Scale();
    // Runs that reach into the view, with a few pixels to spare.
    const double spare = 8 / s;
    const World lo = view.ToWorldAt(QPointF(0, 0)), hi = view.ToWorldAt(QPointF(view.width, view.height));
    const auto &points = scene.Points();
    const auto &lines = scene.Lines();
    const double ox = view.width / 2.0 - view.centre.x * s, oy = view.height / 2.0 - view.centre.y * s;
    // The runs in view, thinned to a point per couple of pixels, first
    // gathered: how many segments they make decides the pen.
    struct Piece
    {
        int line;
        int begin;
        int end;
    };
    std::vector<Piece> pieces;
    std::vector<QPointF> screen;
    for (const MapScene::Run &run : scene.Runs()) {
        if (run.max.x < lo.x - spare || run.min.x > hi.x + spare || run.max.y < lo.y - spare || run.min.y > hi.y + spare)
            continue;
        if (!scene.LineShown(lines[size_t(run.line)]))
            continue;
        const int begin = int(screen.size());
        const int end = run.first + run.count;
        for (int i = run.first; i < end; ++i) {
            const QPointF q(points[size_t(i)].x * s + ox, points[size_t(i)].y * s + oy);
            // A point this close to the one before adds nothing but time; a
            // run's last point stays, so the next run joins it.
            if (int(screen.size()) > begin && i + 1 < end) {
                const QPointF &last = screen.back();
                if (std::abs(q.x() - last.x()) < kThinning && std::abs(q.y() - last.y()) < kThinning)
                    continue;
            }
            screen.push_back(q);
        }
        pieces.push_back({run.line, begin, int(screen.size())});
    }
    // Many lines in view are drawn one pixel wide, which the rasterizer does
    // without the stroker's outlines; a few are drawn wide, each run as a
    // polyline with flat ends and bevelled corners (round ones are curves).
    const bool thin = screen.size() > kWideLinePoints;
    int current = -1;
    for (const Piece &piece : pieces) {
        if (piece.line != current) {
            const MapScene::Line &line = lines[size_t(piece.line)];
            QPen pen(QColor::fromRgb(line.colour), thin ? 1 : line.dashed ? 2.5 : 3);
            pen.setCosmetic(thin);
            pen.setCapStyle(Qt::FlatCap);
            pen.setJoinStyle(Qt::BevelJoin);
            if (line.dashed)
                pen.setDashPattern({4, 3});
            p.setPen(pen);
            current = piece.line;
        }
        if (piece.end - piece.begin < 2)
            continue;
        // A dashed line joins stops that may lie far outside the view: the
        // dashes are made only for the part of each segment in view.
        if (lines[size_t(piece.line)].dashed && !thin) {
            const QRectF area(-8, -8, view.width + 16, view.height + 16);
            std::vector<QLineF> parts;
            for (int i = piece.begin; i + 1 < piece.end; ++i) {
                QPointF a = screen[size_t(i)], b = screen[size_t(i) + 1];
                if (ClipSegment(area, a, b))
                    parts.emplace_back(a, b);
            }
            if (!parts.empty())
                p.drawLines(parts.data(), int(parts.size()));
            continue;
        }
        p.drawPolyline(screen.data() + piece.begin, piece.end - piece.begin);
    }
}

void PaintParentLinks(QPainter &p, const Viewport &view, const MapScene &scene)
{
    const feed::Reading &r = scene.Reading();
    const QRectF area(-20, -20, view.width + 40, view.height + 40);
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    for (int i = 0; i < scene.StopCount(); ++i) {
        const int parent = r.stops[size_t(i)].parent;
        if (parent < 0 || !scene.HasPosition(i) || !scene.HasPosition(parent) || !scene.StopShown(i))
            continue;
        const QPointF a = view.ToScreen(scene.StopPos(i)), b = view.ToScreen(scene.StopPos(parent));
        if (area.contains(a) || area.contains(b))
            p.drawLine(a, b);
    }
}

// The marks of a pole, a station and the stop under the pointer, drawn once:
// copying a small image costs far less than drawing a circle.
struct Sprites
{
    QImage pole, station, highlightPole, highlightStation;
    static QImage Make(int size, bool square, const QColor &fill, double border)
    {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(0x20, 0x20, 0x20), border));
        p.setBrush(fill);
        const QRectF box(border / 2 + 0.5, border / 2 + 0.5, size - border - 1, size - border - 1);
        if (square)
            p.drawRect(box);
        else
            p.drawEllipse(box);
        return image;
    }
    Sprites()
        : pole(Make(10, false, QColor(0xd0, 0x30, 0x30), 1.2)), station(Make(12, true, Qt::white, 1.2)),
          highlightPole(Make(14, false, QColor(0xff, 0xd0, 0x00), 2)),
          highlightStation(Make(16, true, QColor(0xff, 0xd0, 0x00), 2))
    {
    }
};

void DrawSprite(QPainter &p, const QPointF &at, const QImage &sprite)
{
    p.drawImage(QPointF(std::round(at.x() - sprite.width() / 2.0), std::round(at.y() - sprite.height() / 2.0)), sprite);
}

// The stops drawn, by screen position; returns those on screen, for names.
std::vector<int> PaintStops(QPainter &p, const Viewport &view, const MapScene &scene, int highlight)
{
    static const Sprites sprites;
    std::vector<int> onScreen;
    const int w = view.width, h = view.height;
    for (int i = 0; i < scene.StopCount(); ++i) {
        if (!scene.HasPosition(i) || !scene.StopShown(i))
            continue;
        const QPointF q = view.ToScreen(scene.StopPos(i));
        if (q.x() < -8 || q.y() < -8 || q.x() > w + 8 || q.y() > h + 8)
            continue;
        onScreen.push_back(i);
    }
    // Where stops crowd, one mark per cell of a few pixels: as many marks as
    // the view has room for, whatever the number of stops.
    const bool crowded = onScreen.size() > 4000;
    if (crowded) {
        constexpr int cell = 3;
        const int cols = w / cell + 8, rows = h / cell + 8;
        std::vector<uint8_t> taken(size_t(cols) * size_t(rows), 0);
        std::vector<QRectF> poles, stations;
        for (const int i : onScreen) {
            const QPointF q = view.ToScreen(scene.StopPos(i));
            const int cx = int(q.x() / cell) + 4, cy = int(q.y() / cell) + 4;
            if (cx < 0 || cy < 0 || cx >= cols || cy >= rows)
                continue;
            uint8_t &t = taken[size_t(cy) * size_t(cols) + size_t(cx)];
            const bool station = scene.Kind(i) == MapScene::StopKind::Station;
            const uint8_t bit = station ? 2 : 1;
            if (t & bit)
                continue;
            t |= bit;
            if (station)
                stations.push_back(QRectF(q.x() - 3, q.y() - 3, 6, 6));
            else
                poles.push_back(QRectF(q.x() - 2, q.y() - 2, 4, 4));
        }
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x20, 0x20, 0x20));
        p.drawRects(stations.data(), int(stations.size()));
        p.setBrush(QColor(0xd0, 0x30, 0x30));
        p.drawRects(poles.data(), int(poles.size()));
        p.setRenderHint(QPainter::Antialiasing, true);
    } else {
        // Stations under their poles.
        for (const int i : onScreen) {
            if (scene.Kind(i) == MapScene::StopKind::Station)
                DrawSprite(p, view.ToScreen(scene.StopPos(i)), sprites.station);
        }
        for (const int i : onScreen) {
            if (scene.Kind(i) != MapScene::StopKind::Station)
                DrawSprite(p, view.ToScreen(scene.StopPos(i)), sprites.pole);
        }
    }
    if (highlight >= 0 && highlight < scene.StopCount() && scene.HasPosition(highlight)) {
        const bool station = scene.Kind(highlight) == MapScene::StopKind::Station;
        DrawSprite(p, view.ToScreen(scene.StopPos(highlight)), station ? sprites.highlightStation : sprites.highlightPole);
    }
    return onScreen;
}

void PaintRings(QPainter &p, const Viewport &view, const MapScene &scene)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xff, 0x00, 0x00), 2.5));
    const QRectF area(-20, -20, view.width + 40, view.height + 40);
    for (const World &w : scene.FindingPlaces()) {
        const QPointF q = view.ToScreen(w);
        if (area.contains(q))
            p.drawEllipse(q, 11, 11);
    }
    // The chosen one: larger, thicker, over a white halo, with a cross of ticks.
    if (const auto &chosen = scene.ChosenPlace()) {
        const QPointF q = view.ToScreen(*chosen);
        p.setPen(QPen(Qt::white, 8));
        p.drawEllipse(q, 17, 17);
        p.setPen(QPen(QColor(0xd0, 0x00, 0x00), 4));
        p.drawEllipse(q, 17, 17);
        for (const QPointF d : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)})
            p.drawLine(q + d * 21, q + d * 28);
    }
}

// Names beside their stops, each only where it overlaps no name placed
// before it and no stop's mark.
void PaintNames(QPainter &p, const Viewport &view, const MapScene &scene, const std::vector<int> &stops)
{
    if (view.zoom < kLabelZoom || stops.size() > 1500)
        return;
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);
    const QFontMetricsF metrics(font);
    std::vector<QRectF> placed;
    // The marks of the stops, which names give way to.
    std::vector<QRectF> marks;
    marks.reserve(stops.size());
    for (const int i : stops) {
        const double half = scene.Kind(i) == MapScene::StopKind::Station ? 6 : 5;
        const QPointF q = view.ToScreen(scene.StopPos(i));
        marks.emplace_back(q.x() - half, q.y() - half, 2 * half, 2 * half);
    }
    const feed::Reading &r = scene.Reading();
    // Stations first: a pole's name mostly repeats its station's.
    std::vector<int> order = stops;
    std::stable_partition(order.begin(), order.end(),
                          [&](int i) { return scene.Kind(i) == MapScene::StopKind::Station; });
    for (const int i : order) {
        const QString &name = r.stops[size_t(i)].name;
        const int parent = r.stops[size_t(i)].parent;
        // A pole named as its station is named by the station.
        if (name.isEmpty() || (parent >= 0 && r.stops[size_t(parent)].name == name && scene.StopShown(parent)))
            continue;
        const QPointF q = view.ToScreen(scene.StopPos(i));
        const QSizeF size(metrics.horizontalAdvance(name) + 4, metrics.height());
        const auto roomFor = [&](const QRectF &box) {
            return std::none_of(placed.begin(), placed.end(), [&](const QRectF &o) { return o.intersects(box); })
                   && std::none_of(marks.begin(), marks.end(), [&](const QRectF &o) { return o.intersects(box); });
        };
        // Right of the mark, else left of it; never over another stop.
        QRectF box(QPointF(q.x() + 7, q.y() - size.height() / 2), size);
        if (!roomFor(box)) {
            box.moveRight(q.x() - 7);
            if (!roomFor(box))
                continue;
        }
        placed.push_back(box);
        p.fillRect(box, QColor(255, 255, 255, 200));
        p.setPen(QColor(0x10, 0x10, 0x10));
        p.drawText(QPointF(box.left() + 2, box.top() + metrics.ascent()), name);
    }
}

void PaintScaleBar(QPainter &p, const Viewport &view)
{
    double lat = 0, lon = 0;
    ToLatLon(view.centre, lat, lon);
    const double perPixel = MetresPerPixel(lat, view.zoom);
    if (!(perPixel > 0))
        return;
    // The longest round length that fits in 120 pixels.
    double metres = 1;
    for (double m = 1; m < 2e7; m *= 10) {
        for (const double f : {1.0, 2.0, 5.0}) {
            if (m * f / perPixel <= 120)
                metres = m * f;
        }
    }
    const double px = metres / perPixel;
    const QString text = metres >= 1000 ? QStringLiteral("%1 km").arg(metres / 1000) : QStringLiteral("%1 m").arg(metres);
    const QPointF origin(12, view.height - 14);
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawRect(QRectF(origin.x() - 4, origin.y() - 18, px + 8, 24));
    p.setPen(QPen(QColor(0x10, 0x10, 0x10), 2));
    p.drawLine(origin, origin + QPointF(px, 0));
    p.drawLine(origin, origin + QPointF(0, -5));
    p.drawLine(origin + QPointF(px, 0), origin + QPointF(px, -5));
    p.drawText(QPointF(origin.x() + 2, origin.y() - 6), text);
}

void PaintAttribution(QPainter &p, const Viewport &view, const QString &text)
{
    if (text.isEmpty())
        return;
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    const QFontMetricsF metrics(font);
    const QRectF box(view.width - metrics.horizontalAdvance(text) - 10, view.height - metrics.height() - 4,
                     metrics.horizontalAdvance(text) + 10, metrics.height() + 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 210));
    p.drawRect(box);
    p.setPen(QColor(0x20, 0x20, 0x20));
    p.drawText(box, Qt::AlignCenter, text);
}

} // namespace

void PaintMap(QPainter &painter, const Viewport &view, const MapScene &scene, const PaintOptions &options)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    PaintGround(painter, view);
    // The attribution stands only over tiles that are there.
    const bool tilesDrawn = options.tiles && options.tiles->Enabled() && PaintTiles(painter, view, *options.tiles);
    painter.setRenderHint(QPainter::Antialiasing, true);
    PaintLines(painter, view, scene);
    PaintParentLinks(painter, view, scene);
    const std::vector<int> shown = PaintStops(painter, view, scene, options.highlightStop);
    PaintRings(painter, view, scene);
    PaintNames(painter, view, scene, shown);
    PaintScaleBar(painter, view);
    if (tilesDrawn)
        PaintAttribution(painter, view, options.attribution);
    painter.restore();
}

} // namespace map
