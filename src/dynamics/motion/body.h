#pragma once
// The rigid body every simulated object derives from (cars, the tow vehicle, passive bodies).
// It owns the physical state; the motions (motion.h) bind pointers to its fields once, when they
// are built, and read and write the state through them every step.
//
// Frames: the pose's rotation R has the body axes as its rows (body to world: v·R); the
// orientation copy is Rᵀ (world to body). Mass in slug, inertia in slug·ft², lengths in ft.
//
// Property kinds of setScalar/getScalar and setVector/getVector:
//   0 scalar (the motions' and collision's own), 12 mass (inverse kept for a non-zero mass)
//   1 vector (the centre-of-mass offset, body axes), 2 position, 3 world velocity (the
//   body-axes velocity follows), 4 body-axes velocity (the world velocity follows), 5 angular
//   velocity (body axes), 6 world acceleration pair (body form follows), 7 body form of the
//   pair (world form follows), 8 angular acceleration, 13 inertia (inverse kept per non-zero
//   moment). Other kinds: setters ignore, getters answer 0 or leave the output.
//
// Every body joins a process-wide list at construction (its index is its position) and leaves
// it in its destructor; later bodies' indices move down. Main thread only. The body creates
// its collision intersector, skeleton volume and collider together and deletes all three.

#include "core/math/matrix4x3.h"

#include <array>
#include <cstdint>
#include <memory>

namespace VykTrack {
class SurfaceType;
}

namespace VykTime {
class Clock;
}
namespace VykCollision {
class Collider;
class CollisionBody;
class CollisionMessage;
struct ContactData;
namespace Detection {
class Isector;
class SkeletonVolume;
} // namespace Detection
} // namespace VykCollision

namespace VykDynamics {

// One contact of the last collision pass, as the motion records it from a collider report.
struct BodyContact {
    std::int32_t partIndex = 0;     // the reporting probe point (a wheel when below the count)
    float normal[3] = {};           // the report geometry's second vector
    float point[3] = {};            // the report geometry's first vector
    float geometryScalar = 0.0f;
    float reportScalar = 0.0f;      // the report's own scalar, negated
    float geometrySecondScalar = 0.0f;
    class Body* otherBody = nullptr;  // null for the static scene or an unknown body
    const VykTrack::SurfaceType* surface = nullptr;  // the kind touched, or null; not owned
};

// What a free body's contact resolution found (passive bodies; the body motion's step).
struct FreeBodyContact {
    std::int32_t count = 0;      // contacts of the collision body
    float approach = 0.0f;       // ft/s along the normal, negative when approaching
    float normal[3] = {};        // unit, body axes
    float angularAlong = 0.0f;   // rad/s about the normal
    float tangent[3] = {};       // body-axes velocity across the normal (unit when long enough)
};

class Body {
public:
    static constexpr float kGravity = 32.174f;  // ft/s², weight = mass × g
    static constexpr int kMaxContacts = 8;      // a pass reports at most three per body

    enum Kind : std::int32_t {
        kScalar = 0, kComOffset = 1, kPosition = 2, kWorldVelocity = 3, kBodyVelocity = 4,
        kAngularVelocity = 5, kWorldAcceleration = 6, kBodyAcceleration = 7, kAngularAcceleration = 8,
        kOrientationCopy = 9, kSecondTransform = 11, kMass = 12, kInertia = 13
    };

    Body();
    virtual ~Body();
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    virtual void setScalar(std::int32_t kind, float value);
    virtual float getScalar(std::int32_t kind) const;
    virtual void setVector(std::int32_t kind, const float* value);
    virtual void getVector(std::int32_t kind, float* out) const;
    // Kind 2: the pose (the world-to-body copy and the body-axes velocity follow); kind 11: the
    // second transform.
    virtual void setTransform(std::int32_t kind, const VykMath::Matrix4x3& transform);
    virtual void getTransform(std::int32_t kind, VykMath::Matrix4x3& out) const;
    virtual void getOrientationCopy(std::int32_t kind, VykMath::Matrix3x3& out) const;
    virtual void stepPass1() {}
    // Saves the angular velocity, the world acceleration and the angular acceleration.
    virtual void stepPass2();
    // Another body's contact against this one (collision notification 4).
    virtual void onCollision(VykCollision::ContactData* contact);
    // The end of a collision (the collider's notification 1): a state of 1 becomes 0.
    virtual void onCollisionEnd(const void* argument);
    virtual void onCollisionMessage(VykCollision::CollisionMessage* message) { (void)message; }
    virtual void onContact(std::int32_t kind) { (void)kind; }
    virtual void refreshBodyFrame() {}
    virtual void computeExternalForce(float* force) const { (void)force; }
    virtual void applyLowSpeedDamping(float dt) { (void)dt; }
    virtual bool checkTrackLimits(float* direction, float& depth) const;
    // The contact response of a free body: count contacts along the normal with the given
    // penetration (negative when inside); approach gets the velocity along the normal. True
    // while the body still moves.
    virtual bool respondToContact(std::int32_t count, const float* normal, const float* point, float penetration,
                                  float& approach, float directionSign);
    virtual bool reset() { return true; }

    // The free-body step's contact evaluation against the bound collision body, and the pose
    // update that follows it (true while the body still moves). Bodies that never move freely
    // keep the defaults: no contacts, and the pose advanced by the world velocity.
    virtual FreeBodyContact resolveContacts(VykCollision::CollisionBody* collisionBody);
    virtual bool updateFreePose(const FreeBodyContact& contact, float dt);

