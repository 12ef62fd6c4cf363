// Row blocks of the table storage: narrow and wide offsets, rows larger than
// a chunk, and many rows made and dropped (the sanitizers watch the chunks).
#include "document/grid_store.h"

#include <gtest/gtest.h>

namespace {

QStringList Cells(const GridStore &s, int row)
{
    QByteArrayView cells[8];
    QStringList out;
    const int n = s.RowCellsUtf8(row, cells, 8);
    for (int i = 0; i < n; ++i)
        out << QString::fromUtf8(cells[i]);
    return out;
}

TEST(RowBlocks, CellsOfEverySizeReadBack)
{
    const QByteArray sizes[] = {QByteArray("x"), QByteArray(200, 'a'), QByteArray(300, 'b'),
                                QByteArray(70000, 'c'), QByteArray(3 << 20, 'd')};
    GridStore s(5, 2);
    for (const QByteArray &big : sizes) {
        const QByteArrayView row[] = {"id", big, "", QByteArrayView()};
        s.SetRowUtf8(1, row, 4);
        EXPECT_EQ(Cells(s, 1), (QStringList{"id", QString::fromLatin1(big)})) << big.size();
        EXPECT_EQ(s.CellUtf8(2, 1), QByteArrayView(big)) << big.size();
        EXPECT_EQ(s.CellUtf8(3, 1), QByteArrayView()) << big.size();
        EXPECT_FALSE(s.RowIsEmpty(1));
        EXPECT_GT(s.BlockBytes(), size_t(big.size()));
    }
    s.ClearRow(1);
    EXPECT_EQ(s.RowCellsUtf8(1, nullptr, 8), 0);
    EXPECT_TRUE(s.RowIsEmpty(1));
}

TEST(RowBlocks, ManyRowsComeAndGo)
{
    constexpr int kRows = 200000;
    GridStore s(4, kRows);
    for (int r = 0; r < kRows; ++r) {
        const QByteArray a = QByteArray::number(r);
        const QByteArrayView row[] = {a, "x", a};
        s.SetRowUtf8(r, row, 3);
    }
    // Every other row goes, then half of the table; the rest must read back.
    for (int r = 0; r < kRows; r += 2)
        s.ClearRow(r);
    s.SetRowCount(kRows / 2);
    for (int r = 1; r < kRows / 2; r += 2) {
        const QString n = QString::number(r);
        ASSERT_EQ(Cells(s, r), (QStringList{n, "x", n})) << r;
    }
    s.SetCell(2, 1, QStringLiteral("edited"));
    s.CopyRow(1, 0);
    EXPECT_EQ(Cells(s, 0), (QStringList{"1", "edited", "1"}));
    s.SetRowCount(0);
    s.SetRowCount(3);
    EXPECT_TRUE(s.RowIsEmpty(2));
}

} // namespace
