// Reading one feed file: encoding, header, records and single values.
#include "check/table_reader.h"

#include "io/code_page.h"
#include "io/feed_file.h"
#include "io/feed_text.h"
#include "io/word_bytes.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace check {

// Reads one feed file against its FileRule and reports to the Sink what does not conform. Begin
// settles the encoding and has ReadHeader map columns to fields; it must succeed before Next is
// called. Next then steps row by row, filling one cell per field: QuickCell accepts plain good
// values without a report, and CheckCell takes the rest and words the findings. References are
// looked up in the shared entity tables, which also note the entities used. CountLineEnd gathers
// line breaks along the way, and Finish and End report what shows only after the last row.
Rule UnknownRule(Kind kind)
{
    switch (kind) {
    case Kind::Agency:
        return Rule::unknown_agency_id;
    case Kind::Stop:
        return Rule::unknown_stop_id;
    case Kind::Route:
        return Rule::unknown_route_id;
    case Kind::Trip:
        return Rule::unknown_trip_id;
    case Kind::Service:
        return Rule::unknown_service_id;
    case Kind::Shape:
        return Rule::unknown_shape_id;
    case Kind::Office:
        return Rule::unknown_office_id;
    case Kind::Fare:
        return Rule::unknown_fare_id;
    case Kind::Zone:
        return Rule::unknown_zone_id;
    case Kind::Pattern:
        return Rule::unknown_pattern_id;
    case Kind::None:
    case Kind::Count:
        break;
    }
    return Rule::unknown_stop_id;
}

namespace {

Rule IssueRule(io::ValueIssue issue)
{
    switch (issue) {
    case io::ValueIssue::FullWidth:
        return Rule::full_width_in_value;
    case io::ValueIssue::NotInteger:
        return Rule::invalid_integer;
    case io::ValueIssue::NotNumber:
        return Rule::invalid_number;
    case io::ValueIssue::OutOfRange:
        return Rule::number_out_of_range;
    case io::ValueIssue::BadTime:
        return Rule::invalid_time;
    case io::ValueIssue::TimeOutOfRange:
        return Rule::time_out_of_range;
    case io::ValueIssue::BadDate:
        return Rule::invalid_date;
    case io::ValueIssue::BadColor:
        return Rule::invalid_color;
    case io::ValueIssue::BadUrl:
        return Rule::invalid_url;
    case io::ValueIssue::BadEmail:
        return Rule::invalid_email;
    case io::ValueIssue::BadTimezone:
        return Rule::invalid_timezone;
    case io::ValueIssue::BadLanguage:
        return Rule::invalid_language_code;
    case io::ValueIssue::BadCurrency:
        return Rule::invalid_currency_code;
    case io::ValueIssue::BadEnum:
        return Rule::invalid_enum_value;
    case io::ValueIssue::BadZipNumber:
        return Rule::invalid_zip_number;
    case io::ValueIssue::None:
        break;
    }
    return Rule::invalid_number;
}

// True when the bytes read as code page 932 (Shift_JIS as Windows writes it)
// from end to end and look like Japanese: kana, or several double-byte
// characters. A stray byte or two of another code page (é in Latin-1) can
// read as Shift_JIS too, and is better reported by its line.
bool LooksCp932(QByteArrayView bytes)
{
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    int pairs = 0;
    bool kana = false;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = s[i];
        // ASCII and the single-byte half-width katakana stand alone and count neither for nor
        // against, since a lone byte of another code page can easily fall in that range.
        if (c < 0x80 || (c >= 0xA1 && c <= 0xDF))
            continue;
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            if (i + 1 >= n)
                return false;
            const unsigned char t = s[++i];
            if (t < 0x40 || t == 0x7F || t > 0xFC)
                return false;
            ++pairs;
            kana = kana || c == 0x82 || c == 0x83;
            continue;
        }
        return false;
    }
    // One pair led by 0x82 or 0x83, such as 82 A0 for あ, is enough; without one, three double-byte
    // characters are needed.
    return kana || pairs >= 3;
}

// Walks the bytes as EUC-JP, where 0xA1 to 0xFE or 0x8E leads a pair and the second byte is 0xA1
// to 0xFE. CheckEncoding names the file EUC-JP only when LooksCp932 has said no. Fewer than three
// pairs are too little to go by.
bool LooksEucJp(QByteArrayView bytes)
{
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    int pairs = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = s[i];
        if (c < 0x80)
            continue;
        if ((c >= 0xA1 && c <= 0xFE) || c == 0x8E) {
            if (i + 1 >= n || s[i + 1] < 0xA1 || s[i + 1] > 0xFE)
                return false;
            ++i;
            ++pairs;
            continue;
        }
        return false;
    }
    return pairs >= 3;
}

// Offset of the first byte that is not part of well-formed UTF-8.
qsizetype FirstBadUtf8(QByteArrayView bytes)
{
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = s[i];
        int extra = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
        } else {
            return i;
        }
        // i + extra is the index of the character's last byte, so one cut off by the end of the
        // text is reported at its first byte.
        if (i + extra >= n)
            return i;
        // The lead byte gives only the length; wrong continuation bytes, overlong forms and
        // surrogates are left to IsValidUtf8, which gets just this character.
        if (!codepage::IsValidUtf8(bytes.sliced(i, extra + 1)))
            return i;
        i += extra + 1;
    }
    return n;
}

int LineOfOffset(QByteArrayView text, qsizetype offset)
{
    int line = 1;
    const char *s = text.data();
    for (qsizetype i = 0; i < offset; ++i) {
        if (s[i] == '\n' || (s[i] == '\r' && !(i + 1 < text.size() && s[i + 1] == '\n')))
            ++line;
    }
    return line;
}

