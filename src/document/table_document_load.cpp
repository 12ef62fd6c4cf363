// Reading a feed file into the document's table.
//
// The file's bytes are read once, as UTF-8, and stay in the document's line
// buffer; they are split record by record with the double-quote rules, and
// the rows refer to their fields where they stand in that text: no line or
// cell becomes a QString or a copy on the way, which is what lets a
// million-line stop_times.txt load in a fraction of a second and be held in
// memory once. A record is one table row, also when a quoted value in it
// holds line breaks; a row with quoted values keeps a copy of its own.
#include "document/table_document.h"

#include "io/code_page.h"
#include "io/csv_reader.h"
#include "io/feed_text.h"

#include <algorithm>
#include <array>
#include <climits>

namespace {

// The most characters a column's width follows (the measure of values is
// capped at as many bytes).
constexpr qsizetype kMaxMeasure = 255;

// The width of a column fitted to a value of b code page 932 bytes.
int DataWidth(int b)
{
    return 77 * b / 10 + 8;
}

// A record the table cannot take: a non-empty data field past the header's
// last field (the table has no column for it), or a quote never closed.
struct BrokenRecord
{
};

} // namespace

TableDocument::LoadResult TableDocument::Load(const QString &folder, const QString &name, const LoadHooks &hooks)
{
    LoadResult result;
    m_text.Clear();
    // Until the table holds this file whole, it is not saved over this file:
    // it may still hold another file's rows.
    TableIsComplete = false;
    ChosenFileIsEmpty = false;
    QByteArray bytes;
    qsizetype start = 0;
    bool readable = feedfile::ReadWholeFile(feedtext::JoinPath(folder, name), bytes, hooks.reading);
    if (readable) {
        const feedfile::TextKind kind = feedfile::ToUtf8Text(bytes, start, hooks.reading);
        if (kind == feedfile::TextKind::Unknown)
            readable = false;
        else if (kind != feedfile::TextKind::Utf8 && bytes.size() > start)
            readable = hooks.confirmEncoding && hooks.confirmEncoding(kind);
    }
    if (readable) {
        // Counting a big file's lines tells its progress too.
        m_text.SetUtf8Text(std::move(bytes), start, [&](qint64, qint64) {
            if (hooks.reading)
                hooks.reading(1, 1);
        });
    }
    if (!readable || m_text.Count() == INT_MAX) {
        m_text.Clear();
        return result;
    }
    const int n = m_text.Count();
    if (n == 0) {
        // Nothing to show: the table stays as it is, and so does its file.
        ChosenFileIsEmpty = true;
        result.outcome = LoadOutcome::Empty;
        return result;
    }

    if (hooks.filling)
        hooks.filling();
    m_folder = folder;
    m_name = name;
    const auto emptied = [&] {
        ClearCells();
        // An emptied table starts a new history.
        ForgetHistory();
        if (hooks.emptied)
            hooks.emptied();
    };
    const QByteArrayView text = m_text.Text();
    csv::RecordReader reader(text);
    int &records = result.records;
    bool cut = false;
    try {
        SetColCount(100);
        SetRowCount(100);
        emptied();
        // A row per line is room enough: a record takes at least one line.
        SetRowCount(n);
        emptied();
        // Rows refer to their fields in the file's text.
        m_store.ShareText(m_text.Text());

        // Longest measure seen so far per column; a width is set only when it grows.
        std::array<int, 256> widest{};
        int headerFields = 0;
        while (reader.Next()) {
            if (hooks.step)
                hooks.step(reader.NextLine(), n);
            const int record = ++records;   // fills row record - 1
            if (record < n)
                m_store.SetLabelled(record, true);
            bool recordCut = false;
            int count = feedtext::RecordFields(reader, feedtext::kMaxFields, recordCut);
            const QByteArrayView *fields = reader.FieldArray();
            const bool unclosed = reader.End() == csv::RecordEnd::UnclosedQuote;
            // A value whose quote is never closed would swallow the rest of
            // the file: the row keeps the fields before it.
            if (unclosed)
                count = std::min(count, reader.FieldCount() - 1);
            cut = cut || recordCut;
            if (record == 1) {
                m_store.SetRowUtf8(0, fields, count);
                for (int i = 1; i <= count; ++i) {
                    // Capped like the measure of values, so that a long line
                    // taken for a header still leaves columns to see.
                    const int chars = int(std::min<qsizetype>(feedtext::Utf16Length(fields[i - 1]), kMaxMeasure));
                    SetColWidth(i, 8 * chars + 8);
                    widest[size_t(i)] = chars;
                }
                headerFields = count;
                // At least one field, also when a broken quote took the first.
                SetColCount(1 + std::max(count, 1));
                if (unclosed)
                    throw BrokenRecord();
                continue;
            }
            const int kept = std::min(count, headerFields);
            m_store.SetRowUtf8(record - 1, fields, kept);
            for (int i = 1; i <= kept; ++i) {
                const QByteArrayView f = fields[i - 1];
                // The measure never exceeds the byte count, so a field no longer
                // than the column's maximum cannot widen it.
                if (f.size() <= widest[size_t(i)])
                    continue;
                const int b = codepage::Cp932MeasureUtf8(f);
                if (b > widest[size_t(i)]) {
                    widest[size_t(i)] = b;
                    SetColWidth(i, DataWidth(b));
                }
            }
            for (int i = kept + 1; i <= count; ++i) {
                if (!fields[i - 1].isEmpty())
                    throw BrokenRecord();
            }
            if (unclosed)
                throw BrokenRecord();
        }
        // Records with quoted line breaks leave rows over at the end.
        SetRowCount(std::max(records, 1));
    } catch (...) {
        TableIsComplete = false;
        ForgetHistory();
        // The rows below the broken record stand for the lines not read.
        const qsizetype linesLeft = std::max<qsizetype>(n - (reader.NextLine() - 1), 0);
        SetRowCount(std::max(int(std::min<qsizetype>(records + linesLeft, n)), 2));
        NotifyAllChanged();
        result.outcome = LoadOutcome::Broken;
        return result;
    }
    TableIsComplete = !cut;
    NotifyAllChanged();
    result.outcome = LoadOutcome::Loaded;
    return result;
}
