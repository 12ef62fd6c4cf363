// Saving the table: the exact bytes written, trimming and empty rows, the
// three destinations with their messages, failures that leave the old file
// whole, and tables that must not be saved.
#include "feed_fixture.h"
#include "gui_helpers.h"
#include "table_fixture.h"

#include "forms/frm_main_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include "../core/file_size_limit.h"

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

class Saving : public ::testing::Test
{
protected:
    void SetUp() override
    {
        w = MakeWindows();
        f = w->form.get();
    }
    QString Folder(const QString &name) const { return QDir::toNativeSeparators(dir.filePath(name)); }
    QString Changed(const QString &name) const { return Folder(name) + QStringLiteral("(変更)"); }
    // Loads bytes as name from the folder called folderName.
    void Load(const QByteArray &bytes, const QString &folderName = QStringLiteral("town"),
              const QString &name = QStringLiteral("stops.txt"))
    {
        ASSERT_EQ(LoadBytes(*f, Folder(folderName), name, bytes), QString());
    }
    QString SavedMessage(const QString &folder, const QString &name = QStringLiteral("stops.txt")) const
    {
        return QStringLiteral("◎変更フォルダ 「%1」に、\n　「%2」 を保存しました。").arg(folder, name);
    }

    QTemporaryDir dir;
    std::unique_ptr<Windows> w;
    TForm1 *f = nullptr;
};

TEST_F(Saving, WritesTheLoadedFileBackWithMarkAndCrLf)
{
    const QByteArray lf = "stop_id,stop_name,stop_lat\nS1,中央公民館前,35.1\nS2,駅前,35.2\n";
    Load(lf);
    f->Memo2.Add(QStringLiteral("a row held by copy mode"));
    EXPECT_EQ(Save(*f), SavedMessage(Changed("town")));
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n");
    EXPECT_EQ(ReadFile(QDir(Changed("town")).filePath("stops.txt")), kBom + crlf);
    // The feed as it was stays untouched, the folder list stays on it, and the
    // scratch buffer keeps what copy mode held.
    EXPECT_EQ(ReadFile(QDir(Folder("town")).filePath("stops.txt")), lf);
    EXPECT_EQ(f->dir1->Directory(), Folder("town"));
    EXPECT_EQ(f->Memo2.Count(), 1);
    EXPECT_TRUE(f->btn_save->isEnabled());
    EXPECT_FALSE(f->Panel_msg->isVisible());

    // The next save goes into the changed folder again, over the file saved there.
    f->grid1->setCells(2, 1, QStringLiteral("市役所"));
    EXPECT_EQ(Save(*f), SavedMessage(Changed("town")));
    EXPECT_TRUE(ReadFile(QDir(Changed("town")).filePath("stops.txt")).contains("S1,市役所,35.1\r\n"));
}

struct Content
{
    const char *name;
    QStringList table;   // header first; "|" between the cells of a row
    QByteArray file;     // without the byte order mark
};

TEST_F(Saving, TrimsCellsAndLeavesOutEmptyRows)
{
    const Content cases[] = {
        {"empty rows left out", {"a|b", "|", "1|2", "|"}, "a,b\r\n1,2\r\n"},
        {"a blank in one of three fields", {"a|b|c", "| |"}, "a,b,c\r\n,,\r\n"},
        {"blanks, tabs and controls trimmed", {"a|b", QStringLiteral(" ab |\t\x01x\r")}, "a,b\r\nab,x\r\n"},
        {"ideographic space kept", {"a|b", QStringLiteral("\u3000x|y\u3000")}, "a,b\r\n\xE3\x80\x80x,y\xE3\x80\x80\r\n"},
        {"inner blanks and NUL kept", {"a|b", QString::fromUtf16(u"x y|p\u0000q", 7)}, QByteArray("a,b\r\nx y,p\0q\r\n", 14)},
        {"commas, quotes and line breaks go in quotes", {"a|b,c", "1,5|say \"hi\"", "x\r\ny|\"", "p\nq|r\rs"},
         "a,\"b,c\"\r\n\"1,5\",\"say \"\"hi\"\"\"\r\n\"x\r\ny\",\"\"\"\"\r\n\"p\nq\",\"r\rs\"\r\n"},
        {"trimmed before quoting", {"a|b", " \"x\" |\n1,2\t"}, "a,b\r\n\"\"\"x\"\"\",\"1,2\"\r\n"},
        {"empty header row left out", {"|", "1|2", "3|4"}, "1,2\r\n3,4\r\n"},
        {"every row empty", {"|", "|"}, ""},
    };
    for (const Content &c : cases) {
        Load("a,b\n1,2\n");
        FillTable(*f->grid1, c.table);
        EXPECT_EQ(Save(*f), SavedMessage(Changed("town"))) << c.name;
        EXPECT_EQ(ReadFile(QDir(Changed("town")).filePath("stops.txt")), kBom + c.file) << c.name;
    }

    // A row the user appended and left empty is not written.
    Load("a,b\n1,2\n");
    f->btn_add_yClick(f->btn_add_y);
    Save(*f);
    EXPECT_EQ(ReadFile(QDir(Changed("town")).filePath("stops.txt")), kBom + "a,b\r\n1,2\r\n");
}