// Control characters other than tab, CR and LF anywhere in the text. Eight
// bytes at a time: a word without a byte below 0x20 is skipped whole.
bool HasControls(QByteArrayView text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = p + text.size();
    while (end - p >= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        // XOR with 0x7F in each byte turns a byte of 0x7F into zero, which ZeroBytes finds. Tab,
        // CR and LF stop the word test too, so the bytes are then looked at singly.
        if (bytes::HasByteBelow(w, 0x20) || bytes::ZeroBytes(w ^ (bytes::kOnes * 0x7F))) {
            for (int i = 0; i < 8; ++i) {
                const unsigned char c = p[i];
                if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F)
                    return true;
            }
        }
        p += 8;
    }
    for (; p < end; ++p) {
        if (*p < 0x20 && *p != '\t' && *p != '\r' && *p != '\n')
            return true;
        if (*p == 0x7F)
            return true;
    }
    return false;
}

#if defined(__SSE2__) || defined(_M_X64)
// Set bits of a 16-bit mask, without the library call that std::popcount
// becomes for processors without its instruction.
int CountBits16(unsigned m)
{
    // Adds neighbouring bits into pairs, then fours, then eights, then the whole. Binary 1011
    // becomes 0110, the counts 1 and 2 side by side, and then 3. The last mask keeps five bits
    // because the sum can reach 16.
    m = m - ((m >> 1) & 0x5555u);
    m = (m & 0x3333u) + ((m >> 2) & 0x3333u);
    m = (m + (m >> 4)) & 0x0F0Fu;
    return int((m + (m >> 8)) & 0x1Fu);
}
#endif

// Whether text is well-formed UTF-8 (no overlongs, no surrogates: what
// codepage::IsValidUtf8 accepts) and, when it is, whether it holds control
// characters as HasControls finds them, and how many LF bytes it holds. One
// pass over the file instead of three, and over plain ASCII sixteen bytes
// (else eight) at a time: a block without a byte of 0x80 or more, below 0x20
// or of 0x7F, apart from tab, CR and LF, is skipped whole.
bool ScanUtf8(QByteArrayView text, bool &controls, qsizetype &lineFeeds)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = p + text.size();
    // Gathered in locals and stored only on success, so false leaves the caller's variables as
    // they were. CheckEncoding passes m_lineFeeds itself and must not get a count of text that it
    // goes on to convert.
    bool found = false;
    qsizetype feeds = 0;
    // Alternates between two steps: blocks of ASCII up to the first byte of 0x80 or more, then one
    // character decoded singly before blocks are tried again. The single step also handles a tail
    // shorter than a block.
    while (p < end) {
#if defined(__SSE2__) || defined(_M_X64)
        const __m128i space = _mm_set1_epi8(0x20);
        const __m128i tab = _mm_set1_epi8('\t');
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i del = _mm_set1_epi8(0x7F);
        while (end - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const int high = _mm_movemask_epi8(v);
            // Signed: bytes of 0x80 and more count as below 0x20 too, and
            // are taken out by the high mask.
            const __m128i below = _mm_cmplt_epi8(v, space);
            const __m128i allowed = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, lf)),
                                                 _mm_cmpeq_epi8(v, cr));
            const int control = _mm_movemask_epi8(_mm_or_si128(_mm_andnot_si128(allowed, below),
                                                               _mm_cmpeq_epi8(v, del))) & ~high;
            if (control)
                found = true;
            const unsigned lfs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
            if (high) {
                // Bit k of high stands for byte k, so the trailing zeros are the ASCII bytes in
                // front. With high at 0x0008 three bytes are passed, and the mask 7 counts line
                // feeds among those alone; the others are counted when they are read again.
                const int ascii = std::countr_zero(unsigned(high));
                feeds += CountBits16(lfs & ((1u << ascii) - 1));
                p += ascii;
                break;
            }
            feeds += CountBits16(lfs);
            p += 16;
        }
#else
        while (end - p >= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            const uint64_t high = w & bytes::kHighs;
            const uint64_t control =
                (bytes::BytesBelow(w, 0x20)
                 & ~(bytes::ZeroBytes(w ^ (bytes::kOnes * '\t')) | bytes::ZeroBytes(w ^ (bytes::kOnes * '\n'))
                     | bytes::ZeroBytes(w ^ (bytes::kOnes * '\r'))))
                | bytes::ZeroBytes(w ^ (bytes::kOnes * 0x7F));
            if (control)
                found = true;
            if (high) {
                // On a little-endian processor the lowest byte of the word is first in memory: a
                // lowest set bit at 23 means 23 / 8 = 2 ASCII bytes before it.
                const int ascii = std::countr_zero(high) / 8;
                for (int i = 0; i < ascii; ++i)
                    feeds += p[i] == '\n';
                p += ascii;
                break;
            }
            feeds += bytes::CountZeroBytes(w ^ (bytes::kOnes * '\n'));
            p += 8;
        }
#endif
        if (p >= end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F)
                found = true;
            feeds += c == '\n';
            ++p;
            continue;
        }
        int extra;
        char32_t cp;
        // Leads 0xC0 and 0xC1 are left out because they can only start overlong forms, so two-byte
        // characters need no range test below.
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
        // Refuses forms longer than needed, values past the last code point, and surrogates: E0 80
        // 80 decodes to 0, below 0x800, and ED A0 80 to 0xD800.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    controls = found;
    lineFeeds = feeds;
    return true;
}

