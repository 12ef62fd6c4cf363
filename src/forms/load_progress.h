// Keeps the window alive while a big file loads. The status panel shows how
// far the load has come on a bar under its message, and the window's events
// run every few dozen milliseconds, so the window is drawn and its timers
// tick. The user's input is held back meanwhile and handed on once the load
// is over, as it would have come had the load let no events run: nothing can
// act on a half-loaded table.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QEvent;
class QProgressBar;
class TForm1;

class LoadProgress
{
public:
    explicit LoadProgress(TForm1 &form);
    ~LoadProgress();
    LoadProgress(const LoadProgress &) = delete;
    LoadProgress &operator=(const LoadProgress &) = delete;

    // The part of the bar that the next steps fill, in thousandths.
    void SetPart(int from, int to);
    // done of total is done in the current part. Cheap enough for every line
    // of a file: the clock is read only every few thousand calls.
    void Step(qint64 done, qint64 total)
    {
        if ((++m_calls & 4095) == 0)
            Check(done, total);
    }
    // As Step, reading the clock at once.
    void Check(qint64 done, qint64 total);

    // How long the events may wait, in milliseconds; 0 lets them run at every
    // check (for tests).
    static void SetInterval(int ms);

private:
    class HeldInput;

    TForm1 &m_form;
    QProgressBar *m_bar;
    QElapsedTimer m_clock;
    std::unique_ptr<HeldInput> m_held;
    quint64 m_calls = 0;
    int m_from = 0;
    int m_to = 1000;
};
