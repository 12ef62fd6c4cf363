// The table's compact storage: cells, labels, row and column moves.
#include "platform/grid_store.h"

#include "platform/code_page.h"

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
    s.SetCell(0, 1, QStringLiteral("      1"));
    s.SetCell(0, 2, QStringLiteral("other"));
    s.SetCell(9, 1, QStringLiteral("outside"));
    EXPECT_EQ(Row(s, 1), (QStringList{"      1", "", QStringLiteral("中央"), ""}));
    EXPECT_EQ(s.Cell(0, 2), QStringLiteral("other"));
    EXPECT_TRUE(s.HasLabel(1));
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
    QStringList col1, col0;
    for (int r = 1; r < 6; ++r) {
        col1 << s.Cell(1, r);
        col0 << s.Cell(0, r).trimmed();
    }
    EXPECT_EQ(col1, (QStringList{"1", "", "2", "3", "4"}));
    EXPECT_EQ(col0, (QStringList{"1", "2", "3", "4", "5"}));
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

TEST(GridStore, LongCellsUseWideOffsets)
{
    GridStore s(3, 2);
    const QString big(70000, u'y');
    s.SetCell(1, 1, big);
    s.SetCell(2, 1, QStringLiteral("z"));
    EXPECT_EQ(s.Cell(1, 1), big);
    EXPECT_EQ(s.Cell(2, 1), QStringLiteral("z"));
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
#ifndef Q_OS_WIN
    // Text without a mark: UTF-8 where valid, else code page 932.
    EXPECT_EQ(codepage::DecodeAnsi(QByteArray("\x87\x40")), QStringLiteral("①"));
    EXPECT_EQ(codepage::DecodeAnsi(QStringLiteral("①").toUtf8()), QStringLiteral("①"));
#endif
}

} // namespace
