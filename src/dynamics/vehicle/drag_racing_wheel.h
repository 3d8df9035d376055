#pragma once
// The wheel of the drag cars: the road wheel plus the timing check. After every solved step it
// finds the timing beams that the tire's cylinder started or stopped covering, estimates when
// within the step that happened, and appends one crossing per event to the pending crossings
// (timing_beam.h). It also shapes the ground at two places behind the starting line.
//
// The tire is a cylinder in its own frame: the axle is the z axis, the faces are z = ±half width
// (face 1 at +), the wheel's forward direction is the y axis. A beam's test code: 1 parallel to
// the faces, 0 no face point inside the disc (or both ends beyond one face), 2 face 1's point
// inside, 3 face 2's, 4 both. Per step:
//   hit now, near (or untested) before   -> broken at the face crossing
//   hit before, near (or untested) now   -> connected at the face crossing
//   passed the beam line without a hit   -> broken and connected within the step (sweep)
// The step after a reset only fills the lists. Lists are fixed arrays; nothing allocates per step
// beyond the shared crossing records.

#include "collision/line_seg.h"
#include "dynamics/vehicle/wheel.h"

#include <cstdint>
#include <vector>

namespace VykDynamics {
class TimingBeam;
}

namespace VykDynamics::VehicleSubSystems {

class DragRacingWheel : public Wheel {
public:
    static constexpr int kMaxHits = 16;
    static constexpr int kMaxNearBeams = 32;
    static constexpr int kAcrossTrackTypes = 18;  // types 0..17 cross the track; 18, 19 run along it
    static constexpr float kNoCrossing = 1.1f;    // fraction meaning "not within this step"

    // One tested beam: its code and the beam's points in the two face planes (wheel frame, ft),
    // each with whether it lies on the beam's segment.
    struct BeamContact {
        TimingBeam* beam = nullptr;
        std::int32_t code = 0;
        QmPoint3 point[2];
        bool onSegment[2] = {false, false};
    };

    DragRacingWheel();

    void reset() override;
    void commitStep() override;
    bool onGroundProbed() override;

    // The tire's cylinder and frames from the wheel frame and the car's pose.
    void updateBeamGeometry();
    // The check of one step; throws VykError::ErrorMotionAbort for an out-of-range hub.
    void _performTimingCheck();

    const VykCollision::TireCylinder& getCylinder() const { return _cylinder; }
    const QmPoint3& getHubWorldPosition() const { return _beamHub; }
    const QmPoint3& getAxleWorld() const { return _beamAxle; }
    const QmPoint3& getHubWorldVelocity() const { return _velocity; }
    int getHitCount() const { return _hitCount; }
    int getNearBeamCount() const { return _nearCount; }
    bool isFirstStep() const { return _firstStep; }

private:
    QmPoint3 hubWorldVelocity() const;
    BeamContact testBeam(TimingBeam* beam, const VykMath::Matrix4x3& pose) const;
    void computeCrossing(const BeamContact& previous, const BeamContact& current, bool broken);
    float faceFraction(const BeamContact& previous, const BeamContact& current, int face, bool broken,
                       QmPoint3& point) const;
    float faceCrossingFraction(TimingBeam* beam, int face, bool broken, QmPoint3& point) const;
    void computeSweepCrossings(const BeamContact& previous, const BeamContact& current);
    void recordCrossing(TimingBeam* beam, float timeFraction, bool broken, float subStep, const QmPoint3& hitPoint);
    float timeFraction(float distanceFraction) const;
    float subStep() const;
    static const BeamContact* find(const BeamContact* list, int count, const TimingBeam* beam);
    bool crossed(const TimingBeam* beam) const;

    VykCollision::TireCylinder _cylinder;  // radius = the tire's effective radius
    QmPoint3 _beamHub;                     // ft, world
    QmPoint3 _beamAxle;                    // world
    QmPoint3 _previousBeamHub;
    VykMath::Matrix4x3 _wheelWorld;        // wheel frame (axle = z) to world
    VykMath::Matrix4x3 _previousWheelWorld;
    VykMath::Matrix4x3 _boxPose;           // world to wheel frame
    VykMath::Matrix4x3 _previousBoxPose;
    QmPoint3 _velocity;                    // ft/s, hub, world
    QmPoint3 _previousVelocity;

    BeamContact _hits[kMaxHits];
    BeamContact _nearBeams[kMaxNearBeams];
    BeamContact _previousHits[kMaxHits];
    BeamContact _previousNearBeams[kMaxNearBeams];
    int _hitCount = 0;
    int _nearCount = 0;
    int _previousHitCount = 0;
    int _previousNearCount = 0;
    bool _firstStep = true;
    std::vector<TimingBeam*> _crossedBeams;
};

} // namespace VykDynamics::VehicleSubSystems
