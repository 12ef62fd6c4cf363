// Compact storage of the feed table.
#include "document/grid_store.h"

#include "io/code_page.h"
#include "platform/resident_memory.h"
#include "io/word_bytes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#ifndef Q_OS_WIN
#include <sys/mman.h>
#endif

namespace {

// Small row blocks are carved from chunks of 2 MiB aligned to their size, so a
// block finds its chunk from its own address. A million-row file then costs a
// few dozen allocations instead of a million, and a chunk's pages become
// resident in one go instead of faulting in a page at a time.
constexpr size_t kChunkBytes = size_t(2) << 20;
// Blocks larger than this are allocated on their own.
constexpr size_t kLargestCarved = kChunkBytes / 16;

} // namespace

// A chunk starts with the count of its blocks still in use, plus one while it
// is the store's current chunk.
struct GridStore::Chunk
{
    size_t live;
};

namespace {

constexpr size_t kFirstBlockOffset = (sizeof(size_t) + 7) & ~size_t(7);

// Chunks come straight from the system, so a chunk whose blocks are all gone
// goes back to it at once instead of lingering in the heap.
void *AllocateChunk()
{
#ifdef Q_OS_WIN
    void *chunk = _aligned_malloc(kChunkBytes, kChunkBytes);
    if (!chunk)
        throw std::bad_alloc();
#else
    // Twice the size, then the unaligned ends are given back.
    void *raw = mmap(nullptr, 2 * kChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto base = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (base + kChunkBytes - 1) & ~(uintptr_t(kChunkBytes) - 1);
    if (aligned > base)
        munmap(raw, aligned - base);
    const uintptr_t tail = base + 2 * kChunkBytes - (aligned + kChunkBytes);
    if (tail > 0)
        munmap(reinterpret_cast<void *>(aligned + kChunkBytes), tail);
    void *chunk = reinterpret_cast<void *>(aligned);
#endif
    memory::MakeResident(chunk, kChunkBytes);
    return chunk;
}

void FreeChunk(void *chunk)
{
#ifdef Q_OS_WIN
    _aligned_free(chunk);
#else
    munmap(chunk, kChunkBytes);
#endif
}

} // namespace

// Layout: header, then `count` end offsets (1, 2 or 4 bytes each, the
// narrowest that holds the row's text length), then the cells' UTF-8 text back
// to back. Trailing empty cells are not stored.
struct GridStore::Block
{
    uint32_t count : 28;
    uint32_t widthCode : 2;   // end offsets take 1 << widthCode bytes
    uint32_t chunked : 1;     // carved from a chunk rather than allocated alone

