// "読みを提案" in the real window: the dialog lists the stop names without a
// reading with the readings proposed, Enter confirms one, "すべて確定" takes
// every first proposal, and only confirmed rows are written: appended to
// translations.txt in its own layout in the changed folder (or a new file
// with the edition's header), or into the open table as one step of its
// history; then the feed is checked again.
#include "feed_fixture.h"

#include "document/undo_commands.h"
#include "feed/edition_choice.h"
#include "forms/findings_model.h"
#include "forms/findings_page.h"
#include "forms/readings_dialog.h"
#include "readings/dictionary.h"
#include "readings/kana.h"
#include "tools/line_tools.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>

namespace {

bool WaitFor(const std::function<bool()> &pred)
{
    for (int i = 0; i < 6000 && !pred(); ++i) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
    return pred();
}

// Three names lack a reading (天満屋, 倉敷駅前, and 市役所 of two stops); the
// feed writes its readings in hiragana and 駅前 in English as " Station".
const QByteArray kStops = "stop_id,stop_name,stop_lat,stop_lon\n"
                          "S1,天満屋,34.6600,133.9300\n"
                          "S2,天満屋前,34.6610,133.9310\n"
                          "S3,岡山駅前,34.6650,133.9180\n"
                          "S4,倉敷駅前,34.6000,133.7700\n"
                          "S5,市役所,34.6550,133.9190\n"
                          "S6,市役所,34.6551,133.9191\n";
const QByteArray kOldTranslations = "trans_id,lang,translation\n"
                                    "天満屋前,ja,天満屋前\n"
                                    "天満屋前,ja-Hrkt,てんまやまえ\n"
                                    "天満屋前,en,Tenmaya-mae\n"
                                    "岡山駅前,ja,岡山駅前\n"
                                    "岡山駅前,ja-Hrkt,おかやまえきまえ\n"
                                    "岡山駅前,en,Okayama Station\n";
const QByteArray kNewTranslations = "table_name,field_name,language,translation,record_id,record_sub_id,field_value\n"
                                    "stops,stop_name,ja-Hrkt,てんまやまえ,,,天満屋前\n"
                                    "stops,stop_name,en,Tenmaya-mae,,,天満屋前\n"
                                    "stops,stop_name,ja-Hrkt,おかやまえきまえ,,,岡山駅前\n"
                                    "stops,stop_name,en,Okayama Station,,,岡山駅前\n";

void WriteFeed(const QString &dir, const QByteArray &translations)
{
    WriteFile(dir + "/agency.txt",
              "agency_id,agency_name,agency_url,agency_timezone,agency_lang,agency_phone\n"
              "8000020330001,テストバス,https://example.jp/,Asia/Tokyo,ja,086-000-0000\n");
    WriteFile(dir + "/stops.txt", kStops);
    WriteFile(dir + "/routes.txt",
              "route_id,agency_id,route_short_name,route_long_name,route_type\n"
              "R1,8000020330001,1,駅前線,3\n");
    WriteFile(dir + "/calendar.txt",
              "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n"
              "平日,1,1,1,1,1,0,0,20240101,20991231\n");
    WriteFile(dir + "/trips.txt", "route_id,service_id,trip_id\nR1,平日,T1\n");
    QByteArray times = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
    for (int s = 1; s <= 6; ++s)
        times += "T1,07:0" + QByteArray::number(s) + ":00,07:0" + QByteArray::number(s) + ":00,S" + QByteArray::number(s)
                 + "," + QByteArray::number(s) + "\n";
    WriteFile(dir + "/stop_times.txt", times);
    WriteFile(dir + "/feed_info.txt",
              "feed_publisher_name,feed_publisher_url,feed_lang,feed_start_date,feed_end_date\n"
              "テストバス,https://example.jp/,ja,20240101,20991231\n");
    if (!translations.isNull())
        WriteFile(dir + "/translations.txt", translations);
}

// Runs action; once the readings dialog is up with its proposals, work
// handles it (and closes it); the boxes after it are answered with buttons.
QList<ModalAnswer> WithDialog(const std::function<void()> &action, const std::function<void(ReadingsDialog &)> &work,
                              const QStringList &buttons, bool *opened = nullptr)
{
    bool done = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<ReadingsDialog *>(QApplication::activeModalWidget());
        if (!dialog || done || !dialog->Ready())
            return;
        done = true;
        work(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    poll.start();
    const QList<ModalAnswer> answers = AnswerModals(action, buttons);
    if (opened)
        *opened = done;
    return answers;
}

QStringList NamesShown(const ReadingsDialog &d)
{
    QStringList names;
    for (int r = 0; r < d.grid_readings->rowCount(); ++r)
        names << d.grid_readings->item(r, ReadingsDialog::ColName)->text();
    return names;
}

bool IsHiragana(const QString &text)
{
    return !text.isEmpty() && readings::IsKanaText(text) && readings::ToHiragana(text) == text;
}

class Readings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!readings::Dictionary::Shared())
            GTEST_SKIP() << "no IPA dictionary for MeCab (mecab-ipadic-utf8)";
        ASSERT_TRUE(m_base.isValid());
        m_feed = m_base.filePath("feed");
        m_changed = m_feed + "(変更)";
        m_windows = MakeWindows();
        f = m_windows->form.get();
        page = f->TabSheet4;
    }
    void TearDown() override
    {
        m_windows.reset();
        for (const char *name : {"chk.html", "chk_builtin.html"})
            QFile::remove(ExeDir() + QString::fromLatin1(name));
    }

    void CheckFolder()
    {
        OpenFolder(*f, m_feed);
        f->btn_v_check->click();
        ASSERT_TRUE(WaitFor([&] { return f->btn_v_check->isEnabled(); }));
        ASSERT_EQ(f->PageControl1->currentWidget(), page);
    }
    void WaitForCheck() { ASSERT_TRUE(WaitFor([&] { return f->btn_v_check->isEnabled() && !f->Panel_check->isVisible(); })); }

    int CountOf(const QString &code) const
    {
        int n = 0;
        for (int g = 0; g < page->Filter->rowCount(); ++g) {
            const QModelIndex rule = page->Filter->index(g, 0);
            for (int r = 0; r < page->Filter->rowCount(rule); ++r)
                n += page->FindingAt(page->Filter->index(r, 0, rule))->code == code;
        }
        return n;
    }

    QTemporaryDir m_base;
    QString m_feed, m_changed;
    std::unique_ptr<Windows> m_windows;
    TForm1 *f = nullptr;
    FindingsPage *page = nullptr;
};

