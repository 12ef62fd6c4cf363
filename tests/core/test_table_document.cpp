// The table's document without a window: loading a file, edits through undo
// steps, undo and redo, the clean state, saving and reading back, a partial
// table refused, and the encoding question.
#include "document/table_document.h"
#include "document/undo_commands.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

using Outcome = TableDocument::LoadOutcome;
using Saved = TableDocument::SaveOutcome;

// Gives every test a fresh temporary folder and an empty document. A test writes raw bytes with
// Write, loads them by file name, and then looks at the document or at the bytes left on disk.
// Cells are addressed column first, then row; row 0 is the file's header and column 0 lies outside
// the file's own fields.
class Document : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Opened without text mode, so line ends and invalid bytes reach the disk exactly as given.
    // The function returns void because the ASSERT macros need it; a failed one leaves this
    // helper, not the calling test.
    void Write(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // A file that cannot be opened gives a marker instead of empty bytes, so it is not mistaken
    // for an empty file.
    QByteArray Read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    TableDocument::LoadResult Load(const QString &name, const TableDocument::LoadHooks &hooks = {})
    {
        return doc.Load(dir.path(), name, hooks);
    }

    // Declared before the document and so destroyed after it: the folder still exists while the
    // document is taken down.
    QTemporaryDir dir;
    TableDocument doc;
};

TEST_F(Document, LoadsAFileWithItsWidthsAndLabels)
{
    Write("stops.txt", "stop_id,stop_name\r\nS1,中央\r\nS2,\"駅,前\"\r\n");
    int steps = 0;
    TableDocument::LoadHooks hooks;
    // Counts the progress calls: one for each record, the header included, which makes 3 for this
    // file.
    hooks.step = [&](qint64, qint64) { ++steps; };
    const auto result = Load("stops.txt", hooks);
    EXPECT_EQ(result.outcome, Outcome::Loaded);
    EXPECT_EQ(result.records, 3);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(doc.Path(), dir.filePath("stops.txt"));
    EXPECT_EQ(doc.Folder(), dir.path());
    EXPECT_EQ(doc.FileName(), QStringLiteral("stops.txt"));
    EXPECT_TRUE(doc.TableIsComplete);
    EXPECT_FALSE(doc.HasUnsavedEdits());
    // Two fields in the file give three columns, because column 0 holds the row labels. The three
    // rows are the header and two stops.
    ASSERT_EQ(doc.ColCount(), 3);
    ASSERT_EQ(doc.RowCount(), 3);
    EXPECT_EQ(doc.Cell(2, 0), QStringLiteral("stop_name"));
    EXPECT_EQ(doc.Cell(2, 1), QStringLiteral("中央"));
    EXPECT_EQ(doc.Cell(2, 2), QStringLiteral("駅,前"));
    EXPECT_EQ(doc.Text().Count(), 3);
    // The header's width, then the widest value's (4 code page bytes: 77 * 4 / 10 + 8).
    EXPECT_EQ(doc.ColWidth(1), 8 * 7 + 8);
    // Each header letter counts 8, with 8 added: the 7 letters of stop_id give 64 and the 9 of
    // stop_name give 80. The values here are narrower and do not widen the columns.
    EXPECT_EQ(doc.ColWidth(2), 8 * 9 + 8);
    EXPECT_TRUE(doc.Store().HasLabel(1));
    EXPECT_TRUE(doc.Store().HasLabel(2));
    // The document keeps that rows show labels, not the labels' text.
    EXPECT_EQ(doc.Cell(0, 1), QString());
    EXPECT_FALSE(doc.Store().HasLabel(0));
}