    size_t width() const { return size_t(1) << widthCode; }
    const unsigned char *ends() const { return reinterpret_cast<const unsigned char *>(this + 1); }
    uint32_t end(int i) const
    {
        switch (widthCode) {
        case 0:
            return ends()[i];
        case 1: {
            uint16_t v;
            std::memcpy(&v, ends() + 2 * i, 2);
            return v;
        }
        default: {
            uint32_t v;
            std::memcpy(&v, ends() + 4 * i, 4);
            return v;
        }
        }
    }
    const char *text() const
    {
        return reinterpret_cast<const char *>(ends()) + width() * count;
    }
};

namespace {

// Rows a big cut or paste moves at a time (half a megabyte of handles).
constexpr int kPartRows = 1 << 16;

constexpr int kLengthBits = 23;
constexpr quint64 kMaxViewLength = (quint64(1) << kLengthBits) - 1;
constexpr quint64 kMaxViewOffset = (quint64(1) << (64 - 1 - kLengthBits)) - 1;

// The commas of a text, eight bytes at a time.
qsizetype CountCommas(QByteArrayView text)
{
    const char *p = text.data();
    qsizetype n = text.size();
    qsizetype count = 0;
    for (; n >= 8; p += 8, n -= 8) {
        quint64 x;
        std::memcpy(&x, p, 8);
        count += bytes::CountZeroBytes(x ^ (bytes::kOnes * ','));
    }
    for (; n > 0; ++p, --n)
        count += *p == ',';
    return count;
}

// The field of text (split at every comma) whose index (from 0) is given, or
// nothing when the text has fewer.
QByteArrayView FieldOf(QByteArrayView text, int index)
{
    const char *p = text.data();
    const char *end = p + text.size();
    for (int i = 0; i < index; ++i) {
        const void *comma = std::memchr(p, ',', size_t(end - p));
        if (!comma)
            return {};
        p = static_cast<const char *>(comma) + 1;
    }
    const void *comma = std::memchr(p, ',', size_t(end - p));
    return QByteArrayView(p, comma ? static_cast<const char *>(comma) - p : end - p);
}

} // namespace

void GridStore::Free(Row h)
{
    if (!h || IsView(h))
        return;
    Block *b = AsBlock(h);
    if (!b->chunked) {
        std::free(b);
        return;
    }
    auto *chunk = reinterpret_cast<Chunk *>(reinterpret_cast<uintptr_t>(b) & ~(uintptr_t(kChunkBytes) - 1));
    if (--chunk->live == 0)
        FreeChunk(chunk);
}

void GridStore::Replace(int row, Row h)
{
    Row &slot = m_rows[size_t(row)];
    const Row old = slot;
    slot = h;
    m_filled += (h != 0) - (old != 0);
    Free(old);
}

void *GridStore::Carve(size_t bytes)
{
    bytes = (bytes + 3) & ~size_t(3);
    if (!m_chunk || m_chunkUsed + bytes > kChunkBytes) {
        auto *fresh = static_cast<Chunk *>(AllocateChunk());
        fresh->live = 1;
        if (m_chunk && --m_chunk->live == 0)
            FreeChunk(m_chunk);
        m_chunk = fresh;
        m_chunkUsed = kFirstBlockOffset;
    }
    void *p = reinterpret_cast<char *>(m_chunk) + m_chunkUsed;
    m_chunkUsed += bytes;
    ++m_chunk->live;
    return p;
}

GridStore::Block *GridStore::MakeBlock(const QByteArrayView *fields, int count)
{
    while (count > 0 && fields[count - 1].isEmpty())
        --count;
    if (count <= 0)
        return nullptr;
    size_t total = 0;
    for (int i = 0; i < count; ++i)
        total += size_t(fields[i].size());
    const unsigned code = total <= 0xFF ? 0 : total <= 0xFFFF ? 1 : 2;
    const size_t width = size_t(1) << code;
    const size_t bytes = sizeof(Block) + width * size_t(count) + total;
    const bool chunked = bytes <= kLargestCarved;
    auto *raw = static_cast<unsigned char *>(chunked ? Carve(bytes) : std::malloc(bytes));
    if (!raw)
        throw std::bad_alloc();
    auto *block = reinterpret_cast<Block *>(raw);
    block->count = uint32_t(count);
    block->widthCode = code;
    block->chunked = chunked;
    unsigned char *ends = raw + sizeof(Block);
    char *text = reinterpret_cast<char *>(ends + width * size_t(count));
    uint32_t pos = 0;
    for (int i = 0; i < count; ++i) {
        if (!fields[i].isEmpty())
            std::memcpy(text + pos, fields[i].data(), size_t(fields[i].size()));
        pos += uint32_t(fields[i].size());
        if (code == 0) {
            ends[i] = uint8_t(pos);
        } else if (code == 1) {
            const uint16_t p16 = uint16_t(pos);
            std::memcpy(ends + 2 * i, &p16, 2);
        } else {
            std::memcpy(ends + 4 * i, &pos, 4);
        }
    }
    return block;
}

// A view when the fields lie in the shared text one after the other with a
// single comma between them and none inside; 0 otherwise.
GridStore::Row GridStore::MakeView(const QByteArrayView *fields, int count) const
{
    if (m_shared.isEmpty() || count <= 0)
        return 0;
    const char *base = m_shared.constData();
    const char *limit = base + m_shared.size();
    const char *first = fields[0].data();
    if (!first || first < base || first >= limit)
        return 0;
    const char *p = first;
    for (int i = 0; i < count; ++i) {
        if (fields[i].data() != p)
            return 0;
        p += fields[i].size();
        if (p > limit)
            return 0;
        if (i + 1 < count) {
            if (p >= limit || *p != ',')
                return 0;
            ++p;
        }
    }
    const qsizetype length = p - first;
    if (quint64(length) > kMaxViewLength || quint64(first - base) > kMaxViewOffset)
        return 0;
    // No field may hold a comma of its own: the text must split back into
    // exactly these fields.
    if (CountCommas(QByteArrayView(first, length)) != count - 1)
        return 0;
    return (quint64(first - base) << (kLengthBits + 1)) | (quint64(length) << 1) | 1;
}

GridStore::Row GridStore::MakeRow(const QByteArrayView *fields, int count)
{
    while (count > 0 && fields[count - 1].isEmpty())
        --count;
    if (count == 0)
        return 0;
    if (const Row view = MakeView(fields, count))
        return view;
    return Row(reinterpret_cast<quintptr>(MakeBlock(fields, count)));
}

QByteArrayView GridStore::ViewText(Row h) const
{
    return QByteArrayView(m_shared.constData() + (h >> (kLengthBits + 1)), qsizetype((h >> 1) & kMaxViewLength));
}

int GridStore::RowCellCount(Row h) const
{
    if (!h)
        return 0;
    if (!IsView(h))
        return int(AsBlock(h)->count);
    return int(CountCommas(ViewText(h))) + 1;
}

QByteArrayView GridStore::RowCell(Row h, int index) const
{
    if (!h || index < 0)
        return {};
    if (!IsView(h))
        return BlockCell(AsBlock(h), index);
    return FieldOf(ViewText(h), index);
}

int GridStore::RowCells(Row h, QByteArrayView *cells, int max) const
{
    if (!h || max <= 0)
        return 0;
    int n = 0;
    if (!IsView(h)) {
        const Block *b = AsBlock(h);
        n = std::min(int(b->count), max);
        uint32_t begin = 0;
        for (int i = 0; i < n; ++i) {
            const uint32_t end = b->end(i);
            cells[i] = QByteArrayView(b->text() + begin, qsizetype(end - begin));
            begin = end;
        }
        return n;
    }
    const QByteArrayView text = ViewText(h);
    const char *p = text.data();
    const char *end = p + text.size();
    // A view, like a block, never ends with an empty field.
    for (;;) {
        const auto *comma = static_cast<const char *>(std::memchr(p, ',', size_t(end - p)));
        const char *stop = comma ? comma : end;
        cells[n++] = QByteArrayView(p, stop - p);
        if (!comma || n == max)
            break;
        p = comma + 1;
    }
    return n;
}

QByteArrayView GridStore::BlockCell(const Block *b, int index)
{
    if (!b || index < 0 || index >= int(b->count))
        return {};
    const uint32_t begin = index == 0 ? 0 : b->end(index - 1);
    return QByteArrayView(b->text() + begin, qsizetype(b->end(index) - begin));
}

GridStore::GridStore(int cols, int rows)
    : m_cols(std::max(cols, 0))
{
    SetRowCount(rows);
}

GridStore::~GridStore()
{
    for (const Row h : m_rows)
        Free(h);
    // Blocks still carved from the current chunk have freed it when they went.
    if (m_chunk && --m_chunk->live == 0)
        FreeChunk(m_chunk);
}

bool GridStore::SharedLine(int row, QByteArrayView &line) const
{
    if (row < 0 || row >= RowCount() || !IsView(m_rows[size_t(row)]))
        return false;
    line = ViewText(m_rows[size_t(row)]);
    return true;
}

void GridStore::ShareText(const QByteArray &text)
{
    if (text.constData() == m_shared.constData() && text.size() == m_shared.size())
        return;
    MaterializeViews();
    m_shared = text;
}

void GridStore::MaterializeViews()
{
    if (m_shared.isEmpty())
        return;
    std::vector<QByteArrayView> cells(size_t(std::max(m_cols - 1, 1)) + 64);
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const Row h = m_rows[r];
        if (!IsView(h))
            continue;
        const int n = RowCellCount(h);
        if (size_t(n) > cells.size())
            cells.resize(size_t(n));
        const int got = RowCells(h, cells.data(), n);
        m_rows[r] = Row(reinterpret_cast<quintptr>(MakeBlock(cells.data(), got)));
    }
    m_shared.clear();
}

