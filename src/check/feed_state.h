// What the checker remembers of a feed between files: the ids each file
// defines (with where they were defined and whether anything uses them) and
// the findings so far.
#pragma once

#include "check/id_table.h"
#include "check/schema.h"
#include "check/sink.h"

#include <QString>

#include <array>
#include <vector>

namespace check {

struct EntityTable
{
    IdTable ids;
    std::vector<int32_t> line;     // line that defined each id first
    std::vector<int32_t> record;
    std::vector<uint8_t> used;
    std::vector<qsizetype> offset;  // where the defining row's bytes begin in its file's text; -1 unknown
    bool available = false;        // its file was read: references are checked against it
    QString file;                  // the file that defines them, for messages
    int column = -1;               // the column of their key in that file

    void Reserve(qsizetype count)
    {
        ids.Reserve(count);
        line.reserve(size_t(count));
        record.reserve(size_t(count));
        used.reserve(size_t(count));
        offset.reserve(size_t(count));
    }
    // Adds id defined at line/record; returns its number, sets added.
    int Define(QByteArrayView id, int atLine, int atRecord, bool &added, qsizetype atOffset = -1)
    {
        const int n = ids.Insert(id, &added);
        if (added) {
            line.push_back(atLine);
            record.push_back(atRecord);
            used.push_back(0);
            offset.push_back(atOffset);
        }
        return n;
    }
};

using EntityTables = std::array<EntityTable, size_t(Kind::Count)>;

// The rule a reference to an unknown id of kind breaks.
Rule UnknownRule(Kind kind);

} // namespace check
