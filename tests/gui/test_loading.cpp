// Loading a feed file into the table: line ends and byte order marks, refused
// files, the header fixing the columns, the end of a line, widths, the
// current cell, and files that cannot be taken whole.
#include "feed_fixture.h"
#include "gui_helpers.h"
#include "table_fixture.h"

#include "forms/frm_main_form.h"
#include "forms/load_progress.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QFile>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QStringEncoder>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace {

class Loading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        w = MakeWindows();
        f = w->form.get();
    }
    // A folder of its own for every file, so the chooser is always fresh.
    QString Load(const QByteArray &bytes, const QString &name = QStringLiteral("stops.txt"))
    {
        const QString folder = dir.filePath(QString::number(++folders));
        return LoadBytes(*f, folder, name, bytes);
    }
    StringGrid &Grid() { return *f->grid1; }

    QTemporaryDir dir;
    int folders = 0;
    std::unique_ptr<Windows> w;
    TForm1 *f = nullptr;
};

struct Variant
{
    const char *name;
    QByteArray bytes;
};

TEST_F(Loading, LineEndsAndByteOrderMarkGiveTheSameTable)
{
    const QStringList expected{"stop_id|stop_name", QStringLiteral("S1|中央"), "S2|", "S3|駅前"};
    const Variant variants[] = {
        {"lf", "stop_id,stop_name\nS1,中央\nS2\nS3,駅前\n"},
        {"lf, no final break", "stop_id,stop_name\nS1,中央\nS2\nS3,駅前"},
        {"crlf", "stop_id,stop_name\r\nS1,中央\r\nS2\r\nS3,駅前\r\n"},
        {"cr", "stop_id,stop_name\rS1,中央\rS2\rS3,駅前\r"},
        {"mixed", "stop_id,stop_name\r\nS1,中央\nS2\rS3,駅前"},
        {"bom", "\xEF\xBB\xBFstop_id,stop_name\nS1,中央\nS2\nS3,駅前\n"},
    };
    for (const Variant &v : variants) {
        EXPECT_EQ(Load(v.bytes), QString()) << v.name;
        EXPECT_EQ(TableText(Grid()), expected) << v.name;
        EXPECT_EQ(Grid().Cells(1, 0), QStringLiteral("stop_id")) << v.name;
        EXPECT_TRUE(LabelsAreRowNumbers(Grid())) << v.name;
        EXPECT_EQ(ColumnWidths(Grid()), (QList<int>{64, 80})) << v.name;
        EXPECT_EQ(Grid().Col(), 1) << v.name;
        EXPECT_EQ(Grid().Row(), 1) << v.name;
        EXPECT_TRUE(f->TableIsComplete) << v.name;
        EXPECT_FALSE(f->Panel_msg->isVisible()) << v.name;
    }

    // A second line break at the end makes an empty last data row.
    Load("stop_id,stop_name\nS1,中央\n\n");
    EXPECT_EQ(TableText(Grid()), (QStringList{"stop_id|stop_name", QStringLiteral("S1|中央"), "|"}));
}

