// Unsaved edits are never dropped without a question: every way out of an
// edited table asks, and each answer does what it says; and the changed folder
// as a layer over the feed: the saved file is offered when picked, and a save
// never silently replaces saved work the table was not read from.
#include "feed_fixture.h"
#include "gui_helpers.h"

#include "check/checker.h"
#include "forms/findings_page.h"
#include "forms/frm_main_form.h"
#include "platform/gui/drive_combo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QSet>
#include <QTemporaryDir>
#include <QUndoStack>

#include <functional>

namespace {

const QString kQuestion = QStringLiteral("「stops.txt」への変更を保存しますか？");
const QByteArray kStops = "stop_id,stop_name\nS1,駅前\n";

class Unsaved : public ::testing::Test
{
protected:
    void SetUp() override
    {
        w = MakeWindows();
        f = w->form.get();
        town = QDir::toNativeSeparators(dir.filePath("town"));
        other = QDir::toNativeSeparators(dir.filePath("other"));
        WriteFile(QDir(town).filePath("stops.txt"), kStops);
        WriteFile(QDir(town).filePath("trips.txt"), "route_id,service_id,trip_id\nR1,平日,T1\n");
        WriteFile(QDir(other).filePath("agency.txt"), "agency_id,agency_name\nA1,町営バス\n");
        ASSERT_EQ(LoadBytes(*f, town, QStringLiteral("stops.txt"), kStops), QString());
    }
    // Changes a cell as the cell editor does: one step of the history.
    void Edit(const QString &text)
    {
        const QByteArray before = f->grid1->Cells(2, 1).toUtf8();
        f->grid1->setCells(2, 1, text);
        f->grid1CellEdited(2, 1, before);
    }
    QString SavedStops() const
    {
        return QString::fromUtf8(ReadFile(QDir(town + QStringLiteral("(変更)")).filePath("stops.txt")));
    }

