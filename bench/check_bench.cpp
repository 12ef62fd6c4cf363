// Measures the built-in feed checker against loading stop_times.txt in the
// real window, in one run.
//
//   check_bench FOLDER_OR_ZIP [FOLDER_WITH_STOP_TIMES]
//
// First the checker runs over the feed in a child process of its own (this
// program again, with --check-only), so that its peak memory is measured
// apart from the window's; then the window loads stop_times.txt (copied into
// a temporary folder) through its own handler, offscreen. Prints one
// "name value unit" line per figure: check_ms, check_cpu_ms,
// check_peak_rss_mb, feed_mb, load_ms, load_cpu_ms, and the ratios the
// checker is held to: check at most twice the load, peak at most three times
// the feed. The processor times say the same with less noise when other work
// shares the machine.
#include "check/checker.h"
#include "forms/frm_main_form.h"

#include "platform/gui/directory_list.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstring>

namespace {

void Print(const char *name, double value, const char *unit)
{
    std::printf("%s %.1f %s\n", name, value, unit);
    std::fflush(stdout);
}

// Processor time of this process so far, in milliseconds: on a machine busy
// with other work it moves far less than the wall clock.
double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The checker alone, with a core application only, as --check runs it.
int CheckOnly(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const double before = PeakRssMb();
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = CpuMs();
    const check::Result result = check::CheckFeed(QString::fromLocal8Bit(argv[2]));
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const double cpuMs = CpuMs() - cpuBefore;
    if (result.status != check::Result::Status::Done) {
        std::fprintf(stderr, "check_bench: %s\n", qPrintable(result.failure));
        return 2;
    }
    Print("check_ms", ms, "ms");
    Print("check_cpu_ms", cpuMs, "ms");
    Print("check_peak_rss_mb", PeakRssMb(), "MB");
    Print("check_start_rss_mb", before, "MB");
    std::printf("# findings: %lld errors, %lld warnings, %lld notes\n", result.errors, result.warnings, result.infos);
    return 0;
}

qint64 FeedBytes(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return info.size();
    qint64 total = 0;
    for (const QFileInfo &f : QDir(path).entryInfoList(QDir::Files))
        total += f.size();
    return total;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 3 && std::strcmp(argv[1], "--check-only") == 0)
        return CheckOnly(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: check_bench FOLDER_OR_ZIP [FOLDER_WITH_STOP_TIMES]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString feed = QString::fromLocal8Bit(argv[1]);
    const QString timesFolder = argc >= 3 ? QString::fromLocal8Bit(argv[2]) : feed;
    const QString stopTimes = QDir(timesFolder).filePath(QStringLiteral("stop_times.txt"));
    if (!QFileInfo(stopTimes).isFile()) {
        std::fprintf(stderr, "check_bench: no %s (give the unpacked folder as the second argument)\n",
                     qPrintable(stopTimes));
        return 2;
    }

    // The checker, in a process of its own.
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--check-only"), feed});
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        std::fprintf(stderr, "check_bench: the check failed\n");
        return 2;
    }
    const QByteArray out = child.readAllStandardOutput();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    double checkMs = -1, checkCpuMs = -1, peakMb = -1;
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() >= 2 && parts[0] == "check_ms")
            checkMs = parts[1].toDouble();
        if (parts.size() >= 2 && parts[0] == "check_cpu_ms")
            checkCpuMs = parts[1].toDouble();
        if (parts.size() >= 2 && parts[0] == "check_peak_rss_mb")
            peakMb = parts[1].toDouble();
    }
    const double feedMb = double(FeedBytes(feed)) / (1024.0 * 1024.0);
    Print("feed_mb", feedMb, "MB");

    // Loading stop_times.txt alone in the window, from a copy.
    QTemporaryDir temp;
    const QString folder = temp.filePath(QStringLiteral("feed"));
    QDir().mkpath(folder);
    if (!QFile::copy(stopTimes, QDir(folder).filePath(QStringLiteral("stop_times.txt")))) {
        std::fprintf(stderr, "check_bench: cannot copy %s\n", qPrintable(stopTimes));
        return 2;
    }
    TForm1 form;
    form.show();
    QCoreApplication::processEvents();
    form.dir1->setDirectory(folder);
    const int index = form.cmb_filename->findText(QStringLiteral("stop_times.txt"));
    if (index < 0) {
        std::fprintf(stderr, "check_bench: stop_times.txt is not offered in the file chooser\n");
        return 2;
    }
    form.cmb_filename->setCurrentIndex(index);
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->accept();
    });
    poll.start();
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = CpuMs();
    form.cmb_filenameChange(form.cmb_filename);
    QCoreApplication::processEvents();
    const double loadMs = double(clock.nsecsElapsed()) / 1e6;
    const double loadCpuMs = CpuMs() - cpuBefore;
    poll.stop();
    Print("load_ms", loadMs, "ms");
    Print("load_cpu_ms", loadCpuMs, "ms");

    std::printf("# check / load = %.2f (at most 2); in processor time %.2f\n", checkMs / loadMs,
                checkCpuMs / loadCpuMs);
    std::printf("# check peak / feed = %.2f (at most 3)\n", peakMb / feedMb);
    return 0;
}