TEST_F(Document, EditsUndoRedoAndTheCleanState)
{
    Write("a.txt", "id,name\nA1,x\nA2,y\n");
    ASSERT_EQ(Load("a.txt").outcome, Outcome::Loaded);
    std::vector<std::pair<int, int>> shown;
    QObject::connect(&doc, &TableDocument::CellShown, [&](int c, int r) { shown.emplace_back(c, r); });

    auto edit = std::make_unique<CellsStep>(&doc, QStringLiteral("セルの編集"));
    // The step has to receive the old value, "y", before the next line overwrites it; taken
    // afterwards, undo would put back "z".
    edit->Add(2, 2, doc.Store().CellUtf8(2, 2));
    doc.Store().SetCellUtf8(2, 2, "z");
    doc.Record(edit.release());
    auto row = std::make_unique<AppendRowStep>(&doc, 1);
    // The change is made first and recorded second. The four rows checked below show that Record
    // does not carry the step out again, which would make five.
    row->Apply();
    doc.Record(row.release());
    EXPECT_TRUE(doc.HasUnsavedEdits());
    ASSERT_EQ(doc.RowCount(), 4);

    doc.History()->undo();
    EXPECT_EQ(doc.RowCount(), 3);
    doc.History()->undo();
    EXPECT_EQ(doc.Cell(2, 2), QStringLiteral("y"));
    EXPECT_FALSE(doc.HasUnsavedEdits());
    doc.History()->redo();
    EXPECT_EQ(doc.Cell(2, 2), QStringLiteral("z"));
    EXPECT_TRUE(doc.HasUnsavedEdits());
    // Each undo and redo makes the cell it changed current (after the
    // appended row goes, the last row left).
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}, {2, 2}}));

    // Moves the clean state to the current position, after the edit and before the undone append.
    // From here undo leads away from it and redo back to it.
    doc.MarkSaved();
    EXPECT_FALSE(doc.HasUnsavedEdits());
    doc.History()->undo();
    EXPECT_TRUE(doc.HasUnsavedEdits());
    doc.History()->redo();
    EXPECT_FALSE(doc.HasUnsavedEdits());
    // A change the history does not hold stays unsaved until a save.
    doc.LoseHistory();
    EXPECT_FALSE(doc.History()->canUndo());
    EXPECT_TRUE(doc.HasUnsavedEdits());
    // Both calls drop the steps, but with opposite results: after LoseHistory the table counts as
    // changed, after ForgetHistory as clean.
    doc.ForgetHistory();
    EXPECT_FALSE(doc.HasUnsavedEdits());
}

TEST_F(Document, AStepPushedOverTheSavedStateLeavesNoWayBackToClean)
{
    Write("a.txt", "id\nA1\n");
    ASSERT_EQ(Load("a.txt").outcome, Outcome::Loaded);
    const auto append = [&] {
        auto step = std::make_unique<AppendRowStep>(&doc, 1);
        step->Apply();
        doc.Record(step.release());
    };
    append();
    doc.MarkSaved();
    doc.History()->undo();
    // The new step replaces the undone one, and with it the only position that was marked as
    // saved. The table has three rows again, as when it was saved, yet it counts as unsaved: the
    // place in the history decides, not the content.
    append();
    EXPECT_TRUE(doc.HasUnsavedEdits());
    doc.History()->undo();
    // Back at the two rows that were loaded, which are not what was saved last, so this must not
    // count as clean either.
    EXPECT_TRUE(doc.HasUnsavedEdits());
}

TEST_F(Document, SavesAndReadsBack)
{
    Write("trips.txt", "\xEF\xBB\xBF" "route_id,trip_id,note\r\nR1,T1\r\nR2,T2,\"a \"\"b\"\"\"\r\n");
    ASSERT_EQ(Load("trips.txt").outcome, Outcome::Loaded);
    // The record R1,T1 has no third field, so this fills a cell the file never had. The outer
    // blanks are gone in the saved file, and the comma inside makes the value need quotes.
    doc.SetCell(3, 1, QStringLiteral(" 中, 央 "));
    const QString out = dir.filePath("out.txt");
    EXPECT_EQ(doc.Save(out), Saved::Saved);
    EXPECT_FALSE(doc.HasUnsavedEdits());
    // The byte order mark and the CRLF line ends survive the round trip, and only values that need
    // quotes get them, with inner quotes doubled.
    EXPECT_EQ(Read(out), QByteArray("\xEF\xBB\xBF" "route_id,trip_id,note\r\nR1,T1,\"中, 央\"\r\nR2,T2,\"a \"\"b\"\"\"\r\n"));

    TableDocument back;
    ASSERT_EQ(back.Load(dir.path(), "out.txt").outcome, Outcome::Loaded);
    ASSERT_EQ(back.RowCount(), 3);
    EXPECT_EQ(back.Cell(3, 1), QStringLiteral("中, 央"));
    EXPECT_EQ(back.Cell(3, 2), QStringLiteral("a \"b\""));
}

