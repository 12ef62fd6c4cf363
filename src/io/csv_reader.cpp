// Records of feed text with the double-quote rules of CSV.
#include "io/csv_reader.h"

#include "io/word_bytes.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace csv {

namespace {

// The bytes that end an unquoted field, as a table: one load per byte.
struct FieldEnds
{
    bool ends[256] = {};
    constexpr FieldEnds()
    {
        ends[static_cast<unsigned char>(',')] = true;
        ends[static_cast<unsigned char>('\r')] = true;
        ends[static_cast<unsigned char>('\n')] = true;
    }
};
constexpr FieldEnds kFieldEnd;

} // namespace

void RecordReader::Reset(QByteArrayView text, qsizetype pos, int line)
{
    m_text = text;
    m_pos = pos;
    m_nextLine = line;
    m_nextQuote = -1;
    m_fieldCount = 0;
    m_flagged = false;
    m_scratch.truncate(0);
    m_textQuote = -1;
    m_unclosedAt = -1;
}

bool RecordReader::ReadAgainWithQuoteAsText()
{
    if (m_end != RecordEnd::UnclosedQuote || m_unclosedAt < m_recordBegin)
        return false;
    m_textQuote = m_unclosedAt;
    m_unclosedAt = -1;
    m_pos = m_recordBegin;
    m_nextLine = m_line;
    m_nextQuote = m_recordBegin;
    return Next();
}

bool RecordReader::Next()
{
    const char *s = m_text.data();
    const qsizetype n = m_text.size();
    const qsizetype pos = m_pos;
    if (pos >= n)
        return false;
    m_line = m_nextLine;
    m_lineCount = 1;
    m_recordBegin = pos;

    // Most records hold no quote: they are split at their commas and line
    // end alone, eight bytes at a time, each comma or line end found from a
    // mask of the eight. The next quote of the text is searched for once and
    // remembered until passed; a record it falls into is read again field by
    // field.
    if (m_nextQuote < pos) {
        const void *hit = std::memchr(s + pos, '"', size_t(n - pos));
        m_nextQuote = hit ? static_cast<const char *>(hit) - s : n;
    }
    if (m_nextQuote == pos)
        return NextQuoted(pos);

    // The views are written through locals: a store through a member's
    // array would make the compiler reload the members after every field.
    QByteArrayView *views = m_views.data();
    size_t room = m_views.size();
    size_t count = 0;
    const auto add = [&](qsizetype from, qsizetype to) {
        if (count == room) {
            m_views.resize(room * 2 + 16);
            views = m_views.data();
            room = m_views.size();
        }
        views[count++] = QByteArrayView(s + from, to - from);
    };
    qsizetype field = pos;   // where the current field starts
    qsizetype lineEnd = n;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // Comma, CR and LF all lie below '-': a mask of the bytes below it finds
    // them together, and in feed text (digits, letters, times, multi-byte
    // characters) few other bytes.
    for (qsizetype p = pos; p < n && lineEnd == n; p += 8) {
        uint64_t w;
        if (n - p >= 8) {
            std::memcpy(&w, s + p, 8);
        } else {
            // Past the end the word is filled up with bytes that end nothing.
            w = ~uint64_t(0);
            std::memcpy(&w, s + p, size_t(n - p));
        }
        for (uint64_t marks = bytes::BytesBelow(w, '-'); marks; marks &= marks - 1) {
            const qsizetype e = p + std::countr_zero(marks) / 8;
            const char c = s[e];
            if (c == ',') {
                add(field, e);
                field = e + 1;
            } else if (c == '\n' || c == '\r') {
                add(field, e);
                lineEnd = e;
                break;
            }
        }
    }
#else
    for (qsizetype e = pos; e < n; ++e) {
        if (s[e] == ',') {
            add(field, e);
            field = e + 1;
        } else if (s[e] == '\n' || s[e] == '\r') {
            add(field, e);
            lineEnd = e;
            break;
        }
    }
#endif
    if (lineEnd == n)
        add(field, n);   // the last field runs to the end of the text
    if (m_nextQuote < lineEnd)
        return NextQuoted(pos);
    m_fieldCount = int(count);
    m_flagged = false;
    m_recordEnd = lineEnd;
    if (lineEnd >= n) {
        m_end = RecordEnd::TextEnd;
        m_pos = n;
    } else {
        m_end = RecordEnd::LineEnd;
        m_pos = lineEnd + ((s[lineEnd] == '\r' && lineEnd + 1 < n && s[lineEnd + 1] == '\n') ? 2 : 1);
    }
    m_nextLine = m_line + 1;
    return true;
}

