/*
 * Flattens a feed's reading into arrays of world coordinates that a view can walk quickly, and
 * answers questions about them. The constructor fills the stop arrays first, since a feed without
 * shapes gets its lines from those positions; the lines are then cut into runs over one shared
 * point array. The route filter is kept as flags beside this data, so changing it rebuilds no
 * geometry. Moving a stop changes its own position only: lines and finding places already computed
 * stay where they were.
 */
#include "map/map_scene.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace map {

uint32_t RouteColour(const QString &color)
{
    bool ok = false;
    // The length is tested first: "1F5FBF" gives 0x1f5fbf, while "FFF", "#00FF00" and an empty
    // text fall back to the default.
    const uint32_t value = color.size() == 6 ? color.toUInt(&ok, 16) : 0;
    return ok ? value : kDefaultLineColour;
}

MapScene::MapScene(std::shared_ptr<const feed::Reading> reading) : m_reading(std::move(reading))
{
    const feed::Reading &r = *m_reading;
    const size_t stops = r.stops.size();
    // These three run parallel to the reading's stops and share their index.
    m_stopPos.resize(stops);
    m_hasPos.resize(stops);
    m_kind.resize(stops);
    for (size_t i = 0; i < stops; ++i) {
        const feed::Stop &s = r.stops[i];
        // A stop that fails this test keeps a placeholder in m_stopPos, so m_hasPos must be asked
        // before the position is used.
        m_hasPos[i] = s.hasPosition && std::isfinite(s.lat) && std::isfinite(s.lon) && std::abs(s.lat) <= 90
                      && std::abs(s.lon) <= 180;
        if (m_hasPos[i])
            m_stopPos[i] = ToWorld(s.lat, s.lon);
        m_kind[i] = s.locationType == 0 ? StopKind::Pole : s.locationType == 1 ? StopKind::Station : StopKind::Other;
    }

    std::vector<World> points;
    if (r.hasShapes) {
        int maxRecord = 0;
        for (const feed::ShapePoint &p : r.shapePoints)
            maxRecord = std::max(maxRecord, p.record);
        // Indexed by record number, hence one slot more than the largest: points from records 2
        // and 4 give -1, -1, 0, -1, 1.
        m_shapeRecordPoint.assign(size_t(maxRecord) + 1, -1);
        for (size_t i = 0; i < r.shapePoints.size(); ++i)
            m_shapeRecordPoint[size_t(r.shapePoints[i].record)] = int32_t(i);
        for (const feed::Shape &shape : r.shapes) {
            points.clear();
            for (int i = shape.first; i < shape.first + shape.count; ++i)
                points.push_back(ToWorld(r.shapePoints[size_t(i)].lat, r.shapePoints[size_t(i)].lon));
            Line line;
            line.route = shape.route;
            line.colour = shape.route >= 0 ? RouteColour(r.routes[size_t(shape.route)].color) : kDefaultLineColour;
            AddLine(line, points);
        }
    } else {
        for (size_t route = 0; route < r.routeStops.size(); ++route) {
            points.clear();
            for (const int32_t s : r.routeStops[route]) {
                // A stop without a position is skipped, and its neighbours are joined directly.
                if (m_hasPos[size_t(s)])
                    points.push_back(m_stopPos[size_t(s)]);
            }
            Line line;
            line.route = int(route);
            line.colour = RouteColour(r.routes[route].color);
            line.dashed = true;
            AddLine(line, points);
        }
    }
}

void MapScene::AddLine(const Line &line, const std::vector<World> &points)
{
    // Such a line gets no entry at all, so an index into m_lines is not a shape or route number;
    // Line::route tells the route.
    if (points.size() < 2)
        return;
    const int index = int(m_lines.size());
    m_lines.push_back(line);
    // Run::first counts from the start of the shared m_points, whereas first in the loop counts
    // within this line.
    const int base = int(m_points.size());
    m_points.insert(m_points.end(), points.begin(), points.end());
    // Runs overlap by one point, so the line stays whole across them.
    for (size_t first = 0; first + 1 < points.size(); first += kRunPoints - 1) {
        Run run;
        run.line = index;
        run.first = base + int(first);
        // 100 points give runs of 64 and 37, the second starting at point 63 again. Exactly 64
        // points give one run, since a second would hold a single point and no segment.
        run.count = int(std::min<size_t>(kRunPoints, points.size() - first));
        run.min = run.max = points[first];
        for (int i = 1; i < run.count; ++i) {
            const World &p = points[first + size_t(i)];
            run.min = {std::min(run.min.x, p.x), std::min(run.min.y, p.y)};
            run.max = {std::max(run.max.x, p.x), std::max(run.max.y, p.y)};
        }
        m_runs.push_back(run);
    }
}

