#pragma once
// What the dynamics, motion models, collision manager, AI drivers and the light tree read of the
// running track: its courses, drive paths, sectors and ground. The track singleton implements it.

#include "dynamics/core/entity.h"
#include "engine/scene/qm_point3.h"

#include <cstdint>
#include <string>

namespace VykTrack {

class Course;
class DriveLinePoint;
class Path;
class Sector;

class BaseTrackInterface : public VykDynamics::Entity {
public:
    virtual ~BaseTrackInterface() = default;

    virtual std::int32_t getId() const = 0;
    virtual std::int32_t getEntityValueA() const { return 0; }
    virtual std::int32_t getEntityValueB() const { return 0; }
    virtual const std::string& getName() const = 0;
    // Null when the index names no course or path.
    virtual Course* getCourse(std::size_t i) const = 0;
    virtual Path* getPath(std::size_t i) const = 0;
    virtual Course* getFirstCourse() const = 0;
    virtual Path* getFirstPath() const = 0;
    // Null for a path that does not exist or has no point.
    virtual DriveLinePoint* getPathStartPoint(std::size_t i) const = 0;
    // Sector i counted from 1 of a course; null when either does not exist.
    virtual Sector* getSector(std::size_t i, std::size_t course) const = 0;
    virtual std::int32_t reservedQuery(std::int32_t a, std::int32_t b, std::int32_t c) const = 0;
    // The sector of the course holding (x, y), searched from the hint; null off the course or
    // for a course that does not exist.
    virtual Sector* findSector(float x, float y, Sector* hint, std::size_t course) const = 0;
    // Ground under the point into height (ft); false where there is none. Throws when no
    // collision analyzer holds the track.
    virtual bool getGroundHeight(float& height, const QmPoint3& point, int mode) const = 0;

protected:
    BaseTrackInterface() = default;
};

} // namespace VykTrack
