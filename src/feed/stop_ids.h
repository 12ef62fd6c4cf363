// The ids a stop placed on the map gets: the scheme the feed's own ids
// follow where one is plain (stations numbered "12", their poles "12_1",
// "12_2"; "S021" followed by "S022"), else a simple numbering; and its
// zone_id where the feed's zones follow its ids. Never an id the feed has.
#pragma once

#include "feed/feed_reading.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace feed {

// Whether the feed's stops hold a station (location_type 1): a stop placed
// on its own is then a station, else a pole.
bool UsesStations(const Reading &reading);

struct NewStopIds
{
    QString id;
    QString zone;          // empty where the feed's zones follow no plain scheme
    int locationType = 0;  // 1 for a station
    int parent = -1;       // into reading.stops, for a pole of a station
};

// A stop placed on its own.
NewStopIds PlanNewStop(const Reading &reading);
// A pole of station (a stop of location_type 1).
NewStopIds PlanNewPole(const Reading &reading, int station);

// The next id after ids that end in a number: the commonest prefix before
// the number, its highest number plus one, zero-padded to the width they
// all share ("S021" → "S022", "0009" → "0010"); fallback followed by 1,
// 2, ... when none ends in a number. Never one of taken.
QString NextNumberedId(const QStringList &ids, const QSet<QString> &taken, const QString &fallback = QString());

} // namespace feed
