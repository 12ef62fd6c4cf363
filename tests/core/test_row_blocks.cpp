// Row blocks of the table storage: narrow and wide offsets, rows larger than
// a chunk, and many rows made and dropped (the sanitizers watch the chunks).
#include "document/grid_store.h"

#include <gtest/gtest.h>

#include <vector>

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

// A block cut out and pasted back, around the size the table moves at a time:
// the rows below move up and the end is left empty, and the paste gives back
// the table as it was, rows that refer to the file's text and rows of their
// own alike.
TEST(RowBlocks, BigBlocksCutAndPastedBack)
{
    constexpr int kPart = 1 << 16;
    constexpr int kRows = 3 * kPart + 17;
    QByteArray text;
    std::vector<qsizetype> starts;
    for (int r = 0; r < kRows; ++r) {
        starts.push_back(text.size());
        text += QByteArray::number(r) + ",v\n";
    }
    // What row r holds: its number and "v" from the text, "own" in a row of
    // its own, nothing in an empty row.
    const auto holds = [&](const GridStore &s, int row, int r) {
        if (r < 0 || r % 11 == 3)
            return s.RowIsEmpty(row);
        const QByteArray number = QByteArray::number(r);
        QByteArrayView cells[4];
        return s.RowCellsUtf8(row, cells, 4) == 2 && s.CellUtf8(1, row) == QByteArrayView(number)
               && s.CellUtf8(2, row) == (r % 7 == 2 ? QByteArrayView("own") : QByteArrayView("v"));
    };
    const auto fill = [&](GridStore &s) {
        s.ShareText(text);
        for (int r = 0; r < kRows; ++r) {
            if (r % 11 == 3)
                continue;
            const QByteArrayView line(text.constData() + starts[size_t(r)], QByteArray::number(r).size() + 2);
            const qsizetype comma = line.indexOf(',');
            const QByteArrayView fields[] = {line.first(comma), line.sliced(comma + 1)};
            s.SetRowUtf8(r, fields, 2);
            if (r % 7 == 2)
                s.SetCellUtf8(2, r, "own");
        }
    };
    const struct
    {
        int from;
        int count;
    } cases[] = {
        {0, 1}, {5, kPart - 1}, {5, kPart}, {5, kPart + 1}, {1, kRows - 1}, {kRows - 70000, 70000},
        {100, 150000}, {0, kRows}, {kRows / 2, 2 * kPart}, {kRows, 5},
    };
    for (const auto &c : cases) {
        GridStore s(3, kRows);
        fill(s);
        ASSERT_GT(s.SharedRows(), kRows / 2);
        GridStore::RowBlocks cut = s.CutRows(c.from, c.count);
        // A block past the end is cut to what there is.
        const int count = std::min(c.count, kRows - c.from);
        ASSERT_EQ(cut.Count(), count);
        ASSERT_EQ(s.RowCount(), kRows);
        for (int r = 0; r < kRows; ++r) {
            const int was = r < c.from ? r : r + count;
            ASSERT_TRUE(holds(s, r, was < kRows ? was : -1)) << c.from << "+" << count << " row " << r;
        }
        s.PasteRows(c.from, std::move(cut));
        for (int r = 0; r < kRows; ++r)
            ASSERT_TRUE(holds(s, r, r)) << c.from << "+" << count << " row " << r;
        // The table goes on as one: a row edited, the end cut away.
        s.SetCellUtf8(1, kRows - 1, "last");
        s.SetRowCount(kRows - 1);
        s.SetRowCount(kRows);
        EXPECT_TRUE(s.RowIsEmpty(kRows - 1));
    }
}

} // namespace
