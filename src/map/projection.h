// Web Mercator as tile servers use it: a world of 256-pixel tiles, 2^z by 2^z
// of them at zoom z, x from the west (180°W) and y from the north (85.0511°N).
// World coordinates here are that plane scaled to [0, 1] both ways, so a
// point's pixel at zoom z is its world coordinate times 256 · 2^z.
#pragma once

#include <QPointF>
#include <QString>

namespace map {

inline constexpr double kTileSize = 256;
// The earth's radius of the projection, in metres.
inline constexpr double kEarthRadius = 6378137.0;
inline constexpr double kMaxLatitude = 85.0511287798066;

struct World
{
    double x = 0;
    double y = 0;
};

World ToWorld(double lat, double lon);
void ToLatLon(World w, double &lat, double &lon);

struct TileKey
{
    int z = 0;
    int x = 0;
    int y = 0;
    friend bool operator==(const TileKey &, const TileKey &) = default;
};
// The tile of zoom z that holds the point.
TileKey TileAt(double lat, double lon, int z);
// The tile's address from a template with {z}, {x} and {y} in it.
QString TileUrl(const QString &urlTemplate, const TileKey &tile);

// Metres on the ground that one pixel covers at latitude lat and zoom.
double MetresPerPixel(double lat, double zoom);

// What a map shows: its centre in world coordinates, its zoom (not only
// whole numbers) and its size in pixels.
struct Viewport
{
    World centre{0.5, 0.5};
    double zoom = 0;
    int width = 0;
    int height = 0;

    // Pixels per world unit.
    double Scale() const;
    QPointF ToScreen(World w) const;
    World ToWorldAt(QPointF screen) const;
    // Zooms to zoom keeping the world point under screen where it is.
    void ZoomAround(QPointF screen, double zoom);
    // Moves the map by a drag of delta pixels.
    void Pan(QPointF delta);
};

inline constexpr double kMinZoom = 0;
inline constexpr double kMaxZoom = 20;

// The view of width × height pixels that shows the world rectangle from
// (minX, minY) to (maxX, maxY) with margin (a fraction of the size) on every
// side, as close as maxZoom allows; a single point is shown at maxZoom.
Viewport Fit(World min, World max, int width, int height, double margin, double maxZoom = 18);

} // namespace map
