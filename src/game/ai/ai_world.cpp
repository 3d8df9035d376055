/*
 * Answers questions about the main drive line by walking its chain of points, and picks the point
 * a car drives to next. The walks end at a null link or on coming back to where they began, so
 * open and closed lines both work. They read sectors through sectorOf, which asks for the geometry
 * first and throws for a point without a sector. nextDrivelinePoint builds on these lookups and
 * the look-ahead distance, while smoothDrivelinePoints moves the track's own points and so changes
 * what later calls measure.
 */
#include "game/ai/ai_world.h"

#include "core/error.h"
#include "track/drive_line_point.h"
#include "track/path.h"
#include "track/sector.h"
#include "track/track.h"

#include <cmath>

namespace VykAi {

namespace {

using VykTrack::DriveLinePoint;
using VykTrack::Sector;

constexpr float kRadiansToDegrees = 57.29578f;

float distance(const QmPoint3& a, const QmPoint3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

QmPoint3 toPoint(const float* p) { return QmPoint3(p[0], p[1], p[2]); }

QmPoint3 unit(const QmPoint3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A vector of almost no length becomes zero instead of being divided by zero; its dot product
    // is then 0, which acosDegrees reads as 90 degrees.
    return length > 1e-6f ? QmPoint3(v.x / length, v.y / length, v.z / length) : QmPoint3(0.0f, 0.0f, 0.0f);
}

// Degrees; the argument clamped so that rounding never leaves acos's domain.
float acosDegrees(float c) {
    if (c >= 1.0f)
        return 0.0f;
    if (c <= -1.0f)
        return 180.0f;
    return std::acos(c) * kRadiansToDegrees;
}

float dot(const QmPoint3& a, const QmPoint3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
QmPoint3 minus(const QmPoint3& a, const QmPoint3& b) { return QmPoint3(a.x - b.x, a.y - b.y, a.z - b.z); }

bool isArc(const Sector& s) { return !s.isStraight; }

} // namespace

AiWorld::AiWorld() {
    // Thrown before s_instance is written. The destructor does not run for an object whose
    // constructor throws, so the first instance stays registered.
    if (s_instance != nullptr)
        throw VykError::Error("AiWorld singleton already exists", "AiWorld", "AiWorld");
    s_instance = this;
    _pointCount = getPointCount();
}

AiWorld::~AiWorld() { s_instance = nullptr; }

DriveLinePoint* AiWorld::firstPoint() {
    const VykVORNX::Track* track = VykVORNX::Track::getSingletonPtr();
    return track != nullptr ? track->getPathStartPoint(0) : nullptr;
}

Sector* AiWorld::sectorOf(const DriveLinePoint* point) {
    Sector* sector = point->getSector();
    if (sector == nullptr)
        throw VykError::Error("null Sector pointer encountered", "AiWorld", "getFirstSectorDLpoint()");
    sector->getGeometry(!sector->isPrepared());
    return sector;
}

std::int32_t AiWorld::getPointCount() {
    // Zero also means not counted yet: an instance made before the track exists counts again on a
    // later call.
    if (_pointCount == 0) {
        const VykVORNX::Track* track = VykVORNX::Track::getSingletonPtr();
        const VykTrack::Path* path = track != nullptr ? track->getFirstPath() : nullptr;
        _pointCount = path != nullptr ? std::int32_t(path->getPoints().size()) : 0;
    }
    return _pointCount;
}

DriveLinePoint* AiWorld::getFirstSectorDLpoint(std::uint32_t sectorId) {
    DriveLinePoint* start = firstPoint();
    if (start == nullptr)
        return nullptr;
    if (sectorOf(start)->id == sectorId)
        return start;
    for (DriveLinePoint* p = start->getNext(); p != nullptr && p != start; p = p->getNext())
        if (sectorOf(p)->id == sectorId)
            return p;
    // A result is therefore no proof that the sector has a point; nextDrivelinePoint compares the
    // sector itself.
    return start;
}

Sector* AiWorld::findSector(const float* position, Sector* hint) {
    const VykVORNX::Track* track = VykVORNX::Track::getSingletonPtr();
    return track != nullptr ? track->findSector(position[0], position[1], hint, 0) : nullptr;
}

DriveLinePoint* AiWorld::nearestDrivelinePoint(std::uint32_t sectorId, const float* position) {
    DriveLinePoint* first = getFirstSectorDLpoint(sectorId);
    if (first == nullptr)
        return nullptr;
    const QmPoint3 p = toPoint(position);
    DriveLinePoint* best = first;
    float bestDistance = distance(first->getPosition(), p);
    // Only the unbroken run of points from the sector's first one is searched. For a sector
    // without points this ends at once and returns the line's start. On equal distances the
    // earlier point stays.
    for (DriveLinePoint* q = first->getNext(); q != nullptr && q != first && sectorOf(q)->id == sectorId;
         q = q->getNext()) {
        const float d = distance(q->getPosition(), p);
        if (d < bestDistance) {
            best = q;
            bestDistance = d;
        }
    }
    return best;
}

DriveLinePoint* AiWorld::firstPointAfterSector(std::uint32_t a) {
    DriveLinePoint* start = firstPoint();
    if (start == nullptr)
        return nullptr;
    DriveLinePoint* p = start;
    do {
        DriveLinePoint* n = p->getNext();
        if (n == nullptr)
            return nullptr;
        const std::uint32_t c = sectorOf(p)->id;
        const std::uint32_t b = sectorOf(n)->id;
        // Looks for the step between two points whose sector ids enclose the wanted one, both ends
        // included: the step 4 to 6 matches 5, and the step 4 to 5 also matches 5 and returns a
        // point inside that sector. Where the ids fall, as from 9 to 1 at the end of a lap, ids
        // from 9 up or 1 down match.
        if (b >= c ? (c <= a && a <= b) : (a >= c || a <= b))
            return n;
        p = n;
    } while (p != start);
    return nullptr;
}

DriveLinePoint* AiWorld::firstPointOfNextSector(DriveLinePoint* point) {
    if (point == nullptr)
        return nullptr;
    const std::uint32_t id = sectorOf(point)->id;
    for (DriveLinePoint* p = point->getNext(); p != nullptr && p != point; p = p->getNext())
        if (sectorOf(p)->id != id)
            return p;
    // The whole line lies in one sector, or an open line ended first: the caller gets its own
    // point back.
    return point;
}

float AiWorld::distanceToSectorEnd(DriveLinePoint* point) {
    if (point == nullptr)
        return 0.0f;
    const std::uint32_t id = sectorOf(point)->id;
    float total = 0.0f;
    for (DriveLinePoint* p = point; p->getNext() != nullptr && p->getNext() != point; p = p->getNext()) {
        // The gap that leads into the next sector counts too: gaps of 10 and 10 inside and 15
        // across the border give 35 ft.
        total += distance(p->getPosition(), p->getNext()->getPosition());
        if (sectorOf(p->getNext())->id != id)
            break;
    }
    return total;
}

DriveLinePoint* AiWorld::nextDrivelinePoint(Sector* s, const float* position, DriveLinePoint* c, float moved) {
    // 1-2.
    if (s == nullptr)
        return nullptr;
    const QmPoint3 p = toPoint(position);
    if (c == nullptr) {
        DriveLinePoint* first = getFirstSectorDLpoint(s->id);
        // Catches the fallback to the line's first point when no point lies in this sector.
        if (first == nullptr || first->getSector() != s)
            return nullptr;
        DriveLinePoint* nearest = nearestDrivelinePoint(s->id, position);
        // The nearest point may already be behind the car, so the one after it is taken.
        return nearest != nullptr ? nearest->getNext() : nullptr;
    }
    // 3-4. The current point in another sector.
    Sector* d = sectorOf(c);
    DriveLinePoint* r = c->getNext();
    if (r == nullptr)
        return c;
    if (s != d) {
        // The current point is not in the sector just ahead, so the car moves on only if the
        // following point lies in its own sector.
        if (d != s->next)
            return r->getSector() == s ? r : c;
        const float reach = _lookAhead;  // no marker flags: neither doubled nor shortened
        return distance(c->getPosition(), p) < reach ? r : c;
    }
    // 5. The same sector.
    s->getGeometry(!s->isPrepared());
    const QmPoint3& e1 = s->leftTrackEnd;
    const QmPoint3& e2 = s->rightTrackEnd;
    // The summed distance to both corners of the sector's end shrinks as the end gets nearer, so
    // it orders car and point along the sector. A car at 200 that moved 2 ft gives 158 with a
    // look-ahead of 40, and counts as past a point at 170.
    const float m = distance(e1, p) + distance(e2, p) - _lookAhead - moved;
    const float q = distance(e1, c->getPosition()) + distance(e2, c->getPosition());
    if (isArc(*s)) {
        const QmPoint3& o = s->centerPoint;
        // On an arc, progress is the angle about the centre, measured from the left start corner.
        const QmPoint3 u = unit(minus(o, s->leftTrackStart));
        const float total = acosDegrees(dot(unit(minus(o, e1)), u));
        // The lead shrinks in share for long arcs: 40 degrees give 4, 60 give 3 and 80 give 1.6.
        const float lead = total * (total > 75.0f ? 0.02f : total > 50.0f ? 0.05f : 0.1f);
        const float a = acosDegrees(dot(unit(minus(o, p)), u)) + lead;
        const float b = acosDegrees(dot(unit(minus(o, c->getPosition())), u));
        if (a >= b)
            return r;
        // With points more than 120 ft apart, a car within 40 ft of the current one already heads
        // for the next.
        if (distance(c->getPosition(), r->getPosition()) > 3.0f * _lookAhead && distance(p, c->getPosition()) < _lookAhead)
            return r;
        // A car that moved 3 ft has to come within 10 ft of the point; one that moved 15 ft, more
        // than a lane width, switches within 55 ft.
        const float reach = moved >= _laneWidth ? moved + _lookAhead : 0.25f * _lookAhead;
        return distance(c->getPosition(), p) >= reach ? c : r;
    }
    if (m < q)
        return r;
    const float toCurrent = distance(c->getPosition(), p);
    if (moved + _lookAhead > toCurrent)
        return r;
    return c;  // no marker flag on the next point's sector
}

void AiWorld::smoothDrivelinePoints() {
    if (_pointsSmoothed)
        return;
    // A second pass would pull the points further in: from 0 towards a centre at 10, the first
    // gives 5 and another would give 7.5.
    _pointsSmoothed = true;
    DriveLinePoint* start = firstPoint();
    if (start == nullptr)
        return;
    DriveLinePoint* p = start;
    do {
        const QmPoint3& centre = p->getCenter();
        // A reference into the track's own point, so everything that reads the drive line sees the
        // new position.
        QmPoint3& at = p->position();
        at = QmPoint3((at.x + centre.x) * 0.5f, (at.y + centre.y) * 0.5f, (at.z + centre.z) * 0.5f);
        p = p->getNext();
    } while (p != nullptr && p != start);
}

} // namespace VykAi
