#pragma once
// The timing-beam check of a car body: an oriented box around the body, kept in world space
// every step, finds the beams it started or stopped touching, including lane beams it passed
// through within one step without touching them at either end, and appends a crossing record
// for each (timing_beam.h). The drag car runs it after every dynamics step.
//
// The box follows the body's pose (box axes = body axes) with its centre at an offset in body
// axes. Step length: the whole dynamics step between two checks, whatever the sub-steps.
// A change of the contact lists is always reported, also when the crossing point cannot be
// placed on a face (then at the step's start or end). Contact lists are fixed arrays of eight; the check allocates nothing but the shared crossing
// records.

#include "collision/line_seg.h"
#include "core/math/matrix4x3.h"
#include "engine/bounds/qm_box_bv.h"

#include <array>
#include <cstdint>

namespace VykDynamics {

class BaseCarInterface;
class Body;
class TimingBeam;

class BodyBeamCheck {
public:
    static constexpr int kMaxContacts = 8;

    // A beam that touches the box: its one or two hit points in box coordinates and the faces
    // (1 -x, 2 +x, 4 -y, 8 +y, 16 -z, 32 +z) they lie on.
    struct BeamContact {
        TimingBeam* beam = nullptr;
        int hitCount = 0;
        QmPoint3 hit[2];
        int face[2] = {};
    };

    BodyBeamCheck(Body& body, BaseCarInterface* car);

    // Centre (ft, body axes) and half extents (ft) of the box; also takes the body's present
    // pose as the previous one.
    void setBox(const float* centre, const float* halfExtents);
    // After a reset the next check only collects the touching beams.
    void markReset() { _resetMark = true; }
    // Runs the check over a step of stepLength (s) ending at motion time endTime (s).
    void check(float stepLength, float endTime);

    int getContactCount() const { return _currentCount; }
    const BeamContact& getContact(int i) const { return _current[std::size_t(i)]; }

private:
    void updateBox();
    void getBoxExtents(const VykMath::Matrix4x3& boxToWorld, float& minX, float& maxX, float& minZ) const;
    int testBeam(BeamContact& contact, TimingBeam* beam, const VykMath::Matrix4x3& boxToWorld,
                 const VykMath::Matrix4x3& worldToBox) const;
    int testBeamAtFraction(BeamContact& contact, VykMath::Matrix4x3& pose, TimingBeam* beam, float f,
                           float stepLength) const;
    float getCrossingFraction(const TimingBeam& beam, int face, const QmPoint3& hit, bool usePrevious) const;
    void reportBeamCrossing(const BeamContact& contact, bool broken, float length, float start,
                            const VykMath::Matrix4x3& endPose, const VykMath::Matrix4x3& startPose, float endSpeed,
                            float startSpeed);
    void passThrough(float stepLength);
    static bool holds(const std::array<BeamContact, kMaxContacts>& list, int count, const TimingBeam* beam);

    Body& _body;
    BaseCarInterface* _car;  // not owned
    QmBoxBV _box;
    float _centre[3] = {};   // ft, body axes
    VykMath::Matrix4x3 _boxToWorld, _worldToBox;
    VykMath::Matrix4x3 _prevBoxToWorld, _prevWorldToBox;
    QmPoint3 _centreVelocity, _prevCentreVelocity;  // ft/s, world
    float _bodyVelocity[3] = {}, _prevBodyVelocity[3] = {};  // ft/s, body axes
    QmPoint3 _angularVelocity, _prevAngularVelocity;  // rad/s, world
    std::array<BeamContact, kMaxContacts> _current{}, _previous{};
    int _currentCount = 0, _previousCount = 0;
    float _prevMinX = 0.0f, _prevMaxX = 0.0f, _prevMinZ = 0.0f;
    bool _resetMark = true;
    float _endTime = 0.0f;
    float _stepLength = 0.0f;
};

} // namespace VykDynamics
