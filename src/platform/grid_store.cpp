// Compact storage of the feed table.
#include "platform/grid_store.h"

#include "platform/code_page.h"
#include "platform/resident_memory.h"
#include "tools/line_tools.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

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

void GridStore::BlockDeleter::operator()(Block *b) const
{
    if (!b->chunked) {
        std::free(b);
        return;
    }
    auto *chunk = reinterpret_cast<Chunk *>(reinterpret_cast<uintptr_t>(b) & ~(uintptr_t(kChunkBytes) - 1));
    if (--chunk->live == 0)
        FreeChunk(chunk);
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

GridStore::RowPtr GridStore::MakeBlock(const QByteArrayView *fields, int count)
{
    while (count > 0 && fields[count - 1].isEmpty())
        --count;
    if (count == 0)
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
    return RowPtr(block);
}

int GridStore::BlockCells(const Block *b)
{
    return b ? int(b->count) : 0;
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
    // Blocks still carved from the current chunk free it when they go.
    if (m_chunk && --m_chunk->live == 0)
        FreeChunk(m_chunk);
}

void GridStore::SetColCount(int cols)
{
    cols = std::max(cols, 0);
    if (cols < m_cols) {
        // Cells of removed columns must not come back when the table grows again.
        for (int r = 0; r < RowCount(); ++r) {
            if (BlockCells(m_rows[size_t(r)].get()) > cols - 1)
                RewriteRow(r, cols - 1, {});
        }
    }
    m_cols = cols;
}

void GridStore::SetRowCount(int rows)
{
    rows = std::max(rows, 0);
    const size_t old = m_rows.size();
    if (size_t(rows) > m_rows.capacity()) {
        // Room to append rows one by one after a big load without moving a
        // million handles on the first append; the new handle array is made
        // resident in one go.
        const size_t want = size_t(rows) + size_t(rows) / 8 + 16;
        m_rows.reserve(want);
        memory::MakeResident(m_rows.data() + old, (want - old) * sizeof(RowPtr));
        m_labelled.reserve(want);
    }
    m_rows.resize(size_t(rows));
    m_labelled.resize(size_t(rows), 0);
    if (size_t(rows) < old) {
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
    return BlockCell(m_rows[size_t(row)].get(), col - 1);
}

bool GridStore::CellIsEmpty(int col, int row) const
{
    if (col == 0)
        return Cell(0, row).isEmpty();
    return CellUtf8(col, row).isEmpty();
}

QString GridStore::Cell(int col, int row) const
{
    if (row < 0 || row >= RowCount() || col < 0 || col >= m_cols)
        return {};
    if (col == 0) {
        const auto it = m_col0Text.constFind(row);
        if (it != m_col0Text.constEnd())
            return *it;
        return m_labelled[size_t(row)] ? PadNumber(row, 7, 2) : QString();
    }
    return codepage::FromUtf8Keeping(CellUtf8(col, row));
}

void GridStore::SetLabelled(int row, bool on)
{
    m_col0Text.remove(row);
    m_labelled[size_t(row)] = on;
}

void GridStore::RewriteRow(int row, int newCount, const std::vector<QByteArray> &owned)
{
    // owned holds replacement texts for the first cells (may be shorter).
    const Block *old = m_rows[size_t(row)].get();
    std::vector<QByteArrayView> cells(size_t(std::max(newCount, 0)));
    for (int i = 0; i < newCount; ++i)
        cells[size_t(i)] = size_t(i) < owned.size() ? QByteArrayView(owned[size_t(i)]) : BlockCell(old, i);
    m_rows[size_t(row)] = MakeBlock(cells.data(), newCount);
}

void GridStore::SetCell(int col, int row, const QString &text)
{
    if (row < 0 || row >= RowCount() || col < 0 || col >= m_cols)
        return;
    if (col == 0) {
        if (text.isEmpty())
            SetLabelled(row, false);
        else if (text == PadNumber(row, 7, 2))
            SetLabelled(row, true);
        else
            m_col0Text.insert(row, text);
        return;
    }
    const Block *old = m_rows[size_t(row)].get();
    const QByteArray utf8 = text.toUtf8();
    const int count = std::max(BlockCells(old), col);
    std::vector<QByteArrayView> cells(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        cells[size_t(i)] = i == col - 1 ? QByteArrayView(utf8) : BlockCell(old, i);
    m_rows[size_t(row)] = MakeBlock(cells.data(), count);
}

void GridStore::SetRowUtf8(int row, const QByteArrayView *fields, int count)
{
    if (row < 0 || row >= RowCount())
        return;
    m_rows[size_t(row)] = MakeBlock(fields, std::min(count, std::max(m_cols - 1, 0)));
}

bool GridStore::RowIsEmpty(int row) const
{
    const Block *b = m_rows[size_t(row)].get();
    // Blocks drop trailing empty cells, so any stored cell up to ColCount - 1
    // with text makes the row non-empty.
    const int n = std::min(BlockCells(b), m_cols - 1);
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
    const Block *b = m_rows[size_t(row)].get();
    const int n = std::min({BlockCells(b), m_cols - 1, max});
    uint32_t begin = 0;
    for (int i = 0; i < n; ++i) {
        const uint32_t end = b->end(i);
        cells[i] = QByteArrayView(b->text() + begin, qsizetype(end - begin));
        begin = end;
    }
    return std::max(n, 0);
}

QByteArrayView GridStore::RowTextUtf8(int row) const
{
    if (row < 0 || row >= RowCount())
        return {};
    const Block *b = m_rows[size_t(row)].get();
    if (!b)
        return {};
    return QByteArrayView(b->text(), qsizetype(b->end(int(b->count) - 1)));
}

void GridStore::Clear()
{
    for (auto &row : m_rows)
        row.reset();
    std::fill(m_labelled.begin(), m_labelled.end(), 0);
    m_col0Text.clear();
}

void GridStore::MoveRows(int from, int count, int to)
{
    if (count <= 0 || from == to)
        return;
    auto first = m_rows.begin() + from;
    if (to < from)
        std::rotate(m_rows.begin() + to, first, first + count);
    else
        std::rotate(first, first + count, m_rows.begin() + to + count);
}

void GridStore::SwapRows(int a, int b)
{
    std::swap(m_rows[size_t(a)], m_rows[size_t(b)]);
}

void GridStore::ClearRow(int row)
{
    m_rows[size_t(row)].reset();
}

void GridStore::CopyRow(int from, int to)
{
    const Block *b = m_rows[size_t(from)].get();
    const int n = BlockCells(b);
    std::vector<QByteArrayView> cells(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        cells[size_t(i)] = BlockCell(b, i);
    m_rows[size_t(to)] = MakeBlock(cells.data(), n);
}

void GridStore::SwapColumns(int a, int b)
{
    if (a < 1 || b < 1 || a == b)
        return;
    const int hi = std::max(a, b);
    std::vector<QByteArrayView> cells;
    for (auto &row : m_rows) {
        const int n = BlockCells(row.get());
        if (n < std::min(a, b))
            continue;
        const int count = std::max(n, hi);
        cells.assign(size_t(count), {});
        for (int i = 0; i < count; ++i)
            cells[size_t(i)] = BlockCell(row.get(), i);
        std::swap(cells[size_t(a - 1)], cells[size_t(b - 1)]);
        row = MakeBlock(cells.data(), count);
    }
}

void GridStore::InsertColumnAt(int col)
{
    std::vector<QByteArrayView> cells;
    for (auto &row : m_rows) {
        const int n = BlockCells(row.get());
        if (n < col)
            continue;
        cells.assign(size_t(n + 1), {});
        for (int i = 0; i < n; ++i)
            cells[size_t(i < col - 1 ? i : i + 1)] = BlockCell(row.get(), i);
        row = MakeBlock(cells.data(), n + 1);
    }
    ++m_cols;
}

void GridStore::RemoveColumnAt(int col)
{
    std::vector<QByteArrayView> cells;
    for (auto &row : m_rows) {
        const int n = BlockCells(row.get());
        if (n < col)
            continue;
        cells.clear();
        for (int i = 0; i < n; ++i) {
            if (i != col - 1)
                cells.push_back(BlockCell(row.get(), i));
        }
        row = MakeBlock(cells.data(), int(cells.size()));
    }
    m_cols = std::max(m_cols - 1, 0);
}

size_t GridStore::BlockBytes() const
{
    size_t total = 0;
    for (const auto &row : m_rows) {
        if (const Block *b = row.get())
            total += sizeof(Block) + b->width() * b->count + b->end(int(b->count) - 1);
    }
    return total;
}