void MapScene::MoveStop(int stop, World to)
{
    if (stop < 0 || stop >= StopCount())
        return;
    m_stopPos[size_t(stop)] = to;
    // A stop that had no position gains one here and from then on can be drawn and hit.
    m_hasPos[size_t(stop)] = 1;
}

bool MapScene::StopBounds(World &min, World &max) const
{
    // While this stays false, min and max are left as the caller passed them.
    bool any = false;
    for (size_t i = 0; i < m_stopPos.size(); ++i) {
        if (!m_hasPos[i] || !StopShown(int(i)))
            continue;
        const World &p = m_stopPos[i];
        if (!any) {
            min = max = p;
            any = true;
            continue;
        }
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    return any;
}

void MapScene::ShowRoutes(const std::vector<int> &routes)
{
    // Empty vectors mean no filter, which differs from vectors full of zeros: a choice holding
    // only unknown route numbers hides every stop and route.
    m_routeShown.clear();
    m_stopShown.clear();
    const feed::Reading &r = *m_reading;
    if (routes.empty())
        return;
    m_routeShown.assign(r.routes.size(), 0);
    for (const int route : routes) {
        if (route >= 0 && size_t(route) < r.routes.size())
            m_routeShown[size_t(route)] = 1;
    }
    // Flags are only ever raised in the loop below, so it does not matter whether a station comes
    // before or after its poles.
    m_stopShown.assign(r.stops.size(), 0);
    for (size_t s = 0; s < r.stops.size(); ++s) {
        for (const int32_t route : r.RoutesAt(int(s))) {
            if (m_routeShown[size_t(route)]) {
                m_stopShown[s] = 1;
                // A pole's station shows with it.
                if (const int parent = r.stops[s].parent; parent >= 0)
                    m_stopShown[size_t(parent)] = 1;
                break;
            }
        }
    }
}

std::optional<World> MapScene::PlaceOf(const check::Finding &finding) const
{
    const feed::Reading &r = *m_reading;
    int stop = -1;
    if (finding.file == QLatin1String("stops.txt")) {
        stop = r.StopOfRecord(finding.record);
    } else if (finding.file == QLatin1String("stop_times.txt")) {
        // Record numbers index this table directly; 0 or less names no row, and a number past the
        // end finds no place.
        if (finding.record > 0 && size_t(finding.record) < r.stopTimeStop.size())
            stop = r.stopTimeStop[size_t(finding.record)];
    } else if (finding.file == QLatin1String("shapes.txt")) {
        if (finding.record > 0 && size_t(finding.record) < m_shapeRecordPoint.size()) {
            if (const int p = m_shapeRecordPoint[size_t(finding.record)]; p >= 0)
                return ToWorld(r.shapePoints[size_t(p)].lat, r.shapePoints[size_t(p)].lon);
        }
    }
    // Reads the scene's position, not the reading's, so a stop that was dragged is found where it
    // now lies.
    if (stop >= 0 && m_hasPos[size_t(stop)])
        return m_stopPos[size_t(stop)];
    return std::nullopt;
}

void MapScene::SetFindings(const std::vector<check::Finding> &findings)
{
    m_findingPlaces.clear();
    for (const check::Finding &f : findings) {
        // Findings without a place are left out, so positions in this list do not match those in
        // findings.
        if (const auto place = PlaceOf(f))
            m_findingPlaces.push_back(*place);
    }
}

int MapScene::StopAt(const Viewport &view, QPointF screen, double radius) const
{
    const World at = view.ToWorldAt(screen);
    // Pixels become world units, so the reach on the ground shrinks as the view zooms in.
    const double reach = radius / view.Scale();
    double best = std::numeric_limits<double>::max();
    int found = -1;
    for (size_t i = 0; i < m_stopPos.size(); ++i) {
        if (!m_hasPos[i] || !StopShown(int(i)))
            continue;
        const double dx = m_stopPos[i].x - at.x;
        const double dy = m_stopPos[i].y - at.y;
        // A cheap box test that spares most stops the squared distance.
        if (std::abs(dx) > reach || std::abs(dy) > reach)
            continue;
        const double d = dx * dx + dy * dy;
        // A pole wins over its station at the same place: it is what is dragged.
        const double biased = m_kind[i] == StopKind::Pole ? d * 0.5 : d;
        // Only the ranking is biased; the radius applies to the true distance. A pole 5 pixels
        // away (12.5) beats a station at 4 (16), but at 6 pixels (18) it loses. On a tie the lower
        // index stays.
        if (biased < best && d <= reach * reach) {
            best = biased;
            found = int(i);
        }
    }
    return found;
}

} // namespace map