void GridStore::SetColCount(int cols)
{
    cols = std::max(cols, 0);
    if (cols < m_cols) {
        // Cells of removed columns must not come back when the table grows
        // again. Column 0 holds no stored cell, so no column at all keeps as
        // few cells as the label column alone.
        const int keep = std::max(cols - 1, 0);
        // The scan stops at the last filled row: a loader narrows a table
        // of millions of rows that holds only its header yet.
        qsizetype unseen = m_filled;
        for (int r = 0; r < RowCount() && unseen > 0; ++r) {
            const Row h = m_rows[size_t(r)];
            if (!h)
                continue;
            --unseen;
            if (RowCellCount(h) <= keep)
                continue;
            if (IsView(h)) {
                // A view keeps the fields before the cut, without empty ones
                // at its end (as a block stores none); only commas left make
                // it an empty row.
                const QByteArrayView text = ViewText(h);
                const QByteArrayView last = keep > 0 ? FieldOf(text, keep - 1) : QByteArrayView();
                qsizetype length = keep > 0 ? last.data() + last.size() - text.data() : 0;
                while (length > 0 && text[length - 1] == ',')
                    --length;
                m_rows[size_t(r)] = length == 0 ? 0 : (h & ~(kMaxViewLength << 1)) | (quint64(length) << 1);
                m_filled -= length == 0;
            } else {
                RewriteRow(r, keep, {});
            }
        }
    }
    m_cols = cols;
}

