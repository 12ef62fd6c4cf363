// A quick look at a few columns of a feed file without checking it: the
// names of its header line, and the values of the columns asked for. The
// edition guess reads the feed so before the check proper begins.
#pragma once

#include "io/feed_source.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace check {

// The trimmed names of the header line at the start of bytes (a UTF-8 byte
// order mark stepped over).
QList<QByteArray> HeaderNames(QByteArrayView bytes);

// The header names of the file name; empty when the file is absent. Only the
// file's first bytes are read.
QList<QByteArray> HeaderOf(const io::FeedSource &source, const QString &name);

// Reads the file once and calls take(i, value) with each row's trimmed value
// of columns[i], for each of the columns its header has (empty values too).
// Nothing is read when the header has none of them; false when the file is
// absent or cannot be read.
bool ForEachValue(const io::FeedSource &source, const QString &name, const std::vector<QByteArrayView> &columns,
                  const std::function<void(int, QByteArrayView)> &take);

} // namespace check
