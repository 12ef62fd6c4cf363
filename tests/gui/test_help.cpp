// Field help: the help pane following the current cell through the help table,
// and the replacement of the built-in table by gtfs_help.txt at start-up.
#include "feed_fixture.h"
#include "gui_helpers.h"

#include "data/help_table.h"
#include "forms/frm_main_form.h"
#include "platform/gui/string_grid.h"
#include "tools/line_tools.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <ostream>

// Failure messages show the texts, not their code units.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

const QString kPrompt = QStringLiteral("ここからＧＴＦＳファイルを選んでください。");
// Joins the heading and the field line in the text FindFieldHelp returns. The pane's text has
// plain "\n" there, so a help text goes through PaneText before it is compared with the pane.
const QString kCrLf = QStringLiteral("\r\n");

// gtfs_help.txt beside the test program, removed again when the test ends.
struct HelpFileBeside
{
    const QString path = ExeDir() + QStringLiteral("gtfs_help.txt");
    // Clears a file left by an earlier run, so a test that only declares this object starts with
    // the built-in table. Start-up reads the file, so the object must exist before MakeWindows is
    // called.
    HelpFileBeside() { QFile::remove(path); }
    // For a symbolic link this removes the link and leaves its target alone.
    ~HelpFileBeside() { QFile::remove(path); }
};

// Makes text the chooser's one and current item; no file of that name has to exist. An empty text
// leaves the chooser without items, which stands for no choice.
void ShowInChooser(TForm1 &f, const QString &text)
{
    f.cmb_filename->clear();
    if (!text.isEmpty()) {
        f.cmb_filename->addItem(text);
        f.cmb_filename->setCurrentIndex(0);
    }
}

// The help of field in the section of exactly this file name, read straight
// from the built-in table; empty when that section has no such field.
QString BuiltinHelp(const QString &file, const QString &field)
{
    // The heading while the loop is inside the wanted section, otherwise empty, so it also tells
    // whether a field line counts.
    QString section;
    for (const QString &line : BuiltinHelpLines()) {
        if (line.startsWith(QChar(0x25C6))) {
            // The mark before the name and the colon after it make the match exact: "times.txt"
            // does not match "◆stop_times.txt:". The lookup under test is looser, so each case has
            // to name the section it expects.
            section = line.startsWith(QChar(0x25C6) + file + u':') ? line : QString();
            continue;
        }
        // The colon keeps "stop" from matching the line of "stop_id".
        if (!section.isEmpty() && line.startsWith(field + u':'))
            return section + kCrLf + line;
    }
    return {};
}

// What the pane shows for a help text: its two lines.
QString PaneText(const QString &help)
{
    // replace() changes the string in place, so it works on a copy.
    return QString(help).replace(kCrLf, QStringLiteral("\n"));
}

// One heading of the table: the bare file name and its field names in table order.
struct Section
{
    QString file;
    QStringList fields;
};

// Needs a heading as the first line that is not empty, since a field line is added to the last
// section and there would be none.
QList<Section> BuiltinSections()
{
    QList<Section> sections;
    for (const QString &line : BuiltinHelpLines()) {
        // The name lies between the mark and the first colon. In "◆agency_jp.txt:4-2-1..." the
        // colon is at index 14, so mid(1, 13) gives "agency_jp.txt".
        if (line.startsWith(QChar(0x25C6)))
            sections.append({line.mid(1, line.indexOf(u':') - 1), {}});
        else if (!line.isEmpty())
            sections.last().fields << line.left(line.indexOf(u':'));
    }
    return sections;
}

