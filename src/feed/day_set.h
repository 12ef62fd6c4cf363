// A set of the days of a period, as bits (day 0 the period's first): the
// days a service runs, a departure runs, a column applies to. Sets of one
// period have one size, so comparing and combining them is a few words.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <vector>

namespace feed {

class DaySet
{
public:
    DaySet() = default;
    explicit DaySet(int days) : m_words(size_t(days + 63) / 64, 0) {}

    void Set(int day) { m_words[size_t(day) >> 6] |= uint64_t(1) << (day & 63); }
    bool Has(int day) const
    {
        return day >= 0 && size_t(day >> 6) < m_words.size() && ((m_words[size_t(day) >> 6] >> (day & 63)) & 1);
    }
    bool Empty() const
    {
        for (const uint64_t w : m_words) {
            if (w)
                return false;
        }
        return true;
    }
    int Count() const
    {
        int n = 0;
        for (const uint64_t w : m_words)
            n += std::popcount(w);
        return n;
    }
    bool Intersects(const DaySet &other) const
    {
        for (size_t i = 0; i < m_words.size() && i < other.m_words.size(); ++i) {
            if (m_words[i] & other.m_words[i])
                return true;
        }
        return false;
    }
    // Whether every day of other is one of these.
    bool Contains(const DaySet &other) const
    {
        for (size_t i = 0; i < other.m_words.size(); ++i) {
            const uint64_t mine = i < m_words.size() ? m_words[i] : 0;
            if (other.m_words[i] & ~mine)
                return false;
        }
        return true;
    }
    DaySet operator&(const DaySet &other) const
    {
        DaySet out = *this;
        for (size_t i = 0; i < out.m_words.size(); ++i)
            out.m_words[i] &= i < other.m_words.size() ? other.m_words[i] : 0;
        return out;
    }
    DaySet Without(const DaySet &other) const
    {
        DaySet out = *this;
        for (size_t i = 0; i < out.m_words.size() && i < other.m_words.size(); ++i)
            out.m_words[i] &= ~other.m_words[i];
        return out;
    }
    DaySet &operator|=(const DaySet &other)
    {
        if (m_words.size() < other.m_words.size())
            m_words.resize(other.m_words.size(), 0);
        for (size_t i = 0; i < other.m_words.size(); ++i)
            m_words[i] |= other.m_words[i];
        return *this;
    }
    bool operator==(const DaySet &other) const = default;
    bool operator<(const DaySet &other) const { return m_words < other.m_words; }
    size_t Hash() const
    {
        uint64_t h = 0x9e3779b97f4a7c15ull;
        for (const uint64_t w : m_words)
            h = (h ^ w) * 0x100000001b3ull + (h >> 29);
        return size_t(h);
    }
    // Calls f with each day in order.
    template<class F>
    void ForEach(F &&f) const
    {
        for (size_t i = 0; i < m_words.size(); ++i) {
            for (uint64_t w = m_words[i]; w; w &= w - 1)
                f(int(i * 64) + std::countr_zero(w));
        }
    }
    int First() const
    {
        for (size_t i = 0; i < m_words.size(); ++i) {
            if (m_words[i])
                return int(i * 64) + std::countr_zero(m_words[i]);
        }
        return -1;
    }

private:
    std::vector<uint64_t> m_words;
};

struct DaySetHash
{
    size_t operator()(const DaySet &s) const { return s.Hash(); }
};

} // namespace feed
