// A list of text lines read from and written to files: the hidden buffers that
// loading, saving, copying and the help table work through. Lines are kept as
// UTF-8 in one block, so a million-line file costs little more than its size.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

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

    void Clear();
    void Add(const QString &line);
    void AddUtf8(QByteArrayView line);
    int Count() const { return int(m_starts.size()) - 1; }
    QString operator[](int i) const;
    QByteArrayView Utf8At(int i) const
    {
        return QByteArrayView(m_text.constData() + m_starts[i], m_starts[i + 1] - m_starts[i]);
    }

    // Reads the whole file and splits it at CR LF, CR and LF. On any failure
    // (missing, unreadable, bytes invalid in the encoding) the buffer keeps
    // what it held and false comes back.
    bool LoadFromFile(const QString &path, Encoding encoding);
    // Replaces the lines by those of text (already decoded).
    void SetText(QStringView text);
    // Replaces the lines by those of UTF-8 text from `from` on, splitting the
    // bytes in place: a loader that has read a file's bytes hands them over
    // without a second copy.
    void SetUtf8Text(QByteArray &&text, qsizetype from = 0);
    // Writes the encoding's byte order mark (none for Ansi), then every line
    // followed by CR LF. The old file is replaced only once the new one is
    // complete.
    bool SaveToFile(const QString &path, Encoding encoding) const;
    QByteArray ToBytes(Encoding encoding) const;

private:
    void SplitUtf8(QByteArray &&bytes, qsizetype from);

    QByteArray m_text;                    // the lines back to back, no line ends
    std::vector<qsizetype> m_starts{0};   // line i is [m_starts[i], m_starts[i + 1])
};
