// A PDF written whole or not at all: the pages go into a temporary file that
// takes the path's place only when complete and on the disk.
#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <functional>

class QPagedPaintDevice;

namespace feed {

// paint draws the pages on the device it is given (at 300 dpi) and answers
// how many it drew; none, or a file that cannot be written, is false.
bool WritePdfFile(const QString &path, const QString &title, QPageSize::PageSizeId size, QPageLayout::Orientation orientation,
                  const std::function<int(QPagedPaintDevice &)> &paint);

} // namespace feed
