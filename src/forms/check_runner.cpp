// The checker's thread. The thread touches nothing of the runner but the
// cancel flag; everything else it hands back through the event queue of the
// runner's thread, where it arrives in order: every progress report before the
// end.
#include "forms/check_runner.h"

#include "check/report.h"
#include "io/feed_source.h"

#include <QMetaObject>

CheckRunner::CheckRunner(QObject *parent)
    : QObject(parent)
{
}

CheckRunner::~CheckRunner()
{
    m_cancel = true;
    Join();
}

void CheckRunner::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void CheckRunner::Cancel()
{
    if (m_running)
        m_cancel = true;
}

bool CheckRunner::Start(const QString &path, const QString &reportPath, const check::Options &options,
                        std::map<QString, QByteArray> unsaved)
{
    if (m_running)
        return false;
    Join();
    m_cancel = false;
    m_running = true;
    m_thread = std::thread([this, path, reportPath, options, unsaved = std::move(unsaved)]() mutable {
        // The checker may report often; only a change of the figure or the
        // stage is worth a trip through the event queue.
        int lastPercent = -1;
        QString lastStage;
        const check::ProgressFn progress = [&](int percent, const QString &stage) {
            if (percent == lastPercent && stage == lastStage)
                return;
            lastPercent = percent;
            lastStage = stage;
            QMetaObject::invokeMethod(
                this, [this, percent, stage] { emit Progress(percent, stage); }, Qt::QueuedConnection);
        };
        auto outcome = std::make_shared<Outcome>();
        if (unsaved.empty()) {
            outcome->result = check::CheckFeed(path, options, progress, &m_cancel);
        } else {
            for (const auto &[name, bytes] : unsaved)
                outcome->unsaved << name;
            bool zip = false;
            QString error;
            io::FeedLayers layers;
            QStringList changed;
            std::unique_ptr<io::FeedSource> source = io::OpenFeedAsUserHasIt(path, zip, error, layers, changed);
            if (source) {
                source = io::WithFilesInMemory(std::move(source), std::move(unsaved));
                outcome->result = check::CheckSource(path, *source, layers, changed, zip, options, progress, &m_cancel);
            } else {
                outcome->result.path = path;
                outcome->result.status = check::Result::Status::Unreadable;
                outcome->result.failure = error;
            }
        }
        if (!reportPath.isEmpty() && outcome->result.status != check::Result::Status::Cancelled) {
            if (check::WriteReport(outcome->result, reportPath, &outcome->reportError))
                outcome->reportPath = reportPath;
        }
        // Queued to the runner: when the runner is gone first, its destructor
        // has waited for this thread and the call is dropped with it.
        QMetaObject::invokeMethod(
            this,
            [this, outcome] {
                Join();
                m_running = false;
                emit Finished(outcome);
            },
            Qt::QueuedConnection);
    });
    return true;
}
