// Reading the chosen feed file into the table.
//
// The file's bytes are read once, as UTF-8, and stay in Memo1; they are split
// record by record with the double-quote rules, and the grid's rows refer to
// their fields where they stand in that text: no line or cell becomes a
// QString or a copy on the way, which is what lets a million-line
// stop_times.txt load in a fraction of a second and be held in memory once.
// A record is one table row, also when a quoted value in it holds line
// breaks; a row with quoted values keeps a copy of its own. A big file keeps
// the window alive while it loads (LoadProgress).
#include "forms/frm_main_form.h"

#include "forms/load_progress.h"
#include "forms/ui_helpers.h"
#include "platform/code_page.h"
#include "platform/csv_reader.h"
#include "platform/feed_file.h"
#include "platform/feed_text.h"
#include "platform/gui/directory_list.h"
#include "platform/gui/string_grid.h"
#include "tools/line_tools.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPlainTextEdit>

#include <algorithm>
#include <array>
#include <climits>
#include <new>

namespace {

const QString kPromptMark = QStringLiteral("ＧＴＦＳファイルを");

// The most characters a column's width follows (the measure of values is
// capped at as many bytes).
constexpr qsizetype kMaxMeasure = 255;

// The width of a column fitted to a value of b code page 932 bytes.
int DataWidth(int b)
{
    return 77 * b / 10 + 8;
}

// A record the table cannot take: a non-empty data field past the header's
// last field (the table has no column for it), or a quote never closed.
struct BrokenRecord
{
};

// Asks whether a file that is not UTF-8 may be read as what it looks like.
QString EncodingQuestion(const QString &name, feedfile::TextKind kind)
{
    const QString encoding = kind == feedfile::TextKind::Utf16 ? QStringLiteral("UTF-16") : QStringLiteral("Shift_JIS");
    return QStringLiteral("「%1」は UTF-8 ではなく、%2 で書かれているようです。\n%2 として読み込みますか？\n"
                          "（保存するときは UTF-8 で書き込みます）")
        .arg(name, encoding);
}

} // namespace

