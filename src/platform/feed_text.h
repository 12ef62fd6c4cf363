// Feed lines as UTF-8 bytes: the loader's splitting of a line into the fields
// it takes, the measures its column widths need, and the trimming the save
// applies. Working on the bytes of the line buffer keeps a million-line file
// from turning into a million strings.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace feedtext {

// Most fields the loader takes from one line.
inline constexpr int kMaxFields = 50;

// Splits line into the fields that reading CsvFieldOrEnd(line, 1), (line, 2),
// ... up to index max gives before its end mark: fields[0] is field 1. A field
// that reads exactly "<!>" cannot be told from the end mark, so it ends the
// line. Returns the number of fields. cut is set when a non-empty part of the
// line was left out (a "<!>" field, anything after it, or non-empty fields past
// max).
int SplitLine(QByteArrayView line, QByteArrayView *fields, int max, bool &cut);

// Length of UTF-8 text in UTF-16 code units, as the header width rule counts
// characters.
qsizetype Utf16Length(QByteArrayView utf8);

// The text without the characters of code 32 or less at either end. In UTF-8
// those are single bytes that never occur inside a multi-byte character, so
// trimming bytes trims characters.
inline QByteArrayView TrimmedUtf8(QByteArrayView utf8)
{
    const char *b = utf8.data();
    const char *e = b + utf8.size();
    while (b < e && static_cast<unsigned char>(*b) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(e[-1]) <= 32)
        --e;
    return QByteArrayView(b, e - b);
}

// folder joined with name by the native separator, without doubling the
// separator of a volume's root.
QString JoinPath(const QString &folder, const QString &name);

} // namespace feedtext
