// The operations of a responsive body that the analyzer runs while it resolves one step: find
// the contact candidates of the whole step, offer the earliest, advance to the impact, finish
// the step after it, and settle on the resting contacts.
#include "collision/analyzer_numerics.h"
#include "collision/collider.h"
#include "collision/collision_local.h"
#include "collision/responsive_body.h"
#include "collision/s2b_collision_analyzer.h"
#include "core/time/clock.h"

#include <algorithm>
#include <cmath>

namespace VykCollision {

namespace {

constexpr float kSameTime = 0.001f;  // fractions of the step closer than this count as one time
constexpr float kCorrectionGap = 0.02f;  // ft kept between a corrected probe and what it hit
constexpr float kSunkDepth = 0.25f;      // ft behind a steep face a point is still pushed back out
constexpr float kSteepEdge = 0.7f;       // an edge whose rise is at least this share of its length stands up
constexpr float kSightGap = 0.005f;      // ft a sight line to a face's point stops short of it
constexpr float kAcrossFaces = 0.5f;     // cosine between faces that meet at an edge, at most
// A point runs along a face when its move toward or away from it is at most this share of the
// move (some 2 degrees): a car sliding on along the wall's line, not one drifting across it.
constexpr float kAlongTheLine = 0.03f;
// ft behind a wall's face a point running along it may meet the wall's end and still be set onto
// the face: the concrete's edge taken as worn round by as much.
constexpr float kWornEdge = 0.25f;
// ft/s: the most a body found inside another is pushed out of it (about 14 mph: a car a few feet
// inside another is out within half a second, without a visible jump).
constexpr float kPushOutSpeed = 20.0f;
constexpr float kNominalStep = 1.0f / 60.0f;  // s, the step when no analyzer gives one

float clockTime(const S2BCollisionAnalyzer* analyzer) {
    return analyzer != nullptr && analyzer->getClock() != nullptr ? analyzer->getClock()->getElapsed() : 0.0f;
}

// A world point in the axes of a pose (its rotation is orthonormal: the rows are the axes).
QmPoint3 inBody(const QmPoint3& p, const VykMath::Matrix4x3& pose) {
    const QmPoint3 d = p - pose.getTranslation();
    return {d.x * pose.m[0][0] + d.y * pose.m[0][1] + d.z * pose.m[0][2],
            d.x * pose.m[1][0] + d.y * pose.m[1][1] + d.z * pose.m[1][2],
            d.x * pose.m[2][0] + d.y * pose.m[2][1] + d.z * pose.m[2][2]};
}

// A world direction in the axes of a pose.
QmPoint3 alongBody(const QmPoint3& d, const VykMath::Matrix3x3& pose) {
    return {d.x * pose.m[0][0] + d.y * pose.m[0][1] + d.z * pose.m[0][2],
            d.x * pose.m[1][0] + d.y * pose.m[1][1] + d.z * pose.m[1][2],
            d.x * pose.m[2][0] + d.y * pose.m[2][1] + d.z * pose.m[2][2]};
}

// How deep a world point stands inside a body's box: the least way out through a side, front or
// back face (ft), 0 when the point is not inside.
float depthInBoxOf(const CollisionBody& body, const QmPoint3& point) {
    VykMath::Matrix4x3 toBox;
    body.getTransform(11, toBox);
    const QmPoint3 q = Local::transform(point, toBox);
    const float* e = body.getBox().GetBox().m_afExtent;
    if (!(std::fabs(q.x) < e[0] && std::fabs(q.y) < e[1] && std::fabs(q.z) < e[2]))
        return 0.0f;
    return std::min(e[0] - std::fabs(q.x), e[1] - std::fabs(q.y));
}

} // namespace

ContactRecord& ResponsiveCBody::recordAt(int i) {
    while (static_cast<int>(_contactRecords.size()) <= i)
        _contactRecords.push_back(std::make_unique<ContactRecord>());
    return *_contactRecords[static_cast<std::size_t>(i)];
}

int ResponsiveCBody::beginPass() {
    _passState = 1;
    _contactState = 0;
    _firstContactFraction = 1.0f;
    _advanceLength = 0.0f;
    _candidateCount = 0;
    _crossingCount = 0;
    _advanced = false;
    _updatedAfterHit = false;
    _pushedOut = false;
    S2BCollisionAnalyzer* analyzer = s2bAnalyzer();
    gatherNearby(analyzer != nullptr ? analyzer->getStepLength() : 0.0f);
    callBodyCallback(1, this);
    for (Collider* collider : _colliders) {
        collider->recordCurrentPoints();
        if (collider->_isector != nullptr)
            collider->_isector->setTransform(_pose);
        collectColliderHits(collider);
    }
    collectOutlineEdgeHits();
    for (int i = 0; i < _candidateCount; ++i) {
        ContactRecord& record = recordAt(i);
        if (record.hit.hitBody == nullptr)
            Detection::orientContactPlane(record.hit, _probe.getTail());
        if (analyzer != nullptr)
            analyzer->classifyContact(record);
    }
    _contactRecordCount = _candidateCount;
    return _candidateCount;
}

void ResponsiveCBody::collectColliderHits(Collider* collider) {
    Detection::SkeletonVolume* volume = collider->volume();
    if (volume == nullptr)
        return;
    for (int i = 0; i < volume->segmentCount() && i < Collider::kMaxPoints; ++i) {
        if ((volume->getSegmentKey(i)->getFlags() & 0x1u) != 0)
            continue;
        ContactRecord& record = recordAt(_candidateCount);
        if (!collider->testPoint(i, record.hit, true, true, false) &&
            !sunkInSteepFace(collider->recordedPoint(i), volume->getSegment(i)->getHead(), record.hit))
            continue;
        bool known = false;
        for (int p = 0; p < _pendingCount && !known; ++p)
            known = _pendingCollider[p] == collider && _pendingPoint[p] == i &&
                    std::fabs(1.0f - record.hit.normal * _pendingHit[p].normal) < kTiny;
        if (!known)
            keepCandidate(collider, i);
    }
}

ContactData* ResponsiveCBody::keepCandidate(Collider* collider, int point) {
    const CollisionHit found = recordAt(_candidateCount).hit;
    const float t = found.fraction;
    int slot = -1;
    if (t < _firstContactFraction - kSameTime) {
        _firstContactFraction = t;
        if (_candidateCount != 0)
            recordAt(0).hit = found;
        _candidateCount = 1;
        slot = 0;
    } else if (std::fabs(t - _firstContactFraction) < kSameTime) {
        _firstContactFraction = std::min(t, _firstContactFraction);
        slot = _candidateCount++;
    }
    if (slot < 0)
        return nullptr;
    ContactRecord& kept = recordAt(slot);
    kept.data = ContactData();
    kept.data.hit = &kept.hit;
    kept.data.collider = collider;
    kept.data.colliderPoint = point;
    return &kept.data;
}

namespace {

// The outline the probe points of a body span: the convex polygon round them across the body's
// own x and y axes, at their mean height; owner is the first collider holding one. (The rectangle
// of their extents was wider than a tapered body: round a dragster's nose, 2.4 ft wide, it stood
// out to its rear wheels' 5.6 ft, and the end of a wall the nose passed clear of was struck
// head-on by the rectangle's empty front corner.)
struct ProbeOutline {
    static constexpr int kMaxCorners = 64;
    float x[kMaxCorners] = {}, y[kMaxCorners] = {};  // counter-clockwise
    int corners = 0;
    float height = 0.0f;
    Collider* owner = nullptr;
    // Side k runs from corner k to corner k + 1; its outward unit normal and its offset along it.
    void side(int k, float& nx, float& ny, float& offset) const {
        const int next = (k + 1) % corners;
        const float dx = x[next] - x[k], dy = y[next] - y[k];
        const float length = std::sqrt(dx * dx + dy * dy);
        nx = dy / length, ny = -dx / length;
        offset = nx * x[k] + ny * y[k];
    }
    // The convex hull of the points (monotone chain), dropping repeats and points on a side.
    void wrap(float (&px)[kMaxCorners], float (&py)[kMaxCorners], int n) {
        int order[kMaxCorners];
        for (int i = 0; i < n; ++i)
            order[i] = i;
        std::sort(order, order + n, [&](int a, int b) { return px[a] < px[b] || (px[a] == px[b] && py[a] < py[b]); });
        const auto turn = [&](int o, int a, int b) {
            return (px[a] - px[o]) * (py[b] - py[o]) - (py[a] - py[o]) * (px[b] - px[o]);
        };
        int hull[2 * kMaxCorners];
        int h = 0;
        for (int pass = 0; pass < 2; ++pass) {
            const int floor = h;
            for (int i = 0; i < n; ++i) {
                const int p = order[pass == 0 ? i : n - 1 - i];
                while (h >= floor + 2 && turn(hull[h - 2], hull[h - 1], p) <= kMinLength)
                    --h;
                hull[h++] = p;
            }
            --h;  // the last point of each chain starts the other
        }
        corners = 0;
        for (int i = 0; i < h && corners < kMaxCorners; ++i)
            x[corners] = px[hull[i]], y[corners] = py[hull[i]], ++corners;
    }
};

// Where a point moving from q0 to q1 (outline plane coordinates) enters the outline: the time in
// the step and the side it enters through. A point inside already at the start (the body turned
// on into it after an impact late in the last step) enters at the start through the side it is
// least behind, when that is within kSunkDepth and it goes deeper.
bool outlineEntry(const ProbeOutline& o, const float (&q0)[2], const float (&q1)[2], float& entry, int& entered) {
    float nx = 0.0f, ny = 0.0f, offset = 0.0f;
    for (int k = 0; k < o.corners; ++k) {
        o.side(k, nx, ny, offset);
        if (!(nx * q1[0] + ny * q1[1] < offset))
            return false;
    }
    entry = -1.0f;
    entered = -1;
    for (int k = 0; k < o.corners; ++k) {  // the half-plane entries: the latest is the polygon's
        o.side(k, nx, ny, offset);
        const float f0 = nx * q0[0] + ny * q0[1] - offset, f1 = nx * q1[0] + ny * q1[1] - offset;
        if (f0 >= 0.0f && f0 / (f0 - f1) > entry)
            entry = f0 / (f0 - f1), entered = k;
    }
    if (entered >= 0)
        return true;
    float least = kSunkDepth;
    for (int k = 0; k < o.corners; ++k) {
        o.side(k, nx, ny, offset);
        const float depth = offset - (nx * q0[0] + ny * q0[1]);
        if (depth < least && offset - (nx * q1[0] + ny * q1[1]) > depth)
            least = depth, entered = k;
    }
    entry = 0.0f;
    return entered >= 0;
}

// The probe point of the collider nearest a point of the body (body axes) among those the pass
// strikes.
int nearestProbePoint(Collider& collider, const QmPoint3& point) {
    Detection::SkeletonVolume* volume = collider.volume();
    int nearest = 0;
    float best = kUnsetHigh;
    for (int i = 0; volume != nullptr && i < volume->segmentCount() && i < Collider::kMaxPoints; ++i) {
        const float distance = (volume->getSegmentKey(i)->getHead() - point).SqrLength();
        if ((volume->getSegmentKey(i)->getFlags() & 0x1u) == 0 && distance < best)
            best = distance, nearest = i;
    }
    return nearest;
}

} // namespace

void ResponsiveCBody::collectOutlineEdgeHits() {
    // The probe points strike faces; a face narrower than the points' spacing (the end of a
    // wall a foot thick, met between a car's front corners) passes between them unseen and
    // the body ends inside it. So the steep static edges that stand up across the outline's
    // plane are tested against the outline: one that crosses the plane inside it at the step's
    // end, and outside it at its start, strikes the face of the outline it entered through.
    if ((_slopeFlags & 1) == 0)
        return;
    ProbeOutline o;
    float px[ProbeOutline::kMaxCorners], py[ProbeOutline::kMaxCorners];
    int count = 0;
    for (Collider* collider : _colliders) {
        Detection::SkeletonVolume* volume = collider->volume();
        for (int i = 0; volume != nullptr && i < volume->segmentCount() && i < Collider::kMaxPoints; ++i) {
            if ((volume->getSegmentKey(i)->getFlags() & 0x1u) != 0 || count == ProbeOutline::kMaxCorners)
                continue;
            const QmPoint3& key = volume->getSegmentKey(i)->getHead();
            px[count] = key.x, py[count] = key.y;
            o.height += key.z;
            ++count;
            if (o.owner == nullptr)
                o.owner = collider;
        }
    }
    if (count < 3)
        return;
    o.height /= static_cast<float>(count);
    o.wrap(px, py, count);
    if (o.corners < 3)
        return;
    for (int k = 0; k < o.corners; ++k) {  // a sliver of an outline is met by its points
        const int next = (k + 1) % o.corners;
        if (!(std::hypot(o.x[next] - o.x[k], o.y[next] - o.y[k]) > kCorrectionGap))
            return;
    }
    // Where the edge a-b (body axes) crosses the outline's plane, as its parameter along the edge.
    auto crossing = [&o](const QmPoint3& a, const QmPoint3& b, float& s) {
        const float rise = b.z - a.z;
        if ((a.z - o.height) * (b.z - o.height) > 0.0f || std::fabs(rise) < kMinLength)
            return false;
        s = (o.height - a.z) / rise;
        return true;
    };
    for (int n = 0; n < _nearTriangleCount; ++n) {
        CollisionTriangle* triangle = _nearTriangles[static_cast<std::size_t>(n)];
        if (triangle->getOwner() != nullptr || !tooSteep(triangle->getPlane().n))
            continue;
        for (int e = 0; e < 3; ++e) {
            const QmPoint3& w0 = triangle->vertex(e);
            const QmPoint3& w1 = triangle->vertex((e + 1) % 3);
            const QmPoint3 a1 = inBody(w0, _pose), b1 = inBody(w1, _pose);
            const QmPoint3 a0 = inBody(w0, _prevPose), b0 = inBody(w1, _prevPose);
            // Only edges that stand up across the plane: a face's long, low-lying edges and
            // diagonals are met by the probe points.
            const QmPoint3 along = b1 - a1;
            float s1 = 0.0f, s0 = 0.0f;
            if (std::fabs(along.z) < kSteepEdge * along.Length() || !crossing(a1, b1, s1) || !crossing(a0, b0, s0))
                continue;
            const QmPoint3 end = a1 + (b1 - a1) * s1, start = a0 + (b0 - a0) * s0;
            const float q1[2] = {end.x, end.y}, q0[2] = {start.x, start.y};
            float entry = 0.0f;
            int side = -1;
            if (!outlineEntry(o, q0, q1, entry, side))
                continue;
            // Met at the outline's corner: the probe point there strikes the face itself.
            const float at[2] = {q0[0] + (q1[0] - q0[0]) * entry, q0[1] + (q1[1] - q0[1]) * entry};
            const int next = (side + 1) % o.corners;
            if (std::hypot(at[0] - o.x[side], at[1] - o.y[side]) < kSunkDepth ||
                std::hypot(at[0] - o.x[next], at[1] - o.y[next]) < kSunkDepth)
                continue;
            // An edge two triangles share (a wall's corner) is met once: two equal contacts
            // make the impulse solve singular, and it then pushes nothing.
            const QmPoint3 from = w0 + (w1 - w0) * s0, to = w0 + (w1 - w0) * s1;
            const QmPoint3 point = from + (to - from) * entry;
            bool known = false;
            for (int i = 0; i < _candidateCount && !known; ++i)
                known = recordAt(i).data.outlineFace.SqrLength() > 0.0f &&
                        (recordAt(i).hit.point - point).SqrLength() < kMinLength * kMinLength;
            if (known)
                continue;
            float nx = 0.0f, ny = 0.0f, offset = 0.0f;
            o.side(side, nx, ny, offset);
            const QmPoint3 face(nx, ny, 0.0f);
            CollisionHit& hit = recordAt(_candidateCount).hit;
            hit = CollisionHit();
            hit.fraction = entry;
            hit.point = point;
            hit.normal = Local::rotate(-face, _pose);
            hit.planeOffset = hit.normal * hit.point;
            hit.surface = triangle->getSurfaceType();
            // The probe point nearest the contact answers for it (a car's collision message
            // names one).
            const QmPoint3 met(at[0], at[1], o.height);
            if (ContactData* kept = keepCandidate(o.owner, nearestProbePoint(*o.owner, met))) {
                kept->outlineFace = face;
                kept->outlineOffset = offset;
            }
        }
    }
}

void ResponsiveCBody::offerEarliest() {
    if (_candidateCount < 1 || _advanced)
        return;
    S2BCollisionAnalyzer* analyzer = s2bAnalyzer();
    for (int i = 0; i < _candidateCount;) {
        ContactRecord& record = recordAt(i);
        const bool otherHit = (record.data.otherKind == 2 || record.data.otherKind == 3) &&
                              static_cast<ResponsiveCBody*>(record.data.otherBody)->isHit() == 1;
        if (!otherHit) {
            ++i;
            continue;
        }
        // Drop it: the last candidate moves into its place.
        std::swap(_contactRecords[static_cast<std::size_t>(i)],
                  _contactRecords[static_cast<std::size_t>(_candidateCount - 1)]);
        --_candidateCount;
        --_contactRecordCount;
        if (analyzer != nullptr)
            --analyzer->_pendingContacts;
    }
    if (_candidateCount < 1 || analyzer == nullptr)
        return;
    if (_firstContactFraction < analyzer->_earliestFraction) {
        analyzer->_earliestFraction = _firstContactFraction;
        analyzer->_earliestCount = 0;
    } else if (_firstContactFraction > analyzer->_earliestFraction) {
        return;
    }
    std::vector<ResponsiveCBody*>& earliest = analyzer->_aEarliestBodyPtrArray;
    if (analyzer->_earliestCount < static_cast<int>(earliest.size()))
        earliest[static_cast<std::size_t>(analyzer->_earliestCount)] = this;
    else
        earliest.push_back(this);
    ++analyzer->_earliestCount;
}

void ResponsiveCBody::advanceToImpact(float seconds, bool withPartners) {
    S2BCollisionAnalyzer* analyzer = s2bAnalyzer();
    const float f = analyzer != nullptr ? analyzer->_earliestFraction : 1.0f;
    const float startTime = clockTime(analyzer);
    _savedPose = _pose;
    _savedBVel = _bVel;
    _savedBRVel = _bRVel;
    _bRVel = _prevBRVel + (_bRVel - _prevBRVel) * f;
    QmPoint3 rotated;
    QmPoint3 previousRotated = Local::rotate(_prevBVel, _prevPose);
    if (_velocityMode == 0) {
        _bVel = _prevBVel + (_bVel - _prevBVel) * f;
    } else {
        const QmPoint3 d = Local::rotate(_bVel, _pose);
        rotated = previousRotated + (d - previousRotated) * f;
    }
    _pose = _prevPose;
    integrateRigidBodyPose(_velocityMode, _pose, _invRotation, _bVel, rotated, _bRVel, previousRotated, _prevBRVel,
                           seconds);
    publishPose();
    placeColliders(_pose);
    for (Collider* collider : _colliders)
        collider->recordCurrentPoints();
    if (withPartners) {
        keepClearOfStaticHits();
        addLaterSteepContacts(0);
    }
    if (withPartners) {
        for (int i = 0; i < _candidateCount; ++i) {
            ContactData& data = recordAt(i).data;
            if ((data.otherKind == 2 || data.otherKind == 3) && data.otherBody != nullptr) {
                auto* partner = static_cast<ResponsiveCBody*>(data.otherBody);
                if (!partner->_advanced) {
                    partner->advanceToImpact(seconds, false);
                    partner->_advanced = true;
                    // Its own candidates lie later in the step and are not answered; the faces it
                    // would strike after the impact join the impact (addLaterSteepContacts).
                    const int first = partner->_contactRecordCount;
                    partner->addLaterSteepContacts(first);
                    for (int r = first; analyzer != nullptr && r < partner->_contactRecordCount; ++r)
                        analyzer->appendContact(partner->contactRecord(r));
                }
            }
        }
        _advanced = true;
    }
    _poseTime = startTime + seconds;
    const float step = analyzer != nullptr ? analyzer->getStepLength() : 0.0f;
    for (int i = 0; i < _crossingCount; ++i) {
        const CrossingEvent& crossing = _crossings[static_cast<std::size_t>(i)];
        const float at = crossing.t * step;
        if (at < seconds && crossing.owner != nullptr && crossing.owner->kind >= 0 && crossing.owner != _lastCrossing) {
            CrossingReport report{crossing.owner->kind, startTime + at, crossing.entering};
            callBodyCallback(8, &report);
            _lastCrossing = crossing.owner;
        }
    }
    _crossingCount = 0;
}

bool ResponsiveCBody::sunkInSteepFace(const QmPoint3& from, const QmPoint3& to, CollisionHit& hit) {
    // A point that starts the step a little behind a face too steep to stand on (left there by
    // a hold that eased it out, or by the last impact) and moves on into it crosses nothing, and
    // was not seen: a car handed at the finish line from the strip's side walls to the concrete
    // past it sank into the wall. Its move into the face is an impact at the step's start.
    if ((_slopeFlags & 1) == 0)
        return false;
    const QmPoint3 centre = _probe.getTail();
    for (int i = 0; i < _nearTriangleCount; ++i) {
        CollisionTriangle* triangle = _nearTriangles[static_cast<std::size_t>(i)];
        if (triangle->getOwner() != nullptr)
            continue;
        QmPoint3 n = triangle->getPlane().n;
        float d = triangle->getPlane().d;
        if (n * centre - d < 0.0f) {  // the body's side of the face
            n = -n;
            d = -d;
        }
        const float start = n * from - d;
        const float end = n * to - d;
        if (!(start < 0.0f && start > -kSunkDepth && end < start) || !tooSteep(n))
            continue;
        if (!triangle->containsPoint(from - n * start) || hiddenBehindUprightFace(*triangle, from - n * start))
            continue;
        hit = CollisionHit();
        hit.fraction = 0.0f;
        hit.normal = n;
        hit.planeOffset = d;
        hit.point = from;
        hit.surface = triangle->getSurfaceType();
        return true;
    }
    return false;
}

bool ResponsiveCBody::hiddenBehindUprightFace(const CollisionTriangle& face, const QmPoint3& point) const {
    // Upright either way round: a face's winding does not say which side is solid.
    const auto upright = [this](const QmPoint3& n) { return tooSteep(n) && tooSteep(-n); };
    if ((_slopeFlags & 1) == 0 || !upright(face.getPlane().n))
        return false;
    // The sight line from the body's reference point (the side the pass turns a face's normal
    // to) to the point, stopped kSightGap short of it so that a face meeting this one at the
    // point's edge does not count.
    const QmPoint3& eye = _probe.getTail();
    const QmPoint3 toPoint = point - eye;
    const float length = toPoint.Length();
    if (!(length > kSightGap))
        return false;
    const Detection::LineSeg sight(point - toPoint * (kSightGap / length), eye);
    const VykMath::Plane3& plane = face.getPlane();
    for (int i = 0; i < _nearTriangleCount; ++i) {
        CollisionTriangle* other = _nearTriangles[static_cast<std::size_t>(i)];
        if (other == &face || other->getOwner() != nullptr || !upright(other->getPlane().n))
            continue;
        // The face's other triangles (its own plane, either way round) are the face itself.
        const float along = other->getPlane().n * plane.n;
        if (std::fabs(along) > 1.0f - kTiny && std::fabs(other->getPlane().d - along * plane.d) < kSightGap)
            continue;
        float t = 0.0f;
        QmPoint3 crossing;
        if (other->segmentHit(sight, t, crossing))
            return true;
    }
    return false;
}

void ResponsiveCBody::meetAlongTheWallsLine(const Detection::LineSeg& segment, CollisionHit& hit) const {
    // A car that slid along a wall and runs on past an opening in it drifts a little beyond the
    // wall's line, and its corner meets the next stretch's start a fraction of a foot from the
    // line: struck head-on there, the end face stopped a funny car from 330 mph to 6 mph in three
    // steps and rolled it, for a third of an inch of concrete. A point that meets an upright face
    // within kWornEdge behind another upright face it runs along, which goes on from the first
    // face's edge, meets that other face instead, as if the concrete's edge were worn round: it
    // is set back onto the wall's face and slides on along it.
    const auto upright = [this](const QmPoint3& n) { return tooSteep(n) && tooSteep(-n); };
    const QmPoint3 d = segment.getDelta();
    const float length = d.Length();
    if ((_slopeFlags & 1) == 0 || hit.hitObject != nullptr || hit.hitBody != nullptr || !upright(hit.normal) ||
        !(length > kMinLength))
        return;
    const QmPoint3& eye = _probe.getTail();
    const QmPoint3 struck = hit.normal * eye - hit.planeOffset < 0.0f ? -hit.normal : hit.normal;  // toward the body
    for (int i = 0; i < _nearTriangleCount; ++i) {
        CollisionTriangle* other = _nearTriangles[static_cast<std::size_t>(i)];
        QmPoint3 n = other->getPlane().n;
        float offset = other->getPlane().d;
        if (other->getOwner() != nullptr || !upright(n) || std::fabs(n * hit.normal) > kAcrossFaces)
            continue;
        if (n * eye - offset < 0.0f)  // the body's side of it
            n = -n, offset = -offset;
        const float behind = offset - n * hit.point;
        if (!(behind > -kCorrectionGap && behind < kWornEdge) || !(std::fabs(n * d) < kAlongTheLine * length))
            continue;
        // The other face goes on from the struck face's edge, away from the body (tried 0.05 ft
        // in from the edge).
        if (!other->containsPoint(hit.point + n * behind - struck * 0.05f))
            continue;
        hit.normal = n;
        hit.planeOffset = offset;
        hit.surface = other->getSurfaceType();
        return;
    }
}

void ResponsiveCBody::keepClearOfStaticHits() {
    // The re-integration to the time of impact leaves a struck point on the face it hit, or
    // behind it. A point behind a face is no longer seen to cross it, so a body pushed on
    // against a wall after the impact (a car steered into it) sank through the wall unseen: each
    // point that struck a static face too steep to stand on is set kCorrectionGap in front of it,
    // and its next move into the face is an impact again. (Faces the body stands on are left to
    // the settle, which rests it on them.) However deep the re-integration leaves it: it follows
    // the step's velocities, not the motion's own path through the step, and a car whose own
    // integration had all but stopped its corner at the wall early in the step was re-integrated
    // with the corner 0.37 ft behind the face, deeper than a later step pushes a point out
    // (kSunkDepth); never struck again, the corner let the car turn on through the wall, its
    // nose 17 ft into the concrete. A struck point began the step in front of the face (or within
    // kSunkDepth of it), so setting it back in front never moves the body past its start.
    if ((_slopeFlags & 1) == 0)
        return;
    for (int i = 0; i < _candidateCount; ++i) {
        const ContactRecord& record = recordAt(i);
        const CollisionHit& hit = record.hit;
        Collider* collider = record.data.collider;
        if (hit.hitBody != nullptr || hit.hitObject != nullptr || collider == nullptr || !tooSteep(hit.normal))
            continue;
        // An edge met between the points: its distance outside the outline's face it struck.
        const QmPoint3& face = record.data.outlineFace;
        const bool outline = face.SqrLength() > 0.0f;
        const float clearance = outline ? inBody(hit.point, _pose) * face - record.data.outlineOffset
                                        : hit.normal * collider->recordedPoint(record.data.colliderPoint) - hit.planeOffset;
        if (!(clearance < kCorrectionGap))
            continue;
        const QmPoint3 away = outline ? Local::rotate(-face, _pose) : hit.normal;
        _pose.setTranslation(_pose.getTranslation() + away * (kCorrectionGap - clearance));
        publishPose();
        placeColliders(_pose);
        for (Collider* each : _colliders)
            each->recordCurrentPoints();
    }
}

template <class Visit>
void ResponsiveCBody::forEachProbePoint(Visit&& visit) {
    for (Collider* collider : _colliders) {
        Detection::SkeletonVolume* volume = collider->volume();
        for (int i = 0; volume != nullptr && i < volume->segmentCount() && i < Collider::kMaxPoints; ++i) {
            const Detection::LineSeg* key = volume->getSegmentKey(i);
            if ((key->getFlags() & 0x1u) == 0)
                visit(collider, i, key->getHead());
        }
    }
}

void ResponsiveCBody::keepClearOfSteepFacesSince(const VykMath::Matrix4x3& from) {
    // The rest of the step after an impact is not searched for contacts. The impulse at one
    // corner of a car held against the wall at another turns it, and the turn can carry the
    // other corner on into the wall within the rest of the step (its speed into the wall rose
    // from 16 to 61 ft/s at the impulse): it ended the step behind the face, unseen from then
    // on. So each probe point that crossed a face too steep to stand on since `from` is set back
    // kCorrectionGap in front of it; its speed into the face is answered by the next step's
    // impact.
    if ((_slopeFlags & 1) == 0)
        return;
    forEachProbePoint([&](Collider*, int, const QmPoint3& head) {
        const QmPoint3 start = Local::transform(head, from);
        const QmPoint3 end = Local::transform(head, _pose);
        CollisionHit hit;
        hit.fraction = 1.0f;
        if (!intersectStaticSegment(Detection::LineSeg(end, start), hit, false, true))
            return;
        Detection::orientContactPlane(hit, _probe.getTail());
        const float clearance = hit.normal * end - hit.planeOffset;
        if (!tooSteep(hit.normal) || !(clearance < kCorrectionGap))
            return;
        _pose.setTranslation(_pose.getTranslation() + hit.normal * (kCorrectionGap - clearance));
        publishPose();
    });
}

float ResponsiveCBody::steepRoomFor(const QmPoint3& move) {
    // The share of the move the body's probe points make before one comes within kCorrectionGap
    // of a face too steep to stand on (1 when none meets one). A car pushed out of the other car
    // it had run into was set sideways through the wall beyond it: the push moved its corner
    // behind the wall's face, where no later step saw it, and pressed on by the other car it went
    // through the wall 3 ft at 260 mph.
    const float length = move.Length();
    if ((_slopeFlags & 1) == 0 || !(length > kMinLength))
        return 1.0f;
    float room = 1.0f;
    forEachProbePoint([&](Collider*, int, const QmPoint3& head) {
        const QmPoint3 from = Local::transform(head, _pose);
        CollisionHit hit;
        hit.fraction = 1.0f;
        if (!intersectStaticSegment(Detection::LineSeg(from + move, from), hit, false, true))
            return;
        Detection::orientContactPlane(hit, _probe.getTail());
        const float approach = -(hit.normal * move);  // ft into the face over the whole move
        if (!tooSteep(hit.normal) || !(approach > 0.0f))
            return;
        room = std::min(room, std::max(0.0f, hit.fraction - kCorrectionGap / approach));
    });
    return room;
}

void ResponsiveCBody::addLaterSteepContacts(int firstRecord) {
    // A body answers one impact a step, its earliest, and the rest of the step is not searched
    // again. A car held against the wall at one corner and turning on into it (its rear corner
    // touching, its nose swinging in) had that corner struck each step, while its front corner,
    // crossing the face a little later in the step, was dropped as a later hit: the impulse at the
    // rear even sped the nose's turn, the nose ended the step behind the face, too deep to be
    // seen again, and the car turned on through the wall, its nose 5 ft into the concrete at 370
    // mph. So each other probe point whose path from the impact to the step's end crosses a face
    // too steep to stand on joins the impact as a contact of its own: the impulses stop its
    // approach with the earliest point's. So do a partner's, advanced to another body's impact
    // with it: its own hit on the wall later in the step was never answered, and two cars run
    // into each other and on toward the wall together went through it 3 ft at 300 mph.
    if ((_slopeFlags & 1) == 0)
        return;
    forEachProbePoint([&](Collider* collider, int i, const QmPoint3& head) {
        for (int r = firstRecord; r < _contactRecordCount; ++r)
            if (recordAt(r).data.collider == collider && recordAt(r).data.colliderPoint == i)
                return;  // struck at the impact already
        const QmPoint3 from = Local::transform(head, _pose);
        const QmPoint3 to = Local::transform(head, _savedPose);
        ContactRecord& record = recordAt(_contactRecordCount);
        record.hit = CollisionHit();
        record.hit.fraction = 1.0f;
        if (!intersectStaticSegment(Detection::LineSeg(to, from), record.hit, false, true) ||
            record.hit.hitObject != nullptr)
            return;
        Detection::orientContactPlane(record.hit, _probe.getTail());
        if (!tooSteep(record.hit.normal) || !(record.hit.normal * (to - from) < 0.0f))
            return;
        // The impulse acts on the body at the impact's pose, where the point stands short of the
        // face: its contact is there, on the face's plane across from it. Taken where the point
        // would cross the face later in the step, the impulse's arm ran up to a step's travel
        // ahead of the point (5 ft at 300 mph): a car's rear corner struck against the wall took
        // its push ahead of the centre of mass and was spun on into the turn it was checking.
        record.hit.point = from - record.hit.normal * (record.hit.normal * from - record.hit.planeOffset);
        record.data = ContactData();
        record.data.hit = &record.hit;
        record.data.collider = collider;
        record.data.colliderPoint = i;
        if (S2BCollisionAnalyzer* analyzer = s2bAnalyzer())
            analyzer->classifyContact(record);
        ++_contactRecordCount;
    });
}

bool ResponsiveCBody::probeCheck(CollisionHit& hit) {
    hit.fraction = 1.0f;
    const bool neighbour = intersectNeighbours(_probe, hit, true, true);
    const bool fixed = intersectStaticSegment(_probe, hit, false, true);
    if (!neighbour && !fixed)
        return false;
    if (hit.hitBody == nullptr)
        Detection::orientContactPlane(hit, _probe.getTail());
    if ((_slopeFlags & 2) != 0) {
        const QmPoint3 flat = hit.normal - _slopeUp * (hit.normal * _slopeUp);
        const float length = flat.Length();
        hit.normal = length < kTiny ? _slopeUp : flat / length;
    }
    return true;
}

bool ResponsiveCBody::probeCorrect(const CollisionHit& hit) {
    if (hit.hitBody != nullptr && pushOutOf(hit))
        return true;
    const QmPoint3 target = hit.hitObject != nullptr ? hit.bodyPoint : hit.point;
    const QmPoint3 d = target - _probe.getHead();
    const float s = d * hit.normal;
    const float f = hit.fraction;
    const QmPoint3 move = s * f > (1.0f - f) * kCorrectionGap ? d * (kCorrectionGap / s + 1.0f)
                                                              : _probe.getTail() - _probe.getHead();
    _pose.setTranslation(_pose.getTranslation() + move);
    publishPose();
    return true;
}

float ResponsiveCBody::shortestWayOut(const CollisionBody& other, QmPoint3& normal) const {
    // A probe that starts the step inside the other body's box entered it through no face; the
    // face it is nearest in proportion to the box's size was taken for it, and beside a long car
    // that is its front or back when the probe is a foot inside its side and a few feet from its
    // end. Pushed out through that face, a car that had run up beside the other's tail was set
    // back along its length, up to its step's travel each step while its speed read on, and took
    // the other's speed along the strip as its closing speed: it fell 10 to 30 ft behind its own
    // speed in half a second. The face it stands least deep behind, of the box's sides, front and
    // back, is the shortest way out; a car set out through its side runs on along the strip.
    VykMath::Matrix4x3 toBox, boxPose;
    other.getTransform(11, toBox);
    other.getTransform(10, boxPose);
    const QmPoint3 head = Local::transform(_probe.getHead(), toBox);
    const float* e = other.getBox().GetBox().m_afExtent;
    const float h[2] = {head.x, head.y};
    float least = -1.0f;
    int axis = 0;
    float side = 1.0f;
    for (int k = 0; k < 2; ++k) {
        for (const float sign : {-1.0f, 1.0f}) {
            const float depth = e[k] - sign * h[k];
            if (depth >= 0.0f && (least < 0.0f || depth < least))
                least = depth, axis = k, side = sign;
        }
    }
    if (least < 0.0f)
        return -1.0f;  // not inside the box across after all: the hit's own face stands
    QmPoint3 local;
    (axis == 0 ? local.x : local.y) = side;
    normal = Local::rotate(local, boxPose);
    return least;
}

float ResponsiveCBody::pushOutStep() const {
    const S2BCollisionAnalyzer* analyzer = s2bAnalyzer();
    return analyzer != nullptr && analyzer->getStepLength() > 0.0f ? analyzer->getStepLength() : kNominalStep;
}

bool ResponsiveCBody::pushOutOf(const CollisionHit& hit) {
    // The probe met another body. Moved back along its path, or to its start when it met the face
    // early in the step (as it does once it was left just in front of it), the body lost the
    // step's travel with its velocity untouched: pressed against the other car it met the face
    // again each step and stood, or crawled, beside or inside it while its speed read on, and a
    // probe that started inside the other body always went back to a start inside it. So the body
    // is set out through the struck face along its level normal (an up component would lift the
    // car onto its side), by its depth behind it and kCorrectionGap: at most the step's own move
    // into the face and kPushOutSpeed's worth more, so a body found deep inside is eased out over
    // steps.
    QmPoint3 normal = hit.normal;
    float behind = -1.0f;  // ft the probe stands behind the face it leaves by, when found here
    if (!(hit.fraction > 0.0f))
        behind = shortestWayOut(*hit.hitBody, normal);
    QmPoint3 out = normal - _slopeUp * (normal * _slopeUp);
    const float length = out.Length();
    if (length < kTiny)
        return false;
    out = out / length;
    const QmPoint3 face = hit.hitObject != nullptr ? hit.bodyPoint : hit.point;
    const float depth =
        (behind >= 0.0f ? behind : std::max((face - _probe.getHead()) * out, 0.0f)) + kCorrectionGap;
    const float step = pushOutStep();
    // The step's move into the face is the move relative to the other body, its start carried
    // through the other's own motion in the step (as the probe is tested against it): two cars
    // side by side or one behind the other, both at 300 mph, took each other's whole step for it,
    // were each set back by the step they had run, and stood all but still inside each other while
    // their speeds read on.
    VykMath::Matrix4x3 motion;
    hit.hitBody->getTransform(8, motion);
    if (hit.hitBody->getKind() >= 2 && static_cast<ResponsiveCBody*>(hit.hitBody)->isHit() != 0)
        motion = static_cast<ResponsiveCBody*>(hit.hitBody)->hitMotion();
    const QmPoint3 start = Local::transform(_probe.getTail(), motion);
    const float intrusion = std::max(-((_probe.getHead() - start) * out), 0.0f);
    const QmPoint3 push = out * std::min(depth, intrusion + kPushOutSpeed * step);
    _pose.setTranslation(_pose.getTranslation() + push * steepRoomFor(push));
    publishPose();
    _pushedOut = true;
    // The closing speed along the normal is shared as a plastic impact shares it: both bodies end
    // with one speed along it and keep their momentum. (A body the analyzer does not push takes
    // none of it; a reciprocal mass of 0 is an immovable body.)
    ResponsiveCBody* other = hit.hitBody->getKind() >= 2 ? static_cast<ResponsiveCBody*>(hit.hitBody) : nullptr;
    QmPoint3 otherVelocity;  // world, ft/s
    VykMath::Matrix4x3 otherPose;
    hit.hitBody->getVector(4, otherVelocity);
    hit.hitBody->getTransform(3, otherPose);
    otherVelocity = Local::rotate(otherVelocity, otherPose);
    const QmPoint3 world = Local::rotate(_bVel, _pose);
    const float closing = (world - otherVelocity) * out;
    if (!(closing < 0.0f))
        return true;
    const float own = _massReciprocal > kTiny ? _massReciprocal : 0.0f;
    const float theirs = other != nullptr && other->_massReciprocal > kTiny ? other->_massReciprocal : 0.0f;
    const float share = own + theirs > 0.0f ? own / (own + theirs) : 1.0f;  // the part this body takes
    _bVel = alongBody(world - out * (closing * share), _pose);
    if (other != nullptr && share < 1.0f) {
        other->_bVel = alongBody(otherVelocity + out * (closing * (1.0f - share)), otherPose);
        other->_pushedOut = true;
    }
    return true;
}

void ResponsiveCBody::setCornersOutOfNeighbours() {
    // A corner left on the other body's face by an impact (or a hair behind it) starts the next
    // step inside its box; a segment starting inside a box crosses none of its faces, so the
    // corner was never met again and a car steered across into the other lane's car sank on into
    // it, the two dragsters running one inside the other 2.8 ft deep for up to 10 s. Struck again
    // as an impact at the step's start instead, the two cars were set back to their poses a step
    // before, losing the whole step's tire, spring and gravity work each time (40 steps running),
    // and the pair was carried sideways into the wall. So two bodies found with a probe point of
    // one inside the other's box once the step is resolved are set apart by position: along the
    // level axis of either box across which the two overlap least, kCorrectionGap clear, the move
    // shared by their masses (a body the analyzer does not push takes none of it); and the speed
    // at which the deepest point closes on the other is taken out by an impulse there, as a plastic
    // impact would. Next step a corner's move into the other crosses its face and is met as an
    // impact in its own time. The step's motion stands. (Set out through the face each point was
    // least deep behind, two cars side by side with their ends abreast set each other out through
    // the ends, one forward and one back, undoing each other's move, and sank on into each other.)
    const S2BCollisionAnalyzer* analyzer = s2bAnalyzer();
    const float step = pushOutStep();
    const float own = _massReciprocal > kTiny ? _massReciprocal : 0.0f;
    for (int n = 0; n < _neighbourCount; ++n) {
        CollisionBody* other = _neighbourBodies[n];
        if (_neighbourObjects[n] == nullptr || other == nullptr || other == this)
            continue;
        ResponsiveCBody* partner =
            other->getKind() >= 2 && other->getAnalyzer() == analyzer ? static_cast<ResponsiveCBody*>(other) : nullptr;
        const float theirs = partner != nullptr && partner->_massReciprocal > kTiny ? partner->_massReciprocal : 0.0f;
        if (!(own + theirs > 0.0f))
            continue;
        // One body's probe inside the other's box: the settle pushes it out (pushOutOf), eased
        // over steps, and its corners are left to that.
        if (depthInBoxOf(*other, _probe.getHead()) > 0.0f ||
            (partner != nullptr && depthInBoxOf(*this, partner->_probe.getHead()) > 0.0f))
            continue;
        // The deepest probe point of either body inside the other's box (the least way out of it
        // through a side, front or back face): where the two meet.
        float deepest = 0.0f;
        QmPoint3 point;
        const auto deepestIn = [&](ResponsiveCBody& body, const CollisionBody& box) {
            body.forEachProbePoint([&](Collider*, int, const QmPoint3& head) {
                const QmPoint3 world = Local::transform(head, body._pose);
                const float least = depthInBoxOf(box, world);
                if (least > deepest)
                    deepest = least, point = world;
            });
        };
        deepestIn(*this, *other);
        if (partner != nullptr)
            deepestIn(*partner, *this);
        if (!(deepest > 0.0f))
            continue;
        // The way apart: of the two boxes' level axes, the one across which the two bodies' probe
        // points overlap least, pointing from the other to this body.
        VykMath::Matrix4x3 ownBox, otherBox;
        getTransform(10, ownBox);
        other->getTransform(10, otherBox);
        float overlap = kUnsetHigh;
        QmPoint3 out;
        for (const VykMath::Matrix4x3* axes : {&ownBox, &otherBox}) {
            for (int k = 0; k < 2; ++k) {
                const QmPoint3 row(axes->m[k][0], axes->m[k][1], axes->m[k][2]);
                QmPoint3 u = row - _slopeUp * (row * _slopeUp);
                const float length = u.Length();
                if (length < kTiny)
                    continue;
                u = u / length;
                // The span of a body along u: its probe points', or its box's when it has none.
                const auto span = [&u](ResponsiveCBody* body, const CollisionBody& box, float& low, float& high) {
                    low = kUnsetHigh, high = -kUnsetHigh;
                    if (body != nullptr)
                        body->forEachProbePoint([&](Collider*, int, const QmPoint3& head) {
                            const float along = Local::transform(head, body->_pose) * u;
                            low = std::min(low, along), high = std::max(high, along);
                        });
                    if (low > high) {
                        VykMath::Matrix4x3 pose;
                        box.getTransform(10, pose);
                        const float* e = box.getBox().GetBox().m_afExtent;
                        float reach = 0.0f;
                        for (int j = 0; j < 3; ++j)
                            reach += e[j] * std::fabs(pose.m[j][0] * u.x + pose.m[j][1] * u.y + pose.m[j][2] * u.z);
                        low = pose.getTranslation() * u - reach, high = pose.getTranslation() * u + reach;
                    }
                };
                float ownLow = 0.0f, ownHigh = 0.0f, otherLow = 0.0f, otherHigh = 0.0f;
                span(this, *this, ownLow, ownHigh);
                span(partner, *other, otherLow, otherHigh);
                // Moved on along u this body clears the other by otherHigh - ownLow; moved back,
                // by ownHigh - otherLow.
                const float on = otherHigh - ownLow, back = ownHigh - otherLow;
                if (on < overlap)
                    overlap = on, out = u;
                if (back < overlap)
                    overlap = back, out = -u;
            }
        }
        if (!(overlap > 0.0f) || !(overlap < kUnsetHigh))
            continue;  // apart across after all
        // The closing speed of the meeting point along the way apart, stopped by an impulse there
        // (body axes: arm, normal, the velocity change).
        const QmPoint3 armA = Local::rotate(point - _pose.getTranslation(), _invRotation);
        const QmPoint3 normalA = Local::rotate(out, _invRotation);
        const QmPoint3 crossA = armA.Cross(normalA);
        const QmPoint3 turnA = Local::multiplied(crossA, _moIReciprocal);
        QmPoint3 velocity = Local::rotate(_bRVel.Cross(armA) + _bVel, _pose);
        float effective = own + crossA * turnA;
        QmPoint3 normalB, turnB;
        if (partner != nullptr) {
            const QmPoint3 armB = Local::rotate(point - partner->_pose.getTranslation(), partner->_invRotation);
            normalB = Local::rotate(-out, partner->_invRotation);
            const QmPoint3 crossB = armB.Cross(normalB);
            turnB = Local::multiplied(crossB, partner->_moIReciprocal);
            velocity = velocity - Local::rotate(partner->_bRVel.Cross(armB) + partner->_bVel, partner->_pose);
            if (theirs > 0.0f)
                effective += theirs + crossB * turnB;
        } else {
            QmPoint3 otherVelocity;
            VykMath::Matrix4x3 otherPose;
            other->getVector(4, otherVelocity);
            other->getTransform(3, otherPose);
            velocity = velocity - Local::rotate(otherVelocity, otherPose);
        }
        const float closing = velocity * out;
        if (closing < 0.0f && effective > kTiny) {
            const float impulse = -closing / effective;
            _bVel = _bVel + normalA * (impulse * own);
            _bRVel = _bRVel + turnA * impulse;
            if (partner != nullptr && theirs > 0.0f) {
                partner->_bVel = partner->_bVel + normalB * (impulse * theirs);
                partner->_bRVel = partner->_bRVel + turnB * impulse;
                partner->_pushedOut = true;
            }
        }
        // Eased apart when they went deep: at most this step's closing and kPushOutSpeed's worth
        // more, as a body found inside another is pushed out.
        const float gap = std::min(overlap, (std::max(-closing, 0.0f) + kPushOutSpeed) * step) + kCorrectionGap;
        const QmPoint3 move = out * (gap * (own / (own + theirs)));
        _pose.setTranslation(_pose.getTranslation() + move * steepRoomFor(move));
        publishPose();
        _pushedOut = true;
        if (partner != nullptr && theirs > 0.0f) {
            const QmPoint3 back = out * (-gap * (theirs / (own + theirs)));
            partner->_pose.setTranslation(partner->_pose.getTranslation() + back * partner->steepRoomFor(back));
            partner->publishPose();
            partner->_pushedOut = true;
        }
    }
}

void ResponsiveCBody::prepareContacts() {
    S2BCollisionAnalyzer* analyzer = s2bAnalyzer();
    for (int i = 0; i < _pendingCount; ++i) {
        ContactRecord& record = recordAt(_contactRecordCount);
        float depth = 0.0f;
        Collider* collider = _pendingCollider[i];
        if (collider == nullptr ||
            !collider->settleTest(_pendingPoint[i], record.hit, depth, _pendingHit[i].normal, 2.0f * _contactTolerance))
            continue;
        if (record.hit.hitBody == nullptr)
            Detection::orientContactPlane(record.hit, _probe.getTail());
        record.data = ContactData();
        record.data.hit = &record.hit;
        record.data.collider = collider;
        record.data.colliderPoint = _pendingPoint[i];
        if (analyzer != nullptr)
            analyzer->classifyContact(record);
        _pendingHit[i] = record.hit;
        ++_contactRecordCount;
    }
}

void ResponsiveCBody::clearImpulse(bool impactMode) {
    if ((impactMode ? _isHit : _isPlanted) != 0) {
        _impBVel = QmPoint3();
        _impBRVel = QmPoint3();
    }
}

void ResponsiveCBody::finishAfterImpact(float remaining) {
    if (_updatedAfterHit)
        return;
    if (_isHit == 1) {
        _bVel = _bVel + _impBVel;
        _bRVel = _bRVel + _impBRVel;
        callBodyCallback(2, this);
        _rotatedBVel = Local::rotate(_bVel, _pose);
        _impBVel = QmPoint3();
        _impBRVel = QmPoint3();
        _hitPose = _pose;
        _hitBVel = _bVel;
        _hitBRVel = _bRVel;
        callBodyCallback(7, this);
        _pose = _hitPose;
        QmPoint3 world;
        integrateRigidBodyPose(0, _pose, _invRotation, _bVel, world, _bRVel, _rotatedBVel, _hitBRVel, remaining);
        _updatedAfterHit = true;
        publishPose();
        keepClearOfSteepFacesSince(_hitPose);
        const QmPoint3 from = _hitPose.getTranslation();
        const QmPoint3 to = _pose.getTranslation();
        _sweptCentre = (from + to) * 0.5f;
        _sweptRadius = (to - from).Length() * 0.5f + _sweepRadius;
        setSweep(to - from, _sweepRadius);
        gatherNearby(remaining);
        _advanceLength = remaining;
    } else if (_isHit == 2 || (_isHit == 0 && _advanced)) {
        // Advanced to an impact that gave it no impulse (its contacts solved to no push): it goes
        // on as though it had not been advanced. Left at the impact's pose, a car met early in a
        // step by the other car's nose, which pushed nothing, lost the step's travel before the
        // impact while its speed read on (a whole step's, 7.6 ft at 310 mph, for a meeting at the
        // step's start).
        _pose = _savedPose;
        _bVel = _savedBVel;
        _bRVel = _savedBRVel;
        _invRotation.assign(_pose);
        _invRotation.transpose();
        publishPose();
    }
}

void ResponsiveCBody::reportCrossings(float baseTime, float scale) {
    for (int i = 0; i < _crossingCount; ++i) {
        const CrossingEvent& crossing = _crossings[static_cast<std::size_t>(i)];
        if (crossing.owner == nullptr || crossing.owner->kind < 0 || crossing.owner == _lastCrossing)
            continue;
        CrossingReport report{crossing.owner->kind, baseTime + scale * crossing.t, crossing.entering};
        callBodyCallback(8, &report);
        _lastCrossing = crossing.owner;
    }
}

// Settles the body on its resting contacts after the step's impacts, in stages: the probe, the
// collider points that touch something, the pending contacts re-checked, the placement set built
// and solved, the placed contacts recorded. Answers 1 when the body rests on contacts (or its
// probe found the pose unreachable), 0 when nothing holds it.
int ResponsiveCBody::settle() {
    _passState = 2;
    _probeLanded = false;
    int slopeChanged = 1;
    const bool probeAccepted = settleProbe(slopeChanged);

    std::vector<SettleTouch> touches;
    QmPoint3 normalSum;
    gatherTouches(touches, normalSum, slopeChanged);
    int accepted = static_cast<int>(touches.size());
    if (accepted > 1) {
        const float length = normalSum.Length();
        if (length < kTiny)
            accepted = 0;
        else
            normalSum = normalSum / length;
    }
    recheckPending();

    _contactState = probeAccepted && _probeLanded ? 1 : 0;
    _numContacts = 0;
    if (accepted == 0)
        return 0;

    // The placement set: the touches ordered by key, then the pending contacts.
    const bool slopeMode = (_slopeFlags & 2) != 0 && slopeChanged != 0;
    const int start = slopeMode ? 1 : std::min(_pendingCount, 2);
    bool singleMode = true;
    PlacementSet set;
    SettleTouch placed[PlacementSet::kMax] = {};
    const int count = buildPlacementSet(touches, normalSum, slopeMode, start, set, placed, singleMode);
    if (count == 0)
        return 0;
    bool placedOk = false;
    if (slopeMode) {
        placedOk = placeOnContactsAboutAxis(_slopeUp, _pose, _invRotation, normalSum, set, count, singleMode);
    } else {
        const int pendingInSet = std::min(_pendingCount, PlacementSet::kMax - count);
        for (int p = 0; p < pendingInSet; ++p) {
            set.key[count + p] = 0.0f;
            set.depth[count + p] = 0.0f;
            set.point[count + p] = &_pendingCollider[p]->volume()->getSegmentKey(_pendingPoint[p])->getHead();
            set.normal[count + p] = &_pendingHit[p].normal;
        }
        placedOk = placeOnContacts(start, _pose, _invRotation, normalSum, set, count, singleMode);
    }
    if (!placedOk) {
        _contactState = 2;
        return 0;
    }

    recordPlacedContacts(placed, count);
    _probe.setHead(probePoint());
    updateBoxPose();
    keepInsideSweep();
    // A probe still inside the body it is being pushed out of is no failed settle: the push goes
    // on over the next steps, and a return to the start pose (inside it too) would freeze it.
    CollisionHit after;
    if (probeCheck(after) && !(_pushedOut && after.hitBody != nullptr && !(after.fraction > 0.0f))) {
        _numContacts = 0;
        _contactState = 2;
        return 1;
    }
    S2BCollisionAnalyzer* analyzer = s2bAnalyzer();
    for (int i = 0; i < _numContacts && analyzer != nullptr; ++i)
        analyzer->classifyContact(recordAt(i));
    publishPose();
    completeSettle();
    _contactState = 1;
    return 1;
}

// The probe against the neighbours and the static segments; an accepted hit limits the slope
// and corrects the probe. Answers whether the body's callback accepted a hit.
bool ResponsiveCBody::settleProbe(int& slopeChanged) {
    CollisionHit probeHit;
    probeHit.fraction = 1.0f;
    const bool neighbour = intersectNeighbours(_probe, probeHit, true, true);
    const bool fixed = intersectStaticSegment(_probe, probeHit, false, true);
    if (!neighbour && !fixed)
        return false;
    SettleAcceptance acceptance{&probeHit, -1, true};
    callBodyCallback(5, &acceptance);
    if (!acceptance.accept)
        return false;
    if (probeHit.hitBody == nullptr)
        Detection::orientContactPlane(probeHit, _probe.getTail());
    slopeChanged = limitSlope(probeHit);
    _probeLanded = probeCorrect(probeHit);
    return true;
}

// The collider points that touch something and are accepted, their normals summed; a pending
// contact found touching again is marked so. Once a collider rejects an object, its later hits
// on that object are rejected too.
void ResponsiveCBody::gatherTouches(std::vector<SettleTouch>& touches, QmPoint3& normalSum, int& slopeChanged) {
    for (Collider* collider : _colliders) {
        if (collider->_isector != nullptr)
            collider->_isector->setTransform(_pose);
        const int found = collider->findContacts(false);
        Detection::SkeletonVolume* volume = collider->volume();
        QmAVObject* rejectedObject = nullptr;
        bool rejected = false;
        for (int r = 0; r < found; ++r) {
            Detection::SegmentResult& result = volume->_aSegmentResults[static_cast<std::size_t>(r)];
            SettleAcceptance acceptance{&result.hit, result.index, true};
            if (rejected && result.hit.hitObject == rejectedObject)
                acceptance.accept = false;
            else
                collider->callSettleAcceptance(acceptance);
            if (!acceptance.accept) {
                rejected = true;
                rejectedObject = result.hit.hitObject;
                continue;
            }
            if (result.hit.hitBody == nullptr)
                Detection::orientContactPlane(result.hit, _probe.getTail());
            slopeChanged = limitSlope(result.hit);
            normalSum = normalSum + result.hit.normal;
            touches.push_back(SettleTouch{collider, result.index, &result.hit});
            for (int p = 0; p < _pendingCount; ++p) {
                if (_pendingStatus[p] == 1 && _pendingCollider[p] == collider && _pendingPoint[p] == result.index)
                    _pendingStatus[p] = 2;
            }
        }
    }
}

// The pending contacts: those to re-check are tested again and kept while their normal holds
// or they stay within the tolerance; the kept ones are compacted to the front.
void ResponsiveCBody::recheckPending() {
    int kept = 0;
    for (int p = 0; p < _pendingCount; ++p) {
        bool stays = _pendingStatus[p] == 3;
        if (_pendingStatus[p] == 1 && _pendingCollider[p] != nullptr) {
            CollisionHit recheck;
            float depth = 0.0f;
            const QmPoint3 oldNormal = _pendingHit[p].normal;
            if (_pendingCollider[p]->settleTest(_pendingPoint[p], recheck, depth, oldNormal, 2.0f * _contactTolerance)) {
                stays = 1.0f - oldNormal * recheck.normal <= kTiny || depth <= _contactTolerance;
                _pendingHit[p] = recheck;
            }
        }
        if (!stays)
            continue;
        _pendingPoint[kept] = _pendingPoint[p];
        _pendingCollider[kept] = _pendingCollider[p];
        _pendingHit[kept] = _pendingHit[p];
        _pendingStatus[kept] = _pendingStatus[p];
        ++kept;
    }
    _pendingCount = kept;
}

// The touches that press into their surface, inserted into the set by key (placed keeps the
// same order); in slope mode a touch on the slope's own plane is left out. A touch whose key
// point is flagged 0x4 turns single mode off. Answers the number placed.
int ResponsiveCBody::buildPlacementSet(const std::vector<SettleTouch>& touches, const QmPoint3& normalSum,
                                       bool slopeMode, int start, PlacementSet& set, SettleTouch* placed,
                                       bool& singleMode) {
    int count = 0;
    for (const SettleTouch& touch : touches) {
        const QmPoint3& n = touch.hit->normal;
        if (slopeMode && std::fabs(1.0f - n * _slopeUp) < kTiny)
            continue;
        const QmPoint3 contact = touch.hit->hitObject != nullptr ? touch.hit->bodyPoint : touch.hit->point;
        const float depth = (contact - touch.collider->recordedPoint(touch.point)) * n;
        if (!(depth > 0.0f))
            continue;
        const float k = depth + _contactTolerance;
        const float c = normalSum * n;
        if (std::fabs(c) < kTiny)
            continue;
        const QmPoint3& key = touch.collider->volume()->getSegmentKey(touch.point)->getHead();
        const int at = insertContactByKey(start, &key, k / c, k, &touch.hit->normal, set, count);
        if (at < 0)
            continue;
        for (int i = count - 1; i > at; --i)
            placed[i] = placed[i - 1];
        placed[at] = touch;
        if ((touch.collider->volume()->getSegmentKey(touch.point)->getFlags() & 0x4u) != 0)
            singleMode = false;
    }
    return count;
}

// The placed contacts become the current contacts and the first contact records; the pending
// contacts follow them.
void ResponsiveCBody::recordPlacedContacts(const SettleTouch* placed, int count) {
    _numContacts = 0;
    for (int i = 0; i < count && i < kMaxContacts; ++i) {
        ContactRecord& record = recordAt(i);
        record.hit = *placed[i].hit;
        record.data = ContactData();
        record.data.hit = &record.hit;
        record.data.collider = placed[i].collider;
        record.data.colliderPoint = placed[i].point;
        _contactCollider[i] = placed[i].collider;
        _contactPoint[i] = placed[i].point;
        _contactHit[i] = record.hit;
        ++_numContacts;
    }
    for (int p = 0; p < _pendingCount; ++p) {
        ContactRecord& record = recordAt(_numContacts + p);
        record.hit = _pendingHit[p];
        record.data = ContactData();
        record.data.hit = &record.hit;
        record.data.collider = _pendingCollider[p];
        record.data.colliderPoint = _pendingPoint[p];
    }
}

bool ResponsiveCBody::keepInsideSweep() {
    const float r = _sweptRadius - kCorrectionGap;
    const QmPoint3 a = _probe.getHead();
    const QmPoint3 b = _probe.getTail();
    if ((a - _sweptCentre).Length() < r)
        return false;
    // The larger root of |b + s·d − c| = r.
    const QmPoint3 d = a - b;
    const QmPoint3 m = b - _sweptCentre;
    const float qa = d * d;
    const float qb = 2.0f * (m * d);
    const float qc = m * m - r * r;
    float s = 0.0f;
    if (qa > 0.0f) {
        const float disc = qb * qb - 4.0f * qa * qc;
        s = disc >= 0.0f ? (-qb + std::sqrt(disc)) / (2.0f * qa) : 0.0f;
    }
    s = std::clamp(s, 0.0f, 1.0f);
    _pose.setTranslation(_pose.getTranslation() + d * s - d);
    publishPose();
    return true;
}

void ResponsiveCBody::completeSettle() {
    for (Collider* collider : _colliders) {
        if (collider->_isector != nullptr)
            collider->_isector->setTransform(_pose);
        collider->findContacts(true);
    }
    reportCrossings(_poseTime, _advanceLength);
    S2BCollisionAnalyzer* analyzer = s2bAnalyzer();
    if (analyzer == nullptr)
        return;
    analyzer->clearContacts();
    for (int i = 0; i < _numContacts + _pendingCount; ++i)
        analyzer->appendContact(&recordAt(i));
    analyzer->solveImpulses(false, 1.0f);
    for (int kind : {2, 3}) {
        for (int i = 0; i < analyzer->bodyCount(kind); ++i) {
            auto* body = static_cast<ResponsiveCBody*>(analyzer->bodyAt(kind, i));
            if (body->_isPlanted == 1) {
                body->_bVel = body->_bVel + body->_impBVel;
                body->_bRVel = body->_bRVel + body->_impBRVel;
                body->_impBVel = QmPoint3();
                body->_impBRVel = QmPoint3();
                body->callBodyCallback(3, body);
            }
            body->_isPlanted = 0;
        }
    }
}

int ResponsiveCBody::settleFrom() {
    settle();
    if (_contactState == 2) {
        setTransform(3, _prevPose);
        publishPose();
        _contactState = 3;
        return callBodyCallbackResult(3, this);
    }
    if (_contactState == 1)
        return 1;
    S2BCollisionAnalyzer* analyzer = s2bAnalyzer();
    reportCrossings(clockTime(analyzer), analyzer != nullptr ? analyzer->getStepLength() : 0.0f);
    return 0;
}

void ResponsiveCBody::settleAfterHit() {
    settle();
    if (_contactState == 2) {
        setTransform(3, _hitPose);
        publishPose();
        placeColliders(_prevPose);
        for (Collider* collider : _colliders)
            collider->recordCurrentPoints();
        _bVel = _hitBVel;
        _bRVel = _hitBRVel;
        settleFrom();
    }
    _isHit = 0;
}

} // namespace VykCollision