TEST_F(Document, APartialTableIsNotSaved)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        Outcome outcome;
    } cases[] = {
        {"broken.txt", "a,b\n1,2,3\n4,5\n", Outcome::Broken},
        {"unclosed.txt", "a,b\n1,\"2\n3,4\n", Outcome::Broken},
        // A value the table leaves out.
        {"cut.txt", "a,b\n1,<!>\n", Outcome::Loaded},
    };
    for (const auto &c : cases) {
        Write(c.name, c.bytes);
        EXPECT_EQ(Load(c.name).outcome, c.outcome) << c.name;
        // The outcome alone does not tell whether saving is allowed: cut.txt counts as Loaded and
        // is still incomplete, because a value was left out.
        EXPECT_FALSE(doc.TableIsComplete) << c.name;
        EXPECT_EQ(doc.Save(doc.Path()), Saved::Refused) << c.name;
        // Path already names the file just tried, even a broken one, so saving there would have
        // replaced it with the shorter table. Its bytes must be unchanged.
        EXPECT_EQ(Read(doc.Path()), c.bytes) << c.name;
    }
}

TEST_F(Document, AnEmptyOrUnreadableFileLeavesTheTable)
{
    Write("a.txt", "id\nA1\n");
    Write("empty.txt", "");
    Write("bad.txt", "a\x80\n");
    ASSERT_EQ(Load("a.txt").outcome, Outcome::Loaded);

    EXPECT_EQ(Load("empty.txt").outcome, Outcome::Empty);
    EXPECT_TRUE(doc.ChosenFileIsEmpty);
    // The flag speaks of the file chosen last, not of the table still on show: the cells and the
    // path of a.txt stay, but the table no longer counts as complete.
    EXPECT_FALSE(doc.TableIsComplete);
    EXPECT_EQ(doc.Cell(1, 1), QStringLiteral("A1"));
    EXPECT_EQ(doc.Path(), dir.filePath("a.txt"));

    for (const char *name : {"bad.txt", "missing.txt"}) {
        EXPECT_EQ(Load(name).outcome, Outcome::Unreadable) << name;
        EXPECT_FALSE(doc.ChosenFileIsEmpty) << name;
        EXPECT_FALSE(doc.TableIsComplete) << name;
        // The kept cells and the text part ways here: the text is emptied although the old table
        // remains.
        EXPECT_EQ(doc.Text().Count(), 0) << name;
        EXPECT_EQ(doc.Cell(1, 1), QStringLiteral("A1")) << name;
    }
}

TEST_F(Document, ShiftJisIsReadOnlyWhenTheQuestionSaysSo)
{
    // 中央 in Shift_JIS.
    Write("sjis.txt", "stop_id,stop_name\r\nS1,\x92\x86\x89\x9B\r\n");
    // The refusal comes first and the consent last, so the cell checked after the loop can only
    // come from the second round.
    for (const bool yes : {false, true}) {
        std::vector<feedfile::TextKind> asked;
        TableDocument::LoadHooks hooks;
        hooks.confirmEncoding = [&](feedfile::TextKind kind) {
            asked.push_back(kind);
            return yes;
        };
        EXPECT_EQ(Load("sjis.txt", hooks).outcome, yes ? Outcome::Loaded : Outcome::Unreadable);
        // The question is put exactly once per load, and a refusal is not remembered: the second
        // load asks again.
        EXPECT_EQ(asked, std::vector<feedfile::TextKind>{feedfile::TextKind::ShiftJis});
    }
    EXPECT_EQ(doc.Cell(2, 1), QStringLiteral("中央"));
    // Without a question to ask, the file is not read.
    EXPECT_EQ(Load("sjis.txt").outcome, Outcome::Unreadable);
}

} // namespace
