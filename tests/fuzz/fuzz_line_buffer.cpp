// The line buffer's reading of a file in each encoding (UTF-8, UTF-16 LE and
// BE, the ANSI code page, and by byte order mark), from a real file.
// Properties: a UTF-8 read succeeds exactly when the bytes after an optional
// mark are well-formed UTF-8 (Qt's own decoder is the judge), and a failed
// read leaves the buffer as it was; the lines are the decoded text cut at CR
// LF, CR and LF, where one final line break makes no empty line; a UTF-8
// read keeps every line's bytes as they were; reading by mark equals reading
// in the encoding the mark names; and saving in any encoding and reading back
// gives the same lines.
//
// fuzz-options: -max_len=65536
#include "fuzz_support.h"

#include "io/code_page.h"
#include "io/line_buffer.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

namespace {

using Encoding = LineBuffer::Encoding;

QString FilePath(const QString &name)
{
    static QTemporaryDir dir;
    return dir.filePath(name);
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

bool Starts(const QByteArray &bytes, const char *mark)
{
    return bytes.startsWith(QByteArrayView(mark));
}

// Decodes with Qt's decoder, keeping any U+FEFF that is part of the text.
QString Decode(QStringDecoder::Encoding encoding, QByteArrayView bytes, bool *error = nullptr)
{
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    if (error)
        *error = decoder.hasError();
    return text;
}

// The lines of a text: CR LF, CR and LF end a line; a break after the last
// line makes no empty line; an empty text has no line. Each line as the
// buffer keeps it (UTF-8, so a lone surrogate reads back replaced).
QStringList LinesOf(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    if (text.isEmpty())
        return {};
    if (text.endsWith(u'\n'))
        text.chop(1);
    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        line = fuzz::Text(line.toUtf8());
    return lines;
}

QStringList LinesIn(const LineBuffer &buffer)
{
    QStringList out;
    for (int i = 0; i < buffer.Count(); ++i)
        out << buffer[i];
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto encoding = Encoding(data[0] % 5);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QString path = FilePath(QStringLiteral("in.txt"));
    WriteFile(path, bytes);

    // What the file should read as, and whether it can be read at all.
    bool valid = true;
    Encoding named = encoding;
    if (encoding == Encoding::ByMark)
        named = Starts(bytes, "\xEF\xBB\xBF") ? Encoding::Utf8
              : Starts(bytes, "\xFF\xFE")     ? Encoding::Utf16LE
              : Starts(bytes, "\xFE\xFF")     ? Encoding::Utf16BE
                                              : Encoding::Ansi;
    QString text;
    switch (named) {
    case Encoding::Utf8: {
        bool error = false;
        text = Decode(QStringDecoder::Utf8, QByteArrayView(bytes).sliced(Starts(bytes, "\xEF\xBB\xBF") ? 3 : 0), &error);
        valid = !error;
        break;
    }
    case Encoding::Utf16LE:
        text = Decode(QStringDecoder::Utf16LE, QByteArrayView(bytes).sliced(Starts(bytes, "\xFF\xFE") ? 2 : 0));
        break;
    case Encoding::Utf16BE:
        text = Decode(QStringDecoder::Utf16BE, QByteArrayView(bytes).sliced(Starts(bytes, "\xFE\xFF") ? 2 : 0));
        break;
    default:
        text = codepage::DecodeAnsi(bytes);
        break;
    }
    const QStringList want = LinesOf(text);

    LineBuffer buffer;
    buffer.Add(QStringLiteral("kept"));
    const bool read = buffer.LoadFromFile(path, encoding);
    FUZZ_CHECK(read == valid, fuzz::Show(bytes));
    if (!read) {
        FUZZ_CHECK(buffer.Count() == 1 && buffer[0] == QStringLiteral("kept"));
        return 0;
    }
    FUZZ_CHECK(LinesIn(buffer) == want, fuzz::Show(bytes));
    if (named == Encoding::Utf8) {
        for (int i = 0; i < buffer.Count(); ++i)
            FUZZ_CHECK(buffer.Utf8At(i) == QByteArrayView(want[i].toUtf8()), fuzz::Show(bytes));
    }
    if (encoding == Encoding::ByMark) {
        LineBuffer direct;
        FUZZ_CHECK(direct.LoadFromFile(path, named));
        FUZZ_CHECK(LinesIn(direct) == want);
    }

    // Saved and read back, in every encoding, the lines stay the same. The
    // bytes SaveToFile writes are written here without its safe replacement,
    // whose flush to the disk would cost more than all the rest.
    for (const Encoding out : {Encoding::Utf8, Encoding::Utf16LE, Encoding::Utf16BE, Encoding::Ansi}) {
#ifdef Q_OS_WIN
        // The system's code page cannot hold every character.
        if (out == Encoding::Ansi)
            continue;
#endif
        const QString saved = FilePath(QStringLiteral("out.txt"));
        WriteFile(saved, buffer.ToBytes(out));
        LineBuffer again;
        FUZZ_CHECK(again.LoadFromFile(saved, out));
        QStringList back = want;
        // Written without a mark, a U+FEFF that starts the text reads as one.
        if (out == Encoding::Ansi && !back.isEmpty() && back[0].startsWith(QChar(0xFEFF)))
            back[0].remove(0, 1);
        FUZZ_CHECK(LinesIn(again) == back, "saved in encoding " + std::to_string(int(out)) + ": " + fuzz::Show(bytes));
        if (out != Encoding::Ansi) {
            LineBuffer byMark;
            FUZZ_CHECK(byMark.LoadFromFile(saved, Encoding::ByMark));
            FUZZ_CHECK(LinesIn(byMark) == want, "by mark, saved in encoding " + std::to_string(int(out)));
        }
    }
    return 0;
}
