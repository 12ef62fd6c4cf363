// The id set: linear probing over a power-of-two slot array, kept at most
// half full.
#include "check/id_table.h"

#include <cstring>

namespace check {

uint64_t IdTable::Hash(QByteArrayView id)
{
    // FNV-1a, then a final mix so that the low bits (the slot) depend on all.
    uint64_t h = 1469598103934665603ull;
    for (const char c : id) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 32;
    return h;
}

int IdTable::Find(QByteArrayView id) const
{
    if (m_slots.empty())
        return -1;
    const uint64_t h = Hash(id);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
        const int32_t n = m_slots[i];
        if (n < 0)
            return -1;
        if (m_hashes[size_t(n)] == h) {
            const Span &s = m_spans[size_t(n)];
            if (s.size == id.size() && (s.size == 0 || std::memcmp(m_arena.constData() + s.offset, id.data(), size_t(s.size)) == 0))
                return n;
        }
    }
}

int IdTable::Insert(QByteArrayView id, bool *added)
{
    if ((m_spans.size() + 1) * 2 > m_slots.size())
        Grow();
    const uint64_t h = Hash(id);
    const size_t mask = m_slots.size() - 1;
    size_t i = size_t(h) & mask;
    for (;; i = (i + 1) & mask) {
        const int32_t n = m_slots[i];
        if (n < 0)
            break;
        if (m_hashes[size_t(n)] == h) {
            const Span &s = m_spans[size_t(n)];
            if (s.size == id.size() && (s.size == 0 || std::memcmp(m_arena.constData() + s.offset, id.data(), size_t(s.size)) == 0)) {
                if (added)
                    *added = false;
                return n;
            }
        }
    }
    const int n = int(m_spans.size());
    m_spans.push_back({m_arena.size(), id.size()});
    m_arena.append(id.data(), id.size());
    m_hashes.push_back(h);
    m_slots[i] = n;
    if (added)
        *added = true;
    return n;
}

void IdTable::Grow()
{
    const size_t size = m_slots.empty() ? 64 : m_slots.size() * 2;
    m_slots.assign(size, -1);
    const size_t mask = size - 1;
    for (size_t n = 0; n < m_hashes.size(); ++n) {
        size_t i = size_t(m_hashes[n]) & mask;
        while (m_slots[i] >= 0)
            i = (i + 1) & mask;
        m_slots[i] = int32_t(n);
    }
}

} // namespace check
