#pragma once
// The motion of a free rigid body that is not a vehicle (the passive bodies). It takes no part
// in the simulator's two passes: its owner calls stepFreeBody directly while the body moves.
// Every body motion joins a process-wide list of its own (its _bodyIndex is its position).

#include "dynamics/motion/motion.h"

namespace VykDynamics::MotionModels {

class BodyMotion : public Motion {
public:
    static constexpr float kGravity = 32.174f;  // ft/s², down the world z axis

    explicit BodyMotion(Body* body);
    ~BodyMotion() override;

    // Binds the collision body (not owned), registers the collision hooks on it and hands it the
    // two response coefficients.
    void setCollisionBody(VykCollision::CollisionBody* collisionBody);
    // One explicit Euler step of dt (s); answers the body's moving flag.
    bool stepFreeBody(float dt);

    int getBodyIndex() const { return _bodyIndex; }
    VykCollision::CollisionBody* getBoundCollisionBody() const { return _boundCollisionBodyPtr; }
    void setContactAngleCosines(float cosine) { _contactAngleCosine[0] = _contactAngleCosine[1] = cosine; }

    static BodyMotion* getBodyMotion(int index);  // null out of range
    static int getBodyMotionCount();

private:
    int _bodyIndex;
    VykCollision::CollisionBody* _boundCollisionBodyPtr = nullptr;
};

} // namespace VykDynamics::MotionModels
