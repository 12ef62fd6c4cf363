// Small text routines shared by every command: the program's folder, row labels
// and the comma splitting of feed lines.
#pragma once

#include <QString>
#include <QStringView>

// The folder of the running program, ending in the native separator.
QString ExeDir();

// value in decimal, padded on the left to width: style 2 pads with blanks,
// style 3 with the half-width middle dot, every other style with zeros.
// The text is never cut.
QString PadNumber(int value, int width, int style);

// Field index (counted from 1) of a comma-separated line; empty when missing.
QString CsvField(const QString &line, int index);

// Like CsvField, but answers a missing field with the end mark "<!>". An empty
// field after a final comma counts as the end.
QString CsvFieldOrEnd(const QString &line, int index);

inline constexpr QStringView kCsvEndMark = u"<!>";

// Where field index of line lies, as [begin, end) in code units; false when the
// line has no such field in CsvFieldOrEnd's sense. Templated so that the loader
// can split UTF-8 bytes with exactly the same rules.
template <typename Char>
bool CsvFieldSpan(const Char *s, qsizetype n, int index, qsizetype &begin, qsizetype &end)
{
    if (index < 1)
        return false;
    qsizetype start = 0;
    int count = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        if (i == n || s[i] == Char(',')) {
            if (++count == index) {
                begin = start;
                end = i;
                return true;
            }
            start = i + 1;
            // The next field would start past the line's last character.
            if (start >= n)
                return false;
        }
    }
    return false;
}