// The names without a reading, each once, with proposals in the feed's
// hiragana and the parts they came from; cancel writes nothing, even with
// every row confirmed.
TEST_F(Readings, ProposalsForTheNamesWithoutAReadingAndCancelWritesNothing)
{
    WriteFeed(m_feed, kOldTranslations);
    CheckFolder();
    ASSERT_EQ(CountOf(QStringLiteral("missing_stop_name_reading")), 3);
    ASSERT_TRUE(page->btn_readings->isEnabled());
    bool opened = false;
    const QList<ModalAnswer> boxes = WithDialog(
        [&] { page->btn_readings->click(); },
        [&](ReadingsDialog &d) {
            EXPECT_EQ(NamesShown(d), (QStringList{"天満屋", "倉敷駅前", "市役所"}));
            EXPECT_TRUE(d.grid_readings->item(2, ReadingsDialog::ColName)->toolTip().contains(QStringLiteral("2か所")));
            for (int r = 0; r < 3; ++r) {
                QComboBox *box = d.ReadingBox(r);
                ASSERT_GE(box->count(), 1) << r;
                EXPECT_LE(box->count(), 3);
                for (int i = 0; i < box->count(); ++i)
                    EXPECT_TRUE(IsHiragana(box->itemText(i))) << box->itemText(i).toStdString();
                EXPECT_FALSE(box->itemData(0, Qt::ToolTipRole).toString().isEmpty());
                EXPECT_FALSE(d.RowConfirmed(r));
            }
            // 天満屋 is read from the feed's 天満屋前.
            EXPECT_EQ(d.ReadingBox(0)->itemText(0), QStringLiteral("てんまや"));
            EXPECT_TRUE(d.ReadingBox(0)->itemData(0, Qt::ToolTipRole).toString().contains(QStringLiteral("このフィードの「天満屋前」から")))
                << d.ReadingBox(0)->itemData(0, Qt::ToolTipRole).toString().toStdString();
            EXPECT_FALSE(d.btn_write->isEnabled());
            d.btn_confirm_all->click();
            EXPECT_TRUE(d.btn_write->isEnabled());
            d.btn_cancel->click();
        },
        {}, &opened);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_changed));
    EXPECT_EQ(ReadFile(m_feed + "/translations.txt"), kOldTranslations);
}

