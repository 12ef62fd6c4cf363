// A feed file's bytes and the encoding they are written in.
#include "platform/feed_file.h"

#include "platform/code_page.h"
#include "platform/resident_memory.h"

#include <QFile>
#include <QStringDecoder>

#include <cstdint>
#include <cstring>
#include <limits>

namespace feedfile {

namespace {

bool StartsWith(QByteArrayView bytes, QByteArrayView mark)
{
    return bytes.size() >= mark.size() && bytes.first(mark.size()) == mark;
}

// UTF-16 after its mark; false for an odd byte count or an unpaired surrogate.
bool DecodeUtf16(QByteArrayView bytes, bool bigEndian, QString &out)
{
    if (bytes.size() % 2 != 0)
        return false;
    // A second mark right after the first is a character of the text.
    QStringDecoder decoder(bigEndian ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || !QStringView(text).isValidUtf16())
        return false;
    out = std::move(text);
    return true;
}

} // namespace

// Reads into one buffer made resident at once: for a big file the page
// faults of filling a fresh buffer cost more than the reading.
bool ReadWholeFile(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    const qint64 size = file.size();
    if (size <= 0 || size >= qint64(std::numeric_limits<qsizetype>::max() / 2)) {
        bytes = file.readAll();
        return file.error() == QFileDevice::NoError;
    }
    bytes = QByteArray(qsizetype(size), Qt::Uninitialized);
    memory::MakeResident(bytes.data(), size_t(size));
    qint64 got = 0;
    while (got < size) {
        const qint64 r = file.read(bytes.data() + got, size - got);
        if (r < 0)
            return false;
        if (r == 0)
            break;
        got += r;
    }
    bytes.truncate(qsizetype(got));
    // A file that grew while it was read is taken whole all the same.
    if (got == size)
        bytes += file.readAll();
    return file.error() == QFileDevice::NoError;
}

TextKind ToUtf8Text(QByteArray &bytes, qsizetype &start)
{
    start = StartsWith(bytes, "\xEF\xBB\xBF") ? 3 : 0;
    if (codepage::IsValidUtf8(QByteArrayView(bytes).sliced(start)))
        return TextKind::Utf8;
    start = 0;
    QString text;
    TextKind kind = TextKind::Unknown;
    const bool little = StartsWith(bytes, "\xFF\xFE");
    if (little || StartsWith(bytes, "\xFE\xFF")) {
        if (DecodeUtf16(QByteArrayView(bytes).sliced(2), !little, text))
            kind = TextKind::Utf16;
    } else if (codepage::DecodeCp932Strictly(bytes, text)) {
        kind = TextKind::ShiftJis;
    }
    if (kind != TextKind::Unknown)
        bytes = text.toUtf8();
    return kind;
}

qsizetype CountLines(QByteArrayView text)
{
    // A line ends at every LF and at every CR that no LF follows; text after
    // the last line end is one more line. LFs are counted eight bytes at a
    // time: a million-line file has a million of them, and a search call per
    // line would cost more than the counting. CRs are few or, in CR LF files,
    // each followed by its LF: they are found by search.
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const qsizetype n = text.size();
    if (n == 0)
        return 0;
    qsizetype ends = 0;
    qsizetype i = 0;
    constexpr uint64_t kLf = 0x0A0A0A0A0A0A0A0AULL;
    constexpr uint64_t kLow = 0x7F7F7F7F7F7F7F7FULL;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        // 0x80 in every byte that is an LF, 0 elsewhere; the marks moved down
        // to the low bit of their bytes and summed into the top byte by one
        // multiply (a count instruction is not part of the baseline x86-64).
        const uint64_t t = w ^ kLf;
        const uint64_t lf = ~(((t & kLow) + kLow) | t | kLow);
        ends += qsizetype(((lf >> 7) * 0x0101010101010101ULL) >> 56);
    }
    for (; i < n; ++i)
        ends += p[i] == '\n';
    for (const unsigned char *cr = p; (cr = static_cast<const unsigned char *>(std::memchr(cr, '\r', size_t(p + n - cr))));
         ++cr) {
        if (cr + 1 == p + n || cr[1] != '\n')
            ++ends;
    }
    const bool endsWithBreak = p[n - 1] == '\n' || p[n - 1] == '\r';
    return ends + (endsWithBreak ? 0 : 1);
}

} // namespace feedfile
