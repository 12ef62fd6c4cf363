// Measures a file of a few very long lines against a file of the same size
// made of ordinary feed lines, through the main window's own handlers,
// offscreen: loading, one full repaint of the grid (the best of five),
// saving.
//
//   long_lines_bench [LINES [CHARS]]
//
// The long file has LINES lines (10) of CHARS characters (1,000,000), each
// four fields of letters and blanks; the ordinary file has as many bytes in
// lines of a stop_times.txt. Both are written into a temporary folder, where
// saving also goes. Prints one "name value unit" line per figure and the
// ratios of the long file's figures to the ordinary file's (at most 3 each).
#include "bench_support.h"

#include "forms/frm_main_form.h"
#include "platform/gui/directory_list.h"
#include "platform/gui/string_grid.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using bench::Print;
using bench::Timed;

QByteArray LongLines(int lines, int chars)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789 ";
    QByteArray text;
    text.reserve(qsizetype(lines) * (chars + 1));
    unsigned seed = 1;
    for (int l = 0; l < lines; ++l) {
        for (int c = 0; c < chars; ++c) {
            // Three commas split the line into four fields of equal length.
            if (c > 0 && c % (chars / 4) == 0 && c / (chars / 4) < 4) {
                text += ',';
                continue;
            }
            seed = seed * 1103515245u + 12345u;
            text += kLetters[(seed >> 16) % (sizeof(kLetters) - 1)];
        }
        text += '\n';
    }
    return text;
}

QByteArray OrdinaryLines(qsizetype bytes)
{
    QByteArray text = "trip_id,arrival_time,departure_time,stop_id,stop_sequence,stop_headsign,pickup_type,"
                      "drop_off_type,shape_dist_traveled,timepoint\n";
    for (int i = 0; text.size() < bytes; ++i) {
        char line[128];
        const int minutes = i % 1440;
        std::snprintf(line, sizeof line, "T%07d,%02d:%02d:00,%02d:%02d:00,S%05d,%d,,0,0,,1\n", i / 25, minutes / 60,
                      minutes % 60, minutes / 60, minutes % 60, (i * 7919) % 20000, i % 25 + 1);
        text += line;
    }
    text.truncate(bytes);
    return text;
}

struct Figures
{
    double load = 0, repaint = 0, save = 0;
};

Figures Measure(TForm1 &form, const QString &folder, const QString &name, const QByteArray &bytes, QStringList &messages)
{
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "long_lines_bench: cannot write %s\n", qPrintable(file.fileName()));
        std::exit(2);
    }
    file.close();
    form.dir1->setDirectory(folder);
    form.cmb_filename->setCurrentIndex(form.cmb_filename->findText(name));
    Figures f;
    f.load = Timed("load", [&] { form.cmb_filenameChange(form.cmb_filename); }, &messages);
    // The best of five, as one repaint takes only milliseconds and the
    // machine's load moves it by as much.
    f.repaint = 1e300;
    for (int i = 0; i < 5; ++i)
        f.repaint = std::min(f.repaint, Timed("repaint", [&] { form.grid1->RepaintNow(); }));
    f.save = Timed("save", [&] { form.btn_saveClick(form.btn_save); }, &messages);
    return f;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 10;
    const int chars = argc > 2 ? std::atoi(argv[2]) : 1000000;
    if (lines < 1 || chars < 8) {
        std::fprintf(stderr, "usage: long_lines_bench [LINES [CHARS]]\n");
        return 2;
    }

    QTemporaryDir temp;
    TForm1 form;
    form.show();
    QCoreApplication::processEvents();

    QStringList messages;
    const QByteArray longText = LongLines(lines, chars);
    const Figures ordinary =
        Measure(form, temp.filePath(QStringLiteral("ordinary")), QStringLiteral("stop_times.txt"),
                OrdinaryLines(longText.size()), messages);
    const Figures longer =
        Measure(form, temp.filePath(QStringLiteral("long")), QStringLiteral("stop_times.txt"), longText, messages);

    Print("file_mb", double(longText.size()) / (1024.0 * 1024.0), "MB");
    Print("ordinary_load_ms", ordinary.load, "ms");
    Print("ordinary_repaint_ms", ordinary.repaint, "ms");
    Print("ordinary_save_ms", ordinary.save, "ms");
    Print("long_load_ms", longer.load, "ms");
    Print("long_repaint_ms", longer.repaint, "ms");
    Print("long_save_ms", longer.save, "ms");
    std::printf("# long / ordinary: load %.2f, repaint %.2f, save %.2f (at most 3 each)\n", longer.load / ordinary.load,
                longer.repaint / ordinary.repaint, longer.save / ordinary.save);
    for (const QString &m : messages)
        std::printf("# message: %s\n", qPrintable(QString(m).replace(u'\n', u' ')));
    return 0;
}