TEST_F(Loading, RefusedAndEmptyFilesLeaveTheTableAlone)
{
    // One folder, so that no change of folder empties the table in between.
    const QString folder = dir.filePath(QStringLiteral("mixed"));
    const Variant files[] = {
        // "中央" in Shift_JIS.
        {"shift_jis.txt", "stop_id,stop_name\nS1,\x92\x86\x89\x9B\n"},
        {"utf16.txt", QByteArray("\xFF\xFEs\0t\0", 6)},
        // Neither UTF-8 nor well-formed code page 932 nor UTF-16.
        {"not_text.txt", "a,b\n\x80\xFD\xFF\n"},
        {"odd_utf16.txt", QByteArray("\xFE\xFF\0s\0", 5)},
        {"empty.txt", QByteArray()},
        {"bom_only.txt", "\xEF\xBB\xBF"},
        {"utf16_mark_only.txt", "\xFF\xFE"},
        {"good.txt", "stop_id,stop_name\nS1,A\n"},
    };
    for (const Variant &v : files)
        WriteFile(QDir(folder).filePath(QString::fromLatin1(v.name)), v.bytes);
    OpenFolder(*f, folder);
    EXPECT_EQ(PickFile(*f, QStringLiteral("good.txt")), QString());
    const QStringList before{"stop_id|stop_name", "S1|A"};
    ASSERT_EQ(TableText(Grid()), before);

    // Declining to read a file in the encoding it looks like is a reading
    // failure, as is a file that is no text at all.
    const std::pair<const char *, QStringList> refused[] = {
        {"shift_jis.txt", {EncodingQuestion("shift_jis.txt", "Shift_JIS"), kReadFailure}},
        {"utf16.txt", {EncodingQuestion("utf16.txt", "UTF-16"), kReadFailure}},
        {"not_text.txt", {kReadFailure}},
        {"odd_utf16.txt", {kReadFailure}},
    };
    for (const auto &[name, boxes] : refused) {
        EXPECT_EQ(PickFileAnswering(*f, QString::fromLatin1(name), {"No"}), boxes) << name;
        EXPECT_EQ(TableText(Grid()), before) << name;
        EXPECT_EQ(f->Memo1.Count(), 0) << name;
        EXPECT_FALSE(f->TableIsComplete) << name;
        EXPECT_FALSE(f->ChosenFileIsEmpty) << name;
    }
    // A file without characters is passed over in silence, but the table it
    // leaves on screen is the previous file's.
    for (const char *nothing : {"empty.txt", "bom_only.txt", "utf16_mark_only.txt"}) {
        EXPECT_EQ(PickFileAnswering(*f, QString::fromLatin1(nothing), {}), QStringList()) << nothing;
        EXPECT_EQ(TableText(Grid()), before) << nothing;
        EXPECT_FALSE(f->TableIsComplete) << nothing;
        EXPECT_TRUE(f->ChosenFileIsEmpty) << nothing;
    }

    // A file that went away after the chooser was filled.
    QFile::remove(QDir(folder).filePath(QStringLiteral("good.txt")));
    EXPECT_EQ(PickFile(*f, QStringLiteral("good.txt")), kReadFailure);
    EXPECT_EQ(TableText(Grid()), before);
}

TEST_F(Loading, ShiftJisAndUtf16FilesOpenAfterTheQuestion)
{
    // Characters that trip naive converters: circled and parenthesised
    // signs, an IBM extension kanji, and the byte 0x5C.
    const QString text = QStringLiteral("stop_id,stop_name\nS1,中央①㈱髙\\\nS2,\"駅前, 北口\"\n");
    const QStringList table{"stop_id|stop_name", QStringLiteral("S1|中央①㈱髙\\"), QStringLiteral("S2|駅前, 北口")};
    QStringEncoder cp932("Shift_JIS");
    const QByteArray shiftJis = cp932.encode(text);
    ASSERT_FALSE(cp932.hasError());
    ASSERT_TRUE(shiftJis.contains("S1,\x92\x86\x89\x9B\x87\x40\x87\x8A"));   // 中央①㈱
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *encoding;
        QStringList table;
    } cases[] = {
        {"sjis.txt", shiftJis, "Shift_JIS", table},
        {"utf16le.txt", "\xFF\xFE" + QStringEncoder(QStringEncoder::Utf16LE).encode(text), "UTF-16", table},
        {"utf16be.txt", "\xFE\xFF" + QStringEncoder(QStringEncoder::Utf16BE).encode(text), "UTF-16", table},
        // A control character stays what it was; a name that looks like the
        // places of a message's values stays as it is in the question.
        {"%2 %1.txt", "a,b\r\n1,\x92\x86\x7F\x89\x9B\r\n", "Shift_JIS", {"a|b", QStringLiteral("1|中\u007F央")}},
        // Only the file's first mark is skipped; a second is a character.
        {"two_marks.txt", "\xFF\xFE\xFF\xFE" + QStringEncoder(QStringEncoder::Utf16LE).encode(u"a\nb\n"), "UTF-16",
         {QStringLiteral("\uFEFFa"), "b"}},
    };
    for (const auto &c : cases) {
        const QString folder = dir.filePath(QString::fromLatin1(c.name).section(u'.', 0, 0));
        WriteFile(QDir(folder).filePath(QString::fromLatin1(c.name)), c.bytes);
        OpenFolder(*f, folder);
        const QList<ModalAnswer> boxes = AnswerModals(
            [&] {
                f->cmb_filename->setCurrentIndex(f->cmb_filename->findText(QString::fromLatin1(c.name)));
                f->cmb_filenameChange(f->cmb_filename);
            },
            {"Yes"});
        ASSERT_EQ(boxes.size(), 1) << c.name;
        EXPECT_EQ(boxes[0].text, EncodingQuestion(QString::fromLatin1(c.name), QString::fromLatin1(c.encoding))) << c.name;
        EXPECT_EQ(boxes[0].title, QStringLiteral("ほしかげ工房 <<確認>>")) << c.name;
        EXPECT_EQ(boxes[0].buttons, (QStringList{"Yes", "No"})) << c.name;
        EXPECT_EQ(TableText(Grid()), c.table) << c.name;
        EXPECT_TRUE(f->TableIsComplete) << c.name;

        // Saved as UTF-8 with its mark, into the changed folder: the file as
        // it was stays untouched.
        EXPECT_TRUE(Save(*f).startsWith(QStringLiteral("◎変更フォルダ"))) << c.name;
        QByteArray utf8;
        for (const QString &row : c.table) {
            QStringList values = row.split(u'|');
            for (QString &v : values) {
                if (v.contains(u','))
                    v = u'"' + v + u'"';
            }
            utf8 += values.join(u',').toUtf8() + "\r\n";
        }
        EXPECT_EQ(ReadFile(QDir(folder + QStringLiteral("(変更)")).filePath(QString::fromLatin1(c.name))), "\xEF\xBB\xBF" + utf8) << c.name;
        EXPECT_EQ(ReadFile(QDir(folder).filePath(QString::fromLatin1(c.name))), c.bytes) << c.name;
    }
}

