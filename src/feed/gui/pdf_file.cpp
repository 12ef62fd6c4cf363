/*
 * Sets up a PDF writer over a save file, lets the caller's paint fill it, and commits only when
 * pages were drawn.
 */
#include "feed/gui/pdf_file.h"

#include "io/whole_write.h"

#include <QPdfWriter>
#include <QSaveFile>

namespace feed {

bool WritePdfFile(const QString &path, const QString &title, QPageSize::PageSizeId size, QPageLayout::Orientation orientation,
                  const std::function<int(QPagedPaintDevice &)> &paint)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    {
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(size));
        writer.setPageOrientation(orientation);
        writer.setResolution(300);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("gtfs-jp-editor"));
        if (paint(writer) == 0) {
            // Cancelled, the temporary file is dropped and whatever stood at path stays.
            file.cancelWriting();
            return false;
        }
    }
    // The writer is destroyed by here, so it can add nothing after the commit.
    return wholewrite::Commit(file);
}

} // namespace feed
