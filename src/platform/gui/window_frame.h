// Placing a top-level window by its outer frame (title bar and borders
// included). Qt places and sizes a window by its client area; on X11 it learns
// the frame's extents only after the window manager has decorated the shown
// window, so a frame placed before that would land off by the extents.
#pragma once

#include <QRect>

class QWidget;

// Places window so that its outer frame covers frame: at once by the extents
// known now (none before an X11 window is decorated; the real ones on
// Windows), and on X11 again as soon as the window manager has reported its
// extents. Extents the window manager has not settled yet (negative ones, or
// a frame about twice the window) are passed over until its next answer. The
// second placing happens once; a window without decorations keeps the first.
void PlaceFrame(QWidget *window, const QRect &frame);
