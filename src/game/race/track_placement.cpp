/*
 * Finds where a car should stand and which way it should face, either on the drive line, at a tow
 * vehicle's staging target or on the starting grid. The first two share one function, which
 * installTrackPlacement hooks into VORNCar; the grid function sets the car's pose directly.
 */
#include "game/race/track_placement.h"

#include "core/error.h"
#include "core/math/hermite3_bspline.h"
#include "core/math/matrix3x3.h"
#include "core/math/operations.h"
#include "game/car/vorn_car.h"
#include "track/drive_line_point.h"
#include "track/track.h"
#include "track/traffic_control.h"

namespace VykVORNX {

namespace {

constexpr float kHeadingSpan = 0.1f;  // ft between the two samples a heading is taken from

void write(const QmPoint3& from, float* position) {
    position[0] = from.x;
    position[1] = from.y;
    position[2] = from.z;
}

} // namespace

// Returns false with every output untouched when no place is found, as results are written only
// after the last call that can throw.
bool placeCarOnTrack(const VORNCar& car, int placement, int index, float* position, float& heading,
                     VykDynamics::CarPathPoint*& point, float& distance) {
    Track* track = Track::getSingletonPtr();
    TrafficControl* traffic = track != nullptr ? track->getTrafficControl() : nullptr;
    if (traffic == nullptr || position == nullptr)
        return false;
    try {
        // A car with a tow vehicle is placed relative to it. It has no drive-line point, so point
        // becomes null and distance keeps the caller's value.
        if (const VORNCar* tow = car.getTowVehicle(); tow != nullptr) {
            QmPoint3 at;
            float h = 0.0f;
            if (!traffic->getStagingTarget(tow, &car, placement, index, at, h))
                return false;
            write(at, position);
            heading = h;
            point = nullptr;
            return true;
        }
        float d = 0.0f;
        VykTrack::DriveLinePoint* reached = traffic->findZonePointAhead(&car, car.getTowedCar(), placement, index, d);
        VykMath::Hermite3BSpline* spline = reached != nullptr ? reached->getMainSpline() : nullptr;
        if (spline == nullptr)
            return false;
        // The heading is the direction between two samples on the spline: for d = 50 they lie at
        // 49.9 and 50 ft, and the car stands at the second.
        const QmPoint3 ahead = spline->getPosition(spline->getParameterAtDistance(d));
        const QmPoint3 behind = spline->getPosition(spline->getParameterAtDistance(d - kHeadingSpan));
        heading = VykMath::Operations::lineHeading(behind, ahead);
        write(ahead, position);
        point = reached;
        distance = d;
        return true;
    } catch (const VykError::Error&) {
        // A place whose drive line cannot be sampled (coincident samples) is no place: the car
        // stays where it is rather than the reset failing.
        return false;
    }
}

void installTrackPlacement() { VORNCar::trackPlacement() = &placeCarOnTrack; }

void placeOnStartingGrid(VORNCar& car, int gridSlot) {
    Track* track = Track::getSingletonPtr();
    if (track == nullptr || !track->hasStartingGrid())
        return;
    // Grid slots count from 1 and the track's points from 0, so slot 1 reads point 0.
    const QmPoint3 high = track->getStartingGridPoint(gridSlot - 1);
    const QmPoint3 low = track->getStartingGridPointLow(gridSlot - 1);
    const QmMatrix3x3 turn = track->getStartingGridOrientation(gridSlot - 1);
    VykMath::Matrix3x3 rotation;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            rotation.row(i)[j] = turn.GetEntry(i, j);
    const float start[3] = {high.x, high.y, high.z};
    const float alternate[3] = {low.x, low.y, low.z};
    // Both poses share one rotation; the car is then put at the high point.
    car.setPose(start, rotation, alternate, rotation);
    car.setPosition(start);
    car.setRotation(rotation);
}

} // namespace VykVORNX
