// Reading and writing line buffers: line ends, byte order marks, failures.
#include "io/line_buffer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

QString WriteTemp(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("f.txt"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

QStringList Lines(const LineBuffer &b)
{
    QStringList out;
    for (int i = 0; i < b.Count(); ++i)
        out << b[i];
    return out;
}

struct ReadCase
{
    const char *name;
    QByteArray bytes;
    QStringList lines;
};

TEST(LineBuffer, ReadsEveryLineEndStyle)
{
    const ReadCase cases[] = {
        {"crlf", "a,b\r\nc,d\r\n", {"a,b", "c,d"}},
        {"crlf, no final break", "a,b\r\nc,d", {"a,b", "c,d"}},
        {"two final breaks", "a,b\r\nc,d\r\n\r\n", {"a,b", "c,d", ""}},
        {"lf", "a,b\nc,d\n", {"a,b", "c,d"}},
        {"cr", "a,b\rc,d\r", {"a,b", "c,d"}},
        {"cr then crlf", "a\r\r\nb", {"a", "", "b"}},
        {"mixed", "a\nb\r\nc\rd", {"a", "b", "c", "d"}},
        {"bom", "\xEF\xBB\xBF" "stop_id\r\n", {"stop_id"}},
        {"empty", "", {}},
        {"bom only", "\xEF\xBB\xBF", {}},
        // Only the first mark is the file's; a second one starts the first line.
        {"two marks", "\xEF\xBB\xBF\xEF\xBB\xBF" "a\n\xEF\xBB\xBF" "b", {QStringLiteral("\uFEFFa"), QStringLiteral("\uFEFFb")}},
        {"single break", "\r\n", {""}},
        {"nul kept", QByteArray("a\0b\nc", 5), {QString::fromUtf16(u"a\u0000b", 3), "c"}},
        {"japanese", "中央公民館前\n", {QStringLiteral("中央公民館前")}},
    };
    QTemporaryDir dir;
    for (const ReadCase &c : cases) {
        LineBuffer b;
        ASSERT_TRUE(b.LoadFromFile(WriteTemp(dir, c.bytes), LineBuffer::Encoding::Utf8)) << c.name;
        EXPECT_EQ(Lines(b), c.lines) << c.name;
    }
}

TEST(LineBuffer, InvalidBytesLeaveTheBufferAsItWas)
{
    QTemporaryDir dir;
    LineBuffer b;
    b.Add(QStringLiteral("kept"));
    // "停留所" in Shift_JIS, a lone continuation byte, a UTF-8 encoded surrogate, an overlong slash.
    for (const QByteArray &bad : {QByteArray("\x92\xe2\x97\xaf\x8f\x8a"), QByteArray("a\x80"),
                                  QByteArray("\xED\xA0\x80"), QByteArray("\xC0\xAF"), QByteArray("\xE3\x81")}) {
        EXPECT_FALSE(b.LoadFromFile(WriteTemp(dir, bad), LineBuffer::Encoding::Utf8));
        EXPECT_EQ(Lines(b), QStringList{QStringLiteral("kept")});
    }
    EXPECT_FALSE(b.LoadFromFile(dir.filePath(QStringLiteral("missing.txt")), LineBuffer::Encoding::Utf8));
    EXPECT_EQ(b.Count(), 1);
}

TEST(LineBuffer, KeepsLongLinesWhole)
{
    QTemporaryDir dir;
    const QByteArray longLine(100000, 'x');
    LineBuffer b;
    ASSERT_TRUE(b.LoadFromFile(WriteTemp(dir, longLine + "\r\nshort"), LineBuffer::Encoding::Utf8));
    ASSERT_EQ(b.Count(), 2);
    EXPECT_EQ(b[0].size(), 100000);
}

TEST(LineBuffer, WritesMarkAndCrLf)
{
    QTemporaryDir dir;
    LineBuffer b;
    b.Add(QStringLiteral("stop_id,stop_name"));
    b.Add(QStringLiteral("S1,市役所前"));
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    ASSERT_TRUE(b.SaveToFile(path, LineBuffer::Encoding::Utf8));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF" "stop_id,stop_name\r\nS1,") + QStringLiteral("市役所前").toUtf8()
                               + QByteArray("\r\n"));
    f.close();

    // Without a named encoding: no mark. On this system the ANSI code page is UTF-8.
    ASSERT_TRUE(b.SaveToFile(path, LineBuffer::Encoding::Ansi));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("stop_id,stop_name\r\nS1,") + QStringLiteral("市役所前").toUtf8() + "\r\n");
}