// Enter confirms the row it is pressed in; a reading typed in katakana is
// written in the feed's hiragana, one that is no kana is not confirmed; the
// English name is written only where its box is ticked. The rows are
// appended to the file's bytes in the old layout (a ja row for each name),
// in the changed folder, and the check after it lacks only the name left.
TEST_F(Readings, EnterConfirmsOneRowAndOnlyConfirmedRowsAreWritten)
{
    WriteFeed(m_feed, kOldTranslations);
    CheckFolder();
    QString first;
    const QList<ModalAnswer> boxes = WithDialog(
        [&] { page->btn_readings->click(); },
        [&](ReadingsDialog &d) {
            first = d.ReadingBox(0)->currentText();
            QTest::keyClick(d.ReadingBox(0)->lineEdit(), Qt::Key_Return);
            EXPECT_TRUE(d.RowConfirmed(0));
            EXPECT_FALSE(d.RowConfirmed(1));
            EXPECT_FALSE(d.RowConfirmed(2));
            // No kana: not confirmed, and said so.
            d.ReadingBox(1)->lineEdit()->setFocus();
            d.ReadingBox(1)->setEditText(QStringLiteral("kurashiki"));
            QTest::keyClick(d.ReadingBox(1)->lineEdit(), Qt::Key_Return);
            EXPECT_FALSE(d.RowConfirmed(1));
            EXPECT_TRUE(d.Label_state->text().startsWith(QStringLiteral("×"))) << d.Label_state->text().toStdString();
            // Back to its proposal, but left unconfirmed: not written.
            d.ReadingBox(1)->setEditText(d.ReadingBox(1)->itemText(0));
            EXPECT_FALSE(d.RowConfirmed(1));
            // Typed in katakana; its English follows the reading.
            d.ReadingBox(2)->setEditText(QStringLiteral("シヤクショ"));
            QTest::keyClick(d.ReadingBox(2)->lineEdit(), Qt::Key_Return);
            EXPECT_TRUE(d.RowConfirmed(2));
            EXPECT_EQ(d.ReadingBox(2)->currentText(), QStringLiteral("しやくしょ"));
            EXPECT_EQ(d.EnglishEdit(2)->text(), QStringLiteral("Shiyakusho"));
            d.WriteEnglishBox(2)->setChecked(true);
            // Changing a confirmed reading takes the confirmation back.
            d.ReadingBox(0)->setEditText(QStringLiteral("てんまん"));
            EXPECT_FALSE(d.RowConfirmed(0));
            d.ReadingBox(0)->setEditText(first);
            QTest::keyClick(d.ReadingBox(0)->lineEdit(), Qt::Key_Return);
            ASSERT_TRUE(d.btn_write->isEnabled());
            d.btn_write->click();
        },
        {QStringLiteral("書き込む")});
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("書き足します"))) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("市役所　しやくしょ　Shiyakusho")));
    EXPECT_TRUE(boxes[1].text.startsWith(QStringLiteral("◎変更フォルダ"))) << boxes[1].text.toStdString();
    EXPECT_EQ(ReadFile(m_feed + "/translations.txt"), kOldTranslations);
    const QByteArray expected = kOldTranslations + "天満屋,ja,天満屋\n天満屋,ja-Hrkt," + first.toUtf8()
                                + "\n市役所,ja,市役所\n市役所,ja-Hrkt,しやくしょ\n市役所,en,Shiyakusho\n";
    EXPECT_EQ(ReadFile(m_changed + "/translations.txt"), expected);
    WaitForCheck();
    EXPECT_EQ(CountOf(QStringLiteral("missing_stop_name_reading")), 1);
}

