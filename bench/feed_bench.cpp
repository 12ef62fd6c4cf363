// Measures loading, saving, row insert and delete, scrolling, a block delete
// in copy mode and its undo, a search and a replace with its undo on big feed
// files through the main window's own handlers, offscreen.
//
//   feed_bench [--lines N] [--growth M] [--no-reference] [FOLDER FILE]
//
// Without FOLDER FILE a stop_times.txt of N data lines (default 1,000,000)
// and a stops.txt are generated; with them, FILE (and FOLDER's stops.txt,
// when there is one) is copied and used. Everything happens in a temporary
// folder, so the changed folder that saving creates goes with it: the user's
// feed is only read. Then a stop_times.txt of M data lines (default
// 5,000,000; 0 leaves it out) is generated to see how the figures grow.
//
// Each file is measured in a process of its own (the same program with
// --measure), so one file's peak memory does not cover the other's. The
// first file is then loaded again, and a copy of it with every field in
// quotes, each over the table the load before left. The program prints one
// "name value unit" line per figure, the time python3's csv module needs to
// read the first file into a list (measured in the same run, so figures can
// be compared within one run whatever the machine's load), and, on lines
// starting with "#", the resident size after each step, the processor time
// and page faults of each step, and the ratios the figures are held to.
#include "bench_support.h"

#include "forms/find_bar.h"
#include "forms/frm_main_form.h"
#include "io/csv_reader.h"

#include "platform/gui/directory_list.h"
#include "platform/gui/string_grid.h"
#include "document/table_document.h"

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
#include <QMap>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>

namespace {

using bench::Print;
using bench::Timed;

// The bounds the figures are held to.
constexpr double kLoadPerPython = 1.0 / 15;
constexpr double kPeakPerFile = 2.5;
constexpr double kSavePerLoad = 0.5;
constexpr double kRowCommandMs = 5;
constexpr double kGrowthLoadFactor = 6;
constexpr double kLongestPauseMs = 100;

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

// --- generated feeds ----------------------------------------------------------

// A small deterministic generator, so every run measures the same bytes.
class Random
{
public:
    explicit Random(uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t Below(uint32_t n)
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return uint32_t(m_state % n);
    }

private:
    uint64_t m_state;
};

char *PutNumber(char *out, unsigned value, int digits)
{
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
    return out + digits;
}

char *PutTime(char *out, unsigned seconds)
{
    out = PutNumber(out, seconds / 3600, 2);
    *out++ = ':';
    out = PutNumber(out, seconds / 60 % 60, 2);
    *out++ = ':';
    return PutNumber(out, seconds % 60, 2);
}

constexpr unsigned kStops = 2000;
constexpr unsigned kStopsPerTrip = 25;

// stop_times.txt with `lines` data lines in trips of 25 stops, shaped like
// the feeds of /work/shared/tools/gen_feed.py (about 45 bytes a line).
bool WriteStopTimes(const QString &path, long lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray buffer;
    buffer.reserve(1 << 21);
    buffer += "trip_id,arrival_time,departure_time,stop_id,stop_sequence,stop_headsign,pickup_type,"
              "drop_off_type,shape_dist_traveled,timepoint\n";
    Random random(1);
    char line[96];
    long written = 0;
    for (unsigned trip = 0; written < lines; ++trip) {
        unsigned clock = 5 * 3600 + random.Below(18 * 3600);
        const unsigned first = random.Below(kStops);
        for (unsigned seq = 1; seq <= kStopsPerTrip && written < lines; ++seq, ++written) {
            clock += 60 + random.Below(181);
            char *p = line;
            *p++ = 'T';
            p = PutNumber(p, trip, 7);
            *p++ = ',';
            p = PutTime(p, clock);
            *p++ = ',';
            p = PutTime(p, clock);
            *p++ = ',';
            *p++ = 'S';
            p = PutNumber(p, (first + seq * 7) % kStops, 5);
            *p++ = ',';
            p = PutNumber(p, seq, seq < 10 ? 1 : 2);
            std::memcpy(p, ",,0,0,,1\n", 9);
            p += 9;
            buffer.append(line, p - line);
        }
        if (buffer.size() > (1 << 20)) {
            if (file.write(buffer) != buffer.size())
                return false;
            buffer.clear();
        }
    }
    return file.write(buffer) == buffer.size() && file.flush();
}

bool WriteStops(const QString &path)
{
    static const char32_t kKanji[] = U"東西南北中央本町駅前市役所公民館病院学校団地入口口通橋川山田森台丘緑新旧上下";
    static const char *const kSuffix[] = {"", "前", "入口", "北", "南", "東口", "西口", "一丁目", "二丁目", "三丁目"};
    const uint32_t kanjiCount = uint32_t(std::size(kKanji) - 1);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray out = "stop_id,stop_code,stop_name,stop_desc,stop_lat,stop_lon,zone_id,stop_url,location_type,"
                     "parent_station,stop_timezone,wheelchair_boarding\n";
    Random random(2);
    for (unsigned i = 0; i < kStops; ++i) {
        QString name;
        const uint32_t length = 2 + random.Below(4);
        for (uint32_t k = 0; k < length; ++k)
            name += QString::fromUcs4(&kKanji[random.Below(kanjiCount)], 1);
        name += QString::fromUtf8(kSuffix[random.Below(10)]);
        out += QStringLiteral("S%1,,%2,,%3,%4,Z%5,,0,,,\n")
                   .arg(i, 5, 10, QLatin1Char('0'))
                   .arg(name)
                   .arg(35.0 + random.Below(200000) / 1e6, 0, 'f', 6)
                   .arg(139.0 + random.Below(200000) / 1e6, 0, 'f', 6)
                   .arg(i % 20)
                   .toUtf8();
    }
    return file.write(out) == out.size();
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
    return Timed("load", [&] { form.cmb_filenameChange(form.cmb_filename); }, messages);
}

// --- one file, measured in a process of its own -------------------------------

// The longest time the event loop did not run while action ran, from ticks of
// a timer as often as it can fire, and how many different states the status
// panel's progress showed.
struct Pauses
{
    double longestMs = 0;
    int progressSteps = 0;
};

double TimedWatchingPauses(TForm1 &form, const std::function<void()> &action, QStringList *messages, Pauses &pauses)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    std::set<int> seen;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        auto *bar = form.Panel_msg->findChild<QProgressBar *>();
        if (bar && bar->isVisible())
            seen.insert(bar->value());
        else if (form.Panel_msg->isVisible())
            seen.insert(-1);
    });
    tick.start();
    const double ms = Timed("load", action, messages);
    longest = std::max(longest, clock.nsecsElapsed() - last);
    tick.stop();
    pauses.longestMs = double(longest) / 1e6;
    pauses.progressSteps = int(seen.size());
    return ms;
}

