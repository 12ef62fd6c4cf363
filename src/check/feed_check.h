// One run of the checker over one feed: the files are read in an order that
// puts every file after the files it refers to, each by its own reader
// function (feed_check_*.cpp), and the rules that need the whole feed run at
// the end.
#pragma once

#include "check/checker.h"
#include "check/entity_names.h"
#include "io/feed_source.h"
#include "check/feed_state.h"
#include "check/table_reader.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <array>
#include <map>
#include <memory>
#include <vector>

namespace check {

// Distance between two points in kilometres.
double DistanceKm(double lat1, double lon1, double lat2, double lon2);

// No bus keeps up this average between two stops (km/h).
inline constexpr double kMaxBusKmh = 120.0;

// Where the first row of each key seen stands: its line, record and the
// offset of its bytes in the file's text.
struct RowSeen
{
    int32_t line;
    int32_t record;
    qsizetype offset;
};
using RowsSeen = std::vector<RowSeen>;

class FeedCheck
{
public:
    FeedCheck(const Options &options, const ProgressFn &progress, const std::atomic<bool> *cancel);
    Result Run(const QString &path);
    // Checks a feed already opened; result holds what opening it said.
    Result Run(Result result, const io::FeedSource &source);

    // Per-file readers.
    void ReadAgency(TableReader &r);
    void ReadAgencyJp(TableReader &r);
    void ReadStops(TableReader &r);
    void ReadRoutes(TableReader &r);
    void ReadRoutesJp(TableReader &r);
    void ReadOffices(TableReader &r);
    void ReadPatterns(TableReader &r);
    void ReadCalendar(TableReader &r);
    void ReadCalendarDates(TableReader &r);
    void ReadShapes(TableReader &r);
    void ReadTrips(TableReader &r);
    void ReadStopTimes(TableReader &r);
    void ReadFrequencies(TableReader &r);
    void ReadTransfers(TableReader &r);
    void ReadFareAttributes(TableReader &r);
    void ReadFareRules(TableReader &r);
    void ReadFeedInfo(TableReader &r);
    void ReadTranslations(TableReader &r);
    void ReadTranslationsByTable(TableReader &r);
    void ReadGeneric(TableReader &r);

private:
    // Whole-feed rules, after every file is read.
    void CheckStopTimes();
    void CheckServices();
    void CheckFeedDates();
    // A weekday service that runs on national holidays, and holidays on
    // which neither the weekday nor the weekend service runs.
    void CheckHolidays();
    void CheckPlaces();
    // Before the stop times go: the routes serving each stop whose name
    // another stop shares (for the stops of one name far apart).
    void NoteRoutesAtSharedNames();
    std::vector<std::vector<int32_t>> m_routesAt;
    // Before the stop times go: for each stop, how many of its stops on
    // trips were judged against their neighbours on the trip, and how many
    // of those were far from every neighbour at a speed no bus keeps.
    void NoteFarStops();
    struct StopHops
    {
        int32_t judged = 0;
        int32_t far = 0;
        float km = 0;            // the nearest neighbour of a far stop: its distance,
        float kmh = -1;          // the speed to it (-1: no times),
        int32_t neighbour = -1;  // and its stop
    };
    std::vector<StopHops> m_stopHops;
    void CheckUnused();
    void CheckReadings();
    // A row that repeats an earlier one (see TableReader::SameAsRecordAt):
    // noted as it is met, said once per file at the end.
    void NoteRepeat(const QString &file, int line, int record, int firstLine, int firstRecord);
    void ReportRepeats(Result &result);
    struct Repeats
    {
        std::vector<std::pair<int32_t, int32_t>> records;   // every repeating row and its first
        std::vector<std::array<int32_t, 4>> shown;   // the first few: line, record, first line, first record
    };
    std::map<QString, Repeats> m_repeats;

    bool Cancelled() const { return m_cancel && m_cancel->load(std::memory_order_relaxed); }
    void Progress(qint64 doneBytes, const QString &stage);
    // Reads records with the file's reader function, reporting progress and
    // stopping when cancelled.
    template <class F>
    void ForEachRow(TableReader &r, F &&row);

    EntityTable &Table(Kind k) { return m_tables[size_t(k)]; }
    // Defines the entity r's key field names; reports a second definition.
    int DefineKey(TableReader &r, int field, Kind kind);
    // Whether entity n of kind was first defined by r's current record.
    bool DefinedHere(TableReader &r, Kind kind, int n) { return n >= 0 && Table(kind).line[size_t(n)] == r.Line(); }
    // The table of the entities the file defines by its field: named after
    // the file, available when the file has that column.
    EntityTable &DefinedBy(TableReader &r, int field, Kind kind);
    // Reports a repeated composite key (several fields joined).
    void CheckCompositeKey(TableReader &r, IdTable &seen, RowsSeen &lines,
                           const std::vector<int> &fields);
    // 「id」（name） of entity n of kind, for a message (build it only in a
    // message's function: see Sink); 「id」 while its name is unknown.
    QString Named(Kind kind, int n) const;
    // The same by its id, which may name nothing yet (then 「id」).
    QString Named(Kind kind, QByteArrayView id) const;
    // Adds a name to the set that translations may translate.
    void AddName(QByteArrayView name)
    {
        if (!name.isEmpty())
            m_names.Insert(name);
    }

    Options m_options;
    Edition m_edition = Edition::First;
    ProgressFn m_progress;
    const std::atomic<bool> *m_cancel;
    Sink m_sink;
    EntityTables m_tables;
    EntityNames m_entityNames;
    qint64 m_totalBytes = 1;
    qint64 m_doneBytes = 0;
    qint64 m_fileBytes = 0;     // size of the file being read
    QString m_stage;
    int m_lastPercent = -1;
    bool m_stopped = false;

