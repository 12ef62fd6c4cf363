/*
 * Compares two feeds, or has one feed made into a zip to publish, and turns each outcome into an
 * exit status for scripts. The feed functions do the work; the code here chooses the stream and
 * the number.
 */
#include "app/commands/compare_publish_command.h"

#include "app/commands/command_reading.h"
#include "feed/compare.h"
#include "feed/publish.h"


namespace {

void Print(std::FILE *f, const QString &text)
{
    std::fputs(text.toUtf8().constData(), f);
    std::fflush(f);
}

} // namespace

int RunCompareCommand(const QString &before, const QString &after, std::FILE *out, std::FILE *err)
{
    feed::Reading a, b;
    QString error;
    if (!feed::ReadBoth(before, after, a, b, error)) {
        Print(err, error + QLatin1Char('\n'));
        return 2;
    }
    PrintReadingNotes(a, err, QStringLiteral("旧："));
    PrintReadingNotes(b, err, QStringLiteral("新："));
    const feed::Comparison comparison = feed::CompareFeeds(a, b);
    Print(out, feed::ComparisonText(comparison));
    // The summary goes to err, so out holds the comparison text alone.
    Print(err, comparison.Summary() + QLatin1Char('\n'));
    return comparison.changes.empty() ? 0 : 1;
}

int RunPublishCommand(const QString &zipPath, const QString &path, std::FILE *out, std::FILE *err, int edition)
{
    const feed::PublishResult result = feed::PublishFeed(path, zipPath, edition);
    switch (result.outcome) {
    case feed::PublishResult::Outcome::Written: Print(out, result.message + QLatin1Char('\n')); return 0;
    case feed::PublishResult::Outcome::Refused: Print(err, result.message + QLatin1Char('\n')); return 1;
    // These three outcomes share status 2, which keeps 1 for a refusal.
    case feed::PublishResult::Outcome::Unreadable:
    case feed::PublishResult::Outcome::Checked:
    case feed::PublishResult::Outcome::Failed: Print(err, result.message + QLatin1Char('\n')); return 2;
    }
    // Every case above returns, so only an outcome outside those listed gets here.
    return 2;
}
