// Text encodings: UTF-8 checks, code page 932 and the ANSI code page.
#include "platform/code_page.h"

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

QString DecodeCp932(QByteArrayView bytes)
{
    QStringDecoder decoder("Shift_JIS");
    QString text = decoder.decode(bytes);
    // A lead byte cut off at the end is kept back for input that never comes;
    // a line feed after it turns it into the substitute that a lead byte
    // without its second byte gets anywhere else.
    text += decoder.decode(QByteArrayView("\n", 1));
    text.chop(1);
    return text;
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
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        if (!lead || end - p < 2)
            return false;
        const unsigned char t = p[1];
        if (t < 0x40 || t == 0x7F || t > 0xFC)
            return false;
        p += 2;
    }
    QStringDecoder decoder("Shift_JIS", QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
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
