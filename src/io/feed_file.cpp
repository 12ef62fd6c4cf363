// A feed file's bytes and the encoding they are written in.
#include "io/feed_file.h"

#include "io/code_page.h"
#include "platform/resident_memory.h"
#include "io/word_bytes.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <limits>

namespace feedfile {

namespace {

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

// Reads into one buffer. Each part of the buffer is made resident just before
// it is filled: for a big file the page faults of filling a fresh buffer cost
// more than the reading.
bool ReadWholeFile(const QString &path, QByteArray &bytes, const Progress &progress)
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
    char *data = bytes.data();
    qint64 got = 0;
    while (got < size) {
        // Parts end on addresses that are multiples of the part size, so the
        // parts made resident line up with the system's large pages.
        const auto at = reinterpret_cast<quintptr>(data + got);
        const qint64 want = std::min<qint64>(qint64((at / kPart + 1) * kPart - at), size - got);
        memory::MakeResident(data + got, size_t(want));
        qint64 part = 0;
        while (part < want) {
            const qint64 r = file.read(data + got + part, want - part);
            if (r < 0)
                return false;
            if (r == 0)
                break;
            part += r;
        }
        got += part;
        if (part < want)
            break;
        if (progress && size > kPart)
            progress(got, 2 * size);
    }
    bytes.truncate(qsizetype(got));
    // A file that grew while it was read is taken whole all the same.
    if (got == size)
        bytes += file.readAll();
    return file.error() == QFileDevice::NoError;
}

bool IsValidUtf8(QByteArrayView text, const Progress &progress)
{
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = std::min<qsizetype>(at + kPart, text.size());
        // A part never ends inside a character.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        if (!codepage::IsValidUtf8(text.sliced(at, end - at)))
            return false;
        at = end;
        if (progress && text.size() > kPart)
            progress(text.size() + at, 2 * text.size());
    }
    return true;
}

TextKind ToUtf8Text(QByteArray &bytes, qsizetype &start, const Progress &progress)
{
    start = StartsWithUtf8Mark(bytes) ? 3 : 0;
    if (IsValidUtf8(QByteArrayView(bytes).sliced(start), progress))
        return TextKind::Utf8;
    start = 0;
    QString text;
    TextKind kind = TextKind::Unknown;
    const bool little = bytes.startsWith("\xFF\xFE");
    if (little || bytes.startsWith("\xFE\xFF")) {
        if (DecodeUtf16(QByteArrayView(bytes).sliced(2), !little, text))
            kind = TextKind::Utf16;
    } else if (codepage::DecodeCp932Strictly(bytes, text)) {
        kind = TextKind::ShiftJis;
    }
    if (kind != TextKind::Unknown)
        bytes = text.toUtf8();
    return kind;
}

namespace {

// The line ends in text: every LF, and every CR that no LF follows (a CR at
// the very end is one). LFs are counted eight bytes at a time: a million-line
// file has a million of them, and a search call per line would cost more than
// the counting. CRs are few or, in CR LF files, each followed by its LF: they
// are found by search.
qsizetype CountLineEnds(QByteArrayView text)
{
    const char *p = text.data();
    const qsizetype n = text.size();
    if (n == 0)
        return 0;   // an empty text may have no bytes at all to search
    qsizetype ends = 0;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, p + i, 8);
        ends += bytes::CountZeroBytes(w ^ (bytes::kOnes * '\n'));
    }
    for (; i < n; ++i)
        ends += p[i] == '\n';
    for (const char *cr = p; (cr = static_cast<const char *>(std::memchr(cr, '\r', size_t(p + n - cr)))); ++cr) {
        if (cr + 1 == p + n || cr[1] != '\n')
            ++ends;
    }
    return ends;
}

} // namespace

qsizetype CountLines(QByteArrayView text, const Progress &progress)
{
    const qsizetype n = text.size();
    if (n == 0)
        return 0;
    qsizetype ends = 0;
    for (qsizetype at = 0; at < n;) {
        qsizetype end = std::min<qsizetype>(at + kPart, n);
        // A part never ends between the CR and the LF of one line end.
        if (end < n && text[end - 1] == '\r' && text[end] == '\n')
            ++end;
        ends += CountLineEnds(text.sliced(at, end - at));
        at = end;
        if (progress && n > kPart)
            progress(at, n);
    }
    // Text after the last line end is one more line.
    const char last = text[n - 1];
    return ends + (last == '\n' || last == '\r' ? 0 : 1);
}

} // namespace feedfile