    QTemporaryDir dir;
    QString town;
    QString other;
    std::unique_ptr<Windows> w;
    TForm1 *f = nullptr;
};

struct WayOut
{
    const char *name;
    std::function<void(TForm1 &, const QString &other)> take;
    // Whether the way out was taken: the table no longer holds stops.txt.
    std::function<bool(TForm1 &, const QString &other)> taken;
};

const QList<WayOut> &WaysOut()
{
    static const QList<WayOut> ways = {
        {"another file",
         [](TForm1 &f, const QString &) {
             f.cmb_filename->setCurrentIndex(f.cmb_filename->findText("trips.txt"));
             f.cmb_filenameChange(f.cmb_filename);
         },
         [](TForm1 &f, const QString &) { return f.grid1->Cells(1, 0) == "route_id"; }},
        {"the same file again",
         [](TForm1 &f, const QString &) {
             f.cmb_filename->setCurrentIndex(f.cmb_filename->findText("stops.txt"));
             f.cmb_filenameChange(f.cmb_filename);
         },
         // Read anew: a fresh history.
         [](TForm1 &f, const QString &) { return f.UndoStack->count() == 0; }},
        {"another folder",
         [](TForm1 &f, const QString &other) { f.dir1->setDirectory(other); },
         [](TForm1 &f, const QString &other) { return f.dir1->Directory() == other; }},
        {"refresh", [](TForm1 &f, const QString &) { f.BitBtn1Click(f.BitBtn1); },
         [](TForm1 &f, const QString &) { return f.grid1->Cells(1, 0).isEmpty(); }},
        {"another volume",
         [](TForm1 &f, const QString &other) {
             // A folder stands in for a second volume.
             f.DriveComboBox1->addItem(f.DriveComboBox1->DisplayName(other), other);
             f.DriveComboBox1->setCurrentIndex(f.DriveComboBox1->count() - 1);
             f.DriveComboBox1Change(f.DriveComboBox1);
         },
         [](TForm1 &f, const QString &other) { return f.dir1->Directory() == other; }},
        {"a drop", [](TForm1 &f, const QString &other) { f.WMDropFiles(&f, {other}); },
         [](TForm1 &f, const QString &other) { return f.dir1->Directory() == other; }},
        {"a finding in another file",
         [](TForm1 &f, const QString &other) {
             check::Result result;
             result.path = other;
             check::Finding finding;
             finding.file = QStringLiteral("agency.txt");
             finding.line = 2;
             finding.record = 1;
             f.TabSheet4->ShowResult(result, QString(), QString());
             f.grid_findingsDblClick(&f, finding);
         },
         [](TForm1 &f, const QString &) { return f.grid1->Cells(1, 0) == "agency_id"; }},
        {"closing the window", [](TForm1 &f, const QString &) { f.close(); },
         [](TForm1 &f, const QString &) { return !f.isVisible(); }},
    };
    return ways;
}

TEST_F(Unsaved, EveryWayOutAsksAndEachAnswerDoesWhatItSays)
{
    for (const WayOut &way : WaysOut()) {
        for (const QString &answer : {QStringLiteral("キャンセル"), QStringLiteral("保存しない"), QStringLiteral("保存")}) {
            SCOPED_TRACE(std::string(way.name) + " / " + answer.toStdString());
            w = MakeWindows();
            f = w->form.get();
            QDir(town + QStringLiteral("(変更)")).removeRecursively();
            ASSERT_EQ(LoadBytes(*f, town, QStringLiteral("stops.txt"), kStops), QString());
            Edit(QStringLiteral("市役所"));
            const QString drive = f->DriveComboBox1->Drive();

            const QList<ModalAnswer> boxes = AnswerModals([&] { way.take(*f, other); }, {answer});
            ASSERT_GE(boxes.size(), 1);
            EXPECT_EQ(boxes[0].text, kQuestion);
            QStringList buttons = boxes[0].buttons;
            buttons.sort();
            EXPECT_EQ(buttons, (QStringList{"キャンセル", "保存", "保存しない"}));

            if (answer == QStringLiteral("キャンセル")) {
                // Nothing moved: table, history, chooser, folder and volume.
                EXPECT_EQ(boxes.size(), 1);
                EXPECT_EQ(f->grid1->Cells(2, 1), QStringLiteral("市役所"));
                EXPECT_EQ(f->UndoStack->count(), 1);
                EXPECT_TRUE(f->HasUnsavedEdits());
                EXPECT_EQ(f->cmb_filename->currentText(), QStringLiteral("stops.txt"));
                EXPECT_EQ(f->dir1->Directory(), town);
                EXPECT_EQ(f->DriveComboBox1->Drive(), drive);
                EXPECT_TRUE(f->isVisible());
                EXPECT_FALSE(QFileInfo::exists(town + QStringLiteral("(変更)")));
                continue;
            }
            EXPECT_TRUE(way.taken(*f, other));
            if (answer == QStringLiteral("保存")) {
                // Saved as the save button saves, with its message (then the
                // same file picked again offers the saved one).
                ASSERT_GE(boxes.size(), 2);
                EXPECT_TRUE(boxes[1].text.startsWith(QStringLiteral("◎変更フォルダ 「")));
                EXPECT_EQ(ReadFile(QDir(town + QStringLiteral("(変更)")).filePath("stops.txt")),
                          QByteArray("\xEF\xBB\xBFstop_id,stop_name\r\nS1,市役所\r\n"));
            } else {
                EXPECT_EQ(boxes.size(), 1);
                EXPECT_FALSE(QFileInfo::exists(town + QStringLiteral("(変更)")));
            }
        }
    }
}

TEST_F(Unsaved, ACleanTableAsksNothing)
{
    for (const WayOut &way : WaysOut()) {
        SCOPED_TRACE(way.name);
        w = MakeWindows();
        f = w->form.get();
        ASSERT_EQ(LoadBytes(*f, town, QStringLiteral("stops.txt"), kStops), QString());
        // Edited and undone back to the loaded state is clean again.
        Edit(QStringLiteral("市役所"));
        f->menu_undoClick(f->menu_undo);
        EXPECT_EQ(AnswerModals([&] { way.take(*f, other); }, {}).size(), 0);
        EXPECT_TRUE(way.taken(*f, other));
    }
}

TEST_F(Unsaved, AFailedSaveGoesNowhere)
{
    Edit(QStringLiteral("市役所"));
    // The changed folder cannot be made: a file stands in its place.
    WriteFile(town + QStringLiteral("(変更)"), "not a folder");
    const QList<ModalAnswer> boxes = AnswerModals([&] { f->dir1->setDirectory(other); }, {"保存"});
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1].text, kWriteFailure);
    EXPECT_EQ(f->dir1->Directory(), town);
    EXPECT_EQ(f->grid1->Cells(2, 1), QStringLiteral("市役所"));
    EXPECT_TRUE(f->HasUnsavedEdits());
}