TEST_F(Loading, QuotedFieldsAreReadAsTheirValues)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        QStringList table;
        QList<int> widths;
    } cases[] = {
        {"quoted commas", "table_name,field_name,language,translation\nstops,stop_name,en,\"Shiyakusho-mae, North\"\n",
         {"table_name|field_name|language|translation", "stops|stop_name|en|Shiyakusho-mae, North"}, {88, 88, 72, 169}},
        {"every field quoted", "\"stop_id\",\"stop_name\"\r\n\"S1\",\"駅前\"\r\n\"S2\",\"\"\r\n",
         {"stop_id|stop_name", QStringLiteral("S1|駅前"), "S2|"}, {64, 80}},
        {"doubled quotes", "a,b\n\"say \"\"hi\"\"\",\"\"\"\"\n", {"a|b", "say \"hi\"|\""}, {69, 16}},
        {"a quote inside an unquoted field is a character", "a,b\nab\"c,d\"\n", {"a|b", "ab\"c|d\""}, {38, 23}},
        {"an empty quoted last value ends the record", "a,b,\"\"\n1,2,\"\"\n", {"a|b", "1|2"}, {16, 16}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Load(c.bytes, QStringLiteral("translations.txt")), QString()) << c.name;
        EXPECT_EQ(TableText(Grid()), c.table) << c.name;
        EXPECT_EQ(ColumnWidths(Grid()), c.widths) << c.name;
        EXPECT_TRUE(LabelsAreRowNumbers(Grid())) << c.name;
        EXPECT_TRUE(f->TableIsComplete) << c.name;
    }
}

TEST_F(Loading, QuotedLineBreaksStayInOneRow)
{
    // A record is one row, however many lines of the file it covers; the
    // lines stay lines in Memo1.
    EXPECT_EQ(Load("id,note\n1,\"first\r\nsecond\nthird\"\n2,plain\r\n3,\"\"\n"), QString());
    EXPECT_EQ(TableText(Grid()), (QStringList{"id|note", "1|first\r\nsecond\nthird", "2|plain", "3|"}));
    EXPECT_EQ(Grid().RowCount(), 4);
    EXPECT_TRUE(LabelsAreRowNumbers(Grid()));
    EXPECT_EQ(Grid().Cells(0, 3), QStringLiteral("      3"));
    EXPECT_EQ(f->Memo1.Count(), 6);
    EXPECT_TRUE(f->TableIsComplete);

    // A header line and one quoted record spread over lines: the header
    // still gets its empty data row when the file holds nothing else.
    Load("\"stop\nid\",name\n");
    EXPECT_EQ(TableText(Grid()), (QStringList{"stop\nid|name", "|"}));
}

