/*
 * Keeps a drive line in two forms that must agree: a list that owns the points, and next/previous
 * links that close them into a ring. Construction fills both from a record, and the editing
 * methods change both together before rebuilding the drawing. Sectors are bound in a separate
 * step, assignSectors, which needs a course. The record and the debug drawing are written in list
 * order, so a point's place in the list matters as well as its links.
 */
#include "track/path.h"

#include "core/error.h"
#include "core/fcad/fcad.h"
#include "track/course.h"
#include "track/track_local.h"

#include <algorithm>
#include <fstream>

namespace VykTrack {

Path::Path(const VykScript::DRPPath& record)
    : _name(record.name), _id(static_cast<std::int32_t>(record.id)), _nextId(static_cast<std::int32_t>(record.nextPath)) {
    if (record.segments.empty())
        throw VykError::Error("Path " + std::to_string(record.id) + " contains no points", "Path", "Path");
    // The destructor does not run when a constructor throws, so the points built so far are
    // deleted here before the error goes on.
    try {
        DriveLinePoint* previous = nullptr;
        for (std::size_t i = 0; i < record.segments.size(); ++i) {
            auto* point = new DriveLinePoint(static_cast<std::uint32_t>(i), record.segments[i]);
            _points.push_back(point);
            if (previous != nullptr) {
                previous->setNext(point);
                point->setPrevious(previous);
            }
            previous = point;
        }
    } catch (...) {
        for (DriveLinePoint* point : _points)
            delete point;
        throw;
    }
    // Closes the ring. A path of one point ends up linked to itself both ways.
    _points.back()->setNext(_points.front());
    _points.front()->setPrevious(_points.back());
}

// The path owns its points however they arrived, including those handed to insertPointAfter and
// appendPoint.
Path::~Path() {
    hideGeometry();
    for (DriveLinePoint* point : _points)
        delete point;
}

void Path::assignSectors(const Course& course) {
    Sector* hint = nullptr;
    for (DriveLinePoint* point : _points) {
        // Neighbouring points tend to share a sector, so each result is the hint for the next
        // search. A miss gives null: the next search starts without a hint, and setSector leaves
        // the point's binding as it was.
        hint = course.findSector(point->getPosition(), hint);
        point->setSector(hint);
    }
}

// Only the next links are checked. The result is true or an exception, never false.
bool Path::verify() const {
    for (std::size_t i = 0; i < _points.size(); ++i)
        if (_points[i]->getNext() == nullptr)
            throw VykError::Error("Path contains bad data: Point[" + std::to_string(i) + "] contains no next point",
                                  "Path", "verify");
    return true;
}

VykScript::DRPPath& Path::toDrivingPath(VykScript::DRPPath& record) const {
    record.id = static_cast<std::uint32_t>(_id);
    record.name = _name;
    record.nextPath = static_cast<std::uint32_t>(_nextId);
    // Replaces whatever segments the record held, so a used record can be passed in.
    record.segments.assign(_points.size(), VykScript::DRPSegment());
    for (std::size_t i = 0; i < _points.size(); ++i)
        _points[i]->toSegment(record.segments[i]);
    return record;
}

// Only the driving positions move; center, edges, walls and sector stay as they were.
void Path::translate(float dx, float dy, float dz) {
    for (DriveLinePoint* point : _points)
        point->position() += QmPoint3(dx, dy, dz);
}

int Path::movePoint(DriveLinePoint* point, float dx, float dy) {
    if (point == nullptr)
        return 0;
    point->position() += QmPoint3(dx, dy, 0.0f);
    rebuildGeometry();
    return 1;
}

DriveLinePoint* Path::removePoint(DriveLinePoint* point) {
    const auto it = std::find(_points.begin(), _points.end(), point);
    if (it == _points.end())
        return nullptr;
    if (_points.size() == 1)
        throw VykError::Error("A path keeps at least one point", "Path", "removePoint");
    // Read before the point is deleted, since it is both relinked and returned. With two points it
    // is also the previous one, and the survivor becomes a ring of one.
    DriveLinePoint* following = point->getNext();
    point->getPrevious()->setNext(following);
    following->setPrevious(point->getPrevious());
    _points.erase(it);
    delete point;
    rebuildGeometry();
    return following;
}

// Takes ownership of newPoint. The given point must be linked into this path, as its next point is
// used unchecked.
void Path::insertPointAfter(DriveLinePoint* point, DriveLinePoint* newPoint) {
    DriveLinePoint* oldNext = point->getNext();
    newPoint->setPrevious(point);
    newPoint->setNext(oldNext);
    point->setNext(newPoint);
    oldNext->setPrevious(newPoint);
    // The new point goes in the list just before the old next one. After the last point that is
    // the front: inserting N after C in A, B, C gives the list N, A, B, C, while the ring runs C,
    // N, A.
    const auto at = std::find(_points.begin(), _points.end(), oldNext);
    _points.insert(at, newPoint);
    rebuildGeometry();
}

// The pointer must hold a point. With one point in the list, first and last are the same and the
// two link to each other both ways.
DriveLinePoint* Path::appendPoint(std::unique_ptr<DriveLinePoint> point) {
    DriveLinePoint* added = point.release();
    if (!_points.empty()) {
        DriveLinePoint* last = _points.back();
        DriveLinePoint* first = _points.front();
        added->setPrevious(last);
        added->setNext(first);
        last->setNext(added);
        first->setPrevious(added);
    } else {
        added->setPrevious(added);
        added->setNext(added);
    }
    _points.push_back(added);
    rebuildGeometry();
    return added;
}

void Path::fcadPath(const std::string& fileName, bool closed) const {
    // Tested before the stream is created, so a path too short to draw does not touch the file.
    if (_points.size() < 2)
        return;
    DumpFile stream(fileName);
    fcadPathToStream(stream, true, true, closed);
}

// A path too short to draw writes neither header nor end, which matters when several paths share
// one stream.
void Path::fcadPathToStream(std::ostream& stream, bool writeHeader, bool writeEnd, bool closed) const {
    if (_points.size() < 2)
        return;
    const VykFcad::FCAD cad;
    if (writeHeader)
        stream << cad.header() << "\n";
    if (closed)
        _points.front()->fcad(stream);
    for (std::size_t i = 1; i < _points.size(); ++i) {
        // An open drawing leaves the first and last points unmarked: four points give three lines
        // and two markers, against four of each when closed.
        if (closed || i + 1 < _points.size())
            _points[i]->fcad(stream);
        const QmPoint3& a = _points[i - 1]->getPosition();
        const QmPoint3& b = _points[i]->getPosition();
        stream << cad.line(a.x, a.y, b.x, b.y, 9, 0) << "\n";
    }
    if (closed) {
        const QmPoint3& a = _points.back()->getPosition();
        const QmPoint3& b = _points.front()->getPosition();
        stream << cad.line(a.x, a.y, b.x, b.y, 9, 0) << "\n";
    }
    if (writeEnd)
        stream << cad.end() << "\n";
}

// The flag is set at construction and does not follow later moves. The pointers stay owned by the
// path and end with their points.
std::vector<const DriveLinePoint*> Path::getUngroundedPoints() const {
    std::vector<const DriveLinePoint*> result;
    for (const DriveLinePoint* point : _points)
        if (!point->isGrounded())
            result.push_back(point);
    return result;
}

} // namespace VykTrack
