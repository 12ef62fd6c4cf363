/*
 * Converts between degrees, world coordinates and screen pixels. Geographic points go through
 * ToWorld first; TileAt then floors the result into a grid. ToScreen and ToWorldAt are inverses
 * over the same Scale, and both read the centre and zoom that ZoomAround, Pan and Fit set.
 */
#include "map/projection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace map {

World ToWorld(double lat, double lon)
{
    // The logarithm below diverges towards the poles; at this limit y comes out at about 0 or 1.
    lat = std::clamp(lat, -kMaxLatitude, kMaxLatitude);
    const double phi = lat * std::numbers::pi / 180;
    return {(lon + 180) / 360, (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / std::numbers::pi) / 2};
}

void ToLatLon(World w, double &lat, double &lon)
{
    lon = w.x * 360 - 180;
    lat = std::atan(std::sinh(std::numbers::pi * (1 - 2 * w.y))) * 180 / std::numbers::pi;
}

TileKey TileAt(double lat, double lon, int z)
{
    const World w = ToWorld(lat, lon);
    const int n = 1 << z;
    // Longitude 180 gives x = 1, one past the last column: at z = 2 that is 4, clamped to 3.
    return {z, std::clamp(int(std::floor(w.x * n)), 0, n - 1), std::clamp(int(std::floor(w.y * n)), 0, n - 1)};
}

QString TileUrl(const QString &urlTemplate, const TileKey &tile)
{
    QString url = urlTemplate;
    url.replace(QLatin1String("{z}"), QString::number(tile.z));
    url.replace(QLatin1String("{x}"), QString::number(tile.x));
    url.replace(QLatin1String("{y}"), QString::number(tile.y));
    return url;
}

double MetresPerPixel(double lat, double zoom)
{
    return 2 * std::numbers::pi * kEarthRadius * std::cos(lat * std::numbers::pi / 180) / (kTileSize * std::exp2(zoom));
}

double Viewport::Scale() const
{
    return kTileSize * std::exp2(zoom);
}

QPointF Viewport::ToScreen(World w) const
{
    const double s = Scale();
    return {(w.x - centre.x) * s + width / 2.0, (w.y - centre.y) * s + height / 2.0};
}

World Viewport::ToWorldAt(QPointF screen) const
{
    const double s = Scale();
    return {centre.x + (screen.x() - width / 2.0) / s, centre.y + (screen.y() - height / 2.0) / s};
}

void Viewport::ZoomAround(QPointF screen, double to)
{
    // Taken before zoom changes, because ToWorldAt depends on it; the new centre is solved from
    // this point.
    const World held = ToWorldAt(screen);
    zoom = std::clamp(to, kMinZoom, kMaxZoom);
    const double s = Scale();
    centre = {held.x - (screen.x() - width / 2.0) / s, held.y - (screen.y() - height / 2.0) / s};
}

void Viewport::Pan(QPointF delta)
{
    const double s = Scale();
    // Dragging right moves the centre west, and it stops at the world's edge.
    centre.x = std::clamp(centre.x - delta.x() / s, 0.0, 1.0);
    centre.y = std::clamp(centre.y - delta.y() / s, 0.0, 1.0);
}

Viewport Fit(World min, World max, int width, int height, double margin, double maxZoom)
{
    Viewport v;
    v.width = width;
    v.height = height;
    v.centre = {(min.x + max.x) / 2, (min.y + max.y) / 2};
    // At least one pixel, so log2 gets a positive argument even when the margins use up the whole
    // size.
    const double usableW = std::max(1.0, width * (1 - 2 * margin));
    const double usableH = std::max(1.0, height * (1 - 2 * margin));
    const double dx = max.x - min.x;
    const double dy = max.y - min.y;
    double zoom = maxZoom;
    // Solves Scale for zoom: 1024 usable pixels across 0.5 give log2(1024 / 128) = 3. A zero
    // extent sets no limit.
    if (dx > 0)
        zoom = std::min(zoom, std::log2(usableW / (dx * kTileSize)));
    if (dy > 0)
        zoom = std::min(zoom, std::log2(usableH / (dy * kTileSize)));
    // std::clamp needs maxZoom to be no less than kMinZoom.
    v.zoom = std::clamp(zoom, kMinZoom, maxZoom);
    return v;
}

} // namespace map
