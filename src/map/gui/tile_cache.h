// The map's background: tiles fetched from a tile server by a URL template
// ({z}/{x}/{y}), kept in memory for the view and on disk (a capped
// QNetworkDiskCache under the program's cache folder) for the next run. At
// most kMaxRequests requests run at once; a tile that failed is not asked for
// again until the source changes. Without network the map is drawn without
// tiles; BackgroundUnavailable says so once per source.
#pragma once

#include "map/projection.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

#include <deque>

class QNetworkAccessManager;
class QNetworkReply;

namespace map {

// A background the user can choose.
struct TileSourceInfo
{
    QString name;          // "地理院タイル 淡色地図"
    QString urlTemplate;   // empty for none
    QString attribution;   // shown on the map
    int minZoom = 0;
    int maxZoom = 18;
};
// The choices, the default first; the last is "なし".
const std::vector<TileSourceInfo> &TileSources();
// The template to use for source: GTFS_JP_EDITOR_TILE_URL when set (a local
// tile server, tests), else the source's own; empty for "なし".
QString EffectiveTemplate(const TileSourceInfo &source);

class TileCache : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxRequests = 6;
    static constexpr qint64 kDiskCacheBytes = qint64(256) << 20;

    explicit TileCache(QObject *parent = nullptr);
    ~TileCache() override;

    // Changes the source: tiles, failures and waiting requests are dropped.
    void SetSource(const TileSourceInfo &source);
    const TileSourceInfo &Source() const { return m_source; }
    bool Enabled() const { return !m_template.isEmpty(); }

    // The tile when it is here; otherwise null, and it is asked for (unless
    // ask is false or it failed before).
    const QImage *Tile(const TileKey &key, bool ask = true);
    // A new view is drawn: requests that wait and are not asked for again
    // in this drawing are dropped, so panning away stops fetching old tiles.
    void BeginFrame();
    // Requests waiting or running.
    int Pending() const { return int(m_queue.size() + m_running.size()); }
    // How many requests were sent since the source was set.
    int Sent() const { return m_sent; }

signals:
    void TileArrived();
    // The first time since the source was set that a tile could not be had
    // for want of the server (not a tile the server has none of).
    void BackgroundUnavailable();

private:
    static quint64 KeyOf(const TileKey &key) { return (quint64(key.z) << 56) | (quint64(key.x) << 28) | quint64(key.y); }
    static TileKey TileOf(quint64 k) { return {int(k >> 56), int((k >> 28) & 0xfffffff), int(k & 0xfffffff)}; }
    void SendWaiting();
    void Finished(QNetworkReply *reply);

    QNetworkAccessManager *m_network;
    TileSourceInfo m_source;
    QString m_template;
    QCache<quint64, QImage> m_images;
    QSet<quint64> m_failed;
    std::deque<quint64> m_queue;
    QSet<quint64> m_queued;
    QSet<quint64> m_askedThisFrame;
    QHash<QNetworkReply *, quint64> m_running;
    int m_sent = 0;
    bool m_unavailableSaid = false;
};

} // namespace map