// True when name differs from field only in letter case or by at most two
// letters inserted, left out or changed (wheelchair_accesible,
// shape_dist_travel), and is not another field of the file.
bool IsLikelyTypo(QByteArrayView name, const char *field)
{
    // Only name is lowered, so field must be in lower case already. ReadHeader asks about names
    // that matched no field exactly, so equality here means a difference in case.
    const QByteArray a = name.toByteArray().toLower();
    const QByteArray b = QByteArray(field);
    if (a == b)
        return true;
    // Two changes can turn a short name into quite another word, so fields under six letters match
    // by case alone. Lengths more than two apart need more than two edits, which saves filling the
    // table.
    if (b.size() < 6 || std::abs(a.size() - b.size()) > 2)
        return false;
    // Edit distance kept in two rows: prev[j] is the number of changes from the first i - 1
    // letters of name to the first j of field. Each step takes the cheapest of leaving out,
    // inserting or changing a letter. wheelchair_accesible comes out at 1, for its missing s.
    std::vector<int> prev(size_t(b.size() + 1)), cur(size_t(b.size() + 1));
    for (int j = 0; j <= b.size(); ++j)
        prev[size_t(j)] = j;
    for (int i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (int j = 1; j <= b.size(); ++j)
            cur[size_t(j)] = std::min({prev[size_t(j)] + 1, cur[size_t(j - 1)] + 1,
                                       prev[size_t(j - 1)] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        std::swap(prev, cur);
    }
    return prev[size_t(b.size())] <= 2;
}

} // namespace

// Does the part of CheckEncoding's work that needs nothing but the bytes; CheckEncoding takes the
// result over when m_scanned is set. It must come from the same bytes the reader holds, or
// m_controls and the line count would describe another text. UTF-16 is returned unscanned.
TextScan ScanText(QByteArrayView bytes)
{
    TextScan scan;
    if (feedfile::StartsWithUtf16Mark(bytes))
        return scan;
    const QByteArrayView text = feedfile::WithoutUtf8Mark(bytes);
    scan.utf8 = ScanUtf8(text, scan.controls, scan.lineFeeds);
    return scan;
}

// The lists sized here are indexed by field, not by column, and -1 means no column, no partner or
// no last reference yet. An Either field's partner is looked up once by name; it stays -1 when the
// file has no such field, which leaves the field out of the pairs.
TableReader::TableReader(Sink &sink, EntityTables &tables, const FileRule &rule, const QString &fileName,
                         QByteArrayView bytes)
    : m_sink(sink), m_tables(tables), m_rule(rule), m_file(fileName), m_text(bytes)
{
    m_columnOf.assign(rule.fields.size(), -1);
    m_cells.resize(rule.fields.size());
    m_eitherPartner.assign(rule.fields.size(), -1);
    m_lastRef.assign(rule.fields.size(), -1);
    m_nextRef.resize(rule.fields.size());
    m_notNeededSaid.assign(rule.fields.size(), 0);
    for (size_t i = 0; i < rule.fields.size(); ++i) {
        if (rule.fields[i].status == Status::Either)
            m_eitherPartner[i] = rule.Field(rule.fields[i].either.toLatin1().constData());
    }
}

// Returns the count the encoding scan left, or counts in the text now being read, as after a
// conversion. That count is not stored, so a repeated call walks the text again.
qsizetype TableReader::LineFeeds() const
{
    if (m_lineFeeds >= 0)
        return m_lineFeeds;
    qsizetype feeds = 0;
    for (const char *p = m_text.data(), *end = p + m_text.size();
         (p = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)))) != nullptr; ++p)
        ++feeds;
    return feeds;
}

QString TableReader::FieldName(int field) const
{
    return field >= 0 ? QString::fromUtf8(m_rule.fields[size_t(field)].spec.name) : QString();
}

// On true, m_text is UTF-8 without its mark. UTF-8 is tried first because its rules are strict and
// text in another encoding seldom passes by chance. A file that can be converted is still
// reported, then read on from m_decoded; false means the rows cannot be read.
bool TableReader::CheckEncoding()
{
    const bool utf16 = feedfile::StartsWithUtf16Mark(m_text);
    if (!utf16) {
        const QByteArrayView text = feedfile::WithoutUtf8Mark(m_text);
        bool controls = false;
        bool utf8;
        if (m_scanned) {
            utf8 = m_scan.utf8;
            controls = m_scan.controls;
            if (utf8)
                m_lineFeeds = m_scan.lineFeeds;
        } else {
            utf8 = ScanUtf8(text, controls, m_lineFeeds);
        }
        if (utf8) {
            m_text = text;
            m_controls = controls;
            return true;
        }
    }
    // Not UTF-8: said once for the file, which is then checked as the window
    // reads it after asking (UTF-16 and Shift_JIS decoded), when it can.
    bool decodable = true;
    if (utf16) {
        ReportFile(Rule::not_utf8, [] {
            return QStringLiteral("UTF-8ではありません（文字コードはUTF-16です）。UTF-8で保存し直してください。");
        });
    } else if (LooksCp932(m_text) || LooksEucJp(m_text)) {
        const bool sjis = LooksCp932(m_text);
        // EUC-JP is recognised for the message alone; nothing here converts it, so reading ends
        // after the report.
        decodable = sjis;
        ReportFile(Rule::not_utf8, [&] {
            return QStringLiteral("UTF-8ではありません（文字コードは%1と思われます）。UTF-8で保存し直してください。")
                .arg(sjis ? QStringLiteral("Shift_JIS") : QStringLiteral("EUC-JP"));
        });
    } else {
        const QByteArrayView text = feedfile::WithoutUtf8Mark(m_text);
        const qsizetype bad = FirstBadUtf8(text);
        const int line = LineOfOffset(text, bad);
        if (m_sink.Take(Rule::not_utf8))
            m_sink.Keep(Rule::not_utf8, m_file, line, -1, QString(), -1,
                        QStringLiteral("UTF-8として読めないバイトがあります（%1行目が最初）。UTF-8で保存し直してください。")
                            .arg(QString::number(line)));
    }
    if (!decodable)
        return false;
    // m_text only views its bytes, so the conversion works on a copy. Afterwards m_text points
    // into m_decoded, which must stay untouched while the reader and the cells view it.
    m_decoded = m_text.toByteArray();
    qsizetype start = 0;
    const feedfile::TextKind kind = feedfile::ToUtf8Text(m_decoded, start);
    if (kind != feedfile::TextKind::Utf16 && kind != feedfile::TextKind::ShiftJis) {
        m_decoded.clear();
        return false;
    }
    m_text = QByteArrayView(m_decoded).sliced(start);
    m_controls = HasControls(m_text);
    return true;
}

