// Reading feed files from a folder or from a zip in memory.
#include "io/feed_source.h"

#include "io/changed_folder.h"
#include "io/feed_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>
#include <map>

namespace io {

namespace {

// ---- folder ----

class WholeFile : public FileBytes
{
public:
    explicit WholeFile(const QString &path) : m_path(path) {}
    // Read into memory of the process's own, as the window reads a file:
    // touching a mapped file's pages for the first time costs several times
    // more than reading it into fresh memory made resident in large pages.
    bool Open()
    {
        // No progress callback is passed, so reading through this class reports nothing, however
        // large the file.
        if (!feedfile::ReadWholeFile(m_path, m_buffer))
            return false;
        // Set only after a successful read, because the view points into m_buffer: the buffer must
        // not be changed while anyone holds the view.
        m_view = m_buffer;
        return true;
    }

private:
    QString m_path;
    QByteArray m_buffer;
};

// Takes the folder's names and sizes once, at construction, but reads contents from disk at each
// call. A file added later is not listed, and one deleted later keeps its name and size here while
// Read fails.
class FolderSource : public FeedSource
{
public:
    explicit FolderSource(const QString &path) : m_path(path)
    {
        // Only files directly in the folder are listed; subfolders are not entered.
        const QFileInfoList files = QDir(m_path).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &f : files) {
            m_names << f.fileName();
            m_sizes[f.fileName()] = f.size();
        }
    }
    QStringList Names() const override { return m_names; }
    qint64 Size(const QString &name) const override
    {
        const auto it = m_sizes.find(name);
        // An empty file gives 0 and an unlisted one gives -1, so a result of 0 or more means the
        // file was in the listing. LayeredSource::Layer relies on that difference.
        return it == m_sizes.end() ? -1 : it->second;
    }
    bool ReadsInParallel() const override { return true; }
    QByteArray ReadHead(const QString &name, qsizetype n) const override
    {
        // Overrides the base version, which would load the whole file through Read just to return
        // its first n bytes.
        QFile file(QDir(m_path).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.read(n) : QByteArray();
    }
    std::unique_ptr<FileBytes> Read(const QString &name, QString &error) const override
    {
        // A QDir of its own: Read runs in two threads at once.
        auto file = std::make_unique<WholeFile>(QDir(m_path).filePath(name));
        if (!file->Open()) {
            error = QStringLiteral("%1 を読めません。").arg(name);
            return nullptr;
        }
        return file;
    }

private:
    QString m_path;
    QStringList m_names;
    std::map<QString, qint64> m_sizes;
};

// ---- a folder laid over another ----

class LayeredSource : public FeedSource
{
public:
    LayeredSource(const QString &base, const QString &over) : m_base(base), m_over(over)
    {
        // The upper folder's names go in first and the lower one adds only those still absent, so
        // a name present in both is listed once. Names are compared exactly, including case.
        m_names = m_over.Names();
        for (const QString &name : m_base.Names()) {
            if (!m_names.contains(name))
                m_names << name;
        }
        m_names.sort();
    }
    QStringList Names() const override { return m_names; }
    // Everything the upper folder lists, including files the lower one lacks and files that are
    // not .txt.
    QStringList OverNames() const { return m_over.Names(); }
    qint64 Size(const QString &name) const override { return Layer(name).Size(name); }
    // Both layers are FolderSource objects, and each Read opens a file of its own.
    bool ReadsInParallel() const override { return true; }
    QByteArray ReadHead(const QString &name, qsizetype n) const override { return Layer(name).ReadHead(name, n); }
    std::unique_ptr<FileBytes> Read(const QString &name, QString &error) const override
    {
        return Layer(name).Read(name, error);
    }

private:
    // Being listed decides, not having content: a 0-byte stops.txt in the upper folder hides a
    // full one below. A name in neither layer goes to m_base, which then answers -1 or sets the
    // error. The choice rests on the listing made at construction, so an upper file deleted since
    // then fails to read instead of falling back to the lower one.
    const FolderSource &Layer(const QString &name) const { return m_over.Size(name) >= 0 ? m_over : m_base; }