    // Stops.
    struct StopInfo
    {
        double lat = 0;
        double lon = 0;
        double cosLat = 1;      // for distances: cos of the latitude
        int32_t line = 0;
        int32_t record = 0;
        int32_t name = -1;      // into m_stopNames
        int32_t parent = -1;    // stop number of parent_station
        int32_t zone = -1;
        int8_t locationType = 0;
        bool hasCoordinates = false;
        bool childUsed = false; // a stop whose parent this is has stop times
    };
    std::vector<StopInfo> m_stops;
    IdTable m_stopNames;
    std::vector<int32_t> m_stopNameFirst;   // first stop of each name
    int m_stopNameColumn = -1;
    int m_stopLatColumn = -1;
    int m_stopZoneColumn = -1;

    // Agencies.
    QByteArray m_timezone;       // the first agency's
    int m_timezoneLine = 0;
    int m_timezoneRecord = 0;

    // Trips.
    struct TripInfo
    {
        int32_t stopTimes = 0;
        int32_t route = -1;   // its route's index; -1 when unknown
    };
    std::vector<TripInfo> m_trips;
    bool m_tripsRead = false;

    // Stop times, compact: one entry per row.
    struct StopTimeRow
    {
        int32_t trip;
        int32_t stop;
        int32_t sequence;
        int32_t arrival;     // seconds, -1 when empty or wrong
        int32_t departure;
        float distance;      // shape_dist_traveled, -1 when empty or wrong
        int32_t line;
        int32_t record;
        uint8_t pickupType;   // 1: no boarding here
        uint8_t dropOffType;  // 1: no alighting here
        uint32_t hash;        // of the row's trimmed values, to tell a repeated row
    };
    std::vector<StopTimeRow> m_stopTimes;
    bool m_stopTimesRead = false;
    int m_stopTimesColumns[5] = {-1, -1, -1, -1, -1};   // trip_id, stop_sequence, arrival_time, stop_id, shape_dist_traveled
    QString m_stopTimesFile;
    bool m_stopTimesSorted = true;

    // Services.
    struct ServiceInfo
    {
        bool calendar = false;
        uint8_t days = 0;        // bit 0 Monday ... bit 6 Sunday
        int64_t start = 0;       // yyyymmdd
        int64_t end = 0;
        int32_t line = 0;
        int32_t record = 0;
        int32_t column = -1;
        // Where line, record and column stand: a row of calendar.txt (which
        // may still lack a period, so calendar can be false) or of
        // calendar_dates.txt.
        bool inCalendar = false;
        std::vector<std::pair<int64_t, bool>> exceptions;   // date, added
    };
    std::vector<ServiceInfo> m_services;
    int64_t m_serviceFirst = 0;   // the span any service runs in, yyyymmdd
    int64_t m_serviceLast = 0;

    // Feed info.
    int64_t m_feedStart = 0;
    int64_t m_feedEnd = 0;
    int m_feedInfoLine = 0;
    int m_feedStartColumn = -1;
    int m_feedEndColumn = -1;

    // Fares.
    bool m_fareRulesUseZones = false;
    // fare_rules.txt's rows for the fare coverage: fare, route and zones by
    // index, -1 for an empty field, -2 for an id that names nothing.
    struct FareRuleRow
    {
        int32_t fare, route, origin, destination, contains;
    };
    std::vector<FareRuleRow> m_fareRules;
    std::vector<int64_t> m_farePrice;   // by fare; -1 when not a whole number
    // Every ride of every trip priced by some rule; run before the stop
    // times go (from CheckStopTimes).
    void CheckFareCoverage();
    bool m_faresV2 = false;   // the feed has fare_leg_rules.txt
    // Some row of fare_rules.txt names a fare: a fare no rule names is then
    // unused and prices nothing (else every fare is flat).
    bool m_fareRulesNameFares = false;

    // Names that translations may translate, and readings of stop names.
    IdTable m_names;
    IdTable m_readings;          // stop names that have a ja-Hrkt translation
    // The reading of a ja-Hrkt row in field: its script.
    void CheckReadingText(TableReader &r, int field);
    // A reading of a stop name, at r's row: a name read two ways, or two
    // names that differ by a bracketed qualifier read two ways outside it, is
    // reported once per name.
    void NoteStopNameReading(TableReader &r, int field, QByteArrayView name, QByteArrayView reading);
    struct ReadingSeen
    {
        int32_t reading;   // into m_readingTexts
        int32_t line;
        int32_t record;
        int32_t name;      // into m_readNames: the exact name read so
        bool said = false;
    };
    IdTable m_readingTexts;
    IdTable m_readNames;                    // stop names read, as written
    std::vector<ReadingSeen> m_readOf;      // by m_readNames
    IdTable m_readBases;                    // the same without a qualifier
    std::vector<ReadingSeen> m_readBaseOf;  // by m_readBases
    bool m_translationsRead = false;
};

template <class F>
void FeedCheck::ForEachRow(TableReader &r, F &&row)
{
    int n = 0;
    while (r.Next()) {
        row();
        if ((++n & 0x3FFF) == 0) {
            if (Cancelled()) {
                m_stopped = true;
                return;
            }
            Progress(m_doneBytes + qint64(double(r.Pos()) / double(std::max<qsizetype>(r.Size(), 1)) * double(m_fileBytes)),
                     QString());
        }
    }
    r.End();
}

} // namespace check