void GridStore::SetRowCount(int rows)
{
    rows = std::max(rows, 0);
    const size_t old = m_rows.size();
    // Rows that go are left zero: growing again writes nothing (see
    // ZeroedArrayAllocator).
    if (m_filled > 0) {
        for (size_t r = size_t(rows); r < old; ++r) {
            if (m_rows[r]) {
                Free(m_rows[r]);
                m_rows[r] = 0;
                --m_filled;
            }
        }
    }
    if (m_labelled > 0) {
        for (size_t r = size_t(rows); r < old; ++r) {
            if (HasLabel(int(r)))
                SetLabelled(int(r), false);
        }
    }
    if (size_t(rows) > m_rows.capacity()) {
        // Room to append rows one by one after a big load without moving a
        // million handles on the first append.
        const size_t want = size_t(rows) + size_t(rows) / 8 + 16;
        m_rows.reserve(want);
        m_labels.reserve(want / 64 + 1);
    }
    m_rows.resize(size_t(rows));
    m_labels.resize(size_t(rows) / 64 + 1);
    if (size_t(rows) < old && !m_col0Text.isEmpty()) {
        for (auto it = m_col0Text.begin(); it != m_col0Text.end();) {
            if (it.key() >= rows)
                it = m_col0Text.erase(it);
            else
                ++it;
        }
    }
}

QByteArrayView GridStore::CellUtf8(int col, int row) const
{
    if (col < 1 || row < 0 || row >= RowCount())
        return {};
    return RowCell(m_rows[size_t(row)], col - 1);
}

bool GridStore::CellIsEmpty(int col, int row) const
{
    if (col == 0)
        return row < 0 || row >= RowCount() || col >= m_cols || (!HasLabel(row) && !m_col0Text.contains(row));
    return CellUtf8(col, row).isEmpty();
}

QString GridStore::Cell(int col, int row) const
{
    if (row < 0 || row >= RowCount() || col < 0 || col >= m_cols)
        return {};
    if (col == 0) {
        const auto it = m_col0Text.constFind(row);
        return it != m_col0Text.constEnd() ? *it : QString();
    }
    return codepage::FromUtf8(CellUtf8(col, row));
}

void GridStore::SetLabelled(int row, bool on)
{
    if (!m_col0Text.isEmpty())
        m_col0Text.remove(row);
    quint64 &word = m_labels[size_t(row) >> 6];
    const quint64 bit = quint64(1) << (row & 63);
    if (bool(word & bit) == on)
        return;
    word ^= bit;
    m_labelled += on ? 1 : -1;
}

