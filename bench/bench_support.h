// What the benchmarks share: printing a figure, and timing a handler of the
// real window with the message boxes it opens answered.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace bench {

inline void Print(const char *name, double value, const char *unit)
{
    std::printf("%s %.1f %s\n", name, value, unit);
    std::fflush(stdout);
}

// Runs action and answers every message box it opens with its default button;
// returns the wall time of action in milliseconds, including the events it
// leaves pending (layout and paint of the grid).
inline double Timed(const std::function<void()> &action, QStringList *messages = nullptr)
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
    QElapsedTimer clock;
    clock.start();
    action();
    QCoreApplication::processEvents();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    poll.stop();
    return ms;
}

} // namespace bench
