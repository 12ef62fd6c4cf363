// Feed lines as bytes: the loader's splitting agrees with CsvFieldOrEnd, and
// the measures and trimming the loader and the save rely on.
#include "platform/feed_text.h"
#include "tools/line_tools.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// The fields the loader reads from line with CsvFieldOrEnd, up to max.
QStringList ByCsvFieldOrEnd(const QString &line, int max)
{
    QStringList fields;
    for (int i = 1; i <= max; ++i) {
        const QString f = CsvFieldOrEnd(line, i);
        if (f == kCsvEndMark)
            break;
        fields << f;
    }
    return fields;
}

TEST(FeedText, SplitLineAgreesWithCsvFieldOrEnd)
{
    const struct
    {
        QString line;
        bool cut;   // with at most 4 fields taken
    } cases[] = {
        {"", false},
        {",", false},
        {",,", false},
        {"a", false},
        {"a,,c", false},
        {"a,b,", false},
        {"a,b,,", false},
        {" a ,\"x,y\"", false},
        {QStringLiteral("中央,駅前,"), false},
        {"1,2,3,4", false},
        {"1,2,3,4,", false},
        {"1,2,3,4,,,", false},
        {"1,2,3,4,5", true},
        {"1,2,3,4,,6", true},
        {"a,<!>,c", true},
        {"a,<!>", true},
        {"<!>", true},
        {"a,<!>x,c", false},
    };
    for (const auto &c : cases) {
        const QByteArray utf8 = c.line.toUtf8();
        QByteArrayView fields[4];
        bool cut = false;
        const int n = feedtext::SplitLine(utf8, fields, 4, cut);
        QStringList got;
        for (int i = 0; i < n; ++i)
            got << QString::fromUtf8(fields[i]);
        EXPECT_EQ(got, ByCsvFieldOrEnd(c.line, 4)) << c.line.toStdString();
        EXPECT_EQ(cut, c.cut) << c.line.toStdString();
    }
}

TEST(FeedText, MeasuresAndTrimming)
{
    EXPECT_EQ(feedtext::Utf16Length(""), 0);
    EXPECT_EQ(feedtext::Utf16Length("stop_name"), 9);
    EXPECT_EQ(feedtext::Utf16Length(QStringLiteral("中央公民館前バス停").toUtf8()), 9);
    EXPECT_EQ(feedtext::Utf16Length(QStringLiteral("ｶﾀ\U0001F68F").toUtf8()), 4);

    EXPECT_EQ(feedtext::TrimmedUtf8(" \t a b \r\n"), QByteArrayView("a b"));
    EXPECT_EQ(feedtext::TrimmedUtf8(QByteArray("\0x\0", 3)), QByteArrayView("x"));
    EXPECT_EQ(feedtext::TrimmedUtf8("   "), QByteArrayView(""));
    const QByteArray ideographic = QStringLiteral("\u3000x\u3000").toUtf8();
    EXPECT_EQ(feedtext::TrimmedUtf8(ideographic), QByteArrayView(ideographic));

    const QString sep = QDir::separator();
    EXPECT_EQ(feedtext::JoinPath(sep + "feeds", "a.txt"), sep + "feeds" + sep + "a.txt");
    EXPECT_EQ(feedtext::JoinPath(sep, "a.txt"), sep + "a.txt");
}

} // namespace
