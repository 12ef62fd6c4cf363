// Looking at text eight bytes at a time: which bytes of a word are zero (so,
// after an exclusive or, which bytes are a given character), and how many.
// Scans of a million lines for commas and line ends run several times faster
// this way than a byte at a time, on any processor.
#pragma once

#include <QtGlobal>

namespace bytes {

inline constexpr quint64 kOnes = 0x0101010101010101ull;
inline constexpr quint64 kHighs = 0x8080808080808080ull;
inline constexpr quint64 kLows = 0x7F7F7F7F7F7F7F7Full;

// The high bit of every byte of x that is zero, exactly (no bit for a byte
// that is not).
constexpr quint64 ZeroBytes(quint64 x)
{
    return ~(((x & kLows) + kLows) | x | kLows);
}

// How many bytes of x are zero: the flags moved to the low bits, summed by a
// multiplication into the top byte.
constexpr int CountZeroBytes(quint64 x)
{
    return int(((ZeroBytes(x) >> 7) * kOnes) >> 56);
}

// The high bit of every byte of x that is below n (n at most 128), exactly.
constexpr quint64 BytesBelow(quint64 x, unsigned n)
{
    return ~(((x & kLows) + kOnes * (0x80 - n)) | x) & kHighs;
}

// Whether some byte of x is below n (n at most 128).
constexpr bool HasByteBelow(quint64 x, unsigned n)
{
    return ((x - kOnes * n) & ~x & kHighs) != 0;
}

} // namespace bytes
