// Draws the map of a scene into a view: the background tiles over a plain
// ground with a latitude/longitude grid, the lines, the stops, the rings of
// findings, the names where they have room, a scale bar and the background's
// attribution. The window's map page and the command line's map image both
// draw with it.
#pragma once

#include "map/map_scene.h"
#include "map/projection.h"

#include <QString>

class QPainter;

namespace map {

class TileCache;

struct PaintOptions
{
    TileCache *tiles = nullptr;   // null: no background tiles
    QString attribution;          // of the tiles; drawn when any tile was
    int highlightStop = -1;       // drawn larger (under the pointer, dragged)
};

void PaintMap(QPainter &painter, const Viewport &view, const MapScene &scene, const PaintOptions &options);

// From this zoom on, names of stops are drawn where they do not overlap.
inline constexpr double kLabelZoom = 15;

} // namespace map
