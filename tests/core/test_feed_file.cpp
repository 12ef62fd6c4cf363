// A feed file's bytes turned into UTF-8 text: what they are found to be
// written in, the strict reading of code page 932, byte order marks inside
// the text, and the line count the loader sizes the table by.
#include "io/code_page.h"
#include "io/csv_reader.h"
#include "io/feed_file.h"
#include "io/line_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QStringEncoder>
#include <QTemporaryDir>

#include <ostream>

void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

using Kind = feedfile::TextKind;

QByteArray Utf16(QStringView text, bool bigEndian)
{
    QStringEncoder encoder(bigEndian ? QStringEncoder::Utf16BE : QStringEncoder::Utf16LE);
    return QByteArray(bigEndian ? "\xFE\xFF" : "\xFF\xFE", 2) + QByteArray(encoder.encode(text));
}

TEST(FeedFile, FindsWhatTheBytesAreWrittenIn)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        Kind kind;
        QString text;   // the UTF-8 text from start on, as characters
    } cases[] = {
        {"utf-8", "a,b\n中央\n", Kind::Utf8, QStringLiteral("a,b\n中央\n")},
        {"utf-8 with its mark", "\xEF\xBB\xBF" "a\n", Kind::Utf8, "a\n"},
        {"a second mark is text", "\xEF\xBB\xBF\xEF\xBB\xBF" "a", Kind::Utf8, QStringLiteral("\uFEFFa")},
        {"empty", "", Kind::Utf8, ""},
        {"ascii with NUL", QByteArray("a\0b", 3), Kind::Utf8, QString::fromUtf16(u"a\u0000b", 3)},
        // 中央 ① ㈱ 髙 and the byte 0x5C in code page 932.
        {"shift_jis", "\x92\x86\x89\x9B,\x87\x40\x87\x8A\xFB\xFC\x5C\n", Kind::ShiftJis,
         QStringLiteral("中央,①㈱髙\\\n")},
        {"half-width katakana", "\xB6\xC0\xC5", Kind::ShiftJis, QStringLiteral("ｶﾀﾅ")},
        {"utf-16le", Utf16(u"a,中\n", false), Kind::Utf16, QStringLiteral("a,中\n")},
        {"utf-16be", Utf16(u"a,中\n", true), Kind::Utf16, QStringLiteral("a,中\n")},
        {"utf-16 with a second mark", Utf16(u"\uFEFFa", false), Kind::Utf16, QStringLiteral("\uFEFFa")},
        {"utf-16 mark only", "\xFF\xFE", Kind::Utf16, ""},
        {"utf-16, odd byte count", QByteArray("\xFF\xFE" "a\0b", 5), Kind::Unknown, ""},
        {"utf-16, lone surrogate", QByteArray("\xFF\xFE\x00\xD8" "a\0", 6), Kind::Unknown, ""},
        {"lead byte at the end", "\x92\x86\x92", Kind::Unknown, ""},
        {"bytes no code page uses", "a\x80", Kind::Unknown, ""},
        {"bad trail byte", "\x92\x20", Kind::Unknown, ""},
        {"unassigned pair", "\x85\x40", Kind::Unknown, ""},
    };
    for (const auto &c : cases) {
        QByteArray bytes = c.bytes;
        qsizetype start = -1;
        EXPECT_EQ(feedfile::ToUtf8Text(bytes, start), c.kind) << c.name;
        if (c.kind == Kind::Unknown) {
            EXPECT_EQ(bytes, c.bytes) << c.name;
            continue;
        }
        EXPECT_EQ(codepage::FromUtf8(QByteArrayView(bytes).sliced(start)), c.text) << c.name;
    }
}

TEST(FeedFile, Cp932IsReadStrictly)
{
    QString out = QStringLiteral("kept");
    EXPECT_FALSE(codepage::DecodeCp932Strictly("\x81", out));
    EXPECT_EQ(out, QStringLiteral("kept"));
    EXPECT_TRUE(codepage::DecodeCp932Strictly("\x82\xA0\x5C\x7E", out));
    EXPECT_EQ(out, QStringLiteral("あ\\~"));
    // What the strict reading accepts, the encoder gives back the same bytes.
    const QString text = QStringLiteral("中央公民館前①㈱髙ｶﾀｶﾅ\\");
    QStringEncoder encoder("Shift_JIS");
    const QByteArray bytes = encoder.encode(text);
    ASSERT_FALSE(encoder.hasError());
    ASSERT_TRUE(codepage::DecodeCp932Strictly(bytes, out));
    EXPECT_EQ(out, text);
}

TEST(FeedFile, Cp932KeepsEveryByteBelow0x80)
{
    // Alone, between two-byte characters and after half-width katakana: the
    // control characters 0x1A, 0x1C and 0x7F included.
    for (int b = 0; b < 0x80; ++b) {
        const char c = char(b);
        const QString want = QChar(char16_t(b));
        const struct
        {
            QByteArray bytes;
            QString text;
        } placings[] = {
            {QByteArray(1, c), want},
            {QByteArray("\x92\x86") + c + "\x89\x9B", QStringLiteral("中") + want + QStringLiteral("央")},
            {QByteArray("\xB1") + c, QStringLiteral("ｱ") + want},
        };
        for (const auto &p : placings) {
            EXPECT_EQ(codepage::DecodeCp932(p.bytes), p.text) << "byte " << b;
            QString strict;
            ASSERT_TRUE(codepage::DecodeCp932Strictly(p.bytes, strict)) << "byte " << b;
            EXPECT_EQ(strict, p.text) << "byte " << b;
        }
    }
    // What the loader's question reads: a DEL stays a DEL, and the file's
    // other control characters stay what they were.
    QByteArray file("a,b\r\n1,\x92\x86\x7F\x89\x9B\x1A\x1C\r\n");
    qsizetype start = -1;
    ASSERT_EQ(feedfile::ToUtf8Text(file, start), feedfile::TextKind::ShiftJis);
    EXPECT_EQ(QString::fromUtf8(file), QStringLiteral("a,b\r\n1,中\u007F央\u001A\u001C\r\n"));
}

