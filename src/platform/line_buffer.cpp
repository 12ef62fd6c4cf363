// Hidden line buffers: reading, splitting and writing text files.
#include "platform/line_buffer.h"

#include "platform/code_page.h"
#include "platform/feed_file.h"

#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace {

bool StartsWith(const QByteArray &bytes, const char *mark, int n)
{
    return bytes.size() >= n && std::equal(mark, mark + n, bytes.constData());
}

// bytes after the file's byte order mark: a second U+FEFF is text.
QString DecodeUtf16(QByteArrayView bytes, bool bigEndian)
{
    QStringDecoder decoder(bigEndian ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

} // namespace

void LineBuffer::Clear()
{
    m_text.clear();
    m_text.squeeze();
    m_starts.assign(1, 0);
    m_starts.shrink_to_fit();
}

void LineBuffer::Add(const QString &line)
{
    AddUtf8(line.toUtf8());
}

void LineBuffer::AddUtf8(QByteArrayView line)
{
    m_text.append(line);
    m_starts.push_back(m_text.size());
}

QString LineBuffer::operator[](int i) const
{
    return codepage::FromUtf8(Utf8At(i));
}

// Moves the lines of bytes[from..] down over their line ends, in place, so the
// file's bytes become the buffer without a second copy. The next CR and the
// next LF are each searched for with memchr and kept until passed, so the scan
// runs at memchr's speed whatever the line ends are.
void LineBuffer::SplitUtf8(QByteArray &&bytes, qsizetype from)
{
    std::vector<qsizetype> starts;
    starts.reserve(size_t(bytes.size() / 32) + 2);
    starts.push_back(0);
    char *data = bytes.data();
    const qsizetype n = bytes.size();
    const auto next = [&](char ch, qsizetype at) -> qsizetype {
        const void *hit = at < n ? std::memchr(data + at, ch, size_t(n - at)) : nullptr;
        return hit ? static_cast<const char *>(hit) - data : n;
    };
    qsizetype nextLf = next('\n', from);
    qsizetype nextCr = next('\r', from);
    qsizetype w = 0;
    qsizetype r = from;
    while (r < n) {
        if (nextLf < r)
            nextLf = next('\n', r);
        if (nextCr < r)
            nextCr = next('\r', r);
        const qsizetype stop = std::min(nextLf, nextCr);
        if (w != r)
            std::memmove(data + w, data + r, size_t(stop - r));
        w += stop - r;
        starts.push_back(w);
        if (stop == n)
            break;
        r = stop + 1;
        if (data[stop] == '\r' && r < n && data[r] == '\n')
            ++r;
    }
    bytes.truncate(w);
    m_text = std::move(bytes);
    m_starts = std::move(starts);
}

void LineBuffer::SetUtf8Text(QByteArray &&text, qsizetype from)
{
    SplitUtf8(std::move(text), from);
}

void LineBuffer::SetText(QStringView text)
{
    SplitUtf8(text.toUtf8(), 0);
}

bool LineBuffer::LoadFromFile(const QString &path, Encoding encoding)
{
    QByteArray bytes;
    if (!feedfile::ReadWholeFile(path, bytes))
        return false;

    if (encoding == Encoding::ByMark) {
        if (StartsWith(bytes, "\xEF\xBB\xBF", 3))
            encoding = Encoding::Utf8;
        else if (StartsWith(bytes, "\xFF\xFE", 2))
            encoding = Encoding::Utf16LE;
        else if (StartsWith(bytes, "\xFE\xFF", 2))
            encoding = Encoding::Utf16BE;
        else
            encoding = Encoding::Ansi;
    }

    switch (encoding) {
    case Encoding::Utf8: {
        const qsizetype from = StartsWith(bytes, "\xEF\xBB\xBF", 3) ? 3 : 0;
        if (!codepage::IsValidUtf8(QByteArrayView(bytes).sliced(from)))
            return false;
        SplitUtf8(std::move(bytes), from);
        return true;
    }
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        const bool big = encoding == Encoding::Utf16BE;
        const qsizetype from = StartsWith(bytes, big ? "\xFE\xFF" : "\xFF\xFE", 2) ? 2 : 0;
        SetText(DecodeUtf16(QByteArrayView(bytes).sliced(from), big));
        return true;
    }
    case Encoding::Ansi:
    case Encoding::ByMark:
        SetText(codepage::DecodeAnsi(bytes));
        return true;
    }
    return false;
}

QByteArray LineBuffer::ToBytes(Encoding encoding) const
{
    QByteArray out;
    if (encoding == Encoding::Utf8) {
        out.reserve(m_text.size() + 2 * qsizetype(m_starts.size()) + 3);
        out.append("\xEF\xBB\xBF");
        for (int i = 0; i < Count(); ++i) {
            out.append(Utf8At(i));
            out.append("\r\n");
        }
        return out;
    }
    QString text;
    for (int i = 0; i < Count(); ++i) {
        text += (*this)[i];
        text += u"\r\n";
    }
    switch (encoding) {
    case Encoding::Utf16LE:
        out = QByteArray("\xFF\xFE", 2);
        out += QStringEncoder(QStringEncoder::Utf16LE).encode(text);
        break;
    case Encoding::Utf16BE:
        out = QByteArray("\xFE\xFF", 2);
        out += QStringEncoder(QStringEncoder::Utf16BE).encode(text);
        break;
    default:
        out = codepage::EncodeAnsi(text);
        break;
    }
    return out;
}

bool LineBuffer::SaveToFile(const QString &path, Encoding encoding) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = ToBytes(encoding);
    // A short write, on a full disk for example, counts as failure; cancelling drops the temporary
    // file and leaves the old one as it was.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