// "すべて確定" takes the first proposal of every name shown (the filter
// hides the others); the 3rd edition's layout gets no ja rows, and the
// English names follow the feed's own ending for 駅前.
TEST_F(Readings, ConfirmAllWritesTheThirdEditionsLayout)
{
    WriteFeed(m_feed, kNewTranslations);
    CheckFolder();
    QStringList firsts;
    const QList<ModalAnswer> boxes = WithDialog(
        [&] { page->btn_readings->click(); },
        [&](ReadingsDialog &d) {
            d.edt_filter->setText(QStringLiteral("市役所"));
            d.btn_confirm_all->click();
            EXPECT_FALSE(d.RowConfirmed(0));
            EXPECT_TRUE(d.RowConfirmed(2));
            d.edt_filter->clear();
            d.chk_all_english->click();
            d.btn_confirm_all->click();
            for (int r = 0; r < 3; ++r) {
                EXPECT_TRUE(d.RowConfirmed(r)) << r;
                EXPECT_TRUE(d.WriteEnglishBox(r)->isChecked()) << r;
                firsts << d.ReadingBox(r)->itemText(0);
            }
            EXPECT_TRUE(d.EnglishEdit(1)->text().endsWith(QStringLiteral(" Station"))) << d.EnglishEdit(1)->text().toStdString();
            d.btn_write->click();
        },
        {QStringLiteral("書き込む")});
    ASSERT_EQ(boxes.size(), 2);
    const QList<QByteArray> lines = ReadFile(m_changed + "/translations.txt").split('\n');
    ASSERT_EQ(lines.size(), 5 + 6 + 1) << ReadFile(m_changed + "/translations.txt").toStdString();
    const QStringList names{"天満屋", "倉敷駅前", "市役所"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[5 + 2 * i], "stops,stop_name,ja-Hrkt," + firsts[i].toUtf8() + ",,," + names[i].toUtf8());
        EXPECT_TRUE(lines[6 + 2 * i].startsWith("stops,stop_name,en,")) << lines[6 + 2 * i].toStdString();
        EXPECT_TRUE(lines[6 + 2 * i].endsWith(",,," + names[i].toUtf8()));
    }
    WaitForCheck();
    EXPECT_EQ(CountOf(QStringLiteral("missing_stop_name_reading")), 0);
    EXPECT_FALSE(page->btn_readings->isEnabled());
}

