// Finding and replacing in the table's storage: the matching options, the
// reading order with its wrap, counting and replacing.
#include "document/grid_search.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using gridsearch::CellPos;
using gridsearch::Options;

// lines[0] is the header row; fields separated by "|".
void Fill(GridStore &s, const QStringList &lines)
{
    // The widest line sets the size, so a shorter line leaves its last cells empty. An empty part
    // still counts: "S1|市役所前|" splits into three fields, the last one empty.
    int fields = 0;
    for (const QString &line : lines)
        fields = std::max(fields, int(line.split(u'|').size()));
    // Fields start at column 1 and column 0 gets no text, hence the extra column: three fields
    // make four columns. The size has to be set before the cells are written, as a cell outside
    // the table is not stored.
    s.SetColCount(fields + 1);
    s.SetRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const QStringList parts = lines[r].split(u'|');
        for (int c = 0; c < parts.size(); ++c)
            s.SetCell(c + 1, r, parts[c]);
    }
}

// Column 0 stands for every field here; any other number limits the search to that one column. The
// pattern is handed over as UTF-8, the form the cells are matched in.
Options Find(const QString &pattern, bool whole = false, bool matchCase = false, int column = 0)
{
    return Options{pattern.toUtf8(), whole, matchCase, column};
}

TEST(GridSearch, CellMatchingOptions)
{
    struct Case
    {
        const char *cell;
        Options options;
        bool match;
    };
    // An empty pattern finds nothing, not even in an empty cell. Matching case also switches off
    // the kana folding, and the folding never reaches kanji: 天満屋 is read てんまや but does not match
    // it.
    const Case cases[] = {
        {"市役所前", Find(QStringLiteral("役所")), true},
        {"市役所前", Find(QStringLiteral("役所"), true), false},
        {"市役所前", Find(QStringLiteral("市役所前"), true), true},
        {"Stop_A", Find(QStringLiteral("stop_a")), true},
        {"Stop_A", Find(QStringLiteral("stop_a"), true), true},
        {"Stop_A", Find(QStringLiteral("stop_a"), false, true), false},
        {"Stop_A", Find(QStringLiteral("Stop_A"), true, true), true},
        {"ＡＢＣ", Find(QStringLiteral("ａｂｃ")), false},   // only ASCII letters ignore case
        {"ＡＢＣ", Find(QStringLiteral("ＡＢ")), true},
        {"", Find(QString()), false},
        {"anything", Find(QString()), false},
        {"", Find(QStringLiteral("a")), false},
        {"aXa", Find(QStringLiteral("xA")), true},
        // Kana as a person types them: hiragana for katakana, half-width
        // katakana, the long vowel's dashes; matching case keeps them apart.
        {"テンマヤ前", Find(QStringLiteral("てんまや")), true},
        {"ﾃﾝﾏﾔ", Find(QStringLiteral("てんまや"), true), true},
        {"センター", Find(QStringLiteral("せんた－")), true},
        {"ヴィラ", Find(QStringLiteral("ゔぃら")), true},
        {"テンマヤ", Find(QStringLiteral("てんまや"), false, true), false},
        {"天満屋", Find(QStringLiteral("てんまや")), false},
    };
    for (const Case &c : cases) {
        const gridsearch::Matcher m(c.options);
        EXPECT_EQ(m.Matches(QByteArrayView(c.cell)), c.match) << c.cell << " / " << c.options.pattern.constData();
    }
}

TEST(GridSearch, ReplacesEveryOccurrenceOrTheWholeCell)
{
    // Each occurrence is replaced whatever its case: in "xABab-Ab" the parts AB, ab and Ab each
    // become "!", which leaves "x!!-!". Text without an occurrence comes back unchanged.
    const gridsearch::Matcher part(Find(QStringLiteral("ab")));
    EXPECT_EQ(part.Replaced("xABab-Ab", "!"), QByteArray("x!!-!"));
    EXPECT_EQ(part.Replaced(QStringLiteral("駅ab前").toUtf8(), QStringLiteral("東").toUtf8()),
              QStringLiteral("駅東前").toUtf8());
    EXPECT_EQ(part.Replaced("aaa", "ab"), QByteArray("aaa"));
    const gridsearch::Matcher whole(Find(QStringLiteral("ab"), true));
    EXPECT_EQ(whole.Replaced("AB", "c"), QByteArray("c"));
}

// The expected positions and counts below are tied to these rows. Ignoring case, "s1" stands in
// column 1 of rows 1 and 4 and in column 3 of row 2; 市役所 stands in column 2 of rows 1 and 3.
const QStringList kTable{"id|name|note", "S1|市役所前|", "S2|駅前|s1", "S3|市役所北|", "S1|本町|"};

// Replacing where a fold found the match replaces the text as written there.
TEST(GridSearch, AKanaBlindReplaceReplacesWhatWasFound)
{
    // The hiragana pattern finds both the full-width and the half-width spelling, and each becomes
    // 駅 while 北 and 前 stay.
    const gridsearch::Matcher m(Find(QStringLiteral("えき")));
    EXPECT_EQ(m.Replaced(QByteArrayView("北エキ前ｴｷ"), QByteArrayView("駅")), QByteArray("北駅前駅"));
}

