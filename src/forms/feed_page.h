// A page that shows the feed's content rather than its rows (the map, the
// timetables, the operating days, the fares): it is handed the session of
// the open feed, asks it for the reading of the parts it shows, and follows
// its signal while in front, so the feed is read again only when something
// changed, and pages that show the same parts share one reading.
#pragma once

#include "feed/feed_reading.h"
#include "feed/feed_session.h"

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

    // The open feed; the page listens to it from now on.
    void SetSession(feed::FeedSession *session)
    {
        if (m_session)
            disconnect(m_session, nullptr, this, nullptr);
        m_session = session;
        if (m_session)
            connect(m_session, &feed::FeedSession::Changed, this, [this] {
                if (isVisible())
                    RefreshSoon->start();
            });
    }
    feed::FeedSession *Session() const { return m_session; }
    // Whether taking the reading now reads the feed (worth a word to the user).
    bool ReadingIsOld() const { return m_session && m_session->ReadingIsOld(Parts); }
    // Takes the session's reading of its parts; extra is whatever else the
    // page shows from (the last check, say). False when nothing changed.
    bool TakeReading(const QString &extra = QString())
    {
        if (!m_session)
            return false;
        QString error;
        std::shared_ptr<const feed::Reading> reading = m_session->CurrentReading(&error, Parts);
        // The folder first (the map keeps its view within one feed).
        const QString key = QStringList{m_session->Folder(),
                                        QString::number(Parts) + QLatin1Char(':') + QString::number(m_session->Generation(Parts)), extra}
                                .join(QLatin1Char('\n'));
        if (key == ReadingKey)
            return false;
        ReadingKey = key;
        Reading = std::move(reading);
        ReadingError = error;
        return true;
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
    // Fires once after the feed changed while the page is in front (an
    // undo by key, say), so the page follows.
    QTimer *RefreshSoon = nullptr;

private:
    feed::FeedSession *m_session = nullptr;
};
