// Field commands (swap, delete, add) and the field name dialog.
#include "gui_helpers.h"
#include "table_fixture.h"

#include "forms/frm_feeld_add_form.h"
#include "forms/frm_main_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// What the dialog looked like when it came up, and how it was answered.
struct DialogSeen
{
    // Stays false when the action finishes without a visible dialog. The other members then hold
    // only their defaults, so a test has to check this one before it reads them.
    bool shown = false;
    QRect frame;
    QRect mainFrame;
    QString textAtShow;
    bool editHasFocus = false;
    bool enabled = false;
    bool mainEnabled = true;
};

// The action is expected to block in the dialog's modal event loop, so the timer started
// beforehand is what gets to run while the dialog is up. It records the state and then calls the
// answer, which must close the dialog, or the action never returns. If no dialog comes up, the
// action just returns and the result says so.
DialogSeen AnswerDialog(const std::function<void()> &action, const std::function<void(Tfrm_feeld_add &)> &answer)
{
    DialogSeen seen;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *d = qobject_cast<Tfrm_feeld_add *>(QApplication::activeModalWidget());
        // The timer keeps ticking until the action returns. Ticks before the dialog is visible
        // wait for a later one, and ticks after the first sighting are dropped, so the answer runs
        // at most once.
        if (seen.shown || !d || !d->isVisible())
            return;
        seen.shown = true;
        seen.frame = d->frameGeometry();
        seen.mainFrame = Form1->frameGeometry();
        // Read before the answer runs, since the answer may type into the same box.
        seen.textAtShow = d->Edit_name->text();
        // The dialog's own focus: the window itself comes to the front a moment later.
        seen.editHasFocus = d->focusWidget() == d->Edit_name;
        seen.enabled = d->isEnabled();
        seen.mainEnabled = Form1->isEnabled();
        answer(*d);
    });
    poll.start();
    action();
    poll.stop();
    return seen;
}

// Cells are separated by "|" and the first string is the header. Grid column 0 holds the row
// labels, so fields start at column 1 and kWidths[c - 1] belongs to column c. The three widths
// differ so that a moved or lost column shows in the widths as well as in the text.
const QStringList kTable{"stop_id|stop_name|lat", "1|A|35.1", "2|B|35.2", "3|C|35.3"};
const QList<int> kWidths{70, 80, 90};

class FieldCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        w = MakeWindows();
        // As in the program, the dialog is a child of the main window.
        delete w->dialog;
        w->dialog = new Tfrm_feeld_add(w->form.get());
        f = w->form.get();
        g = f->grid1;
        // With both timers stopped, no tick of the form can come between a command and the checks
        // that follow it.
        f->Timer1->stop();
        f->Timer2->stop();
        FillTable(*g, kTable);
        for (int c = 1; c <= 3; ++c)
            g->setColWidths(c, kWidths[c - 1]);
        f->activateWindow();
        g->setFocus();
        QApplication::processEvents();
        // Later checks that a command leaves the focus on the grid mean nothing unless the grid
        // had it to begin with. A fatal failure here keeps the test body from running.
        ASSERT_EQ(QApplication::focusWidget(), g);
    }

    // Owns the main window. The two pointers below only borrow from it and are valid as long as it
    // lives.
    std::unique_ptr<Windows> w;
    TForm1 *f = nullptr;
    StringGrid *g = nullptr;
};

TEST_F(FieldCommands, SwapWithTheRightNeighbour)
{
    struct Case
    {
        int col;
        QStringList table;
        QList<int> widths;
    };
    // Widths travel with their fields: swapping columns 1 and 2 turns 70, 80, 90 into 80, 70, 90.
    const Case cases[] = {
        {1, {"stop_name|stop_id|lat", "A|1|35.1", "B|2|35.2", "C|3|35.3"}, {80, 70, 90}},
        {2, {"stop_id|lat|stop_name", "1|35.1|A", "2|35.2|B", "3|35.3|C"}, {70, 90, 80}},
        {3, kTable, kWidths},   // the last field has no right neighbour
    };
    for (const Case &c : cases) {
        // The current cell keeps its column number and does not follow the moved field. That is
        // why running the same command again swaps the same pair back. At column 3 both runs leave
        // the table alone.
        g->setCol(c.col);
        g->setRow(2);
        f->menu_rightClick(f->menu_right);
        EXPECT_EQ(TableText(*g), c.table) << c.col;
        EXPECT_EQ(ColumnWidths(*g), c.widths) << c.col;
        EXPECT_EQ(g->Col(), c.col);
        EXPECT_EQ(g->Row(), 2);
        EXPECT_TRUE(f->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), g);
        // The second swap restores the table.
        f->menu_rightClick(f->menu_right);
        EXPECT_EQ(TableText(*g), kTable) << c.col;
        EXPECT_EQ(ColumnWidths(*g), kWidths) << c.col;
        EXPECT_TRUE(LabelsAreRowNumbers(*g));
    }
}

