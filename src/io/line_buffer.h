// A list of text lines read from and written to files: the hidden buffers that
// loading, saving, copying and the help table work through.
//
// A buffer read from a file keeps the file's text as it was read, line ends
// included, and nothing per line: lines are found in the text when they are
// asked for, in order at the cost of reading them, and an index of where the
// lines begin is made only the first time a caller jumps around. The text can
// be shared (Text()) with whatever else needs the file's bytes, the feed
// table's rows in particular, so a million-line file is held once.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <vector>

class LineBuffer
{
public:
    enum class Encoding {
        Utf8,      // byte order mark EF BB BF written, skipped when read
        Utf16LE,   // FF FE
        Utf16BE,   // FE FF
        Ansi,      // the system's code page, no byte order mark
        ByMark,    // read only: by the byte order mark, else as Ansi text
    };
    // Told how far a long read has come (done out of total); may let the
    // window's events run.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    void Clear();
    void Add(const QString &line);
    void AddUtf8(QByteArrayView line);
    int Count() const { return m_count; }
    QString operator[](int i) const;
    QByteArrayView Utf8At(int i) const;

    // The buffer's UTF-8 text: for a buffer read from a file, the text as
    // read (without a byte order mark), line ends included; for a buffer made
    // with Add, each line followed by an LF. Lines are views into it.
    const QByteArray &Text() const { return m_text; }

    // Reads the whole file and splits it at CR LF, CR and LF. On any failure
    // (missing, unreadable, bytes invalid in the encoding) the buffer keeps
    // what it held and false comes back. A big file is read in parts, with
    // progress told after each.
    bool LoadFromFile(const QString &path, Encoding encoding, const Progress &progress = {});
    // Replaces the lines by those of text (already decoded).
    void SetText(QStringView text);
    // Replaces the lines by those of UTF-8 text from `from` on, splitting the
    // bytes in place: a loader that has read a file's bytes hands them over
    // without a second copy.
    // The lines of a big text are counted in parts, with progress told after
    // each.
    void SetUtf8Text(QByteArray &&text, qsizetype from = 0, const Progress &progress = {});
    // Writes the encoding's byte order mark (none for Ansi), then every line
    // followed by CR LF. The old file is replaced only once the new one is
    // complete.
    bool SaveToFile(const QString &path, Encoding encoding) const;
    QByteArray ToBytes(Encoding encoding) const;

private:
    // Takes text whose lines end at CR LF, CR or LF; it has count lines.
    void TakeText(QByteArray &&text, int count);
    // For Add: lines one after the other, each followed by one LF, with the
    // start of each line kept (a line may hold line breaks of its own).
    void MakeListed();
    qsizetype LineEnd(qsizetype from) const;
    qsizetype NextLineStart(qsizetype end) const;
    void BuildIndex() const;

    QByteArray m_text;
    int m_count = 0;
    // Listed lines (made with Add): line i is [m_starts[i], m_starts[i + 1] - 1).
    bool m_listed = true;
    std::vector<qsizetype> m_starts{0};
    // Read text: the line found last, and where the next CR and LF are, so
    // reading lines in order scans the text once.
    mutable int m_line = -1;
    mutable qsizetype m_lineBegin = 0;
    mutable qsizetype m_lineEnd = 0;
    mutable qsizetype m_nextCr = -1;
    mutable qsizetype m_nextLf = -1;
    // Read text: where each line begins, made when a caller first jumps.
    mutable std::vector<qsizetype> m_index;
};
