// Appending stop names: a double-click on "← ダブルクリックで" writes the names of
// stops.txt behind the stop ids of the table.
#include "gui_helpers.h"

#include "forms/frm_main_form.h"
#include "platform/gui/directory_list.h"
#include "platform/gui/string_grid.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <ostream>

// Drives the double-click on Label2 in a real window and compares the table before and after it.
// Each test writes a stops.txt into a temporary folder, opens that folder through dir1, then fills
// grid1 by hand and only then runs the handler, which takes its ids from the grid and its names
// from the open folder. FillTable and ReadTable turn the grid into comma-joined lines and back, so
// the expected tables are plain string lists. GoogleTest finds PrintTo through the argument's type
// and uses it to show those strings as readable UTF-8 when a comparison fails.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Wide enough for the widest case, 31 fields in columns 1 to 31. The unused columns stay empty and
// ReadTable drops them.
constexpr int kCols = 50;

// n field names "f1".."fn", then extra.
QString Fields(int n, const QString &extra)
{
    QStringList names;
    for (int i = 1; i <= n; ++i)
        names << QStringLiteral("f%1").arg(i);
    // The extra text may hold commas itself: Fields(29, "stop_id,stop_name") puts stop_id in field
    // 30 and stop_name in field 31, either side of the limit the cases probe.
    return names.join(u',') + u',' + extra;
}

// Field n of a line goes to column n, column 0 being left alone, and the first line becomes row 0,
// the header. The split knows no quotes, so a cell filled this way cannot hold a comma.
void FillTable(StringGrid *grid, const QStringList &lines)
{
    grid->setColCount(kCols);
    grid->setRowCount(int(lines.size()));
    // The window is shared between cases, so cells of an earlier, wider table must not show behind
    // shorter rows.
    grid->ClearCells();
    for (int r = 0; r < lines.size(); ++r) {
        const QStringList fields = lines[r].split(u',');
        for (int c = 0; c < fields.size(); ++c)
            grid->setCells(c + 1, r, fields[c]);
    }
}

// Every row as its cells joined by commas, without trailing empty cells.
QStringList ReadTable(const StringGrid *grid)
{
    QStringList lines;
    for (int r = 0; r < grid->RowCount(); ++r) {
        QStringList fields;
        for (int c = 1; c < grid->ColCount(); ++c)
            fields << grid->Cells(c, r);
        // Only empty cells at the end go; one in the middle keeps its comma. The row "t,"
        // therefore reads back as "t", while a cell holding a single blank is not empty and
        // survives, as in "A ".
        while (!fields.isEmpty() && fields.last().isEmpty())
            fields.removeLast();
        lines << fields.join(u',');
    }
    return lines;
}

struct AnnotateCase
{
    const char *name;
    QStringList table;                  // header line, then the data rows
    // No value and an empty value differ: std::nullopt writes no file, QByteArray("") writes a
    // file of zero bytes.
    std::optional<QByteArray> stops;    // stops.txt; none: no such file
    QStringList expected;               // the table afterwards
    // Number of double-clicks; cases that leave it out get one.
    int runs = 1;
};

const QByteArray kAB = "stop_id,stop_name\nA,x\nB,y\n";