TEST_F(FieldCommands, DeleteAsksOnlyForANamedField)
{
    struct Case
    {
        const char *label;
        QStringList table;
        int col;
        QString header;      // written into the header cell of col first
        QString answer;      // button pressed when asked
        QString question;    // empty: no question
        QStringList result;
        QList<int> widths;
        int colAfter;
    };
    const QString tail = QStringLiteral("」 を本当に削除しますか？");
    // A header of ASCII blanks and control characters counts as unnamed and is deleted at once,
    // while U+3000 spaces count as a name and bring up the question. The question quotes the
    // header untrimmed. Deleting column 2 of 3 leaves column 2 current, now holding lat; deleting
    // column 3 leaves two fields, so the current column drops to 2. The only field is never
    // removed: its header and cells are blanked and its width becomes 60.
    const Case cases[] = {
        {"named, OK", kTable, 2, "stop_name", "OK", "「stop_name" + tail,
         {"stop_id|lat", "1|35.1", "2|35.2", "3|35.3"}, {70, 90}, 2},
        {"named, Cancel", kTable, 2, "stop_name", "Cancel", "「stop_name" + tail, kTable, kWidths, 2},
        {"blank header", kTable, 2, "", "", "", {"stop_id|lat", "1|35.1", "2|35.2", "3|35.3"}, {70, 90}, 2},
        {"controls and blanks only", kTable, 2, " \t\x01 ", "", "", {"stop_id|lat", "1|35.1", "2|35.2", "3|35.3"},
         {70, 90}, 2},
        {"blanks kept in the question", kTable, 2, "  name  ", "OK", "「  name  " + tail,
         {"stop_id|lat", "1|35.1", "2|35.2", "3|35.3"}, {70, 90}, 2},
        {"ideographic spaces are a name", kTable, 2, "\u3000\u3000", "Cancel", "「\u3000\u3000" + tail,
         {"stop_id|\u3000\u3000|lat", "1|A|35.1", "2|B|35.2", "3|C|35.3"}, kWidths, 2},
        {"last field: the current cell moves left", kTable, 3, "lat", "OK", "「lat" + tail,
         {"stop_id|stop_name", "1|A", "2|B", "3|C"}, {70, 80}, 2},
        {"first field", kTable, 1, "stop_id", "OK", "「stop_id" + tail,
         {"stop_name|lat", "A|35.1", "B|35.2", "C|35.3"}, {80, 90}, 1},
        {"the only field stays, blank", {"name", "x", "y"}, 1, "name", "OK", "「name" + tail, {"", "", ""}, {60}, 1},
    };
    for (const Case &c : cases) {
        FillTable(*g, c.table);
        // ColCount() includes the label column, hence the start at 1. Tables are told apart by
        // their number of rows: the one-field table has 3, not 4, and gets width 77, so that the
        // 60 expected afterwards can only come from the command.
        for (int col = 1; col < g->ColCount(); ++col)
            g->setColWidths(col, c.table.size() == kTable.size() ? kWidths[col - 1] : 77);
        // Written after the fill, so a Cancel case expects this header in the result and not the
        // one from the table.
        g->setCells(c.col, 0, c.header);
        g->setCol(c.col);
        g->setRow(1);
        // An empty text in the returned answer means that no question came up, which is what the
        // cases with an empty question expect.
        const ModalAnswer asked = AnswerNextModal([&] { f->menu_feeld_DelClick(f->menu_feeld_Del); }, c.answer);
        EXPECT_EQ(asked.text, c.question) << c.label;
        if (!c.question.isEmpty()) {
            EXPECT_EQ(asked.title, QStringLiteral("ほしかげ工房 <<確認>>")) << c.label;
        }
        EXPECT_EQ(TableText(*g), c.result) << c.label;
        EXPECT_EQ(ColumnWidths(*g), c.widths) << c.label;
        EXPECT_EQ(g->Col(), c.colAfter) << c.label;
        EXPECT_TRUE(LabelsAreRowNumbers(*g)) << c.label;
        EXPECT_TRUE(f->isEnabled()) << c.label;
        // The window comes back to the front once the question is answered
        // (done by the window manager on a desktop).
        f->activateWindow();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), g) << c.label;
    }
}

