// The table's compact storage: cells, labels, row and column moves.
#include "document/grid_store.h"

#include "io/code_page.h"

#include <gtest/gtest.h>

namespace {

QStringList Row(const GridStore &s, int r)
{
    QStringList out;
    for (int c = 0; c < s.ColCount(); ++c)
        out << s.Cell(c, r);
    return out;
}

TEST(GridStore, CellsLabelsAndClear)
{
    GridStore s(4, 3);
    EXPECT_EQ(Row(s, 1), (QStringList{"", "", "", ""}));
    s.SetCell(2, 1, QStringLiteral("中央"));
    s.SetCell(3, 1, QStringLiteral("x"));
    s.SetCell(3, 1, QString());
    s.SetLabelled(1, true);
    s.SetCell(0, 2, QStringLiteral("other"));
    s.SetCell(9, 1, QStringLiteral("outside"));
    // A label is a flag: its text is the view's (see test_grid_view).
    EXPECT_EQ(Row(s, 1), (QStringList{"", "", QStringLiteral("中央"), ""}));
    EXPECT_EQ(s.Cell(0, 2), QStringLiteral("other"));
    EXPECT_TRUE(s.HasLabel(1));
    EXPECT_FALSE(s.CellIsEmpty(0, 1));
    EXPECT_FALSE(s.CellIsEmpty(0, 2));
    EXPECT_FALSE(s.HasLabel(2));
    // A text that reads like a label is a text like any other.
    s.SetCell(0, 2, QStringLiteral("      2"));
    EXPECT_FALSE(s.HasLabel(2));
    EXPECT_EQ(s.Cell(0, 2), QStringLiteral("      2"));
    s.SetCell(0, 1, QString());
    EXPECT_FALSE(s.HasLabel(1));
    EXPECT_TRUE(s.CellIsEmpty(0, 1));
    s.SetLabelled(1, true);
    EXPECT_FALSE(s.RowIsEmpty(1));
    EXPECT_TRUE(s.RowIsEmpty(2));

    s.Clear();
    EXPECT_EQ(s.ColCount(), 4);
    EXPECT_EQ(s.RowCount(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(Row(s, r), (QStringList{"", "", "", ""}));
}

TEST(GridStore, RowTextIsItsCellsBackToBack)
{
    GridStore s(5, 3);
    s.SetCell(1, 1, QStringLiteral("ab"));
    s.SetCell(3, 1, QStringLiteral("中"));
    s.SetCell(2, 0, QStringLiteral("x"));
    EXPECT_EQ(s.RowTextUtf8(1), QByteArrayView(QStringLiteral("ab中").toUtf8()));
    EXPECT_EQ(s.RowTextUtf8(0), QByteArrayView("x"));
    EXPECT_TRUE(s.RowTextUtf8(2).isEmpty());
    EXPECT_TRUE(s.RowTextUtf8(7).isEmpty());
}

TEST(GridStore, ShrunkColumnsComeBackEmpty)
{
    GridStore s(4, 2);
    s.SetCell(3, 1, QStringLiteral("gone"));
    s.SetColCount(2);
    s.SetColCount(4);
    EXPECT_EQ(s.Cell(3, 1), QString());
}

TEST(GridStore, NoColumnsAtAllThenColumnsAgain)
{
    // With no column left a row keeps no cell at all; growing the table again
    // shows empty cells, not what the rows held before.
    GridStore s(4, 2);
    s.SetCell(1, 0, QStringLiteral("stop_id"));
    s.SetCell(3, 1, QStringLiteral("x"));
    s.SetLabelled(1, true);
    s.SetColCount(0);
    EXPECT_EQ(s.ColCount(), 0);
    EXPECT_EQ(s.Cell(0, 1), QString());
    EXPECT_EQ(s.Cell(1, 0), QString());
    EXPECT_TRUE(s.RowIsEmpty(1));
    s.SetColCount(4);
    EXPECT_EQ(Row(s, 0), (QStringList{"", "", "", ""}));
    EXPECT_EQ(Row(s, 1), (QStringList{"", "", "", ""}));
    EXPECT_TRUE(s.HasLabel(1));
    EXPECT_EQ(s.BlockBytes(), size_t(0));

    GridStore one(1, 2);
    one.SetCell(1, 1, QStringLiteral("outside"));
    one.SetColCount(0);
    one.SetColCount(2);
    EXPECT_EQ(one.Cell(1, 1), QString());
}

TEST(GridStore, RowMovesLeaveLabelsInPlace)
{
    GridStore s(2, 5);
    for (int r = 1; r < 5; ++r) {
        s.SetLabelled(r, true);
        s.SetCell(1, r, QString::number(r));
    }
    s.SetRowCount(6);
    s.SetLabelled(5, true);
    s.MoveRows(2, 3, 3);   // rows 2..4 down by one
    s.ClearRow(2);
    QStringList col1;
    for (int r = 1; r < 6; ++r) {
        col1 << s.Cell(1, r);
        EXPECT_TRUE(s.HasLabel(r)) << r;
    }
    EXPECT_EQ(col1, (QStringList{"1", "", "2", "3", "4"}));
    EXPECT_TRUE(s.LabelsArePositions());
}

TEST(GridStore, ColumnMovesTakeHeaderAndCells)
{
    GridStore s(4, 2);
    const QStringList header{"", "a", "b", "c"}, data{"", "1", "2", "3"};
    for (int c = 1; c < 4; ++c) {
        s.SetCell(c, 0, header[c]);
        s.SetCell(c, 1, data[c]);
    }
    s.SwapColumns(1, 2);
    EXPECT_EQ(Row(s, 0), (QStringList{"", "b", "a", "c"}));
    s.SwapColumns(1, 2);
    s.InsertColumnAt(2);
    EXPECT_EQ(Row(s, 1), (QStringList{"", "1", "", "2", "3"}));
    s.RemoveColumnAt(1);
    EXPECT_EQ(Row(s, 0), (QStringList{"", "", "b", "c"}));
}

TEST(GridStore, CellStartingWithFeffKeepsIt)
{
    // U+FEFF starting a cell is part of its text, not a byte order mark.
    GridStore s(3, 2);
    s.SetCell(1, 1, QStringLiteral("\uFEFF2"));
    EXPECT_EQ(s.Cell(1, 1), QStringLiteral("\uFEFF2"));
    const QByteArray bytes("\xEF\xBB\xBF" "3");
    const QByteArrayView field(bytes);
    s.SetRowUtf8(1, &field, 1);
    EXPECT_EQ(s.Cell(1, 1), QStringLiteral("\uFEFF3"));
    EXPECT_EQ(codepage::FromUtf8("\xEF\xBB\xBF\xEF\xBB\xBF"), QStringLiteral("\uFEFF\uFEFF"));
    EXPECT_EQ(codepage::FromUtf8("a\xFF"), QStringLiteral("a\uFFFD"));
}

TEST(GridStore, LongCellsUseWideOffsets)
{
    GridStore s(3, 2);
    const QString big(70000, u'y');
    s.SetCell(1, 1, big);
    s.SetCell(2, 1, QStringLiteral("z"));
    EXPECT_EQ(s.Cell(1, 1), big);
    EXPECT_EQ(s.Cell(2, 1), QStringLiteral("z"));
}

// Column 1 of rows 1.. as one list.
QStringList Column1(const GridStore &s)
{
    QStringList out;
    for (int r = 1; r < s.RowCount(); ++r)
        out << s.Cell(1, r);
    return out;
}

TEST(GridStore, CutRowsComeBackWithTheirTextWhereTheyWere)
{
    GridStore s(3, 8);
    for (int r = 1; r < 8; ++r) {
        s.SetLabelled(r, true);
        s.SetCell(1, r, QStringLiteral("行%1").arg(r));
        s.SetCell(2, r, QString(r * 40, u'x'));   // blocks of every offset width
    }
    const QStringList before = Column1(s);
    const size_t bytes = s.BlockBytes();
    GridStore::RowBlocks cut = s.CutRows(2, 3);
    EXPECT_EQ(cut.Count(), 3);
    EXPECT_EQ(Column1(s), (QStringList{"行1", "行5", "行6", "行7", "", "", ""}));
    EXPECT_TRUE(s.HasLabel(7));   // labels stay with positions
    s.PasteRows(2, std::move(cut));
    EXPECT_EQ(cut.Count(), 0);
    EXPECT_EQ(Column1(s), before);
    EXPECT_EQ(s.Cell(2, 4), QString(160, u'x'));
    EXPECT_EQ(s.BlockBytes(), bytes);

    // At the end and at the start.
    cut = s.CutRows(6, 5);
    EXPECT_EQ(cut.Count(), 2);
    s.PasteRows(6, std::move(cut));
    EXPECT_EQ(Column1(s), before);
    cut = s.CutRows(1, 7);
    s.PasteRows(1, std::move(cut));
    EXPECT_EQ(Column1(s), before);
}

TEST(GridStore, LabelsAreTakenAndRestoredByPosition)
{
    GridStore s(2, 6);
    for (int r = 1; r < 6; ++r)
        s.SetLabelled(r, true);
    EXPECT_TRUE(s.LabelsArePositions());
    s.SetCell(0, 4, QStringLiteral("own"));
    EXPECT_FALSE(s.LabelsArePositions());
    const GridStore::LabelState tail = s.Labels(3);
    s.SetRowCount(3);
    s.SetRowCount(6);
    EXPECT_EQ(s.Cell(0, 4), QString());
    EXPECT_FALSE(s.HasLabel(4));
    s.RestoreLabels(tail);
    EXPECT_TRUE(s.HasLabel(3));
    EXPECT_EQ(s.Cell(0, 4), QStringLiteral("own"));
    EXPECT_TRUE(s.HasLabel(5));
    EXPECT_TRUE(s.Cell(0, 5).isEmpty());
    s.SetLabelled(2, false);
    s.SetLabelled(4, true);
    EXPECT_FALSE(s.LabelsArePositions());
}

TEST(GridStore, ColumnComesBackWhole)
{
    GridStore s(4, 4);
    const QStringList rows[] = {{"id", "名前", "lat"}, {"1", "", "35"}, {"", "", ""}, {"3", "駅前", ""}};
    for (int r = 0; r < 4; ++r) {
        for (int c = 1; c < 4; ++c)
            s.SetCell(c, r, rows[r][c - 1]);
    }
    const GridStore::ColumnCells name = s.Column(2);
    EXPECT_EQ(QString::fromUtf8(name.At(0)), QStringLiteral("名前"));
    EXPECT_EQ(QString::fromUtf8(name.At(3)), QStringLiteral("駅前"));
    EXPECT_TRUE(name.At(9).isEmpty());
    s.RemoveColumnAt(2);
    s.SetColCount(4);
    s.InsertColumnWith(2, name);
    s.SetColCount(4);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(Row(s, r).mid(1), rows[r]) << r;
    // Into a column past a short row's last stored cell.
    const GridStore::ColumnCells lat = s.Column(3);
    s.RemoveColumnAt(3);
    s.SetColCount(4);
    s.InsertColumnWith(3, lat);
    s.SetColCount(4);
    EXPECT_EQ(Row(s, 1).mid(1), rows[1]);
}

TEST(GridStore, Utf8CellsAndRowText)
{
    GridStore s(4, 2);
    s.SetCellUtf8(2, 1, QStringLiteral("市役所").toUtf8());
    s.SetCellUtf8(1, 1, "a");
    EXPECT_EQ(s.Cell(2, 1), QStringLiteral("市役所"));
    EXPECT_EQ(QString::fromUtf8(s.RowTextUtf8(1)), QStringLiteral("a市役所"));
    EXPECT_TRUE(s.RowTextUtf8(0).isEmpty());
    s.SetCellUtf8(0, 1, "ignored");
    s.SetCellUtf8(4, 1, "outside");
    EXPECT_EQ(Row(s, 1), (QStringList{"", "a", QStringLiteral("市役所"), ""}));
}

// Rows whose fields stand in the shared text one after the other refer to
// them there instead of holding copies; every change gives a row its own.
TEST(GridStore, RowsReferToTheSharedText)
{
    QByteArray text = "a,b,c\nS1,,x\n\"q,r\",s\n";
    GridStore s(4, 4);
    s.ShareText(text);
    const QByteArrayView t(text);
    const QByteArrayView header[] = {t.sliced(0, 1), t.sliced(2, 1), t.sliced(4, 1)};
    const QByteArrayView row1[] = {t.sliced(6, 2), t.sliced(9, 0), t.sliced(10, 1)};
    const QByteArrayView quoted[] = {t.sliced(13, 3), t.sliced(18, 1)};   // q,r (holds a comma) and s
    const QByteArrayView apart[] = {t.sliced(0, 1), t.sliced(4, 1)};      // a and c: not next to each other
    s.SetRowUtf8(0, header, 3);
    s.SetRowUtf8(1, row1, 3);
    s.SetRowUtf8(2, quoted, 2);
    s.SetRowUtf8(3, apart, 2);
    EXPECT_EQ(s.SharedRows(), 2);
    EXPECT_EQ(Row(s, 0), (QStringList{"", "a", "b", "c"}));
    EXPECT_EQ(Row(s, 1), (QStringList{"", "S1", "", "x"}));
    EXPECT_EQ(Row(s, 2), (QStringList{"", "q,r", "s", ""}));
    EXPECT_EQ(Row(s, 3), (QStringList{"", "a", "c", ""}));
    QByteArrayView line;
    ASSERT_TRUE(s.SharedLine(1, line));
    EXPECT_EQ(line, QByteArrayView("S1,,x"));
    EXPECT_FALSE(s.SharedLine(2, line));
    QByteArrayView cells[4];
    EXPECT_EQ(s.RowCellsUtf8(1, cells, 4), 3);
    EXPECT_FALSE(s.RowIsEmpty(1));

    // Moves and copies keep referring; a changed cell makes a copy.
    s.CopyRow(1, 3);
    s.SwapRows(0, 1);
    EXPECT_EQ(s.SharedRows(), 3);
    s.SetCell(2, 3, QStringLiteral("new"));
    EXPECT_EQ(Row(s, 3), (QStringList{"", "S1", "new", "x"}));
    EXPECT_EQ(Row(s, 0), (QStringList{"", "S1", "", "x"}));
    EXPECT_EQ(s.SharedRows(), 2);
    // Fewer columns: a referring row keeps the fields before the cut.
    s.SetColCount(3);
    EXPECT_EQ(Row(s, 0), (QStringList{"", "S1", ""}));
    s.SetColCount(4);
    EXPECT_EQ(Row(s, 0), (QStringList{"", "S1", "", ""}));
    EXPECT_EQ(Row(s, 1), (QStringList{"", "a", "b", ""}));
    // The text is held once: the store's reference goes with Clear(), and a
    // new shared text gives the rows of the old one copies of their own.
    s.ShareText(QByteArray("other"));
    EXPECT_EQ(s.SharedRows(), 0);
    EXPECT_EQ(Row(s, 1), (QStringList{"", "a", "b", ""}));
    EXPECT_TRUE(text.isDetached());
    s.ShareText(text);
    EXPECT_FALSE(text.isDetached());
    s.Clear();
    EXPECT_TRUE(text.isDetached());
}

TEST(CodePage, Cp932MeasureCountsBytes)
{
    struct Case { const char16_t *text; int bytes; };
    const Case cases[] = {
        {u"stop_name", 9},
        {u"中央公民館前バス停", 18},
        {u"ｱｲｳ", 3},              // half-width katakana: one byte each
        {u"①㈱髙", 6},           // NEC and IBM extensions of code page 932
        {u"\\~", 2},
        {u"한", 1},               // no code page 932 character
        {u"", 0},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(codepage::Cp932Measure(text), c.bytes) << text.toStdString();
        EXPECT_EQ(codepage::Cp932MeasureUtf8(text.toUtf8()), c.bytes) << text.toStdString();
    }
    // At most 255 characters are measured, and the measure is capped at 255.
    EXPECT_EQ(codepage::Cp932Measure(QString(300, u'a')), 255);
    EXPECT_EQ(codepage::Cp932Measure(QString(200, QChar(0x4E2D))), 255);
    EXPECT_EQ(codepage::Cp932MeasureUtf8(QString(300, u'a').toUtf8()), 255);
}

TEST(CodePage, DecodesCp932)
{
    EXPECT_EQ(codepage::DecodeCp932(QByteArray("\x87\x40\x87\x8a\xfb\xfc\x5c")), QStringLiteral("①㈱髙\\"));
    // No byte is lost, also not a lead byte cut off at the end.
    EXPECT_EQ(codepage::DecodeCp932(QByteArray("ab\x81")), QStringLiteral("ab\x1A"));
    EXPECT_EQ(codepage::DecodeCp932(QByteArray("\x81")), QStringLiteral("\x1A"));
    EXPECT_EQ(codepage::DecodeCp932(QByteArray("a\x80\x85\x40")), QStringLiteral("a\x1A\uFFFD"));
    EXPECT_EQ(codepage::DecodeCp932(QByteArray("\x81\n\x81\x40")), QStringLiteral("\x1A\n\u3000"));
#ifndef Q_OS_WIN
    // Text without a mark: UTF-8 where valid, else code page 932.
    EXPECT_EQ(codepage::DecodeAnsi(QByteArray("\x87\x40")), QStringLiteral("①"));
    EXPECT_EQ(codepage::DecodeAnsi(QStringLiteral("①").toUtf8()), QStringLiteral("①"));
#endif
}

} // namespace
