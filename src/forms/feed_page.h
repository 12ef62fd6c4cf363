// A page that shows the feed's content rather than its rows (the map, the
// timetables, the operating days, the fares, the comparison): it is handed
// the session of the open feed and the window that hosts it, asks the
// session for the reading of the parts it shows, and follows its signal
// while in front, so the feed is read again only when something changed, and
// pages that show the same parts share one reading.
#pragma once

#include "feed/feed_reading.h"
#include "feed/feed_session.h"
#include "forms/page_host.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class FeedPage : public QWidget
{
    Q_OBJECT
public:
    explicit FeedPage(QWidget *parent = nullptr);

    // The open feed; the page listens to it from now on.
    void SetSession(feed::FeedSession *session);
    feed::FeedSession *Session() const { return m_session; }
    void SetHost(PageHost *host) { m_host = host; }
    PageHost *Host() const { return m_host; }

    // Shows the feed as the session has it now; called by the window when
    // the page comes in front, and by the page when the session changed
    // while it is. A page that shows a
    // reading overrides ShowReading; one that shows something else, Refresh.
    virtual void Refresh();
    virtual void ShowReading() {}

    // Whether taking the reading now reads the feed (worth a word to the user).
    bool ReadingIsOld() const { return m_session && m_session->ReadingIsOld(Parts); }
    // Takes the session's reading of its parts; extra is whatever else the
    // page shows from (the last check, say). False when nothing changed.
    bool TakeReading(const QString &extra = QString());
    // TakeReading with a word in the status line while the feed is read.
    bool TakeReadingShown(const QString &extra = QString());
    // The reading is taken again at the next refresh (an edit that did not
    // come about, say).
    void ForgetReading() { ReadingKey.clear(); }

    // The parts of the feed it shows (see feed::Part): what it reads.
    unsigned Parts = feed::kAllParts;
    // The reading shown; never null.
    std::shared_ptr<const feed::Reading> Reading = std::make_shared<feed::Reading>();
    // What it was read from: the folder, the session's reading and the last
    // check.
    QString ReadingKey;
    // Why the feed could not be read; empty when it could.
    QString ReadingError;
    // Fires once after the feed changed while the page is in front (an
    // undo by key, say), so the page follows.
    QTimer *RefreshSoon = nullptr;

private:
    feed::FeedSession *m_session = nullptr;
    PageHost *m_host = nullptr;
};
