/*
 * Gathers the session's change signals into one delayed refresh, and only while the page is
 * visible. The refresh compares a key of folder, parts, generation and extra with the last one, so
 * ShowReading runs only when the key differs.
 */
#include "forms/feed_page.h"


FeedPage::FeedPage(QWidget *parent) : QWidget(parent)
{
    RefreshSoon = new QTimer(this);
    RefreshSoon->setSingleShot(true);
    RefreshSoon->setInterval(0);
    connect(RefreshSoon, &QTimer::timeout, this, [this] {
        // The page may have been hidden between the start and the timeout, so visibility is tested
        // again.
        if (isVisible())
            Refresh();
    });
}

void FeedPage::SetSession(feed::FeedSession *session)
{
    // The old session is let go first; otherwise the page would follow two sessions, or one
    // session twice.
    if (m_session)
        disconnect(m_session, nullptr, this, nullptr);
    m_session = session;
    if (m_session)
        connect(m_session, &feed::FeedSession::Changed, this, [this] {
            if (isVisible())
                RefreshSoon->start();
        });
}

void FeedPage::Refresh()
{
    if (TakeReadingShown())
        ShowReading();
}

bool FeedPage::TakeReading(const QString &extra)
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

bool FeedPage::TakeReadingShown(const QString &extra)
{
    const bool reads = ReadingIsOld();
    if (reads && m_host)
        m_host->ShowStatus(QStringLiteral("フィードを読み込んでいます"));
    const bool changed = TakeReading(extra);
    if (reads && m_host)
        m_host->HideStatus();
    return changed;
}
