// Finding and replacing values in the feed table's storage.
#include "document/grid_search.h"

#include "document/search_fold.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace gridsearch {

namespace {

// Searches the table's stored UTF-8 cells for a pattern and rewrites those that match. A Matcher
// prepares the pattern once; FindNext, MeasureMatches and ReplaceAll then walk the rows from 1 up,
// leaving out row 0 and column 0. RowMayMatch first tests a row's joined text, and Matches or
// AppendReplaced then decides cell by cell. Cell views point into the store, so ReplaceAll
// collects a row's new texts before it writes the row back.
inline unsigned char FoldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

bool HasAsciiLetter(QByteArrayView s)
{
    return std::any_of(s.begin(), s.end(), [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
    });
}

bool EqualFolded(const char *a, const char *b, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        if (FoldAscii(static_cast<unsigned char>(a[i])) != FoldAscii(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace

// A pattern without ASCII letters leaves m_fold off even when case is ignored, so IndexIn and
// Matches can compare plain bytes. The pattern is folded here once, and later comparisons rely on
// it being lower case already.
Matcher::Matcher(const Options &options)
    : m_pattern(options.pattern), m_whole(options.wholeCell),
      m_fold(!options.matchCase && HasAsciiLetter(options.pattern)), m_kana(!options.matchCase)
{
    if (m_fold) {
        for (char &c : m_pattern)
            c = char(FoldAscii(static_cast<unsigned char>(c)));
    }
    if (m_kana)
        FoldKanaUtf8(m_pattern, m_pattern.data());
    // Every character a fold makes is a katakana-block one (E3 ..): a
    // pattern without one matches folded text exactly where it matches the
    // text itself, which then need not be folded.
    m_kana = m_kana && m_pattern.contains(char(0xE3));
}

// The view may point into the thread's shared buffer, so it holds only until the next call on the
// same thread that folds a text.
QByteArrayView Matcher::Searched(QByteArrayView text) const
{
    if (!m_kana || !MayFoldKana(text))
        return text;
    // One buffer per thread, grown as needed: a search folds a cell at a time.
    thread_local std::string folded;
    folded.resize(size_t(text.size()));
    FoldKanaUtf8(text, folded.data());
    return QByteArrayView(folded.data(), text.size());
}

qsizetype Matcher::IndexIn(QByteArrayView original, qsizetype from) const
{
    const QByteArrayView text = Searched(original);
    const qsizetype m = m_pattern.size();
    // Also covers a from near or past the end: with 5 bytes of text, from 3 and a pattern of 3,
    // only 2 bytes are left, so nothing can match.
    if (m == 0 || text.size() - from < m)
        return -1;
    if (!m_fold) {
        const std::string_view hay(text.data(), size_t(text.size()));
        const size_t at = hay.find(std::string_view(m_pattern.constData(), size_t(m)), size_t(from));
        return at == std::string_view::npos ? -1 : qsizetype(at);
    }
    // In UTF-8 the bytes of ASCII letters never occur inside another
    // character, so folding bytes folds exactly the ASCII letters.
    const unsigned char lower = static_cast<unsigned char>(m_pattern[0]);
    // The pattern is already lower case, so its first byte gives both forms to look for: 'k' gives
    // 'k' and 'K'. Any other byte gives itself twice.
    const unsigned char upper = (lower >= 'a' && lower <= 'z') ? lower - ('a' - 'A') : lower;
    const char *p = text.data();
    // The last start at which the pattern still fits: 10 bytes of text and a pattern of 3 give 7.
    // It keeps EqualFolded from reading past the text.
    const qsizetype last = text.size() - m;
    for (qsizetype i = from; i <= last; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if ((c == lower || c == upper) && EqualFolded(p + i + 1, m_pattern.constData() + 1, m - 1))
            return i;
    }
    return -1;
}

bool Matcher::Matches(QByteArrayView cell) const
{
    // Without this test an empty pattern would match every empty cell in whole-cell mode.
    if (m_pattern.isEmpty())
        return false;
    if (m_whole) {
        // Folding keeps the length, so cells of another size are ruled out before any folding, and
        // the comparison below can use one length for both sides.
        if (cell.size() != m_pattern.size())
            return false;
        const QByteArrayView text = Searched(cell);
        return m_fold ? EqualFolded(text.data(), m_pattern.constData(), text.size())
                      : std::memcmp(text.data(), m_pattern.constData(), size_t(text.size())) == 0;
    }
    return IndexIn(cell) >= 0;
}

bool Matcher::AppendReplaced(QByteArrayView cell, QByteArrayView replacement, std::string &out) const
{
    const auto append = [&out](QByteArrayView part) { out.append(part.data(), size_t(part.size())); };
    if (m_whole) {
        if (!Matches(cell))
            return false;
        append(replacement);
        return true;
    }
    qsizetype at = IndexIn(cell, 0);
    if (at < 0)
        return false;
    // Positions found in the folded text hold in the cell itself, so the parts between matches are
    // copied with their own case and kana. The search goes on after each match in the old text, so
    // matches never overlap and the replacement is not searched: "aaa" with "aa" replaced by "b"
    // becomes "ba".
    qsizetype pos = 0;
    for (; at >= 0; at = IndexIn(cell, pos)) {
        append(cell.sliced(pos, at - pos));
        append(replacement);
        pos = at + m_pattern.size();
    }
    append(cell.sliced(pos));
    return true;
}

QByteArray Matcher::Replaced(QByteArrayView cell, QByteArrayView replacement) const
{
    std::string out;
    if (!AppendReplaced(cell, replacement, out))
        return cell.toByteArray();
    return QByteArray(out.data(), qsizetype(out.size()));
}

namespace {

// The columns a search looks at in a row, in reading order.
struct Span
{
    int first = 1;
    int last = 0;
};

// A column past the last field, or a table with no fields, gives a span whose first is above its
// last, which callers take as nothing to search.
Span Columns(const GridStore &store, const Options &options)
{
    const int lastField = store.ColCount() - 1;
    if (options.column > 0)
        return options.column <= lastField ? Span{options.column, options.column} : Span{1, 0};
    return Span{1, lastField};
}

// A row can hold a match only when its text as a whole holds the pattern.
bool RowMayMatch(const GridStore &store, const Matcher &matcher, const Options &options, int row)
{
    if (options.column > 0)
        return true;   // one cell: looked at directly
    // This may let a row through wrongly, as a match can run across two cells: "ab" and "cd"
    // stored back to back contain "bc". The cells are therefore still tested one by one.
    return matcher.IndexIn(store.RowTextUtf8(row)) >= 0;
}

// The first matching column of row within [lo, hi], from lo up (or from hi
// down); 0 when none.
int MatchInRow(const GridStore &store, const Matcher &matcher, int row, int lo, int hi, bool backward)
{
    if (lo > hi)
        return 0;
    if (!backward) {
        for (int c = lo; c <= hi; ++c) {
            if (matcher.Matches(store.CellUtf8(c, row)))
                return c;
        }
    } else {
        for (int c = hi; c >= lo; --c) {
            if (matcher.Matches(store.CellUtf8(c, row)))
                return c;
        }
    }
    return 0;
}

} // namespace

bool FindNext(const GridStore &store, const Options &options, CellPos from, bool backward, CellPos &found,
              bool &wrapped)
{
    wrapped = false;
    const Matcher matcher(options);
    const Span span = Columns(store, options);
    const int rows = store.RowCount();
    // At least one data row is needed here, as the clamp below would otherwise get an upper bound
    // under its lower one.
    if (!matcher.Valid() || span.first > span.last || rows < 2)
        return false;
    from.row = std::clamp(from.row, 1, rows - 1);
    // Both ends lie outside the fields: 0 is before the first, so a forward search takes in the
    // whole row, and ColCount is after the last, which does the same for a backward one.
    from.col = std::clamp(from.col, 0, store.ColCount());

    const auto tryRow = [&](int row, int lo, int hi) {
        if (lo > hi || !RowMayMatch(store, matcher, options, row))
            return false;
        const int c = MatchInRow(store, matcher, row, lo, hi, backward);
        if (c == 0)
            return false;
        found = {c, row};
        return true;
    };

    if (!backward) {
        // With the search limited to column 2 and from in column 4, the range is 5 to 2, which is
        // empty. The cell in column 2 is then reached by the last step, after the wrap.
        if (tryRow(from.row, std::max(from.col + 1, span.first), span.last))
            return true;
        for (int r = from.row + 1; r < rows; ++r) {
            if (tryRow(r, span.first, span.last))
                return true;
        }
        wrapped = true;
        for (int r = 1; r < from.row; ++r) {
            if (tryRow(r, span.first, span.last))
                return true;
        }
        // Takes the part of the starting row left out at first, up to and including from, so a
        // lone match at from is found again with wrapped set.
        return tryRow(from.row, span.first, std::min(from.col, span.last));
    }
    if (tryRow(from.row, span.first, std::min(from.col - 1, span.last)))
        return true;
    for (int r = from.row - 1; r >= 1; --r) {
        if (tryRow(r, span.first, span.last))
            return true;
    }
    wrapped = true;
    for (int r = rows - 1; r > from.row; --r) {
        if (tryRow(r, span.first, span.last))
            return true;
    }
    // Mirror of the forward case: from itself and the fields to its right come last.
    return tryRow(from.row, std::max(from.col, span.first), span.last);
}

Totals MeasureMatches(const GridStore &store, const Options &options)
{
    const Matcher matcher(options);
    const Span span = Columns(store, options);
    Totals totals;
    if (!matcher.Valid())
        return totals;
    for (int r = 1; r < store.RowCount(); ++r) {
        if (!RowMayMatch(store, matcher, options, r))
            continue;
        for (int c = span.first; c <= span.last; ++c) {
            const QByteArrayView cell = store.CellUtf8(c, r);
            if (matcher.Matches(cell)) {
                ++totals.cells;
                // Adds the size of the cell's whole old text, not of the matched part, and a cell
                // with several matches counts once.
                totals.bytes += cell.size();
            }
        }
    }
    return totals;
}

qint64 CountMatches(const GridStore &store, const Options &options)
{
    return MeasureMatches(store, options).cells;
}

qint64 ReplaceAll(GridStore &store, const Options &options, QByteArrayView replacement,
                  const std::function<void(int col, int row, QByteArrayView old)> &before)
{
    const Matcher matcher(options);
    const Span span = Columns(store, options);
    if (!matcher.Valid() || span.first > span.last)
        return 0;
    const int fields = store.ColCount() - 1;
    std::vector<QByteArrayView> cells(static_cast<size_t>(std::max(fields, 0)));
    // The new texts of a row's changed cells, back to back in one buffer
    // that is reused from row to row: no allocation per cell.
    std::string texts;
    struct Change
    {
        // Offsets rather than views, because texts may move in memory while later cells of the row
        // are appended.
        int col;
        size_t begin, end;
    };
    std::vector<Change> changes;
    qint64 changed = 0;
    for (int r = 1; r < store.RowCount(); ++r) {
        if (!RowMayMatch(store, matcher, options, r))
            continue;
        // RowCellsUtf8 fills in only the cells a row has stored, so views left from the row before
        // would otherwise be written into a shorter row.
        std::fill(cells.begin(), cells.end(), QByteArrayView());
        store.RowCellsUtf8(r, cells.data(), fields);
        texts.clear();
        changes.clear();
        for (int c = span.first; c <= span.last; ++c) {
            const QByteArrayView cell = cells[size_t(c - 1)];
            const size_t begin = texts.size();
            if (!matcher.AppendReplaced(cell, replacement, texts))
                continue;
            // A match can leave the text as it was, such as "A" replaced by "A". Its copy is
            // dropped from the buffer, and the cell is neither reported nor counted.
            if (QByteArrayView(texts.data() + begin, qsizetype(texts.size() - begin)) == cell) {
                texts.resize(begin);
                continue;
            }
            // The old text is a view into the row's storage, which stays in place until SetRowUtf8
            // below. The callback must therefore not change the table, and must copy the text if
            // it is to keep it.
            if (before)
                before(c, r, cell);
            changes.push_back({c, begin, texts.size()});
        }
        if (changes.empty())
            continue;
        // The buffer no longer grows, so views into it hold.
        for (const Change &change : changes)
            cells[size_t(change.col - 1)] = QByteArrayView(texts.data() + change.begin, qsizetype(change.end - change.begin));
        // Writes the row once, however many cells changed. The unchanged entries still point into
        // the old row, which works because SetRowUtf8 builds the new row before it frees the old
        // one.
        store.SetRowUtf8(r, cells.data(), fields);
        changed += qint64(changes.size());
    }
    return changed;
}

} // namespace gridsearch
