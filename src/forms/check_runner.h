// Runs the built-in feed checker on a thread of its own and writes its report,
// so the window keeps answering while a big feed is read. What the thread
// learns comes back to the runner's thread as queued signals: progress while
// it works, the whole result at the end.
#pragma once

#include "check/checker.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <thread>

class CheckRunner : public QObject
{
    Q_OBJECT
public:
    explicit CheckRunner(QObject *parent = nullptr);
    // Stops a running check and waits for its thread.
    ~CheckRunner() override;

    // Checks path (a feed folder or a zip) and writes the report to
    // reportPath (nothing is written when it is empty or the check was
    // cancelled). False, and nothing starts, while a check still runs.
    // unsaved: texts of files that take the place of the saved ones (the
    // table's edits, after a mend made on it).
    bool Start(const QString &path, const QString &reportPath, const check::Options &options = {},
               std::map<QString, QByteArray> unsaved = {});
    bool Running() const { return m_running; }
    // Asks the running check to stop; Finished still comes, with the status
    // Cancelled.
    void Cancel();

    struct Outcome
    {
        check::Result result;
        QString reportPath;    // where the report went; empty when none was written
        QString reportError;   // why it could not be written (Japanese); empty when it was
        QStringList unsaved;   // the files read from the table's edits, not from the disk
    };

signals:
    // percent from 0 to 100 and what the checker is doing, in Japanese.
    void Progress(int percent, const QString &stage);
    void Finished(std::shared_ptr<const CheckRunner::Outcome> outcome);

private:
    void Join();

    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
    bool m_running = false;
};
