// A feed file on the loader's way into the table: its bytes read from a real
// file, the encoding they are written in found and turned into UTF-8, the
// lines counted, and the fields of each record taken as the loader takes
// them. Properties: the file reads back byte for byte; text found to be UTF-8
// stays where it is (the start steps over a byte order mark), text found to
// be UTF-16 turns back into the same UTF-16, text found to be Shift_JIS is
// what the lenient decoder makes of it with no character it could not map,
// and whatever is not found stays untouched; every text handed on is valid
// UTF-8; the line count is that of the bytes read one by one, for the count
// and for the line buffer; and the loader's fields of a record are the
// reader's own, up to 50, ending only at a field "<!>", with the cut flag set
// exactly when a non-empty value was left out.
//
// fuzz-options: -max_len=16384
#include "fuzz_support.h"

#include "io/code_page.h"
#include "io/csv_reader.h"
#include "io/feed_file.h"
#include "io/feed_text.h"
#include "io/line_buffer.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

namespace {

qsizetype LinesByteByByte(QByteArrayView text)
{
    qsizetype lines = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++lines;
    }
    return lines + (!text.isEmpty() && text.back() != '\n' && text.back() != '\r' ? 1 : 0);
}

void CheckEncoding(const QByteArray &file, const QByteArray &bytes, qsizetype start, feedfile::TextKind kind)
{
    const auto what = [&] { return fuzz::Show(file); };
    const bool utf8Mark = file.startsWith("\xEF\xBB\xBF");
    switch (kind) {
    case feedfile::TextKind::Utf8:
        FUZZ_CHECK(bytes == file && start == (utf8Mark ? 3 : 0), what());
        break;
    case feedfile::TextKind::Utf16: {
        const bool little = file.startsWith("\xFF\xFE");
        FUZZ_CHECK(little || file.startsWith("\xFE\xFF"), what());
        FUZZ_CHECK(start == 0, what());
        // Lossless: the text written back as UTF-16 is the file after its mark.
        const QString text = fuzz::Text(bytes);
        QStringEncoder encoder(little ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
        FUZZ_CHECK(QByteArray(encoder.encode(text)) == file.mid(2), what());
        break;
    }
    case feedfile::TextKind::ShiftJis: {
        FUZZ_CHECK(start == 0 && !codepage::IsValidUtf8(file), what());
        const QString lenient = codepage::DecodeCp932(file);
        FUZZ_CHECK(!lenient.contains(QChar(0xFFFD)), what());
        FUZZ_CHECK(bytes == lenient.toUtf8(), what());
        break;
    }
    case feedfile::TextKind::Unknown:
        FUZZ_CHECK(bytes == file, what());
        return;
    }
    FUZZ_CHECK(codepage::IsValidUtf8(QByteArrayView(bytes).sliced(start)), what());
}

void CheckRecords(QByteArrayView text)
{
    csv::RecordReader reader(text);
    int record = 0;
    while (reader.Next()) {
        ++record;
        const auto where = [&] { return "record " + std::to_string(record) + " of " + fuzz::Show(text); };
        bool cut = false;
        const int count = feedtext::RecordFields(reader, feedtext::kMaxFields, cut);
        int n = reader.FieldCount();
        // The empty field after a final comma is the end of the record.
        if (n > 1 && reader.Field(n - 1).isEmpty())
            --n;
        FUZZ_CHECK(count >= 0 && count <= std::min(n, feedtext::kMaxFields), where());
        for (int i = 0; i < count; ++i) {
            FUZZ_CHECK(reader.FieldArray()[i] == reader.Field(i), where());
            FUZZ_CHECK(reader.Field(i) != QByteArrayView("<!>"), where());
        }
        if (count < std::min(n, feedtext::kMaxFields))
            FUZZ_CHECK(reader.Field(count) == QByteArrayView("<!>"), where());
        bool leftOut = false;
        for (int i = count; i < n; ++i)
            leftOut = leftOut || !reader.Field(i).isEmpty();
        FUZZ_CHECK(cut == leftOut, where());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stop_times.txt"));
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(file) != file.size())
            return 0;
    }
    QByteArray bytes;
    FUZZ_CHECK(feedfile::ReadWholeFile(path, bytes), "an existing file");
    FUZZ_CHECK(bytes == file, fuzz::Show(file));

    qsizetype start = -1;
    const feedfile::TextKind kind = feedfile::ToUtf8Text(bytes, start);
    CheckEncoding(file, bytes, start, kind);
    if (kind == feedfile::TextKind::Unknown)
        return 0;

    const QByteArrayView text = QByteArrayView(bytes).sliced(start);
    const qsizetype lines = LinesByteByByte(text);
    FUZZ_CHECK(feedfile::CountLines(text) == lines, fuzz::Show(text));
    LineBuffer memo;
    memo.SetUtf8Text(QByteArray(bytes), start);
    FUZZ_CHECK(memo.Count() == lines && memo.Text() == text, fuzz::Show(text));

    CheckRecords(text);
    return 0;
}
