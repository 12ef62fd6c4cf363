// A set of ids (byte strings) numbered in the order they were first seen.
// Lookups take a view into the file's bytes, so checking a million references
// allocates nothing; the ids themselves live in one growing arena.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <cstring>
#include <vector>

namespace check {

class IdTable
{
public:
    // The number of id, or -1 when it is not in the set.
    int Find(QByteArrayView id) const;
    // The number of id, adding it when it is new; added tells which.
    int Insert(QByteArrayView id, bool *added = nullptr);
    QByteArrayView Key(int index) const
    {
        const Span &s = m_spans[size_t(index)];
        return QByteArrayView(m_arena.constData() + s.offset, s.size);
    }
    // Whether id is the id numbered index.
    bool Is(int index, QByteArrayView id) const
    {
        const Span &s = m_spans[size_t(index)];
        return s.size == id.size() && SameBytes(m_arena.constData() + s.offset, id.data(), s.size);
    }
    int Size() const { return int(m_spans.size()); }
    bool Empty() const { return m_spans.empty(); }

private:
    struct Span
    {
        qsizetype offset;
        qsizetype size;
    };
    static uint64_t Hash(QByteArrayView id);
    // Ids are short: comparing them word by word in line beats a call to
    // memcmp.
    static bool SameBytes(const char *a, const char *b, qsizetype n)
    {
        for (; n >= 8; a += 8, b += 8, n -= 8) {
            uint64_t x, y;
            std::memcpy(&x, a, 8);
            std::memcpy(&y, b, 8);
            if (x != y)
                return false;
        }
        for (; n > 0; ++a, ++b, --n) {
            if (*a != *b)
                return false;
        }
        return true;
    }
    void Grow();

    QByteArray m_arena;
    std::vector<Span> m_spans;
    std::vector<uint64_t> m_hashes;   // per id
    // Open addressing: id number or -1, with the top half of the id's hash,
    // so that a probe that meets another id mostly reads nothing more.
    struct Slot
    {
        int32_t id;
        uint32_t tag;
    };
    std::vector<Slot> m_slots;
};

} // namespace check