TEST_F(FieldCommands, AddAsksForTheNameAndInsertsAtTheCurrentColumn)
{
    using Answer = std::function<void(Tfrm_feeld_add &)>;
    // The name is captured by value because the returned function runs long after this call has
    // ended.
    auto typeThenEnter = [](const QString &name) -> Answer {
        return [name](Tfrm_feeld_add &d) {
            QTest::keyClicks(d.Edit_name, name);
            QTest::keyClick(d.Edit_name, Qt::Key_Return);
        };
    };
    // Setting the text directly allows a tab or Japanese characters, which QTest's Latin-1 key
    // clicks cannot enter as text. It also covers confirming by button instead of by Enter.
    auto typeThenButton = [](const QString &name) -> Answer {
        return [name](Tfrm_feeld_add &d) {
            d.Edit_name->setText(name);
            d.BitBtn1->click();
        };
    };
    struct Case
    {
        const char *label;
        int col;
        Answer answer;
        QStringList result;
        QList<int> widths;
    };
    // The new field goes in front of the current column and copies its width: at column 2, widths
    // 70, 80, 90 become 70, 80, 80, 90. Even at the last column it lands before lat, not after it.
    // ASCII blanks and tabs are cut from both ends of the name, U+3000 spaces are kept, and an
    // empty name is accepted.
    const Case cases[] = {
        {"Enter confirms", 2, typeThenEnter("route_id"),
         {"stop_id|route_id|stop_name|lat", "1||A|35.1", "2||B|35.2", "3||C|35.3"}, {70, 80, 80, 90}},
        {"at column 1, blanks cut", 1, typeThenButton("  new \t"),
         {"new|stop_id|stop_name|lat", "|1|A|35.1", "|2|B|35.2", "|3|C|35.3"}, {70, 70, 80, 90}},
        {"at the last column", 3, typeThenButton("x,y"),
         {"stop_id|stop_name|x,y|lat", "1|A||35.1", "2|B||35.2", "3|C||35.3"}, {70, 80, 90, 90}},
        {"ideographic spaces stay", 2, typeThenButton("\u3000名\u3000"),
         {"stop_id|\u3000名\u3000|stop_name|lat", "1||A|35.1", "2||B|35.2", "3||C|35.3"}, {70, 80, 80, 90}},
        {"empty name", 3, typeThenEnter(""),
         {"stop_id|stop_name||lat", "1|A||35.1", "2|B||35.2", "3|C||35.3"}, {70, 80, 90, 90}},
    };
    for (const Case &c : cases) {
        FillTable(*g, kTable);
        for (int col = 1; col <= 3; ++col)
            g->setColWidths(col, kWidths[col - 1]);
        g->setCol(c.col);
        g->setRow(2);
        // Needed in each round, because the previous one ended with the focus on Panel1.
        g->setFocus();
        const DialogSeen seen = AnswerDialog([&] { f->menu_add_fieldClick(f->menu_add_field); }, c.answer);
        ASSERT_TRUE(seen.shown) << c.label;
        EXPECT_TRUE(seen.enabled) << c.label;
        EXPECT_FALSE(seen.mainEnabled) << c.label;
        EXPECT_EQ(TableText(*g), c.result) << c.label;
        EXPECT_EQ(ColumnWidths(*g), c.widths) << c.label;
        // The column number is unchanged, so the current cell is now in the new, empty field and
        // the old one has moved right.
        EXPECT_EQ(g->Col(), c.col) << c.label;
        EXPECT_EQ(g->Row(), 2) << c.label;
        EXPECT_TRUE(LabelsAreRowNumbers(*g)) << c.label;
        EXPECT_TRUE(f->isEnabled()) << c.label;
        // The header panel takes the focus from the grid (seen once the
        // window is in front again).
        f->activateWindow();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), f->Panel1) << c.label;
    }

    // A field added without a name is deleted without a question.
    FillTable(*g, kTable);
    g->setCol(2);
    // The blank typed here is cut, which leaves the header empty. The new field is current
    // afterwards, so the delete command below acts on it without another setCol. Had nothing been
    // added, stop_name would be deleted instead and its question would fail the check.
    AnswerDialog([&] { f->menu_add_fieldClick(f->menu_add_field); }, typeThenEnter(" "));
    const ModalAnswer asked = AnswerNextModal([&] { f->menu_feeld_DelClick(f->menu_feeld_Del); });
    EXPECT_EQ(asked.text, QString());
    EXPECT_EQ(TableText(*g), kTable);
}

