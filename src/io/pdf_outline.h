// An outline (the bookmarks a PDF reader lists beside the pages) added to a
// PDF that has none, as an incremental update at its end: the old bytes stay
// as they are, the catalog is written anew with the outline. Qt's PDF writer
// writes none of its own.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace pdf {

struct OutlineItem
{
    QString title;
    int page = 0;   // from 0
    std::vector<OutlineItem> children;
};

// pdf with the outline; pdf itself when it is not a PDF of a plain
// cross-reference table this can read (nothing is lost but the outline),
// or when items is empty.
QByteArray WithOutline(const QByteArray &pdf, const std::vector<OutlineItem> &items);

// The outline's titles, each indented by two spaces a level, and their
// pages from 0 ("天満屋 3"): what a reader lists, for tests.
QStringList OutlineOf(const QByteArray &pdf);

} // namespace pdf
