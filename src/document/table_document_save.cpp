// Writing the document's table to a file.
//
// Rows are joined into a buffer of their own, a part at a time, so the table
// is never held a second time. They are written through a temporary file in
// the destination folder that replaces the old file only once complete: a
// save that breaks off leaves the old file as it was.
#include "document/table_document.h"

#include "io/csv_reader.h"
#include "io/feed_text.h"
#include "io/whole_write.h"
#include "io/word_bytes.h"
#include "platform/resident_memory.h"

#include <QBuffer>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <vector>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace {

// Rows are joined into a buffer of about this size before they go to the
// file, so the whole table is never held a second time.
constexpr qsizetype kChunkBytes = qsizetype(1) << 20;

// Whether a line of fields joined by commas can be written as it stands: no
// byte of 32 or less (nothing to trim, no line break) and no double quote. A
// line of fields read from a feed file nearly always can. Also counts its
// commas. Eight bytes at a time.
bool WritableAsItStands(QByteArrayView line, int &commas)
{
    const char *p = line.data();
    qsizetype n = line.size();
    int found = 0;
    for (; n >= 8; p += 8, n -= 8) {
        quint64 x;
        std::memcpy(&x, p, 8);
        if (bytes::HasByteBelow(x, 33) || bytes::ZeroBytes(x ^ (bytes::kOnes * '"')))
            return false;
        found += bytes::CountZeroBytes(x ^ (bytes::kOnes * ','));
    }
    for (; n > 0; ++p, --n) {
        const auto c = static_cast<unsigned char>(*p);
        if (c <= 32 || c == '"')
            return false;
        found += c == ',';
    }
    commas = found;
    return true;
}

// Writes the non-empty rows of the table to file as UTF-8 with a byte order
// mark and CR LF line ends, each value trimmed and quoted where it needs
// quotes; false when they could not be written completely.
bool WriteRows(const GridStore &store, QIODevice &file)
{
    const int fields = std::max(store.ColCount() - 1, 0);
    std::vector<QByteArrayView> cells(size_t(fields) + 1);
    std::vector<qsizetype> costs(size_t(fields) + 1);
    // Memory of its own from the system, given back when the save is done
    // (the heap would keep it).
    std::vector<char, memory::ZeroedArrayAllocator<char>> chunk(static_cast<size_t>(kChunkBytes));
    qsizetype used = 0;
    qint64 written = 0;
    const auto flush = [&] {
        const bool ok = file.write(chunk.data(), used) == used;
#ifdef Q_OS_LINUX
        // The disk starts on each part at once, so that the flush before the
        // file takes the old one's place waits only for the last parts.
        if (auto *onDisk = qobject_cast<QFileDevice *>(&file); ok && onDisk && onDisk->handle() >= 0)
            sync_file_range(onDisk->handle(), written, used, SYNC_FILE_RANGE_WRITE);
#endif
        written += used;
        used = 0;
        return ok;
    };
    // Where length more bytes go: the chunk is written out first when they
    // would not fit. nullptr when the writing failed.
    const auto room = [&](qsizetype length) -> char * {
        if (used + length > qsizetype(chunk.size())) {
            if (!flush())
                return nullptr;
            if (length > qsizetype(chunk.size()))
                chunk.resize(size_t(length));
        }
        return chunk.data() + used;
    };
    std::memcpy(chunk.data(), "\xEF\xBB\xBF", 3);
    used = 3;
    for (int r = 0; r < store.RowCount(); ++r) {
        // A row that refers to its line in the file's text is written from
        // it in one piece, the commas of missing last fields added.
        QByteArrayView line;
        int commas = 0;
        if (store.SharedLine(r, line) && WritableAsItStands(line, commas) && commas < fields) {
            const qsizetype length = line.size() + (fields - 1 - commas) + 2;
            char *out = room(length);
            if (!out)
                return false;
            std::memcpy(out, line.data(), size_t(line.size()));
            out += line.size();
            for (int c = commas + 1; c < fields; ++c)
                *out++ = ',';
            *out++ = '\r';
            *out++ = '\n';
            used = out - chunk.data();
            continue;
        }
        const int stored = store.RowCellsUtf8(r, cells.data(), fields);
        // Empty is judged before trimming: a row of blanks is written, its
        // cells trimmed to nothing.
        bool empty = true;
        qsizetype length = (fields - 1) + 2;   // the commas and CR LF
        for (int i = 0; i < stored; ++i) {
            if (!cells[size_t(i)].isEmpty())
                empty = false;
            cells[size_t(i)] = feedtext::TrimmedUtf8(cells[size_t(i)]);
            length += cells[size_t(i)].size();
        }
        if (empty)
            continue;
        // A value with a comma, a quote or a line break goes in quotes. Most
        // rows hold none, which one look at the whole row tells.
        const bool quoting = csv::NeedsQuotes(store.RowTextUtf8(r));
        if (quoting) {
            for (int i = 0; i < stored; ++i) {
                costs[size_t(i)] = csv::QuotingCost(cells[size_t(i)]);
                length += costs[size_t(i)];
            }
        }
        char *out = room(length);
        if (!out)
            return false;
        for (int c = 0; c < fields; ++c) {
            if (c > 0)
                *out++ = ',';
            if (c >= stored)
                continue;
            if (quoting) {
                out = csv::WriteField(out, cells[size_t(c)], costs[size_t(c)]);
            } else if (!cells[size_t(c)].isEmpty()) {
                std::memcpy(out, cells[size_t(c)].data(), size_t(cells[size_t(c)].size()));
                out += cells[size_t(c)].size();
            }
        }
        *out++ = '\r';
        *out++ = '\n';
        used = out - chunk.data();
    }
    return flush();
}

bool WriteTable(const GridStore &store, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!WriteRows(store, file)) {
        file.cancelWriting();
        return false;
    }
    return wholewrite::Commit(file);
}

} // namespace

QByteArray TableDocument::SavedBytes() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!WriteRows(m_store, buffer))
        return QByteArray();
    return buffer.data();
}

TableDocument::SaveOutcome TableDocument::Save(const QString &path)
{
    // A table that holds less than its file would cut the file short.
    if (!TableIsComplete)
        return SaveOutcome::Refused;
    bool written = false;
    try {
        written = WriteTable(m_store, path);
    } catch (...) {
        written = false;
    }
    if (!written)
        return SaveOutcome::Failed;
    MarkSaved();
    return SaveOutcome::Saved;
}

TableDocument::SaveOutcome TableDocument::SaveTogether(const std::vector<SaveTarget> &targets, QString *failedPath)
{
    for (const SaveTarget &t : targets) {
        if (!t.document->TableIsComplete) {
            if (failedPath)
                *failedPath = t.path;
            return SaveOutcome::Refused;
        }
    }
    bool written = true;
    try {
        wholewrite::FileSet files;
        for (const SaveTarget &t : targets) {
            QIODevice *device = files.Add(t.path);
            if (!device || !WriteRows(t.document->m_store, *device)) {
                if (failedPath)
                    *failedPath = t.path;
                written = false;
                break;
            }
        }
        written = written && files.Commit(failedPath);
    } catch (...) {
        written = false;
    }
    if (!written)
        return SaveOutcome::Failed;
    for (const SaveTarget &t : targets)
        t.document->MarkSaved();
    return SaveOutcome::Saved;
}