TEST_F(FieldCommands, AddStopsAtFiftyFields)
{
    // The loader takes 50 fields, so a 51st would make a file the program
    // refuses to save once opened again.
    QStringList names;
    for (int i = 1; i <= 49; ++i)
        names << QStringLiteral("f%1").arg(i);
    FillTable(*g, {names.join(u'|'), "1"});
    g->setCol(1);
    const DialogSeen added = AnswerDialog([&] { f->menu_add_fieldClick(f->menu_add_field); }, [](Tfrm_feeld_add &d) {
        d.Edit_name->setText("f50");
        d.BitBtn1->click();
    });
    ASSERT_TRUE(added.shown);
    // 50 fields plus the label column make 51 columns.
    ASSERT_EQ(g->ColCount(), 51);

    const QStringList before = TableText(*g);
    bool dialogShown = false;
    QTimer poll;
    poll.setInterval(5);
    // Watches for the name dialog only; the cast gives null for the message box, which
    // AnswerNextModal handles. Should the dialog open after all, confirming it lets the command
    // return, so the test fails instead of hanging.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *d = qobject_cast<Tfrm_feeld_add *>(QApplication::activeModalWidget())) {
            dialogShown = true;
            d->BitBtn1->click();
        }
    });
    poll.start();
    const ModalAnswer told = AnswerNextModal([&] { f->menu_add_fieldClick(f->menu_add_field); });
    poll.stop();
    EXPECT_EQ(told.text, QStringLiteral("×フィールドは50個までです。これ以上は追加できません。"));
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(g->ColCount(), 51);
    EXPECT_EQ(TableText(*g), before);
    EXPECT_TRUE(f->isEnabled());
}

TEST_F(FieldCommands, CancellingTheDialogChangesNothing)
{
    using Answer = std::function<void(Tfrm_feeld_add &)>;
    const std::pair<const char *, Answer> answers[] = {
        {"キャンセル", [](Tfrm_feeld_add &d) { d.Edit_name->setText("typed"); d.BitBtn2->click(); }},
        {"Esc", [](Tfrm_feeld_add &d) { QTest::keyClick(d.Edit_name, Qt::Key_Escape); }},
        {"closed", [](Tfrm_feeld_add &d) { d.close(); }},
    };
    for (const auto &[label, answer] : answers) {
        g->setCol(2);
        g->setFocus();
        // Not a value any of the answers is expected to give, so a result that was never read
        // stands out.
        int result = -1;
        const DialogSeen seen = AnswerDialog([&] {
            f->menu_add_fieldClick(f->menu_add_field);
            result = w->dialog->result();
        }, answer);
        ASSERT_TRUE(seen.shown) << label;
        // All three ways out give 2, not the 0 of QDialog::Rejected that Esc or close() gives in a
        // plain QDialog. Code that tests the result against Rejected would miss them.
        EXPECT_EQ(result, 2) << label;
        EXPECT_EQ(TableText(*g), kTable) << label;
        EXPECT_EQ(ColumnWidths(*g), kWidths) << label;
        EXPECT_TRUE(f->isEnabled()) << label;
        f->activateWindow();
        QApplication::processEvents();
        // Unlike a completed add, a cancelled one leaves the focus with the grid.
        EXPECT_EQ(QApplication::focusWidget(), g) << label;
    }
}

TEST_F(FieldCommands, DialogOpensCentredEmptyAndFocused)
{
    Tfrm_feeld_add &d = *w->dialog;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("フィールド登録"));
    EXPECT_EQ(d.size(), QSize(345, 96));
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(d.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(d.Edit_name->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_EQ(d.BitBtn1->text(), QStringLiteral("登録"));
    EXPECT_EQ(d.BitBtn2->text(), QStringLiteral("キャンセル"));
    EXPECT_FALSE(d.BitBtn1->isDefault());
    EXPECT_FALSE(d.BitBtn2->isDefault());

    // Two openings over main windows at different places: the text typed the
    // first time is gone the second time.
    const QPoint places[] = {QPoint(10, 10), QPoint(133, 71)};
    for (const QPoint &p : places) {
        f->move(p);
        const DialogSeen seen = AnswerDialog([&] { d.exec(); }, [](Tfrm_feeld_add &dlg) {
            QTest::keyClicks(dlg.Edit_name, "left over");
            dlg.BitBtn2->click();
        });
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.textAtShow, QString());
        EXPECT_TRUE(seen.editHasFocus);
        const QRect m = seen.mainFrame;
        // Each half is rounded down on its own. With widths of 800 and 345 the offset is 400 - 172
        // = 228, whereas (800 - 345) / 2 would give 227.
        EXPECT_EQ(seen.frame.topLeft(), QPoint(m.x() + m.width() / 2 - seen.frame.width() / 2,
                                               m.y() + m.height() / 2 - seen.frame.height() / 2));
        EXPECT_EQ(d.Edit_name->text(), QStringLiteral("left over"));   // kept until the next opening
    }

    // Enter swallows the key: the text stays as typed and the answer is 1.
    int result = 0;
    // Key_Enter is the keypad key; the add cases press Key_Return. Both have to confirm the
    // dialog.
    AnswerDialog([&] { result = d.exec(); }, [](Tfrm_feeld_add &dlg) {
        QTest::keyClicks(dlg.Edit_name, "abc");
        QTest::keyClick(dlg.Edit_name, Qt::Key_Enter);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(d.Edit_name->text(), QStringLiteral("abc"));
}

} // namespace