// Each step needs the one before: the reader is set on the text CheckEncoding leaves, and
// ReadHeader takes its names from the first record. After false there are no rows to ask Next for.
bool TableReader::Begin()
{
    if (!CheckEncoding())
        return false;
    m_reader.Reset(m_text);
    if (!m_reader.Next() || feedtext::TrimmedUtf8(m_reader.Raw()).isEmpty()) {
        const bool required = m_rule.status == Status::Required;
        ReportFile(required ? Rule::empty_required_file : Rule::empty_file, [&] {
            return m_text.isEmpty() ? QStringLiteral("ファイルが空です（項目名の行もありません）。")
                                    : QStringLiteral("1行目に項目名がありません。");
        });
        return false;
    }
    // The header is record 0, so the first data row becomes 1. CountLineEnd also goes by the 0 to
    // spare the header its test for short rows, as m_headerCount is not set yet.
    m_record = 0;
    CountLineEnd();
    ReadHeader();
    return !m_stopped;
}

// Notes how the current record ended: 0 for CR LF, 1 for LF, 2 for CR, which is the order of
// kNames in Finish. Raw stops where the line break starts; a last record without a break is not
// counted.
void TableReader::CountLineEnd()
{
    const QByteArrayView raw = m_reader.Raw();
    const qsizetype end = raw.data() + raw.size() - m_text.data();
    if (end >= m_text.size())
        return;
    const int kind = m_text[end] == '\n' ? 1 : (end + 1 < m_text.size() && m_text[end + 1] == '\n') ? 0 : 2;
    if (m_lineEnds[size_t(kind)]++ == 0)
        m_lineEndFirst[size_t(kind)] = m_reader.Line() + m_reader.LineCount() - 1;
    const int count = m_reader.FieldCount();
    const bool blank = count == 1 && feedtext::TrimmedUtf8(m_reader.Field(0)).isEmpty();
    // A row with too few values may have been cut by a stray break, so its kind of break is marked
    // as one that splits. A blank line has one empty value and is left out.
    if (m_record > 0 && count < m_headerCount && !blank)
        m_lineEndSplits[size_t(kind)] = true;
}

// With 100 CR LF and 2 LF, kinds is 2 and most is 0; on a tie the earlier kind stays, since the
// comparison is strict. When a rarer kind of break has ended a short row, the mixture is not
// reported, as such breaks may belong inside values.
void TableReader::Finish()
{
    int kinds = 0, most = 0;
    for (int k = 0; k < 3; ++k) {
        kinds += m_lineEnds[size_t(k)] > 0;
        if (m_lineEnds[size_t(k)] > m_lineEnds[size_t(most)])
            most = k;
    }
    bool splits = false;
    for (int k = 0; k < 3; ++k)
        splits = splits || (k != most && m_lineEndSplits[size_t(k)]);
    if (kinds > 1 && !splits) {
        static const char *const kNames[] = {"CR LF", "LF", "CR"};
        ReportFile(Rule::mixed_line_ends, [&] {
            QStringList parts;
            for (int k = 0; k < 3; ++k) {
                if (m_lineEnds[size_t(k)] > 0)
                    parts << QStringLiteral("%1が%2行（%3行目から）")
                                 .arg(QLatin1String(kNames[k]), QString::number(m_lineEnds[size_t(k)]),
                                      QString::number(m_lineEndFirst[size_t(k)]));
            }
            return QStringLiteral("行末の改行が混ざっています（%1）。多い方の%2にそろえられます。")
                .arg(parts.join(QStringLiteral("、")), QLatin1String(kNames[most]));
        });
    }
    if (m_innerMarks > 0 && m_sink.Take(Rule::byte_order_mark_inside))
        m_sink.Keep(Rule::byte_order_mark_inside, m_file, m_innerMarkLine, m_innerMarkRecord, QString(), 0,
                    QStringLiteral("ファイルの途中の%1行の先頭にBOM（U+FEFF）があります（%2行目から）。ファイルをつないだときに入ったもので、"
                                   "最初の値の一部として読まれます。削除できます。")
                        .arg(QString::number(m_innerMarks), QString::number(m_innerMarkLine)));
}

