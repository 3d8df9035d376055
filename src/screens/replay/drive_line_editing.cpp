/*
 * Edits one drive line through a current point that stepping, adding, deleting and typing a
 * position all move. The path holds the points, and this class keeps only a bare pointer to one of
 * them, so each edit that removes or adds a point must also leave that pointer on a live one. The
 * text getters read the current point afresh and have an answer for when there is none. Saving is
 * separate and static: the paths are first gathered into a record, which is then written to a
 * file.
 */
#include "screens/replay/drive_line_editing.h"

#include "files/resources/driving_path_descriptor.h"
#include "files/scripts/driving_path_data.h"
#include "track/course.h"
#include "track/drive_line_point.h"
#include "track/path.h"
#include "track/sector.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace VykVORNX {

namespace {

std::string defaultFormat(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

} // namespace

DriveLineEditing::DriveLineEditing(VykTrack::Path& path, const VykTrack::Course* course, GroundHeight ground)
    : _path(path), _course(course), _ground(std::move(ground)) {
    // An empty line has no current point; the other methods test for null before they use it.
    _current = _path.getPoints().empty() ? nullptr : _path.getPoints().front();
}

void DriveLineEditing::selectNext() {
    if (_current != nullptr && _current->getNext() != nullptr)
        _current = _current->getNext();
}

void DriveLineEditing::selectPrevious() {
    if (_current != nullptr && _current->getPrevious() != nullptr)
        _current = _current->getPrevious();
}

bool DriveLineEditing::addPoint() {
    if (_current == nullptr || _current->getNext() == nullptr || _course == nullptr)
        return false;
    const QmPoint3& a = _current->getPosition();
    const QmPoint3& b = _current->getNext()->getPosition();
    // Points at (0, 0, 0) and (10, 100, 2) give (5, 50, 1). The averaged height stands only where
    // the ground probe, which starts at z = -300, finds nothing.
    QmPoint3 m((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f);
    float height = 0.0f;
    if (_ground && _ground(height, QmPoint3(m.x, m.y, -300.0f)))
        m.z = height;
    // Looked up before the point is created, so a failure leaves the line unchanged and nothing to
    // free.
    VykTrack::Sector* sector = _course->findSector(m, nullptr);
    if (sector == nullptr)
        return false;
    // One above the highest number on the line: the line's count plus one repeats a number
    // once a point has been deleted.
    std::uint32_t highest = 0;
    // With points 1, 2, 3, 4 and number 2 deleted, the count plus one would give 4 again; the
    // highest plus one gives 5.
    for (const VykTrack::DriveLinePoint* p : _path.getPoints())
        highest = std::max(highest, p->getId());
    auto* point = new VykTrack::DriveLinePoint(highest + 1, m);
    point->setSector(sector);
    point->setTargetVelocity(kNewPointVelocity);
    _path.insertPointAfter(_current, point);
    _current = point;
    return true;
}

bool DriveLineEditing::deletePoint() {
    if (_current == nullptr || _path.getPoints().size() <= 1)
        return false;  // a line keeps its last point: the editor would go on with a deleted one
    // The returned point replaces the selection at once, since the old pointer must not be used
    // after the removal.
    _current = _path.removePoint(_current);
    return true;
}

bool DriveLineEditing::setVelocity(const std::string& typed) {
    const char* text = typed.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it, so an older ERANGE would refuse a
    // good number.
    errno = 0;
    const double mph = std::strtod(text, &end);
    while (end != nullptr && (*end == ' ' || *end == '\t'))
        ++end;
    // "60 " passes, as trailing blanks were skipped, but "60mph" does not. The finite test is
    // needed because strtod also reads "nan" and "inf".
    if (end == text || *end != '\0' || errno == ERANGE || !std::isfinite(mph) || mph < 0.0 || mph > kHighestTypedMph)
        return false;
    if (_current != nullptr)
        _current->setTargetVelocity(float(mph) * 22.0f * 0.06666667f);  // mph to ft/s
    return true;
}

void DriveLineEditing::setPointNumber(const std::string& typed) {
    const std::vector<VykTrack::DriveLinePoint*>& points = _path.getPoints();
    if (points.empty())
        return;
    const char* text = typed.c_str();
    char* end = nullptr;
    errno = 0;
    const long k = std::strtol(text, &end, 10);
    const bool whole = end != text && *end == '\0' && errno != ERANGE;
    // The number is an index from 0, not a point's id: "2" selects the third point. Unlike a
    // velocity, it may have no trailing blank.
    _current = whole && k >= 0 && static_cast<unsigned long>(k) < points.size() ? points[std::size_t(k)] : points.front();
}

std::string DriveLineEditing::numberText() const {
    return _current != nullptr ? std::to_string(_current->getId()) : std::string();
}

std::string DriveLineEditing::positionText() const {
    if (_current == nullptr)
        return {};
    const QmPoint3& p = _current->getPosition();
    std::ostringstream out;
    out << '[' << p.x << ',' << p.y << ',' << p.z << ']';
    return out.str();
}

int DriveLineEditing::sectorIndex() const {
    if (_current == nullptr || _current->getSector() == nullptr || _course == nullptr)
        return -1;
    const auto& sectors = _course->getSectors();
    const auto it = std::find(sectors.begin(), sectors.end(), _current->getSector());
    // Sectors are compared by address, so one that belongs to another course also gives -1.
    return it == sectors.end() ? -1 : int(it - sectors.begin());
}

std::string DriveLineEditing::velocityText() const {
    return _current != nullptr ? defaultFormat(_current->getTargetVelocity() * 15.0f * 0.045454547f) : std::string();
}

std::string DriveLineEditing::straightText() const {
    if (_current == nullptr || _current->getSector() == nullptr)
        return "???";
    return _current->getSector()->isStraight ? "1" : "0";
}

VykScript::DrivingPathData DriveLineEditing::toDrivingPathData(const std::vector<VykTrack::Path*>& paths,
                                                               const VykScript::DrivingPathData& original) {
    // Only the header comes from the original, not its paths. Null paths are skipped, so later
    // records move up: the third path becomes the second record if the second is null.
    VykScript::DrivingPathData data;
    data.time = original.time;
    data.date = original.date;
    data.version = original.version;
    data.displayName = original.displayName;
    for (const VykTrack::Path* path : paths) {
        VykScript::DRPPath record;
        if (path != nullptr)
            data.paths.push_back(path->toDrivingPath(record));
    }
    return data;
}

bool DriveLineEditing::saveDrivingPaths(const VykScript::DrivingPathData& data, const std::string& fileName) {
    // The descriptor gets its own copy of the record, so the caller's stays as it was.
    const VykResource::DrivingPathDescriptor descriptor(fileName, fileName,
                                                        std::make_unique<VykScript::DrivingPathData>(data));
    return descriptor.writeFile(fileName);
}

} // namespace VykVORNX