TEST_F(Saving, LoadedAndSavedFilesKeepTheirValues)
{
    // Saved without edits, a file holds the same values in the same rows
    // (only trimming and the leaving out of empty rows make a difference).
    const struct
    {
        const char *name;
        QByteArray file;
        QByteArray saved;   // without the byte order mark
    } cases[] = {
        {"quoted commas", "table_name,translation\nstops,\"Shiyakusho-mae, North\"\n",
         "table_name,translation\r\nstops,\"Shiyakusho-mae, North\"\r\n"},
        {"doubled quotes", "a,b\n\"say \"\"hi\"\"\",\"\"\"\"\n", "a,b\r\n\"say \"\"hi\"\"\",\"\"\"\"\r\n"},
        {"a quoted line break", "id,note\n1,\"first\r\nsecond\"\n2,x\n", "id,note\r\n1,\"first\r\nsecond\"\r\n2,x\r\n"},
        {"every field quoted", "\"stop_id\",\"stop_name\"\r\n\"S1\",\"駅前\"\r\n", "stop_id,stop_name\r\nS1,駅前\r\n"},
        {"a quote inside an unquoted field", "a,b\nab\"c,d\n", "a,b\r\n\"ab\"\"c\",d\r\n"},
        {"byte order marks inside", "\xEF\xBB\xBF" "a,b\n\xEF\xBB\xBFx,\"\xEF\xBB\xBFy\"\n", "a,b\r\n\xEF\xBB\xBFx,\xEF\xBB\xBFy\r\n"},
    };
    for (const auto &c : cases) {
        Load(c.file);
        const QStringList table = TableText(*f->grid1);
        EXPECT_EQ(Save(*f), SavedMessage(Changed("town"))) << c.name;
        const QString saved = QDir(Changed("town")).filePath("stops.txt");
        EXPECT_EQ(ReadFile(saved), kBom + c.saved) << c.name;
        Load(ReadFile(saved), QStringLiteral("again"));
        EXPECT_EQ(TableText(*f->grid1), table) << c.name;
    }
}

// Rows loaded from the file are written from the file's text where they can
// be; the file written is the same as cell by cell.
TEST_F(Saving, LoadedRowsAreWrittenAsTheirCells)
{
    struct Case
    {
        const char *name;
        QByteArray loaded;
        QByteArray file;   // without the byte order mark
    };
    const Case cases[] = {
        {"fewer fields than the header", "a,b,c\n1\n1,2\n,,3\n", "a,b,c\r\n1,,\r\n1,2,\r\n,,3\r\n"},
        {"blanks around fields trimmed", "a,b\n 1 ,\t2\n x y ,z \n", "a,b\r\n1,2\r\nx y,z\r\n"},
        {"long lines and eight-byte ends", "abcdefgh,ijklmnop\n12345678,\n1234567,12345678901234567\n",
         "abcdefgh,ijklmnop\r\n12345678,\r\n1234567,12345678901234567\r\n"},
        {"a line of commas is empty", "a,b\n,\n1,2\n", "a,b\r\n1,2\r\n"},
        {"Japanese text", "名前,駅\n市役所前,中央\n", "名前,駅\r\n市役所前,中央\r\n"},
    };
    for (const Case &c : cases) {
        Load(c.loaded);
        EXPECT_EQ(Save(*f), SavedMessage(Changed("town"))) << c.name;
        EXPECT_EQ(ReadFile(QDir(Changed("town")).filePath("stops.txt")), kBom + c.file) << c.name;
    }
}