TEST(FieldHelp, LookupFollowsChooserAndHeader)
{
    HelpFileBeside noOverride;
    auto w = MakeWindows();
    TForm1 &f = *w->form;
    ChooseEdition(f, 1);
    // The expected texts below come from the same built-in table, so they would not notice a lost
    // line; this fixed count does. A line added to the table or taken out changes the number.
    ASSERT_EQ(f.Memo_gtfs_help_data.Count(), 148);

    struct Case
    {
        const char *chooser;
        const char *header;
        const char *sectionFile;   // whose line the pane shows; null for none
    };
    // Some pairs differ in one detail only. "s.txt" also fits stops.txt, yet agency_id must be
    // found in routes.txt. "wheelchair_accessible" has help under trips.txt, while the spelling
    // with a single s must find none.
    const Case cases[] = {
        {"agency.txt", "agency_id", "agency.txt"},
        {"agency_jp.txt", "agency_id", "agency_jp.txt"},
        {"routes.txt", "agency_id", "routes.txt"},
        {"stops.txt", "stop_id", "stops.txt"},
        {"stop_times.txt", "stop_id", "stop_times.txt"},
        {"routes.txt", "route_id", "routes.txt"},
        {"routes_jp.txt", "route_id", "routes_jp.txt"},
        {"calendar.txt", "service_id", "calendar.txt"},
        {"calendar_dates.txt", "service_id", "calendar_dates.txt"},
        {"stop_times.txt", "shape_dist_traveled", "stop_times.txt"},
        {"shapes.txt", "shape_dist_traveled", "shapes.txt"},
        {"trips.txt", "wheelchair_accessible", "trips.txt"},
        {"frequencies.txt", "headway_secs", "frequencies.txt"},
        {"transfers.txt", "transfer_type", "transfers.txt"},
        {"translations.txt", "trans_id", "translations.txt"},
        // A chosen name inside a longer section file name counts.
        {"times.txt", "stop_id", "stop_times.txt"},
        {"s.txt", "agency_id", "routes.txt"},
        // Other letter case, the prompt item, a file the table lacks, no choice.
        {"Stops.txt", "stop_id", nullptr},
        {"ここからＧＴＦＳファイルを選んでください。", "stop_id", nullptr},
        {"pathways.txt", "pathway_id", nullptr},
        {"", "stop_id", nullptr},
        // The header must equal a field name of the chosen file's section.
        {"stop_times.txt", "shape_pt_lat", nullptr},
        {"stops.txt", "stop_id ", nullptr},
        {"stops.txt", " stop_id", nullptr},
        {"stops.txt", "Stop_id", nullptr},
        {"stops.txt", "stop", nullptr},
        {"stops.txt", "", nullptr},
        {"trips.txt", "wheelchair_accesible", nullptr},
    };

    // Column 0 holds the row labels and row 0 the headers, so the header under test in column 3 is
    // the third field.
    f.grid1->setColCount(4);
    f.grid1->setRowCount(3);
    for (const Case &c : cases) {
        const QString chooser = QString::fromUtf8(c.chooser), header = QString::fromUtf8(c.header);
        SCOPED_TRACE(QStringLiteral("%1 / [%2]").arg(chooser, header).toStdString());
        ShowInChooser(f, chooser);
        f.grid1->setCells(3, 0, header);
        // Moves away from column 3, where the pass before ended, so that setCol(3) below is a real
        // move.
        f.grid1->setCol(1);
        // Planted after the move to column 1, which may itself refresh the pane. Where no help is
        // expected, this shows that the pane is emptied and was not merely empty before.
        f.Memo_gtfs_help->setPlainText(QStringLiteral("typed by the user"));

        const QString expected = c.sectionFile ? BuiltinHelp(QString::fromUtf8(c.sectionFile), header) : QString();
        // BuiltinHelp returns an empty text for an unknown file or field. Without this check a
        // mistyped case would pass as one without help.
        if (c.sectionFile) {
            ASSERT_FALSE(expected.isEmpty());
        }
        EXPECT_EQ(f.FindFieldHelp(header), expected);

        // A move of the current cell by the program refreshes the pane.
        f.grid1->setCol(3);
        EXPECT_EQ(f.Memo_gtfs_help->toPlainText(), PaneText(expected));
    }

    // The quoted row of agency_jp.txt, whole.
    ShowInChooser(f, QStringLiteral("agency_jp.txt"));
    // Written out in full, because the cases above take both sides from the table and would not
    // notice a change in its wording.
    EXPECT_EQ(f.FindFieldHelp(QStringLiteral("agency_id")),
              QStringLiteral("◆agency_jp.txt:4-2-1.事業者追加情報\r\n"
                             "agency_id:事業者ID（必須）。紐づける事業者ID[agency.id(agency.txt)]を設定。"));
}

