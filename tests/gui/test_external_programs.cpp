// The folder button, the web links and the two validator checks, driven
// through the real main window. Outside programs (xdg-open, the terminal, the
// validator) are stand-in scripts that record what they receive.
#include "gui_helpers.h"

#include "forms/frm_main_form.h"
#include "forms/web_links.h"
#include "tools/check_script.h"
#include "platform/gui/directory_list.h"
#include "tools/line_tools.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <ostream>

void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

const QString kHostile = QStringLiteral("a'b $(touch x) ;c");

void WriteScript(const QString &path, const QByteArray &text)
{
    WriteFile(path, text);
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
}

// Waits (events flowing) until pred holds; generous, as the stand-ins run as
// separate processes on a possibly busy machine.
template <typename Pred>
bool WaitFor(Pred pred)
{
    for (int i = 0; i < 2000 && !pred(); ++i) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
    return pred();
}

// PATH pointing at a folder of stand-in programs (and nothing else) while it
// lives; /bin/sh is named by its full path everywhere.
class FakeBin
{
public:
    FakeBin() : m_oldPath(qgetenv("PATH")) { qputenv("PATH", m_dir.path().toUtf8()); }
    ~FakeBin() { qputenv("PATH", m_oldPath); }
    QString Path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

// Every run of the stand-in xdg-open leaves one file holding its arguments,
// each followed by a NUL.
class FakeXdgOpen
{
public:
    FakeXdgOpen()
    {
        const QString calls = ShellQuote(m_calls.path());
        WriteScript(m_bin.Path("xdg-open"),
                    ("#!/bin/sh\n"
                     "f=$(/bin/mktemp " + calls + "/call.XXXXXX)\n"
                     "printf '%s\\0' \"$@\" > \"$f.part\"\n"
                     "/bin/mv \"$f.part\" \"$f.done\"\n").toUtf8());
    }
    QStringList Calls() const { return QDir(m_calls.path()).entryList({"*.done"}, QDir::Files); }
    void Clear()
    {
        for (const QString &name : QDir(m_calls.path()).entryList(QDir::Files))
            QFile::remove(m_calls.filePath(name));
    }
    // The arguments of the only call, once it has come.
    QStringList OnlyCall() const
    {
        if (!WaitFor([this] { return !Calls().isEmpty(); }) || Calls().size() != 1)
            return {QStringLiteral("<%1 calls>").arg(Calls().size())};
        QStringList args = QString::fromUtf8(ReadFile(m_calls.filePath(Calls().first()))).split(QChar(0));
        args.removeLast();
        return args;
    }

private:
    FakeBin m_bin;
    QTemporaryDir m_calls;
};

TEST(Links, EveryMouseButtonOpensItsTargetOnce)
{
    FakeXdgOpen xdg;
    auto w = MakeWindows();
    TForm1 *f = w->form.get();
    QTemporaryDir base;
    const QString feed = base.filePath(kHostile + QStringLiteral(" フィード"));
    ASSERT_TRUE(QDir().mkpath(feed));
    ASSERT_TRUE(f->dir1->setDirectory(feed));

    struct Case
    {
        QPushButton *button;
        Qt::MouseButton mouse;
        QPoint at;   // where the release happens, relative to the button
        QString target;
    };
    const QPoint outside(-40, -40);
    const Case cases[] = {
        {f->btn_ex_open, Qt::LeftButton, {}, f->dir1->Directory()},
        {f->btn_ex_open, Qt::RightButton, {}, f->dir1->Directory()},
        {f->BitBtn3, Qt::LeftButton, {}, kStandardFormatPageUrl.toString()},
        {f->BitBtn3, Qt::RightButton, {}, kStandardFormatPageUrl.toString()},
        {f->BitBtn3, Qt::MiddleButton, {}, kStandardFormatPageUrl.toString()},
        {f->BitBtn3, Qt::LeftButton, outside, kStandardFormatPageUrl.toString()},
    };
    for (const Case &c : cases) {
        xdg.Clear();
        QTest::mousePress(c.button, c.mouse);
        QTest::mouseRelease(c.button, c.mouse, {}, c.at);
        EXPECT_EQ(xdg.OnlyCall(), QStringList{c.target}) << c.button->objectName().toStdString() << " " << c.mouse;
    }
}

TEST(Links, KeyboardOpensNothing)
{
    FakeXdgOpen xdg;
    auto w = MakeWindows();
    TForm1 *f = w->form.get();
    // The folder button is a tab stop, but its keys open nothing either.
    EXPECT_EQ(f->btn_ex_open->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(f->BitBtn3->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(f->BitBtn4->focusPolicy(), Qt::NoFocus);
    for (QPushButton *b : {f->btn_ex_open, f->BitBtn3, f->BitBtn4}) {
        QTest::keyClick(b, Qt::Key_Space);
        QTest::keyClick(b, Qt::Key_Return);
    }
    // A mouse release after the keys: its call is the only one that comes.
    QTest::mouseRelease(f->BitBtn3, Qt::LeftButton);
    EXPECT_EQ(xdg.OnlyCall(), QStringList{kStandardFormatPageUrl.toString()});
    QThread::msleep(300);
    EXPECT_EQ(xdg.Calls().size(), 1);
}

// The maker has no page yet: the button keeps its caption but is disabled,
// says why, and no mouse button (nor a direct call) opens anything.
TEST(Links, MakersButtonWithoutPageOpensNothing)
{
    ASSERT_TRUE(kMakerTimetablePlannerUrl.isEmpty());
    FakeXdgOpen xdg;
    auto w = MakeWindows();
    TForm1 *f = w->form.get();
    EXPECT_EQ(f->BitBtn4->text(), QStringLiteral("無償で使えるバスダイヤ編成支援システム"));
    EXPECT_FALSE(f->BitBtn4->isEnabled());
    EXPECT_EQ(f->BitBtn4->toolTip(), QStringLiteral("このページはまだ用意されていません。"));
    for (Qt::MouseButton mouse : {Qt::LeftButton, Qt::RightButton}) {
        QTest::mousePress(f->BitBtn4, mouse);
        QTest::mouseRelease(f->BitBtn4, mouse);
    }
    f->BitBtn4MouseUp(f->BitBtn4, Qt::LeftButton, {}, 1, 1);
    QThread::msleep(300);
    EXPECT_TRUE(xdg.Calls().isEmpty());
}

TEST(Links, MissingFileManagerIsSilent)
{
    FakeBin empty;
    auto w = MakeWindows();
    const ModalAnswer answer = AnswerNextModal([&] {
        QTest::mouseRelease(w->form->BitBtn3, Qt::LeftButton);
        QTest::mouseRelease(w->form->btn_ex_open, Qt::LeftButton);
    });
    EXPECT_TRUE(answer.text.isEmpty());
}

// Answers the open dialog of the zip check with path (empty: cancel).
void AnswerOpenDialog(QTimer &poll, const QString &path)
{
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&poll, path] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        EXPECT_EQ(dialog->nameFilters(), QStringList{"GTFS (*.zip)"});
        if (path.isEmpty()) {
            dialog->reject();
        } else {
            // selectFile leaves a focused name field as it is, and the dialog
            // is reused with the last name in that field.
            if (QWidget *focused = dialog->focusWidget())
                focused->clearFocus();
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    poll.start();
}

// The files beside the program that the checks use, with a stand-in
// validator that writes its folder and arguments as the report. All of it is
// removed again at the end.
class ValidatorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = ExeDir();
        ASSERT_FALSE(QFileInfo::exists(m_dir + "feedvalidator")) << "a validator is already installed here";
        WriteScript(m_dir + "feedvalidator/feedvalidator",
                    "#!/bin/sh\n"
                    "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$3.part\"\n"
                    "/bin/mv \"$3.part\" \"$3\"\n");
        RemoveOutputs();
    }
    void TearDown() override
    {
        RemoveOutputs();
        QDir(m_dir + "feedvalidator").removeRecursively();
    }
    void RemoveOutputs()
    {
        for (const char *name : {"Chk.bat", "chk.html", "chk_builtin.html", "chk_gtfs.zip"}) {
            QDir(m_dir).rmdir(QString::fromLatin1(name));
            QFile::remove(m_dir + QString::fromLatin1(name));
        }
    }
    QString Report() const { return QString::fromUtf8(ReadFile(m_dir + "chk.html")); }
    bool WaitForReport() const
    {
        return WaitFor([this] { return QFileInfo::exists(m_dir + "chk.html"); });
    }
    QString ExpectedReport(const QString &feed) const
    {
        return m_dir + "feedvalidator\n" + feed + "\n-o\n" + m_dir + "chk.html\n";
    }
    QByteArray ExpectedScript(const QString &feed) const
    {
        auto q = [](const QString &s) { return ShellQuote(s).toUtf8(); };
        return "cd " + q(m_dir + "feedvalidator") + "\n" + q(m_dir + "feedvalidator/feedvalidator") + " " + q(feed)
               + " -o " + q(m_dir + "chk.html") + "\n";
    }

    QString m_dir;
};

TEST_F(ValidatorFixture, FolderCheckRunsOnTheFeedFolder)
{
    for (bool terminal : {false, true}) {
        SCOPED_TRACE(terminal ? "in a terminal" : "without a terminal");
        RemoveOutputs();
        FakeBin bin;
        if (terminal) {
            WriteScript(bin.Path("x-terminal-emulator"),
                        ("#!/bin/sh\n"
                         "[ \"$1\" = -e ] && shift\n"
                         "printf '%s\\n' \"$@\" > " + ShellQuote(bin.Path("terminal.log")) + "\n"
                         "exec \"$@\"\n").toUtf8());
        }
        auto w = MakeWindows();
        TForm1 *f = w->form.get();
        QTemporaryDir base;
        const QString feed = base.filePath(kHostile);
        ASSERT_TRUE(QDir().mkpath(feed));
        ASSERT_TRUE(f->dir1->setDirectory(feed));
        ASSERT_EQ(f->FileListBox1.Directory(), feed);
        f->Memo2.Clear();
        f->Memo2.Add(QStringLiteral("row,held,by,copy,mode"));
        const int top = f->y();

        f->btn_v_check->click();

        // Enabled again once the built-in check, which runs beside the
        // validator, is done.
        EXPECT_TRUE(WaitFor([&] { return f->btn_v_check->isEnabled(); }));
        EXPECT_EQ(ReadFile(m_dir + "Chk.bat"), ExpectedScript(feed));
        ASSERT_TRUE(WaitForReport());
        EXPECT_EQ(Report(), ExpectedReport(feed));
        if (terminal) {
            EXPECT_EQ(QString::fromUtf8(ReadFile(bin.Path("terminal.log"))), "/bin/sh\n" + m_dir + "Chk.bat\n");
        }
        for (const QString &dir : {base.path(), m_dir, m_dir + "feedvalidator", QDir::currentPath()})
            EXPECT_FALSE(QFileInfo::exists(dir + "/x")) << dir.toStdString();
        ASSERT_EQ(f->Memo2.Count(), 1);
        EXPECT_EQ(f->Memo2[0], "row,held,by,copy,mode");
        const QRect screen = f->screen()->geometry();
        EXPECT_EQ(f->x(), screen.x() + screen.width() - 300);
        EXPECT_EQ(f->y(), top);
    }
}

TEST_F(ValidatorFixture, ZipCheckRunsOnACopy)
{
    FakeBin bin;
    auto w = MakeWindows();
    TForm1 *f = w->form.get();
    QTemporaryDir base;
    const QString zip = base.filePath(kHostile + QStringLiteral(" (1).zip"));
    WriteFile(zip, "PK\x03\x04 not really a zip");
    f->Memo2.Clear();
    f->Memo2.Add(QStringLiteral("kept"));
    const QPoint where = f->pos();

    QTimer poll;
    AnswerOpenDialog(poll, zip);
    f->BitBtn9->click();

    EXPECT_EQ(ReadFile(m_dir + "chk_gtfs.zip"), ReadFile(zip));
    EXPECT_EQ(ReadFile(m_dir + "Chk.bat"), ExpectedScript(m_dir + "chk_gtfs.zip"));
    ASSERT_TRUE(WaitForReport());
    EXPECT_EQ(Report(), ExpectedReport(m_dir + "chk_gtfs.zip"));
    EXPECT_EQ(f->pos(), where);
    ASSERT_EQ(f->Memo2.Count(), 1);
    EXPECT_EQ(f->Memo2[0], "kept");

    // A second check replaces the copy (once the built-in check of the
    // first is done, the button takes a press again).
    ASSERT_TRUE(WaitFor([&] { return f->BitBtn9->isEnabled(); }));
    const QString other = base.filePath("other.zip");
    WriteFile(other, "PK second");
    QFile::remove(m_dir + "chk.html");
    QTimer again;
    AnswerOpenDialog(again, other);
    f->BitBtn9->click();
    EXPECT_EQ(ReadFile(m_dir + "chk_gtfs.zip"), QByteArray("PK second"));
    ASSERT_TRUE(WaitForReport());

    // Closing removes the script; the copy and the report stay.
    f->close();
    EXPECT_FALSE(QFileInfo::exists(m_dir + "Chk.bat"));
    EXPECT_TRUE(QFileInfo::exists(m_dir + "chk_gtfs.zip"));
    EXPECT_TRUE(QFileInfo::exists(m_dir + "chk.html"));
}

TEST_F(ValidatorFixture, ZipCheckCancelChangesNothing)
{
    FakeBin bin;
    auto w = MakeWindows();
    TForm1 *f = w->form.get();
    WriteFile(m_dir + "chk_gtfs.zip", "old copy");
    f->Memo2.Clear();
    f->Memo2.Add(QStringLiteral("kept"));

    QTimer poll;
    AnswerOpenDialog(poll, QString());
    const ModalAnswer answer = AnswerNextModal([&] { f->BitBtn9->click(); });

    EXPECT_TRUE(answer.text.isEmpty());
    EXPECT_EQ(ReadFile(m_dir + "chk_gtfs.zip"), QByteArray("old copy"));
    EXPECT_FALSE(QFileInfo::exists(m_dir + "Chk.bat"));
    ASSERT_EQ(f->Memo2.Count(), 1);
    EXPECT_EQ(f->Memo2[0], "kept");
}

TEST_F(ValidatorFixture, ZipCopyFailureIsReported)
{
    FakeBin bin;
    auto w = MakeWindows();
    TForm1 *f = w->form.get();
    QTemporaryDir base;
    const QString zip = base.filePath("feed.zip");
    WriteFile(zip, "PK");
    // A folder in the copy's place can neither be removed nor overwritten.
    ASSERT_TRUE(QDir(m_dir).mkdir("chk_gtfs.zip"));

    QTimer poll;
    const ModalAnswer answer = AnswerNextModal([&] {
        AnswerOpenDialog(poll, zip);
        f->BitBtn9->click();
    });

    EXPECT_EQ(answer.text, QStringLiteral("×チェックを実行できません。"));
    EXPECT_FALSE(QFileInfo::exists(m_dir + "Chk.bat"));
    EXPECT_FALSE(QFileInfo::exists(m_dir + "chk.html"));
}

} // namespace