void TForm1::cmb_filenameChange(QObject *Sender)
{
    // The question names the table's file and "保存" saves it under that
    // name, so the chooser goes back to it while the user answers.
    const int picked = cmb_filename->currentIndex();
    if (m_dropAgreed == 0 && HasUnsavedEdits()) {
        SelectTableFileQuietly();
        if (!MayDropTable())
            return;
        cmb_filename->setCurrentIndex(picked);
    }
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
        SetTableSource(QString(), QString());
        return;
    }

    // Reading takes the first part of the progress bar, filling the table
    // the rest.
    LoadProgress progress(*this);
    progress.SetPart(0, 300);
    Memo1.Clear();
    // Until the table holds this file whole, it is not saved over this file:
    // it may still hold another file's rows.
    TableIsComplete = false;
    ChosenFileIsEmpty = false;
    const auto told = [&](qint64 done, qint64 total) { progress.Check(done, total); };
    QByteArray bytes;
    qsizetype start = 0;
    const QString path = PickedFilePath(name);
    bool readable = feedfile::ReadWholeFile(path, bytes, told);
    if (readable) {
        const feedfile::TextKind kind = feedfile::ToUtf8Text(bytes, start, told);
        if (kind == feedfile::TextKind::Unknown)
            readable = false;
        else if (kind != feedfile::TextKind::Utf8 && bytes.size() > start)
            readable = ConfirmBox(QStringLiteral("確認"), EncodingQuestion(name, kind), 102) == 6;
    }
    if (readable) {
        // Counting a big file's lines lets the window's events run too.
        Memo1.SetUtf8Text(std::move(bytes), start, [&](qint64, qint64) { progress.Check(1, 1); });
    }
    if (!readable || Memo1.Count() == INT_MAX) {
        Memo1.Clear();
        HideStatus();
        ShowMessage(QStringLiteral("×ファイルを正常に読めません。\n（他のプログラムに開かれていたり、GTFSではなかったり）"));
        return;
    }
    const int n = Memo1.Count();
    if (n == 0) {
        // Nothing to show: the table stays as it is, and so does its file.
        ChosenFileIsEmpty = true;
        HideStatus();
        return;
    }

    ShowStatus(QStringLiteral("読み込み中です"));
    // From here on the table holds this file, whole or in part.
    SetTableSource(name, path);
    GridStore &store = grid1->Store();
    const QByteArrayView text = Memo1.Text();
    csv::RecordReader reader(text);
    int records = 0;
    bool cut = false;
    try {
        grid1->setColCount(100);
        grid1->setRowCount(100);
        ClearTable();
        grid1->RepaintNow();
        QCoreApplication::processEvents();
        // A row per line is room enough: a record takes at least one line.
        grid1->setRowCount(n);
        grid1->RepaintNow();
        ClearTable();
        QCoreApplication::processEvents();
        // Rows refer to their fields in the file's text, which Memo1 holds.
        store.ShareText(Memo1.Text());
        progress.SetPart(300, 1000);

        // Longest measure seen so far per column; a width is set only when it grows.
        std::array<int, 256> widest{};
        int headerFields = 0;
        while (reader.Next()) {
            progress.Step(reader.NextLine(), n);
            const int record = ++records;   // fills row record - 1
            if (record < n)
                store.SetLabelled(record, true);
            bool recordCut = false;
            int count = feedtext::RecordFields(reader, feedtext::kMaxFields, recordCut);
            const QByteArrayView *fields = reader.FieldArray();
            const bool unclosed = reader.End() == csv::RecordEnd::UnclosedQuote;
            // A value whose quote is never closed would swallow the rest of
            // the file: the row keeps the fields before it.
            if (unclosed)
                count = std::min(count, reader.FieldCount() - 1);
            cut = cut || recordCut;
            if (record == 1) {
                store.SetRowUtf8(0, fields, count);
                for (int i = 1; i <= count; ++i) {
                    // Capped like the measure of values, so that a long line
                    // taken for a header still leaves columns to see.
                    const int chars = int(std::min<qsizetype>(feedtext::Utf16Length(fields[i - 1]), kMaxMeasure));
                    grid1->setColWidths(i, 8 * chars + 8);
                    widest[size_t(i)] = chars;
                }
                headerFields = count;
                // At least one field, also when a broken quote took the first.
                grid1->setColCount(1 + std::max(count, 1));
                if (unclosed)
                    throw BrokenRecord();
                continue;
            }
            const int kept = std::min(count, headerFields);
            store.SetRowUtf8(record - 1, fields, kept);
            for (int i = 1; i <= kept; ++i) {
                const QByteArrayView f = fields[i - 1];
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
                if (!fields[i - 1].isEmpty())
                    throw BrokenRecord();
            }
            if (unclosed)
                throw BrokenRecord();
        }
        // Records with quoted line breaks leave rows over at the end.
        grid1->setRowCount(std::max(records, 1));
    } catch (...) {
        TableIsComplete = false;
        ForgetHistory();
        // The rows below the broken record stand for the lines not read.
        const qsizetype linesLeft = std::max<qsizetype>(n - (reader.NextLine() - 1), 0);
        grid1->setRowCount(std::max(int(std::min<qsizetype>(records + linesLeft, n)), 2));
        grid1->NotifyAllChanged();
        ShowMessage(QStringLiteral("×ファイルに異常があります。\n（または、プログラムのバグかも・・・）"));
        HideStatus();
        return;
    }
    TableIsComplete = !cut;
    grid1->NotifyAllChanged();

    if (records == 1)
        btn_add_yClick(Sender);
    // Undo never reaches back into another file, nor takes back the loaded
    // table's own empty row.
    ForgetHistory();
    grid1->RepaintNow();
    HideStatus();
}