TEST_F(Loading, UnclosedQuoteStopsTheLoad)
{
    // The value would run to the end of the file: the load stops at its
    // record, which keeps the fields before it, and the table is not saveable.
    EXPECT_EQ(Load("a,b,c\n1,2,3\n4,\"5,6\n7,8,9\nx,y,z\n"), kBadFile);
    EXPECT_EQ(TableText(Grid()), (QStringList{"a|b|c", "1|2|3", "4||"}));
    EXPECT_EQ(Grid().Cells(0, 2), QStringLiteral("      2"));
    EXPECT_FALSE(f->TableIsComplete);
    EXPECT_FALSE(f->Panel_msg->isVisible());
    EXPECT_EQ(Save(*f), kPartialTable);

    // In the header line: the fields before the quote, at least one column.
    EXPECT_EQ(Load("a,\"b\n1,2\n"), kBadFile);
    EXPECT_EQ(TableText(Grid()), (QStringList{"a", ""}));
    EXPECT_EQ(Load("\"a,b\n1,2\n"), kBadFile);
    EXPECT_EQ(Grid().ColCount(), 2);
    EXPECT_EQ(Grid().RowCount(), 2);
    EXPECT_EQ(Grid().Cells(1, 0), QString());
    EXPECT_FALSE(f->TableIsComplete);

    // A broken record after a quoted line break: the rows below it stand for
    // the lines not read.
    EXPECT_EQ(Load("a,b\n\"1\n1\",2\n3,4,5\n6,7\n8,9\n"), kBadFile);
    EXPECT_EQ(TableText(Grid()), (QStringList{"a|b", "1\n1|2", "3|4", "|", "|"}));
}