// Fixes the matching rules. A cell is compared whole with the id, so "A x" no longer matches A and
// a second run adds nothing. A repeated id still collects all its names: with A,x and later A,z
// the cell A becomes "A x z". The walk down the column stops at the first empty cell, and only
// fields 1 to 30 are searched for a column, in the table and in stops.txt alike.
TEST(StopNames, EdgeCases)
{
    // Where several headers contain stop_id or stop_name, the last one counts. With
    // stop_id,stop_name,parent_stop_id,stop_name_en the ids come from field 3 and the names from
    // field 4, so the line A,x,P,ex gives "P ex" and leaves A alone.
    const AnnotateCase cases[] = {
        {"stop_times with names in field 3",
         {"trip_id,arrival_time,departure_time,stop_id,stop_sequence", "t1,08:00:00,08:00:00,S001,1",
          "t1,08:05:00,08:05:00,S002,2"},
         QByteArray("stop_id,stop_code,stop_name,stop_lat\r\nS001,,市役所前,35.0\r\nS002,,駅前,35.1\r\n"),
         {"trip_id,arrival_time,departure_time,stop_id,stop_sequence", "t1,08:00:00,08:00:00,S001 市役所前,1",
          "t1,08:05:00,08:05:00,S002 駅前,2"}},
        {"repeated ids append in file order", {"stop_id", "A", "B", "C"},
         QByteArray("stop_id,stop_name\nA,x\nB,y\nA,z\n"), {"stop_id", "A x z", "B y", "C"}},
        {"only the right-hand stop id column", {"from_stop_id,to_stop_id", "A,B", "B,A"}, kAB,
         {"from_stop_id,to_stop_id", "A,B y", "B,A x"}},
        {"an empty cell ends the walk", {"trip_id,stop_id", "t,A", "t,", "t,A"}, kAB,
         {"trip_id,stop_id", "t,A x", "t", "t,A"}},
        {"a blank cell does not end it", {"trip_id,stop_id", "t,A", "t, ", "t,B"}, kAB,
         {"trip_id,stop_id", "t,A x", "t, ", "t,B y"}},
        {"ids compare exactly", {"stop_id", "A ", "a", " A", "A"}, kAB, {"stop_id", "A ", "a", " A", "A x"}},
        {"non-ASCII ids", {"stop_id", "停留所1", "停留所"}, QByteArray("stop_id,stop_name\n停留所1,市役所\n"),
         {"stop_id", "停留所1 市役所", "停留所"}},
        {"cells that carry a name stay", {"stop_id", "A x", "A"}, kAB, {"stop_id", "A x", "A x"}},
        {"a second run changes nothing more", {"stop_id", "A", "B"}, kAB, {"stop_id", "A x", "B y"}, 2},
        {"no name field: a single blank", {"stop_id", "A"}, QByteArray("stop_id,stop_desc\nA,d\n"),
         {"stop_id", "A "}},
        {"the last field containing the names counts", {"stop_id", "A", "P"},
         QByteArray("stop_id,stop_name,parent_stop_id,stop_name_en\nA,x,P,ex\nP,y,,ey\n"),
         {"stop_id", "A", "P ex"}},
        {"byte order mark skipped", {"stop_id", "A"}, QByteArray("\xEF\xBB\xBFstop_id,stop_name\nA,x\n"),
         {"stop_id", "A x"}},
        {"no id field in stops.txt", {"stop_id", "A"}, QByteArray("id,stop_name\nA,x\n"), {"stop_id", "A"}},
        {"stops.txt with only its header", {"stop_id", "A"}, QByteArray("stop_id,stop_name\n"), {"stop_id", "A"}},
        {"empty stops.txt", {"stop_id", "A"}, QByteArray(""), {"stop_id", "A"}},
        {"no stops.txt", {"stop_id", "A"}, std::nullopt, {"stop_id", "A"}},
        // Read as the window reads a Shift_JIS file.
        {"stops.txt in Shift_JIS", {"stop_id", "A"}, QByteArray("stop_id,stop_name\nA,\x8e\x73\n"), {"stop_id", "A 市"}},
        {"stops.txt of no encoding", {"stop_id", "A"}, QByteArray("stop_id,stop_name\nA,\xff\xfe\xfd\x80\n"), {"stop_id", "A"}},
        {"no stop id column", {"STOP_ID,stop", "A,A"}, kAB, {"STOP_ID,stop", "A,A"}},
        {"stop id column 30 is found", {Fields(29, "stop_id"), Fields(29, "A")}, kAB,
         {Fields(29, "stop_id"), Fields(29, "A x")}},
        {"stop id column 31 is not", {Fields(30, "stop_id"), Fields(30, "A")}, kAB,
         {Fields(30, "stop_id"), Fields(30, "A")}},
        {"id field 31 of stops.txt is not", {"stop_id", "A"},
         (Fields(29, "stop_name,stop_id") + "\n" + Fields(29, "x,A") + "\n").toUtf8(), {"stop_id", "A"}},
        {"name field 31 of stops.txt is not", {"stop_id", "A"},
         (Fields(29, "stop_id,stop_name") + "\n" + Fields(29, "A,x") + "\n").toUtf8(), {"stop_id", "A "}},
        {"stops.txt itself", {"stop_id,stop_name", "A,x", "B,y"}, kAB, {"stop_id,stop_name", "A x,x", "B y,y"}},
        // stops.txt is read with the double-quote rules: ids and names match
        // and append as their values.
        {"every field of stops.txt quoted", {"trip_id,stop_id", "t,A", "t,B"},
         QByteArray("\"stop_id\",\"stop_name\"\r\n\"A\",\"x\"\r\n\"B\",\"y\"\r\n"), {"trip_id,stop_id", "t,A x", "t,B y"}},
        {"a quoted name with a comma and quotes", {"stop_id", "A"},
         QByteArray("stop_id,stop_name,stop_lat\nA,\"Shiyakusho-mae, \"\"N\"\"\",35.0\n"), {"stop_id", "A Shiyakusho-mae, \"N\""}},
        {"a quoted line break in a name", {"stop_id", "A", "B"}, QByteArray("stop_id,stop_name\nA,\"x\ny\"\nB,z\n"),
         {"stop_id", "A x\ny", "B z"}},
    };

    auto w = MakeWindows();
    TForm1 *f = w->form.get();
    for (const AnnotateCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir feed;
        if (c.stops)
            WriteFile(feed.filePath("stops.txt"), *c.stops);
        // The last case's annotation is not kept: the question about it says so.
        bool opened = false;
        AnswerModals([&] { opened = f->dir1->setDirectory(feed.path()); }, {QStringLiteral("保存しない")});
        // ASSERT leaves the whole test, so the cases after a folder that fails to open are not
        // run.
        ASSERT_TRUE(opened);
        FillTable(f->grid1, c.table);
        // A real mouse event, so the label's connection to its handler is tested too; the later
        // tests call the handler directly.
        for (int run = 0; run < c.runs; ++run)
            QTest::mouseDClick(f->Label2, Qt::LeftButton);
        EXPECT_EQ(ReadTable(f->grid1), c.expected);
    }
}

