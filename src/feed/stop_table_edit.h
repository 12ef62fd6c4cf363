// Stops placed on the map and removed from it, written into stops.txt's
// table as one step of its history each: the row after the table's last,
// with the columns it needs added (location_type, parent_station, zone_id),
// or the stop's row taken out.
#pragma once

#include <QString>

class TableDocument;

namespace feed {

struct StopRow
{
    QString id;
    QString name;
    QString zone;          // empty: no zone_id written
    QString parent;        // parent_station's id; empty for none
    int locationType = 0;
    double lat = 0;
    double lon = 0;
};

// The stop's row added to stops.txt's table as one recorded step named
// text; false with a Japanese error (an id the table has, no stop_id column).
bool AddStopRow(TableDocument &doc, const StopRow &stop, const QString &text, QString &error);

// The row of stop id taken out as one recorded step; false with a Japanese
// error when the table has no such row.
bool RemoveStopRow(TableDocument &doc, const QString &id, const QString &text, QString &error);

// The table's row whose stop_id is id; 0 when none.
int RowOfStopId(const TableDocument &doc, const QString &id);

} // namespace feed
