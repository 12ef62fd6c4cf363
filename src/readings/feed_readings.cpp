#include "readings/feed_readings.h"

#include <QSet>

namespace readings {

Suggester LearnFeedReadings(const feed::Reading &reading, const Dictionary &dictionary)
{
    Suggester suggester(dictionary);
    QSet<QString> learned;
    for (const feed::Stop &stop : reading.stops) {
        if (stop.name.isEmpty() || stop.reading.isEmpty())
            continue;
        const QString key = stop.name + QLatin1Char('\t') + stop.reading;
        if (learned.contains(key))
            continue;
        learned.insert(key);
        suggester.Learn(stop.name, stop.reading);
    }
    return suggester;
}

} // namespace readings
