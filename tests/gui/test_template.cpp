// The new feed template: the question, the files on the desktop, their header
// lines, the folder list afterwards, and the failures.
#include "gui_helpers.h"

#include "forms/frm_main_form.h"
#include "platform/gui/directory_list.h"
#include "platform/gui/string_grid.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <ostream>

// Failure messages show the texts, not their code units.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The chooser's entry at index 0, ahead of the file names.
const QString kPrompt = QStringLiteral("ここからＧＴＦＳファイルを選んでください。");
// Compared whole with the box's text, so a change of wording in the form has to be made here as
// well.
const QString kQuestion = QStringLiteral("デスクトップ上に「新規GTFS」フォルダを作成します。\n"
                                         "（既に存在する場合、フォルダの中身は初期化されます）");

// The 17 files of the built-in table in table order, with their header lines.
const QList<std::pair<QString, QString>> kTemplate = {
    {"agency.txt", "agency_id,agency_name,agency_url,agency_timezone,agency_lang,agency_phone,agency_fare_url,"
                   "agency_email"},
    {"agency_jp.txt", "agency_id,agency_official_name,agency_zip_number,agency_address,agency_president_pos,"
                      "agency_president_name"},
    {"stops.txt", "stop_id,stop_code,stop_name,stop_desc,stop_lat,stop_lon,zone_id,stop_url,location_type,"
                  "parent_station,stop_timezone,wheelchair_boarding"},
    {"routes.txt", "route_id,agency_id,route_short_name,route_long_name,route_desc,route_type,route_url,"
                   "route_color,route_text_color,jp_parent_route_id"},
    {"routes_jp.txt", "route_id,route_update_date,origin_stop,via_stop,destination_stop"},
    {"trips.txt", "route_id,service_id,trip_id,trip_headsign,trip_short_name,direction_id,block_id,shape_id,"
                  "wheelchair_accessible,bikes_allowed,jp_trip_desc,jp_trip_desc_symbol,jp_office_id"},
    {"office_jp.txt", "office_id,office_name,office_url,office_phone"},
    {"stop_times.txt", "trip_id,arrival_time,departure_time,stop_id,stop_sequence,stop_headsign,pickup_type,"
                       "drop_off_type,shape_dist_traveled,timepoint"},
    {"calendar.txt", "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date"},
    {"calendar_dates.txt", "service_id,date,exception_type"},
    {"fare_attributes.txt", "fare_id,price,currency_type,payment_method,transfers,transfer_duration"},
    {"fare_rules.txt", "fare_id,route_id,origin_id,destination_id,contains_id"},
    {"shapes.txt", "shape_id,shape_pt_lat,shape_pt_lon,shape_pt_sequence,shape_dist_traveled"},
    {"frequencies.txt", "trip_id,start_time,end_time,headway_secs,exact_times"},
    {"transfers.txt", "from_stop_id,to_stop_id,transfer_type,min_transfer_time"},
    {"feed_info.txt", "feed_publisher_name,feed_publisher_url,feed_lang,feed_start_date,feed_end_date,feed_version"},
    {"translations.txt", "trans_id,lang,translation"},
};

// Also compared with what dir1 reports as its directory, hence the native separator.
QString TemplateFolder()
{
    return DesktopDir() + QDir::separator() + QStringLiteral("新規GTFS");
}

// Leaves the desktop as the test found it: without the template folder.
struct CleanDesktop
{
    // Clearing at the start as well removes what an aborted run left behind. The destructor also
    // runs when an ASSERT leaves the test early. Whatever lies under the template's name on the
    // desktop is deleted with all its contents.
    CleanDesktop() { Remove(); }
    ~CleanDesktop() { Remove(); }
    static void Remove()
    {
        const QString folder = TemplateFolder();
        // The name can also belong to a plain file, which the failure test puts there. If nothing
        // exists, QFile::remove merely returns false.
        if (QFileInfo(folder).isDir())
            QDir(folder).removeRecursively();
        else
            QFile::remove(folder);
    }
};

// Lists plain files only, without subfolders or hidden files, and gives an empty list for a
// missing folder. Sorting makes the result independent of the order in which the file system
// returns the names.
QStringList FilesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::NoSort);
    names.sort();
    return names;
}

