#pragma once
// The drive-line editor's point editing on a track's first drive line: the current point,
// stepping round the ring, adding a point after the current one and deleting it, typed
// velocities and point positions, the texts its HUD shows, and writing the drive lines back to
// their driving-path file.
//
// Added points are numbered one above the highest number on the line, so no two points share a
// number. The last point of a line is never deleted. Typed numbers are read whole: a velocity
// that is no number, or outside 0 to 1,000 mph, is refused and the point keeps its own; a point
// position that is no number or out of range selects the first point. Saving writes every drive
// line of the track through a temporary file renamed over the old one, and never an empty file.

#include "engine/scene/qm_point3.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace VykTrack {
class Course;
class DriveLinePoint;
class Path;
}
namespace VykScript {
class DrivingPathData;
}

namespace VykVORNX {

class DriveLineEditing {
public:
    static constexpr float kNewPointVelocity = 50.0f;  // ft/s
    static constexpr double kHighestTypedMph = 1000.0;

    // The ground height under a point (ft); false where there is none.
    using GroundHeight = std::function<bool(float& height, const QmPoint3& from)>;

    DriveLineEditing(VykTrack::Path& path, const VykTrack::Course* course, GroundHeight ground);

    VykTrack::DriveLinePoint* getCurrentPoint() const { return _current; }
    void select(VykTrack::DriveLinePoint* point) { _current = point; }
    void selectNext();
    void selectPrevious();
    // A point halfway to the next one, on the ground, in the course sector holding it, at
    // 50 ft/s; false (nothing changed) where no sector holds it.
    bool addPoint();
    // False for the last point of the line.
    bool deletePoint();
    // A velocity typed in mph; false when refused.
    bool setVelocity(const std::string& typed);
    // A position in the line's point list typed as a whole number.
    void setPointNumber(const std::string& typed);

    // The HUD's texts of the current point.
    std::string numberText() const;
    std::string positionText() const;
    int sectorIndex() const;  // -1 without a sector
    std::string velocityText() const;
    std::string straightText() const;

    // The track's drive lines as a driving-path record, the header taken from `original`.
    static VykScript::DrivingPathData toDrivingPathData(const std::vector<VykTrack::Path*>& paths,
                                                        const VykScript::DrivingPathData& original);
    // Writes the record to the file; false (old file untouched) when it has no readable form or
    // cannot be written.
    static bool saveDrivingPaths(const VykScript::DrivingPathData& data, const std::string& fileName);

private:
    VykTrack::Path& _path;
    const VykTrack::Course* _course;
    GroundHeight _ground;
    VykTrack::DriveLinePoint* _current = nullptr;
};

} // namespace VykVORNX
