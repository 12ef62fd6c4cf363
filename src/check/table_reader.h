// Reading one feed file for the checker: its encoding, its header, then each
// data record with every value of a known field tested against the field's
// kind, status and references. What it finds about structure and single
// values it reports itself; the file's own rules read the checked values.
#pragma once

#include "check/feed_state.h"
#include "io/csv_reader.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <vector>

namespace check {

struct Cell
{
    enum State : uint8_t {
        Absent,   // the file has no such column
        Empty,
        Good,     // a value of the field's kind (and, for a reference, known)
        Bad,      // reported already
    };
    QByteArrayView value;   // trimmed
    State state = Absent;
    io::ParsedValue parsed;     // what a Good value means; for a number out of range, the number
    io::ValueIssue issue = io::ValueIssue::None;   // what is wrong with a Bad value
    int ref = -1;           // the entity a reference names, or -1
};

// What the pass over a file's bytes that tests their encoding finds; for a
// big file it is made beside other work (see TableReader::UseScan).
struct TextScan
{
    bool utf8 = false;         // no UTF-16 mark, and well-formed UTF-8 after any UTF-8 mark
    bool controls = false;     // control characters other than tab, CR and LF
    qsizetype lineFeeds = 0;   // LF bytes
};
TextScan ScanText(QByteArrayView bytes);

class TableReader
{
public:
    TableReader(Sink &sink, EntityTables &tables, const FileRule &rule, const QString &fileName,
                QByteArrayView bytes);

    // Checks the encoding and reads the header. False when the file cannot be
    // read as a table (what is wrong has been reported).
    bool Begin();
    // Reads the next data record that holds any value, checking its values.
    // False at the end.
    bool Next();
    // After the last record: reports a file without data rows.
    void End();
    // After the file's own reader: what is said once for the whole file
    // (line ends of more than one kind, byte order marks inside it).
    void Finish();

    // Where the current record's bytes begin in Text().
    qsizetype RecordOffset() const { return m_reader.Raw().data() - m_text.data(); }
    // Whether the record at offset of Text() holds the current record's
    // values, field for field, each trimmed: a repeat of it.
    bool SameAsRecordAt(qsizetype offset) const;
    // A hash of the current record's bytes, for telling a repeat after the
    // text has gone (cheap enough for every row of stop_times.txt; a repeat
    // it tells is one byte for byte, which SameAsRecordAt also holds).
    uint32_t RecordHash() const;

    // The scan of these same bytes, made already: Begin does not scan again.
    void UseScan(const TextScan &scan)
    {
        m_scan = scan;
        m_scanned = true;
    }
    // Marks the entities this file's references name as used.
    void SetMarksUse(bool marks) { m_marksUse = marks; }

    const Cell &operator[](int field) const { return m_cells[size_t(field)]; }
    bool HasColumn(int field) const { return field >= 0 && m_columnOf[size_t(field)] >= 0; }
    int Column(int field) const { return field >= 0 ? m_columnOf[size_t(field)] : -1; }
    QString FieldName(int field) const;
    int Line() const { return m_reader.Line(); }
    int Record() const { return m_record; }
    int DataRows() const { return m_dataRows; }
    qsizetype Pos() const { return m_reader.Pos(); }
    qsizetype Size() const { return m_text.size(); }
    // The file's text (after a byte order mark).
    QByteArrayView Text() const { return m_text; }
    // How many LF bytes Text() holds.
    qsizetype LineFeeds() const;
    const FileRule &Rule_() const { return m_rule; }
    const QString &FileName() const { return m_file; }

    // Reports at the current record, on field (-1: the whole record).
    template <class F>
    void Report(Rule rule, int field, F &&message)
    {
        if (m_sink.Take(rule))
            m_sink.Keep(rule, m_file, Line(), m_record, FieldName(field), Column(field), message());
    }
    // Reports about the whole file.
    template <class F>
    void ReportFile(Rule rule, F &&message)
    {
        if (m_sink.Take(rule))
            m_sink.Keep(rule, m_file, 0, -1, QString(), -1, message());
    }

private:
    bool CheckEncoding();
    void ReadHeader();
    void ReadPastUnclosedQuote();
    void CheckCell(int field, QByteArrayView raw);

    Sink &m_sink;
    EntityTables &m_tables;
    const FileRule &m_rule;
    QString m_file;
    QByteArrayView m_text;
    QByteArray m_decoded;        // the file's text, when it had to be decoded into UTF-8
    csv::RecordReader m_reader;
    bool m_controls = false;     // the file holds control characters somewhere
    qsizetype m_lineFeeds = -1;  // LF bytes in m_text, once counted
    TextScan m_scan;
    bool m_scanned = false;
    bool m_marksUse = false;
    bool m_stopped = false;
    int m_record = 0;
    int m_dataRows = 0;
    // Line ends after records, by kind: CR LF, LF, CR; and the first line of
    // each kind.
    std::array<qint64, 3> m_lineEnds{};
    std::array<int, 3> m_lineEndFirst{};
    // A line end of that kind ended a part of a row (fewer values than the
    // header): a line break inside a value, which no change of line ends mends.
    std::array<bool, 3> m_lineEndSplits{};
    void CountLineEnd();
    // Records that begin with a byte order mark (a file joined to another).
    qint64 m_innerMarks = 0;
    int m_innerMarkLine = 0;
    int m_innerMarkRecord = -1;
    int m_headerCount = 0;
    std::vector<int> m_columnOf;   // per field: header column or -1
    std::vector<Cell> m_cells;
    std::vector<int> m_eitherPartner;
    std::vector<uint8_t> m_notNeededSaid;   // per field: a value in a 不要 field was reported
    // Worked out from the header once, so that a record visits only what it
    // has: the fields with a column, in field order, and the pairs of
    // either-required fields of which one has a column.
    // How a value of a field is checked on the way that needs no message:
    // most values of a big file are good, and are told so by a few tests in
    // line. Anything else, and every field of a kind not named here, takes
    // CheckCell.
    enum class Quick : uint8_t { Full, Text, Id, Ref, Integer, PositiveInteger, Enum, Time };
    struct Present
    {
        int field;
        int column;
        Quick quick;
        bool emptyFull;         // an empty value is reported
        uint64_t allowed;       // Enum
        EntityTable *table;     // Ref: what the value names
    };
    struct Pair
    {
        int field;
        int other;
    };
    std::vector<Present> m_present;
    std::vector<Pair> m_eitherPairs;
    bool QuickCell(const Present &p, QByteArrayView raw);
    // The entity the last reference resolved in each field named: rows of one
    // trip follow each other, so most lookups repeat the one before. The id
    // itself is the table's own copy, so nothing is copied when it changes.
    std::vector<int> m_lastRef;
    // Per field, for each entity, the one named right after it last time:
    // the stops of a route come in the same order trip after trip, so the
    // guess mostly saves the lookup.
    std::vector<std::vector<int>> m_nextRef;
};

} // namespace check
