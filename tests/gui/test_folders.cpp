// Choosing the feed folder: the file chooser's content and order, refresh,
// drops, and volumes that cannot be opened.
#include "feed_fixture.h"
#include "gui_helpers.h"
#include "table_fixture.h"

#include "forms/frm_main_form.h"
#include "platform/gui/drive_combo.h"
#include "tools/line_tools.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>

namespace {

class Folders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        w = MakeWindows();
        f = w->form.get();
    }
    // A folder holding the given files, each with a small table.
    QString MakeFolder(const QString &name, const QStringList &files)
    {
        const QString folder = dir.filePath(name);
        QDir().mkpath(folder);
        for (const QString &file : files)
            WriteFile(QDir(folder).filePath(file), "stop_id,stop_name\nS1,A\n");
        return QDir::toNativeSeparators(folder);
    }
    QStringList Chooser() const
    {
        QStringList items;
        for (int i = 0; i < f->cmb_filename->count(); ++i)
            items << f->cmb_filename->itemText(i);
        return items;
    }
    // Puts some content into the table, so that emptying it shows.
    void Scribble()
    {
        FillTable(*f->grid1, {"a|b", "1|2"});
    }
    bool TableIsEmpty() const
    {
        for (const QString &row : TableText(*f->grid1)) {
            if (!QString(row).remove(u'|').isEmpty())
                return false;
        }
        return f->grid1->Cells(0, 1).isEmpty();
    }
    QString Drop(const QStringList &paths)
    {
        return AnswerNextModal([&] { f->WMDropFiles(f, paths); }).text;
    }

    QTemporaryDir dir;
    std::unique_ptr<Windows> w;
    TForm1 *f = nullptr;
};

TEST_F(Folders, ChooserListsTheTextFilesBehindThePrompt)
{
    const QString folder = MakeFolder(QStringLiteral("town"),
                                      {"agency.txt", "Stops.TXT", "notes.doc", "data.txt.bak", ".hidden.txt"});
    QDir(folder).mkdir(QStringLiteral("folder.txt"));
    Scribble();
    const int cols = f->grid1->ColCount(), rows = f->grid1->RowCount();
    f->FileBlinkCount = 0;
    f->dir1->setDirectory(folder);
    EXPECT_EQ(f->dir1->Directory(), folder);
    EXPECT_EQ(Chooser(), (QStringList{kFilePrompt, "agency.txt", "data.txt.bak", "Stops.TXT"}));
    EXPECT_EQ(f->cmb_filename->currentIndex(), 0);
    EXPECT_EQ(f->FileBlinkCount, 20);
    // The table is emptied but keeps its size, and nothing is loaded.
    EXPECT_TRUE(TableIsEmpty());
    EXPECT_EQ(f->grid1->ColCount(), cols);
    EXPECT_EQ(f->grid1->RowCount(), rows);
    EXPECT_EQ(f->Memo1.Count(), 0);
}

TEST_F(Folders, FolderWithoutTextFilesLeavesTheChooserEmpty)
{
    f->dir1->setDirectory(MakeFolder(QStringLiteral("town"), {"agency.txt"}));
    Scribble();
    f->FileBlinkCount = 0;
    f->dir1->setDirectory(MakeFolder(QStringLiteral("docs"), {"notes.doc"}));
    EXPECT_EQ(Chooser(), QStringList());
    EXPECT_EQ(f->cmb_filename->currentText(), QString());
    EXPECT_EQ(f->FileBlinkCount, 0);
    EXPECT_TRUE(TableIsEmpty());
}

TEST_F(Folders, RefreshShowsTheFolderAsItNowIs)
{
    const QString folder = MakeFolder(QStringLiteral("town"), {"agency.txt"});
    f->dir1->setDirectory(folder);
    ASSERT_EQ(PickFile(*f, QStringLiteral("agency.txt")), QString());
    ASSERT_FALSE(TableIsEmpty());

    // Changed from outside: a new file and a new subfolder.
    WriteFile(QDir(folder).filePath(QStringLiteral("routes.txt")), "route_id\nR1\n");
    QDir(folder).mkdir(QStringLiteral("older"));
    f->BitBtn1Click(f->BitBtn1);
    EXPECT_EQ(Chooser(), (QStringList{kFilePrompt, "agency.txt", "routes.txt"}));
    EXPECT_EQ(f->cmb_filename->currentIndex(), 0);
    EXPECT_TRUE(TableIsEmpty());
    EXPECT_EQ(f->dir1->findItems(QStringLiteral("older"), Qt::MatchEndsWith).size(), 1);

    // A folder that has gone cannot be listed.
    QDir(folder).removeRecursively();
    EXPECT_EQ(AnswerNextModal([&] { f->BitBtn1Click(f->BitBtn1); }).text,
              QStringLiteral("×ドライブの内容を取得できませんでした。"));
    EXPECT_EQ(Chooser(), QStringList());
}