    FolderSource m_base;
    FolderSource m_over;
    QStringList m_names;
};

// ---- zip ----

struct ArchiveCloser
{
    // Closes the archive without writing anything back, which suits one opened read-only.
    void operator()(zip_t *z) const { zip_discard(z); }
};
struct EntryCloser
{
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};

class BufferBytes : public FileBytes
{
public:
    // The view is taken from m_bytes, not from the parameter, which has been emptied by the move
    // at this point.
    explicit BufferBytes(QByteArray bytes) : m_bytes(std::move(bytes)) { m_view = m_bytes; }

private:
    QByteArray m_bytes;
};

class ZipSource : public FeedSource
{
public:
    // Must succeed before anything else is called: Read uses m_archive and m_entries, which are
    // filled here. The bytes are loaded first, then wrapped as a libzip source, opened as an
    // archive and listed.
    bool Open(const QString &path, QString &error)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("×%1 を開けません。").arg(path);
            return false;
        }
        m_zipBytes = file.readAll();
        zip_error_t zerr;
        zip_error_init(&zerr);
        // The archive reads the buffer in place (freep = 0): the bytes stay
        // ours and live as long as the archive.
        zip_source_t *src = zip_source_buffer_create(m_zipBytes.constData(), zip_uint64_t(m_zipBytes.size()), 0, &zerr);
        if (!src) {
            error = QStringLiteral("×%1 を読めません（%2）。").arg(path, QString::fromUtf8(zip_error_strerror(&zerr)));
            zip_error_fini(&zerr);
            return false;
        }
        // On success the archive owns src and frees it on closing, so the free below belongs to
        // the failure branch alone.
        zip_t *za = zip_open_from_source(src, ZIP_RDONLY, &zerr);
        if (!za) {
            // A source the archive did not take is still ours to free.
            zip_source_free(src);
            error = QStringLiteral("×%1 はzipファイルとして読めません（%2）。")
                        .arg(path, QString::fromUtf8(zip_error_strerror(&zerr)));
            zip_error_fini(&zerr);
            return false;
        }
        zip_error_fini(&zerr);
        m_archive.reset(za);
        return ListEntries(error);
    }
    QStringList Names() const override { return m_names; }
    QString Subfolder() const override { return m_subfolder; }
    qint64 Size(const QString &name) const override
    {
        const auto it = m_entries.find(name);
        return it == m_entries.end() ? -1 : it->second.size;
    }
    std::unique_ptr<FileBytes> Read(const QString &name, QString &error) const override
    {
        const auto it = m_entries.find(name);
        if (it == m_entries.end()) {
            error = QStringLiteral("%1 がzipファイルの中にありません。").arg(name);
            return nullptr;
        }
        const Entry &entry = it->second;
        // Refuses early on the declared size, before anything is inflated. An unknown size (-1)
        // passes here and is held to the cap by the loop below.
        if (entry.size > kMaxInflatedFile) {
            error = QStringLiteral("%1 は大きすぎて読めません（%2バイト）。").arg(name, QString::number(entry.size));
            return nullptr;
        }
        // Owned from here on, so each early return below closes the entry. It is opened by index,
        // so the folder part stripped from the name need not be put back.
        std::unique_ptr<zip_file_t, EntryCloser> f(zip_fopen_index(m_archive.get(), entry.index, 0));
        if (!f) {
            error = QStringLiteral("%1 をzipファイルから取り出せません（%2）。")
                        .arg(name, QString::fromUtf8(zip_strerror(m_archive.get())));
            return nullptr;
        }
        // The size in the directory is the archive's claim, not a promise:
        // read in steps and stop at the cap whatever it said.
        // Room grows by doubling but never past the cap, so a lie costs no
        // more memory than one file of the cap's size.
        QByteArray bytes;
        // The clamp turns an unknown size of -1 into 0; the buffer then grows in the loop.
        bytes.reserve(qsizetype(std::clamp<qint64>(entry.size, 0, kMaxInflatedFile)));
        char chunk[1 << 16];
        for (;;) {
            const zip_int64_t n = zip_fread(f.get(), chunk, sizeof chunk);
            if (n < 0) {
                error = QStringLiteral("%1 をzipファイルから取り出せません（%2）。")
                            .arg(name, QString::fromUtf8(zip_file_strerror(f.get())));
                return nullptr;
            }
            // Zero marks the end of the entry; a short read above zero does not, so the loop goes
            // on.
            if (n == 0)
                break;
            // Checked before appending, so the buffer never holds more than the cap. A file of
            // exactly 1073741824 bytes still passes.
            if (bytes.size() + n > kMaxInflatedFile) {
                error = QStringLiteral("%1 は大きすぎて読めません。").arg(name);
                return nullptr;
            }
            // With an unknown size and full 65536-byte chunks, the requests are 65536, then
            // 131072, then 262144: the third chunk needs 196608, but doubling asks for more. Near
            // the end the min holds the request at the cap, which is enough because the check
            // above has already passed.
            if (bytes.size() + n > bytes.capacity())
                bytes.reserve(qsizetype(std::min<qint64>(std::max<qint64>(2 * bytes.capacity(), bytes.size() + n), kMaxInflatedFile)));
            bytes.append(chunk, qsizetype(n));
        }
        return std::make_unique<BufferBytes>(std::move(bytes));
    }

private:
    struct Entry
    {
        zip_uint64_t index;
        // Inflated size as the archive declares it, or -1 when it declares none.
        qint64 size;
    };

