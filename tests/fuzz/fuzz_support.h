// What the fuzz targets share: reading a fuzzer's bytes as a script of small
// decisions, and stopping with a readable message when a property fails.
//
// A failed property aborts, so libFuzzer keeps the input as a finding and the
// replay under ctest fails; a property states what must hold for every input,
// not merely that nothing crashed.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#define FUZZ_CHECK(cond, ...)                                                                   \
    do {                                                                                        \
        if (!(cond)) {                                                                          \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #cond);  \
            fuzz::Explain(__VA_ARGS__);                                                         \
            std::abort();                                                                       \
        }                                                                                       \
    } while (false)

namespace fuzz {

inline void ExplainOne(const char *what) { std::fprintf(stderr, "  %s\n", what); }
inline void ExplainOne(const QString &what) { std::fprintf(stderr, "  %s\n", qUtf8Printable(what)); }
inline void ExplainOne(const std::string &what) { std::fprintf(stderr, "  %s\n", what.c_str()); }
template <typename... Parts>
void Explain(const Parts &...parts)
{
    (ExplainOne(parts), ...);
}

// The fuzzer's bytes read front to back as numbers, choices and texts; once
// they run out every read answers zero or empty, so any input is a complete
// script.
class Input
{
public:
    Input(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}

    bool Empty() const { return m_pos >= m_size; }
    std::size_t Left() const { return m_size - m_pos; }

    std::uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // A number from 0 to max, both included.
    int Number(int max)
    {
        if (max <= 0)
            return 0;
        std::uint32_t v = Byte();
        if (max > 0xFF)
            v = (v << 8) | Byte();
        if (max > 0xFFFF)
            v = (v << 8) | Byte();
        return int(v % std::uint32_t(max + 1));
    }
    bool Flag() { return (Byte() & 1) != 0; }
    // The next n bytes (fewer at the end of the input).
    QByteArray Take(std::size_t n)
    {
        n = n < Left() ? n : Left();
        QByteArray out(reinterpret_cast<const char *>(m_data + m_pos), qsizetype(n));
        m_pos += n;
        return out;
    }
    // A length (from 0 to maxLength), then that many bytes.
    QByteArray Bytes(int maxLength = 255) { return Take(std::size_t(Number(maxLength))); }
    // Everything not read yet.
    QByteArray Rest()
    {
        QByteArray out(reinterpret_cast<const char *>(m_data + m_pos), qsizetype(Left()));
        m_pos = m_size;
        return out;
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// A feed's files edited by the script: each step picks a file of names and
// either replaces it whole, removes it, or splices a few bytes into it at
// some place, so that inputs stay close to a feed that reads well.
inline void EditFiles(Input &in, std::map<QString, QByteArray> &files, const std::vector<const char *> &names, int steps)
{
    for (int step = 0; step < steps && !in.Empty(); ++step) {
        const QString name = QString::fromLatin1(names[std::size_t(in.Number(int(names.size()) - 1))]);
        QByteArray &bytes = files[name];
        switch (in.Number(7)) {
        case 0: bytes = in.Bytes(0x3FF); break;
        case 1: files.erase(name); break;
        default: {
            const qsizetype at = bytes.isEmpty() ? 0 : qsizetype(in.Number(0xFFFF)) % bytes.size();
            const qsizetype cut = std::min<qsizetype>(in.Number(15), bytes.size() - at);
            bytes.replace(at, cut, in.Bytes(15));
        }
        }
    }
}

// The text of UTF-8 bytes by Qt's decoder, invalid sequences replaced, and a
// U+FEFF at the start kept as the character it is (QString::fromUtf8 drops
// it as a byte order mark).
inline QString Text(QByteArrayView utf8)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

// UTF-16 code units taken two bytes at a time, lone surrogates and all: text
// as a QString may hold it, not only what valid UTF-8 gives.
inline QString Utf16Of(QByteArrayView bytes)
{
    QString out;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        out += QChar(char16_t(std::uint8_t(bytes[i]) | (std::uint8_t(bytes[i + 1]) << 8)));
    return out;
}

// Bytes as a short printable text for messages: printable ASCII as it is,
// everything else as \xNN.
inline std::string Show(QByteArrayView bytes, qsizetype max = 200)
{
    std::string out;
    for (qsizetype i = 0; i < bytes.size() && i < max; ++i) {
        const auto c = std::uint8_t(bytes[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += char(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    if (bytes.size() > max)
        out += "...";
    return out;
}

inline std::string Show(const QByteArray &bytes, qsizetype max = 200)
{
    return Show(QByteArrayView(bytes), max);
}

inline std::string Show(const QString &text, qsizetype max = 200)
{
    return Show(QByteArrayView(text.toUtf8()), max);
}

} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);
