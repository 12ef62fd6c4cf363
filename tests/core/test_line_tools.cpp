// Row labels and the comma splitting of feed lines.
#include "tools/line_tools.h"

#include <gtest/gtest.h>

namespace {

// Checks number padding, comma splitting and the program folder against fixed answers. The
// splitting functions are tied together: tables fix CsvField and CsvFieldOrEnd on text, and
// CsvFieldSpan on UTF-8 bytes is then held to CsvFieldOrEnd. Fields count from 1, and quotes and
// blanks have no special meaning.
struct PadCase
{
    int value, width, style;
    const char16_t *expected;
};

TEST(PadNumber, Table)
{
    // Width is a minimum, so eight digits stay whole at width 7. The fill goes before the minus
    // sign: -5 at width 4 gives 00-5 in style 1.
    const PadCase cases[] = {
        {1, 7, 2, u"      1"},
        {12, 7, 2, u"     12"},
        {1234567, 7, 2, u"1234567"},
        {12345678, 7, 2, u"12345678"},
        {5, 3, 1, u"005"},
        {5, 3, 3, u"\uFF65\uFF655"},
        {5, 3, 0, u"005"},
        {5, 0, 2, u"5"},
        {5, -3, 2, u"5"},
        {-5, 4, 1, u"00-5"},
        {-5, 4, 2, u"  -5"},
    };
    for (const PadCase &c : cases)
        EXPECT_EQ(PadNumber(c.value, c.width, c.style), QString::fromUtf16(c.expected))
            << c.value << " " << c.width << " " << c.style;
}

struct FieldCase
{
    const char16_t *line;
    int index;
    const char16_t *field;     // CsvField
    const char16_t *orEnd;     // CsvFieldOrEnd
};

TEST(CsvField, TableOfLines)
{
    // A comma at the end of the line closes a field and opens none: "a,b," has two fields and
    // "a,b,," three, the last empty. An empty line still has one empty field. A field that itself
    // reads <!> looks the same as the end mark.
    const FieldCase cases[] = {
        {u"a,,c", 1, u"a", u"a"},
        {u"a,,c", 2, u"", u""},
        {u"a,,c", 3, u"c", u"c"},
        {u"a,,c", 4, u"", u"<!>"},
        {u"a,b,", 3, u"", u"<!>"},
        {u"a,b,,", 3, u"", u""},
        {u"a,b,,", 4, u"", u"<!>"},
        {u"", 1, u"", u""},
        {u"", 2, u"", u"<!>"},
        {u",", 1, u"", u""},
        {u",", 2, u"", u"<!>"},
        {u"a,b", 0, u"", u"<!>"},
        {u"a,b", -1, u"", u"<!>"},
        {u"\"x,y\"", 1, u"\"x", u"\"x"},
        {u"\"x,y\"", 2, u"y\"", u"y\""},
        {u" a , b", 1, u" a ", u" a "},
        {u" a , b", 2, u" b", u" b"},
        {u"a,<!>,c", 2, u"<!>", u"<!>"},
        {u"停留所,中央公民館前", 2, u"中央公民館前", u"中央公民館前"},
    };
    for (const FieldCase &c : cases) {
        const QString line = QString::fromUtf16(c.line);
        EXPECT_EQ(CsvField(line, c.index), QString::fromUtf16(c.field)) << line.toStdString() << " #" << c.index;
        EXPECT_EQ(CsvFieldOrEnd(line, c.index), QString::fromUtf16(c.orEnd)) << line.toStdString() << " #" << c.index;
    }
}

TEST(CsvField, LinesOfAnyLength)
{
    const QString longField(5000, u'x');
    const QString line = QStringLiteral("a,") + longField + QStringLiteral(",c");
    EXPECT_EQ(CsvField(line, 2), longField);
    EXPECT_EQ(CsvFieldOrEnd(line, 3), QStringLiteral("c"));
    EXPECT_EQ(CsvFieldOrEnd(line, 4), QStringLiteral("<!>"));
}

TEST(CsvFieldSpan, BytesSplitLikeText)
{
    // The loader splits UTF-8 bytes; it must agree with CsvFieldOrEnd.
    for (const char *raw : {"a,,c", "a,b,", "a,b,,", "", ",", "x", "停,留,所,"}) {
        const QByteArray bytes(raw);
        const QString text = QString::fromUtf8(bytes);
        // Runs from below the first field to beyond the last one of the longest sample.
        for (int i = 0; i <= 5; ++i) {
            qsizetype b = 0, e = 0;
            const bool found = CsvFieldSpan(bytes.constData(), bytes.size(), i, b, e);
            const QString expected = CsvFieldOrEnd(text, i);
            // The span stops before e, so an empty field has e equal to b, which still differs
            // from not found.
            if (found)
                EXPECT_EQ(QString::fromUtf8(bytes.mid(b, e - b)), expected) << raw << " #" << i;
            else
                EXPECT_EQ(expected, QStringLiteral("<!>")) << raw << " #" << i;
        }
    }
}

TEST(ExeDir, EndsWithSeparatorOfProgramFolder)
{
    const QString dir = ExeDir();
    ASSERT_FALSE(dir.isEmpty());
    // Either separator passes.
    EXPECT_TRUE(dir.endsWith(u'/') || dir.endsWith(u'\\'));
}

} // namespace
