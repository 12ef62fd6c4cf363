// What the program does at start beyond its window: the folder or file named
// on the command line, Qt's own texts in Japanese, and the files kept beside
// the program that an installed program finds in the user's data folder.
#include "gui_helpers.h"
#include "table_fixture.h"

#include "app/qt_texts.h"
#include "forms/frm_main_form.h"
#include "tools/check_script.h"
#include "platform/gui/directory_list.h"
#include "platform/gui/string_grid.h"
#include "tools/line_tools.h"
#include "tools/program_files.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

namespace {

TEST(StartPath, FoldersFilesAndEverythingElse)
{
    QTemporaryDir base;
    const QString feed = QDir::toNativeSeparators(base.filePath(QStringLiteral("フィード 1")));
    WriteFile(feed + "/stops.txt", "stop_id,stop_name\nS1,駅前\n");
    WriteFile(feed + "/agency.txt", "agency_id\nA\n");
    WriteFile(feed + "/notes.doc", "not a feed file");
    WriteFile(feed + "/.hidden.txt", "a,b\n1,2\n");
    const QString elsewhere = QDir::toNativeSeparators(base.filePath("elsewhere"));
    QDir().mkpath(elsewhere);

    struct Case
    {
        const char *name;
        QString path;
        QString message;        // empty: none
        QString folder;         // the open folder afterwards
        QString chosen;         // the chooser's text afterwards
        QString firstCell;      // cell (1, 1) afterwards
    };
    const QString prompt = QStringLiteral("ここからＧＴＦＳファイルを選んでください。");
    auto refused = [](const QString &path) {
        return QStringLiteral("×「") + path + QStringLiteral("」を開けませんでした。");
    };
    const Case cases[] = {
        {"a folder opens as if dropped", feed, {}, feed, prompt, {}},
        {"a text file is loaded", feed + "/stops.txt", {}, feed, "stops.txt", "S1"},
        {"a missing path is refused", feed + "/gone.txt", refused(feed + "/gone.txt"), elsewhere, {}, "x"},
        {"a file that is no text file is refused", feed + "/notes.doc", refused(feed + "/notes.doc"), elsewhere, {},
         "x"},
        // Its folder opens, but the chooser does not list a hidden file.
        {"a hidden text file is refused", feed + "/.hidden.txt", refused(feed + "/.hidden.txt"), feed, prompt, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = MakeWindows();
        TForm1 &f = *w->form;
        ASSERT_TRUE(f.dir1->setDirectory(elsewhere));
        f.grid1->setCells(1, 1, QStringLiteral("x"));
        const QList<ModalAnswer> boxes = AnswerModals([&] { f.OpenStartPath(c.path); }, {});
        ASSERT_EQ(boxes.size(), c.message.isEmpty() ? 0 : 1);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(boxes.first().text, c.message);
        }
        EXPECT_EQ(f.dir1->Directory(), c.folder);
        EXPECT_EQ(f.cmb_filename->currentText(), c.chosen);
        EXPECT_EQ(f.grid1->Cells(1, 1), c.firstCell);
    }
}

TEST(StartPath, LoadedFileIsReadyAsIfPicked)
{
    QTemporaryDir base;
    WriteFile(base.filePath("stops.txt"), "stop_id,stop_name\nS1,駅前\nS2,役場\n");
    auto w = MakeWindows();
    TForm1 &f = *w->form;
    f.OpenStartPath(base.filePath("stops.txt"));
    EXPECT_EQ(TableText(*f.grid1).mid(0, 3), (QStringList{"stop_id|stop_name", "S1|駅前", "S2|役場"}));
    EXPECT_EQ(f.grid1->Col(), 1);
    EXPECT_EQ(f.grid1->Row(), 1);
    // The prompt has been answered: the dot no longer blinks.
    EXPECT_EQ(f.FileBlinkCount, 0);
    EXPECT_FALSE(f.Memo_help->isVisible());
}

// The texts of the buttons of the next box, which is answered with its
// escape button.
QStringList ButtonsOfNextBox(const std::function<void()> &action)
{
    QStringList texts;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        for (QAbstractButton *b : box->buttons())
            texts << b->text();
        box->reject();
    });
    poll.start();
    action();
    return texts;
}