TEST_F(Loading, ByteOrderMarksInsideTheFileAreText)
{
    // Only the file's first mark is skipped; one at the start of a later
    // line or field stays in its cell, as NUL does.
    Load("\xEF\xBB\xBFid,name\n\xEF\xBB\xBF" "1,\xEF\xBB\xBFx\n2,\"\xEF\xBB\xBFy\"\n");
    EXPECT_EQ(TableText(Grid()), (QStringList{"id|name", QStringLiteral("\uFEFF1|\uFEFFx"), QStringLiteral("2|\uFEFFy")}));
    EXPECT_EQ(Grid().model()->data(Grid().model()->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("\uFEFFx"));
    // Edited in place, the mark stays too.
    Grid().setCells(2, 2, QStringLiteral("\uFEFF\uFEFFz"));
    EXPECT_EQ(Grid().Cells(2, 2), QStringLiteral("\uFEFF\uFEFFz"));
}

TEST_F(Loading, HeaderOnlyFileGetsOneEmptyRow)
{
    f->grid1->setCol(4);
    Load("stop_id,stop_name\n");
    EXPECT_EQ(Grid().ColCount(), 3);
    EXPECT_EQ(Grid().RowCount(), 2);
    EXPECT_EQ(TableText(Grid()), (QStringList{"stop_id|stop_name", "|"}));
    EXPECT_EQ(Grid().Cells(0, 1), QStringLiteral("      1"));
    EXPECT_EQ(Grid().Col(), 1);
    EXPECT_EQ(Grid().Row(), 1);
    EXPECT_EQ(f->focusWidget(), f->grid1);
}

struct Shape
{
    const char *name;
    QByteArray bytes;
    QString message;
    int cols;
    QStringList table;
    bool complete;
};

TEST_F(Loading, HeaderFixesTheColumnsAndCommasEndLines)
{
    QByteArray header60, line60;
    QStringList shown50, values50;
    for (int i = 1; i <= 60; ++i) {
        header60 += (i > 1 ? "," : "") + QByteArray("f") + QByteArray::number(i);
        line60 += (i > 1 ? "," : "") + QByteArray::number(i);
        if (i <= 50) {
            shown50 << QStringLiteral("f%1").arg(i);
            values50 << QString::number(i);
        }
    }
    const QByteArray header50 = header60.left(header60.indexOf(",f51"));
    const QByteArray line50 = line60.left(line60.indexOf(",51"));
    const Shape shapes[] = {
        {"header ending in a comma", "a,b,\n1,2\n", {}, 3, {"a|b", "1|2"}, true},
        {"short data line", "a,b,c\n1\n", {}, 4, {"a|b|c", "1||"}, true},
        {"final comma ends the line", "a,b,c\n1,2,3,\n", {}, 4, {"a|b|c", "1|2|3"}, true},
        {"empty field past the header", "a,b,c\n1,2,3,,\n", {}, 4, {"a|b|c", "1|2|3"}, true},
        {"50 fields", header50 + "\n" + line50 + "\n", {}, 51, {shown50.join(u'|'), values50.join(u'|')}, true},
        // Fields 51 to 60 cannot be shown; the table is then short of its file.
        {"60 fields", header60 + "\n" + line60 + "\n", {}, 51, {shown50.join(u'|'), values50.join(u'|')}, false},
        {"end mark in the header", "a,<!>,c\n1\n", {}, 2, {"a", "1"}, false},
        {"end mark in a line", "a,b,c\n1,<!>,3\n", {}, 4, {"a|b|c", "1||"}, false},
        {"empty header line", "\n\n", {}, 2, {"", ""}, true},
    };
    for (const Shape &s : shapes) {
        EXPECT_EQ(Load(s.bytes), s.message) << s.name;
        EXPECT_EQ(Grid().ColCount(), s.cols) << s.name;
        EXPECT_EQ(TableText(Grid()), s.table) << s.name;
        EXPECT_EQ(f->TableIsComplete, s.complete) << s.name;
    }
}

TEST_F(Loading, NonEmptyFieldPastTheHeaderStopsTheLoad)
{
    EXPECT_EQ(Load("a,b,c\n1,2,3\n4,5,6,,8\n7,8,9\nx,y,z\n"), kBadFile);
    // The table keeps what was done: the failing row up to its offending
    // field, the row below it labelled, the rest empty.
    EXPECT_EQ(Grid().RowCount(), 5);
    EXPECT_EQ(TableText(Grid()), (QStringList{"a|b|c", "1|2|3", "4|5|6", "||", "||"}));
    EXPECT_EQ(Grid().Cells(0, 2), QStringLiteral("      2"));
    EXPECT_EQ(Grid().Cells(0, 3), QStringLiteral("      3"));
    EXPECT_EQ(Grid().Cells(0, 4), QString());
    EXPECT_FALSE(f->TableIsComplete);
    EXPECT_FALSE(f->Panel_msg->isVisible());
    EXPECT_EQ(Grid().Col(), 1);
    EXPECT_EQ(Grid().Row(), 1);

    // The next complete load makes the table whole again.
    Load("a,b\n1,2\n");
    EXPECT_TRUE(f->TableIsComplete);
}

struct WidthCase
{
    const char *name;
    QByteArray bytes;
    int width;
};

TEST_F(Loading, ColumnsFitTheirText)
{
    const WidthCase cases[] = {
        {"header name", "stop_name\nA\n", 80},
        {"a value of 10 bytes", "stop_name\n0123456789\n", 85},
        {"a value of 9 bytes", "stop_name\n012345678\n", 80},
        {"nine characters, 18 bytes", "stop_name\n中央公民館前バス停\n", 146},
        {"half-width katakana count one byte each", "x\nｶﾀｶﾅｶﾀｶﾅｶﾀ\n", 85},
        {"empty header name", ",b\n,b\n", 8},
        {"empty header name, then a value", ",b\nabc,b\n", 31},
        {"the longest value wins", "n\nab\nabcdefghij\nabc\n", 85},
        {"measure capped at 255", "n\n" + QByteArray(300, 'x') + "\n", 1971},
    };
    for (const WidthCase &c : cases) {
        Load(c.bytes);
        EXPECT_EQ(Grid().ColWidths(1), c.width) << c.name;
    }
}

TEST_F(Loading, PromptItemClearsTheTableAndReadsNothing)
{
    Load("stop_id,stop_name\nS1,A\n");
    const int rows = Grid().RowCount();
    EXPECT_EQ(PickFile(*f, kFilePrompt), QString());
    EXPECT_EQ(Grid().RowCount(), rows);
    EXPECT_EQ(TableText(Grid()), (QStringList{"|", "|"}));
    EXPECT_EQ(Grid().Cells(0, 1), QString());

    // A file whose name holds the prompt's words is taken for the prompt.
    Load("stop_id\nS1\n");
    const QString folder = dir.filePath(QStringLiteral("prompt-named"));
    WriteFile(QDir(folder).filePath(QStringLiteral("ＧＴＦＳファイルを.txt")), "a,b\n1,2\n");
    OpenFolder(*f, folder);
    Grid().setCells(1, 1, QStringLiteral("kept?"));
    EXPECT_EQ(PickFile(*f, QStringLiteral("ＧＴＦＳファイルを.txt")), QString());
    EXPECT_EQ(Grid().Cells(1, 1), QString());
    EXPECT_EQ(f->Memo1.Count(), 2);   // still the lines of the previous load
}

TEST_F(Loading, CurrentCellEndsOnTheFirstFieldWithItsHelp)
{
    QByteArray wide = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
    for (int i = 0; i < 10; ++i)
        wide += "T1,08:00:00,08:00:00,S" + QByteArray::number(i) + "," + QByteArray::number(i) + "\n";
    Load(wide, QStringLiteral("stop_times.txt"));
    Grid().setCol(4);
    Grid().setRow(7);
    f->Memo_gtfs_help->setPlainText(QStringLiteral("old"));
    Load(wide, QStringLiteral("stop_times.txt"));
    EXPECT_EQ(Grid().Col(), 1);
    EXPECT_EQ(Grid().Row(), 1);
    // The pane shows its lines with plain line breaks.
    const QString help = f->FindFieldHelp(QStringLiteral("trip_id"));
    ASSERT_FALSE(help.isEmpty());
    EXPECT_EQ(f->Memo_gtfs_help->toPlainText(), QString(help).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_FALSE(f->Memo_help->isVisible());
}

TEST_F(Loading, NulCharactersAndLongLinesAreKept)
{
    const QByteArray longValue(5000, 'v');
    Load(QByteArray("id,name,note\n1,a\0b,", 19) + longValue + "\n2,c,d\n");
    EXPECT_EQ(Grid().Cells(2, 1), QString::fromUtf16(u"a\u0000b", 3));
    EXPECT_EQ(Grid().Cells(3, 1), QString::fromLatin1(longValue));
    EXPECT_EQ(Grid().Cells(1, 2), QStringLiteral("2"));
    EXPECT_EQ(Grid().RowCount(), 3);
    EXPECT_TRUE(f->TableIsComplete);
}

TEST_F(Loading, LongValuesAreDrawnShortAndKeptWhole)
{
    // Past the 32,767 characters a line edit takes by default.
    const QByteArray longValue = QByteArray(40000, 'x') + "end";
    const QByteArray longName = QByteArray(2000, 'n');
    // A character beyond the basic plane across the cut is not split.
    const QByteArray astral = QByteArray(499, 'a') + "\xF0\x9F\x9A\x8F" + QByteArray(10, 'b');
    EXPECT_EQ(Load("id," + longName + "\n1," + longValue + "\n2," + astral + "\n"), QString());
    const QAbstractItemModel *model = Grid().model();
    const QString whole = QString::fromLatin1(longValue);
    EXPECT_EQ(Grid().Cells(2, 1), whole);
    EXPECT_EQ(model->data(model->index(0, 1), Qt::EditRole).toString(), whole);
    EXPECT_EQ(model->data(model->index(0, 1), Qt::DisplayRole).toString(), QString(500, u'x') + QChar(0x2026));
    EXPECT_EQ(model->data(model->index(1, 1), Qt::DisplayRole).toString(), QString(499, u'a') + QChar(0x2026));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString(500, u'n') + QChar(0x2026));
    EXPECT_EQ(Grid().Cells(2, 0), QString::fromLatin1(longName));
    // A name as long as a line still leaves a column of usable width.
    EXPECT_EQ(Grid().ColWidths(2), 8 * 255 + 8);

    // The cell editor takes the whole value and gives it back whole.
    Grid().setCol(2);
    Grid().setRow(1);
    Grid().setFocus();
    QTest::keyClick(&Grid(), Qt::Key_F2);
    auto *editor = Grid().viewport()->findChild<QLineEdit *>();
    ASSERT_TRUE(editor && editor->isVisible());
    EXPECT_EQ(editor->text(), whole);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, "!");
    Grid().CommitEdit();
    EXPECT_EQ(Grid().Cells(2, 1), whole + u'!');

    EXPECT_TRUE(Save(*f).startsWith(QStringLiteral("◎")));
    const QByteArray saved = ReadFile(QDir(f->dir1->Directory() + QStringLiteral("(変更)")).filePath("stops.txt"));
    EXPECT_TRUE(saved.contains("\r\n1," + longValue + "!\r\n"));
    EXPECT_TRUE(saved.contains("id," + longName + "\r\n"));
}

