/*
 * Learns readings from the feed itself with the shared dictionary's help, then prints up to three
 * candidates for each chosen stop name as tab-separated text.
 */
#include "app/commands/suggest_readings_command.h"

#include "app/commands/command_reading.h"
#include "readings/feed_readings.h"

namespace {

void Print(std::FILE *f, const QString &text)
{
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), f);
}

} // namespace

int RunSuggestReadingsCommand(const QString &path, bool all, std::FILE *out, std::FILE *err)
{
    feed::Reading reading;
    if (!ReadFeedForCommand(path, reading, err, feed::kStops | feed::kTranslations))
        return 2;
    QString error;
    const readings::Dictionary *dictionary = readings::Dictionary::Shared(&error);
    if (!dictionary) {
        Print(err, error);
        return 2;
    }
    const readings::Suggester suggester = readings::LearnFeedReadings(reading, *dictionary);
    for (const feed::Stop &stop : reading.stops) {
        // Stops without a name are skipped even with all.
        if (stop.name.isEmpty() || (!all && !stop.reading.isEmpty()))
            continue;
        QStringList line{stop.id, stop.name};
        for (const readings::Candidate &c : suggester.Suggest(stop.name, 3))
            line << c.reading;
        // Pads to five columns: one candidate makes three fields, so two empty ones follow and the
        // columns stay aligned.
        while (line.size() < 5)
            line << QString();
        Print(out, line.join(QLatin1Char('\t')));
    }
    // Print does not flush here, so this does it once for all lines.
    std::fflush(out);
    return 0;
}