// The names come from stops.txt as the user has it: the one saved in the
// changed folder, where there is one.
TEST(StopNames, TheChangedFoldersStopsWin)
{
    auto w = MakeWindows();
    TForm1 *f = w->form.get();
    QTemporaryDir dir;
    const QString feed = dir.filePath("feed");
    WriteFile(feed + "/stops.txt", "stop_id,stop_name\nA,旧名\n");
    // One id with two names tells the sources apart: 旧名 could only come from the opened folder,
    // and reading both files would append both names.
    WriteFile(feed + "(変更)/stops.txt", "stop_id,stop_name\nA,新名\n");
    ASSERT_TRUE(f->dir1->setDirectory(feed));
    FillTable(f->grid1, {"stop_id", "A"});
    QTest::mouseDClick(f->Label2, Qt::LeftButton);
    EXPECT_EQ(ReadTable(f->grid1), (QStringList{"stop_id", "A 新名"}));
}

// The table has no stop id column here, yet the handler still reads stops.txt into Memo4.
TEST(StopNames, StopsStayInTheirBuffer)
{
    auto w = MakeWindows();
    TForm1 *f = w->form.get();
    QTemporaryDir feed;
    WriteFile(feed.filePath("stops.txt"), "\xEF\xBB\xBFstop_id,stop_name\r\nA,x\r\nB,y\r\n");
    ASSERT_TRUE(f->dir1->setDirectory(feed.path()));
    FillTable(f->grid1, {"trip_id", "t"});

    f->Label2DblClick(nullptr);
    // The header and two stops: the last line break adds no fourth line, and the byte order mark
    // and the CRs are gone from the text.
    ASSERT_EQ(f->Memo4.Count(), 3);
    EXPECT_EQ(f->Memo4[0], "stop_id,stop_name");
    EXPECT_EQ(f->Memo4[2], "B,y");

    // A failed read leaves the buffer empty, not holding the last file.
    QTemporaryDir empty;
    bool opened = false;
    AnswerModals([&] { opened = f->dir1->setDirectory(empty.path()); }, {QStringLiteral("保存しない")});
    ASSERT_TRUE(opened);
    f->Label2DblClick(nullptr);
    EXPECT_EQ(f->Memo4.Count(), 0);
}

// The cell holds S1, the open editor S2, and stops.txt knows only S2. The result "S2 市役所前" needs
// the edit committed before the ids are matched; matched first, S1 would find no name.
TEST(StopNames, AnOpenCellEditIsKeptAndAnnotated)
{
    auto w = MakeWindows();
    TForm1 *f = w->form.get();
    QTemporaryDir feed;
    WriteFile(feed.filePath("stops.txt"), "stop_id,stop_name\nS2,市役所前\n");
    ASSERT_TRUE(f->dir1->setDirectory(feed.path()));
    FillTable(f->grid1, {"stop_id", "S1"});
    f->grid1->setCol(1);
    f->grid1->setRow(1);
    f->grid1->setFocus();
    QTest::keyClick(f->grid1, Qt::Key_S);   // typing opens the cell editor
    auto *editor = f->grid1->viewport()->findChild<QLineEdit *>();
    ASSERT_TRUE(editor && editor->isVisible());
    editor->setText(QStringLiteral("S2"));

    f->Label2DblClick(nullptr);
    f->grid1->setFocus();
    // An editor still open at this point would write its bare "S2" over the annotated cell, so
    // this commit shows that the handler left none behind.
    f->grid1->CommitEdit();
    EXPECT_EQ(f->grid1->Cells(1, 1), QStringLiteral("S2 市役所前"));
}

} // namespace
