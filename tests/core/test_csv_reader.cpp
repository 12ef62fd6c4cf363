// Reading feed records with the double-quote rules, and writing values back.
#include "io/csv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ReadRecord
{
    std::vector<std::string> fields;
    int line;
    int lineCount;
    csv::RecordEnd end;
};

std::vector<ReadRecord> ReadAll(const std::string &text)
{
    std::vector<ReadRecord> records;
    // The view carries an explicit size, so a NUL in the text is read as a byte and does not end
    // it. It doesn't own the bytes, so text has to outlive the reader.
    csv::RecordReader reader(QByteArrayView(text.data(), qsizetype(text.size())));
    while (reader.Next()) {
        ReadRecord r{{}, reader.Line(), reader.LineCount(), reader.End()};
        // Fields are copied while the reader still stands on this record, before Next() moves it
        // on.
        for (int i = 0; i < reader.FieldCount(); ++i)
            r.fields.push_back(reader.Field(i).toByteArray().toStdString());
        records.push_back(r);
    }
    return records;
}

using F = std::vector<std::string>;
using E = csv::RecordEnd;

TEST(CsvReader, ReadsRecordsWithTheQuoteRules)
{
    struct Case
    {
        const char *name;
        std::string text;
        std::vector<ReadRecord> want;
    };
    // The mark-and-NUL case gives its length, 7 (three mark bytes, a, comma, NUL, b), because a
    // std::string made from the bare literal would stop at the NUL. The literal is split after
    // \xBF, or the escape would take the following a as another hex digit.
    const Case cases[] = {
        {"plain", "a,b\r\nc,d", {{F{"a", "b"}, 1, 1, E::LineEnd}, {F{"c", "d"}, 2, 1, E::TextEnd}}},
        {"final line end makes no extra record", "a\n", {{F{"a"}, 1, 1, E::LineEnd}}},
        {"every line end style", "a\rb\nc\r\nd",
         {{F{"a"}, 1, 1, E::LineEnd}, {F{"b"}, 2, 1, E::LineEnd}, {F{"c"}, 3, 1, E::LineEnd}, {F{"d"}, 4, 1, E::TextEnd}}},
        {"empty line is one empty field", "\n\nx", {{F{""}, 1, 1, E::LineEnd}, {F{""}, 2, 1, E::LineEnd}, {F{"x"}, 3, 1, E::TextEnd}}},
        {"trailing comma is an empty field", "a,b,", {{F{"a", "b", ""}, 1, 1, E::TextEnd}}},
        {"quoted comma", "\"Shiyakusho-mae, North\",1", {{F{"Shiyakusho-mae, North", "1"}, 1, 1, E::TextEnd}}},
        {"doubled quotes", "\"say \"\"hi\"\"\",\"\"\"\"", {{F{"say \"hi\"", "\""}, 1, 1, E::TextEnd}}},
        {"empty quoted", "\"\",x", {{F{"", "x"}, 1, 1, E::TextEnd}}},
        {"quoted line breaks", "\"a\r\nb\nc\",d\r\ne",
         {{F{"a\r\nb\nc", "d"}, 1, 3, E::LineEnd}, {F{"e"}, 4, 1, E::TextEnd}}},
        {"every field quoted", "\"stop_id\",\"stop_name\"\r\n\"S1\",\"駅前\"\r\n",
         {{F{"stop_id", "stop_name"}, 1, 1, E::LineEnd}, {F{"S1", "駅前"}, 2, 1, E::LineEnd}}},
        {"quote inside an unquoted field is a character", "ab\"c,d\"", {{F{"ab\"c", "d\""}, 1, 1, E::TextEnd}}},
        {"bytes after the closing quote are kept", "\"ab\"c,d", {{F{"abc", "d"}, 1, 1, E::TextEnd}}},
        {"unclosed quote runs to the end", "a\n\"b,c\nd", {{F{"a"}, 1, 1, E::LineEnd}, {F{"b,c\nd"}, 2, 2, E::UnclosedQuote}}},
        {"byte order mark and NUL are plain bytes", std::string("\xEF\xBB\xBF" "a,\0b", 7),
         {{F{"\xEF\xBB\xBF" "a", std::string("\0b", 2)}, 1, 1, E::TextEnd}}},
    };
    for (const Case &c : cases) {
        const std::vector<ReadRecord> got = ReadAll(c.text);
        // An assertion rather than an expectation: the loop below indexes c.want by got's size, so
        // unequal sizes must end the test here.
        ASSERT_EQ(got.size(), c.want.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].fields, c.want[i].fields) << c.name << " record " << i;
            EXPECT_EQ(got[i].line, c.want[i].line) << c.name << " record " << i;
            EXPECT_EQ(got[i].lineCount, c.want[i].lineCount) << c.name << " record " << i;
            EXPECT_EQ(got[i].end, c.want[i].end) << c.name << " record " << i;
        }
    }
}

