// Measures loading, saving, row insert and delete, a block delete in copy mode
// and its undo, a search and a replace with its undo on a real feed file
// through the main window's own handlers, offscreen.
//
//   feed_bench FOLDER FILE
//
// FILE (and FOLDER's stops.txt, when there is one) is first copied into a
// temporary folder, so the changed folder that saving creates lies inside that
// temporary folder and is removed with it: the user's feed is only read.
//
// Then it loads FILE again and a copy of it with every field in quotes, each
// over the table the load before left.
//
// Prints one "name value unit" line per figure, and beside them the time that
// python3's csv module needs to read the same file into a list (when python3
// is on the PATH), so the figures can be compared within one run, and the
// ratios the figures are held to.
#include "bench_support.h"

#include "forms/find_bar.h"
#include "forms/frm_main_form.h"
#include "platform/csv_reader.h"

#include "platform/gui/directory_list.h"
#include "platform/gui/string_grid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using bench::Print;
using bench::Timed;

double PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;   // kilobytes on Linux
}

// Resident size now, from the kernel's status of this process (Linux).
double RssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

void PrintRss(const char *after)
{
    std::printf("# rss after %s: %.1f MB (peak so far %.1f MB)\n", after, RssMb(), PeakRssMb());
}


// python3's csv module reading the file into a list, timed inside python so
// that the interpreter's start is not counted; negative when it cannot run.
double PythonCsvMs(const QString &path)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return -1;
    const QString script = QStringLiteral(
        "import csv, sys, time\n"
        "t = time.perf_counter()\n"
        "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
        "    rows = list(csv.reader(f))\n"
        "print((time.perf_counter() - t) * 1000.0)\n");
    QProcess process;
    process.start(python, {QStringLiteral("-c"), script, path});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return -1;
    bool ok = false;
    const double ms = QString::fromUtf8(process.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? ms : -1;
}

// A copy of the file with every field in quotes (inner quotes doubled), as
// some tools export feeds; false when it cannot be written.
bool WriteQuotedCopy(const QString &from, const QString &to)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = in.readAll();
    csv::RecordReader reader(text);
    QByteArray chunk;
    while (reader.Next()) {
        for (int i = 0; i < reader.FieldCount(); ++i) {
            if (i > 0)
                chunk += ',';
            chunk += '"';
            for (const char c : reader.Field(i)) {
                if (c == '"')
                    chunk += '"';
                chunk += c;
            }
            chunk += '"';
        }
        chunk += "\r\n";
        if (chunk.size() > (1 << 20)) {
            out.write(chunk);
            chunk.clear();
        }
    }
    return out.write(chunk) == chunk.size();
}

