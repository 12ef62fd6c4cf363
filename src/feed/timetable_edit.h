// Times written into stop_times.txt's table: the rows a timetable edit
// changes, found by trip_id and stop_sequence (the table may hold rows the
// feed's reading skipped), recorded in one step of the table's history.
#pragma once

#include <QString>

#include <vector>

class CellsStep;
class TableDocument;

namespace feed {

class Reading;

struct TimeChange
{
    QString tripId;
    int sequence = 0;
    int arrival = -1;     // new seconds; -1 leaves the field as it is
    int departure = -1;
};

// The changes that move rows (indices into reading.stopTimes) by delta
// seconds, arrival and departure together.
std::vector<TimeChange> MovedRows(const Reading &reading, const std::vector<int> &rows, int delta);

// Writes the changes into doc (stop_times.txt) and records each cell's text
// before in step. False with a Japanese error when the table lacks a field
// or a row; nothing is changed then.
bool ApplyTimeChanges(TableDocument &doc, const std::vector<TimeChange> &changes, CellsStep &step, QString &error);

} // namespace feed
