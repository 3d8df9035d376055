#pragma once
// What the contact impulse solve reads of one contact, and the callback records the responsive
// bodies and colliders hand to the motions. A contact record is a hit record followed by the
// contact data that the collider's contact evaluation fills.
//
// Frames: "A" quantities are in the own body's axes, "B" in the other body's, the others world.
// Callbacks (function(argument, context), called only when set):
//   collider 0  contact evaluated        argument ContactData*
//   collider 1  settle acceptance        argument SettleAcceptance*
//   body 1      detection started        argument ResponsiveCBody*
//   body 2      impact velocities set    argument ResponsiveCBody*
//   body 3      resting velocities set / settle failed (its result is returned)  ResponsiveCBody*
//   body 4      another body's contact against this one      ContactData*
//   body 5      probe hit about to be accepted in a settle    SettleAcceptance* (index -1)
//   body 6      never called
//   body 7      impact pose and velocities recorded           ResponsiveCBody*
//   body 8      crossing of an owned triangle                 CrossingReport*
// Body callback 0 is the base's end-of-step callback (CollisionBody::Callback).

#include "collision/collision_hit.h"

namespace VykCollision {

class CollisionBody;
class Collider;

using ContactCallback = int (*)(void* argument, void* context);

struct ContactData {
    int otherKind = 0;             // 0 static, 1 non-responsive, 2 and 3 responsive
    int keep = 0;                  // 1: stays in the system even when separating
    CollisionBody* otherBody = nullptr;
    CollisionHit* hit = nullptr;   // the hit record of this contact
    Collider* collider = nullptr;  // the own body's collider that found it
    int colliderPoint = 0;
    QmPoint3 normalA, normal, armA, pointVelocityA, tangentA, tangent;
    QmPoint3 normalB, armB, pointVelocityB, tangentB;
    QmPoint3 armCrossNormalA, armCrossTangentA, armCrossNormalB, armCrossTangentB;
    QmPoint3 linearPA, linearSA, linearCA, angularPA, angularSA, angularCA;
    QmPoint3 linearPB, linearSB, linearCB, angularPB, angularSB, angularCB;
    float e = 0.0f;                // restitution factor of this solve
    float friction = 0.0f;
    float vn = 0.0f;               // ft/s, negative when approaching
    float restitutionTerm = 0.0f;
    float vt = 0.0f;               // ft/s sliding speed
    unsigned char slopeLimited = 0;       // the normal was limited by the own body's slope
    unsigned char otherSlopeLimited = 0;  // and the other body limits slopes too
    // A static edge met between the probe points (responsive_body_pass.cpp): the face of the
    // body's outline it struck (body axes, unit; zero for a probe point's contact) and that
    // face's offset along it (ft).
    QmPoint3 outlineFace;
    float outlineOffset = 0.0f;
};

struct ContactRecord {
    CollisionHit hit;
    ContactData data;
};

struct SettleAcceptance {
    CollisionHit* hit = nullptr;
    int pointIndex = -1;
    bool accept = true;
};

// One collision of a car during the step, as the car's record operation keeps it from its
// collider's callback 0; the car's second dynamics pass turns each into one CollisionMessage.
struct CarCollisionRecord {
    int colliderPoint = 0;
    QmPoint3 point;             // world, ft
    QmPoint3 normal;            // world, unit
    float planeOffset = 0.0f;   // ft
    float closingSpeed = 0.0f;  // ft/s along the normal, positive when approaching (-vn)
    VykTrack::SurfaceType* surface = nullptr;
    CollisionBody* otherVehicle = nullptr;  // null for static geometry

    static CarCollisionRecord fromContact(const ContactData& contact) {
        CarCollisionRecord record;
        record.colliderPoint = contact.colliderPoint;
        if (contact.hit != nullptr) {
            record.point = contact.hit->point;
            record.normal = contact.hit->normal;
            record.planeOffset = contact.hit->planeOffset;
            record.surface = contact.hit->surface;
        }
        record.closingSpeed = -contact.vn;
        record.otherVehicle = contact.otherBody;
        return record;
    }
};

struct CrossingReport {
    int ownerKind = 0;
    float time = 0.0f;      // s, clock time
    bool entering = false;
};

} // namespace VykCollision
