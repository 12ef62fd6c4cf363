// A set of ids (byte strings) numbered in the order they were first seen.
// Lookups take a view into the file's bytes, so checking a million references
// allocates nothing; the ids themselves live in one growing arena.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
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
    int Size() const { return int(m_spans.size()); }
    bool Empty() const { return m_spans.empty(); }

private:
    struct Span
    {
        qsizetype offset;
        qsizetype size;
    };
    static uint64_t Hash(QByteArrayView id);
    void Grow();

    QByteArray m_arena;
    std::vector<Span> m_spans;
    std::vector<uint64_t> m_hashes;   // per id
    std::vector<int32_t> m_slots;     // open addressing: id number or -1
};

} // namespace check
