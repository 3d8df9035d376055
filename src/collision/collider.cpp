/*
 * Turns the probe points of one responsive body into contacts, and contacts into the vectors of an
 * impulse solve. recordCurrentPoints stores where the probe heads are in the world; testPoint and
 * settleTest span a path between that position and the present one, so a recording has to precede
 * them. findContacts leaves its hits in the skeleton volume's result array. evaluateContact fills
 * a ContactRecord in place and runs callbacks halfway through, which makes its order of steps
 * matter.
 */
#include "collision/collider.h"

#include "collision/collision_local.h"
#include "collision/responsive_body.h"
#include "collision/s2b_collision_analyzer.h"

#include <cmath>
#include <vector>

namespace VykCollision {

namespace {

constexpr float kFullRestitutionSpeed = 1.5f;  // ft/s: slower impacts bounce proportionally less
constexpr float kSlideSpeed = 0.001f;          // ft/s: full friction from here
constexpr float kStillSpeed = 0.0001f;         // ft/s: no friction at or below

std::vector<Collider*>& colliderRegistry() {
    static std::vector<Collider*> registry;
    return registry;
}

} // namespace

Collider::Collider() {
    _registryIndex = Local::enterRegistry(colliderRegistry(), this);
}

Collider::~Collider() {
    // Colliders behind this one get their stored index lowered by one, so that it still names
    // their slot after the removal.
    Local::leaveRegistry(colliderRegistry(), _registryIndex, [](Collider& later) { --later._registryIndex; });
}

int Collider::liveCount() { return static_cast<int>(colliderRegistry().size()); }

void Collider::setIsector(Detection::Isector* isector) {
    if (isector == _isector)
        return;
    _isector = isector;
    if (_owner != nullptr && isector != nullptr)
        isector->setOwner(_owner->getSceneObject());
}

void Collider::setProp(int id, float value) {
    if (id == 0)
        _restitution = value;
    else if (id == 1)
        _friction = value;
}

float Collider::getProp(int id) const { return id == 0 ? _restitution : (id == 1 ? _friction : 0.0f); }

void Collider::setCallback(int index, ContactCallback function, void* context) {
    if (index != 0 && index != 1)
        return;
    _callbacks[index] = function;
    _callbackContexts[index] = context;
}

void Collider::callSettleAcceptance(SettleAcceptance& acceptance) {
    if (_callbacks[1] != nullptr)
        _callbacks[1](&acceptance, _callbackContexts[1]);
}

// Null without an intersector, without a volume or with a volume of another kind.
// recordCurrentPoints and findContacts check for that; testPoint, settleTest and the resting
// branch of evaluateContact dereference the result, so they need a skeleton volume in place.
Detection::SkeletonVolume* Collider::volume() const {
    if (_isector == nullptr)
        return nullptr;
    Detection::SkeletonVolume* v = _isector->getVolume();
    return v != nullptr && v->getKind() == Detection::Volume::kSkeleton ? v : nullptr;
}

void Collider::recordCurrentPoints() {
    Detection::SkeletonVolume* v = volume();
    if (v == nullptr)
        return;
    for (int i = 0; i < v->segmentCount() && i < kMaxPoints; ++i)
        _points[i] = v->getSegment(i)->getHead();
}

int Collider::findContacts(bool force) {
    Detection::SkeletonVolume* v = volume();
    if (v == nullptr || _owner == nullptr)
        return 0;
    CollisionHit scratch;
    scratch.fraction = 0.0f;
    v->_resultCount = 0;
    for (int i = 0; i < v->segmentCount() && i < kMaxPoints; ++i) {
        if ((v->getSegmentKey(i)->getFlags() & 0x2u) != 0)
            continue;
        // The slot is written before the point is accepted, and _resultCount moves on only for a
        // hit, so a miss leaves its slot to the next point. If points 0 and 3 touch, they fill
        // slots 0 and 1, and result.index keeps 0 and 3.
        Detection::SegmentResult& result = v->_aSegmentResults[static_cast<std::size_t>(v->_resultCount)];
        result.hit.fraction = 0.0f;
        // A forced run makes only the static path test and records nothing, so findContacts then
        // returns 0.
        if (force) {
            testPoint(i, scratch, true, false, true);
            continue;
        }
        if (!_owner->probe(*v->getSegment(i), result.hit, false, false, true)) {
            testPoint(i, scratch, true, false, true);
            continue;
        }
        if (testPoint(i, scratch, true, true, true))
            result.hit = scratch;
        result.index = i;
        ++v->_resultCount;
    }
    return v->_resultCount;
}

bool Collider::testPoint(int i, CollisionHit& hit, bool testOwned, bool withNeighbours, bool allowInside) {
    Detection::SkeletonVolume* v = volume();
    Detection::LineSeg path(v->getSegment(i)->getHead(), _points[i]);
    path.setFlags(v->getSegmentKey(i)->getFlags());
    if (withNeighbours)
        return _owner->probe(path, hit, true, testOwned, allowInside);
    return _owner->intersectStaticSegment(path, hit, testOwned, false);
}

bool Collider::settleTest(int i, CollisionHit& hit, float& depth, const QmPoint3& normal, float tolerance) {
    Detection::SkeletonVolume* v = volume();
    const QmPoint3 head = v->getSegment(i)->getHead();
    const Detection::LineSeg path(head, _points[i]);
    if (_owner->probe(path, hit, true, false, false)) {
        depth = (path.getDelta() * hit.normal) * (1.0f - hit.fraction);
        return true;
    }
    // The path crossed nothing, so look for a surface near the point along the normal. With a unit
    // normal and tolerance 0.1 the segment is 0.2 long: fraction 0.25 gives depth 0.05 and passes,
    // 0.75 gives 0.15 and fails. hit and depth are written in both cases.
    const Detection::LineSeg down(head - normal * (2.0f * tolerance), head);
    if (!_owner->probe(down, hit, true, false, false))
        return false;
    depth = 2.0f * tolerance * hit.fraction;
    return depth < tolerance + kTiny;
}

void Collider::evaluateContact(ContactRecord& contact, bool impactMode, float fraction) {
    (void)fraction;  // the impact's time does not change the quantities
    ResponsiveCBody& a = *_owner;
    ContactData& c = contact.data;
    CollisionHit& h = contact.hit;
    c.slopeLimited = 0;
    c.otherSlopeLimited = 0;

    // Slope limit of the own body.
    if ((a._slopeFlags & 1) != 0) {
        if (a.tooSteep(h.normal)) {
            // The double cross product removes the part of the normal along _slopeUp, so a too
            // steep face acts as an upright wall. With up (0, 0, 1) and normal (0.8, 0, 0.6), u is
            // (0.8, 0, 0) and the normal becomes (1, 0, 0). The contact's own hit normal is
            // overwritten.
            const QmPoint3 u = a._slopeUp.Cross(h.normal).Cross(a._slopeUp);
            const float length = u.Length();
            h.normal = length < kTiny ? a._slopeUp : u / length;
            c.slopeLimited = 1;
        }
    }
    const QmPoint3 n = h.normal;

    // The other body's state.
    ResponsiveCBody* responsiveB = nullptr;
    QmPoint3 pB, vB, wB;
    VykMath::Matrix3x3 rB;
    VykMath::Matrix4x3 poseB;
    if (c.otherKind != 0 && c.otherBody != nullptr) {
        CollisionBody& b = *c.otherBody;
        b.getTransform(3, poseB);
        pB = poseB.getTranslation();
        b.getVector(4, vB);
        b.getVector(5, wB);
        b.getMatrix(6, rB);
        if (c.otherKind == 2 || c.otherKind == 3) {
            responsiveB = static_cast<ResponsiveCBody*>(c.otherBody);
            if ((responsiveB->_slopeFlags & 1) != 0 && c.slopeLimited != 0)
                c.otherSlopeLimited = 1;
        }
    }

    c.normal = n;
    c.normalA = Local::rotate(n, a.invRotation());
    // An impact derives the arm from the hit point; a resting contact takes it from the probe's
    // key and moves the hit point there.
    if (impactMode) {
        c.armA = Local::rotate(h.point - a.pose().getTranslation(), a.invRotation());
    } else {
        c.armA = volume()->getSegmentKey(c.colliderPoint)->getHead();
        h.point = Local::transform(c.armA, a.pose());
    }
    c.pointVelocityA = a.bRVel().Cross(c.armA) + a.bVel();
    c.vn = c.normalA * c.pointVelocityA;
    QmPoint3 w = Local::rotate(c.pointVelocityA, a.pose());
    if (c.otherKind != 0 && c.otherBody != nullptr) {
        c.normalB = Local::rotate(n, rB);
        c.armB = Local::rotate(h.point - pB, rB);
        c.pointVelocityB = wB.Cross(c.armB) + vB;
        w = w - Local::rotate(c.pointVelocityB, poseB);
        // B uses the same n, not a negated one, so vn is A's speed along n minus B's: -3 against
        // -1 gives -2, and negative means closing.
        c.vn -= c.normalB * c.pointVelocityB;
    }
    // This is w without its normal part: n (0, 0, 1) and w (3, 0, -4) give (3, 0, 0), hence
    // tangent (1, 0, 0) and vt 3. Without sliding the tangent stays zero, and so do vt and mu.
    QmPoint3 tangent = n.Cross(w.Cross(n));
    const float tangentLength = tangent.Length();
    tangent = tangentLength < kTiny ? QmPoint3() : tangent / tangentLength;
    c.tangent = tangent;
    c.vt = w * tangent;
    c.tangentA = Local::rotate(tangent, a.invRotation());
    c.armCrossNormalA = c.armA.Cross(c.normalA);
    c.armCrossTangentA = c.armA.Cross(c.tangentA);
    if (c.otherKind != 0 && c.otherBody != nullptr) {
        c.tangentB = Local::rotate(tangent, rB);
        c.armCrossNormalB = c.armB.Cross(c.normalB);
        c.armCrossTangentB = c.armB.Cross(c.tangentB);
    }

    // Restitution and friction.
    if (impactMode) {
        c.e = _restitution;
        // Runs after e is preset, so the callback may replace it, and before the low-speed fade,
        // which then covers the new value too: e 0.4 at vn -0.75 becomes 0.2.
        if ((c.vn <= 0.0f || c.keep == 1) && _callbacks[0] != nullptr)
            _callbacks[0](&c, _callbackContexts[0]);
        if (c.vn > -kFullRestitutionSpeed)
            c.e = c.e * c.vn * (-1.0f / kFullRestitutionSpeed);
    } else {
        if (_callbacks[0] != nullptr)
            _callbacks[0](&c, _callbackContexts[0]);
        // Cleared after the callback, so nothing it writes to e or friction survives in a resting
        // contact.
        c.e = 0.0f;
        c.friction = 0.0f;
    }
    if (responsiveB != nullptr && c.keep == 0 && c.vn <= 0.0f)
        responsiveB->callBodyCallback(4, &c);
    float mu = 0.0f;
    // Friction ramps up between the two speeds instead of switching on: vt 0.00055 lies halfway
    // and gets half of c.friction.
    if (c.vt >= kSlideSpeed)
        mu = c.friction;
    else if (c.vt > kStillSpeed)
        mu = (c.vt - kStillSpeed) * c.friction * (1.0f / (kSlideSpeed - kStillSpeed));

    const float massA = a._massReciprocal;
    c.linearPA = c.normalA * massA;
    c.linearSA = c.tangentA * massA;
    c.linearCA = c.linearPA - c.linearSA * mu;
    c.angularPA = Local::multiplied(c.armCrossNormalA, a._moIReciprocal);
    c.angularSA = Local::multiplied(c.armCrossTangentA, a._moIReciprocal);
    c.angularCA = c.angularPA - c.angularSA * mu;
    // Zero response terms make a kind 1 body act as infinitely heavy, although its velocity still
    // counts in vn.
    if (c.otherKind == 1) {
        c.linearPB = c.linearSB = c.linearCB = QmPoint3();
        c.angularPB = c.angularSB = c.angularCB = QmPoint3();
    } else if (responsiveB != nullptr) {
        const float massB = responsiveB->_massReciprocal;
        c.linearPB = c.normalB * massB;
        c.linearSB = c.tangentB * massB;
        c.linearCB = c.linearPB - c.linearSB * mu;
        c.angularPB = Local::multiplied(c.armCrossNormalB, responsiveB->_moIReciprocal);
        c.angularSB = Local::multiplied(c.armCrossTangentB, responsiveB->_moIReciprocal);
        c.angularCB = c.angularPB - c.angularSB * mu;
    }
}

} // namespace VykCollision
