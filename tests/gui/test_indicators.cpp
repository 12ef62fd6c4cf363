// The window's indicators as state transitions of the timer steps (the timers
// are stopped and their steps called directly), the folding header panel, the
// intro panel and always-on-top.
#include "gui_helpers.h"

#include "forms/frm_feeld_add_form.h"
#include "forms/frm_main_form.h"
#include "forms/ui_helpers.h"
#include "platform/gui/directory_list.h"
#include "platform/gui/drive_combo.h"
#include "platform/gui/shape.h"
#include "platform/gui/string_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Calls the main form's timer steps and event handlers directly and checks the colours,
// visibility, sizes and window flags they leave behind. The fixture builds new windows for every
// test and stops both timers, so a counter moves only when a test makes it move. One step of
// Timer1 serves the drive and folder blink, the file dot and the copy panel alike, while Timer2's
// step deals with the topmost flag. Where a handler has to meet the opening state, the test builds
// further windows of its own.
const QColor kWhite(255, 255, 255);
const QColor kDrivePale(255, 255, 200);
const QColor kFolderPale(200, 255, 255);
const QColor kYellow(255, 255, 100);
const QColor kPink(255, 150, 255);

class Indicators : public ::testing::Test
{
protected:
    void SetUp() override
    {
        w = MakeWindows();
        f = w->form.get();
        // A timeout firing by itself while events are processed would use up a blink step and
        // shift the counts the tests expect.
        f->Timer1->stop();
        f->Timer2->stop();
    }
    void Tick() { f->Timer1Timer(f->Timer1); }

    // Owns the form that f points into, so f is valid only as long as w is.
    std::unique_ptr<Windows> w;
    TForm1 *f = nullptr;
};

TEST_F(Indicators, DriveAndFolderBlinkElevenTicksEndingWhite)
{
    EXPECT_EQ(f->DriveBlinkCount, 11);
    for (int tick = 1; tick <= 11; ++tick) {
        Tick();
        // Odd ticks paint white and even ones pale: tick 1 leaves 10 and white, tick 2 leaves 9
        // and pale, tick 11 leaves 0 and white.
        const bool pale = tick % 2 == 0;
        EXPECT_EQ(ui::Background(f->DriveComboBox1), pale ? kDrivePale : kWhite) << tick;
        EXPECT_EQ(ui::Background(f->dir1), pale ? kFolderPale : kWhite) << tick;
        EXPECT_EQ(f->DriveBlinkCount, 11 - tick);
    }
    // A step at zero must neither take the count below zero nor colour anything.
    Tick();
    EXPECT_EQ(ui::Background(f->DriveComboBox1), kWhite);
    EXPECT_EQ(f->DriveBlinkCount, 0);
}

TEST_F(Indicators, PointerOverDriveOrFolderStopsTheBlink)
{
    using Stop = void (TForm1::*)(QObject *);
    const Stop stops[] = {&TForm1::dir1MouseEnter, &TForm1::DriveComboBox1MouseEnter};
    for (Stop stop : stops) {
        // Each handler needs a running blink, and the one before it has already set its form's
        // count to 0.
        auto fresh = MakeWindows();
        TForm1 &g = *fresh->form;
        g.Timer1->stop();
        g.Timer1Timer(g.Timer1);
        g.Timer1Timer(g.Timer1);   // pale now
        (g.*stop)(nullptr);
        EXPECT_EQ(g.DriveBlinkCount, 0);
        // The colours are checked before the tick, so the first pass sees what the handler itself
        // left and the later ones show that further ticks do not restart the blink.
        for (int tick = 0; tick < 3; ++tick) {
            EXPECT_EQ(ui::Background(g.DriveComboBox1), kWhite);
            EXPECT_EQ(ui::Background(g.dir1), kWhite);
            g.Timer1Timer(g.Timer1);
        }
    }
    // The real pointer entering the folder list does the same.
    Tick();
    Tick();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(f->dir1, &enter);
    EXPECT_EQ(f->DriveBlinkCount, 0);
    EXPECT_EQ(ui::Background(f->DriveComboBox1), kWhite);
}

TEST_F(Indicators, FilePromptDotTogglesTwentyTimes)
{
    struct Case
    {
        const char *label;
        bool shownAtStart;
    };
    const Case cases[] = {{"hidden at the start ends hidden", false}, {"shown halfway ends shown", true}};
    for (const Case &c : cases) {
        f->Shape_file->setVisible(c.shownAtStart);
        f->FileBlinkCount = 20;
        int shownTicks = 0;
        for (int tick = 1; tick <= 20; ++tick) {
            Tick();
            // Each tick flips the dot. Hidden at the start, tick 1 gives true != true, so it is
            // shown; shown at the start, tick 1 gives true != false, so it is hidden. After 20
            // flips it is back where it began.
            EXPECT_EQ(f->Shape_file->isHidden(), (tick % 2 == 1) != !c.shownAtStart) << c.label << tick;
            shownTicks += f->Shape_file->isHidden() ? 0 : 1;
        }
        EXPECT_EQ(shownTicks, 10) << c.label;
        EXPECT_EQ(f->FileBlinkCount, 0);
        Tick();
        EXPECT_EQ(f->Shape_file->isHidden(), !c.shownAtStart) << c.label;
    }
    // Entering the file chooser stops the blink at once, hidden.
    f->Shape_file->hide();
    f->FileBlinkCount = 20;
    Tick();
    // The dot has to be showing here, or finding it hidden after the handler would prove nothing.
    ASSERT_FALSE(f->Shape_file->isHidden());
    f->cmb_filenameEnter(nullptr);
    EXPECT_EQ(f->FileBlinkCount, 0);
    EXPECT_TRUE(f->Shape_file->isHidden());
    Tick();
    EXPECT_TRUE(f->Shape_file->isHidden());
}

