// What the benchmarks share: printing a figure, and timing a handler of the
// real window with the message boxes it opens answered and its processor
// time and page faults shown.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <functional>

namespace bench {

inline void Print(const char *name, double value, const char *unit)
{
    std::printf("%s %.1f %s\n", name, value, unit);
    std::fflush(stdout);
}

struct Usage
{
    double userMs = 0;
    double systemMs = 0;
    long faults = 0;
};

inline Usage Now()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return {ms(u.ru_utime), ms(u.ru_stime), u.ru_minflt + u.ru_majflt};
}

// Runs action and answers every message box it opens with its default button;
// returns the wall time of action in milliseconds, including the events it
// leaves pending (layout and paint of the grid). The processor time and page
// faults of the step go to a comment line.
inline double Timed(const char *step, const std::function<void()> &action, QStringList *messages = nullptr)
{
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            if (messages)
                *messages << box->text();
            box->accept();
        }
    });
    poll.start();
    const Usage before = Now();
    QElapsedTimer clock;
    clock.start();
    action();
    QCoreApplication::processEvents();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const Usage after = Now();
    poll.stop();
    std::printf("# %s: processor %.1f ms (program %.1f, system %.1f), page faults %ld\n", step,
                after.userMs + after.systemMs - before.userMs - before.systemMs, after.userMs - before.userMs,
                after.systemMs - before.systemMs, after.faults - before.faults);
    return ms;
}

} // namespace bench
