// The edition on the editor page: guessed from the folder and named in the
// help pane's caption, chosen in the box and kept for the folder in the next
// run, the help of a field as the edition in force gives it, and the
// template of the chosen edition (the newest with 自動).
#include "feed_fixture.h"
#include "gui_helpers.h"
#include "../core/check_fixture.h"

#include "forms/findings_page.h"
#include "forms/frm_main_form.h"
#include "forms/list_message_box.h"
#include "io/changed_folder.h"
#include "platform/gui/string_grid.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QPushButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

TEST(EditionPage, GuessedShownChosenAndKeptForTheFolder)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("feed");
    checktest::WriteFeed(folder, checktest::CleanFeed());   // old translations, routes_jp.txt
    {
        auto w = MakeWindows();
        TForm1 &f = *w->form;
        OpenFolder(f, folder);
        EXPECT_EQ(f.cmb_edition->currentText(), QStringLiteral("自動"));
        EXPECT_EQ(f.Label_edition->text(),
                  QStringLiteral("規格：第2版（推定：translations.txt の形式、routes_jp.txt）　　下の説明は第2版のものです。"));
        PickFile(f, QStringLiteral("fare_rules.txt"));
        f.grid1->setCol(2);   // route_id
        f.grid1Click(nullptr);
        EXPECT_TRUE(f.Memo_gtfs_help->toPlainText().contains(QStringLiteral("route_id:経路ID（任意）"))) << f.Memo_gtfs_help->toPlainText().toStdString();

        // 初版 chosen: its help, its caption.
        f.cmb_edition->setCurrentIndex(1);
        f.cmb_editionChange(f.cmb_edition);
        EXPECT_EQ(f.Label_edition->text(), QStringLiteral("規格：初版（指定）　　下の説明は初版のものです。"));
        EXPECT_TRUE(f.Memo_gtfs_help->toPlainText().contains(QStringLiteral("route_id:経路ID（必須）"))) << f.Memo_gtfs_help->toPlainText().toStdString();
        EXPECT_EQ(f.EditionInForce(), Edition::First);
    }
    // The next run keeps the folder's choice.
    auto w = MakeWindows();
    TForm1 &f = *w->form;
    OpenFolder(f, folder);
    EXPECT_EQ(f.cmb_edition->currentText(), QStringLiteral("初版"));
    // Its changed folder shares the choice.
    EXPECT_EQ(SavedEditionChoice(changedfolder::ChangedFolderOf(folder)), 1);
}

TEST(EditionPage, TheTemplateOfTheChosenEditionTheNewestWithAuto)
{
    const QString folder = DesktopDir() + QDir::separator() + QStringLiteral("新規GTFS");
    struct Case
    {
        int choice;
        QStringList present, absent;
        QByteArray translations;
    };
    const Case cases[] = {
        {0, {"pattern_jp.txt", "attributions.txt", "feed_info.txt"}, {"routes_jp.txt"},
         "table_name,field_name,language,translation,record_id,record_sub_id,field_value\r\n"},
        {3, {"pattern_jp.txt"}, {"routes_jp.txt", "attributions.txt"},
         "table_name,field_name,language,translation,record_id,record_sub_id,field_value\r\n"},
        {2, {"routes_jp.txt"}, {"pattern_jp.txt"}, "trans_id,lang,translation\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.choice);
        QDir(folder).removeRecursively();
        auto w = MakeWindows();
        TForm1 &f = *w->form;
        ChooseEdition(f, c.choice);
        AnswerModals([&] { f.btn_create->click(); }, {QStringLiteral("OK")});
        for (const QString &name : c.present)
            EXPECT_TRUE(QFileInfo::exists(folder + u'/' + name)) << name.toStdString();
        for (const QString &name : c.absent)
            EXPECT_FALSE(QFileInfo::exists(folder + u'/' + name)) << name.toStdString();
        EXPECT_EQ(ReadFile(folder + QStringLiteral("/translations.txt")), c.translations);
        // The template's folder opens in the edition it was made by.
        EXPECT_EQ(f.cmb_edition->currentIndex(), c.choice);
        if (c.choice == 0) {
            EXPECT_TRUE(ReadFile(folder + QStringLiteral("/trips.txt")).contains(",jp_pattern_id\r\n"));
        }
    }
    QDir(folder).removeRecursively();
}

TEST(EditionPage, ConvertedAfterShowingWhatItWrites)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("feed");
    checktest::WriteFeed(folder, checktest::CleanFeed());
    auto w = MakeWindows();
    TForm1 &f = *w->form;
    OpenFolder(f, folder);
    // Called off at the second question: nothing written.
    QList<ModalAnswer> boxes = AnswerModals([&] { f.TabSheet4->btn_convert_edition->click(); },
                                            {QStringLiteral("第3版"), QStringLiteral("キャンセル")});
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[1].text.contains(QStringLiteral("「translations.txt」「pattern_jp.txt」「trips.txt」を書き込みます"))) << boxes[1].text.toStdString();
    const QString changed = changedfolder::ChangedFolderOf(folder);
    EXPECT_FALSE(QFileInfo::exists(changed + "/translations.txt"));
    boxes = AnswerModals([&] { f.TabSheet4->btn_convert_edition->click(); },
                         {QStringLiteral("第3版"), QStringLiteral("書き込む"), QStringLiteral("OK")});
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_TRUE(boxes[2].text.startsWith(QStringLiteral("◎変更フォルダ"))) << boxes[2].text.toStdString();
    EXPECT_TRUE(ReadFile(changed + "/translations.txt").contains("table_name,field_name"));
    EXPECT_EQ(f.cmb_edition->currentText(), QStringLiteral("第3版"));
}