TEST_F(Indicators, CopyPanelFlashesOnlyWhileShown)
{
    const QColor face = ui::Background(f->Panel_copy);
    Tick();
    EXPECT_EQ(ui::Background(f->Panel_copy), face);   // hidden: unchanged
    f->N5Click(f->N5);
    // The first flash after opening is yellow, so four ticks end on pink, the colour that must
    // survive the tick made while the panel is hidden.
    const QColor expected[] = {kYellow, kPink, kYellow, kPink};
    for (const QColor &c : expected) {
        Tick();
        EXPECT_EQ(ui::Background(f->Panel_copy), c);
    }
    // Hidden, it keeps its last colour; the next flash goes on from there.
    f->BitBtn7Click(f->BitBtn7);
    Tick();
    EXPECT_EQ(ui::Background(f->Panel_copy), kPink);
    f->N5Click(f->N5);
    Tick();
    EXPECT_EQ(ui::Background(f->Panel_copy), kYellow);
    f->BitBtn7Click(f->BitBtn7);
}

TEST_F(Indicators, HeaderPanelFoldsAndUnfolds)
{
    const int gridHeight = f->grid1->height();
    f->BitBtn5Click(f->BitBtn5);
    EXPECT_TRUE(f->Memo_help->isHidden());
    EXPECT_EQ(f->Panel1->height(), 5);
    // The grid gains exactly the 100 pixels the header gives up, 105 down to 5, and its top moves
    // up to the strip's lower edge.
    EXPECT_EQ(f->grid1->height(), gridHeight + 100);
    EXPECT_EQ(f->grid1->y(), 5);
    EXPECT_EQ(f->Panel2->height(), 105);   // cut off, not moved
    EXPECT_EQ(QApplication::focusWidget(), f->grid1);
    f->BitBtn5Click(f->BitBtn5);
    EXPECT_EQ(f->Panel1->height(), 105);
    EXPECT_EQ(f->grid1->height(), gridHeight);

    // The pointer over the remaining strip unfolds it at once.
    f->BitBtn5Click(f->BitBtn5);
    // The y of 2 lies within the 5 pixels that remain of the folded panel.
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 2), f->Panel1->mapToGlobal(QPointF(300, 2)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f->Panel1, &move);
    EXPECT_EQ(f->Panel1->height(), 105);
    EXPECT_EQ(f->grid1->height(), gridHeight);
    // Moving over the unfolded panels changes nothing.
    f->Panel2MouseMove(f->Panel2, Qt::NoModifier, 1, 1);
    // A handler that toggled instead of only unfolding would leave 5 here.
    EXPECT_EQ(f->Panel1->height(), 105);
}

TEST_F(Indicators, IntroPanelGivesWayForGood)
{
    using Hide = void (TForm1::*)(QObject *);
    const Hide hides[] = {&TForm1::Memo_helpClick, &TForm1::dir1Enter, &TForm1::DriveComboBox1Enter};
    for (Hide hide : hides) {
        // The panel does not come back once hidden, so every handler gets a form that still shows
        // it.
        auto fresh = MakeWindows();
        TForm1 &g = *fresh->form;
        ASSERT_FALSE(g.Memo_help->isHidden());
        (g.*hide)(nullptr);
        EXPECT_TRUE(g.Memo_help->isHidden());
        (g.*hide)(nullptr);
        // The second call guards against a handler that toggles the panel.
        EXPECT_TRUE(g.Memo_help->isHidden());
    }
}

TEST_F(Indicators, AlwaysOnTopFollowsTheCheckBox)
{
    // Reads the flag from the window itself, so the check box and its effect are tested
    // separately.
    auto topmost = [&] { return bool(f->windowFlags() & Qt::WindowStaysOnTopHint); };
    EXPECT_FALSE(f->chk_topmost->isChecked());
    EXPECT_FALSE(topmost());
    f->chk_topmost->setChecked(true);
    EXPECT_TRUE(topmost());
    // Qt hides a window when its flags change, so the handler must also show it again.
    EXPECT_TRUE(f->isVisible());
    // The label beside the box inverts it, with the box's effect.
    f->Label4Click(f->Label4);
    EXPECT_FALSE(f->chk_topmost->isChecked());
    EXPECT_FALSE(topmost());
    EXPECT_TRUE(f->isVisible());
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), f->Label4->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f->Label4, &click);
    EXPECT_TRUE(f->chk_topmost->isChecked());
    EXPECT_TRUE(topmost());

    // The periodic step puts the window on top again, except while the field
    // name dialog is open; unchecked, it does nothing.
    f->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    f->show();
    w->dialog->show();
    f->Timer2Timer(f->Timer2);
    // The open dialog holds the step back even though the box is checked.
    EXPECT_FALSE(topmost());
    w->dialog->hide();
    f->Timer2Timer(f->Timer2);
    EXPECT_TRUE(topmost());
    EXPECT_TRUE(f->isVisible());
    f->chk_topmost->setChecked(false);
    EXPECT_FALSE(topmost());
    f->Timer2Timer(f->Timer2);
    EXPECT_FALSE(topmost());
}

} // namespace
