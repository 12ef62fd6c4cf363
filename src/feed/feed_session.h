// The open feed as a document of its own, without widgets: the feed folder
// chosen (with its changed folder laid over it), the open table and the
// files it stands for, and the reading of the feed that the pages show, made
// again only when a file's stamp or an unsaved edit changed, and shared by
// every page. Changed() tells the pages when what they show may be old.
#pragma once

#include "check/finding.h"
#include "data/help_table.h"
#include "feed/feed_reading.h"
#include "io/feed_source.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>

class TableDocument;

namespace feed {

class FeedSession : public QObject
{
    Q_OBJECT
public:
    explicit FeedSession(QObject *parent = nullptr);

    // The feed folder chosen (or its changed folder).
    void SetFolder(const QString &folder);
    QString Folder() const { return m_folder; }
    io::FeedLayers Layers() const { return io::LayersOf(m_folder); }
    // The folder a file of the feed is read from (io::FolderOfFile).
    QString FolderOfFile(const QString &name) const { return io::FolderOfFile(m_folder, name); }

    // The open table and the path of the file it stands for: while it holds
    // edits not saved and its file is one of this feed's, the reading takes
    // its text (and its linked documents') in place of the files.
    void SetDocument(TableDocument *document);
    TableDocument *Document() const { return m_document; }
    void SetTablePath(const QString &path);

    // The last check the user ran (or the one a refused publish showed): its
    // findings belong to this feed when it checked this feed's folder or its
    // changed folder, not a zip or another folder.
    void SetCheck(const QString &path, bool zip, std::vector<check::Finding> findings);
    bool CheckIsOfFeed() const;
    // The last check's findings when they are this feed's, else none.
    const std::vector<check::Finding> &FindingsOfFeed() const;
    // Changes with every check set.
    quint64 CheckGeneration() const { return m_checkGeneration; }

    // The reading of the parts of the feed asked for (see feed::Part), as the
    // user has it now; error (when given) receives why the feed could not
    // be read, the reading is then empty. Each set of parts is kept apart:
    // a page reads only what it shows.
    std::shared_ptr<const Reading> CurrentReading(QString *error = nullptr, unsigned parts = kAllParts);
    // Changes with every new reading of those parts: pages compare it to
    // know theirs is old.
    quint64 Generation(unsigned parts = kAllParts) const;
    // Whether CurrentReading would read the feed again.
    bool ReadingIsOld(unsigned parts = kAllParts) const;

    // The feed's edition of the standard: the one chosen for its folder
    // (kept between runs), else the one its signals tell.
    int ChosenEdition() const;   // 1 to 4, or 0 for 自動
    void ChooseEdition(int edition);
    Edition GuessedEdition() const { return m_guessed; }
    // Guesses again from the files as they now are (after a conversion).
    void GuessEdition();
    QStringList EditionSignals() const { return m_signals; }
    Edition EditionInForce() const { return ChosenEdition() >= 1 ? Edition(ChosenEdition()) : m_guessed; }

signals:
    // The folder, the table or its edits changed, the edition chosen, or a
    // check was run.
    void Changed();

private:
    QString Key() const;
    bool TableOfFeed() const;

    QString m_folder;
    Edition m_guessed = Edition::Third;
    QStringList m_signals;
    TableDocument *m_document = nullptr;
    QString m_tablePath;
    quint64 m_documentChanges = 0;
    QString m_checkPath;
    bool m_checkZip = false;
    std::vector<check::Finding> m_checkFindings;
    quint64 m_checkGeneration = 0;
    struct Kept
    {
        QString key;
        std::shared_ptr<const Reading> reading = std::make_shared<Reading>();
        QString error;
        quint64 generation = 0;
    };
    std::map<unsigned, Kept> m_kept;   // by parts
};

} // namespace feed
