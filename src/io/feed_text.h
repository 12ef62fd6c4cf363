// Feed records as UTF-8 bytes: the fields the loader takes from a record, the
// measures its column widths need, and the trimming the save applies. Working
// on the file's bytes keeps a million-line file from turning into a million
// strings.
#pragma once

#include "io/csv_reader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace feedtext {

// Most fields the loader takes from one line.
inline constexpr int kMaxFields = 50;

// How many fields the loader takes from the record reader has just read, at
// most max: reader.FieldArray()[0] is field 1, each a value without its
// quotes. For a record without quotes these are exactly the fields that
// reading CsvFieldOrEnd(line, 1), (line, 2), ... gives before its end mark:
// an empty field after the last comma is the end of the record, and a field
// that reads exactly "<!>" cannot be told from the end mark, so it ends the
// record. cut is set when a non-empty value was left out (a "<!>" field,
// anything after it, or non-empty fields past max).
int RecordFields(const csv::RecordReader &reader, int max, bool &cut);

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
