/*
 * Reads a feed for the commands; a failure becomes one line on err and a false return, a success
 * prints the reading's notes there.
 */
#include "app/commands/command_reading.h"

namespace {

void Print(std::FILE *f, const QString &text)
{
    std::fputs(text.toUtf8().constData(), f);
    std::fflush(f);
}

} // namespace

void PrintReadingNotes(const feed::Reading &reading, std::FILE *err, const QString &prefix)
{
    for (const QString &note : reading.notes)
        Print(err, QStringLiteral("注意：") + prefix + note + QLatin1Char('\n'));
}

bool ReadFeedForCommand(const QString &path, feed::Reading &reading, std::FILE *err, unsigned parts)
{
    QString error;
    if (!feed::ReadFeed(path, {}, reading, error, parts)) {
        // A reader that fails without a message still gets a line naming the path.
        Print(err, (error.isEmpty() ? QStringLiteral("×%1 を読めません。").arg(path) : error) + QLatin1Char('\n'));
        return false;
    }
    PrintReadingNotes(reading, err);
    return true;
}
