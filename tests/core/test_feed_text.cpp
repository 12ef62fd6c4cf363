// Feed records as bytes: the fields the loader takes agree with CsvFieldOrEnd
// on lines without quotes and are values without their quotes otherwise; and
// the measures and trimming the loader and the save rely on.
#include "io/feed_text.h"
#include "tools/line_tools.h"

#include <gtest/gtest.h>

#include <QDir>

#include <vector>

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

// The fields the loader takes from the first record of text, up to max. The
// text is a line of a file: with its line end, even the empty line is a record.
QStringList ByRecordFields(const QByteArray &text, int max, bool &cut)
{
    const QByteArray line = text + '\n';
    csv::RecordReader reader(line);
    QStringList got;
    cut = false;
    if (!reader.Next())
        return got;
    const int n = feedtext::RecordFields(reader, max, cut);
    for (int i = 0; i < n; ++i)
        got << QString::fromUtf8(reader.FieldArray()[i]);
    return got;
}

TEST(FeedText, RecordFieldsAgreeWithCsvFieldOrEndOnPlainLines)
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
        {" a ,b ", false},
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
        bool cut = false;
        EXPECT_EQ(ByRecordFields(c.line.toUtf8(), 4, cut), ByCsvFieldOrEnd(c.line, 4)) << c.line.toStdString();
        EXPECT_EQ(cut, c.cut) << c.line.toStdString();
    }
}

TEST(FeedText, RecordFieldsAreValuesWithoutQuotes)
{
    const struct
    {
        QByteArray text;
        QStringList fields;   // with at most 4 fields taken
        bool cut;
    } cases[] = {
        {"\"stop_id\",\"stop_name\"", {"stop_id", "stop_name"}, false},
        {"\"Shiyakusho-mae, North\",1", {"Shiyakusho-mae, North", "1"}, false},
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}, false},
        {"\"two\r\nlines\",x\nnext", {"two\r\nlines", "x"}, false},
        {"a,\"\"", {"a"}, false},            // an empty last value ends the record, quoted or not
        {"\"\"", {""}, false},
        {"a,\"<!>\",c", {"a"}, true},
        {"1,2,3,4,\"\"", {"1", "2", "3", "4"}, false},
        {"1,2,3,4,\",\"", {"1", "2", "3", "4"}, true},
    };
    for (const auto &c : cases) {
        bool cut = false;
        EXPECT_EQ(ByRecordFields(c.text, 4, cut), c.fields) << c.text.toStdString();
        EXPECT_EQ(cut, c.cut) << c.text.toStdString();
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
