#pragma once
// The collision system's view of one moving thing (a car, the tow vehicle, a remote car, a
// passive body). The motion that moves it owns it, pushes its pose and velocities in through
// numbered properties every step, and reads the corrected state back; the analyzer and the
// scene object only refer to it. NonResponsiveCBody collides but is never pushed.
//
// Property ids: 0 kind (get), 1 radius, 2 object offset, 3 pose (transform; vector form: the
// translation), 4 linear velocity (body axes, ft/s), 5 angular velocity (body axes, rad/s),
// 6 inverse rotation (get), 8 step motion (get), 9 object transform, 10 box pose (get),
// 11 box pose inverse (get). Unknown ids: getters answer 0 or leave the output, setters ignore.

#include "collision/collision_hit.h"
#include "core/math/matrix4x3.h"
#include "engine/bounds/qm_box_bv.h"
#include "engine/bounds/qm_sphere_bv.h"

class QmAVObject;

namespace VykCollision {

class CollisionAnalyzer;
namespace Detection {
class LineSeg;
}

class CollisionBody {
public:
    using Callback = void (*)(CollisionBody* body, void* context);

    explicit CollisionBody(int kind);
    virtual ~CollisionBody() = default;
    CollisionBody(const CollisionBody&) = delete;
    CollisionBody& operator=(const CollisionBody&) = delete;

    virtual void setProperty(int id, float value);
    virtual float getProperty(int id) const;
    virtual void setVector(int id, const QmPoint3& value);
    virtual void getVector(int id, QmPoint3& out) const;
    virtual void setTransform(int id, const VykMath::Matrix4x3& value);
    virtual void getTransform(int id, VykMath::Matrix4x3& out) const;
    virtual void getMatrix(int id, VykMath::Matrix3x3& out) const;
    virtual void resetHistory();
    // Detaches from the old analyzer (when another) and registers with the new one.
    virtual void setAnalyzer(CollisionAnalyzer* analyzer);
    virtual void setCallback(int index, Callback function, void* context);
    virtual void onAttached() {}
    virtual void beginStep();
    virtual void endStep();
    virtual void setSweep(const QmPoint3& displacement, float sweepRadius);
    virtual void updateBoxPose();

    // The segment against the body's box (the side faces only when sidesOnly); accepted when
    // the face opposes the segment and t is not beyond hit.fraction.
    bool intersectSegment(CollisionHit& hit, const Detection::LineSeg& segment, bool sidesOnly,
                          bool allowInside);
    bool segmentHitsBox(const Detection::LineSeg& segment) const;
    // The motion of the step for a body moved by its owner: inverse(previous pose) then pose.
    void updateStepMotion();
    // The analyzer is going away: drop the link without calling it.
    void forgetAnalyzer() { _analyzer = nullptr; }

    void setSceneObject(QmAVObject* object) { _sceneObject = object; }
    QmAVObject* getSceneObject() const { return _sceneObject; }
    CollisionAnalyzer* getAnalyzer() const { return _analyzer; }
    const QmBoxBV& getBox() const { return _box; }
    // The model-space box (centre, unit axes, half extents), as the motion copies it from the
    // vehicle; the box pose follows.
    void setBox(const QmBox& box) {
        _box.GetBox() = box;
        updateBoxPose();
    }
    const QmSphereBV& getSweepSphere() const { return _sweepSphere; }
    const QmPoint3& getSweepVelocity() const { return _sweepVelocity; }
    const QmPoint3& getSweptCentre() const { return _sweptCentre; }
    float getSweptRadius() const { return _sweptRadius; }
    int getKind() const { return _kind; }
    int getRegistryIndex() const { return _registryIndex; }

protected:
    int _kind;
    int _registryIndex = -1;
    QmAVObject* _sceneObject = nullptr;
    CollisionAnalyzer* _analyzer = nullptr;
    VykMath::Matrix4x3 _pose;
    VykMath::Matrix4x3 _prevPose;
    VykMath::Matrix4x3 _stepMotion;
    VykMath::Matrix4x3 _objectTransform;
    VykMath::Matrix3x3 _invRotation;
    QmPoint3 _objectOffset;
    bool _hasObjectTransform = false;
    VykMath::Matrix4x3 _hitPose;
    VykMath::Matrix4x3 _hitMotion;
    QmBoxBV _box;
    VykMath::Matrix4x3 _boxPose;
    VykMath::Matrix4x3 _boxPoseInverse;
    float _radius = 0.0f;  // ft
    QmSphereBV _sweepSphere;
    QmPoint3 _sweptCentre;
    float _sweptRadius = 0.0f;
    QmPoint3 _sweepVelocity;  // ft/s, world
    QmPoint3 _bVel;           // ft/s, body axes
    QmPoint3 _prevBVel;
    QmPoint3 _bRVel;          // rad/s, body axes
    QmPoint3 _prevBRVel;
    int _isHit = 0;           // 0 none, 1 hit, 2 advanced without a hit
    Callback _stepEndCallback = nullptr;
    void* _stepEndContext = nullptr;
};

// Kind 1: collides, never pushed. Enters a class-wide registry of live bodies.
class NonResponsiveCBody : public CollisionBody {
public:
    NonResponsiveCBody();
    ~NonResponsiveCBody() override;
    static int liveCount();
};

} // namespace VykCollision