// A report of hundreds of lines: the question fits the screen, its buttons in
// view and its report scrolling; the warning about the saved file it
// replaces comes first, and the report is whole, not cut.
TEST(EditionPage, AQuestionOverALongReportFitsTheScreenWarningFirst)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("feed");
    checktest::WriteFeed(folder, checktest::CleanFeed());
    // Work saved earlier, which the conversion reads and replaces: 300
    // translations of names no field holds, one report line each.
    QByteArray saved = checktest::FileBytes(checktest::CleanFeed()["translations.txt"]);
    for (int i = 0; i < 300; ++i)
        saved += QStringLiteral("どこにもない名前%1,en,Nowhere %1\n").arg(i).toUtf8();
    WriteFile(changedfolder::ChangedFolderOf(folder) + "/translations.txt", saved);
    auto w = MakeWindows();
    TForm1 &f = *w->form;
    OpenFolder(f, folder);
    QRect frame, room, buttons;
    bool buttonsShown = false;
    int scrollRange = 0;
    const QList<ModalAnswer> boxes = AnswerModals(
        [&] { f.TabSheet4->btn_convert_edition->click(); }, {QStringLiteral("第3版"), QStringLiteral("キャンセル")},
        [&](QWidget *modal) {
            auto *box = qobject_cast<ListMessageBox *>(modal);
            if (!box)
                return;
            frame = box->frameGeometry();
            room = box->screen()->availableGeometry();
            buttons = QRect(box->ButtonBox()->mapTo(box, QPoint(0, 0)), box->ButtonBox()->size());
            buttonsShown = box->ButtonBox()->isVisible();
            for (QAbstractButton *b : box->Buttons())
                buttonsShown = buttonsShown && b->isVisible();
            scrollRange = box->List()->verticalScrollBar()->maximum();
        });
    ASSERT_EQ(boxes.size(), 2);
    const QString text = boxes[1].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("変更フォルダに保存した「translations.txt」を置き換えます。"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("「translations.txt」「pattern_jp.txt」「trips.txt」を書き込みます")));
    EXPECT_TRUE(text.contains(QStringLiteral("「どこにもない名前299」（en：Nowhere 299）"))) << "the report was cut";
    EXPECT_EQ(boxes[1].buttons, (QStringList{QStringLiteral("書き込む"), QStringLiteral("キャンセル")}));
    EXPECT_EQ(boxes[1].icon, int(QMessageBox::Question));
    // Within the screen, with a margin; the buttons inside the box, shown.
    ASSERT_TRUE(frame.isValid());
    EXPECT_TRUE(room.contains(frame)) << frame.height() << " on " << room.height();
    EXPECT_LE(frame.height(), room.height() - 40);
    EXPECT_TRUE(buttonsShown);
    EXPECT_LE(buttons.bottom(), frame.height());
    EXPECT_GT(scrollRange, 0);
    EXPECT_FALSE(QFileInfo::exists(changedfolder::ChangedFolderOf(folder) + "/pattern_jp.txt"));
}

} // namespace
