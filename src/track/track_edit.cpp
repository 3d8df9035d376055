// The drive-line editor's operations on the track model: adding drive-line points and sectors,
// putting points and sector corners on the ground, and the pit paths' spline tangents.

#include "track/course.h"
#include "track/path.h"
#include "track/sector.h"
#include "track/track.h"
#include "track/track_local.h"

namespace VykVORNX {

bool Track::liftOntoGround(QmPoint3& point) const {
    float ground = 0.0f;
    if (!getGroundHeight(ground, point, VykTrack::kGroundBelow))
        return false;
    point.z = ground;
    return true;
}

VykTrack::DriveLinePoint* Track::addDriveLinePoint(float x, float y, std::size_t sectorNumber, std::size_t pathIndex) {
    VykTrack::Sector* sector = getSector(sectorNumber, 0);
    if (sector == nullptr)
        throw VykError::Error("Got null sector from id!", "Track", "addDriveLinePoint");
    VykTrack::Path* path = getPath(pathIndex);
    if (path == nullptr)
        throw VykError::Error("No path " + std::to_string(pathIndex) + " to add a point to", "Track",
                              "addDriveLinePoint");
    QmPoint3 position(x, y, 0.0f);
    liftOntoGround(position);
    auto point = std::make_unique<VykTrack::DriveLinePoint>(position);
    point->setSector(sector);
    return path->appendPoint(std::move(point));
}

VykTrack::Sector* Track::addSector(std::size_t courseIndex, std::uint32_t id, const VykScript::SECSector& record) {
    VykTrack::Course* course = getCourse(courseIndex);
    if (course == nullptr)
        throw VykError::Error("No course " + std::to_string(courseIndex) + " to add a sector to", "Track", "addSector");
    return course->addSector(record, id);
}

// Every corner takes the ground's height under it; corners off the ground keep theirs.
void Track::groundSector(VykTrack::Sector* sector) const {
    if (sector == nullptr)
        return;
    for (QmPoint3* corner : {&sector->leftWallStart, &sector->leftWallEnd, &sector->leftTrackStart,
                             &sector->leftTrackEnd, &sector->rightTrackStart, &sector->rightTrackEnd})
        liftOntoGround(*corner);
    QmPoint3 rightStart = sector->rightWallStart;
    QmPoint3 rightEnd = sector->rightWallEnd;
    liftOntoGround(rightStart);
    liftOntoGround(rightEnd);
    sector->setRightWall(rightStart, rightEnd);
}

// The tangent pair a pit path's spline starts and ends with. No table of tuned pit tangents
// exists for our tracks, so each end takes its chord: from the pit path's first point (where it
// leaves the main path) to its second, and from its last but one to its last (where it rejoins),
// each as long as its chord.
bool Track::_getSplineTangents_VORNX_Pits(std::int32_t iPath, QmPoint3& startTangent, QmPoint3& endTangent) const {
    if (iPath < kFirstPitPath || iPath > kLastPitPath)
        throw VykError::Error("Bad iPath not a pit path", "Track", "_getSplineTangents_VORNX_Pits");
    const VykTrack::Path* path = getPath(static_cast<std::size_t>(iPath));
    if (path == nullptr || path->getPoints().size() < 2)
        return false;
    const std::vector<VykTrack::DriveLinePoint*>& points = path->getPoints();
    startTangent = points[1]->getPosition() - points[0]->getPosition();
    endTangent = points.back()->getPosition() - points[points.size() - 2]->getPosition();
    return true;
}

} // namespace VykVORNX
