// A feed file on its way into the table: read as UTF-8 from a real file, cut
// into lines, every line split by the comma rule of the line tools. Properties:
// the byte-span splitting of a line's bytes gives exactly the fields that
// CsvFieldOrEnd gives on its text, up to 50 and up to the end mark; and every
// field's character count, trimmed form and code page 932 measure, taken on
// its bytes, equal those taken on its text.
//
// fuzz-options: -max_len=65536
#include "fuzz_support.h"

#include "io/code_page.h"
#include "io/feed_text.h"
#include "io/line_buffer.h"
#include "tools/line_tools.h"

#include <QFile>
#include <QTemporaryDir>


namespace {

QString Trimmed(QString text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= 32)
        ++b;
    while (e > b && text[e - 1].unicode() <= 32)
        --e;
    return text.mid(b, e - b);
}

void CheckLine(QByteArrayView line)
{
    const QString text = fuzz::Text(line);
    for (int i = 1; i <= feedtext::kMaxFields; ++i) {
        qsizetype begin = 0, end = 0;
        const bool found = CsvFieldSpan(line.data(), line.size(), i, begin, end);
        const QString expected = CsvFieldOrEnd(text, i);
        FUZZ_CHECK(found == (expected != kCsvEndMark || (found && fuzz::Text(line.sliced(begin, end - begin)) == kCsvEndMark)),
                   "field " + std::to_string(i) + " of " + fuzz::Show(line));
        if (!found)
            break;
        const QByteArrayView f = line.sliced(begin, end - begin);
        const QString field = fuzz::Text(f);
        FUZZ_CHECK(expected == field, "field " + std::to_string(i) + " of " + fuzz::Show(line));

        FUZZ_CHECK(feedtext::Utf16Length(f) == field.size(), fuzz::Show(f));
        FUZZ_CHECK(fuzz::Text(feedtext::TrimmedUtf8(f)) == Trimmed(field), fuzz::Show(f));
        FUZZ_CHECK(codepage::Cp932MeasureUtf8(f) == codepage::Cp932Measure(field), fuzz::Show(f));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stop_times.txt"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    LineBuffer lines;
    if (!lines.LoadFromFile(path, LineBuffer::Encoding::Utf8))
        return 0;   // not UTF-8: the loader shows its message and reads nothing
    for (int i = 0; i < lines.Count(); ++i)
        CheckLine(lines.Utf8At(i));
    return 0;
}
