// The box over a long list: sized to a 1366×768 screen with its buttons in
// view and its list scrolling, small for a short list, the warning first, Esc
// answering its escape button; and a message too long for a message box shown
// in it.
#include "gui_helpers.h"

#include "forms/list_message_box.h"
#include "forms/ui_helpers.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

QStringList Lines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("　translations.txt の「名前%1」（en：Name %1）はどの項目の値でもないため、書き出しませんでした。").arg(i);
    return lines;
}

// The box's buttons lie inside it, below the list, and are shown.
void ExpectButtonsInView(ListMessageBox &box)
{
    const QRect buttons(box.ButtonBox()->mapTo(&box, QPoint(0, 0)), box.ButtonBox()->size());
    EXPECT_TRUE(box.rect().contains(buttons)) << buttons.bottom() << " in " << box.height();
    const QRect list(box.List()->mapTo(&box, QPoint(0, 0)), box.List()->size());
    EXPECT_LE(list.bottom(), buttons.top());
    for (QAbstractButton *b : box.Buttons())
        EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
}

TEST(ListMessageBox, FitsTheScreenItIsGivenWithItsButtonsInView)
{
    struct Case
    {
        QRect screen;
        int lines;
        bool scrolls;
    };
    const Case cases[] = {
        {QRect(0, 0, 1366, 768), 300, true},
        {QRect(0, 0, 1366, 768), 3, false},
        {QRect(0, 0, 1024, 600), 60, true},
        {QRect(200, 100, 1366, 768), 300, true},   // a second screen's area, with a panel
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        ListMessageBox box(nullptr, QStringLiteral("ほしかげ工房 <<確認>>"), QMessageBox::Question);
        box.SetWarning(QStringLiteral("変更フォルダに保存した「translations.txt」を置き換えます。"));
        box.SetLead(QStringLiteral("変更フォルダ「/tmp/feed(変更)」に「translations.txt」を書き込みます。"));
        box.SetList(Lines(c.lines));
        box.AddButton(QStringLiteral("書き込む"), QDialogButtonBox::AcceptRole);
        box.AddButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
        box.FitInto(c.screen);
        box.show();
        QApplication::processEvents();
        // Room for the window's title bar above it and a margin around.
        EXPECT_TRUE(c.screen.contains(box.frameGeometry()));
        EXPECT_LE(box.height(), c.screen.height() - 80);
        EXPECT_LE(box.sizeHint().height(), c.screen.height());
        ExpectButtonsInView(box);
        EXPECT_EQ(box.List()->verticalScrollBar()->maximum() > 0, c.scrolls);
        if (!c.scrolls) {
            // A short list: a small box, its lines all in view.
            EXPECT_LT(box.height(), 400);
        }
    }
}

TEST(ListMessageBox, SaysTheWarningFirstAndEscAnswersItsEscapeButton)
{
    ListMessageBox box(nullptr, QStringLiteral("ほしかげ工房 <<確認>>"), QMessageBox::Question);
    box.SetLead(QStringLiteral("書き込みます。"));
    box.SetWarning(QStringLiteral("置き換えます。"));
    box.SetList({QStringLiteral("一"), QStringLiteral("二")});
    QPushButton *write = box.AddButton(QStringLiteral("書き込む"), QDialogButtonBox::AcceptRole);
    QPushButton *no = box.AddButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    box.SetDefaultButton(write);
    box.SetEscapeButton(no);
    EXPECT_EQ(box.Text(), QStringLiteral("置き換えます。\n\n書き込みます。\n\n一\n二"));
    QTimer::singleShot(0, [&] { QTest::keyClick(&box, Qt::Key_Escape); });
    EXPECT_EQ(box.exec(), int(QDialog::Rejected));
    EXPECT_EQ(box.ClickedButton(), no);
    // Enter answers the default button, not the list.
    QTimer::singleShot(0, [&] {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &box, Qt::Key_Return); });
    EXPECT_EQ(box.exec(), int(QDialog::Accepted));
    EXPECT_EQ(box.ClickedButton(), write);
}

// A message of hundreds of lines opens in the box over a list, whole, its
// first line above the list; a short one stays a message box.
TEST(ListMessageBox, AMessageTallerThanTheScreenScrolls)
{
    const QString longText = QStringLiteral("◎公開用ZIPを作成しました。\n") + Lines(200).join(QLatin1Char('\n'));
    QRect frame, room;
    QList<ModalAnswer> said = AnswerModals([&] { ShowMessage(longText); }, {QStringLiteral("OK")}, [&](QWidget *modal) {
        if (auto *box = qobject_cast<ListMessageBox *>(modal)) {
            frame = box->frameGeometry();
            room = box->screen()->availableGeometry();
            ExpectButtonsInView(*box);
        }
    });
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0].text, QStringLiteral("◎公開用ZIPを作成しました。\n\n") + Lines(200).join(QLatin1Char('\n')));
    EXPECT_EQ(said[0].buttons, QStringList{QStringLiteral("OK")});
    ASSERT_TRUE(frame.isValid()) << "not the box over a list";
    EXPECT_TRUE(room.contains(frame));
    said = AnswerModals([&] { ShowMessage(QStringLiteral("◎保存しました。")); }, {QStringLiteral("OK")}, [&](QWidget *modal) {
        EXPECT_TRUE(qobject_cast<QMessageBox *>(modal));
    });
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0].text, QStringLiteral("◎保存しました。"));
}

} // namespace
