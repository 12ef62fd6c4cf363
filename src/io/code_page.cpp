// Text encodings: UTF-8 checks, code page 932 and the ANSI code page.
#include "io/code_page.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <bitset>
#include <cstring>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace codepage {

bool IsValidUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    while (p < end) {
        // Plain ASCII eight bytes at a time: the common case of feed files.
        while (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p >= end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        char32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

QString FromUtf8(QByteArrayView utf8)
{
    if (utf8.size() >= 3 && utf8[0] == '\xEF' && utf8[1] == '\xBB' && utf8[2] == '\xBF') {
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return decoder.decode(utf8);
    }
    return QString::fromUtf8(utf8);
}

namespace {

bool IsLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

bool IsTrailByte(unsigned char c)
{
    return c >= 0x40 && c <= 0xFC && c != 0x7F;
}

// Shift_JIS through Qt's decoder, except for the bytes below 0x80 that stand
// alone: ICU's table (IBM's) exchanges 0x1A, 0x1C and 0x7F, where code page
// 932 keeps every such byte as the character of its value. Those bytes are
// taken as they are; only the runs of other bytes (with the trail bytes of
// their pairs) go through the decoder. A lead byte that ends a run without
// its trail becomes U+001A, as it does inside a run. error tells whether
// anything was substituted.
QString DecodeKeepingAscii(QByteArrayView bytes, bool &error)
{
    QStringDecoder decoder("Shift_JIS", QStringDecoder::Flag::Stateless);
    QString text(decoder.requiredSpace(bytes.size()) + 1, Qt::Uninitialized);
    QChar *out = text.data();
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    error = false;
    while (p < end) {
        if (*p < 0x80) {
            *out++ = QChar(*p++);
            continue;
        }
        const auto *start = p;
        bool loneLead = false;
        while (p < end && *p >= 0x80) {
            loneLead = false;
            if (IsLeadByte(*p) && end - p >= 2 && IsTrailByte(p[1])) {
                p += 2;
            } else {
                loneLead = IsLeadByte(*p);
                ++p;
            }
        }
        const auto *runEnd = loneLead ? p - 1 : p;
        out = decoder.appendToBuffer(out, QByteArrayView(start, runEnd));
        if (runEnd != p) {
            *out++ = QChar(0x1A);
            error = true;
        }
    }
    error = error || decoder.hasError();
    text.truncate(out - text.constData());
    return text;
}

} // namespace

QString DecodeCp932(QByteArrayView bytes)
{
    bool substituted = false;
    return DecodeKeepingAscii(bytes, substituted);
}

bool DecodeCp932Strictly(QByteArrayView bytes, QString &out)
{
    // The decoder flags malformed input and unassigned pairs, but only after
    // substituting; the byte structure is checked first so that a file of
    // another encoding is refused quickly.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) {
            ++p;
            continue;
        }
        if (!IsLeadByte(c) || end - p < 2 || !IsTrailByte(p[1]))
            return false;
        p += 2;
    }
    bool substituted = false;
    QString text = DecodeKeepingAscii(bytes, substituted);
    if (substituted)
        return false;
    out = std::move(text);
    return true;
}

namespace {

// Characters that code page 932 writes as two bytes, found once by decoding
// every two-byte code of the code page.
const std::bitset<0x10000> &DoubleByteChars()
{
    static const std::unique_ptr<std::bitset<0x10000>> table = [] {
        auto set = std::make_unique<std::bitset<0x10000>>();
        QStringDecoder decoder("Shift_JIS", QStringDecoder::Flag::Stateless);
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (lead > 0x9F && lead < 0xE0)
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F)
                    continue;
                const char pair[2] = {char(lead), char(trail)};
                const QString s = decoder.decode(QByteArrayView(pair, 2));
                if (s.size() == 1 && s[0] != QChar::ReplacementCharacter && s[0].unicode() >= 0x80)
                    set->set(s[0].unicode());
            }
        }
        return set;
    }();
    return *table;
}

} // namespace

int Cp932Width(char32_t ch)
{
    if (ch < 0x80 || (ch >= 0xFF61 && ch <= 0xFF9F))
        return 1;
    if (ch < 0x10000 && DoubleByteChars().test(ch))
        return 2;
    return 1;
}

int Cp932Measure(QStringView text)
{
    const qsizetype n = qMin<qsizetype>(text.size(), 255);
    int bytes = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        // A surrogate half on its own is no character code page 932 encodes.
        bytes += c.isSurrogate() ? 1 : Cp932Width(c.unicode());
    }
    return qMin(bytes, 255);
}

int Cp932MeasureUtf8(QByteArrayView utf8)
{
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *end = p + utf8.size();
    int units = 0;
    int bytes = 0;
    while (p < end && units < 255) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            ++units;
            ++bytes;
            continue;
        }
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        char32_t cp = c & (0x3F >> extra);
        for (int i = 1; i <= extra && p + i < end; ++i)
            cp = (cp << 6) | (p[i] & 0x3F);
        p += extra + 1;
        if (cp >= 0x10000) {
            // Two UTF-16 code units, each counted as a character it cannot encode.
            bytes += qMin(2, 255 - units);
            units += 2;
        } else {
            bytes += Cp932Width(cp);
            ++units;
        }
    }
    return qMin(bytes, 255);
}

QByteArray EncodeAnsi(QStringView text)
{
#ifdef Q_OS_WIN
    QStringEncoder encoder(QStringEncoder::System);
    return encoder.encode(text);
#else
    return text.toUtf8();
#endif
}

QString DecodeAnsi(QByteArrayView bytes)
{
#ifdef Q_OS_WIN
    QStringDecoder decoder(QStringDecoder::System);
    return decoder.decode(bytes);
#else
    if (IsValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return DecodeCp932(bytes);
#endif
}

} // namespace codepage