void GridStore::RewriteRow(int row, int newCount, const std::vector<QByteArray> &owned)
{
    // owned holds replacement texts for the first cells (may be shorter).
    const Row old = m_rows[size_t(row)];
    std::vector<QByteArrayView> cells(size_t(std::max(newCount, 0)));
    for (int i = 0; i < newCount; ++i)
        cells[size_t(i)] = size_t(i) < owned.size() ? QByteArrayView(owned[size_t(i)]) : RowCell(old, i);
    Replace(row, Row(reinterpret_cast<quintptr>(MakeBlock(cells.data(), newCount))));
}

void GridStore::SetCell(int col, int row, const QString &text)
{
    if (row < 0 || row >= RowCount() || col < 0 || col >= m_cols)
        return;
    if (col == 0) {
        if (text.isEmpty())
            SetLabelled(row, false);
        else
            m_col0Text.insert(row, text);
        return;
    }
    const Row old = m_rows[size_t(row)];
    const QByteArray utf8 = text.toUtf8();
    const int count = std::max(RowCellCount(old), col);
    std::vector<QByteArrayView> cells(static_cast<size_t>(count));
    RowCells(old, cells.data(), count);
    cells[size_t(col - 1)] = QByteArrayView(utf8);
    Replace(row, Row(reinterpret_cast<quintptr>(MakeBlock(cells.data(), count))));
}

void GridStore::SetRowUtf8(int row, const QByteArrayView *fields, int count)
{
    if (row < 0 || row >= RowCount())
        return;
    Replace(row, MakeRow(fields, std::min(count, std::max(m_cols - 1, 0))));
}

bool GridStore::RowIsEmpty(int row) const
{
    const Row h = m_rows[size_t(row)];
    if (!h)
        return true;
    if (IsView(h)) {
        // Views are never longer than the table's fields: only commas means
        // only empty cells.
        const QByteArrayView text = ViewText(h);
        return std::all_of(text.begin(), text.end(), [](char c) { return c == ','; });
    }
    // Blocks drop trailing empty cells, so any stored cell up to ColCount - 1
    // with text makes the row non-empty.
    const Block *b = AsBlock(h);
    const int n = std::min(int(b->count), m_cols - 1);
    for (int i = 0; i < n; ++i) {
        if (!BlockCell(b, i).isEmpty())
            return false;
    }
    return true;
}

int GridStore::RowCellsUtf8(int row, QByteArrayView *cells, int max) const
{
    if (row < 0 || row >= RowCount())
        return 0;
    return RowCells(m_rows[size_t(row)], cells, std::min(max, m_cols - 1));
}

void GridStore::Clear()
{
    // Nothing is written (or read) where nothing is set: the pages of a big
    // table not filled yet stay unmade.
    if (m_filled > 0) {
        for (Row &h : m_rows) {
            if (h) {
                Free(h);
                h = 0;
            }
        }
        m_filled = 0;
    }
    m_shared.clear();
    if (m_labelled > 0) {
        for (quint64 &word : m_labels) {
            if (word)
                word = 0;
        }
        m_labelled = 0;
    }
    m_col0Text.clear();
}

void GridStore::MoveRows(int from, int count, int to)
{
    if (count <= 0 || from == to)
        return;
    Row *rows = m_rows.data();
    if (count == 1) {
        // Handles are plain words: one row moves by shifting the others over
        // it in one copy.
        const Row moving = rows[from];
        if (to < from)
            std::memmove(rows + to + 1, rows + to, size_t(from - to) * sizeof(Row));
        else
            std::memmove(rows + from, rows + from + 1, size_t(to - from) * sizeof(Row));
        rows[to] = moving;
        return;
    }
    if (to < from)
        std::rotate(rows + to, rows + from, rows + from + count);
    else
        std::rotate(rows + from, rows + from + count, rows + to + count);
}

void GridStore::SwapRows(int a, int b)
{
    std::swap(m_rows[size_t(a)], m_rows[size_t(b)]);
}

void GridStore::ClearRow(int row)
{
    Replace(row, 0);
}