TEST_F(Folders, DroppedFoldersAndFilesOpenTheirFolder)
{
    const QString a = MakeFolder(QStringLiteral("a"), {"agency.txt"});
    const QString b = MakeFolder(QStringLiteral("b"), {"routes.txt"});
    const QString c = MakeFolder(QStringLiteral("c"), {"stops.txt", "trips.txt"});

    EXPECT_EQ(Drop({a}), QString());
    EXPECT_EQ(f->dir1->Directory(), a);
    EXPECT_EQ(Chooser(), (QStringList{kFilePrompt, "agency.txt"}));

    // A file opens the folder that holds it, without loading the file.
    EXPECT_EQ(Drop({QDir(b).filePath(QStringLiteral("routes.txt"))}), QString());
    EXPECT_EQ(f->dir1->Directory(), b);
    EXPECT_EQ(f->cmb_filename->currentIndex(), 0);
    EXPECT_EQ(f->Memo1.Count(), 0);

    // Several items: the last one decides. Dragged onto the window as the
    // file manager does it.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b), QUrl::fromLocalFile(c)});
    QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f->windowHandle(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f->windowHandle(), &drop);
    EXPECT_EQ(f->dir1->Directory(), c);
    EXPECT_EQ(Chooser(), (QStringList{kFilePrompt, "stops.txt", "trips.txt"}));
}

TEST_F(Folders, DroppingIntoTheOpenFolder)
{
    const QString folder = MakeFolder(QStringLiteral("town"), {"agency.txt"});
    f->dir1->setDirectory(folder);
    ASSERT_EQ(PickFile(*f, QStringLiteral("agency.txt")), QString());

    // The open folder itself changes nothing.
    EXPECT_EQ(Drop({folder}), QString());
    EXPECT_FALSE(TableIsEmpty());
    EXPECT_EQ(f->cmb_filename->currentText(), QStringLiteral("agency.txt"));

    // A file of the open folder refreshes it, as 更新 does.
    WriteFile(QDir(folder).filePath(QStringLiteral("routes.txt")), "route_id\nR1\n");
    EXPECT_EQ(Drop({QDir(folder).filePath(QStringLiteral("agency.txt"))}), QString());
    EXPECT_TRUE(TableIsEmpty());
    EXPECT_EQ(Chooser(), (QStringList{kFilePrompt, "agency.txt", "routes.txt"}));
}

TEST_F(Folders, LongAndMissingDroppedPaths)
{
    // Well past the 258 characters a drop once carried.
    const QString deep = QDir::toNativeSeparators(dir.filePath(QString(100, u'a') + u'/' + QString(100, u'b') + u'/'
                                                               + QString(100, u'c')));
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_GT(deep.size(), 300);
    WriteFile(QDir(deep).filePath(QStringLiteral("stops.txt")), "stop_id\nS1\n");
    EXPECT_EQ(Drop({deep}), QString());
    EXPECT_EQ(f->dir1->Directory(), deep);
    EXPECT_EQ(Chooser(), (QStringList{kFilePrompt, "stops.txt"}));

    // An item that cannot be opened is reported and ends the drop.
    const QString missing = QDir::toNativeSeparators(dir.filePath(QStringLiteral("missing")));
    const QString other = MakeFolder(QStringLiteral("other"), {"agency.txt"});
    EXPECT_EQ(Drop({missing, other}), QStringLiteral("×「%1」を開けませんでした。").arg(missing));
    EXPECT_EQ(f->dir1->Directory(), deep);
}

TEST_F(Folders, VolumeThatCannotBeOpenedFallsBackToTheProgramsVolume)
{
    const QString folder = MakeFolder(QStringLiteral("town"), {"agency.txt"});
    f->dir1->setDirectory(folder);
    ASSERT_EQ(PickFile(*f, QStringLiteral("agency.txt")), QString());

    const QString gone = QStringLiteral("/no-such-volume");
    f->DriveComboBox1->addItem(f->DriveComboBox1->DisplayName(gone), gone);
    f->DriveComboBox1->setCurrentIndex(f->DriveComboBox1->count() - 1);
    EXPECT_EQ(AnswerNextModal([&] { f->DriveComboBox1Change(f->DriveComboBox1); }).text,
              QStringLiteral("× %1 ドライブの内容を取得できませんでした。").arg(f->DriveComboBox1->DisplayName(gone)));
    EXPECT_EQ(f->DriveComboBox1->Drive(), DriveComboBox::DriveOf(ExeDir()));
    // The folder list was on the program's volume already, so it stays.
    EXPECT_EQ(f->dir1->Directory(), folder);
    EXPECT_FALSE(TableIsEmpty());
}

TEST_F(Folders, ChoosingAVolumeOpensItsRoot)
{
    // A folder stands in for a second volume: the box lists it as a root.
    const QString root = MakeFolder(QStringLiteral("volume"), {"agency.txt"});
    f->DriveComboBox1->addItem(f->DriveComboBox1->DisplayName(root), root);
    f->DriveComboBox1->setCurrentIndex(f->DriveComboBox1->count() - 1);
    EXPECT_EQ(AnswerNextModal([&] { f->DriveComboBox1Change(f->DriveComboBox1); }).text, QString());
    EXPECT_EQ(f->dir1->Directory(), root);
    EXPECT_EQ(Chooser(), (QStringList{kFilePrompt, "agency.txt"}));

    // The volume the folder list is on already: nothing happens.
    f->DriveComboBox1->setCurrentIndex(f->DriveComboBox1->findData(DriveComboBox::DriveOf(ExeDir())));
    f->dir1->setDirectory(dir.path());
    Scribble();
    f->DriveComboBox1Change(f->DriveComboBox1);
    EXPECT_EQ(f->dir1->Directory(), QDir::toNativeSeparators(dir.path()));
    EXPECT_FALSE(TableIsEmpty());
}

} // namespace