// Loads name from folder through the chooser; the wall time.
double TimedLoad(TForm1 &form, const QString &folder, const QString &name, QStringList *messages)
{
    form.dir1->setDirectory(folder);
    form.cmb_filename->setCurrentIndex(form.cmb_filename->findText(name));
    return Timed([&] { form.cmb_filenameChange(form.cmb_filename); }, messages);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: feed_bench FOLDER FILE\n");
        return 2;
    }
    const QString sourceFolder = QString::fromLocal8Bit(argv[1]);
    const QString fileName = QString::fromLocal8Bit(argv[2]);
    const QString sourceFile = QDir(sourceFolder).filePath(fileName);
    if (!QFileInfo(sourceFile).isFile()) {
        std::fprintf(stderr, "feed_bench: no file %s\n", qPrintable(sourceFile));
        return 2;
    }

    QTemporaryDir temp;
    const QString folder = temp.filePath(QStringLiteral("feed"));
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(fileName);
    if (!QFile::copy(sourceFile, file)) {
        std::fprintf(stderr, "feed_bench: cannot copy %s\n", qPrintable(sourceFile));
        return 2;
    }
    const QString stops = QDir(sourceFolder).filePath(QStringLiteral("stops.txt"));
    const bool haveStops = QFileInfo(stops).isFile();
    if (haveStops && fileName != QStringLiteral("stops.txt"))
        QFile::copy(stops, QDir(folder).filePath(QStringLiteral("stops.txt")));

    TForm1 form;
    form.show();
    QCoreApplication::processEvents();
    PrintRss("start");

    form.dir1->setDirectory(folder);
    const int index = form.cmb_filename->findText(fileName);
    if (index < 0) {
        std::fprintf(stderr, "feed_bench: %s is not offered in the file chooser\n", qPrintable(fileName));
        return 2;
    }
    form.cmb_filename->setCurrentIndex(index);

    QStringList messages;
    const double loadMs = Timed([&] { form.cmb_filenameChange(form.cmb_filename); }, &messages);
    Print("load_ms", loadMs, "ms");
    std::printf("# loaded %d rows x %d columns\n", form.grid1->RowCount(), form.grid1->ColCount());
    PrintRss("load");

    const double saveMs = Timed([&] { form.btn_saveClick(form.btn_save); }, &messages);
    Print("save_ms", saveMs, "ms");
    PrintRss("save");

    form.grid1->setCol(1);
    form.grid1->setRow(1);
    const double insertMs = Timed([&] { form.menu_insClick(form.menu_ins); });
    Print("insert_ms", insertMs, "ms");
    form.grid1->setRow(1);
    const double deleteMs = Timed([&] { form.btn_DelClick(form.btn_Del); });
    Print("delete_ms", deleteMs, "ms");

    // Half the table (at most 500,000 rows) deleted as one block in copy mode
    // and taken back: both move row handles, never the rows' text.
    const int block = std::min(500000, (form.grid1->RowCount() - 1) / 2);
    double blockDeleteMs = 0, undoDeleteMs = 0;
    if (block >= 1) {
        form.N5Click(form.N5);
        form.grid1->SelectRowRange(1, block);
        blockDeleteMs = Timed([&] { form.DeleteSelectedRows(form.grid1); });
        Print("block_delete_ms", blockDeleteMs, "ms");
        std::printf("# deleted %d rows, %d left\n", block, form.grid1->RowCount());
        undoDeleteMs = Timed([&] { form.menu_undoClick(form.menu_undo); });
        Print("undo_delete_ms", undoDeleteMs, "ms");
        std::printf("# %d rows after the undo\n", form.grid1->RowCount());
        PrintRss("block delete and undo");
    }

    // A value that no cell holds: the search reads every row.
    form.grid1->setCol(1);
    form.grid1->setRow(1);
    form.FindShow(nullptr, false);
    form.FindBar1->Edit_find->setText(QStringLiteral("どこにもない値_absent"));
    const double findMs = Timed([&] { form.FindNextClick(nullptr, false); });
    Print("find_ms", findMs, "ms");
    PrintRss("find");

    // The memory figure covers loading, saving, the row commands, the block
    // delete with its undo and the search; the stop name annotation and the
    // replace add text to the table and are reported on their own.
    const double peakMb = PeakRssMb();
    Print("peak_rss_mb", peakMb, "MB");
    const double fileMb = double(QFileInfo(file).size()) / (1024.0 * 1024.0);
    Print("file_mb", fileMb, "MB");

    if (haveStops) {
        const double annotateMs = Timed([&] { form.Label2DblClick(nullptr); }, &messages);
        Print("annotate_ms", annotateMs, "ms");
        Print("peak_rss_with_annotate_mb", PeakRssMb(), "MB");
    }

    // Every cell holding the first data row's last field replaced, and the
    // replace taken back.
    const int lastField = form.grid1->ColCount() - 1;
    const QString value = form.grid1->Cells(lastField, 1);
    double replaceMs = -1, undoReplaceMs = -1;
    if (!value.isEmpty()) {
        form.FindShow(nullptr, true);
        form.FindBar1->Edit_find->setText(value);
        form.FindBar1->chk_whole->setChecked(true);
        form.FindBar1->cmb_field->setCurrentIndex(lastField);
        form.FindBar1->Edit_replace->setText(value + QStringLiteral("_置換"));
        replaceMs = Timed([&] { form.ReplaceAllClick(nullptr); });
        Print("replace_all_ms", replaceMs, "ms");
        std::printf("# %s\n", qPrintable(form.FindBar1->Label_result->text()));
        undoReplaceMs = Timed([&] { form.menu_undoClick(form.menu_undo); });
        Print("undo_replace_ms", undoReplaceMs, "ms");
        Print("peak_rss_with_replace_mb", PeakRssMb(), "MB");
    }

    // The same file with every field in quotes.
    const QString quotedFolder = temp.filePath(QStringLiteral("quoted"));
    QDir().mkpath(quotedFolder);
    double quotedMs = -1;
    double reloadMs = -1;
    if (WriteQuotedCopy(file, QDir(quotedFolder).filePath(fileName))) {
        // Both replace a loaded table, so the plain file is loaded again first.
        reloadMs = TimedLoad(form, folder, fileName, &messages);
        Print("reload_ms", reloadMs, "ms");
        quotedMs = TimedLoad(form, quotedFolder, fileName, &messages);
        Print("load_quoted_ms", quotedMs, "ms");
        Print("quoted_file_mb", double(QFileInfo(QDir(quotedFolder).filePath(fileName)).size()) / (1024.0 * 1024.0), "MB");
    }

    const double pythonMs = PythonCsvMs(file);
    if (pythonMs >= 0) {
        Print("reference_python_csv_ms", pythonMs, "ms");
        std::printf("# load / python = %.3f (at most 0.125)\n", loadMs / pythonMs);
    }
    std::printf("# peak / file = %.2f (at most 4)\n", peakMb / fileMb);
    if (quotedMs >= 0)
        std::printf("# quoted load / reload = %.2f (at most 1.5)\n", quotedMs / reloadMs);
    std::printf("# save / load = %.2f (at most 1); insert %.1f ms, delete %.1f ms (at most 20 each)\n",
                saveMs / loadMs, insertMs, deleteMs);
    if (block >= 1)
        std::printf("# undo_delete / delete = %.2f (at most 2); undo_delete / block_delete = %.2f\n",
                    undoDeleteMs / deleteMs, undoDeleteMs / blockDeleteMs);
    std::printf("# find / load = %.2f (at most 1)\n", findMs / loadMs);
    if (replaceMs >= 0)
        std::printf("# replace_all / load = %.2f (about 1); undo_replace / replace_all = %.2f\n", replaceMs / loadMs,
                    undoReplaceMs / replaceMs);
    for (const QString &m : messages)
        std::printf("# message: %s\n", qPrintable(QString(m).replace(u'\n', u' ')));
    return 0;
}