// Reads the record at offset with a reader of its own, so the current row is not disturbed.
// Trimmed values are compared, so quoting and outer spaces make no difference. offset must be the
// start of a record in m_text.
bool TableReader::SameAsRecordAt(qsizetype offset) const
{
    if (offset < 0 || offset >= m_text.size())
        return false;
    csv::RecordReader first;
    first.Reset(m_text, offset);
    if (!first.Next() || first.End() == csv::RecordEnd::UnclosedQuote
        || m_reader.End() == csv::RecordEnd::UnclosedQuote)
        return false;
    const int count = m_reader.FieldCount();
    if (first.FieldCount() != count)
        return false;
    for (int c = 0; c < count; ++c) {
        if (feedtext::TrimmedUtf8(first.Field(c)) != feedtext::TrimmedUtf8(m_reader.Field(c)))
            return false;
    }
    return true;
}

// Covers the raw bytes, quotes and spaces included, and is cut to 32 bits, so different records
// can share a hash. SameAsRecordAt compares the values themselves.
uint32_t TableReader::RecordHash() const
{
    return uint32_t(qHash(m_reader.Raw()));
}
// Rows without any value do not add to m_dataRows, so a header followed by blank lines is reported
// here too. A stopped reader may not have reached its rows and says nothing.
void TableReader::End()
{
    if (m_dataRows > 0 || m_stopped)
        return;
    const bool required = m_rule.status == Status::Required;
    ReportFile(required ? Rule::empty_required_file : Rule::empty_file,
               [] { return QStringLiteral("項目名の行だけで、データの行がありません。"); });
}

// Works in three steps: names to m_columnOf, findings for fields without a column, then the lists
// Next runs through for each row. The kind of check is chosen here once, so rows need not look at
// statuses and types again. An unclosed quote comes first, because the header record would
// otherwise run to the end of the file.
void TableReader::ReadHeader()
{
    if (m_reader.End() == csv::RecordEnd::UnclosedQuote) {
        Report(Rule::unclosed_quote, -1, [] {
            return QStringLiteral("項目名の行の引用符（\"）が閉じていません。ここからファイルの終わりまでが1つの値になります"
                                  "（チェックは引用符を普通の文字として続けました）。");
        });
        ReadPastUnclosedQuote();
    }
    m_headerCount = m_reader.FieldCount();
    for (int c = 0; c < m_headerCount; ++c) {
        const QByteArrayView raw = m_reader.Field(c);
        const QByteArrayView name = feedtext::TrimmedUtf8(raw);
        const QString shown = QString::fromUtf8(name);
        const auto report = [&](Rule rule, const QString &message) {
            if (m_sink.Take(rule))
                m_sink.Keep(rule, m_file, 1, 0, shown, c, message);
        };
        if (name.isEmpty()) {
            report(Rule::empty_column_name, QStringLiteral("%1列目の項目名が空です。").arg(c + 1));
            continue;
        }
        if (name.size() != raw.size())
            report(Rule::leading_or_trailing_whitespace,
                   QStringLiteral("項目名「%1」の前後に空白があります。").arg(io::Shown(raw)));
        int field = -1;
        for (size_t i = 0; i < m_rule.fields.size(); ++i) {
            if (name == QByteArrayView(m_rule.fields[i].spec.name)) {
                field = int(i);
                break;
            }
        }
        if (field < 0) {
            QString hint;
            for (const FieldRule &f : m_rule.fields) {
                if (IsLikelyTypo(name, f.spec.name))
                    hint = QStringLiteral("（「%1」の誤りではありませんか）").arg(QLatin1String(f.spec.name));
            }
            report(Rule::unknown_column,
                   QStringLiteral("項目「%1」は%2の項目にありません%3。").arg(shown, m_file, hint));
            continue;
        }
        // The first column of a name stays in use; a later one is reported and fills no cell.
        if (m_columnOf[size_t(field)] >= 0) {
            report(Rule::duplicate_column, QStringLiteral("項目「%1」が%2列目と%3列目にあります。")
                                               .arg(shown, QString::number(m_columnOf[size_t(field)] + 1),
                                                    QString::number(c + 1)));
            continue;
        }
        m_columnOf[size_t(field)] = c;
    }
    for (size_t i = 0; i < m_rule.fields.size(); ++i) {
        if (m_columnOf[i] >= 0)
            continue;
        const FieldRule &f = m_rule.fields[i];
        const QString name = QString::fromUtf8(f.spec.name);
        const auto report = [&](Rule rule, const QString &message) {
            if (m_sink.Take(rule))
                m_sink.Keep(rule, m_file, 1, 0, name, -1, message);
        };
        if (f.status == Status::Required) {
            report(Rule::missing_required_column, QStringLiteral("必須項目「%1」の列がありません。").arg(name));
        } else if (f.status == Status::Either) {
            const int other = m_eitherPartner[i];
            // The lower index speaks for the pair, so a file lacking both columns gets one finding
            // and not two.
            if (other >= 0 && m_columnOf[size_t(other)] < 0 && int(i) < other)
                report(Rule::missing_required_column,
                       QStringLiteral("「%1」と「%2」のどちらかの列が必要です。").arg(name, f.either));
        } else if (f.status == Status::Recommended && !f.note.isEmpty()) {
            report(Rule::unconfirmed_required_column, QStringLiteral("項目「%1」の列がありません%2。").arg(name, f.note));
        } else if (f.status == Status::Recommended) {
            report(Rule::missing_recommended_column, QStringLiteral("推奨項目「%1」の列がありません。").arg(name));
        }
    }
    // Next fills only cells whose field is in m_present, so Absent lasts for the whole file and
    // tells a missing column from an empty value.
    for (size_t i = 0; i < m_cells.size(); ++i)
        m_cells[i].state = Cell::Absent;
    m_present.clear();
    m_eitherPairs.clear();
    for (size_t i = 0; i < m_cells.size(); ++i) {
        if (m_columnOf[i] >= 0) {
            const FieldRule &f = m_rule.fields[i];
            Quick quick = Quick::Full;
            // A field that is not needed or has a fixed value keeps Quick::Full, since even a
            // well-formed value may call for a finding, which only CheckCell makes. Types without
            // a case below, such as dates and URLs, stay Full as well.
            if (f.status != Status::NotNeeded && !(f.fixed && f.spec.fixed)) {
                switch (f.spec.type) {
                case io::ValueType::Text:
                    quick = Quick::Text;
                    break;
                case io::ValueType::Id:
                    quick = f.spec.ref == Kind::None ? Quick::Id : Quick::Ref;
                    break;
                case io::ValueType::Integer:
                    quick = Quick::Integer;
                    break;
                case io::ValueType::PositiveInteger:
                    quick = Quick::PositiveInteger;
                    break;
                case io::ValueType::Enum:
                    quick = Quick::Enum;
                    break;
                case io::ValueType::Time:
                    quick = Quick::Time;
                    break;
                default:
                    break;
                }
            }
            const bool emptyFull = f.status == Status::Required && !f.spec.emptyAllowed;
            EntityTable *table = f.spec.ref != Kind::None ? &m_tables[size_t(f.spec.ref)] : nullptr;
            m_present.push_back({int(i), m_columnOf[i], quick, emptyFull, f.spec.allowed, table});
        }
        const int other = m_eitherPartner[i];
        // Each pair is kept once, and only if one of its columns exists; with neither, the header
        // finding has said it and the rows add nothing.
        if (other < 0 || int(i) > other || (m_columnOf[i] < 0 && m_columnOf[size_t(other)] < 0))
            continue;
        m_eitherPairs.push_back({int(i), other});
    }
}

