// The feed reader's records with the double-quote rules of CSV, on any bytes.
// Properties: the records follow one another through the whole text (each
// one's raw bytes are the text from where it began, its line end comes
// next, and the last one ends at the text's end), so no byte is skipped and
// reading always ends; a record covers one line plus one per line break
// inside its quotes, and the next record's line follows from that; a quote
// left open happens only in the last record; an unquoted value holds no
// comma or line end; a line without any quote reads as its comma-separated
// parts; and writing every record's values back with quotes where they need
// them reads back as the same records, values and all.
//
// fuzz-options: -max_len=65536
#include "fuzz_support.h"

#include "io/csv_reader.h"

#include <QByteArrayList>

#include <vector>

namespace {

int LineBreaks(QByteArrayView raw)
{
    int breaks = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\n' || (raw[i] == '\r' && !(i + 1 < raw.size() && raw[i + 1] == '\n')))
            ++breaks;
    }
    return breaks;
}

using Record = std::vector<QByteArray>;

std::vector<Record> ReadAll(QByteArrayView text)
{
    std::vector<Record> records;
    csv::RecordReader reader(text);
    while (reader.Next()) {
        Record r;
        for (int i = 0; i < reader.FieldCount(); ++i)
            r.push_back(reader.Field(i).toByteArray());
        records.push_back(r);
    }
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char *>(data), qsizetype(size));
    csv::RecordReader reader(text);
    std::vector<Record> records;
    qsizetype pos = 0;
    int line = 1;
    while (reader.Next()) {
        // Built only for a failure's message: a text of many records would
        // otherwise spend its time on messages.
        const auto where = [&] { return "record " + std::to_string(records.size() + 1) + " of " + fuzz::Show(text); };
        FUZZ_CHECK(reader.Line() == line, where());
        const QByteArrayView raw = reader.Raw();
        FUZZ_CHECK(raw.data() == text.data() + pos, where());
        FUZZ_CHECK(reader.LineCount() == 1 + LineBreaks(raw), where());
        line += reader.LineCount();
        FUZZ_CHECK(reader.NextLine() == line, where());

        const qsizetype after = pos + raw.size();   // where the record's line end starts
        const qsizetype next = reader.Pos();
        switch (reader.End()) {
        case csv::RecordEnd::LineEnd: {
            const QByteArrayView end = text.sliced(after, next - after);
            FUZZ_CHECK(end == QByteArrayView("\n") || end == QByteArrayView("\r\n") || end == QByteArrayView("\r"), where());
            // A CR alone is a line end only when no LF follows it.
            FUZZ_CHECK(!(end == QByteArrayView("\r") && next < text.size() && text[next] == '\n'), where());
            break;
        }
        case csv::RecordEnd::TextEnd:
        case csv::RecordEnd::UnclosedQuote:
            FUZZ_CHECK(after == text.size() && next == text.size(), where());
            break;
        }
        FUZZ_CHECK(next > pos, where());
        pos = next;

        Record r;
        const bool anyQuote = raw.contains('"');
        for (int i = 0; i < reader.FieldCount(); ++i) {
            const QByteArrayView f = reader.Field(i);
            FUZZ_CHECK(!reader.StrayAfterQuote(i) || reader.Quoted(i), where());
            if (!reader.Quoted(i))
                FUZZ_CHECK(!f.contains(',') && !f.contains('\r') && !f.contains('\n'), where());
            r.push_back(f.toByteArray());
        }
        FUZZ_CHECK(reader.FieldCount() >= 1, where());
        if (!anyQuote) {
            const QList<QByteArray> parts = raw.toByteArray().split(',');
            FUZZ_CHECK(Record(parts.begin(), parts.end()) == r, where());
        }
        records.push_back(r);
        if (reader.End() == csv::RecordEnd::UnclosedQuote)
            FUZZ_CHECK(reader.Pos() == text.size(), where());
    }
    FUZZ_CHECK(pos == text.size(), fuzz::Show(text));
    FUZZ_CHECK(records.size() <= size_t(text.size()) + 1);

    // Written back, every value quoted where it needs it, each record ended
    // by CR LF: the same records.
    QByteArray written;
    for (const Record &r : records) {
        for (size_t i = 0; i < r.size(); ++i) {
            if (i > 0)
                written += ',';
            csv::AppendField(written, r[i]);
        }
        written += "\r\n";
    }
    FUZZ_CHECK(ReadAll(written) == records, fuzz::Show(text) + " written as " + fuzz::Show(written));
    for (const Record &r : records) {
        // One record on its own, without a line end, as a header is split.
        if (r.size() == 1 && r[0].isEmpty())
            continue;   // an empty line writes as no text at all
        QByteArray one;
        for (size_t i = 0; i < r.size(); ++i) {
            if (i > 0)
                one += ',';
            csv::AppendField(one, r[i]);
        }
        FUZZ_CHECK(csv::SplitRecord(one) == r, fuzz::Show(one));
    }
    return 0;
}