QStringList Sorted(QStringList names)
{
    names.sort();
    return names;
}

// The question comes before any work on the disk, so after Cancel there is no folder, the help is
// still showing and the folder list has not moved.
TEST(Template, CancelChangesNothing)
{
    // Declared before the window, so it is destroyed after it and the folder is removed once the
    // window is gone.
    CleanDesktop desktop;
    auto w = MakeWindows();
    TForm1 &f = *w->form;
    ChooseEdition(f, 1);
    const QString before = f.dir1->Directory();

    const QList<ModalAnswer> boxes = AnswerModals([&] { f.btn_create->click(); }, {QStringLiteral("Cancel")});
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, QStringLiteral("ほしかげ工房 <<確認>>"));
    EXPECT_EQ(boxes[0].text, kQuestion);
    EXPECT_EQ(boxes[0].icon, int(QMessageBox::Question));
    EXPECT_EQ(boxes[0].buttons, (QStringList{"OK", "Cancel"}));

    EXPECT_FALSE(QFileInfo::exists(TemplateFolder()));
    EXPECT_TRUE(f.Memo_help->isVisible());
    EXPECT_EQ(f.dir1->Directory(), before);
}

TEST(Template, WritesOneHeaderFilePerSectionAndOpensTheFolder)
{
    CleanDesktop desktop;
    auto w = MakeWindows();
    TForm1 &f = *w->form;
    ChooseEdition(f, 1);
    const QString folder = TemplateFolder();

    // A file the user added stays; a file filled since a former run is replaced.
    WriteFile(folder + QStringLiteral("/notes.txt"), "kept\r\n");
    // The data row must be gone afterwards: the run writes the header line alone and does not keep
    // or append to old content.
    WriteFile(folder + QStringLiteral("/stops.txt"), "stop_id,stop_name\r\n1,駅前\r\n");
    // Rows held by copy mode are not touched.
    f.Memo2.Clear();
    f.Memo2.Add(QStringLiteral("1,駅前"));

    const QList<ModalAnswer> boxes = AnswerModals([&] { f.btn_create->click(); }, {QStringLiteral("OK")});
    // If a second box came, its text is the failure message, so it is printed with the assertion.
    ASSERT_EQ(boxes.size(), 1) << (boxes.isEmpty() ? std::string() : boxes.last().text.toStdString());
    EXPECT_EQ(boxes[0].text, kQuestion);

    QStringList expectedNames{QStringLiteral("notes.txt")};
    for (const auto &[name, header] : kTemplate) {
        // The comparison is byte for byte, so a byte order mark, a missing line end or a second
        // line would each fail it.
        SCOPED_TRACE(name.toStdString());
        // The system's code page without a byte order mark (UTF-8 here), CR LF.
        EXPECT_EQ(ReadFile(folder + u'/' + name), header.toUtf8() + "\r\n");
        expectedNames << name;
    }
    EXPECT_EQ(FilesIn(folder), Sorted(expectedNames));
    EXPECT_EQ(ReadFile(folder + QStringLiteral("/notes.txt")), QByteArray("kept\r\n"));
    ASSERT_EQ(f.Memo2.Count(), 1);
    EXPECT_EQ(f.Memo2[0], QStringLiteral("1,駅前"));
    EXPECT_FALSE(f.Memo_help->isVisible());

    // The folder list moves to the folder; the chooser lists it on its prompt.
    EXPECT_EQ(f.dir1->Directory(), folder);
    ASSERT_GT(f.cmb_filename->count(), 0);
    EXPECT_EQ(f.cmb_filename->currentIndex(), 0);
    EXPECT_EQ(f.cmb_filename->currentText(), kPrompt);
    QStringList listed;
    // Starts at 1 to skip the prompt at index 0. Both lists are sorted before the comparison, so
    // the chooser's own order is not fixed here.
    for (int i = 1; i < f.cmb_filename->count(); ++i)
        listed << f.cmb_filename->itemText(i);
    EXPECT_EQ(Sorted(listed), Sorted(expectedNames));

    // Every template file loads back as a header-only table.
    for (const auto &[name, header] : kTemplate) {
        SCOPED_TRACE(name.toStdString());
        const int index = f.cmb_filename->findText(name);
        // findText gives -1 for a missing name and 0 would be the prompt, so only a greater index
        // is a file.
        ASSERT_GT(index, 0);
        f.cmb_filename->setCurrentIndex(index);
        // Setting the index from code does not emit activated as a user's pick does, so the
        // handler is called by hand.
        f.cmb_filenameChange(f.cmb_filename);
        const QStringList fields = header.split(u',');
        // One more than the fields because column 0 holds none of them: calendar_dates.txt with 3
        // fields gives 4 columns.
        ASSERT_EQ(f.grid1->ColCount(), fields.size() + 1);
        // The header row and one empty row, although the file has no data line.
        EXPECT_EQ(f.grid1->RowCount(), 2);
        for (int c = 1; c <= fields.size(); ++c) {
            EXPECT_EQ(f.grid1->Cells(c, 0), fields[c - 1]);
            EXPECT_EQ(f.grid1->Cells(c, 1), QString());
        }
    }

    // A second run replaces the files with the same content and deletes nothing.
    WriteFile(folder + QStringLiteral("/calendar.txt"), "service_id\r\nweekday\r\n");
    // The row "weekday" written above must disappear, while notes.txt, which is in expectedNames,
    // must survive this run too.
    AnswerModals([&] { f.btn_create->click(); }, {QStringLiteral("OK")});
    EXPECT_EQ(FilesIn(folder), Sorted(expectedNames));
    EXPECT_EQ(ReadFile(folder + QStringLiteral("/calendar.txt")),
              QByteArray("service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\r\n"));
}