TEST_F(Loading, ModelStaysConsistentThroughLoadsAndRowCommands)
{
    QAbstractItemModelTester tester(Grid().model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    Load("a,b,c\n1,2,3\n4,5,6\n");
    Load("x\n");
    Load("a,b\n1,2\n3,4\n5,6\n7,8\n");
    Grid().setRow(2);
    f->menu_insClick(f->menu_ins);
    f->menu_ins_copyClick(f->menu_ins_copy);
    f->btn_DelClick(f->btn_Del);
    f->btn_add_yClick(f->btn_add_y);
    f->btn_DelClick(f->btn_Del);
    EXPECT_EQ(TableText(Grid()), (QStringList{"a|b", "1|2", "|", "3|4", "5|6", "7|8"}));
    EXPECT_TRUE(LabelsAreRowNumbers(Grid()));
    // The prompt empties the table, so the edits are asked about first.
    EXPECT_EQ(PickFileAnswering(*f, kFilePrompt, {QStringLiteral("保存しない")}),
              QStringList{QStringLiteral("「stops.txt」への変更を保存しますか？")});
    EXPECT_EQ(Grid().Cells(1, 1), QString());
}

// A big file keeps the window alive: the events run while the rows are
// filled, the status panel shows how far the load has come, and input that
// reaches the window meanwhile waits until the table is whole.
TEST_F(Loading, LongLoadLetsEventsRunAndHoldsInputBack)
{
    constexpr int kLines = 30000;
    QByteArray bytes = "id,name\n";
    for (int i = 1; i < kLines; ++i)
        bytes += "r" + QByteArray::number(i) + ",x\n";
    struct Tick
    {
        int progress;   // -1: no bar shown
        bool panel;
    };
    std::vector<Tick> whileFilling;
    bool posted = false;
    int clickedAt = -1;   // the rows filled when the held-back click arrived
    QObject::connect(f->btn_add_y, &QPushButton::clicked, f, [&] {
        clickedAt = Grid().Cells(1, kLines - 1).isEmpty() ? 0 : kLines;
    });
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const bool filling = Grid().RowCount() == kLines && !Grid().Cells(1, 1).isEmpty()
                             && Grid().Cells(1, kLines - 1).isEmpty();
        if (!filling)
            return;
        auto *bar = f->Panel_msg->findChild<QProgressBar *>();
        whileFilling.push_back({bar && bar->isVisible() ? bar->value() : -1, f->Panel_msg->isVisible()});
        if (!posted) {
            posted = true;
            const QPointF c = f->btn_add_y->rect().center();
            const QPointF g = f->btn_add_y->mapToGlobal(c);
            QCoreApplication::postEvent(f->btn_add_y, new QMouseEvent(QEvent::MouseButtonPress, c, g, Qt::LeftButton,
                                                                      Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(f->btn_add_y, new QMouseEvent(QEvent::MouseButtonRelease, c, g,
                                                                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        }
    });
    LoadProgress::SetInterval(0);
    timer.start();
    const QString message = Load(bytes);
    timer.stop();
    LoadProgress::SetInterval(50);
    EXPECT_EQ(message, QString());

    ASSERT_GE(whileFilling.size(), 2u);
    for (size_t i = 0; i < whileFilling.size(); ++i) {
        EXPECT_TRUE(whileFilling[i].panel) << i;
        EXPECT_GT(whileFilling[i].progress, 300) << i;
        EXPECT_LE(whileFilling[i].progress, 1000) << i;
        if (i > 0) {
            EXPECT_GT(whileFilling[i].progress, whileFilling[i - 1].progress) << i;
        }
    }
    EXPECT_FALSE(f->Panel_msg->isVisible());
    // The click waited for the whole table, then appended its row.
    QCoreApplication::processEvents();
    EXPECT_TRUE(posted);
    EXPECT_EQ(clickedAt, kLines);
    EXPECT_EQ(Grid().RowCount(), kLines + 1);
    EXPECT_EQ(Grid().Cells(1, kLines - 1), QStringLiteral("r%1").arg(kLines - 1));
}

} // namespace