void GridStore::CopyRow(int from, int to)
{
    const Row h = m_rows[size_t(from)];
    // A view is never written, so the copy may refer to the same text.
    if (!h || IsView(h)) {
        Replace(to, h);
        return;
    }
    const Block *b = AsBlock(h);
    const int n = int(b->count);
    std::vector<QByteArrayView> cells(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        cells[size_t(i)] = BlockCell(b, i);
    Replace(to, Row(reinterpret_cast<quintptr>(MakeBlock(cells.data(), n))));
}

void GridStore::SwapColumns(int a, int b)
{
    if (a < 1 || b < 1 || a == b)
        return;
    const int hi = std::max(a, b);
    std::vector<QByteArrayView> cells;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const Row h = m_rows[r];
        const int n = RowCellCount(h);
        if (n < std::min(a, b))
            continue;
        const int count = std::max(n, hi);
        cells.assign(size_t(count), {});
        RowCells(h, cells.data(), n);
        std::swap(cells[size_t(a - 1)], cells[size_t(b - 1)]);
        Replace(int(r), Row(reinterpret_cast<quintptr>(MakeBlock(cells.data(), count))));
    }
}

void GridStore::InsertColumnAt(int col)
{
    std::vector<QByteArrayView> cells, old;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const Row h = m_rows[r];
        const int n = RowCellCount(h);
        if (n < col)
            continue;
        old.assign(size_t(n), {});
        RowCells(h, old.data(), n);
        cells.assign(size_t(n + 1), {});
        for (int i = 0; i < n; ++i)
            cells[size_t(i < col - 1 ? i : i + 1)] = old[size_t(i)];
        Replace(int(r), Row(reinterpret_cast<quintptr>(MakeBlock(cells.data(), n + 1))));
    }
    ++m_cols;
}

void GridStore::RemoveColumnAt(int col)
{
    std::vector<QByteArrayView> cells, old;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const Row h = m_rows[r];
        const int n = RowCellCount(h);
        if (n < col)
            continue;
        old.assign(size_t(n), {});
        const int got = RowCells(h, old.data(), n);
        cells.clear();
        for (int i = 0; i < got; ++i) {
            if (i != col - 1)
                cells.push_back(old[size_t(i)]);
        }
        Replace(int(r), Row(reinterpret_cast<quintptr>(MakeBlock(cells.data(), int(cells.size())))));
    }
    m_cols = std::max(m_cols - 1, 0);
}

size_t GridStore::BlockBytes() const
{
    size_t total = 0;
    for (const Row h : m_rows) {
        if (h && !IsView(h)) {
            const Block *b = AsBlock(h);
            total += sizeof(Block) + b->width() * b->count + b->end(int(b->count) - 1);
        }
    }
    return total;
}

int GridStore::SharedRows() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](Row h) { return IsView(h); }));
}

// --- for undoing table commands ----------------------------------------------

void GridStore::SetCellUtf8(int col, int row, QByteArrayView text)
{
    if (row < 0 || row >= RowCount() || col < 1 || col >= m_cols)
        return;
    const Row old = m_rows[size_t(row)];
    const int count = std::max(RowCellCount(old), col);
    std::vector<QByteArrayView> cells(static_cast<size_t>(count));
    RowCells(old, cells.data(), count);
    cells[size_t(col - 1)] = text;
    Replace(row, Row(reinterpret_cast<quintptr>(MakeBlock(cells.data(), count))));
}

QByteArrayView GridStore::RowTextUtf8(int row) const
{
    if (row < 0 || row >= RowCount())
        return {};
    const Row h = m_rows[size_t(row)];
    if (!h)
        return {};
    if (IsView(h))
        return ViewText(h);
    const Block *b = AsBlock(h);
    const int n = std::min(int(b->count), m_cols - 1);
    if (n <= 0)
        return {};
    return QByteArrayView(b->text(), qsizetype(b->end(n - 1)));
}

// Rows out of the table: blocks are theirs to free; views keep the text they
// refer to.
struct GridStore::RowBlocks::Holder
{
    std::vector<Row> rows;
    QByteArray shared;
    ~Holder()
    {
        for (const Row h : rows)
            Free(h);
    }
};