// The files come from the lines of Memo_gtfs_help_data, not from a fixed list. A line containing ◆
// opens a section, and any other line with a colon adds the text before its first colon as a
// field, so "y:two: with a colon" gives y. Lines without a colon are passed over. No file comes
// from a section without fields, from fields outside a named section, or from a name that leads
// out of the folder.
TEST(Template, FollowsTheHelpTableInForce)
{
    CleanDesktop desktop;
    auto w = MakeWindows();
    TForm1 &f = *w->form;
    ChooseEdition(f, 1);
    const QString folder = TemplateFolder();
    // Where "../escape.txt" would land if it were joined to the template folder.
    const QString outside = DesktopDir() + QStringLiteral("/escape.txt");

    // A table as a gtfs_help.txt might hold it.
    const QStringList table = {
        QStringLiteral("orphan:a field before any section"),
        QStringLiteral("◆empty.txt:a section without fields"),
        QStringLiteral(""),
        QStringLiteral("◆a.txt:first"),
        QStringLiteral("x:one"),
        QStringLiteral("  padded:kept with its blanks"),
        QStringLiteral("free text without a colon"),
        QStringLiteral("   "),
        QStringLiteral("y:two: with a colon"),
        QStringLiteral("note ◆b.txt:a mark inside the line still opens a section"),
        QStringLiteral("z:three"),
        QStringLiteral("◆no colon here"),
        QStringLiteral("lost:field of a nameless section"),
        QStringLiteral("◆../escape.txt:a name that leaves the folder"),
        QStringLiteral("w:four"),
        QStringLiteral("◆c.txt:last"),
        QStringLiteral("v:five"),
    };
    // Replaces the table after the window has been built, since building it already fills this
    // list.
    f.Memo_gtfs_help_data.Clear();
    for (const QString &line : table)
        f.Memo_gtfs_help_data.Add(line);

    const QList<ModalAnswer> boxes = AnswerModals([&] { f.btn_create->click(); }, {QStringLiteral("OK")});
    ASSERT_EQ(boxes.size(), 1) << (boxes.isEmpty() ? std::string() : boxes.last().text.toStdString());

    // The section opened by "note ◆b.txt:..." is named from the line's second
    // character up to its first colon.
    EXPECT_EQ(FilesIn(folder), (QStringList{"a.txt", "c.txt", "ote ◆b.txt"}));
    // Blanks before a field name are kept, and the free text and the blank line between the fields
    // do not end the section.
    EXPECT_EQ(ReadFile(folder + QStringLiteral("/a.txt")), QByteArray("x,  padded,y\r\n"));
    EXPECT_EQ(ReadFile(folder + QStringLiteral("/ote ◆b.txt")), QByteArray("z\r\n"));
    EXPECT_EQ(ReadFile(folder + QStringLiteral("/c.txt")), QByteArray("v\r\n"));
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_EQ(f.dir1->Directory(), folder);

    // An empty table makes only the folder.
    CleanDesktop::Remove();
    // With the old folder removed first, finding one afterwards proves that this run made it, and
    // its empty file list cannot be hidden by earlier files.
    f.Memo_gtfs_help_data.Clear();
    AnswerModals([&] { f.btn_create->click(); }, {QStringLiteral("OK")});
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(FilesIn(folder), QStringList());
}