TEST(FieldHelp, EveryFieldShowsWhileMovingByMouseAndKeyboard)
{
    HelpFileBeside noOverride;
    auto w = MakeWindows();
    TForm1 &f = *w->form;
    ChooseEdition(f, 1);
    StringGrid &grid = *f.grid1;
    // Visible before the first click, so the check after that click shows that it hid the panel.
    // In later sections the same check shows that it stays hidden.
    EXPECT_TRUE(f.Memo_help->isVisible());

    const QList<Section> sections = BuiltinSections();
    // The loop would pass just as well over fewer sections, so their number is checked first.
    ASSERT_EQ(sections.size(), 17);
    for (const Section &s : sections) {
        SCOPED_TRACE(s.file.toStdString());
        ShowInChooser(f, s.file);
        // One column more than there are fields, for the labels: three fields give four columns,
        // with the fields in columns 1 to 3.
        grid.setColCount(int(s.fields.size()) + 1);
        grid.setRowCount(2);
        for (int c = 0; c < s.fields.size(); ++c)
            grid.setCells(c + 1, 0, s.fields[c]);
        // Starting from the last field makes the click on the first one a real move wherever a
        // section has several fields.
        grid.setCol(int(s.fields.size()));
        // The move to the last column may have scrolled the first out of view, and the click needs
        // a visible cell. Model index (0, 0) is data row 1, field 1, as the model leaves out
        // headers and labels.
        grid.scrollTo(grid.model()->index(0, 0));

        // A click on the first field's cell.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(0, 0)).center());
        ASSERT_EQ(grid.Col(), 1);
        EXPECT_EQ(f.Memo_gtfs_help->toPlainText(), PaneText(BuiltinHelp(s.file, s.fields[0])));
        EXPECT_FALSE(f.Memo_help->isVisible());

        // The arrow key and Tab through the others.
        for (int c = 2; c <= s.fields.size(); ++c) {
            // Even columns are reached by the arrow and odd ones by Tab: column 2 by Right, column
            // 3 by Tab.
            QTest::keyClick(&grid, c % 2 ? Qt::Key_Tab : Qt::Key_Right);
            // Each key starts from where the last one stopped, so a wrong column ends the test
            // here.
            ASSERT_EQ(grid.Col(), c);
            EXPECT_EQ(f.Memo_gtfs_help->toPlainText(), PaneText(BuiltinHelp(s.file, s.fields[c - 1])))
                << s.fields[c - 1].toStdString();
        }
    }
}

TEST(FieldHelp, QuotedHeadersFindTheirHelp)
{
    // Headers are read as their values, so a file whose every field is
    // quoted finds the same help as one without quotes.
    HelpFileBeside noOverride;
    auto w = MakeWindows();
    TForm1 &f = *w->form;
    QTemporaryDir feed;
    ASSERT_EQ(LoadBytes(f, feed.filePath("feed"), QStringLiteral("stops.txt"),
                        "\"stop_id\",\"stop_name\",\"stop_lat\"\r\n\"S1\",\"市役所前\",\"35.1\"\r\n"),
              QString());
    ChooseEdition(f, 1);
    EXPECT_EQ(f.grid1->Cells(1, 0), QStringLiteral("stop_id"));
    EXPECT_EQ(f.grid1->Cells(2, 1), QStringLiteral("市役所前"));
    QTest::keyClick(f.grid1, Qt::Key_Right);
    EXPECT_EQ(f.Memo_gtfs_help->toPlainText(), PaneText(BuiltinHelp(QStringLiteral("stops.txt"), QStringLiteral("stop_name"))));
    // Going back to the first column makes its help the result of a move and not of the load.
    QTest::keyClick(f.grid1, Qt::Key_Left);
    EXPECT_EQ(f.Memo_gtfs_help->toPlainText(), PaneText(BuiltinHelp(QStringLiteral("stops.txt"), QStringLiteral("stop_id"))));
    // Two empty texts would also compare equal above, so the help must be shown to exist.
    EXPECT_FALSE(f.Memo_gtfs_help->toPlainText().isEmpty());
}

QByteArray Utf16(const QString &text, bool bigEndian)
{
    QStringEncoder encoder(bigEndian ? QStringEncoder::Utf16BE : QStringEncoder::Utf16LE);
    // The encoder writes no byte order mark unless asked, so the mark is put in front here, in the
    // byte order of the text.
    return QByteArray(bigEndian ? "\xFE\xFF" : "\xFF\xFE", 2) + QByteArray(encoder.encode(text));
}