GridStore::RowBlocks::RowBlocks() = default;
GridStore::RowBlocks::~RowBlocks() = default;
GridStore::RowBlocks::RowBlocks(RowBlocks &&) noexcept = default;
GridStore::RowBlocks &GridStore::RowBlocks::operator=(RowBlocks &&) noexcept = default;

int GridStore::RowBlocks::Count() const
{
    return m_holder ? int(m_holder->rows.size()) : 0;
}

GridStore::RowBlocks GridStore::CutRows(int from, int count)
{
    RowBlocks cut;
    cut.m_holder = std::make_unique<RowBlocks::Holder>();
    const int rows = RowCount();
    from = std::clamp(from, 0, rows);
    count = std::clamp(count, 0, rows - from);
    if (count == 0)
        return cut;   // also a table of no rows, which has no handles to move
    // The block's handles leave the table and the rows below move up over
    // the gap, one copy each; the vacated handles at the end are left empty.
    // It goes a part at a time, and the handles read for the last time give
    // their pages back as it goes, so the block taken out costs no memory
    // beyond the part in hand.
    Row *data = m_rows.data();
    cut.m_holder->shared = m_shared;
    std::vector<Row> &held = cut.m_holder->rows;
    held.reserve(size_t(count));
    const int end = rows - count;   // the rows left
    int saved = 0;                  // handles of the block taken so far
    // Places past the rows left that the block itself held (fewer rows below
    // it than in it) are never read; the others go as the rows are moved.
    const int unread = std::max(from + count, end);
    int dead = unread;   // from here on, handles already given back
    const auto take = [&](int upTo) {
        if (upTo <= saved)
            return;
        held.insert(held.end(), data + from + saved, data + from + upTo);
        saved = upTo;
    };
    const auto bury = [&](int to) {
        if (to <= dead)
            return;
        std::fill(data + dead, data + to, Row(0));
        memory::GiveBack(data + dead, size_t(to - dead) * sizeof(Row));
        dead = to;
    };
    for (int d = from; d < end;) {
        const int n = std::min(kPartRows, end - d);
        take(std::min(count, d + n - from));
        std::memmove(data + d, data + d + count, size_t(n) * sizeof(Row));
        d += n;
        bury(d + count);
    }
    take(count);
    std::fill(data + end, data + unread, Row(0));
    memory::GiveBack(data + end, size_t(unread - end) * sizeof(Row));
    bury(rows);
    for (const Row h : held)
        m_filled -= h != 0;
    return cut;
}

void GridStore::PasteRows(int at, RowBlocks &&rows)
{
    const int count = rows.Count();
    if (count == 0)
        return;
    RowBlocks::Holder &held = *rows.m_holder;
    // Rows that refer to a text the table no longer shares get copies of
    // their own.
    if (held.shared.constData() != m_shared.constData()) {
        std::vector<QByteArrayView> cells;
        for (Row &h : held.rows) {
            if (!IsView(h))
                continue;
            const QByteArrayView text(held.shared.constData() + (h >> (kLengthBits + 1)),
                                      qsizetype((h >> 1) & kMaxViewLength));
            cells.clear();
            for (qsizetype start = 0;;) {
                const qsizetype comma = text.indexOf(',', start);
                cells.push_back(text.sliced(start, (comma < 0 ? text.size() : comma) - start));
                if (comma < 0)
                    break;
                start = comma + 1;
            }
            h = Row(reinterpret_cast<quintptr>(MakeBlock(cells.data(), int(cells.size()))));
        }
    }
    const int first = RowCount() - count;
    at = std::clamp(at, 0, first);
    // The rows from `at` down move over the empty handles at the end, and the
    // blocks fill the gap.
    Row *data = m_rows.data();
    for (int r = first; r < RowCount(); ++r) {
        if (data[r]) {
            Free(std::exchange(data[r], Row(0)));
            --m_filled;
        }
    }
    for (const Row h : held.rows)
        m_filled += h != 0;
    // From the end, a part at a time: the rows below move down, and the gap
    // they leave takes the blocks, whose pages go back once copied, so the
    // block put back costs no memory beyond the part in hand.
    Row *const blocks = held.rows.data();
    int filled = at + count;   // the gap is filled from here on
    const auto fill = [&](int downTo) {
        if (downTo >= filled)
            return;
        std::copy(blocks + (downTo - at), blocks + (filled - at), data + downTo);
        std::fill(blocks + (downTo - at), blocks + (filled - at), Row(0));
        memory::GiveBack(blocks + (downTo - at), size_t(filled - downTo) * sizeof(Row));
        filled = downTo;
    };
    for (int e = RowCount(); e > at + count;) {
        const int n = std::min(kPartRows, e - (at + count));
        std::memmove(data + e - n, data + e - n - count, size_t(n) * sizeof(Row));
        e -= n;
        // Every place of the gap from e - count up has been read.
        fill(std::max(e - count, at));
    }
    fill(at);
    held.rows.clear();
    rows.m_holder.reset();
}

