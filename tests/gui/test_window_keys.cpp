// The window's keys and shape: Ctrl+S saves as the save button does, Esc
// closes the find bar wherever the focus is (after an open cell edit, and
// never through a modal box), Tab visits the header's buttons in order, and
// the window fits a screen 800 pixels wide.
#include "feed_fixture.h"
#include "gui_helpers.h"
#include "table_fixture.h"

#include "check/checker.h"
#include "forms/find_bar.h"
#include "forms/findings_page.h"
#include "forms/frm_main_form.h"
#include "platform/gui/directory_list.h"
#include "platform/gui/drive_combo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

// Fixture for the key and layout tests. Each test gets its own window, active and with the focus
// in the grid; Key then sends a press to whichever widget holds the focus, so a test chooses the
// starting point by moving the focus first.
class WindowKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        w = MakeWindows();
        f = w->form.get();
        // Stopped before any events are processed, so a timer tick cannot change the window in the
        // middle of a test.
        f->Timer1->stop();
        f->Timer2->stop();
        f->activateWindow();
        f->grid1->setFocus();
        QApplication::processEvents();
    }
    // Pending events run first so that an earlier focus change has settled. When the application
    // reports no focus widget, for instance because the window is not active, the form's own focus
    // widget gets the key.
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QApplication::processEvents();
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : f->focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Qt::Key(key), mods);
    }
    void OpenFindBar()
    {
        f->grid1->setFocus();
        Key(Qt::Key_F, Qt::ControlModifier);
        ASSERT_FALSE(f->FindBar1->isHidden());
    }

    // Members are destroyed in reverse order, so the window goes before the temporary folder its
    // files lie in. f only points into w and owns nothing.
    QTemporaryDir dir;
    std::unique_ptr<Windows> w;
    TForm1 *f = nullptr;
};

TEST_F(WindowKeys, CtrlSSavesAsTheSaveButtonWithTheTextBeingTyped)
{
    const QString folder = QDir::toNativeSeparators(dir.filePath("town"));
    ASSERT_EQ(LoadBytes(*f, folder, "stops.txt", "stop_id,stop_name\nS1,駅前\n"), QString());
    f->grid1->setFocus();
    f->grid1->setCol(2);
    // Column 2 of row 1 is the stop_name cell, 駅前; row 0 holds the header.
    f->grid1->setRow(1);
    Key(Qt::Key_F2);
    ASSERT_TRUE(f->grid1->IsEditing());
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // The text is only in the editor and not yet in the grid, so the save has to take in the open
    // edit for 市役所 to reach the file.
    editor->setText(QStringLiteral("市役所"));

    const ModalAnswer answer = AnswerNextModal([&] { Key(Qt::Key_S, Qt::ControlModifier); });
    EXPECT_EQ(answer.text, QStringLiteral("◎変更フォルダ 「%1」に、\n　「%2」 を保存しました。")
                               .arg(folder + QStringLiteral("(変更)"), QStringLiteral("stops.txt")));
    // The input had bare LF and no byte order mark; the saved file has CRLF line ends and starts
    // with the UTF-8 mark EF BB BF.
    EXPECT_EQ(ReadFile(QDir(folder + QStringLiteral("(変更)")).filePath("stops.txt")),
              QByteArray("\xEF\xBB\xBFstop_id,stop_name\r\nS1,市役所\r\n"));

    // While the button is off, so is the key.
    f->btn_save->setEnabled(false);
    // With the first save's file gone, a file found afterwards could only come from the second key
    // press.
    QFile::remove(QDir(folder + QStringLiteral("(変更)")).filePath("stops.txt"));
    f->grid1->setFocus();
    EXPECT_TRUE(AnswerNextModal([&] { Key(Qt::Key_S, Qt::ControlModifier); }).text.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QDir(folder + QStringLiteral("(変更)")).filePath("stops.txt")));
}

TEST_F(WindowKeys, EscClosesTheFindBarWhereverTheFocusIs)
{
    FillTable(*f->grid1, {"stop_id|stop_name", "S1|駅前"});
    // Each entry is called only after the find bar is open. The last two bring TabSheet4 to the
    // front first, since a widget on a hidden page cannot take the focus.
    const std::function<QWidget *()> places[] = {
        [&]() -> QWidget * { return f->grid1; },
        [&]() -> QWidget * { return f->FindBar1->Edit_find; },
        [&]() -> QWidget * { return f->FindBar1->cmb_field; },
        [&]() -> QWidget * { return f->chk_uwagaki; },
        [&]() -> QWidget * { return f->btn_save; },
        [&]() -> QWidget * {
            f->PageControl1->setCurrentWidget(f->TabSheet4);
            return f->TabSheet4->edt_findings_filter;
        },
        [&]() -> QWidget * {
            f->PageControl1->setCurrentWidget(f->TabSheet4);
            return f->TabSheet4->grid_findings;
        },
    };
    for (const auto &place : places) {
        // The last two places leave TabSheet4 in front, so every round starts again from
        // TabSheet1.
        f->PageControl1->setCurrentWidget(f->TabSheet1);
        OpenFindBar();
        QWidget *target = place();
        target->setFocus();
        QApplication::processEvents();
        // If the focus had not arrived, Key would send Esc to some other widget and the round
        // would say nothing about this one.
        ASSERT_EQ(QApplication::focusWidget(), target) << target->objectName().toStdString();
        Key(Qt::Key_Escape);
        EXPECT_TRUE(f->FindBar1->isHidden()) << target->objectName().toStdString();
    }
}