// With translations.txt open in the table (and edited), from the grid's
// menu: the rows go into the table as one step (undone whole, the edit
// before it kept), nothing is written, and the check reads the table's edits.
TEST_F(Readings, IntoTheOpenTableAsOneUndoableStep)
{
    WriteFeed(m_feed, kOldTranslations);
    OpenFolder(*f, m_feed);
    ASSERT_EQ(PickFile(*f, QStringLiteral("translations.txt")), QString());
    ASSERT_EQ(f->TableFileName(), QStringLiteral("translations.txt"));
    const QByteArray loaded = f->Document->SavedBytes();
    // An edit not saved yet (天満屋前's English) stays under the step.
    auto *edit = new CellsStep(f->Document, QStringLiteral("編集"));
    edit->Add(3, 3, f->Document->Store().CellUtf8(3, 3));
    f->Document->SetCell(3, 3, QStringLiteral("Tenmaya-mae Stop"));
    f->RecordStep(edit);
    const int rowsBefore = f->Document->RowCount();
    const QByteArray savedBefore = f->Document->SavedBytes();
    // Shown on this file's menu only.
    f->PopupMenu_grid->popup(f->grid1->mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(f->menu_readings->isVisible());
    f->PopupMenu_grid->hide();
    const QList<ModalAnswer> boxes = WithDialog(
        [&] { f->menu_readings->trigger(); },
        [&](ReadingsDialog &d) {
            EXPECT_EQ(d.grid_readings->rowCount(), 3);
            d.btn_confirm_all->click();
            d.btn_write->click();
        },
        {});
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("◎translations.txt に読み3件を入れました"))) << boxes[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_changed));
    EXPECT_TRUE(f->HasUnsavedEdits());
    const QByteArray saved = f->Document->SavedBytes();
    EXPECT_TRUE(saved.contains("天満屋,ja,天満屋")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("市役所,ja-Hrkt,"));
    EXPECT_TRUE(saved.contains("天満屋前,en,Tenmaya-mae Stop"));
    EXPECT_FALSE(saved.contains(",en,Kurashiki"));   // no English box ticked
    WaitForCheck();
    EXPECT_EQ(CountOf(QStringLiteral("missing_stop_name_reading")), 0);
    EXPECT_TRUE(page->Label_note->text().contains(QStringLiteral("保存していない「translations.txt」の変更を含めてチェックしました")))
        << page->Label_note->text().toStdString();
    f->Document->History()->undo();
    EXPECT_EQ(f->Document->RowCount(), rowsBefore);
    EXPECT_EQ(f->Document->SavedBytes(), savedBefore);
    EXPECT_TRUE(f->HasUnsavedEdits());
    f->Document->History()->undo();
    EXPECT_EQ(f->Document->SavedBytes(), loaded);
    EXPECT_FALSE(f->HasUnsavedEdits());

    // On another file the menu does not offer it.
    ASSERT_EQ(PickFile(*f, QStringLiteral("stops.txt")), QString());
    f->PopupMenu_grid->popup(f->grid1->mapToGlobal(QPoint(10, 10)));
    EXPECT_FALSE(f->menu_readings->isVisible());
    f->PopupMenu_grid->hide();
}

// A feed without translations.txt: every name is proposed, in katakana (the
// feed has no readings to follow), and a new file with the header of the
// edition chosen holds them.
TEST_F(Readings, ANewFileWithTheEditionsHeaderInKatakana)
{
    WriteFeed(m_feed, QByteArray());
    SaveEditionChoice(m_feed, 3);
    CheckFolder();
    ASSERT_TRUE(page->btn_readings->isEnabled());
    QStringList firsts;
    const QList<ModalAnswer> boxes = WithDialog(
        [&] { page->btn_readings->click(); },
        [&](ReadingsDialog &d) {
            EXPECT_EQ(NamesShown(d), (QStringList{"天満屋", "天満屋前", "岡山駅前", "倉敷駅前", "市役所"}));
            d.btn_confirm_all->click();
            for (int r = 0; r < d.grid_readings->rowCount(); ++r) {
                firsts << d.ReadingBox(r)->currentText();
                EXPECT_EQ(readings::ToKatakana(firsts.back()), firsts.back());
            }
            d.btn_write->click();
        },
        {QStringLiteral("書き込む")});
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("「translations.txt」を作り"))) << boxes[0].text.toStdString();
    const QByteArray file = ReadFile(m_changed + "/translations.txt");
    EXPECT_TRUE(file.startsWith("table_name,field_name,language,translation,record_id,record_sub_id,field_value\r\n"))
        << file.toStdString();
    EXPECT_TRUE(file.contains("stops,stop_name,ja-Hrkt," + firsts[0].toUtf8() + ",,,天満屋\r\n"));
    EXPECT_FALSE(QFileInfo::exists(m_feed + "/translations.txt"));
    WaitForCheck();
    EXPECT_EQ(CountOf(QStringLiteral("missing_stop_name_reading")), 0);
}

