// Reading the chosen feed file into the table.
//
// The file's text stays as UTF-8 in Memo1, and the grid's rows refer to their
// fields where they stand in it: no line or cell becomes a QString or a copy
// on the way, which is what lets a million-line stop_times.txt load in a
// fraction of a second and be held in memory once. A big file keeps the window
// alive while it loads (LoadProgress).
#include "forms/frm_main_form.h"

#include "forms/load_progress.h"
#include "forms/ui_helpers.h"
#include "platform/code_page.h"
#include "platform/feed_text.h"
#include "platform/gui/directory_list.h"
#include "platform/gui/string_grid.h"
#include "tools/line_tools.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPlainTextEdit>

#include <algorithm>
#include <array>
#include <new>

namespace {

const QString kPromptMark = QStringLiteral("ＧＴＦＳファイルを");

// The width of a column fitted to a value of b code page 932 bytes.
int DataWidth(int b)
{
    return 77 * b / 10 + 8;
}

// A data field past the header's last field that is not empty: the table has
// no column for it.
struct MissingColumn
{
};

} // namespace

void TForm1::cmb_filenameChange(QObject *Sender)
{
    Memo_help->hide();
    Memo_gtfs_help->clear();
    btn_gtfs_openClick(Sender);
    if (grid1->ColCount() >= 2 && grid1->RowCount() >= 2) {
        grid1->setCol(1);
        grid1->setRow(1);
    }
}

void TForm1::btn_gtfs_openClick(QObject *Sender)
{
    const QString name = cmb_filename->currentText();
    if (name.contains(kPromptMark)) {
        ClearTable();
        return;
    }

    // Reading takes the first part of the progress bar, filling the table
    // the rest.
    LoadProgress progress(*this);
    progress.SetPart(0, 300);
    Memo1.Clear();
    if (!Memo1.LoadFromFile(feedtext::JoinPath(dir1->Directory(), name), LineBuffer::Encoding::Utf8,
                            [&](qint64 done, qint64 total) { progress.Check(done, total); })) {
        // The table still holds the previous file; saved under this file's
        // name it would replace this file with another one's content.
        TableIsComplete = false;
        HideStatus();
        ShowMessage(QStringLiteral("×ファイルを正常に読めません。\n（他のプログラムに開かれていたり、GTFSではなかったり）"));
        return;
    }
    const int n = Memo1.Count();
    if (n == 0) {
        HideStatus();
        return;
    }

    ShowStatus(QStringLiteral("読み込み中です"));
    TableIsComplete = true;
    GridStore &store = grid1->Store();
    int line = 0;
    try {
        grid1->setColCount(100);
        grid1->setRowCount(100);
        ClearTable();
        grid1->RepaintNow();
        QCoreApplication::processEvents();
        grid1->setRowCount(n);
        grid1->RepaintNow();
        ClearTable();
        QCoreApplication::processEvents();
        // Rows refer to their fields in the file's text, which Memo1 holds.
        store.ShareText(Memo1.Text());
        progress.SetPart(300, 1000);

        // Longest measure seen so far per column; a width is set only when it grows.
        std::array<int, 256> widest{};
        std::array<QByteArrayView, feedtext::kMaxFields> fields;
        int headerFields = 0;
        for (line = 1; line <= n; ++line) {
            progress.Step(line, n);
            if (line < n)
                store.SetLabelled(line, true);
            bool cut = false;
            const int count = feedtext::SplitLine(Memo1.Utf8At(line - 1), fields.data(), feedtext::kMaxFields, cut);
            if (cut)
                TableIsComplete = false;
            if (line == 1) {
                store.SetRowUtf8(0, fields.data(), count);
                for (int i = 1; i <= count; ++i) {
                    const int chars = int(feedtext::Utf16Length(fields[size_t(i - 1)]));
                    grid1->setColWidths(i, 8 * chars + 8);
                    widest[size_t(i)] = chars;
                }
                headerFields = count;
                grid1->setColCount(1 + count);
                continue;
            }
            const int kept = std::min(count, headerFields);
            store.SetRowUtf8(line - 1, fields.data(), kept);
            for (int i = 1; i <= kept; ++i) {
                const QByteArrayView f = fields[size_t(i - 1)];
                // The measure never exceeds the byte count, so a field no longer
                // than the column's maximum cannot widen it.
                if (f.size() <= widest[size_t(i)])
                    continue;
                const int b = codepage::Cp932MeasureUtf8(f);
                if (b > widest[size_t(i)]) {
                    widest[size_t(i)] = b;
                    grid1->setColWidths(i, DataWidth(b));
                }
            }
            for (int i = kept + 1; i <= count; ++i) {
                if (!fields[size_t(i - 1)].isEmpty())
                    throw MissingColumn();
            }
        }
    } catch (...) {
        TableIsComplete = false;
        ForgetHistory();
        grid1->NotifyAllChanged();
        ShowMessage(QStringLiteral("×ファイルに異常があります。\n（または、プログラムのバグかも・・・）"));
        HideStatus();
        return;
    }
    grid1->NotifyAllChanged();

    if (n == 1)
        btn_add_yClick(Sender);
    // Undo never reaches back into another file, nor takes back the loaded
    // table's own empty row.
    ForgetHistory();
    grid1->RepaintNow();
    HideStatus();
}
