// The id set: linear probing over a power-of-two slot array, kept at most
// half full.
#include "check/id_table.h"

#include <cstring>

namespace check {

uint64_t IdTable::Hash(QByteArrayView id)
{
    // Eight bytes at a time (a million lookups of short ids), the last word
    // overlapping the one before; then a final mix so that the low bits (the
    // slot) depend on all.
    const char *p = id.data();
    const qsizetype size = id.size();
    // The length goes in first, so that "a" and "a" followed by a zero byte, which give the same
    // word below, hash differently.
    uint64_t h = 0x9e3779b97f4a7c15ull ^ uint64_t(size);
    const auto mix = [&](uint64_t w) {
        h = (h ^ w) * 0xbf58476d1ce4e5b9ull;
        h ^= h >> 31;
    };
    if (size >= 8) {
        qsizetype n = size;
        // Stops with 1 to 8 bytes left, so the last load always ends at the id's end: 12 bytes are
        // read as 0-7 and 4-11.
        for (; n > 8; p += 8, n -= 8)
            mix(Load<uint64_t>(p));
        mix(Load<uint64_t>(p + n - 8));
    } else if (size >= 4) {
        mix(Load<uint32_t>(p) | uint64_t(Load<uint32_t>(p + size - 4)) << 32);
    } else if (size > 0) {
        uint64_t w = 0;
        for (qsizetype i = 0; i < size; ++i)
            w |= uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
        mix(w);
    }
    h ^= h >> 29;
    h *= 0x94d049bb133111ebull;
    h ^= h >> 32;
    return h;
}

int IdTable::Find(QByteArrayView id) const
{
    if (m_slots.empty())
        return -1;
    const uint64_t h = Hash(id);
    const uint32_t tag = uint32_t(h >> 32);
    const size_t mask = m_slots.size() - 1;
    // Ends because Insert keeps at least half the slots empty. The mask works only while the slot
    // count is a power of two.
    for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
        const Slot slot = m_slots[i];
        if (slot.id < 0)
            return -1;
        if (slot.tag == tag && Is(slot.id, id))
            return slot.id;
    }
}

int IdTable::Insert(QByteArrayView id, bool *added)
{
    // Grows before probing, so the slot found below stays valid. 64 slots take 32 ids; the 33rd
    // makes 66 > 64 and doubles them.
    if ((m_spans.size() + 1) * 2 > m_slots.size())
        Grow();
    const uint64_t h = Hash(id);
    const uint32_t tag = uint32_t(h >> 32);
    const size_t mask = m_slots.size() - 1;
    size_t i = size_t(h) & mask;
    for (;; i = (i + 1) & mask) {
        const Slot slot = m_slots[i];
        if (slot.id < 0)
            break;
        if (slot.tag == tag && Is(slot.id, id)) {
            if (added)
                *added = false;
            return slot.id;
        }
    }
    const int n = int(m_spans.size());
    // Spans hold offsets, not pointers, because the arena may move as it grows; a view from Key
    // does not outlast the next new id.
    m_spans.push_back({m_arena.size(), id.size()});
    m_arena.append(id.data(), id.size());
    m_hashes.push_back(h);
    m_slots[i] = {n, tag};
    if (added)
        *added = true;
    return n;
}

void IdTable::Reserve(qsizetype count)
{
    if (count <= 0)
        return;
    m_spans.reserve(size_t(count));
    m_hashes.reserve(size_t(count));
    size_t size = m_slots.empty() ? 64 : m_slots.size();
    // For 100 ids, 64 slots become 128, then 256.
    while (size < size_t(count) * 2)
        size *= 2;
    if (size > m_slots.size())
        Rehash(size);
}

void IdTable::Grow()
{
    Rehash(m_slots.empty() ? 64 : m_slots.size() * 2);
}

void IdTable::Rehash(size_t size)
{
    // Refills from the stored hashes; the ids are distinct, so none need comparing.
    m_slots.assign(size, Slot{-1, 0});
    const size_t mask = size - 1;
    for (size_t n = 0; n < m_hashes.size(); ++n) {
        size_t i = size_t(m_hashes[n]) & mask;
        while (m_slots[i].id >= 0)
            i = (i + 1) & mask;
        m_slots[i] = {int32_t(n), uint32_t(m_hashes[n] >> 32)};
    }
}

} // namespace check