// The page's button: on after a folder's check that found names without a
// reading (or no translations.txt), never for a zip's.
TEST(ReadingsButton, OnForAFoldersNamesWithoutReadings)
{
    FindingsPage page;
    const auto result = [](bool zip, const QString &code, const QString &file) {
        check::Result r;
        r.path = QStringLiteral("/tmp/feed");
        r.zip = zip;
        check::Finding finding;
        finding.code = code;
        finding.file = file;
        r.findings.push_back(finding);
        return r;
    };
    struct Case
    {
        bool zip;
        const char *code;
        const char *file;
        bool on;
    } cases[] = {
        {false, "missing_stop_name_reading", "stops.txt", true},
        {true, "missing_stop_name_reading", "stops.txt", false},
        {false, "missing_recommended_file", "translations.txt", true},
        {false, "missing_recommended_file", "fare_rules.txt", false},
        {false, "unknown_stop_id", "stop_times.txt", false},
    };
    for (const Case &c : cases) {
        page.ShowResult(result(c.zip, QString::fromLatin1(c.code), QString::fromLatin1(c.file)), QString(), QString());
        EXPECT_EQ(page.btn_readings->isEnabled(), c.on) << c.code << " " << c.file << " zip=" << c.zip;
    }
}

} // namespace

// The dialog alone, without the dictionary: it says that it prepares the
// proposals until they come from its thread, and shows why when they fail.
TEST(ReadingsDialogAlone, PreparesOffTheWindowsThread)
{
    std::atomic<bool> release{false};
    std::atomic<bool> offThread{false};
    const Qt::HANDLE window = QThread::currentThreadId();
    {
        ReadingsDialog d(nullptr, [&](readings::MissingReadings &out, QString &) {
            offThread = QThread::currentThreadId() != window;
            while (!release)
                QThread::msleep(1);
            readings::MissingReading m;
            m.name = QStringLiteral("天満屋");
            m.stops = 1;
            out.names.push_back(m);
            return true;
        });
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(d.Label_state->text(), QStringLiteral("読みを準備しています…"));
        EXPECT_FALSE(d.Ready());
        EXPECT_FALSE(d.grid_readings->isEnabled());
        release = true;
        ASSERT_TRUE(WaitFor([&] { return d.Ready(); }));
        EXPECT_TRUE(offThread);
        EXPECT_EQ(d.grid_readings->rowCount(), 1);
        // A name with nothing proposed is not confirmed by "すべて確定".
        d.btn_confirm_all->click();
        EXPECT_FALSE(d.RowConfirmed(0));
        EXPECT_FALSE(d.btn_write->isEnabled());
        EXPECT_TRUE(d.Choices().empty());
    }
    ReadingsDialog failed(nullptr, [](readings::MissingReadings &, QString &error) {
        error = QStringLiteral("×辞書を読み込めません。");
        return false;
    });
    ASSERT_TRUE(WaitFor([&] { return failed.Ready(); }));
    EXPECT_EQ(failed.Label_state->text(), QStringLiteral("×辞書を読み込めません。"));
    EXPECT_FALSE(failed.btn_write->isEnabled());
    // Closed while it prepares: the thread is waited for.
    std::atomic<bool> ran{false};
    {
        ReadingsDialog early(nullptr, [&](readings::MissingReadings &, QString &) {
            QThread::msleep(50);
            ran = true;
            return true;
        });
    }
    EXPECT_TRUE(ran);
}