void TableReader::ReadPastUnclosedQuote()
{
    // The quote is read as text, so the record ends with its line and the
    // rest of the file is still checked.
    m_reader.ReadAgainWithQuoteAsText();
}

// What CheckCell makes of a value that is empty without being reported, or
// good without a word said about it; false, having changed nothing, for any
// other value.
Q_ALWAYS_INLINE bool TableReader::QuickCell(const Present &p, QByteArrayView raw)
{
    const qsizetype n = raw.size();
    const char *s = raw.data();
    Cell &cell = m_cells[size_t(p.field)];
    // Settled before the switch, so an empty value is quick even in a Quick::Full field.
    if (n == 0) {
        if (p.emptyFull)
            return false;
        cell.value = raw;
        cell.ref = -1;
        cell.issue = io::ValueIssue::None;
        cell.state = Cell::Empty;
        return true;
    }
    // Spaces at either end are reported.
    if (static_cast<unsigned char>(s[0]) <= 32 || static_cast<unsigned char>(s[n - 1]) <= 32)
        return false;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    int ref = -1;
    switch (p.quick) {
    case Quick::Full:
        return false;
    case Quick::Text:
        break;
    case Quick::Id:
        if (io::HasFullWidthAlnumOrSpace(raw))
            return false;
        break;
    case Quick::Ref: {
        EntityTable &table = *p.table;
        // Without the table a reference cannot be judged, so the value is Good with ref at -1.
        // Code that uses ref must expect that.
        if (!table.available)
            break;
        int &last = m_lastRef[size_t(p.field)];
        // Three tries, cheapest first: the entity of the row before, the one that followed it last
        // time, then a lookup. If a trip visits stops 4, 7 and 9, next[4] becomes 7 and next[7]
        // becomes 9, so a later trip over the same stops needs only comparisons after its first.
        if (last >= 0 && table.ids.Is(last, raw)) {
            ref = last;
        } else {
            std::vector<int> &next = m_nextRef[size_t(p.field)];
            const int guess = last >= 0 && size_t(last) < next.size() ? next[size_t(last)] : -1;
            if (guess >= 0 && table.ids.Is(guess, raw)) {
                ref = guess;
            } else {
                ref = table.ids.Find(raw);
                if (ref < 0)
                    return false;
                if (last >= 0) {
                    if (size_t(last) >= next.size())
                        next.resize(std::max(size_t(table.ids.Size()), size_t(last) + 1), -1);
                    // Stored before last moves on, because the entry belongs to the previous
                    // entity.
                    next[size_t(last)] = ref;
                }
            }
            last = ref;
        }
        if (m_marksUse)
            table.used[size_t(ref)] = 1;
        break;
    }
    case Quick::Integer:
    case Quick::PositiveInteger: {
        // Eighteen digits stay below the 64-bit limit of about 9.2 times 10 to the 18th, so v
        // cannot overflow. Longer numbers go to CheckCell, as do signs.
        if (n > 18)
            return false;
        int64_t v = 0;
        for (qsizetype i = 0; i < n; ++i) {
            if (!digit(s[i]))
                return false;
            v = v * 10 + (s[i] - '0');
        }
        if (p.quick == Quick::PositiveInteger && v < 1)
            return false;
        cell.parsed.integer = v;
        break;
    }
    case Quick::Enum: {
        // With 0 to 3 allowed the mask is 15; the value 4 asks for bit 16 and fails. Two-digit
        // values, such as route types 11 and 12, take the full check.
        if (n != 1 || !digit(s[0]) || !(p.allowed & (uint64_t(1) << (s[0] - '0'))))
            return false;
        cell.parsed.integer = s[0] - '0';
        break;
    }
    case Quick::Time: {
        // H:MM:SS or HH:MM:SS.
        if (n != 7 && n != 8)
            return false;
        // m is at the first colon for both lengths; in 8:05:30 that is s + 1, and the value is 8 *
        // 3600 + 5 * 60 + 30 = 29130 seconds. Hours are not held to 23, so 25:10:00 passes as
        // 90600.
        const char *m = s + n - 6;
        if (!digit(s[0]) || (n == 8 && !digit(s[1])) || m[0] != ':' || !digit(m[1]) || !digit(m[2]) || m[3] != ':'
            || !digit(m[4]) || !digit(m[5]))
            return false;
        const int hours = n == 8 ? (s[0] - '0') * 10 + (s[1] - '0') : s[0] - '0';
        const int minutes = (m[1] - '0') * 10 + (m[2] - '0');
        const int seconds = (m[4] - '0') * 10 + (m[5] - '0');
        if (minutes >= 60 || seconds >= 60)
            return false;
        cell.parsed.integer = int64_t(hours) * 3600 + minutes * 60 + seconds;
        break;
    }
    }
    cell.value = raw;
    cell.ref = ref;
    cell.issue = io::ValueIssue::None;
    cell.state = Cell::Good;
    return true;
}