TEST(GridSearch, FindsInReadingOrderAndWraps)
{
    GridStore s(1, 1);
    Fill(s, kTable);
    struct Case
    {
        const char *name;
        Options options;
        // Positions are written column first, then row. The search begins beside this cell and
        // comes to the cell itself last.
        CellPos from;
        bool backward;
        bool found;
        CellPos at;
        bool wrapped;
    };
    // 本町 stands only in the start cell {2, 4}, so the search runs past the end, begins again at
    // row 1 and gets back to it, which counts as wrapped. With one field given, the start may lie
    // in another column: from {3, 2} the next "s1" in column 1 is {1, 4}, as S2 and S3 do not
    // match.
    const Case cases[] = {
        {"next along the row", Find(QStringLiteral("s1")), {1, 2}, false, true, {3, 2}, false},
        {"next row", Find(QStringLiteral("s1")), {3, 2}, false, true, {1, 4}, false},
        {"wraps to the top", Find(QStringLiteral("s1")), {1, 4}, false, true, {1, 1}, true},
        {"the start cell comes last", Find(QStringLiteral("本町")), {2, 4}, false, true, {2, 4}, true},
        {"backward", Find(QStringLiteral("市役所")), {2, 3}, true, true, {2, 1}, false},
        {"backward wraps to the end", Find(QStringLiteral("市役所")), {2, 1}, true, true, {2, 3}, true},
        {"whole cell", Find(QStringLiteral("駅前"), true), {1, 1}, false, true, {2, 2}, false},
        {"case", Find(QStringLiteral("s1"), false, true), {1, 1}, false, true, {3, 2}, false},
        {"one field", Find(QStringLiteral("s1"), false, false, 1), {3, 2}, false, true, {1, 4}, false},
        {"one field wraps", Find(QStringLiteral("S"), false, false, 1), {1, 4}, false, true, {1, 1}, true},
        {"header is not searched", Find(QStringLiteral("name")), {1, 1}, false, false, {}, false},
        {"absent", Find(QStringLiteral("存在しない")), {1, 1}, false, false, {}, false},
        {"field past the table", Find(QStringLiteral("S"), false, false, 9), {1, 1}, false, false, {}, false},
    };
    for (const Case &c : cases) {
        CellPos at;
        bool wrapped = false;
        EXPECT_EQ(gridsearch::FindNext(s, c.options, c.from, c.backward, at, wrapped), c.found) << c.name;
        // Position and wrap are compared only for a hit; what they hold after a search without one
        // is left open.
        if (c.found) {
            EXPECT_EQ(at.col, c.at.col) << c.name;
            EXPECT_EQ(at.row, c.at.row) << c.name;
            EXPECT_EQ(wrapped, c.wrapped) << c.name;
        }
    }
}

TEST(GridSearch, CountsAndReplacesCells)
{
    GridStore s(1, 1);
    Fill(s, kTable);
    // Cells are counted in all fields: {1, 1}, {3, 2} and {1, 4} make three. With case only the
    // small "s1" of {3, 2} is left.
    EXPECT_EQ(gridsearch::CountMatches(s, Find(QStringLiteral("s1"))), 3);
    EXPECT_EQ(gridsearch::CountMatches(s, Find(QStringLiteral("s1"), false, true)), 1);
    EXPECT_EQ(gridsearch::CountMatches(s, Find(QStringLiteral("市役所"), false, false, 2)), 2);
    EXPECT_EQ(gridsearch::CountMatches(s, Find(QStringLiteral("市役所"), false, false, 1)), 0);

    QStringList old;
    // The callback gets each changed cell with the text it had before, in reading order. The view
    // is turned into a string inside the call, so the list does not depend on how long those bytes
    // live.
    const qint64 n = gridsearch::ReplaceAll(s, Find(QStringLiteral("S1"), true), QStringLiteral("停留所1").toUtf8(),
                                            [&](int col, int row, QByteArrayView before) {
                                                old << QStringLiteral("%1,%2:%3").arg(col).arg(row).arg(
                                                    QString::fromUtf8(before));
                                            });
    EXPECT_EQ(n, 3);
    EXPECT_EQ(old, (QStringList{"1,1:S1", "3,2:s1", "1,4:S1"}));
    EXPECT_EQ(s.Cell(1, 1), QStringLiteral("停留所1"));
    EXPECT_EQ(s.Cell(3, 2), QStringLiteral("停留所1"));
    // The neighbour of a replaced cell and the header row stay as they were.
    EXPECT_EQ(s.Cell(2, 2), QStringLiteral("駅前"));
    EXPECT_EQ(s.Cell(1, 0), QStringLiteral("id"));
    // A replacement that leaves the cell as it is changes nothing.
    EXPECT_EQ(gridsearch::ReplaceAll(s, Find(QStringLiteral("駅"), false, true), QStringLiteral("駅").toUtf8(), {}),
              0);
}

} // namespace