TEST(FieldHelp, OverrideFileReplacesTableInEveryEncoding)
{
    const QString section = QStringLiteral("◆stops.txt:試験の節");
    // ①, ㈱ and 髙 are in code page 932 but not in the basic JIS X 0208 set, so a plain Shift_JIS
    // decoder may fail on them.
    const QString field = QStringLiteral("stop_id:表示名（必須）。①㈱髙");
    const QString crlf = section + kCrLf + field + kCrLf;
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // The entries also vary the line ends and whether the last line has one. Each must give the
    // same two lines.
    const Case cases[] = {
        {"UTF-8 with mark", "\xEF\xBB\xBF" + crlf.toUtf8()},
        {"UTF-16 LE with mark, LF ends", Utf16(section + u'\n' + field, false)},
        {"UTF-16 BE with mark, CR ends", Utf16(section + u'\r' + field + u'\r', true)},
        {"UTF-8 without mark", crlf.toUtf8()},
        // The same two lines in code page 932 (表 ends in the byte 0x5C).
        {"code page 932 without mark",
         QByteArray::fromHex("819f73746f70732e7478743a8e8e8cb182cc90df0d0a73746f705f69643a955c8ea696bc8169954b907b816a"
                             "81428740878aeee00d0a")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HelpFileBeside file;
        // Must come after the object above, whose constructor deletes the file, and before
        // MakeWindows, which reads it.
        WriteFile(file.path, c.bytes);
        std::unique_ptr<Windows> w;
        // A message box during start-up would be answered here and its text returned; an empty
        // text means none came up.
        const ModalAnswer box = AnswerNextModal([&] { w = MakeWindows(); });
        EXPECT_TRUE(box.text.isEmpty()) << box.text.toStdString();
        TForm1 &f = *w->form;
    ChooseEdition(f, 1);
        // Two lines and not 150: the file replaces the built-in table and is not added to it. A
        // line end after the last field adds no empty third line.
        ASSERT_EQ(f.Memo_gtfs_help_data.Count(), 2);
        EXPECT_EQ(f.Memo_gtfs_help_data[0], section);
        EXPECT_EQ(f.Memo_gtfs_help_data[1], field);
        ShowInChooser(f, QStringLiteral("stops.txt"));
        EXPECT_EQ(f.FindFieldHelp(QStringLiteral("stop_id")), section + kCrLf + field);
        // A field the file does not list has no help, as the lookup does not fall back to the
        // built-in table.
        EXPECT_EQ(f.FindFieldHelp(QStringLiteral("stop_name")), QString());
    }
}

TEST(FieldHelp, BrokenOverrideFileKeepsBuiltinTableAndFinishesStartUp)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &)> make;
    };
    // In the first entry the heading is valid, and only the next line breaks: 0xC3 opens a
    // two-byte character, but 0x28 cannot continue it. The good part must not be kept.
    const Case cases[] = {
        {"UTF-8 mark, then invalid UTF-8",
         [](const QString &path) { WriteFile(path, "\xEF\xBB\xBF\xE2\x97\x86stops.txt:x\r\n\xC3\x28\r\n"); }},
#ifdef Q_OS_LINUX
        // A file that opens but whose reading fails.
        {"unreadable", [](const QString &path) { QFile::link(QStringLiteral("/proc/self/mem"), path); }},
#endif
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HelpFileBeside file;
        c.make(file.path);
        std::unique_ptr<Windows> w;
        const ModalAnswer box = AnswerNextModal([&] { w = MakeWindows(); });
        EXPECT_TRUE(box.text.startsWith(u'×')) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(file.path)) << box.text.toStdString();
        // OK is the one button, so the message offers no choice and start-up goes on after it.
        EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});

        TForm1 &f = *w->form;
    ChooseEdition(f, 1);
        QStringList lines;
        for (int i = 0; i < f.Memo_gtfs_help_data.Count(); ++i)
            lines << f.Memo_gtfs_help_data[i];
        // Compares every line, since a count alone would miss a table partly overwritten by the
        // file.
        EXPECT_EQ(lines, BuiltinHelpLines());
        // The grid's options and the open tab show that start-up still set up the form after the
        // message.
        EXPECT_EQ(f.grid1->Options(), GridOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine
                                                   | goRangeSelect | goColSizing | goEditing | goTabs));
        EXPECT_EQ(f.PageControl1->currentWidget(), f.TabSheet1);
        ShowInChooser(f, QStringLiteral("stops.txt"));
        EXPECT_EQ(f.FindFieldHelp(QStringLiteral("stop_id")), BuiltinHelp(QStringLiteral("stops.txt"),
                                                                          QStringLiteral("stop_id")));
    }
}

} // namespace