// The same load and save through the table's document alone, without a
// window; the document is gone before the window loads, so the peak memory
// stays that of one table.
void MeasureDocument(const QString &folder, const QString &fileName)
{
    TableDocument doc;
    TableDocument::LoadResult loaded;
    Print("doc_load_ms", Timed("document load", [&] { loaded = doc.Load(folder, fileName); }), "ms");
    std::printf("# document: %d rows x %d columns%s\n", doc.RowCount(), doc.ColCount(),
                loaded.outcome == TableDocument::LoadOutcome::Loaded ? "" : " (not loaded whole)");
    const QString saved = QDir(folder).filePath(QStringLiteral("document-saved.txt"));
    TableDocument::SaveOutcome outcome = TableDocument::SaveOutcome::Failed;
    Print("doc_save_ms", Timed("document save", [&] { outcome = doc.Save(saved); }), "ms");
    if (outcome != TableDocument::SaveOutcome::Saved)
        std::printf("# document: the save failed\n");
    QFile::remove(saved);
}

int Measure(const QString &folder, const QString &fileName, bool withSave)
{
    if (withSave) {
        MeasureDocument(folder, fileName);
        PrintRss("document");
    }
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
    Pauses pauses;
    const double loadMs =
        TimedWatchingPauses(form, [&] { form.cmb_filenameChange(form.cmb_filename); }, &messages, pauses);
    Print("load_ms", loadMs, "ms");
    Print("load_longest_pause_ms", pauses.longestMs, "ms");
    Print("load_progress_steps", pauses.progressSteps, "steps");
    std::printf("# loaded %d rows x %d columns\n", form.grid1->RowCount(), form.grid1->ColCount());
    PrintRss("load");

    if (withSave) {
        const double saveMs = Timed("save", [&] { form.btn_saveClick(form.btn_save); }, &messages);
        Print("save_ms", saveMs, "ms");
        PrintRss("save");
    }

    StringGrid &grid = *form.grid1;
    grid.setCol(1);
    grid.setRow(1);
    QCoreApplication::processEvents();
    Print("insert_ms", Timed("insert at the top", [&] { form.menu_insClick(form.menu_ins); }), "ms");
    grid.setRow(1);
    Print("delete_ms", Timed("delete at the top", [&] { form.btn_DelClick(form.btn_Del); }), "ms");

    if (withSave) {
        // Half the table (at most 500,000 rows) deleted as one block in copy
        // mode and taken back: both move row handles, never the rows' text.
        const int block = std::min(500000, (grid.RowCount() - 1) / 2);
        if (block >= 1) {
            form.N5Click(form.N5);
            grid.SelectRowRange(1, block);
            Print("block_delete_ms", Timed("block delete", [&] { form.DeleteSelectedRows(form.grid1); }), "ms");
            std::printf("# deleted %d rows, %d left\n", block, grid.RowCount());
            Print("undo_delete_ms", Timed("undo of the block delete", [&] { form.menu_undoClick(form.menu_undo); }),
                  "ms");
            std::printf("# %d rows after the undo\n", grid.RowCount());
            PrintRss("block delete and undo");
        }

        // A value that no cell holds: the search reads every row.
        grid.setCol(1);
        grid.setRow(1);
        form.FindShow(nullptr, false);
        form.FindBar1->Edit_find->setText(QStringLiteral("どこにもない値_absent"));
        Print("find_ms", Timed("find", [&] { form.FindNextClick(nullptr, false); }), "ms");
        PrintRss("find");
    }

    Print("scroll_end_ms", Timed("scroll to the end", [&] { grid.setRow(grid.RowCount() - 1); }), "ms");
    Print("insert_end_ms", Timed("insert at the end", [&] { form.menu_insClick(form.menu_ins); }), "ms");
    grid.setRow(grid.RowCount() - 1);
    QCoreApplication::processEvents();
    Print("delete_end_ms", Timed("delete at the end", [&] { form.btn_DelClick(form.btn_Del); }), "ms");

    // The memory figure covers loading, saving, the row commands, the block
    // delete with its undo and the search; the stop name annotation and the
    // replace add text to the table and are reported on their own.
    Print("peak_rss_mb", PeakRssMb(), "MB");
    Print("file_mb", double(QFileInfo(QDir(folder).filePath(fileName)).size()) / (1024.0 * 1024.0), "MB");

    if (withSave && QFileInfo::exists(QDir(folder).filePath(QStringLiteral("stops.txt")))) {
        Print("annotate_ms", Timed("annotate", [&] { form.Label2DblClick(nullptr); }, &messages), "ms");
        Print("peak_rss_with_annotate_mb", PeakRssMb(), "MB");
    }

    // Every cell holding the first data row's last field replaced, and the
    // replace taken back.
    const int lastField = grid.ColCount() - 1;
    const QString value = grid.Cells(lastField, 1);
    if (withSave && !value.isEmpty()) {
        form.FindShow(nullptr, true);
        form.FindBar1->Edit_find->setText(value);
        form.FindBar1->chk_whole->setChecked(true);
        form.FindBar1->cmb_field->setCurrentIndex(lastField);
        form.FindBar1->Edit_replace->setText(value + QStringLiteral("_置換"));
        Print("replace_all_ms", Timed("replace all", [&] { form.ReplaceAllClick(nullptr); }), "ms");
        std::printf("# %s\n", qPrintable(form.FindBar1->Label_result->text()));
        Print("undo_replace_ms", Timed("undo of the replace", [&] { form.menu_undoClick(form.menu_undo); }), "ms");
        Print("peak_rss_with_replace_mb", PeakRssMb(), "MB");
    }

    // The same file with every field in quotes. Both loads replace a loaded
    // table, so the plain file is loaded again first.
    const QString quotedFolder = QDir(folder).filePath(QStringLiteral("quoted"));
    if (withSave && QDir().mkpath(quotedFolder) && WriteQuotedCopy(QDir(folder).filePath(fileName), QDir(quotedFolder).filePath(fileName))) {
        // The edits above are not kept: counted as saved, the table is
        // dropped without the question a window asks before losing edits.
        form.Document->MarkSaved();
        Print("reload_ms", TimedLoad(form, folder, fileName, &messages), "ms");
        Print("load_quoted_ms", TimedLoad(form, quotedFolder, fileName, &messages), "ms");
        Print("quoted_file_mb", double(QFileInfo(QDir(quotedFolder).filePath(fileName)).size()) / (1024.0 * 1024.0),
              "MB");
    }
    for (const QString &m : messages)
        std::printf("# message: %s\n", qPrintable(QString(m).replace(u'\n', u' ')));
    return 0;
}

