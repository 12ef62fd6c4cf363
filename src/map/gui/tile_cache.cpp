/*
 * Hands tiles to a painter without ever making it wait: a lookup gives the decoded image or null,
 * and a miss joins a queue that is drained into a few parallel requests. Each reply ends up as an
 * image or as a remembered failure, frees its slot for the next waiting key and is announced so
 * that the view can draw again. Queue, sets and running table share one packed 64-bit key.
 * BeginFrame belongs before the lookups of a drawing, because it sorts the queue by what was asked
 * since its previous call.
 */
#include "map/gui/tile_cache.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>

namespace map {

const std::vector<TileSourceInfo> &TileSources()
{
    static const std::vector<TileSourceInfo> sources = {
        {QStringLiteral("地理院タイル 淡色地図"), QStringLiteral("https://cyberjapandata.gsi.go.jp/xyz/pale/{z}/{x}/{y}.png"),
         QStringLiteral("出典：地理院タイル"), 2, 18},
        {QStringLiteral("地理院タイル 標準地図"), QStringLiteral("https://cyberjapandata.gsi.go.jp/xyz/std/{z}/{x}/{y}.png"),
         QStringLiteral("出典：地理院タイル"), 2, 18},
        {QStringLiteral("地理院タイル 写真"), QStringLiteral("https://cyberjapandata.gsi.go.jp/xyz/seamlessphoto/{z}/{x}/{y}.jpg"),
         QStringLiteral("出典：地理院タイル"), 2, 18},
        {QStringLiteral("OpenStreetMap"), QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png"),
         QStringLiteral("© OpenStreetMap contributors"), 0, 19},
        {QStringLiteral("なし"), QString(), QString(), 0, 0},
    };
    return sources;
}

QString EffectiveTemplate(const TileSourceInfo &source)
{
    // Tested before the environment, so the choice without tiles stays without them even when the
    // variable is set.
    if (source.urlTemplate.isEmpty())
        return QString();
    const QString over = qEnvironmentVariable("GTFS_JP_EDITOR_TILE_URL");
    return over.isEmpty() ? source.urlTemplate : over;
}

TileCache::TileCache(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    // About 256 KB a decoded tile: 400 tiles fill a big screen twice over.
    m_images.setMaxCost(400);
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // With no cache folder, tiles live in memory only.
    if (!base.isEmpty()) {
        auto *disk = new QNetworkDiskCache(m_network);
        disk->setCacheDirectory(QDir(base).filePath(QStringLiteral("tiles")));
        disk->setMaximumCacheSize(kDiskCacheBytes);
        m_network->setCache(disk);
    }
    connect(m_network, &QNetworkAccessManager::finished, this, &TileCache::Finished);
}

TileCache::~TileCache()
{
    // Replies still running are not reported any more.
    disconnect(m_network, nullptr, this, nullptr);
    // abort() finishes a reply at once, and Finished would then erase from m_running under this
    // loop; the disconnect has to come first.
    for (auto it = m_running.begin(); it != m_running.end(); ++it)
        it.key()->abort();
}

void TileCache::SetSource(const TileSourceInfo &source)
{
    m_source = source;
    m_template = EffectiveTemplate(source);
    // Keys hold only zoom, x and y, not the source, so anything left here would pass for a tile of
    // the new one.
    m_images.clear();
    m_failed.clear();
    m_queue.clear();
    m_queued.clear();
    m_askedThisFrame.clear();
    // Running requests end as they will; what they bring is dropped.
    for (auto it = m_running.begin(); it != m_running.end(); ++it)
        it.value() = ~quint64(0);
    m_sent = 0;
    m_unavailableSaid = false;
}

const QImage *TileCache::Tile(const TileKey &key, bool ask)
{
    if (!Enabled() || key.z < m_source.minZoom || key.z > m_source.maxZoom)
        return nullptr;
    const quint64 k = KeyOf(key);
    // The cache keeps ownership: a later insert or SetSource may delete the image, so callers must
    // not hold on to the pointer.
    if (const QImage *image = m_images.object(k))
        return image;
    if (!ask || m_failed.contains(k))
        return nullptr;
    m_askedThisFrame.insert(k);
    bool running = false;
    // Requests of a dropped source carry all ones here and match no tile, so the same key can be
    // asked of the new source.
    for (auto it = m_running.cbegin(); it != m_running.cend() && !running; ++it)
        running = it.value() == k;
    if (!running && !m_queued.contains(k)) {
        m_queue.push_back(k);
        m_queued.insert(k);
    }
    SendWaiting();
    return nullptr;
}

void TileCache::BeginFrame()
{
    // Drops what the drawing just ended did not ask for: with A and B waiting, a drawing that
    // asked for B and C leaves B and C.
    if (!m_askedThisFrame.isEmpty() || !m_queue.empty()) {
        std::deque<quint64> kept;
        for (const quint64 k : m_queue) {
            if (m_askedThisFrame.contains(k))
                kept.push_back(k);
            else
                m_queued.remove(k);
        }
        m_queue.swap(kept);
    }
    m_askedThisFrame.clear();
}

void TileCache::SendWaiting()
{
    while (m_running.size() < kMaxRequests && !m_queue.empty()) {
        const quint64 k = m_queue.front();
        m_queue.pop_front();
        m_queued.remove(k);
        QNetworkRequest request(QUrl(TileUrl(m_template, TileOf(k))));
        request.setHeader(QNetworkRequest::UserAgentHeader,
                          QStringLiteral("gtfs-jp-editor/%1 (GTFS-JP feed editor)")
                              .arg(QCoreApplication::applicationVersion()));
        // Tiles seen before come from the disk, also without network.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
        request.setTransferTimeout(15000);
        QNetworkReply *reply = m_network->get(request);
        m_running.insert(reply, k);
        ++m_sent;
    }
}

void TileCache::Finished(QNetworkReply *reply)
{
    // Deletion waits for the event loop, so the reply can still be read below.
    reply->deleteLater();
    const auto it = m_running.find(reply);
    if (it == m_running.end())
        return;
    const quint64 k = it.value();
    m_running.erase(it);
    // A reply of a source given up.
    if (k == ~quint64(0)) {
        // The dropped request held a slot until now; tiles of the new source may be waiting for
        // it.
        SendWaiting();
        return;
    }
    QImage image;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError)
        image.loadFromData(reply->readAll());
    // Null after a network error and also when the body is no readable image.
    if (image.isNull()) {
        // Without an HTTP answer status is 0, which counts as unavailable, as does 503; 404 does
        // not.
        m_failed.insert(k);
        // A tile the server has not got (the sea, say) is no sign of trouble.
        const bool serverAnswered = status >= 400 && status < 500;
        if (!serverAnswered && !m_unavailableSaid) {
            m_unavailableSaid = true;
            emit BackgroundUnavailable();
        }
    } else {
        m_images.insert(k, new QImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied)), 1);
    }
    // Runs after failures too, or the queue would stall; TileArrived likewise does not promise an
    // image.
    SendWaiting();
    emit TileArrived();
}

} // namespace map