    // The entries of the feed: those of the folder that holds agency.txt
    // or stops.txt (the top, or a folder at any depth, with readmes and
    // other folders beside it), else of the top, else of the one folder
    // everything is in. False with error when the archive names a file twice
    // or holds two feeds.
    bool ListEntries(QString &error)
    {
        struct Raw
        {
            QString name;
            zip_uint64_t index;
            qint64 size;
        };
        std::vector<Raw> raw;
        // Full path of each entry kept so far, with the index where it first appeared.
        std::map<QString, zip_uint64_t> seen;
        const zip_int64_t count = zip_get_num_entries(m_archive.get(), 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t st;
            zip_stat_init(&st);
            // An entry that cannot be queried or has no name is passed over without an error.
            if (zip_stat_index(m_archive.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
                continue;
            const QString name = QString::fromUtf8(st.name);
            if (name.endsWith(QLatin1Char('/')))
                continue;   // a folder entry
            // Files of the system that packed the archive, not of the feed.
            if (name.startsWith(QLatin1String("__MACOSX/")) || name.section(QLatin1Char('/'), -1).startsWith(QLatin1Char('.')))
                continue;
            // emplace leaves an existing element alone, so it->second is still the first entry's
            // index. Indexes count from 0 and the message from 1: entries 0 and 4 are reported as
            // 1 and 5. Full paths are compared, so a/stops.txt and b/stops.txt do not clash here.
            if (const auto [it, added] = seen.emplace(name, zip_uint64_t(i)); !added) {
                error = QStringLiteral("×zipファイルの中に同じ名前のファイル「%1」が2つあります（%2番目と%3番目）。どちらを読むか決められません。")
                            .arg(name, QString::number(it->second + 1), QString::number(i + 1));
                return false;
            }
            raw.push_back({name, zip_uint64_t(i), (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : -1});
        }
        // The whole folder part, up to the last slash: "a/b/stops.txt" gives "a/b", and
        // "stops.txt" gives an empty string, which stands for the top.
        const auto folderOf = [](const QString &name) {
            const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
            return slash < 0 ? QString() : name.left(slash);
        };
        // Distinct folders holding either marker file. A folder with both agency.txt and stops.txt
        // is entered once, so it does not count as two feeds.
        QStringList feeds;
        for (const Raw &r : raw) {
            const QString file = r.name.section(QLatin1Char('/'), -1);
            if ((file.compare(QLatin1String("agency.txt"), Qt::CaseInsensitive) == 0
                 || file.compare(QLatin1String("stops.txt"), Qt::CaseInsensitive) == 0)
                && !feeds.contains(folderOf(r.name)))
                feeds << folderOf(r.name);
        }
        if (feeds.size() > 1) {
            QStringList shown;
            for (const QString &f : feeds)
                shown << (f.isEmpty() ? QStringLiteral("（最上位）") : f);
            error = QStringLiteral("×zipファイルの中の「%1」にそれぞれフィードがあります。どちらを読むか決められません。")
                        .arg(shown.join(QStringLiteral("」「")));
            return false;
        }
        if (feeds.size() == 1) {
            m_subfolder = feeds.first();
        } else {
            // No feed's own file: the top, or the one folder all is in.
            bool anyAtRoot = false;
            QString folder;
            bool oneFolder = true;
            for (const Raw &r : raw) {
                // The first slash, not the last: this asks which top-level folder an entry is
                // under. With x/routes.txt and x/doc/note.txt both give "x", so x is chosen, and
                // the loop at the end then takes routes.txt alone.
                const qsizetype slash = r.name.indexOf(QLatin1Char('/'));
                if (slash < 0) {
                    anyAtRoot = true;
                    continue;
                }
                const QString top = r.name.left(slash);
                if (folder.isEmpty())
                    folder = top;
                else if (folder != top)
                    oneFolder = false;
            }
            // When this does not hold, m_subfolder stays empty and the files at the top are taken,
            // if there are any.
            if (!anyAtRoot && oneFolder && !folder.isEmpty())
                m_subfolder = folder;
        }
        for (const Raw &r : raw) {
            // An exact match, so files in folders below the chosen one are left out.
            if (folderOf(r.name) != m_subfolder)
                continue;
            const QString name = r.name.section(QLatin1Char('/'), -1);
            m_names << name;
            // Cannot overwrite an earlier entry: two equal names in one folder would have equal
            // full paths, which were refused above.
            m_entries[name] = {r.index, r.size};
        }
        m_names.sort(Qt::CaseInsensitive);
        return true;
    }

    // Must stay declared before m_archive. Members are destroyed in reverse order, so the archive
    // that reads this buffer in place is closed before the buffer goes. Nothing may modify the
    // array while the archive is open.
    QByteArray m_zipBytes;
    std::unique_ptr<zip_t, ArchiveCloser> m_archive;
    QStringList m_names;
    QString m_subfolder;
    std::map<QString, Entry> m_entries;
};

// ---- files held in memory over a source ----

class MemorySource : public FeedSource
{
public:
    // source must not be null; WithFilesInMemory checks that. The body goes through m_source
    // because the parameter is empty after the move.
    MemorySource(std::unique_ptr<FeedSource> source, std::map<QString, QByteArray> files)
        : m_source(std::move(source)), m_files(std::move(files))
    {
        m_names = m_source->Names();
        for (const auto &[name, bytes] : m_files) {
            if (!m_names.contains(name))
                m_names << name;
        }
        m_names.sort();
    }
    QStringList Names() const override { return m_names; }
    QString Subfolder() const override { return m_source->Subfolder(); }
    qint64 Size(const QString &name) const override
    {
        const auto it = m_files.find(name);
        // The copy in memory wins over the underlying file, as it also does in ReadHead and Read,
        // so size and content agree.
        return it != m_files.end() ? it->second.size() : m_source->Size(name);
    }
    // The map is not changed after construction, so only the underlying source can limit parallel
    // reading.
    bool ReadsInParallel() const override { return m_source->ReadsInParallel(); }
    QByteArray ReadHead(const QString &name, qsizetype n) const override
    {
        const auto it = m_files.find(name);
        return it == m_files.end() ? m_source->ReadHead(name, n) : it->second.left(n);
    }
    std::unique_ptr<FileBytes> Read(const QString &name, QString &error) const override
    {
        const auto it = m_files.find(name);
        if (it == m_files.end())
            return m_source->Read(name, error);
        // QByteArray shares its data when copied, so this hands out the held text without
        // duplicating the bytes.
        return std::make_unique<BufferBytes>(it->second);
    }

private:
    std::unique_ptr<FeedSource> m_source;
    std::map<QString, QByteArray> m_files;
    QStringList m_names;
};

// ---- every file read once ----

class HeldSource : public FeedSource
{
public:
    // Reads everything here, one file after another in the calling thread, so a source that cannot
    // be read in parallel works too. No reference to source is kept; it may be destroyed
    // afterwards.
    explicit HeldSource(const FeedSource &source) : m_names(source.Names()), m_subfolder(source.Subfolder())
    {
        for (const QString &name : m_names) {
            Held &held = m_files[name];
            // The view is valid only while the FileBytes object lives, which ends with this if
            // statement, hence the deep copy. On failure Read has written its message straight
            // into held.error, to be repeated on later reads.
            if (const std::unique_ptr<FileBytes> bytes = source.Read(name, held.error))
                held.bytes = bytes->View().toByteArray();
            else
                held.unreadable = true;
        }
    }
    QStringList Names() const override { return m_names; }
    QString Subfolder() const override { return m_subfolder; }
    qint64 Size(const QString &name) const override
    {
        const auto it = m_files.find(name);
        // An unreadable file stays in Names but has size -1, which keeps it apart from an empty
        // file with size 0.
        return it == m_files.end() || it->second.unreadable ? -1 : it->second.bytes.size();
    }
    // True even when the files came from a zip: reads touch only the map, which no longer changes.
    bool ReadsInParallel() const override { return true; }
    std::unique_ptr<FileBytes> Read(const QString &name, QString &error) const override
    {
        const auto it = m_files.find(name);
        if (it == m_files.end() || it->second.unreadable) {
            error = it == m_files.end() ? QStringLiteral("%1 を読めません。").arg(name) : it->second.error;
            return nullptr;
        }
        return std::make_unique<BufferBytes>(it->second.bytes);
    }

private:
    struct Held
    {
        QByteArray bytes;
        QString error;
        bool unreadable = false;
    };
    QStringList m_names;
    QString m_subfolder;
    std::map<QString, Held> m_files;
};

} // namespace

std::unique_ptr<FeedSource> HeldInMemory(const FeedSource &source)
{
    return std::make_unique<HeldSource>(source);
}

FeedLayers LayersOf(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return {};
    // Absolute: the changed folder of "." stands beside the folder, not in it.
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Either folder of the pair leads to the same result: the other one is derived from whichever
    // was given.
    const bool isChanged = changedfolder::IsChangedFolder(folder);
    FeedLayers layers;
    layers.feed = isChanged ? changedfolder::FeedFolderOf(folder) : folder;
    layers.changed = isChanged ? folder : changedfolder::ChangedFolderOf(folder);
    // All or nothing: if either folder is missing, or the changed one has no .txt file, both
    // fields come back empty. Callers can therefore test feed alone.
    if (!QFileInfo(layers.feed).isDir() || !QFileInfo(layers.changed).isDir()
        || QDir(layers.changed).entryList({QStringLiteral("*.txt")}, QDir::Files).isEmpty())
        return {};
    return layers;
}

QString FolderOfFile(const QString &path, const QString &name)
{
    const FeedLayers layers = LayersOf(path);
    // Looks at the disk at the time of the call, while an opened LayeredSource goes by its
    // listing, so the two can differ if files come or go in between.
    if (!layers.feed.isEmpty())
        return QFileInfo(QDir(layers.changed).filePath(name)).isFile() ? layers.changed : layers.feed;
    // The path is tidied but not made absolute, unlike the folders LayersOf returns.
    return QFileInfo(path).isDir() ? QDir::cleanPath(path) : QString();
}

std::unique_ptr<FeedSource> OpenFeedAsUserHasIt(const QString &path, bool &zip, QString &error,
                                                FeedLayers &layers, QStringList &changedFiles)
{
    layers = LayersOf(path);
    // Cleared first so that a list from an earlier call does not survive when the path is read
    // alone.
    changedFiles.clear();
    if (!layers.feed.isEmpty()) {
        zip = false;
        return OpenLayeredSource(layers.feed, layers.changed, changedFiles);
    }
    return OpenFeedSource(path, zip, error);
}

std::unique_ptr<FeedSource> WithFilesInMemory(std::unique_ptr<FeedSource> source, std::map<QString, QByteArray> files)
{
    // A null source is passed through, so the result of a failed open can be handed in directly.
    // With no files to lay over, the source comes back unwrapped.
    if (!source || files.empty())
        return source;
    return std::make_unique<MemorySource>(std::move(source), std::move(files));
}

std::unique_ptr<FeedSource> OpenFeedSource(const QString &path, bool &zip, QString &error)
{
    const QFileInfo info(path);
    zip = false;
    if (path.isEmpty() || !info.exists()) {
        error = QStringLiteral("×%1 が見つかりません。").arg(path);
        return nullptr;
    }
    if (info.isDir()) {
        // Checked here because listing an unreadable folder just yields no names, which would look
        // like an empty feed.
        if (!info.isReadable() || !QDir(path).isReadable()) {
            error = QStringLiteral("×フォルダ %1 を読めません。").arg(path);
            return nullptr;
        }
        return std::make_unique<FolderSource>(path);
    }
    // Anything that exists and is not a folder is tried as a zip, whatever its extension. The flag
    // is set before opening, so it is true even when Open fails.
    zip = true;
    auto source = std::make_unique<ZipSource>();
    if (!source->Open(path, error))
        return nullptr;
    return source;
}

std::unique_ptr<FeedSource> OpenLayeredSource(const QString &feedFolder, const QString &changedFolder,
                                              QStringList &changedFiles)
{
    // Kept as the concrete type until the return, since OverNames is not part of FeedSource.
    auto source = std::make_unique<LayeredSource>(feedFolder, changedFolder);
    changedFiles = source->OverNames();
    return source;
}

QByteArray BytesIfThere(const FeedSource &source, const QString &name, bool &ok, QString &error)
{
    // A missing file and an empty one both give empty bytes with ok true; ok turns false only when
    // a listed file fails to read. The name must match the listing exactly, including case.
    ok = true;
    if (!source.Names().contains(name))
        return QByteArray();
    const std::unique_ptr<FileBytes> bytes = source.Read(name, error);
    ok = bool(bytes);
    return bytes ? bytes->View().toByteArray() : QByteArray();
}

} // namespace io