TEST_F(Saving, DestinationsAndTheirMessages)
{
    const QByteArray bytes = "a,b\n1,2\n";
    const QByteArray written = kBom + "a,b\r\n1,2\r\n";

    // A changed folder, or a folder inside one, is written in place; the
    // message still names it as the changed folder.
    for (const QString &inPlace : {QStringLiteral("town(変更)"), QStringLiteral("town(変更)/sub")}) {
        Load(bytes, inPlace);
        EXPECT_EQ(Save(*f), SavedMessage(Folder(inPlace))) << inPlace.toStdString();
        EXPECT_EQ(ReadFile(QDir(Folder(inPlace)).filePath("stops.txt")), written) << inPlace.toStdString();
        EXPECT_FALSE(QFileInfo::exists(Folder(inPlace) + QStringLiteral("(変更)"))) << inPlace.toStdString();
    }

    // The overwrite box writes over the file where it was loaded from.
    Load("x,y\n3,4\n", QStringLiteral("city"));
    FillTable(*f->grid1, {"a|b", "1|2"});
    f->chk_uwagaki->setChecked(true);
    EXPECT_EQ(Save(*f), QStringLiteral("◎フォルダ 「%1」に、\n　「stops.txt」 を上書き保存しました。").arg(Folder("city")));
    EXPECT_EQ(ReadFile(QDir(Folder("city")).filePath("stops.txt")), written);
    EXPECT_FALSE(QFileInfo::exists(Changed("city")));
}

TEST_F(Saving, FailedWriteIsReportedAndChangesNothing)
{
    Load("a,b\n1,2\n");
    // A folder where the file should go cannot be replaced by a file.
    QDir().mkpath(QDir(Changed("town")).filePath("stops.txt"));
    bool buttonEnabledWhileTold = true;
    QString message;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            buttonEnabledWhileTold = f->btn_save->isEnabled();
            message = box->text();
            box->accept();
        }
    });
    poll.start();
    f->btn_saveClick(f->btn_save);
    poll.stop();
    EXPECT_EQ(message, kWriteFailure);
    EXPECT_FALSE(buttonEnabledWhileTold);
    EXPECT_TRUE(f->btn_save->isEnabled());
    EXPECT_TRUE(QFileInfo(QDir(Changed("town")).filePath("stops.txt")).isDir());
    EXPECT_EQ(TableText(*f->grid1), (QStringList{"a|b", "1|2"}));
}

TEST_F(Saving, WriteThatRunsOutOfDiskLeavesTheOldFileWholeAndTheTableUnsaved)
{
    // A small table's bytes wait in the file's buffer until its last flush;
    // a large one's fail part way.
    for (const int rows : {20, 2000}) {
        SCOPED_TRACE(rows);
        const QString target = QDir(Changed("town")).filePath("stops.txt");
        const QByteArray old = kBom + "old,file\r\n";
        WriteFile(target, old);
        QByteArray bytes = "a,b\n";
        for (int i = 0; i < rows; ++i)
            bytes += QByteArray::number(i) + ",value\n";
        Load(bytes);
        f->grid1->setCol(2);
        f->grid1->setRow(1);
        f->grid1->setCells(2, 1, QStringLiteral("edited"));
        f->Document->LoseHistory();
        ASSERT_TRUE(f->HasUnsavedEdits());

        QString message;
        {
            testsupport::FileSizeLimit full(rlim_t(bytes.size() / 2));
            message = Save(*f);
        }
        EXPECT_EQ(message, kWriteFailure);
        EXPECT_EQ(ReadFile(target), old);
        EXPECT_TRUE(f->HasUnsavedEdits());
        EXPECT_EQ(QDir(Changed("town")).entryList(QDir::Files | QDir::Hidden), QStringList{"stops.txt"});
        // Room again: the save goes through.
        AnswerModals([&] { f->btn_saveClick(f->btn_save); }, {QStringLiteral("上書き"), QStringLiteral("OK")});
        EXPECT_FALSE(f->HasUnsavedEdits());
        EXPECT_TRUE(ReadFile(target).contains("0,edited\r\n"));
        QFile::remove(target);
    }
}

TEST_F(Saving, NothingIsSavedFromThePromptOrASingleRow)
{
    Load("a,b\n1,2\n");
    ASSERT_EQ(PickFile(*f, kFilePrompt), QString());
    EXPECT_EQ(Save(*f), QString());
    EXPECT_FALSE(QFileInfo::exists(Changed("town")));

    Load("a,b\n1,2\n");
    f->grid1->setRowCount(1);
    EXPECT_EQ(Save(*f), QString());
    EXPECT_FALSE(QFileInfo::exists(Changed("town")));
}

TEST_F(Saving, WithoutAFileNameTheWriteFails)
{
    WriteFile(QDir(Folder("docs")).filePath("notes.doc"), "x");
    OpenFolder(*f, Folder("docs"));
    ASSERT_EQ(f->cmb_filename->count(), 0);
    EXPECT_EQ(Save(*f), kWriteFailure);
    EXPECT_TRUE(QFileInfo(Changed("docs")).isDir());
}

