// Hidden line buffers: reading, splitting and writing text files.
#include "io/line_buffer.h"

#include "io/whole_write.h"

#include "io/code_page.h"
#include "io/feed_file.h"

#include <QStringDecoder>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace {

// bytes after the file's byte order mark: a second U+FEFF is text.
QString DecodeUtf16(QByteArrayView bytes, bool bigEndian)
{
    QStringDecoder decoder(bigEndian ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// The lines of a text as CountLines gives them; a text of more lines than an
// int counts gives INT_MAX, which no caller takes for a whole file.
int LinesOf(QByteArrayView text, const feedfile::Progress &progress = {})
{
    return int(std::min<qsizetype>(feedfile::CountLines(text, progress), INT_MAX));
}

} // namespace

// Returns the buffer to the state of a new one: listed, with the single start 0 that AddUtf8
// builds on. The squeeze and shrink_to_fit calls give the memory back as well, which clear alone
// need not do.
void LineBuffer::Clear()
{
    m_text.clear();
    m_text.squeeze();
    m_count = 0;
    m_listed = true;
    m_starts.assign(1, 0);
    m_starts.shrink_to_fit();
    m_index.clear();
    m_index.shrink_to_fit();
    m_line = -1;
}

void LineBuffer::Add(const QString &line)
{
    AddUtf8(line.toUtf8());
}

void LineBuffer::AddUtf8(QByteArrayView line)
{
    // This must come before the append: a read text may end its lines in CR LF and has no starts
    // kept, so nothing could be added to it consistently.
    MakeListed();
    m_text.append(line);
    m_text.append('\n');
    // The start of the line after this one is noted, so m_starts holds one entry more than there
    // are lines. Adding "ab" and then "c" gives the text "ab\nc\n" and the starts 0, 3, 5.
    m_starts.push_back(m_text.size());
    ++m_count;
}

void LineBuffer::MakeListed()
{
    if (m_listed)
        return;
    QByteArray text;
    // Each line end becomes one LF, so the text can outgrow the old one only by the LF given to a
    // last line that had no end.
    text.reserve(m_text.size() + 1);
    std::vector<qsizetype> starts;
    starts.reserve(size_t(m_count) + 1);
    starts.push_back(0);
    for (int i = 0; i < m_count; ++i) {
        // Utf8At still reads the old m_text here, so the new text and starts are built apart and
        // put in place only after the loop.
        text.append(Utf8At(i));
        text.append('\n');
        starts.push_back(text.size());
    }
    m_text = std::move(text);
    m_starts = std::move(starts);
    m_index.clear();
    // The cursor's offsets belonged to the text just replaced.
    m_line = -1;
    m_listed = true;
}

QString LineBuffer::operator[](int i) const
{
    return codepage::FromUtf8(Utf8At(i));
}

// Where the line that begins at `from` ends: at the next CR or LF. The next CR
// and the next LF are each searched for with memchr and kept until passed, so
// reading the lines in order runs at memchr's speed whatever the line ends.
qsizetype LineBuffer::LineEnd(qsizetype from) const
{
    const char *data = m_text.constData();
    const qsizetype n = m_text.size();
    const auto next = [&](char ch) -> qsizetype {
        const void *hit = from < n ? std::memchr(data + from, ch, size_t(n - from)) : nullptr;
        return hit ? static_cast<const char *>(hit) - data : n;
    };
    // A search that finds nothing gives n, which stays ahead of the lines still to come, so a file
    // with LF ends alone is searched for CR once and not once a line. This works only while `from`
    // grows: whoever steps back must first set both fields to -1.
    if (m_nextLf < from)
        m_nextLf = next('\n');
    if (m_nextCr < from)
        m_nextCr = next('\r');
    return std::min(m_nextLf, m_nextCr);
}

// CR LF counts as one line end, so both bytes are passed. With "a\r\nb", LineEnd(0) gives 1 and
// the next line starts at 3.
qsizetype LineBuffer::NextLineStart(qsizetype end) const
{
    const char *data = m_text.constData();
    if (data[end] == '\r' && end + 1 < m_text.size() && data[end + 1] == '\n')
        return end + 2;
    return end + 1;
}

// Walks the text once and keeps the start of each line: "a\r\nbc\nd" gives 0, 3, 6. The walk
// leaves m_nextCr and m_nextLf near the end of the text, so a caller has to reset them before
// searching again.
void LineBuffer::BuildIndex() const
{
    if (!m_index.empty())
        return;
    m_index.reserve(size_t(m_count));
    m_nextCr = m_nextLf = -1;
    qsizetype begin = 0;
    for (int i = 0; i < m_count; ++i) {
        m_index.push_back(begin);
        begin = NextLineStart(LineEnd(begin));
    }
}

QByteArrayView LineBuffer::Utf8At(int i) const
{
    // The 1 taken off is the LF that AddUtf8 or MakeListed put after the line. Line breaks inside
    // the line stay in the view.
    if (m_listed)
        return QByteArrayView(m_text.constData() + m_starts[size_t(i)], m_starts[size_t(i) + 1] - m_starts[size_t(i)] - 1);
    // Asking for the same line again costs nothing, and the next line is found from the end of
    // this one. The method is const but moves the cursor fields, so two threads must not read one
    // buffer at the same time without a lock.
    if (i != m_line) {
        qsizetype begin;
        if (m_line >= 0 && i == m_line + 1) {
            begin = NextLineStart(m_lineEnd);
        } else {
            // A jump: the CR and LF found so far may lie beyond the line.
            m_nextCr = m_nextLf = -1;
            if (i == 0) {
                begin = 0;
            } else {
                BuildIndex();
                m_nextCr = m_nextLf = -1;
                begin = m_index[size_t(i)];
            }
        }
        m_line = i;
        m_lineBegin = begin;
        m_lineEnd = LineEnd(begin);
    }
    return QByteArrayView(m_text.constData() + m_lineBegin, m_lineEnd - m_lineBegin);
}

// The index, the cursor and both searches describe the previous text, so they are all dropped with
// it. The count is taken on trust: BuildIndex walks exactly that many lines.
void LineBuffer::TakeText(QByteArray &&text, int count)
{
    m_text = std::move(text);
    m_count = count;
    m_listed = false;
    m_starts.assign(1, 0);
    m_starts.shrink_to_fit();
    m_index.clear();
    m_index.shrink_to_fit();
    m_line = -1;
    m_nextCr = m_nextLf = -1;
}

void LineBuffer::SetUtf8Text(QByteArray &&text, qsizetype from, const Progress &progress)
{
    if (from > 0)
        text.remove(0, from);   // moves where the text begins, not the text
    // Counted before the bytes are moved into the buffer.
    const int count = LinesOf(text, progress);
    TakeText(std::move(text), count);
}

void LineBuffer::SetText(QStringView text)
{
    QByteArray utf8 = text.toUtf8();
    const int count = LinesOf(utf8);
    TakeText(std::move(utf8), count);
}

bool LineBuffer::LoadFromFile(const QString &path, Encoding encoding, const Progress &progress)
{
    QByteArray bytes;
    // The file is read into a local array, which leaves the buffer's own lines untouched if
    // reading or the UTF-8 test fails.
    if (!feedfile::ReadWholeFile(path, bytes, progress))
        return false;

    const bool utf8Mark = feedfile::StartsWithUtf8Mark(bytes);
    if (encoding == Encoding::ByMark) {
        if (utf8Mark)
            encoding = Encoding::Utf8;
        else if (bytes.startsWith("\xFF\xFE"))
            encoding = Encoding::Utf16LE;
        else if (bytes.startsWith("\xFE\xFF"))
            encoding = Encoding::Utf16BE;
        else
            encoding = Encoding::Ansi;
    }

    switch (encoding) {
    case Encoding::Utf8: {
        if (utf8Mark)
            bytes.remove(0, 3);   // moves where the text begins, not the text
        if (!feedfile::IsValidUtf8(bytes, progress))
            return false;
        SetUtf8Text(std::move(bytes));
        return true;
    }
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        const bool big = encoding == Encoding::Utf16BE;
        // The mark is optional when the caller names the encoding: without one, decoding starts at
        // byte 0.
        const qsizetype from = bytes.startsWith(big ? "\xFE\xFF" : "\xFF\xFE") ? 2 : 0;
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
        // Room for the old text, two more bytes a line for CR LF and three for the mark, so the
        // appends need not reallocate.
        out.reserve(m_text.size() + 2 * qsizetype(m_count) + 3);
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
        // QStringEncoder writes no mark unless its WriteBom flag is set, so the two bytes are put
        // in front here.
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
    return wholewrite::WriteFile(path, ToBytes(encoding));
}