// A record with a quote in its first line, read field by field.
bool RecordReader::NextQuoted(qsizetype pos)
{
    const char *s = m_text.data();
    const qsizetype n = m_text.size();
    if (!m_scratch.isEmpty())
        m_scratch.truncate(0);
    m_copies.clear();
    m_flagged = true;
    // Set before the record: a quoted field that is never closed marks it.
    m_end = RecordEnd::TextEnd;
    int count = 0;
    const auto add = [&](const FieldSpan &f) {
        if (size_t(count) == m_views.size())
            m_views.resize(m_views.size() * 2 + 16);
        if (m_flags.size() < m_views.size())
            m_flags.resize(m_views.size());
        if (f.copied) {
            m_copies.push_back(Copy{count, f.begin, f.size});
            m_views[size_t(count)] = QByteArrayView();
        } else {
            m_views[size_t(count)] = QByteArrayView(s + f.begin, f.size);
        }
        m_flags[size_t(count)] = (f.quoted ? kQuoted : 0) | (f.stray ? kStray : 0);
        ++count;
    };
    for (;;) {
        if (s[pos] == '"' && pos != m_textQuote) {
            FieldSpan f{pos, 0, false, false, false};
            const qsizetype quote = pos;
            m_pos = pos;
            ReadQuoted(f);
            pos = m_pos;
            add(f);
            if (m_end == RecordEnd::UnclosedQuote) {
                m_unclosedAt = quote;
                m_recordEnd = n;
                break;
            }
        } else {
            qsizetype q = pos;
            while (q < n && !kFieldEnd.ends[static_cast<unsigned char>(s[q])])
                ++q;
            add(FieldSpan{pos, q - pos, false, false, false});
            pos = q;
        }
        if (pos >= n) {
            m_end = RecordEnd::TextEnd;
            m_recordEnd = n;
            break;
        }
        const char c = s[pos];
        if (c == ',') {
            ++pos;
            if (pos < n)
                continue;
            // A comma at the very end: an empty last field.
            add(FieldSpan{pos, 0, false, false, false});
            m_end = RecordEnd::TextEnd;
            m_recordEnd = n;
            break;
        }
        m_recordEnd = pos;
        pos += (c == '\r' && pos + 1 < n && s[pos + 1] == '\n') ? 2 : 1;
        m_end = RecordEnd::LineEnd;
        break;
    }
    // m_scratch holds every copied value now and no longer moves.
    for (const Copy &c : m_copies)
        m_views[size_t(c.field)] = QByteArrayView(m_scratch.constData() + c.offset, c.size);
    m_fieldCount = count;
    m_pos = pos;
    m_nextLine = m_line + m_lineCount;
    return true;
}

