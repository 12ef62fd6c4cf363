// What the map draws, in world coordinates, made once from the feed's
// reading: the stops, the lines (shapes, or each route's stops joined where
// the feed has no shapes) cut into short runs with their bounds so that a
// view draws only what it shows, and the places of the checker's findings.
#pragma once

#include "check/finding.h"
#include "feed/feed_reading.h"
#include "map/projection.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace map {

// The colour of a route without route_color, as 0xRRGGBB.
inline constexpr uint32_t kDefaultLineColour = 0x1f5fbf;

class MapScene
{
public:
    enum class StopKind : uint8_t { Pole, Station, Other };
    struct Line
    {
        int route = -1;         // -1 for a shape no trip uses
        uint32_t colour = kDefaultLineColour;
        bool dashed = false;    // a route's stops joined, for want of a shape
    };
    // A run of at most kRunPoints points of one line, with its bounds; runs of
    // one line share their end points.
    struct Run
    {
        int line = 0;
        int first = 0;
        int count = 0;
        World min, max;
    };
    static constexpr int kRunPoints = 64;

    MapScene() = default;
    explicit MapScene(std::shared_ptr<const feed::Reading> reading);

    const feed::Reading &Reading() const { return *m_reading; }
    std::shared_ptr<const feed::Reading> SharedReading() const { return m_reading; }

    int StopCount() const { return int(m_stopPos.size()); }
    bool HasPosition(int stop) const { return m_hasPos[size_t(stop)]; }
    World StopPos(int stop) const { return m_stopPos[size_t(stop)]; }
    StopKind Kind(int stop) const { return m_kind[size_t(stop)]; }
    // Moves a stop (a drag), until the feed is read again.
    void MoveStop(int stop, World to);

    const std::vector<Line> &Lines() const { return m_lines; }
    const std::vector<Run> &Runs() const { return m_runs; }
    const std::vector<World> &Points() const { return m_points; }

    // The bounds of the stops shown that have a position; false when none has.
    bool StopBounds(World &min, World &max) const;

    // Which routes show: all of them, or those chosen. A stop shows when a
    // route shown stops there (or at one of its poles); without a choice,
    // every stop shows.
    void ShowRoutes(const std::vector<int> &routes);
    bool AllRoutesShown() const { return m_routeShown.empty(); }
    bool RouteShown(int route) const { return m_routeShown.empty() || (route >= 0 && m_routeShown[size_t(route)]); }
    bool StopShown(int stop) const { return m_stopShown.empty() || m_stopShown[size_t(stop)]; }
    bool LineShown(const Line &line) const { return m_routeShown.empty() || RouteShown(line.route); }

    // The place a finding names: a stop's record in stops.txt, the stop of
    // a record of stop_times.txt, or a point of shapes.txt.
    std::optional<World> PlaceOf(const check::Finding &finding) const;
    // Rings where findings are.
    void SetFindings(const std::vector<check::Finding> &findings);
    const std::vector<World> &FindingPlaces() const { return m_findingPlaces; }
    // The place of the finding chosen on the findings page, set apart from the other rings.
    void ChoosePlace(std::optional<World> place) { m_chosenPlace = place; }
    const std::optional<World> &ChosenPlace() const { return m_chosenPlace; }

    // The stop shown nearest to screen within radius pixels; -1 when none.
    int StopAt(const Viewport &view, QPointF screen, double radius) const;

private:
    void AddLine(const Line &line, const std::vector<World> &points);

    std::shared_ptr<const feed::Reading> m_reading = std::make_shared<feed::Reading>();
    std::vector<World> m_stopPos;
    std::vector<uint8_t> m_hasPos;
    std::vector<StopKind> m_kind;
    std::vector<Line> m_lines;
    std::vector<Run> m_runs;
    std::vector<World> m_points;
    std::vector<int32_t> m_shapeRecordPoint;   // by shapes.txt record: the point, -1
    std::vector<uint8_t> m_routeShown;
    std::vector<uint8_t> m_stopShown;
    std::vector<World> m_findingPlaces;
    std::optional<World> m_chosenPlace;
};

// route_color as 0xRRGGBB; kDefaultLineColour when it is not six hex digits.
uint32_t RouteColour(const QString &color);

} // namespace map
