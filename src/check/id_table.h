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
    // Room for count ids in all, so that a big file's ids are added without
    // the table growing (and being filled again) on the way.
    void Reserve(qsizetype count);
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
    // The last word of an id of eight bytes or more overlaps the one
    // before, and an id of four to seven bytes is two overlapping halves.
    static bool SameBytes(const char *a, const char *b, qsizetype n)
    {
        if (n >= 8) {
            for (; n > 8; a += 8, b += 8, n -= 8) {
                if (Load<uint64_t>(a) != Load<uint64_t>(b))
                    return false;
            }
            return Load<uint64_t>(a + n - 8) == Load<uint64_t>(b + n - 8);
        }
        if (n >= 4)
            return Load<uint32_t>(a) == Load<uint32_t>(b) && Load<uint32_t>(a + n - 4) == Load<uint32_t>(b + n - 4);
        for (; n > 0; ++a, ++b, --n) {
            if (*a != *b)
                return false;
        }
        return true;
    }
    template <class T>
    static T Load(const char *p)
    {
        T v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    void Grow();
    void Rehash(size_t slots);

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
