// A feed file as the loader takes it: its bytes read whole, and turned into
// UTF-8 text from whichever encoding they turn out to be written in.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace feedfile {

// The one test of a UTF-8 byte order mark at the start of a file, and of a
// UTF-16 one (either byte order).
inline bool StartsWithUtf8Mark(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF");
}
inline QByteArrayView WithoutUtf8Mark(QByteArrayView bytes)
{
    return StartsWithUtf8Mark(bytes) ? bytes.sliced(3) : bytes;
}
inline bool StartsWithUtf16Mark(QByteArrayView bytes)
{
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

// Told how far a long read or check has come (done out of total); may let the
// window's events run.
using Progress = std::function<void(qint64 done, qint64 total)>;

// A big file is read, and its UTF-8 checked, in parts of this size, with the
// progress told after each.
inline constexpr qint64 kPart = qint64(8) << 20;

// Reads the whole file into bytes; false when it cannot be opened or read. A
// big file's progress is told as done out of twice its size: the reading is
// the first half of taking it in, the check of its text the second.
bool ReadWholeFile(const QString &path, QByteArray &bytes, const Progress &progress = {});

// What the bytes of a file were found to be.
enum class TextKind {
    Utf8,       // UTF-8, with or without its byte order mark
    Utf16,      // UTF-16 in the order its byte order mark gives
    ShiftJis,   // not UTF-8, but well-formed code page 932
    Unknown,    // none of these: the file cannot be read as text
};

// Finds what bytes are written in and leaves them as UTF-8 text from start
// on. UTF-8 stays where it is (start steps over a byte order mark); UTF-16
// and code page 932 are decoded into bytes in place of the file's. Only the
// file's first byte order mark is skipped: one further inside is text. For
// Unknown, bytes stay as they were.
// A UTF-8 check of a big file tells its progress as the second half of
// taking the file in.
TextKind ToUtf8Text(QByteArray &bytes, qsizetype &start, const Progress &progress = {});

// Whether text is well-formed UTF-8, checked a part at a time with the
// progress told after each part of a big text (as the second half of taking
// it in).
bool IsValidUtf8(QByteArrayView text, const Progress &progress = {});

// The number of lines of text as a line buffer splits it: at CR LF, CR and
// LF; a line end at the very end adds no empty line.
// A big text is counted in parts, with the progress told after each (as done
// out of the text's size).
qsizetype CountLines(QByteArrayView text, const Progress &progress = {});

} // namespace feedfile