TEST(CsvReader, TellsQuotedAndMalformedFieldsAndKeepsTheRawRecord)
{
    const QByteArray text("\"a\",b,\"c\"x\r\nnext");
    csv::RecordReader reader(text);
    ASSERT_TRUE(reader.Next());
    EXPECT_TRUE(reader.Quoted(0));
    EXPECT_FALSE(reader.Quoted(1));
    EXPECT_FALSE(reader.StrayAfterQuote(0));
    EXPECT_TRUE(reader.StrayAfterQuote(2));
    // The raw record keeps its quotes and the stray x but not its CR LF, while Pos() is already
    // past both bytes: 10 bytes of record and 2 of line end put it at 12, where next begins.
    EXPECT_EQ(reader.Raw(), QByteArrayView("\"a\",b,\"c\"x"));
    EXPECT_EQ(reader.Pos(), text.indexOf("next"));
    EXPECT_EQ(reader.NextLine(), 2);
}

TEST(CsvReader, WrittenValuesReadBackTheSame)
{
    const std::vector<QByteArray> values = {"plain", "", "a,b", "say \"hi\"", "\"", "two\r\nlines", "lf\nonly",
                                            "cr\ronly", "駅前, 北口", " blank "};
    QByteArray line;
    for (size_t i = 0; i < values.size(); ++i) {
        // The comma is written here because AppendField adds the value alone. The empty second
        // value therefore leaves two commas side by side and must come back as an empty field.
        if (i)
            line.append(',');
        csv::AppendField(line, values[i]);
    }
    EXPECT_EQ(csv::SplitRecord(line), values);

    QByteArray out;
    csv::AppendField(out, "plain");
    csv::AppendField(out, "a\"b");
    EXPECT_EQ(out, QByteArray("plain\"a\"\"b\""));
    EXPECT_FALSE(csv::NeedsQuotes(" blank "));
}

TEST(CsvReader, FieldsPlacedByTheCallerMatchAppendField)
{
    const std::vector<QByteArray> values = {"", "plain", "a,b", "\"", "say \"hi\"", "cr\r", "\nlf", "駅前, 北口",
                                            QByteArray("nul\0,", 5)};
    for (const QByteArray &value : values) {
        QByteArray expected;
        csv::AppendField(expected, value);
        // The cost is the number of bytes quoting adds: one at each end and one for each quote
        // doubled. For say "hi", 8 bytes, that is 2 + 2 = 4, so 12 bytes are placed; a value that
        // needs no quotes costs 0.
        const qsizetype cost = csv::QuotingCost(value);
        EXPECT_EQ(cost, expected.size() - value.size()) << value.toStdString();
        EXPECT_EQ(cost != 0, csv::NeedsQuotes(value)) << value.toStdString();
        // The caller sizes the buffer exactly, and WriteField must return its end. The filler
        // makes a byte left unwritten show up in the comparison, as no value holds a question
        // mark.
        QByteArray placed(value.size() + cost, '?');
        char *end = csv::WriteField(placed.data(), value, cost);
        EXPECT_EQ(end, placed.data() + placed.size()) << value.toStdString();
        EXPECT_EQ(placed, expected) << value.toStdString();
    }
}

TEST(CsvReader, NeedsQuotesFindsTheByteWhereverItStands)
{
    for (const char special : {',', '"', '\r', '\n'}) {
        for (int at = 0; at < 20; ++at) {
            QByteArray value(20, 'x');
            value[at] = special;
            EXPECT_TRUE(csv::NeedsQuotes(value)) << int(special) << " at " << at;
            // The two prefixes cut just after and just before the special byte: the first has it
            // as its last byte, the second must not see it although it follows in memory. At 0 the
            // second prefix is empty and needs no quotes.
            EXPECT_TRUE(csv::NeedsQuotes(QByteArrayView(value).first(at + 1))) << int(special) << " at " << at;
            EXPECT_FALSE(csv::NeedsQuotes(QByteArrayView(value).first(at))) << int(special) << " at " << at;
        }
    }
    // Bytes next to the special ones, and every byte with the high bit.
    QByteArray others;
    for (int b = 1; b < 256; ++b) {
        if (b != ',' && b != '"' && b != '\r' && b != '\n')
            others += char(b);
    }
    EXPECT_FALSE(csv::NeedsQuotes(others));
}