TEST_F(Saving, TableShortOfItsFileIsNeverSaved)
{
    QByteArray wide, line;
    for (int i = 1; i <= 55; ++i) {
        wide += (i > 1 ? "," : "") + QByteArray("f") + QByteArray::number(i);
        line += (i > 1 ? "," : "") + QByteArray::number(i);
    }
    const std::pair<const char *, QByteArray> partial[] = {
        {"load stopped", "a,b\n1,2\n3,4,5\n6,7\n"},
        {"fields past the 50th", wide + "\n" + line + "\n"},
    };
    for (const auto &[name, bytes] : partial) {
        WriteFile(QDir(Folder("town")).filePath("stops.txt"), bytes);
        OpenFolder(*f, Folder("town"));
        PickFile(*f, QStringLiteral("stops.txt"));
        EXPECT_EQ(Save(*f), kPartialTable) << name;
        EXPECT_FALSE(QFileInfo::exists(Changed("town"))) << name;
        EXPECT_EQ(ReadFile(QDir(Folder("town")).filePath("stops.txt")), bytes) << name;
        f->chk_uwagaki->setChecked(true);
        EXPECT_EQ(Save(*f), kPartialTable) << name;
        EXPECT_EQ(ReadFile(QDir(Folder("town")).filePath("stops.txt")), bytes) << name;
        f->chk_uwagaki->setChecked(false);
    }

    // A file that could not be read leaves the previous file's table on
    // screen, which must not be saved under the unread file's name.
    const QByteArray shiftJis = "stop_id,stop_name\nS1,\x92\x86\x89\x9B\n";
    WriteFile(QDir(Folder("town")).filePath("good.txt"), "a,b\n1,2\n");
    WriteFile(QDir(Folder("town")).filePath("sjis.txt"), shiftJis);
    OpenFolder(*f, Folder("town"));
    ASSERT_EQ(PickFile(*f, QStringLiteral("good.txt")), QString());
    // Not read as Shift_JIS when the user declines.
    ASSERT_EQ(PickFileAnswering(*f, QStringLiteral("sjis.txt"), {"No"}).value(1), kReadFailure);
    for (const bool overwrite : {false, true}) {
        f->chk_uwagaki->setChecked(overwrite);
        EXPECT_EQ(Save(*f), kPartialTable);
        EXPECT_EQ(ReadFile(QDir(Folder("town")).filePath("sjis.txt")), shiftJis);
    }
    f->chk_uwagaki->setChecked(false);
    EXPECT_FALSE(QFileInfo::exists(Changed("town")));

    // The next complete load may be saved again.
    Load("a,b\n1,2\n");
    EXPECT_EQ(Save(*f), SavedMessage(Changed("town")));
}

TEST_F(Saving, EmptyFileNeverReceivesAnotherFilesRows)
{
    // An empty file leaves the previous file's table on screen; saved, it
    // would put that file's rows into the empty one.
    WriteFile(QDir(Folder("feed")).filePath("feed_info.txt"), "feed_publisher_name,feed_lang\nA,ja\n");
    WriteFile(QDir(Folder("feed")).filePath("frequencies.txt"), QByteArray());
    WriteFile(QDir(Folder("feed")).filePath("marked.txt"), kBom);
    OpenFolder(*f, Folder("feed"));
    ASSERT_EQ(PickFile(*f, QStringLiteral("feed_info.txt")), QString());
    for (const QString &name : {QStringLiteral("frequencies.txt"), QStringLiteral("marked.txt")}) {
        EXPECT_EQ(PickFile(*f, name), QString()) << name.toStdString();
        EXPECT_EQ(TableText(*f->grid1), (QStringList{"feed_publisher_name|feed_lang", "A|ja"})) << name.toStdString();
        for (const bool overwrite : {false, true}) {
            f->chk_uwagaki->setChecked(overwrite);
            EXPECT_EQ(Save(*f), kEmptyFileTable) << name.toStdString();
        }
        f->chk_uwagaki->setChecked(false);
    }
    EXPECT_EQ(ReadFile(QDir(Folder("feed")).filePath("frequencies.txt")), QByteArray());
    EXPECT_EQ(ReadFile(QDir(Folder("feed")).filePath("marked.txt")), kBom);
    EXPECT_FALSE(QFileInfo::exists(Changed("feed")));

    // Loading a file completely makes the table saveable again.
    ASSERT_EQ(PickFile(*f, QStringLiteral("feed_info.txt")), QString());
    EXPECT_EQ(Save(*f), SavedMessage(Changed("feed"), QStringLiteral("feed_info.txt")));
}

} // namespace
