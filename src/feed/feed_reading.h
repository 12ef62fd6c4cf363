// The feed as the views read it (the map, and what else shows the feed's
// content rather than its rows): stops, routes, trips, which stops each trip
// passes and the shapes, read once into compact arrays. It needs no widget,
// and reads the feed as the checker does: a folder with its changed folder
// laid over it, or a zip, with the open table's unsaved text in place of its
// file.
#pragma once

#include "check/feed_source.h"
#include "check/id_table.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace feed {

struct Stop
{
    QString id;
    QString name;
    double lat = 0;
    double lon = 0;
    bool hasPosition = false;   // both coordinates are numbers
    int locationType = 0;       // 0 for a pole (or an empty value), 1 for a station
    int parent = -1;            // the parent_station's index; -1 for none or an unknown one
    int record = 0;             // its record in stops.txt (the header is 0)
};

struct Route
{
    QString id;
    QString shortName;
    QString longName;
    QString color;   // route_color as written (six hex digits), empty when none
    // The name shown for it: short and long name, or the id without either.
    QString Label() const;
};

struct ShapePoint
{
    double lat = 0;
    double lon = 0;
    int record = 0;   // its record in shapes.txt
};

struct Shape
{
    QString id;
    int first = 0;    // its points are points[first, first + count), in shape_pt_sequence order
    int count = 0;
    int route = -1;   // the route of the first trip that uses it; -1 when no trip does
};

class Reading
{
public:
    std::vector<Stop> stops;
    std::vector<Route> routes;
    std::vector<Shape> shapes;
    std::vector<ShapePoint> shapePoints;
    // Trips by index: their ids, routes (-1 when unknown) and shapes (-1).
    check::IdTable tripIds;
    std::vector<int32_t> tripRoute;
    std::vector<int32_t> tripShape;
    // Per route, the stops of its trip with the most stops, in stop_sequence
    // order; empty for a route without trips.
    std::vector<std::vector<int32_t>> routeStops;
    // Per stop_times.txt record (index 0 is the header), the stop it names;
    // -1 when unknown.
    std::vector<int32_t> stopTimeStop;
    bool hasShapes = false;   // shapes.txt holds a point

    int StopIndex(QByteArrayView id) const { return m_stopIds.Find(id); }
    int RouteIndex(QByteArrayView id) const { return m_routeIds.Find(id); }
    // The routes whose trips stop at stop, ascending.
    std::vector<int32_t> RoutesAt(int stop) const;
    // The stop a record of stops.txt holds; -1 when none.
    int StopOfRecord(int record) const;

    friend bool Read(const check::FeedSource &source, Reading &reading, QString &error);

private:
    check::IdTable m_stopIds;
    check::IdTable m_routeIds;
    std::vector<int32_t> m_stopRouteBegin;   // stop s's routes are m_stopRoutes[begin[s], begin[s+1])
    std::vector<int32_t> m_stopRoutes;
    std::vector<int32_t> m_recordStop;        // by stops.txt record
};

// Reads the feed's stops, routes, trips, stop_times and shapes. A file that
// is missing or cannot be read as text leaves its part empty; false (with a
// Japanese error) only when stops.txt is there and cannot be read.
bool Read(const check::FeedSource &source, Reading &reading, QString &error);

// Opens path (a folder or a zip) as the user now has it, with unsaved holding
// file texts that take the place of the files of those names, and reads it.
// False with a Japanese error when it cannot be read.
bool ReadFeed(const QString &path, const std::map<QString, QByteArray> &unsaved, Reading &reading, QString &error);

} // namespace feed