// Two kinds of obstacle: one stops the folder itself from being made, the other stops a single
// file halfway through the table. Either way a message names the path, files already written stay,
// and the folder list keeps its place.
TEST(Template, FailureNamesWhatFailedAndLeavesTheFolderListAlone)
{
    struct Case
    {
        const char *name;
        const char *blocker;   // what stands in the way, relative to the desktop
        bool blockerIsFolder;
        const char *named;     // what the message names, relative to the desktop
        // stop_times.txt is the eighth entry of the table, so 7 files exist when it fails. When
        // the folder cannot be made the number is 0.
        int filesWritten;      // the first files of the table that exist afterwards
    };
    const Case cases[] = {
        {"the folder is a file", "新規GTFS", false, "新規GTFS", 0},
        {"a folder stands where stop_times.txt goes", "新規GTFS/stop_times.txt", true, "新規GTFS/stop_times.txt", 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so one case's blocker is gone before the next begins.
        CleanDesktop desktop;
        auto w = MakeWindows();
        TForm1 &f = *w->form;
    ChooseEdition(f, 1);
        const QString before = f.dir1->Directory();
        const QString blocker = DesktopDir() + u'/' + QString::fromUtf8(c.blocker);
        // mkpath also creates the template folder above the blocker, so in that case the run finds
        // the folder already there and fails only at the file.
        if (c.blockerIsFolder)
            QDir().mkpath(blocker);
        else
            WriteFile(blocker, "in the way");

        // The first OK answers the question, the second closes the failure message.
        const QList<ModalAnswer> boxes =
            AnswerModals([&] { f.btn_create->click(); }, {QStringLiteral("OK"), QStringLiteral("OK")});
        ASSERT_EQ(boxes.size(), 2);
        // The leading × marks a message as a failure.
        EXPECT_TRUE(boxes[1].text.startsWith(u'×')) << boxes[1].text.toStdString();
        EXPECT_TRUE(boxes[1].text.contains(DesktopDir() + u'/' + QString::fromUtf8(c.named)))
            << boxes[1].text.toStdString();

        // The files before the failure stay; none after it is written.
        for (int i = 0; i < kTemplate.size(); ++i) {
            const QString path = TemplateFolder() + u'/' + kTemplate[i].first;
            SCOPED_TRACE(path.toStdString());
            // In the second case entries 0 to 6 must hold their headers, entry 7 is the blocker
            // and is skipped because it does exist, and entries 8 to 16 must be absent. In the
            // first case no entry equals the blocker, so all 17 are checked for absence.
            if (i < c.filesWritten) {
                EXPECT_EQ(ReadFile(path), kTemplate[i].second.toUtf8() + "\r\n");
            } else if (path != blocker) {
                EXPECT_FALSE(QFileInfo::exists(path));
            }
        }
        // The list moves to the template folder only after a run that succeeds.
        EXPECT_EQ(f.dir1->Directory(), before);

        // The program goes on: the next run, once the way is clear, succeeds.
        CleanDesktop::Remove();
        // The same window is used again, so this also shows that a failed run leaves nothing
        // behind that blocks the next. A single box means that only the question appeared.
        const QList<ModalAnswer> again = AnswerModals([&] { f.btn_create->click(); }, {QStringLiteral("OK")});
        EXPECT_EQ(again.size(), 1);
        EXPECT_EQ(FilesIn(TemplateFolder()).size(), kTemplate.size());
        EXPECT_EQ(f.dir1->Directory(), TemplateFolder());
    }
}

} // namespace
