// Records of feed text with the double-quote rules of CSV: a field that starts
// with a quote runs to its closing quote, commas and line breaks inside it
// belong to the value, and a doubled quote inside stands for one quote. A
// field that does not start with a quote is taken byte for byte up to the next
// comma or line end, quotes and all.
//
// The reader works on UTF-8 (or any ASCII-compatible) bytes held by the
// caller and hands out views into them; only a quoted value that holds a
// doubled quote is copied, into the reader's own scratch space. Line ends are
// CR LF, LF and CR, as the line buffers split them.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstring>
#include <vector>

namespace csv {

// How one record ended.
enum class RecordEnd {
    LineEnd,         // at a line end, which the reader stepped over
    TextEnd,         // at the end of the text, without a line end
    UnclosedQuote,   // a quoted field ran to the end of the text unclosed
};

class RecordReader
{
public:
    explicit RecordReader(QByteArrayView text = {}) : m_text(text) {}

    void Reset(QByteArrayView text, qsizetype pos = 0, int line = 1);

    // Reads the record at the current place. False at the end of the text;
    // a final line end is not followed by another (empty) record.
    bool Next();

    // The record just read.
    int FieldCount() const { return m_fieldCount; }
    // Field i (from 0) without its enclosing quotes, doubled quotes made
    // single. Valid until the next call of Next or Reset.
    QByteArrayView Field(int i) const { return m_views[size_t(i)]; }
    // All FieldCount() fields of the record as one array, as Field gives
    // them: a caller that stores a record takes them without copying views.
    const QByteArrayView *FieldArray() const { return m_views.data(); }
    bool Quoted(int i) const { return m_flagged && (m_flags[size_t(i)] & kQuoted); }
    // Whether the record holds a quote at all: without one, no field is
    // Quoted or StrayAfterQuote, and the record is one line.
    bool AnyQuote() const { return m_flagged; }
    // Bytes between a field's closing quote and the next comma or line end
    // (`"ab"c`): they are kept in the value, but the field is not well formed.
    bool StrayAfterQuote(int i) const { return m_flagged && (m_flags[size_t(i)] & kStray); }
    RecordEnd End() const { return m_end; }
    // Line number of the record's first line (the first line of the text is
    // line 1) and the number of lines it covers: more than one when a quoted
    // value holds line breaks.
    int Line() const { return m_line; }
    int LineCount() const { return m_lineCount; }
    // The record's bytes as they stand in the text, without its line end.
    QByteArrayView Raw() const { return m_text.sliced(m_recordBegin, m_recordEnd - m_recordBegin); }
    // Where the next record begins.
    qsizetype Pos() const { return m_pos; }
    // The line number the next record begins on.
    int NextLine() const { return m_nextLine; }

    // After a record that ended with UnclosedQuote: reads that record again
    // with its unclosed quote taken as an ordinary character, so that reading
    // goes on from the next line rather than ending at the text's end (the
    // checker reads past the fault; the loader keeps the value it read). No
    // quote follows an unclosed one, so the record read again ends at its
    // line's end. False when the last record did not end so.
    bool ReadAgainWithQuoteAsText();

private:
    // A field while it is read: where it lies in the text, or in m_scratch
    // when copied.
    struct FieldSpan
    {
        qsizetype begin;
        qsizetype size;
        bool copied;
        bool quoted;
        bool stray;
    };
    enum : unsigned char { kQuoted = 1, kStray = 2 };

    void ReadQuoted(FieldSpan &f);
    bool NextQuoted(qsizetype pos);

    QByteArrayView m_text;
    qsizetype m_pos = 0;
    int m_nextLine = 1;
    // The quote that stands for itself in the record read again; where the
    // last unclosed quote began.
    qsizetype m_textQuote = -1;
    qsizetype m_unclosedAt = -1;
    // The next quote at or after where it was last searched for; -1 before
    // the first search.
    qsizetype m_nextQuote = -1;

    // The fields of the record. The arrays are kept between records and only
    // overwritten, so reading a record allocates nothing once the widest
    // record has been met. Flags are kept only for a record with a quote.
    std::vector<QByteArrayView> m_views;
    std::vector<unsigned char> m_flags;
    bool m_flagged = false;
    int m_fieldCount = 0;
    // Fields copied into m_scratch: their views are set once the record is
    // read, when m_scratch no longer moves.
    struct Copy
    {
        int field;
        qsizetype offset;
        qsizetype size;
    };
    std::vector<Copy> m_copies;
    QByteArray m_scratch;
    RecordEnd m_end = RecordEnd::TextEnd;
    int m_line = 1;
    int m_lineCount = 1;
    qsizetype m_recordBegin = 0;
    qsizetype m_recordEnd = 0;
};

// The text of one value as a field of a saved file: in double quotes, inner
// quotes doubled, when it holds a comma, a quote, a CR or an LF; otherwise as
// it stands.
bool NeedsQuotes(QByteArrayView value);
void AppendField(QByteArray &out, QByteArrayView value);
// The value in double quotes, inner quotes doubled, whether it needs them or
// not (a value that was written so stays so).
void AppendQuoted(QByteArray &out, QByteArrayView value);

// The same writing for callers that place the bytes themselves (the save
// joins a million rows into one buffer): QuotingCost is what AppendField adds
// to the value's own bytes, 0 when it needs no quotes, else the two enclosing
// quotes and one for every quote inside. WriteField writes the field at out,
// which has room for value.size() + cost bytes, and returns its end.
// Inline: the save calls them for every cell of a million-row table.
namespace detail {

// The bytes that make a value need quotes, as a table: one load per byte.
struct SpecialBytes
{
    bool special[256] = {};
    constexpr SpecialBytes()
    {
        special[static_cast<unsigned char>(',')] = true;
        special[static_cast<unsigned char>('"')] = true;
        special[static_cast<unsigned char>('\r')] = true;
        special[static_cast<unsigned char>('\n')] = true;
    }
};
inline constexpr SpecialBytes kSpecial;

} // namespace detail

inline qsizetype QuotingCost(QByteArrayView value)
{
    const auto *p = reinterpret_cast<const unsigned char *>(value.data());
    const auto *end = p + value.size();
    while (p < end && !detail::kSpecial.special[*p])
        ++p;
    if (p == end)
        return 0;
    qsizetype cost = 2;
    for (; p < end; ++p)
        cost += *p == '"';
    return cost;
}

inline char *WriteField(char *out, QByteArrayView value, qsizetype cost)
{
    if (cost == 0) {
        if (!value.isEmpty())
            std::memcpy(out, value.data(), size_t(value.size()));
        return out + value.size();
    }
    *out++ = '"';
    for (const char c : value) {
        if (c == '"')
            *out++ = '"';
        *out++ = c;
    }
    *out++ = '"';
    return out;
}

// The fields of one record's bytes (as RecordReader::Raw gives them, every
// quote closed) as they are written: quotes and all, read with the rules
// above. Rewriting one field leaves the others' bytes as they were.
std::vector<QByteArrayView> FieldsAsWritten(QByteArrayView record);

// The fields of a one-line text (a header, say) as values, read with the
// rules above; line breaks inside quotes are kept, a trailing line end ends
// the record.
std::vector<QByteArray> SplitRecord(QByteArrayView text);

} // namespace csv