TEST(QtTexts, StandardButtonsSpeakJapanese)
{
    // Installed by the test command (qt6-translations-l10n).
    ASSERT_TRUE(InstallJapaneseQtTexts(*qApp));
    auto w = MakeWindows();
    TForm1 &f = *w->form;
    struct Case
    {
        int kind;
        QStringList buttons;
    };
    const Case cases[] = {
        {2, {"OK", "キャンセル"}},
        {101, {"はい(&Y)", "いいえ(&N)"}},
        {103, {"はい(&Y)", "いいえ(&N)", "キャンセル"}},
        {99, {"OK"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        QStringList texts = ButtonsOfNextBox([&] { f.ConfirmBox(QStringLiteral("確認"), QStringLiteral("本文"), c.kind); });
        texts.sort();
        QStringList expected = c.buttons;
        expected.sort();
        EXPECT_EQ(texts, expected);
    }
    // The program's own texts stay as they are.
    EXPECT_EQ(f.btn_save->text(), QStringLiteral("変更を保存"));
}

// A file or folder kept in the user's data folder for the program, removed
// again at the end.
class InDataFolder
{
public:
    explicit InDataFolder(const QString &name) : path(UserDataDir() + name) {}
    ~InDataFolder()
    {
        QFile::remove(path);
        QDir(path).removeRecursively();
    }
    QString path;
};

TEST(BesideProgram, HelpFileIsFoundInTheDataFolder)
{
    const QString section = QStringLiteral("◆stops.txt:データフォルダの表");
    InDataFolder data(QStringLiteral("gtfs_help.txt"));
    ASSERT_NE(UserDataDir(), ExeDir());
    WriteFile(data.path, ("\xEF\xBB\xBF" + section + "\r\nstop_id:データフォルダ\r\n").toUtf8());
    {
        auto w = MakeWindows();
        ASSERT_EQ(w->form->Memo_gtfs_help_data.Count(), 2);
        EXPECT_EQ(w->form->Memo_gtfs_help_data[0], section);
    }
    // One beside the program comes first.
    const QString beside = ExeDir() + QStringLiteral("gtfs_help.txt");
    ASSERT_FALSE(QFileInfo::exists(beside));
    WriteFile(beside, "\xEF\xBB\xBF\xE2\x97\x86stops.txt:beside\r\n");
    {
        auto w = MakeWindows();
        EXPECT_EQ(w->form->Memo_gtfs_help_data.Count(), 1);
        EXPECT_EQ(w->form->Memo_gtfs_help_data[0], QStringLiteral("◆stops.txt:beside"));
    }
    QFile::remove(beside);
}

TEST(BesideProgram, ValidatorIsFoundInTheDataFolder)
{
    // No terminal: the script runs by itself.
    QTemporaryDir bin;
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8());

    ASSERT_FALSE(QFileInfo::exists(ExeDir() + "feedvalidator"));
    InDataFolder validator(QStringLiteral("feedvalidator"));
    const QString program = validator.path + "/feedvalidator";
    WriteFile(program, "#!/bin/sh\npwd > \"$3.part\"\n/bin/mv \"$3.part\" \"$3\"\n");
    QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
    // This program's own folder is writable, so the script and the report go there.
    const QString dir = ExeDir();
    QFile::remove(dir + "chk.html");

    auto w = MakeWindows();
    TForm1 &f = *w->form;
    QTemporaryDir feed;
    ASSERT_TRUE(f.dir1->setDirectory(feed.path()));
    f.btn_v_check->click();
    EXPECT_EQ(ReadFile(dir + "Chk.bat"),
              CheckScriptBytes(UserDataDir(), dir, QDir::toNativeSeparators(feed.path())));
    for (int i = 0; i < 2000 && !QFileInfo::exists(dir + "chk.html"); ++i) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_EQ(QString::fromUtf8(ReadFile(dir + "chk.html")).trimmed(), UserDataDir() + "feedvalidator");
    f.close();
    EXPECT_FALSE(QFileInfo::exists(dir + "Chk.bat"));
    QFile::remove(dir + "chk.html");
    qputenv("PATH", oldPath);
}

} // namespace