    // The contact table of the last collision pass. A record beyond the table is dropped.
    BodyContact* nextContactRecord();
    void addContact();
    void setContactCount(std::int32_t count);
    std::int32_t getContactCount() const { return _contactCount; }
    // The contact count the collision body reported at the end of its pass.
    void setReportedContactCount(std::int32_t count) { _reportedContactCount = count; }
    std::int32_t getReportedContactCount() const { return _reportedContactCount; }
    const BodyContact& getContact(std::int32_t i) const { return _contacts[std::size_t(i)]; }

    static Body* getBody(std::int32_t index);  // null out of range
    static std::int32_t getBodyCount();

    std::int32_t getBodyIndex() const { return _bodyIndex; }
    std::int32_t getBodyKind() const { return _bodyKind; }
    std::int32_t getState() const { return _state; }
    void setState(std::int32_t state) { _state = state; }
    std::int32_t getCollisionCount() const { return _collisionCount; }
    VykTime::Clock* getClock() const { return _clock; }
    void setClock(VykTime::Clock* clock) { _clock = clock; }
    float getCoefficient(int i) const { return _coefficients[std::size_t(i)]; }

    VykCollision::Detection::Isector* getIsector() const { return _isector.get(); }
    VykCollision::Detection::SkeletonVolume* getVolume() const { return _volume.get(); }
    VykCollision::Collider* getCollider() const { return _collider.get(); }

    // The state the motions bind to.
    float& mass() { return _mass; }
    float& inverseMass() { return _inverseMass; }
    float* inertia() { return _inertia; }
    float* inverseInertia() { return _inverseInertia; }
    VykMath::Matrix4x3& pose() { return _pose; }
    const VykMath::Matrix4x3& pose() const { return _pose; }
    VykMath::Matrix4x3& secondTransform() { return _secondTransform; }
    VykMath::Matrix3x3& orientationCopy() { return _orientationCopy; }
    float* comOffset() { return _comOffset; }
    float* bodyVelocity() { return _bodyVelocity; }
    float* worldVelocity() { return _worldVelocity; }
    float* angularVelocity() { return _angularVelocity; }
    const float* angularVelocity() const { return _angularVelocity; }
    float* bodyLinearAcceleration() { return _bodyLinearAcceleration; }
    float* worldAcceleration() { return _worldAcceleration; }
    float* bodyAcceleration() { return _bodyAcceleration; }
    float* angularAcceleration() { return _angularAcceleration; }
    const float* savedAngularVelocity() const { return _savedAngularVelocity; }
    std::int32_t& bodyWord() { return _bodyWord; }

protected:
    // World velocity from the body-axes velocity, or the reverse, through the pose rotation.
    void bodyVelocityFromWorld();
    void worldVelocityFromBody();

    std::int32_t _bodyKind = 0;                 // 0 vehicles, 1 passive bodies
    std::array<float, 2> _coefficients{};       // passive bodies: 1.2 and 1.6
    std::int32_t _collisionCount = 0;

private:
    std::int32_t _bodyIndex;
    // Scratch of the declared body state; the current equations keep their own.
    [[maybe_unused]] std::array<float, 36> _matrix6{};  // six rows of six
    [[maybe_unused]] std::array<float, 6> _work6{};
    std::int32_t _bodyWord = 0;
    float _mass = 0.0f;          // slug
    float _inverseMass = 0.0f;   // 1/slug
    float _inertia[3] = {};         // slug·ft², principal
    float _inverseInertia[3] = {};
    VykMath::Matrix4x3 _pose;       // orientation and position (ft)
    VykMath::Matrix4x3 _secondTransform;
    bool _secondTransformSet = false;
    VykMath::Matrix3x3 _orientationCopy;  // transpose of the pose rotation
    float _comOffset[3] = {};        // ft, body axes
    float _scalar = 0.0f;
    float _worldVelocity[3] = {};    // ft/s
    float _bodyVelocity[3] = {};     // ft/s, body axes
    float _angularVelocity[3] = {};  // rad/s, body axes
    float _bodyLinearAcceleration[3] = {};  // ft/s², body axes
    float _worldAcceleration[3] = {};       // ft/s² (kind 6)
    float _bodyAcceleration[3] = {};        // ft/s², body axes (kind 7)
    float _angularAcceleration[3] = {};     // rad/s² (kind 8)
    float _savedAngularVelocity[3] = {};
    float _savedWorldAcceleration[3] = {};
    float _savedAngularAcceleration[3] = {};
    std::unique_ptr<VykCollision::Detection::Isector> _isector;
    std::unique_ptr<VykCollision::Detection::SkeletonVolume> _volume;
    std::unique_ptr<VykCollision::Collider> _collider;
    std::array<BodyContact, kMaxContacts> _contacts{};
    std::int32_t _contactCount = 0;
    std::int32_t _reportedContactCount = 0;
    std::int32_t _state = 0;
    VykTime::Clock* _clock = nullptr;  // not owned
};

// Small vector helpers of the motion layer (row vectors: v·M).
namespace BodyMath {
inline void copy3(float* to, const float* from) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}
// out = v·M (out may not alias v).
inline void rowTimes(const float* v, const VykMath::Matrix3x3& m, float* out) {
    for (int c = 0; c < 3; ++c)
        out[c] = v[0] * m.m[0][c] + v[1] * m.m[1][c] + v[2] * m.m[2][c];
}
inline float dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline void cross3(const float* a, const float* b, float* out) {
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}
float length3(const float* v);
} // namespace BodyMath

} // namespace VykDynamics
