// A feed file on its way into the table: read as UTF-8 from a real file, cut
// into lines, every line split into the fields the loader takes. Properties:
// the split of a line's bytes gives exactly the fields that CsvFieldOrEnd
// gives on its text, up to 50 and up to the end mark; it reports a cut
// exactly when a non-empty part of the line was left out; the byte-span
// splitting shared with the line tools agrees; and every field's character
// count, trimmed form and code page 932 measure, taken on its bytes, equal
// those taken on its text.
//
// fuzz-options: -max_len=65536
#include "fuzz_support.h"

#include "platform/code_page.h"
#include "platform/feed_text.h"
#include "platform/line_buffer.h"
#include "tools/line_tools.h"

#include <QFile>
#include <QTemporaryDir>

#include <array>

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
    std::array<QByteArrayView, feedtext::kMaxFields> fields;
    bool cut = false;
    const int count = feedtext::SplitLine(line, fields.data(), feedtext::kMaxFields, cut);
    FUZZ_CHECK(count >= 0 && count <= feedtext::kMaxFields);

    for (int i = 1; i <= count; ++i) {
        const QByteArrayView f = fields[size_t(i - 1)];
        const QString field = fuzz::Text(f);
        FUZZ_CHECK(CsvFieldOrEnd(text, i) == field && field != kCsvEndMark,
                   "field " + std::to_string(i) + " of " + fuzz::Show(line));
        qsizetype begin = 0, end = 0;
        FUZZ_CHECK(CsvFieldSpan(line.data(), line.size(), i, begin, end) && line.sliced(begin, end - begin) == f);

        FUZZ_CHECK(feedtext::Utf16Length(f) == field.size(), fuzz::Show(f));
        FUZZ_CHECK(fuzz::Text(feedtext::TrimmedUtf8(f)) == Trimmed(field), fuzz::Show(f));
        FUZZ_CHECK(codepage::Cp932MeasureUtf8(f) == codepage::Cp932Measure(field), fuzz::Show(f));
    }
    // The line ends where the split stopped.
    if (count < feedtext::kMaxFields)
        FUZZ_CHECK(CsvFieldOrEnd(text, count + 1) == kCsvEndMark, fuzz::Show(line));

    // Left out: any non-empty comma-separated part after the fields taken.
    const QStringList parts = text.split(u',');
    bool leftOut = false;
    for (qsizetype j = count; j < parts.size(); ++j)
        leftOut = leftOut || !parts[j].isEmpty();
    FUZZ_CHECK(cut == leftOut, fuzz::Show(line));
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
