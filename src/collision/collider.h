#pragma once
// The probe points of one responsive body: the heads of the probe segments of its skeleton
// volume, reached through its intersector. It remembers where each point was at the last
// recording, finds which points touch something, re-tests one point against a known contact
// plane and turns a contact into the quantities of the impulse solve. The vehicle body creates
// it with its intersector and volume and deletes all three; addCollider attaches it to a body.

#include "collision/contact_record.h"
#include "collision/skeleton_volume.h"

namespace VykCollision {

class ResponsiveCBody;

class Collider {
public:
    static constexpr int kMaxPoints = Detection::SkeletonVolume::kMaxSegments;

    Collider();
    virtual ~Collider();
    Collider(const Collider&) = delete;
    Collider& operator=(const Collider&) = delete;

    static int liveCount();
    int getRegistryIndex() const { return _registryIndex; }

    void setIsector(Detection::Isector* isector);
    Detection::Isector* getIsector() const { return _isector; }
    ResponsiveCBody* getOwner() const { return _owner; }
    // Property 0 restitution, 1 friction; other ids are ignored (0.0 on reading).
    void setProp(int id, float value);
    float getProp(int id) const;
    // Index 0 (contact evaluated) or 1 (settle acceptance); others are ignored.
    void setCallback(int index, ContactCallback function, void* context);
    void callSettleAcceptance(SettleAcceptance& acceptance);

    void recordCurrentPoints();
    int findContacts(bool force);
    bool testPoint(int i, CollisionHit& hit, bool testOwned, bool withNeighbours, bool allowInside);
    bool settleTest(int i, CollisionHit& hit, float& depth, const QmPoint3& normal, float tolerance);
    void evaluateContact(ContactRecord& contact, bool impactMode, float fraction);

    const QmPoint3& recordedPoint(int i) const { return _points[i]; }
    Detection::SkeletonVolume* volume() const;

private:
    friend class ResponsiveCBody;

    int _registryIndex = -1;
    ResponsiveCBody* _owner = nullptr;
    Detection::Isector* _isector = nullptr;
    float _restitution = 0.0f;
    float _friction = 0.0f;
    QmPoint3 _points[kMaxPoints];  // world, ft
    ContactCallback _callbacks[2] = {};
    void* _callbackContexts[2] = {};
};

} // namespace VykCollision