// Moves to the next row that holds a value and fills its cells; false at the end or once stopped.
// Findings on the record's shape come first, then the cells, then the Either pairs, which need
// both cells of this row. The cells describe the row until the next call.
bool TableReader::Next()
{
    for (;;) {
        if (m_stopped || !m_reader.Next())
            return false;
        ++m_record;
        // Comes before any use of the fields: until the quote is read as text, this record holds
        // the rest of the file.
        if (m_reader.End() == csv::RecordEnd::UnclosedQuote) {
            Report(Rule::unclosed_quote, -1, [&] {
                return QStringLiteral("引用符（\"）が閉じていません。ここからファイルの終わりまでが1つの値になります"
                                      "（チェックは引用符を普通の文字として次の行から続けました）。");
            });
            ReadPastUnclosedQuote();
        }
        CountLineEnd();
        // The count rises for each row that starts with the mark, while line and record are kept
        // for the first alone; Finish makes one finding of them.
        if (m_reader.Raw().startsWith("\xEF\xBB\xBF") && m_innerMarks++ == 0) {
            m_innerMarkLine = Line();
            m_innerMarkRecord = m_record;
        }
        const int count = m_reader.FieldCount();
        bool any = false;
        for (int c = 0; c < count && !any; ++c)
            any = !feedtext::TrimmedUtf8(m_reader.Field(c)).isEmpty();
        if (!any) {
            // A row without values is not a data row, but m_record was raised already, so later
            // record numbers still match the file.
            Report(Rule::empty_row, -1, [] { return QStringLiteral("値のない行です。"); });
            continue;
        }
        // Stray bytes after a quote and line breaks need a quote in the
        // record; most records have none, and most files no control.
        for (int c = 0; (m_reader.AnyQuote() || m_controls) && c < count; ++c) {
            if (m_reader.StrayAfterQuote(c)) {
                if (m_sink.Take(Rule::stray_after_quote))
                    m_sink.Keep(Rule::stray_after_quote, m_file, Line(), m_record, QString(), c,
                                QStringLiteral("%1列目の値「%2」で、閉じた引用符（\"）の後に文字が続いています。")
                                    .arg(QString::number(c + 1), io::Shown(m_reader.Field(c))));
            }
            if (m_reader.LineCount() > 1 && m_reader.Quoted(c)) {
                const QByteArrayView v = m_reader.Field(c);
                if (v.contains('\n') || v.contains('\r')) {
                    if (m_sink.Take(Rule::line_break_in_value))
                        m_sink.Keep(Rule::line_break_in_value, m_file, Line(), m_record, QString(), c,
                                    QStringLiteral("%1列目の値に改行が入っています（%2行にわたります）。")
                                        .arg(QString::number(c + 1), QString::number(m_reader.LineCount())));
                }
            }
            if (m_controls && io::HasControlCharacter(m_reader.Field(c))) {
                if (m_sink.Take(Rule::control_character))
                    m_sink.Keep(Rule::control_character, m_file, Line(), m_record, QString(), c,
                                QStringLiteral("%1列目の値に制御文字（NULなど）が入っています。").arg(c + 1));
            }
        }
        if (count > m_headerCount) {
            Report(Rule::too_many_values, -1, [&] {
                return QStringLiteral("値が%1個あり、項目数（%2）より多くなっています。")
                    .arg(QString::number(count), QString::number(m_headerCount));
            });
        } else if (count < m_headerCount) {
            Report(Rule::too_few_values, -1, [&] {
                return QStringLiteral("値が%1個しかなく、項目数（%2）に足りません。")
                    .arg(QString::number(count), QString::number(m_headerCount));
            });
        }
        for (const Present &p : m_present) {
            // A row that is too short gives an empty view here, so its missing values count as
            // empty and Required fields among them are reported too.
            const QByteArrayView raw = p.column < count ? m_reader.Field(p.column) : QByteArrayView();
            if (!QuickCell(p, raw))
                CheckCell(p.field, raw);
        }
        for (const Pair &pair : m_eitherPairs) {
            const size_t i = size_t(pair.field);
            const int other = pair.other;
            const Cell &a = m_cells[i];
            const Cell &b = m_cells[size_t(other)];
            // A Bad value counts as a value, since its fault has its own finding; the pair is open
            // only when both sides are Empty or Absent. The finding points at a column that
            // exists.
            if (a.state != Cell::Good && a.state != Cell::Bad && b.state != Cell::Good && b.state != Cell::Bad) {
                Report(Rule::missing_either_required_value, m_columnOf[i] >= 0 ? int(i) : other, [&] {
                    return QStringLiteral("「%1」と「%2」のどちらかに値が必要です。")
                        .arg(FieldName(int(i)), FieldName(other));
                });
            }
        }
        ++m_dataRows;
        return true;
    }
}

