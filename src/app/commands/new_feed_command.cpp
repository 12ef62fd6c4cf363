/*
 * Fills in a missing feed period, has the feed written, and lists the names of its files.
 */
#include "app/commands/new_feed_command.h"

#include <QDir>
#include <QStringList>

namespace {

void Print(std::FILE *f, const QString &text)
{
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), f);
    std::fflush(f);
}

} // namespace

int RunNewFeedCommand(const QString &folder, feed::NewFeedRequest request, std::FILE *out, std::FILE *err)
{
    // One invalid date is enough for both to be set again from today, so a lone valid start is not
    // kept.
    if (!request.start.isValid() || !request.end.isValid())
        feed::DefaultFeedPeriod(QDate::currentDate(), request.start, request.end);
    QString error;
    if (!feed::WriteNewFeed(folder, request, &error)) {
        Print(err, error);
        return 2;
    }
    QStringList names;
    // The files are built again only for their names, from the same completed request.
    for (const auto &[name, bytes] : feed::NewFeedFiles(request))
        names << name;
    Print(out, QStringLiteral("◎%1の新しいフィードをフォルダ「%2」に作りました：「%3」").arg(EditionName(request.edition), QDir::toNativeSeparators(folder), names.join(QStringLiteral("」「"))));
    return 0;
}