TEST(LineBuffer, DecodesByMark)
{
    QTemporaryDir dir;
    const QString text = QStringLiteral("◆stops.txt:停留所\r\nstop_id:ID");
    QByteArray le("\xFF\xFE"), be("\xFE\xFF");
    for (QChar c : text) {
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    const QByteArray sjis("\x81\x9f" "stops.txt\r\nstop_id:ID");   // "◆" in code page 932
    for (const QByteArray &bytes : {QByteArray("\xEF\xBB\xBF") + text.toUtf8(), le, be, text.toUtf8(), sjis}) {
        LineBuffer b;
        ASSERT_TRUE(b.LoadFromFile(WriteTemp(dir, bytes), LineBuffer::Encoding::ByMark));
        ASSERT_EQ(b.Count(), 2);
        EXPECT_TRUE(b[0].startsWith(QStringLiteral("◆stops.txt"))) << b[0].toStdString();
        EXPECT_EQ(b[1], QStringLiteral("stop_id:ID"));
    }
}

TEST(LineBuffer, OnlyTheFirstMarkIsTheFiles)
{
    // A second mark right after the first is a U+FEFF that starts the text.
    QTemporaryDir dir;
    const QByteArray files[] = {
        QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "a"),
        QByteArray("\xFF\xFE\xFF\xFE" "a\0", 6),
        QByteArray("\xFE\xFF\xFE\xFF\0" "a", 6),
    };
    for (const QByteArray &bytes : files) {
        LineBuffer b;
        ASSERT_TRUE(b.LoadFromFile(WriteTemp(dir, bytes), LineBuffer::Encoding::ByMark));
        EXPECT_EQ(Lines(b), QStringList{QStringLiteral("\uFEFFa")}) << bytes.toHex().toStdString();
    }
}

// A buffer read from a file keeps the text as read; lines are found in it in
// any order, and a buffer that gains lines by Add keeps them all.
TEST(LineBuffer, LinesInAnyOrderFromTheTextAsRead)
{
    QTemporaryDir dir;
    const QByteArray text = "h1,h2\r\na\rb\n\nc";
    LineBuffer b;
    ASSERT_TRUE(b.LoadFromFile(WriteTemp(dir, "\xEF\xBB\xBF" + text), LineBuffer::Encoding::Utf8));
    EXPECT_EQ(b.Text(), text);   // without the byte order mark
    const QStringList lines{"h1,h2", "a", "b", "", "c"};
    ASSERT_EQ(b.Count(), 5);
    for (int i : {4, 0, 2, 1, 3, 3, 4, 2})
        EXPECT_EQ(b[i], lines[i]) << i;
    EXPECT_EQ(Lines(b), lines);
    b.Add(QStringLiteral("d\ne"));
    EXPECT_EQ(Lines(b), lines + QStringList{"d\ne"});
    EXPECT_EQ(b.Count(), 6);
}

// A big file is read and checked in parts, with the progress told after each.
TEST(LineBuffer, TellsTheProgressOfABigRead)
{
    QTemporaryDir dir;
    QByteArray line(99, 'x');
    line += '\n';
    QByteArray text;
    text.reserve(20 << 20);
    while (text.size() < (20 << 20))
        text += line;
    QList<QPair<qint64, qint64>> told;
    LineBuffer b;
    ASSERT_TRUE(b.LoadFromFile(WriteTemp(dir, text), LineBuffer::Encoding::Utf8,
                               [&](qint64 done, qint64 total) { told << qMakePair(done, total); }));
    EXPECT_EQ(b.Count(), text.size() / 100);
    ASSERT_GE(told.size(), 4);
    for (int i = 1; i < told.size(); ++i)
        EXPECT_GT(told[i].first, told[i - 1].first);
    EXPECT_EQ(told.last().first, told.last().second);
    // A file that fails the check tells no end.
    text[text.size() - 5] = char(0x80);
    told.clear();
    EXPECT_FALSE(b.LoadFromFile(WriteTemp(dir, text), LineBuffer::Encoding::Utf8,
                                [&](qint64 done, qint64 total) { told << qMakePair(done, total); }));
    EXPECT_LT(told.last().first, told.last().second);
    EXPECT_EQ(b.Count(), text.size() / 100);
}

} // namespace