// With a cell editor open over a shown find bar, the first Esc drops the typed xyz and leaves the
// bar alone; only the second closes the bar.
TEST_F(WindowKeys, EscCancelsAnOpenCellEditFirst)
{
    FillTable(*f->grid1, {"stop_id|stop_name", "S1|駅前"});
    OpenFindBar();
    f->grid1->setFocus();
    f->grid1->setCol(2);
    f->grid1->setRow(1);
    Key(Qt::Key_F2);
    ASSERT_TRUE(f->grid1->IsEditing());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xyz"));

    Key(Qt::Key_Escape);
    EXPECT_FALSE(f->grid1->IsEditing());
    EXPECT_EQ(f->grid1->Cells(2, 1), QStringLiteral("駅前"));
    EXPECT_FALSE(f->FindBar1->isHidden());
    Key(Qt::Key_Escape);
    EXPECT_TRUE(f->FindBar1->isHidden());
}

// ConfirmBox does not return until it is answered, so the key has to come from a timer that runs
// inside the box's own event loop.
TEST_F(WindowKeys, EscInAModalBoxClosesOnlyTheBox)
{
    OpenFindBar();
    bool answered = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Not shown yet: the next tick, 10 ms later, looks again.
        if (!box || !box->isVisible())
            return;
        // Stopped before the key is sent, so no later tick can press Esc a second time.
        poll.stop();
        answered = true;
        QTest::keyClick(box, Qt::Key_Escape);
    });
    poll.start();
    // Yes, No and Cancel: Esc answers Cancel (2).
    const int result = f->ConfirmBox(QStringLiteral("確認"), QStringLiteral("続けますか？"), 103);
    // Shows that the result came from the Esc sent to a visible box.
    EXPECT_TRUE(answered);
    EXPECT_EQ(result, 2);
    EXPECT_FALSE(f->FindBar1->isHidden());
}

// Walks forward from BitBtn1 through btn_ex_open to chk_topmost and back again, so both directions
// must agree on the order.
TEST_F(WindowKeys, TabVisitsTheHeadersButtonsInOrder)
{
    // The folder button is a tab stop between 更新 and 最前面表示, but a
    // click does not take the focus.
    EXPECT_EQ(f->btn_ex_open->focusPolicy(), Qt::TabFocus);
    f->BitBtn1->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), f->BitBtn1);
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f->btn_ex_open);
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f->chk_topmost);
    Key(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), f->btn_ex_open);
    Key(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), f->BitBtn1);
}

// A screen 800 pixels wide holds the window, also with findings of long file
// names and a note on the page.
TEST_F(WindowKeys, WindowFitsAScreen800PixelsWide)
{
    // Measured once before there are findings, then again below with the page filled.
    EXPECT_LE(f->minimumSizeHint().width(), 800);
    check::Result result;
    result.path = dir.path();
    check::Finding finding;
    finding.file = QStringLiteral("a_file_with_a_rather_long_name_that_fills_the_choice.txt");
    finding.code = QStringLiteral("unknown_file");
    finding.severity = check::Severity::Info;
    finding.message = QStringLiteral("規格にないファイルです。");
    result.findings.push_back(finding);
    result.countByCode[finding.code] = 1;
    // The totals are set by hand and do not match the single finding; they just give the page
    // large numbers.
    result.errors = 12345;
    result.warnings = 6789;
    result.infos = 1;
    f->TabSheet4->ShowResult(result, QString(), QString());
    f->TabSheet4->SetNote(QStringLiteral("変更フォルダの2ファイルを重ねてチェックしました"));
    f->PageControl1->setCurrentWidget(f->TabSheet4);
    // Lets pending layout work finish, so the size hint read next takes in the new contents.
    QApplication::processEvents();
    EXPECT_LE(f->minimumSizeHint().width(), 800);
    EXPECT_LE(f->minimumWidth(), 800);
    // Qt does not shrink a widget below its minimum size, so a minimum above 800 would leave the
    // width larger than asked for.
    f->resize(800, 600);
    QApplication::processEvents();
    EXPECT_EQ(f->width(), 800);
}

} // namespace