// The full check for what QuickCell turned down, starting again from the raw bytes. An empty or
// malformed value ends it early. A malformed value leaves its issue in the cell, whereas Bad with
// issue None means a well-formed reference to an id not found in its table.
void TableReader::CheckCell(int field, QByteArrayView raw)
{
    Cell &cell = m_cells[size_t(field)];
    const FieldRule &rule = m_rule.fields[size_t(field)];
    const QByteArrayView v = feedtext::TrimmedUtf8(raw);
    cell.value = v;
    cell.ref = -1;
    cell.issue = io::ValueIssue::None;
    if (v.isEmpty()) {
        cell.state = Cell::Empty;
        if (rule.status == Status::Required && !rule.spec.emptyAllowed)
            Report(Rule::missing_required_value, field,
                   [&] { return QStringLiteral("必須項目「%1」が空です。").arg(FieldName(field)); });
        return;
    }
    if (rule.status == Status::NotNeeded && !m_notNeededSaid[size_t(field)]) {
        // Once a file: a value there is no fault, only one GTFS-JP's users
        // will not look at.
        m_notNeededSaid[size_t(field)] = 1;
        Report(Rule::value_in_not_needed_field, field, [&] {
            return QStringLiteral("%1はGTFS-JPでは不要な項目です（「%2」など、値は使われません）。").arg(FieldName(field), io::Shown(v));
        });
    }
    if (v.size() != raw.size())
        Report(Rule::leading_or_trailing_whitespace, field, [&] {
            return rule.spec.type == io::ValueType::Id
                       ? QStringLiteral("%1「%2」の前後に空白があります。IDの参照が一致しない元になります（保存すると取り除かれます）。")
                             .arg(FieldName(field), io::Shown(raw))
                       : QStringLiteral("%1「%2」の前後に空白があります（保存すると取り除かれます）。")
                             .arg(FieldName(field), io::Shown(raw));
        });
    // Tests the trimmed value, so outer spaces get their own finding and do not spoil the number
    // or id inside.
    const io::ValueIssue issue = io::CheckValue(rule.spec.type, v, rule.spec.allowed, cell.parsed);
    if (issue != io::ValueIssue::None) {
        cell.state = Cell::Bad;
        cell.issue = issue;
        Report(IssueRule(issue), field,
               [&] { return io::IssueMessage(issue, FieldName(field), v, rule.spec.allowed); });
        return;
    }
    cell.state = Cell::Good;
    if (rule.spec.type == io::ValueType::Language) {
        const QByteArray canonical = io::CanonicalLanguageTag(v);
        if (!canonical.isNull() && canonical != v)
            Report(Rule::language_code_case, field, [&] {
                return QStringLiteral("%1「%2」は大文字・小文字が違います（「%3」と書きます）。").arg(FieldName(field), io::Shown(v), QString::fromUtf8(canonical));
            });
    }
    // Where an id is defined, not at every reference to it: the references
    // match it all the same.
    if (rule.spec.type == io::ValueType::Id && rule.spec.ref == Kind::None && io::HasFullWidthAlnumOrSpace(v))
        Report(Rule::full_width_in_id, field, [&] {
            return QStringLiteral("%1「%2」に全角の英数字または空白が入っています。半角で入力するのが普通です。")
                .arg(FieldName(field), io::Shown(v));
        });
    // rule.fixed comes from the help line's 固定 and spec.fixed holds the value from the table; both
    // must be there. The cell stays Good, because a different value is still well formed.
    if (rule.fixed && rule.spec.fixed && v != QByteArrayView(rule.spec.fixed))
        Report(Rule::fixed_value_differs, field, [&] {
            // The bus standard's mode, until the 4th edition took in others.
            const QString more = QByteArrayView(rule.spec.name) == "route_type"
                                     ? QStringLiteral("第4.0版はバス以外の交通機関も対象とし、GTFSのroute_typeを使えます。")
                                     : QString();
            return QStringLiteral("%1は日本では「%2」を設定します（「%3」になっています）。%4")
                .arg(FieldName(field), QString::fromUtf8(rule.spec.fixed), io::Shown(v), more);
        });
    if (rule.spec.ref != Kind::None) {
        EntityTable &table = m_tables[size_t(rule.spec.ref)];
        if (table.available) {
            int &last = m_lastRef[size_t(field)];
            int n;
            if (last >= 0 && table.ids.Is(last, v)) {
                n = last;
            } else {
                n = table.ids.Find(v);
                // A miss leaves last as it was, so one unknown id does not cost the next row its
                // shortcut.
                if (n >= 0)
                    last = n;
            }
            if (n < 0) {
                cell.state = Cell::Bad;
                Report(UnknownRule(rule.spec.ref), field, [&] {
                    return QStringLiteral("%1「%2」は%3にありません。").arg(FieldName(field), io::Shown(v), table.file);
                });
            } else {
                cell.ref = n;
                if (m_marksUse)
                    table.used[size_t(n)] = 1;
            }
        }
    }
}

} // namespace check
