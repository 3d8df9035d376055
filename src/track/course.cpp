/*
 * Owns a closed ring of track sectors, finds the one holding a position or a track distance, and
 * writes the course out as records, meshes, CAD drawings and text. Sector ids run from 1 in step
 * with _sectors, and both the hinted search and the distance numbering turn an id back into an
 * index. setTrackDistanceCoordinates gives the sectors their start distances and sets
 * _trackLength, so it has to run before the dumps that step along the course.
 */
#include "track/course.h"
#include "track/track_local.h"

#include "core/error.h"
#include "core/fcad/fcad.h"

#include <fstream>
#include <sstream>

namespace VykTrack {

Course::Course(const VykScript::SECSectorSet& set) : _name(set.name), _id(set.id), _nextId(set.nextSectorSet) {
    if (set.sectors.empty())
        throw VykError::Error("Sector set " + std::to_string(set.id) + " contains no sectors", "Course", "Course");
    // The destructor does not run when a constructor throws, so the sectors made so far are
    // deleted here.
    try {
        Sector* previous = nullptr;
        for (const VykScript::SECSector& record : set.sectors) {
            auto* sector = new Sector(record, static_cast<std::uint32_t>(_sectors.size() + 1), previous);
            if (previous != nullptr)
                previous->next = sector;
            _sectors.push_back(sector);
            previous = sector;
        }
    } catch (...) {
        for (Sector* sector : _sectors)
            delete sector;
        throw;
    }
    // Closes the ring; a course of one sector becomes its own next and previous.
    _sectors.back()->next = _sectors.front();
    _sectors.front()->previous = _sectors.back();
}

// Inserts between the last sector and the first, keeping the ring closed. The id must be the old
// count plus one, so 5 on a course of four; otherwise search rejects the sector as a hint.
// Distances and _trackLength are not updated, so setTrackDistanceCoordinates has to run again.
Sector* Course::addSector(const VykScript::SECSector& record, std::uint32_t id) {
    Sector* last = _sectors.back();
    auto* sector = new Sector(record, id, last);
    last->next = sector;
    sector->next = _sectors.front();
    _sectors.front()->previous = sector;
    _sectors.push_back(sector);
    return sector;
}

// Sector pointers returned by the find methods, including those kept as hints, end with the
// course.
Course::~Course() {
    for (Sector* sector : _sectors)
        delete sector;
}

// Tries the hint first, then its neighbours outwards in both directions, so a slowly moving caller
// that passes its last sector usually gets an answer in a few tests. Where sectors overlap, the
// hint can decide which one is returned.
template <class Test>
Sector* Course::search(Sector* hint, Test contains) const {
    const std::size_t n = _sectors.size();
    // Drops a hint from another course, or one whose id does not match its place. The hint is read
    // to find this out, so it must still point to a live sector.
    if (hint != nullptr && (hint->id == 0 || hint->id > n || _sectors[hint->id - 1] != hint))
        hint = nullptr;
    if (hint != nullptr) {
        if (contains(hint))
            return hint;
        const std::size_t h = hint->id - 1;
        // Both walks wrap around the ring. With five sectors and h = 1, the indexes are first
        // reached in the order 1, 2, 0, 3, 4.
        std::size_t f = h + 1 == n ? 0 : h + 1;
        std::size_t b = h == 0 ? n - 1 : h - 1;
        while (f != h && b != h) {
            if (contains(_sectors[f]))
                return _sectors[f];
            if (contains(_sectors[b]))
                return _sectors[b];
            f = f + 1 == n ? 0 : f + 1;
            b = b == 0 ? n - 1 : b - 1;
        }
    }
    for (Sector* sector : _sectors)
        if (contains(sector))
            return sector;
    return nullptr;
}

Sector* Course::findSector(const QmPoint3& point, Sector* hint) const {
    return search(hint, [&](Sector* sector) { return sector->containsPoint(point); });
}

Sector* Course::findSectorByTrackDistance(float distance, Sector* hint) const {
    return search(hint, [&](Sector* sector) { return sector->containsTrackDistance(distance); });
}

// Returns true or throws, never false. Only the next links are checked.
bool Course::verify() const {
    for (std::size_t i = 0; i < _sectors.size(); ++i)
        if (_sectors[i]->next == nullptr)
            throw VykError::Error("Sector[" + std::to_string(i) + "] contains no next sector", "Course", "verify");
    return true;
}

// Puts distance 0 at the reference point. For lengths 100, 200 and 300 with the reference 50 into
// the second sector, the starts become 450, -50 and 150, and _trackLength is 600.
void Course::setTrackDistanceCoordinates(const QmPoint3& reference) {
    _trackLength = 0.0f;
    for (Sector* sector : _sectors) {
        sector->getGeometry(false);
        _trackLength += sector->length;
    }
    // Found by position, since the distances are not numbered yet. If this fails, _trackLength has
    // already changed but the start distances have not.
    Sector* start = findSector(reference, nullptr);
    if (start == nullptr)
        throw VykError::Error("referencePoint for track distance coordinates is not within any track Sector", "Course",
                              "setTrackDistanceCoordinates");
    const std::size_t k = start->id - 1;
    // Measured as on a course numbered for the first time: from the sector's own start.
    start->startDistance = 0.0f;
    start->courseLength = 0.0f;
    const float a = start->getTrackDistance(reference);
    // Negative because the sector begins before the reference point; the part behind it is also
    // the end of the lap.
    start->startDistance = -a;
    float running = start->length - a;
    for (std::size_t i = k + 1; i < _sectors.size(); ++i) {
        _sectors[i]->startDistance = running;
        running += _sectors[i]->length;
    }
    // Sectors ahead of the start sector in the list come last in distance, so the running total
    // carries on into them.
    for (std::size_t i = 0; i < k; ++i) {
        _sectors[i]->startDistance = running;
        running += _sectors[i]->length;
    }
    // Done last and for the start sector too, whose courseLength was zeroed for the measurement
    // above.
    for (Sector* sector : _sectors)
        sector->courseLength = _trackLength;
}

VykScript::SECSectorSet& Course::toSectorSet(VykScript::SECSectorSet& set) {
    set.id = _id;
    set.name = _name;
    set.nextSectorSet = _nextId;
    // Replaces whatever sectors the caller's set held, so toRecord fills blank records.
    set.sectors.assign(_sectors.size(), VykScript::SECSector());
    for (std::size_t i = 0; i < _sectors.size(); ++i)
        _sectors[i]->toRecord(set.sectors[i]);
    return set;
}

void Course::createGeometry(QmNode* parent) {
    QmRef<QmNode> node = new QmNode();
    for (Sector* sector : _sectors) {
        // Straights and arcs get different shades so they can be told apart in the drawing.
        const float shade = sector->isStraight ? 0.3f : 1.0f;
        node->AddChild(sector->getOutlineMesh(0.0f, 0.0f, shade, 0.4f, false));
        node->AddChild(sector->getTrackMesh(shade, 0.0f, 0.0f, 0.4f, false));
    }
    parent->AddChild(node);
}

// Turns a failed lookup into an exception, so the dumps can use the result without a null check.
Sector* Course::requireSector(float distance, Sector* hint, const char* message, const char* method) const {
    Sector* sector = findSectorByTrackDistance(distance, hint);
    if (sector == nullptr)
        throw VykError::Error(message, "Course", method);
    return sector;
}

namespace {

QmPoint3 pointAt(Sector* sector, float distance, float lateral) {
    QmPoint3 point, direction;
    float heading = 0.0f;
    sector->getPointAtTrackDistance(distance, lateral, point, heading, direction);
    return point;
}

void writeLineRecord(std::ostream& stream, const QmPoint3& a, const QmPoint3& b, int colour) {
    stream << VykFcad::FCAD().line(a.x, a.y, b.x, b.y, colour, 0) << "\n";
}

} // namespace

void Course::writeTrackEdgeWallDistances(const std::string& fileName) {
    DumpFile stream(fileName);
    stream << "# Test Course by writing out distance from centerline\n"
           << "# to track edges and sector walls\n"
           << "# \n"
           << "# SecID pt TD     LW   LT   RT   RW\n"
           << "# \n";
    for (Sector* sector : _sectors)
        sector->selfCheck(stream);
}

void Course::fcadTrackWalls(const std::string& fileName) {
    DumpFile stream(fileName);
    const VykFcad::FCAD cad;
    stream << cad.header() << "\n";
    for (Sector* sector : _sectors)
        sector->writeCad(stream);
    stream << cad.end() << "\n";
}

void Course::fcadCourse(const std::string& fileName) {
    DumpFile stream(fileName);
    const VykFcad::FCAD cad;
    stream << cad.header() << "\n";
    for (Sector* sector : _sectors)
        sector->writeCadEdges(stream);
    Sector* hint = nullptr;
    // The bound keeps d + 20 short of the course end. A length of 100 draws lines from 0, 20, 40
    // and 60, the last ending at 80.
    for (float d = 0.0f; _trackLength - 20.0f - 0.01f > d; d += 20.0f) {
        Sector* first = requireSector(d, hint, "Couldn't find sector during test#1", "fcadCourse");
        const QmPoint3 p1 = pointAt(first, d, 0.0f);
        Sector* second = requireSector(d + 20.0f, first, "Couldn't find sector during test#2", "fcadCourse");
        writeLineRecord(stream, p1, pointAt(second, d + 20.0f, 0.0f), 8);
        // The next step begins where this line ended, so its lookup starts from the right sector.
        hint = second;
    }
    stream << cad.end() << "\n";
}

void Course::fcadTrackDistance(const std::string& fileName) {
    DumpFile stream(fileName);
    const VykFcad::FCAD cad;
    stream << cad.header() << "\n";
    const char* failure = "Couldn't find sector during TD test";
    // Steps beyond the course end: a length of 95 gives n = 10, whose line runs from 100 to 110.
    // The sectors must therefore answer to distances past _trackLength, or requireSector throws.
    const int n = static_cast<int>(_trackLength * 0.1f + 1.0f);
    Sector* hint = nullptr;
    for (int i = 0; i <= n; ++i) {
        const float v = 10.0f * static_cast<float>(i);
        Sector* here = requireSector(v, hint, failure, "fcadTrackDistance");
        const QmPoint3 centre = pointAt(here, v, 0.0f);
        hint = requireSector(v + 10.0f, here, failure, "fcadTrackDistance");
        writeLineRecord(stream, centre, pointAt(hint, v + 10.0f, 0.0f), 1);
        // A cross tick every 100 units of distance, twice as wide every 500: at i = 10 it spans
        // -7.5 to 7.5, at i = 50 it spans -15 to 15.
        if (i % 10 == 0) {
            const float w = i % 50 == 0 ? 15.0f : 7.5f;
            // Looked up again from hint, which has already moved on to the sector at v + 10.
            Sector* again = requireSector(v, hint, failure, "fcadTrackDistance");
            writeLineRecord(stream, pointAt(again, v, -w), pointAt(again, v, w), 1);
        }
        if (i % 50 == 0) {
            Sector* again = requireSector(v, hint, failure, "fcadTrackDistance");
            const QmPoint3 label = pointAt(again, v, 0.0f);
            std::ostringstream text;
            // A stream prints 500 as "500", where std::to_string on a float would give
            // "500.000000".
            text << v;
            stream << cad.text(text.str(), label.x + 20.0f, label.y, 1, 0) << "\n";
        }
    }
    stream << cad.end() << "\n";
}

void Course::writeSectorSet(const std::string& fileName) {
    DumpFile stream(fileName);
    // The closing brace in this text ends the group opened by the strings in names, so each name
    // must be followed by one point.
    auto point = [&](const QmPoint3& p) { stream << "P( " << p.x << "," << p.y << "," << p.z << "); } "; };
    stream << "SectorSet 0 {\n";
    for (Sector* sector : _sectors) {
        sector->getGeometry(false);
        const bool arc = !sector->isStraight;
        stream << "\tSector = {\n";
        if (arc)
            stream << "\t\tCenterPoint( " << sector->centerPoint.x << "," << sector->centerPoint.y << ","
                   << sector->centerPoint.z << ");\n";
        // The radii, names, starts and ends share one index order, from left wall to right wall; a
        // change to one array must be made in all.
        const float radii[] = {sector->leftWallRadius, sector->leftTrackRadius, sector->rightTrackRadius,
                               sector->rightWallRadius};
        const char* names[] = {"LW { ", "LT { ", "RT { ", "RW { "};
        const QmPoint3 starts[] = {sector->leftWallStart, sector->leftTrackStart, sector->rightTrackStart,
                                   sector->rightWallStart};
        const QmPoint3 ends[] = {sector->leftWallEnd, sector->leftTrackEnd, sector->rightTrackEnd, sector->rightWallEnd};
        // The arrays decay to pointers inside std::pair, which gives both pairs the same type, as
        // the braced list requires.
        for (const auto& [label, corners] : {std::pair{"\t\tStart = { ", starts}, std::pair{"\t\tEnd = { ", ends}}) {
            stream << label;
            for (int i = 0; i < 4; ++i) {
                stream << names[i];
                if (arc)
                    stream << "R = " << radii[i] << "; ";
                point(corners[i]);
            }
            stream << "};\n";
        }
        stream << "\t} // Sector\n";
    }
    stream << "} // SectorSet 0\n";
}

} // namespace VykTrack