class ChangedLayer : public Unsaved
{
protected:
    QStringList Pick(const QString &name, const QStringList &answers)
    {
        return PickFileAnswering(*f, name, answers);
    }
    // Whether the save wrote into the changed folder without asking first.
    bool SavedWithoutQuestion()
    {
        const QList<ModalAnswer> boxes = AnswerModals([&] { f->btn_saveClick(f->btn_save); }, {});
        return boxes.size() == 1 && boxes[0].text.startsWith(QStringLiteral("◎変更フォルダ"));
    }
    const QString kOffer = QStringLiteral("変更フォルダに保存した「stops.txt」があります。");
};

TEST_F(ChangedLayer, SavedWorkIsOpenedAgainAndNeverSilentlyReplaced)
{
    Edit(QStringLiteral("市役所"));
    ASSERT_TRUE(SavedWithoutQuestion());
    EXPECT_FALSE(f->Label_source->isHidden());
    EXPECT_EQ(f->Label_source->text(), QStringLiteral("変更後のファイルを表示中"));
    ASSERT_EQ(PickFile(*f, QStringLiteral("trips.txt")), QString());
    EXPECT_TRUE(f->Label_source->isHidden());

    // Picked again: the saved file is offered first, and opened by default.
    EXPECT_EQ(Pick("stops.txt", {"変更後を開く"}), QStringList{kOffer});
    EXPECT_EQ(f->grid1->Cells(2, 1), QStringLiteral("市役所"));
    EXPECT_EQ(f->Label_source->text(), QStringLiteral("変更後のファイルを表示中"));
    // Saving it again replaces the file it came from without a question.
    Edit(QStringLiteral("市民病院"));
    ASSERT_TRUE(SavedWithoutQuestion());
    EXPECT_TRUE(SavedStops().contains(QStringLiteral("S1,市民病院")));

    // The original, on request; its save would replace the saved work, so it asks.
    EXPECT_EQ(Pick("stops.txt", {"元のファイルを開く"}), QStringList{kOffer});
    EXPECT_EQ(f->grid1->Cells(2, 1), QStringLiteral("駅前"));
    EXPECT_EQ(f->Label_source->text(), QStringLiteral("元のファイルを表示中"));
    Edit(QStringLiteral("中央"));
    const ModalAnswer kept = AnswerNextModal([&] { f->btn_saveClick(f->btn_save); }, QStringLiteral("キャンセル"));
    EXPECT_EQ(kept.text, QStringLiteral("変更フォルダに保存した「stops.txt」があります。\nこの表で上書きしますか？"));
    EXPECT_EQ(QSet<QString>(kept.buttons.begin(), kept.buttons.end()), (QSet<QString>{"上書き", "キャンセル"}));
    EXPECT_TRUE(SavedStops().contains(QStringLiteral("S1,市民病院")));
    EXPECT_TRUE(f->HasUnsavedEdits());

    const QList<ModalAnswer> replaced = AnswerModals([&] { f->btn_saveClick(f->btn_save); }, {"上書き"});
    ASSERT_EQ(replaced.size(), 2);
    EXPECT_TRUE(replaced[1].text.startsWith(QStringLiteral("◎変更フォルダ")));
    EXPECT_TRUE(SavedStops().contains(QStringLiteral("S1,中央")));
    EXPECT_FALSE(f->HasUnsavedEdits());
    // From now on the table stands for the saved file.
    Edit(QStringLiteral("東口"));
    ASSERT_TRUE(SavedWithoutQuestion());
}

TEST_F(ChangedLayer, TheChangedFolderItselfOpensItsOwnFiles)
{
    Edit(QStringLiteral("市役所"));
    ASSERT_TRUE(SavedWithoutQuestion());
    f->dir1->setDirectory(town + QStringLiteral("(変更)"));
    EXPECT_EQ(Pick("stops.txt", {}), QStringList());
    EXPECT_EQ(f->grid1->Cells(2, 1), QStringLiteral("市役所"));
    EXPECT_TRUE(f->Label_source->isHidden());
}

} // namespace
