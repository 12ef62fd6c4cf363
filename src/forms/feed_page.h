// A page that shows the feed's content rather than its rows (the map, the
// timetables): it holds the reading it shows and what that reading was made
// from, so the window reads the feed again only when something changed, and
// pages that show the same feed share one reading.
#pragma once

#include "feed/feed_reading.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class FeedPage : public QWidget
{
    Q_OBJECT
public:
    explicit FeedPage(QWidget *parent = nullptr) : QWidget(parent)
    {
        RefreshSoon = new QTimer(this);
        RefreshSoon->setSingleShot(true);
        RefreshSoon->setInterval(0);
    }

    // The parts of the feed it shows (see feed::Part): what it reads.
    unsigned Parts = feed::kAllParts;
    // The reading shown; never null.
    std::shared_ptr<const feed::Reading> Reading = std::make_shared<feed::Reading>();
    // What it was read from: the folder, the session's reading and the last
    // check.
    QString ReadingKey;
    // Why the feed could not be read; empty when it could.
    QString ReadingError;
    // Fires once after the table changed while the page is in front (an
    // undo by key, say), so the page follows.
    QTimer *RefreshSoon = nullptr;
};
