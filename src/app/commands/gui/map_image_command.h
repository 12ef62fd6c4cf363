// gtfs-jp-editor --map-image OUT.png [--size WxH] PATH: the map of a feed
// drawn into a PNG without a window or a display.
#pragma once

#include <QSize>
#include <QString>

// Exit status: 0 when written, 2 when PATH cannot be read or OUT cannot be
// written (a Japanese message on standard error).
int RunMapImageCommand(int argc, char *argv[], const QString &output, QSize size, const QString &path);

namespace map {

// Seconds the command waits for background tiles before it draws what it has.
inline constexpr int kMapImageTileWaitMs = 10000;

} // namespace map
