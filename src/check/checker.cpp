// The checker's entry: decides what the path is and runs the rules over it.
#include "check/checker.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace check {

Result CheckFeed(const QString &path, const Options &options, const ProgressFn &progress,
                 const std::atomic<bool> *cancel)
{
    (void)options;
    (void)progress;
    (void)cancel;
    QElapsedTimer clock;
    clock.start();
    Result result;
    result.path = path;
    const QFileInfo info(path);
    result.zip = info.isFile();
    if (!info.exists()) {
        result.status = Result::Status::Unreadable;
        result.failure = QStringLiteral("×%1 が見つかりません。").arg(path);
    }
    result.elapsedMs = clock.elapsed();
    return result;
}

} // namespace check
