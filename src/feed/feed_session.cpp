/*
 * Holds what the views share about one feed: its folder, the last check's findings, the guessed
 * edition and the open table. Setters store their value and emit Changed, but none of them reads
 * the feed into a Reading. CurrentReading does that on demand, and keeps one result per set of
 * parts under a text key made from file stamps and a count of table changes. While the key stays
 * equal the kept result is handed out again.
 */
#include "feed/feed_session.h"

#include "check/edition_guess.h"
#include "feed/edition_choice.h"
#include "document/table_document.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace feed {

namespace {

// Folders are compared as plain strings, so both sides must pass through here: "/data/feed/" and
// "/data/x/../feed" both become "/data/feed".
QString Clean(const QString &folder)
{
    return folder.isEmpty() ? QString() : QDir::cleanPath(QDir::fromNativeSeparators(folder));
}

// What a reading depends on in a folder: its text files, as stamps.
QString FolderStamp(const QString &folder)
{
    QString stamp;
    if (folder.isEmpty())
        return stamp;
    // Sorting by name keeps the stamp equal for unchanged files; a 120-byte stops.txt adds
    // "stops.txt:120:", its time in milliseconds and ";".
    for (const QFileInfo &info : QDir(folder).entryInfoList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        stamp += info.fileName() + QLatin1Char(':') + QString::number(info.size()) + QLatin1Char(':')
                 + QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char(';');
    }
    return stamp;
}

} // namespace

FeedSession::FeedSession(QObject *parent) : QObject(parent) {}

void FeedSession::SetCheck(const QString &path, bool zip, std::vector<check::Finding> findings)
{
    m_checkPath = Clean(path);
    m_checkZip = zip;
    m_checkFindings = std::move(findings);
    ++m_checkGeneration;
    emit Changed();
}

bool FeedSession::CheckIsOfFeed() const
{
    if (m_checkZip || m_checkPath.isEmpty() || m_folder.isEmpty())
        return false;
    // A folder stands for its feed: the feed folder itself, or the one of its changed folder.
    const auto feedOf = [](const QString &folder) {
        const io::FeedLayers layers = io::LayersOf(folder);
        return layers.feed.isEmpty() ? folder : layers.feed;
    };
    return feedOf(m_checkPath) == feedOf(m_folder);
}

const std::vector<check::Finding> &FeedSession::FindingsOfFeed() const
{
    // Static, so that the returned reference outlives the call.
    static const std::vector<check::Finding> none;
    return CheckIsOfFeed() ? m_checkFindings : none;
}

void FeedSession::SetFolder(const QString &folder)
{
    const QString clean = Clean(folder);
    if (clean == m_folder)
        return;
    m_folder = clean;
    // Guessed before the signal, so that listeners already see the new folder's edition.
    GuessEdition();
    emit Changed();
}

void FeedSession::GuessEdition()
{
    // Reset first: no folder, or one that cannot be opened, leaves the third edition and no
    // signals.
    m_guessed = Edition::Third;
    m_signals.clear();
    bool zip = false;
    QString error;
    io::FeedLayers layers;
    QStringList changed;
    if (m_folder.isEmpty())
        return;
    if (const auto source = io::OpenFeedAsUserHasIt(m_folder, zip, error, layers, changed)) {
        const check::EditionGuess guess = check::GuessEdition(*source);
        m_guessed = guess.edition;
        m_signals = guess.signalsFound;
    }
}

int FeedSession::ChosenEdition() const
{
    return SavedEditionChoice(m_folder);
}

void FeedSession::ChooseEdition(int edition)
{
    SaveEditionChoice(m_folder, edition);
    emit Changed();
}

void FeedSession::SetDocument(TableDocument *document)
{
    // Drops every connection from the former table, whose edits would otherwise still count as
    // changes here.
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    if (!m_document)
        return;
    // Any change of the table's cells makes the reading old.
    const auto changed = [this] {
        // One edit may count more than once; only a difference from the kept key matters.
        ++m_documentChanges;
        emit Changed();
    };
    connect(m_document, &TableDocument::CellChanged, this, changed);
    connect(m_document, &TableDocument::RowsChanged, this, changed);
    connect(m_document, &TableDocument::RowsShifted, this, changed);
    connect(m_document, &TableDocument::AllChanged, this, changed);
    connect(m_document, &TableDocument::ColCountChanged, this, changed);
    connect(m_document, &TableDocument::RowCountChanged, this, changed);
    connect(m_document, &TableDocument::UnsavedChanged, this, changed);
}

void FeedSession::SetTablePath(const QString &path)
{
    if (path == m_tablePath)
        return;
    m_tablePath = path;
    emit Changed();
}

bool FeedSession::TableOfFeed() const
{
    // Without unsaved edits the files on disk already say everything, and their stamps cover them.
    if (!m_document || m_tablePath.isEmpty() || !m_document->TableIsComplete || !m_document->HasUnsavedEdits())
        return false;
    const QString tableFolder = Clean(QFileInfo(m_tablePath).absolutePath());
    const io::FeedLayers layers = Layers();
    return tableFolder == m_folder || (!layers.feed.isEmpty() && (tableFolder == layers.feed || tableFolder == layers.changed));
}

QString FeedSession::Key() const
{
    // Four lines: the folder, the stamps of the feed and of its changed folder, and the unsaved
    // table with its change count, empty when it plays no part.
    const io::FeedLayers layers = Layers();
    return QStringList{m_folder, FolderStamp(layers.feed.isEmpty() ? m_folder : layers.feed), FolderStamp(layers.changed),
                       TableOfFeed() ? m_tablePath + QLatin1Char(' ') + QString::number(m_documentChanges) : QString()}
        .join(QLatin1Char('\n'));
}

quint64 FeedSession::Generation(unsigned parts) const
{
    // Parts match exactly: a reading kept for kAllParts does not answer for kMapParts. 0 means
    // never read.
    const auto it = m_kept.find(parts);
    return it == m_kept.end() ? 0 : it->second.generation;
}

bool FeedSession::ReadingIsOld(unsigned parts) const
{
    const auto it = m_kept.find(parts);
    return it == m_kept.end() || it->second.key != Key();
}

std::shared_ptr<const Reading> FeedSession::CurrentReading(QString *error, unsigned parts)
{
    Kept &kept = m_kept[parts];
    const QString key = Key();
    if (key != kept.key || kept.generation == 0) {
        // Stored before reading, so a failure is kept as well and not tried again until the key
        // changes.
        kept.key = key;
        ++kept.generation;
        std::map<QString, QByteArray> unsaved;
        if (TableOfFeed()) {
            unsaved[QFileInfo(m_tablePath).fileName()] = m_document->SavedBytes();
            for (const auto &linked : m_document->LinkedDocuments()) {
                if (linked->HasUnsavedEdits())
                    unsaved[linked->FileName()] = linked->SavedBytes();
            }
        }
        // A fresh object each time: callers still holding the former reading keep it unaltered.
        auto reading = std::make_shared<Reading>();
        kept.error.clear();
        const bool read = !m_folder.isEmpty() && ReadFeed(m_folder, unsaved, *reading, kept.error, parts);
        // A failure or an empty folder gives an empty reading, never null.
        kept.reading = read ? std::shared_ptr<const Reading>(reading) : std::make_shared<Reading>();
        if (read)
            kept.error.clear();
    }
    if (error)
        *error = kept.error;
    return kept.reading;
}

} // namespace feed