void RecordReader::ReadQuoted(FieldSpan &f)
{
    const char *s = m_text.data();
    const qsizetype n = m_text.size();
    f.quoted = true;
    qsizetype p = m_pos + 1;
    qsizetype start = p;          // the part of the value not yet copied
    qsizetype copyBegin = -1;     // where the value starts in m_scratch, once copied
    auto copy = [&](qsizetype from, qsizetype to) {
        if (copyBegin < 0)
            copyBegin = m_scratch.size();
        m_scratch.append(s + from, to - from);
    };
    for (;;) {
        while (p < n && s[p] != '"') {
            if (s[p] == '\n' || (s[p] == '\r' && !(p + 1 < n && s[p + 1] == '\n')))
                ++m_lineCount;
            ++p;
        }
        if (p >= n) {
            // Never closed: the value runs to the end of the text.
            if (copyBegin >= 0)
                copy(start, n);
            else
                f.begin = start, f.size = n - start;
            m_pos = n;
            m_end = RecordEnd::UnclosedQuote;
            break;
        }
        if (p + 1 < n && s[p + 1] == '"') {
            copy(start, p + 1);   // one quote of the two
            p += 2;
            start = p;
            continue;
        }
        // The closing quote. Whatever follows it up to the field's end is
        // kept, so that no byte of the file is lost.
        const qsizetype close = p;
        qsizetype q = close + 1;
        while (q < n && !kFieldEnd.ends[static_cast<unsigned char>(s[q])])
            ++q;
        if (q > close + 1) {
            f.stray = true;
            copy(start, close);
            copy(close + 1, q);
        } else if (copyBegin >= 0) {
            copy(start, close);
        } else {
            f.begin = start;
            f.size = close - start;
        }
        m_pos = q;
        break;
    }
    if (copyBegin >= 0) {
        f.copied = true;
        f.begin = copyBegin;
        f.size = m_scratch.size() - copyBegin;
    }
}

bool NeedsQuotes(QByteArrayView value)
{
    // Eight bytes at a time: the save asks this of every row of a table. The
    // four bytes all lie below '-', and most text (digits, letters, times,
    // multi-byte characters) holds no byte that low, which one test tells;
    // only a word that does is looked at closely.
    const auto special = [](uint64_t w) {
        if (!bytes::HasByteBelow(w, '-'))
            return false;
        return (bytes::ZeroBytes(w ^ (bytes::kOnes * ',')) | bytes::ZeroBytes(w ^ (bytes::kOnes * '"'))
                | bytes::ZeroBytes(w ^ (bytes::kOnes * '\r')) | bytes::ZeroBytes(w ^ (bytes::kOnes * '\n'))) != 0;
    };
    const char *p = value.data();
    qsizetype left = value.size();
    for (; left >= 8; p += 8, left -= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        if (special(w))
            return true;
    }
    if (left == 0)
        return false;
    // The rest, filled up with bytes that are not special.
    uint64_t w = ~uint64_t(0);
    std::memcpy(&w, p, size_t(left));
    return special(w);
}

void AppendQuoted(QByteArray &out, QByteArrayView value)
{
    out.append('"');
    for (const char c : value) {
        if (c == '"')
            out.append('"');
        out.append(c);
    }
    out.append('"');
}

void AppendField(QByteArray &out, QByteArrayView value)
{
    if (NeedsQuotes(value))
        AppendQuoted(out, value);
    else
        out.append(value);
}

std::vector<QByteArrayView> FieldsAsWritten(QByteArrayView record)
{
    std::vector<QByteArrayView> fields;
    const char *s = record.data();
    const qsizetype n = record.size();
    qsizetype pos = 0;
    for (;;) {
        qsizetype q = pos;
        if (q < n && s[q] == '"') {
            // To the closing quote (a doubled one stands for itself), then
            // whatever follows it up to the comma.
            ++q;
            while (q < n && !(s[q] == '"' && !(q + 1 < n && s[q + 1] == '"')))
                q += s[q] == '"' ? 2 : 1;
            if (q < n)
                ++q;
        }
        while (q < n && s[q] != ',')
            ++q;
        fields.push_back(QByteArrayView(s + pos, q - pos));
        if (q >= n)
            return fields;
        pos = q + 1;
    }
}

std::vector<QByteArray> SplitRecord(QByteArrayView text)
{
    std::vector<QByteArray> values;
    RecordReader reader(text);
    if (reader.Next()) {
        values.reserve(size_t(reader.FieldCount()));
        for (int i = 0; i < reader.FieldCount(); ++i)
            values.push_back(reader.Field(i).toByteArray());
    }
    return values;
}

} // namespace csv
