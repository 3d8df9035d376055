#pragma once
// Passive bodies: loose objects a collision can knock away (debris). A pool of ten bodies, each
// with its own responsive collision body and free-body motion, is made on request; a launch
// takes a free body (or the one launched longest ago) and sets it moving from a scene object's
// shape and state; each update steps the moving bodies near the reference point. The game
// keeps none in play. Passive-body types are registered types with owned sub-objects.
//
// Frames as for Body; drag acts on the body-axes velocity and is turned into world axes by the
// free-body step.

#include "dynamics/motion/body.h"

#include <cstdint>
#include <memory>
#include <vector>

class QmAVObject;

namespace VykCollision {
class ActiveRCBody;
class CollisionAnalyzer;
} // namespace VykCollision

namespace VykDynamics {

namespace MotionModels {
class BodyMotion;
}

// A registered kind of passive body; its index in the type list is its key.
class PassiveBodyType {
public:
    PassiveBodyType();
    virtual ~PassiveBodyType();
    PassiveBodyType(const PassiveBodyType&) = delete;
    PassiveBodyType& operator=(const PassiveBodyType&) = delete;

    // Owned sub-objects, deleted with the type.
    struct Part {
        virtual ~Part() = default;
    };
    void addPart(std::unique_ptr<Part> part) { _parts.push_back(std::move(part)); }
    std::int32_t getKey() const { return _key; }

    static PassiveBodyType* find(std::int32_t key);  // null when absent
    static std::int32_t getTypeCount();
    static void deleteAll();  // last first

private:
    std::int32_t _key;
    std::vector<std::unique_ptr<Part>> _parts;
};

// The state a launch gives a body, taken from the scene object that it copies.
struct PassiveLaunch {
    QmAVObject* sceneObject = nullptr;
    float mass = 1.0f;                  // slug
    float inertia[3] = {1.0f, 1.0f, 1.0f};  // slug·ft²
    VykMath::Matrix4x3 pose;            // world
    float velocity[3] = {};             // ft/s, world
    float angularVelocity[3] = {};      // rad/s, body axes
    VykCollision::CollisionBody* source = nullptr;  // what launched it
};

class PassiveBody : public Body {
public:
    static constexpr int kPoolSize = 10;
    static constexpr float kDragScale = 0.011625f;
    static constexpr float kReach = 300.0f;  // ft from the reference point

    PassiveBody();
    ~PassiveBody() override;

    void onCollision(VykCollision::ContactData* contact) override;
    void onCollisionEnd(const void* argument) override;
    void computeExternalForce(float* force) const override;
    bool respondToContact(std::int32_t count, const float* normal, const float* point, float penetration,
                          float& approach, float directionSign) override;
    FreeBodyContact resolveContacts(VykCollision::CollisionBody* collisionBody) override;
    bool updateFreePose(const FreeBodyContact& contact, float dt) override;

    bool isActive() const { return _active; }
    bool isTouched() const { return _touched; }
    bool isMoving() const { return _moving; }
    float getLaunchTime() const { return _launchTime; }
    std::int32_t getListIndex() const { return _listIndex; }
    QmAVObject* getSceneObject() const { return _sceneObject; }
    VykCollision::CollisionBody* getLauncher() const { return _launcher; }
    VykCollision::ActiveRCBody* getCollisionBody() const { return _collisionBody.get(); }
    MotionModels::BodyMotion* getMotion() const { return _motion.get(); }

    // Pool, class-wide.
    static void createPool(VykCollision::CollisionAnalyzer* analyzer);
    static void destroyPool();
    static PassiveBody* getBody(std::int32_t index);  // null out of range
    static std::int32_t getBodyCount();
    // The first inactive body, else the active one launched longest ago, deactivated first.
    static PassiveBody* takeBody();
    static PassiveBody* launch(const PassiveLaunch& launch, float now);
    static void deactivateAll();
    // Steps every active, moving body within reach of the reference point; the others stop.
    static void updateAll(float dt, const float* reference);

    void deactivate();

private:
    std::unique_ptr<VykCollision::ActiveRCBody> _collisionBody;
    std::unique_ptr<MotionModels::BodyMotion> _motion;
    std::int32_t _listIndex;
    bool _active = false;
    bool _touched = false;
    bool _moving = false;
    float _launchTime = 0.0f;  // s
    QmAVObject* _sceneObject = nullptr;
    VykCollision::CollisionBody* _launcher = nullptr;
    VykCollision::CollisionAnalyzer* _analyzer = nullptr;
};

} // namespace VykDynamics