// --- the whole run --------------------------------------------------------------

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

// Runs this program on one file and passes its lines on, figures prefixed;
// returns the figures by name.
QMap<QString, double> MeasureInChild(const QString &folder, const QString &file, bool withSave, const QString &prefix)
{
    QMap<QString, double> figures;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args{QStringLiteral("--measure"), folder, file};
    if (!withSave)
        args << QStringLiteral("--no-save");
    child.start(QCoreApplication::applicationFilePath(), args);
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        std::fprintf(stderr, "feed_bench: measuring %s failed\n", qPrintable(file));
        return figures;
    }
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.isEmpty())
            continue;
        if (line.startsWith('#')) {
            std::printf("#%s%s\n", prefix.isEmpty() ? "" : qPrintable(QLatin1Char(' ') + prefix), line.mid(1).constData());
            continue;
        }
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() < 2)
            continue;
        const QString name = prefix + QString::fromUtf8(parts[0]);
        figures.insert(name, parts[1].toDouble());
        std::printf("%s %s\n", qPrintable(name), line.mid(parts[0].size() + 1).constData());
    }
    std::fflush(stdout);
    return figures;
}

const char *Verdict(bool ok)
{
    return ok ? "within" : "OUT OF BOUNDS";
}

int PrintUsage()
{
    std::fprintf(stderr, "usage: feed_bench [--lines N] [--growth M] [--no-reference] [FOLDER FILE]\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);

    if (args.value(0) == QStringLiteral("--measure") && args.size() >= 3)
        return Measure(args[1], args[2], !args.contains(QStringLiteral("--no-save")));

    long lines = 1000000;
    long growth = 5000000;
    bool reference = true;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        bool ok = true;
        if (args[i] == QStringLiteral("--lines") && i + 1 < args.size())
            lines = args[++i].toLong(&ok);
        else if (args[i] == QStringLiteral("--growth") && i + 1 < args.size())
            growth = args[++i].toLong(&ok);
        else if (args[i] == QStringLiteral("--no-reference"))
            reference = false;
        else if (args[i].startsWith(QStringLiteral("--")))
            return PrintUsage();
        else
            positional << args[i];
        if (!ok || lines < 1 || growth < 0)
            return PrintUsage();
    }
    if (positional.size() != 0 && positional.size() != 2)
        return PrintUsage();

    QTemporaryDir temp;
    const QString folder = temp.filePath(QStringLiteral("feed"));
    QDir().mkpath(folder);
    QString fileName = QStringLiteral("stop_times.txt");
    if (positional.size() == 2) {
        fileName = positional[1];
        const QString source = QDir(positional[0]).filePath(fileName);
        if (!QFileInfo(source).isFile() || !QFile::copy(source, QDir(folder).filePath(fileName))) {
            std::fprintf(stderr, "feed_bench: cannot copy %s\n", qPrintable(source));
            return 2;
        }
        const QString stops = QDir(positional[0]).filePath(QStringLiteral("stops.txt"));
        if (QFileInfo(stops).isFile() && fileName != QStringLiteral("stops.txt"))
            QFile::copy(stops, QDir(folder).filePath(QStringLiteral("stops.txt")));
    } else {
        if (!WriteStopTimes(QDir(folder).filePath(fileName), lines)
            || !WriteStops(QDir(folder).filePath(QStringLiteral("stops.txt")))) {
            std::fprintf(stderr, "feed_bench: cannot write the generated feed\n");
            return 2;
        }
        std::printf("# generated %ld data lines of stop_times.txt\n", lines);
    }

    const QMap<QString, double> main = MeasureInChild(folder, fileName, true, QString());
    if (main.isEmpty())
        return 1;

    QMap<QString, double> grown;
    if (growth > 0) {
        const QString growthFolder = temp.filePath(QStringLiteral("growth"));
        QDir().mkpath(growthFolder);
        if (!WriteStopTimes(QDir(growthFolder).filePath(QStringLiteral("stop_times.txt")), growth)) {
            std::fprintf(stderr, "feed_bench: cannot write the generated feed\n");
            return 2;
        }
        std::printf("# generated %ld data lines of stop_times.txt for the growth figures\n", growth);
        grown = MeasureInChild(growthFolder, QStringLiteral("stop_times.txt"), false, QStringLiteral("growth_"));
    }

    const double pythonMs = reference ? PythonCsvMs(QDir(folder).filePath(fileName)) : -1;
    if (pythonMs >= 0)
        Print("reference_python_csv_ms", pythonMs, "ms");

    double load = main.value(QStringLiteral("load_ms"));
    if (pythonMs > 0)
        std::printf("# load / python = %.3f (at most %.3f): %s\n", load / pythonMs, kLoadPerPython,
                    Verdict(load / pythonMs <= kLoadPerPython));
    const double peakRatio = main.value(QStringLiteral("peak_rss_mb")) / main.value(QStringLiteral("file_mb"));
    std::printf("# peak / file = %.2f (at most %.1f): %s\n", peakRatio, kPeakPerFile, Verdict(peakRatio <= kPeakPerFile));
    const double saveRatio = main.value(QStringLiteral("save_ms")) / load;
    std::printf("# save / load = %.2f (at most %.1f): %s\n", saveRatio, kSavePerLoad, Verdict(saveRatio <= kSavePerLoad));
    const double insert = main.value(QStringLiteral("insert_ms")), remove = main.value(QStringLiteral("delete_ms"));
    std::printf("# insert %.1f ms, delete %.1f ms at the top (at most %.0f each): %s\n", insert, remove, kRowCommandMs,
                Verdict(insert <= kRowCommandMs && remove <= kRowCommandMs));
    if (main.contains(QStringLiteral("load_quoted_ms")))
        std::printf("# quoted load / reload = %.2f (at most 1.5)\n",
                    main.value(QStringLiteral("load_quoted_ms")) / main.value(QStringLiteral("reload_ms")));
    if (main.contains(QStringLiteral("undo_delete_ms")))
        std::printf("# undo_delete / delete = %.2f (at most 2); undo_delete / block_delete = %.2f\n",
                    main.value(QStringLiteral("undo_delete_ms")) / remove,
                    main.value(QStringLiteral("undo_delete_ms")) / main.value(QStringLiteral("block_delete_ms")));
    if (main.contains(QStringLiteral("find_ms")))
        std::printf("# find / load = %.2f (at most 1)\n", main.value(QStringLiteral("find_ms")) / load);
    if (main.contains(QStringLiteral("replace_all_ms")))
        std::printf("# replace_all / load = %.2f (about 1); undo_replace / replace_all = %.2f\n",
                    main.value(QStringLiteral("replace_all_ms")) / load,
                    main.value(QStringLiteral("undo_replace_ms")) / main.value(QStringLiteral("replace_all_ms")));
    const double pause = main.value(QStringLiteral("load_longest_pause_ms"));
    std::printf("# longest pause of the event loop while loading %.1f ms (at most %.0f), progress shown in %.0f "
                "steps: %s\n",
                pause, kLongestPauseMs, main.value(QStringLiteral("load_progress_steps")),
                Verdict(pause <= kLongestPauseMs && main.value(QStringLiteral("load_progress_steps")) >= 2));
    if (!grown.isEmpty()) {
        const double factor = grown.value(QStringLiteral("growth_load_ms")) / load;
        std::printf("# growth: load / million-line load = %.2f (at most %.0f): %s\n", factor, kGrowthLoadFactor,
                    Verdict(factor <= kGrowthLoadFactor));
        const double grownPeak =
            grown.value(QStringLiteral("growth_peak_rss_mb")) / grown.value(QStringLiteral("growth_file_mb"));
        std::printf("# growth: peak / file = %.2f (at most %.1f): %s\n", grownPeak, kPeakPerFile,
                    Verdict(grownPeak <= kPeakPerFile));
        const double scroll = grown.value(QStringLiteral("growth_scroll_end_ms"));
        const double insertEnd = grown.value(QStringLiteral("growth_insert_end_ms"));
        const double deleteEnd = grown.value(QStringLiteral("growth_delete_end_ms"));
        std::printf("# growth: at the end scroll %.1f ms, insert %.1f ms, delete %.1f ms (at most %.0f each, as the "
                    "million-line table): %s\n",
                    scroll, insertEnd, deleteEnd, kRowCommandMs,
                    Verdict(scroll <= kRowCommandMs && insertEnd <= kRowCommandMs && deleteEnd <= kRowCommandMs));
        const double pauseGrown = grown.value(QStringLiteral("growth_load_longest_pause_ms"));
        std::printf("# growth: longest pause of the event loop while loading %.1f ms (at most %.0f): %s\n", pauseGrown,
                    kLongestPauseMs, Verdict(pauseGrown <= kLongestPauseMs));
    }
    return 0;
}