TEST(FeedFile, Cp932SubstitutesWhatItCannotRead)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString lenient;
    };
    const Case cases[] = {
        {"lead byte at the end", "a\x82", QStringLiteral("a\u001A")},
        {"lead byte before a control character", "\x82\x1A", QStringLiteral("\u001A\u001A")},
        {"lead byte before a line feed", "\x82\n", QStringLiteral("\u001A\n")},
        {"unused byte", "\x80x", QStringLiteral("\u001Ax")},
        {"unassigned pair", "\x85\x40x", QStringLiteral("\uFFFDx")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(codepage::DecodeCp932(c.bytes), c.lenient) << c.name;
        QString out = QStringLiteral("kept");
        EXPECT_FALSE(codepage::DecodeCp932Strictly(c.bytes, out)) << c.name;
        EXPECT_EQ(out, QStringLiteral("kept")) << c.name;
    }
}

TEST(FeedFile, ByteOrderMarksInsideTextAreKept)
{
    EXPECT_EQ(codepage::FromUtf8(""), QString());
    EXPECT_EQ(codepage::FromUtf8("x"), QStringLiteral("x"));
    EXPECT_EQ(codepage::FromUtf8("\xEF\xBB\xBFx"), QStringLiteral("\uFEFFx"));
    EXPECT_EQ(codepage::FromUtf8("\xEF\xBB\xBF\xEF\xBB\xBF"), QStringLiteral("\uFEFF\uFEFF"));
    EXPECT_EQ(codepage::FromUtf8("\xEF\xBB"), QString::fromUtf8("\xEF\xBB"));
    EXPECT_EQ(QStringLiteral("\uFEFFx").toUtf8(), QByteArray("\xEF\xBB\xBFx"));

    // A line buffer hands out a line that starts with a mark as it is.
    LineBuffer buffer;
    buffer.SetUtf8Text(QByteArray("\xEF\xBB\xBF" "a\n\xEF\xBB\xBF" "b\n"), 3);
    ASSERT_EQ(buffer.Count(), 2);
    EXPECT_EQ(buffer[0], QStringLiteral("a"));
    EXPECT_EQ(buffer[1], QStringLiteral("\uFEFFb"));
}

namespace {

// Lines the plain way: a line ends at CR LF, CR or LF; text after the last
// line end is one more line.
qsizetype LinesByteByByte(QByteArrayView text)
{
    qsizetype lines = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++lines;
    }
    return lines + (!text.isEmpty() && text.back() != '\n' && text.back() != '\r' ? 1 : 0);
}

} // namespace

TEST(FeedFile, CountsLinesAsTheLineBufferSplitsThem)
{
    const QByteArray texts[] = {"", "a", "a\n", "a\n\n", "\n", "\r\n", "\r", "\r\r\n", "a\rb\nc\r\nd", "a\r\n\r\n",
                                "\"x\ny\"\n", QByteArray(5, '\n') + "z"};
    for (const QByteArray &text : texts) {
        LineBuffer buffer;
        buffer.SetUtf8Text(QByteArray(text));
        EXPECT_EQ(feedfile::CountLines(text), LinesByteByByte(text)) << text.toStdString();
        EXPECT_EQ(buffer.Count(), LinesByteByByte(text)) << text.toStdString();
    }
    // Line ends at every place of the eight-byte steps the count takes, a CR
    // LF pair across two of them included.
    const char alphabet[] = {'a', '\r', '\n'};
    unsigned seed = 7;
    for (int round = 0; round < 2000; ++round) {
        QByteArray text;
        const int size = round % 40;
        for (int i = 0; i < size; ++i) {
            seed = seed * 1103515245u + 12345u;
            text += alphabet[(seed >> 16) % 3];
        }
        ASSERT_EQ(feedfile::CountLines(text), LinesByteByByte(text)) << QByteArray(text).replace('\r', "<CR>").replace('\n', "<LF>").toStdString();
    }
}

TEST(FeedFile, CountsABigTextInPartsWithProgress)
{
    // A CR LF pair across the end of the first part, and a lone CR at the
    // end of the second, count as one line end each.
    QByteArray text(3 * feedfile::kPart, 'a');
    text[feedfile::kPart - 1] = '\r';
    text[feedfile::kPart] = '\n';
    text[2 * feedfile::kPart - 1] = '\r';
    text[2 * feedfile::kPart] = 'b';
    text[100] = '\n';
    std::vector<qint64> told;
    EXPECT_EQ(feedfile::CountLines(text, [&](qint64 done, qint64 total) {
                  EXPECT_EQ(total, text.size());
                  told.push_back(done);
              }),
              4);
    EXPECT_EQ(LinesByteByByte(text), 4);
    ASSERT_GE(told.size(), 3u);
    EXPECT_EQ(told.back(), text.size());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
}

TEST(FeedFile, ReadsWholeFilesAndFailsOnMissingOnes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    QByteArray bytes = "old";
    EXPECT_FALSE(feedfile::ReadWholeFile(path, bytes));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray content = QByteArray(100000, 'x') + "end";
    file.write(content);
    file.close();
    EXPECT_TRUE(feedfile::ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, content);
}

} // namespace