GridStore::LabelState GridStore::Labels(int from) const
{
    LabelState state;
    state.from = std::clamp(from, 0, RowCount());
    state.labelled.reserve(size_t(RowCount() - state.from));
    for (int r = state.from; r < RowCount(); ++r)
        state.labelled.push_back(HasLabel(r));
    for (auto it = m_col0Text.constBegin(); it != m_col0Text.constEnd(); ++it) {
        if (it.key() >= state.from)
            state.texts.insert(it.key(), it.value());
    }
    return state;
}

void GridStore::RestoreLabels(const LabelState &state)
{
    const int end = std::min(RowCount(), state.from + int(state.labelled.size()));
    for (auto it = m_col0Text.begin(); it != m_col0Text.end();) {
        if (it.key() >= state.from)
            it = m_col0Text.erase(it);
        else
            ++it;
    }
    for (int r = state.from; r < end; ++r)
        SetLabelled(r, state.labelled[size_t(r - state.from)]);
    for (auto it = state.texts.constBegin(); it != state.texts.constEnd(); ++it) {
        if (it.key() < RowCount())
            m_col0Text.insert(it.key(), it.value());
    }
}

bool GridStore::LabelsArePositions() const
{
    // Counted, not looked at: every data row labelled and row 0 not.
    if (!m_col0Text.isEmpty() || RowCount() == 0)
        return m_col0Text.isEmpty();
    return !HasLabel(0) && m_labelled == RowCount() - 1;
}

QByteArrayView GridStore::ColumnCells::At(int row) const
{
    if (row < 0 || size_t(row) >= ends.size())
        return {};
    const uint32_t begin = row == 0 ? 0 : ends[size_t(row - 1)];
    return QByteArrayView(text.constData() + begin, qsizetype(ends[size_t(row)] - begin));
}

GridStore::ColumnCells GridStore::Column(int col) const
{
    ColumnCells cells;
    cells.ends.reserve(m_rows.size());
    qsizetype total = 0;
    for (int r = 0; r < RowCount(); ++r)
        total += CellUtf8(col, r).size();
    cells.text.reserve(total);
    for (int r = 0; r < RowCount(); ++r) {
        cells.text += CellUtf8(col, r);
        cells.ends.push_back(uint32_t(cells.text.size()));
    }
    return cells;
}

void GridStore::InsertColumnWith(int col, const ColumnCells &cells)
{
    std::vector<QByteArrayView> fields, old;
    for (int r = 0; r < RowCount(); ++r) {
        const Row h = m_rows[size_t(r)];
        const QByteArrayView value = cells.At(r);
        const int n = RowCellCount(h);
        if (n < col && value.isEmpty())
            continue;
        old.assign(size_t(n), {});
        RowCells(h, old.data(), n);
        const int count = std::max(n + 1, col);
        fields.assign(size_t(count), {});
        for (int i = 0; i < n; ++i)
            fields[size_t(i < col - 1 ? i : i + 1)] = old[size_t(i)];
        fields[size_t(col - 1)] = value;
        Replace(r, Row(reinterpret_cast<quintptr>(MakeBlock(fields.data(), count))));
    }
    ++m_cols;
}