TEST(CsvReader, ResetAfterAnUnclosedQuoteReadsTheNewTextAfresh)
{
    csv::RecordReader reader("\"open");
    ASSERT_TRUE(reader.Next());
    ASSERT_EQ(reader.End(), csv::RecordEnd::UnclosedQuote);
    // Named rather than passed as a temporary, so that the bytes still exist while the reader goes
    // through them after Reset.
    const QByteArray next("\"a\",b\nc");
    reader.Reset(next);
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.End(), csv::RecordEnd::LineEnd);
    EXPECT_EQ(reader.FieldCount(), 2);
    EXPECT_EQ(reader.Field(0), QByteArrayView("a"));
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.Field(0), QByteArrayView("c"));
    EXPECT_FALSE(reader.Next());
}

// The quote rules read byte by byte, as plainly as they are stated: what the
// reader's quicker ways of finding fields must agree with.
std::vector<ReadRecord> ReadPlainly(const std::string &t)
{
    std::vector<ReadRecord> records;
    const size_t n = t.size();
    const auto endsField = [](char c) { return c == ',' || c == '\r' || c == '\n'; };
    size_t pos = 0;
    int line = 1;
    // Tested only between records, so a line end that closes the text starts no further record,
    // and an empty text gives none.
    while (pos < n) {
        ReadRecord r{{}, line, 1, E::TextEnd};
        // One pass per field, without testing pos first: after the last comma of "a,b," pos equals
        // n, and this pass adds the empty third field before ending the record.
        for (;;) {
            std::string value;
            if (pos < n && t[pos] == '"') {
                size_t p = pos + 1;
                bool closed = false;
                while (p < n) {
                    if (t[p] == '"') {
                        // Two quotes stand for one and the field stays open, so this test must
                        // come before the quote is taken as the closing one.
                        if (p + 1 < n && t[p + 1] == '"') {
                            value += '"';
                            p += 2;
                            continue;
                        }
                        closed = true;
                        ++p;
                        // Bytes after the closing quote join the value up to the next comma or
                        // line end, and a further quote among them is plain: "ab"c gives abc.
                        while (p < n && !endsField(t[p]))
                            value += t[p++];
                        break;
                    }
                    // A CR followed by LF is passed over here and counted at its LF, so the pair
                    // adds one line; a lone CR or LF adds one too. Both bytes still go into the
                    // value.
                    if (t[p] == '\n' || (t[p] == '\r' && !(p + 1 < n && t[p + 1] == '\n')))
                        ++r.lineCount;
                    value += t[p++];
                }
                pos = p;
                // Without a closing quote the field has taken all the remaining text, so this
                // record is the last.
                if (!closed) {
                    r.fields.push_back(value);
                    r.end = E::UnclosedQuote;
                    records.push_back(r);
                    return records;
                }
            } else {
                while (pos < n && !endsField(t[pos]))
                    value += t[pos++];
            }
            r.fields.push_back(value);
            if (pos >= n) {
                r.end = E::TextEnd;
                break;
            }
            if (t[pos] == ',') {
                ++pos;
                continue;
            }
            r.end = E::LineEnd;
            // CR LF is stepped over as one line end; taking only the CR would leave the LF to be
            // read as an empty record.
            pos += (t[pos] == '\r' && pos + 1 < n && t[pos + 1] == '\n') ? 2 : 1;
            break;
        }
        line += r.lineCount;
        records.push_back(r);
    }
    return records;
}

TEST(CsvReader, AgreesWithTheRulesReadByteByByte)
{
    const char alphabet[] = {'a', 'b', ',', '"', '\r', '\n'};
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    unsigned seed = 11;
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        // Sizes go round from 0 to 60, so the empty text is among those tried.
        const int size = round % 61;
        for (int i = 0; i < size; ++i) {
            seed = seed * 1103515245u + 12345u;
            // Quotes rarer than letters, so that plain lines come often.
            const unsigned pick = (seed >> 16) % 9;
            // Picks 0 to 5 index the alphabet directly, and 6, 7 and 8 fold back to a, b, a. Of
            // nine picks a thus gets three, b two, and the comma, quote, CR and LF one each.
            text += alphabet[pick < 6 ? pick : pick % 2];
        }
        const std::vector<ReadRecord> got = ReadAll(text);
        const std::vector<ReadRecord> want = ReadPlainly(text);
        ASSERT_EQ(got.size(), want.size()) << text;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].fields, want[i].fields) << text << " record " << i;
            EXPECT_EQ(got[i].line, want[i].line) << text << " record " << i;
            EXPECT_EQ(got[i].lineCount, want[i].lineCount) << text << " record " << i;
            EXPECT_EQ(got[i].end, want[i].end) << text << " record " << i;
        }
    }
}

} // namespace
