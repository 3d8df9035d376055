/*
 * Pushes a body's pose out of its contacts, with a PlacementSet as the state shared between steps.
 * The sorted insert fills the set. The translation and the pivot then write back the depths that
 * remain, and the following step reads these to decide whether and how far to turn, so the steps
 * cannot be reordered. Turns change the pose and its transposed rotation together, because later
 * axis conversions depend on both. The axis variant replaces pivot and hinge with one turn found
 * by intersecting a line with a circle.
 */
#include "collision/contact_placement.h"

#include "collision/collision_local.h"

#include <algorithm>
#include <cmath>

namespace VykCollision {

namespace {


// Rounding can carry a product of unit vectors slightly past 1, which would make the later 1 - K *
// K negative.
float clampUnit(float v) { return std::clamp(v, -1.0f, 1.0f); }

// Negative input, and NaN as well, gives 0, so a rounding error under the root cannot spread into
// the pose.
float safeSqrt(float v) { return v > 0.0f ? std::sqrt(v) : 0.0f; }

QmPoint3 normalised(const QmPoint3& v) {
    const float length = v.Length();
    // A zero vector comes back unchanged instead of being divided by zero; callers can therefore
    // receive a result that is not unit length.
    return length > 0.0f ? v / length : v;
}

QmPoint3 world(const VykMath::Matrix4x3& pose, const QmPoint3& p) { return Local::transform(p, pose); }

QmPoint3 dirW(const VykMath::Matrix4x3& pose, const QmPoint3& v) { return Local::rotate(v, pose); }

// The pivot and the hinge work out the turn as a pair (a, b) with a the sine of the turn (for a
// small depth a is depth / arm) and b its cosine; the turn takes the sine first.
void turn(VykMath::Matrix4x3& pose, VykMath::Matrix3x3& rotationOut, const QmPoint3& pivot, const QmPoint3& axis,
          float s, float c) {
    pose.rotateAboutAxis(pivot, axis, s, c);
    // Must follow the pose's rotation: the transpose is rebuilt from the new pose, and the next
    // step uses it to bring world axes into the body frame.
    rotationOut.assign(pose);
    rotationOut.transpose();
}

// The translation. Returns true when the routine is done.
bool translate(VykMath::Matrix4x3& pose, const QmPoint3& direction, PlacementSet& set, int k, bool singleMode) {
    const int last = k - 1;
    const float d = singleMode ? set.depth[0] : set.depth[last];
    const QmPoint3 u = singleMode ? *set.normal[0] : direction;
    const float key = singleMode ? set.key[0] : set.key[last];
    QmPoint3 delta;
    // With no depth left on the chosen entry the pose stays put, whatever the key says.
    if (d != 0.0f) {
        delta = u * key;
        pose.setTranslation(pose.getTranslation() + delta);
    }
    if (k == 1 || singleMode)
        return true;
    if (set.depth[last] != 0.0f) {
        // The move uses up delta · n of each depth. With two normals along the direction and
        // depths 0.5 and 0.2, the body moves 0.2, leaving 0.3 for the pivot and 0 for the last
        // entry.
        for (int i = 0; i < k; ++i)
            set.depth[i] -= delta * *set.normal[i];
    }
    return false;
}

// Pivot about the last entry to free the one before it. False when no angle fits.
bool pivot(VykMath::Matrix4x3& pose, VykMath::Matrix3x3& rotationOut, const QmPoint3& direction, PlacementSet& set,
           int k) {
    const int L = k - 1;
    const int S = k - 2;
    const QmPoint3& nS = *set.normal[S];
    // Close to 0 when the two normals are parallel, the case in which the turn only has to lay the
    // arm flat in the contact plane.
    const float c0 = 1.0f - *set.normal[L] * nS;
    const QmPoint3 arm = dirW(pose, *set.point[S] - *set.point[L]);
    const float h = arm * nS;
    const float len = arm.Length();
    if (len < kTiny)
        return true;  // the two contacts coincide: no turn frees one from the other
    const QmPoint3 u = arm / len;
    QmPoint3 q = normalised(u.Cross(direction));
    float c = 0.0f;
    float s = 0.0f;
    if (std::fabs(h) > kTiny) {
        // Ratio of the height along nS that the entry must reach to the height it has now, (h +
        // depth) / h. A height of 3 with depth 1 gives 4/3. The test on h above keeps the division
        // valid.
        const float rho = c0 > kTiny ? set.depth[S] / h + 1.0f : 0.0f;
        const QmPoint3 g = normalised(q.Cross(nS));
        float K = std::fabs(g * u);
        if (rho < 0.0f)
            K = -K;
        K = clampUnit(K);
        const float s1 = safeSqrt(1.0f - K * K);
        if (c0 < kTiny) {
            // Here c is the sine and s the cosine. An arm of length 5 with h = -3 has K = 0.8, so
            // c = 0.6 and s = 0.8, the angle between the arm and the plane.
            c = s1;
            s = std::fabs(K);
        } else {
            const float m = clampUnit(s1 * rho);
            float w = safeSqrt(1.0f - m * m);
            if (rho > 0.0f)
                w = -w;
            c = s1 * w + K * m;
            if (std::fabs(c) - 1.0f >= kTiny)
                return false;
            c = clampUnit(c);
            s = safeSqrt(1.0f - c * c);
        }
        if (set.depth[S] < 0.0f)
            c = -c;
    } else {
        // The arm already lies in the plane of nS, so the sine is the rise over the arm's length:
        // depth 0.5 on length 5 gives 0.1. The sign comes with the depth.
        c = clampUnit(set.depth[S] / len);
        s = safeSqrt(1.0f - c * c);
    }
    // The axis was built in world space, while the turn takes it in the body frame like the pivot
    // point. This has to precede the turn, which overwrites rotationOut.
    q = Local::rotate(q, rotationOut);
    const QmPoint3 before = k == 3 ? world(pose, *set.point[0]) : QmPoint3();
    turn(pose, rotationOut, *set.point[L], q, c, s);
    // The pivot also moves entry 0, so its travel along its own normal is taken off its depth
    // before the hinge reads it.
    if (k == 3)
        set.depth[0] -= (world(pose, *set.point[0]) - before) * *set.normal[0];
    return true;
}

// Hinge about the line through entries 1 and 2 to free entry 0.
bool hinge(VykMath::Matrix4x3& pose, VykMath::Matrix3x3& rotationOut, const QmPoint3& direction, PlacementSet& set) {
    const QmPoint3& n0 = *set.normal[0];
    const float c0 = 1.0f - n0 * direction;
    QmPoint3 e = normalised(*set.point[1] - *set.point[2]);
    const QmPoint3 w = *set.point[0] - *set.point[2];
    // Nearest point to entry 0 on the hinge line, in the body frame. With points 2, 1 and 0 at
    // (0,0,0), (4,0,0) and (1,3,0) it is (1,0,0).
    const QmPoint3 foot = *set.point[2] + e * (e * w);
    // Fixes the direction of the hinge line against n0; otherwise swapping entries 1 and 2 would
    // reverse the turn.
    if (dirW(pose, e.Cross(w)) * n0 < 0.0f)
        e = -e;
    const QmPoint3 r = dirW(pose, *set.point[0] - foot);
    const float reach = r * n0;
    if (c0 > kTiny && std::fabs(reach) < kTiny)
        return true;  // the free contact lies on the hinge's plane: no turn moves it along n
    const float rho = c0 > kTiny ? set.depth[0] / reach + 1.0f : 0.0f;
    const QmPoint3 rHat = normalised(r);
    const QmPoint3 eW = dirW(pose, e);
    const QmPoint3 g = normalised(eW.Cross(n0));
    float K = std::fabs(g * rHat);
    if (rho < 0.0f)
        K = -K;
    K = clampUnit(K);
    const float s1 = safeSqrt(1.0f - K * K);
    float c = 0.0f;
    float s = 0.0f;
    if (c0 < kTiny) {
        c = s1;
        s = std::fabs(K);
    } else {
        float wt = safeSqrt(1.0f - s1 * s1);
        if (rho > 0.0f)
            wt = -wt;
        c = s1 * wt + K * s1 * rho;
        if (std::fabs(c) - 1.0f >= kTiny)
            return false;
        c = clampUnit(c);
        s = safeSqrt(1.0f - c * c);
    }
    if (set.depth[0] < 0.0f)
        c = -c;
    turn(pose, rotationOut, foot, Local::rotate(eW, rotationOut), c, s);
    return true;
}

} // namespace

int insertContactByKey(int start, const QmPoint3* point, float key, float depth, const QmPoint3* normal,
                       PlacementSet& set, int& count) {
    // Slots at the end are left for the start contacts that are already placed.
    const int capacity = PlacementSet::kMax - start;
    int at = 0;
    // Written as a negated "less than" so that equal keys are passed over and keep their order of
    // arrival.
    while (at < count && !(set.key[at] < key))
        ++at;
    if (at == count) {
        if (count >= capacity)
            return -1;
        ++count;
    } else {
        // When the set is full the count stays and the shift drops the smallest key: inserting 4
        // into 5, 3, 1 leaves 5, 4, 3 and returns 1.
        if (count < capacity)
            ++count;
        for (int i = count - 1; i > at; --i) {
            set.key[i] = set.key[i - 1];
            set.depth[i] = set.depth[i - 1];
            set.point[i] = set.point[i - 1];
            set.normal[i] = set.normal[i - 1];
        }
    }
    set.key[at] = key;
    set.depth[at] = depth;
    // Only the addresses are stored, so the caller's point and normal must outlive the set.
    set.point[at] = point;
    set.normal[at] = normal;
    return at;
}

bool placeOnContacts(int start, VykMath::Matrix4x3& pose, VykMath::Matrix3x3& rotationOut, const QmPoint3& direction,
                     PlacementSet& set, int count, bool singleMode) {
    // Entries 0 to k - 1 must all be filled, including those of the start contacts, which count
    // does not cover. A start of 1 skips the translation, and 2 skips the pivot too.
    const int k = std::min(start + count, PlacementSet::kMax);
    if (k < 1)
        return true;
    if (start == 0 && translate(pose, direction, set, k, singleMode))
        return true;
    // A failed pivot ends the placement before the hinge, with the translation still applied to
    // the pose.
    if (start <= 1 && k >= 2 && set.depth[k - 2] != 0.0f && !pivot(pose, rotationOut, direction, set, k))
        return false;
    if (k == 3 && set.depth[0] != 0.0f)
        return hinge(pose, rotationOut, direction, set);
    return true;
}

bool placeOnContactsAboutAxis(const QmPoint3& axis, VykMath::Matrix4x3& pose, VykMath::Matrix3x3& rotationOut,
                              const QmPoint3& direction, PlacementSet& set, int count, bool singleMode) {
    const int k = std::min(count, PlacementSet::kMax);
    if (k < 1)
        return true;
    // Only the first entry's depth follows the translation.
    {
        const int last = k - 1;
        const float d = singleMode ? set.depth[0] : set.depth[last];
        const QmPoint3 u = singleMode ? *set.normal[0] : direction;
        const float key = singleMode ? set.key[0] : set.key[last];
        if (d != 0.0f) {
            const QmPoint3 delta = u * key;
            pose.setTranslation(pose.getTranslation() + delta);
            set.depth[0] -= delta * *set.normal[0];
        }
        if (k == 1 || singleMode)
            return true;
    }
    if (set.depth[k - 2] == 0.0f)
        return true;
    // Turn about the axis line through entry 1 until entry 0 touches.
    const QmPoint3 p0 = world(pose, *set.point[0]);
    const QmPoint3 p1 = world(pose, *set.point[1]);
    const QmPoint3 w = p1 - p0;
    const float t = w * w;
    const float len = safeSqrt(t);
    if (len < kTiny)
        return true;
    const float D = (w * axis) / len;
    // Squared distance of p0 from the axis line, which is the squared radius of the circle p0
    // follows. It relies on axis being unit length.
    const float E = t * (1.0f - D * D);
    const float rhoA = safeSqrt(E);
    if (rhoA < kTiny)
        return true;  // the freed point lies on the axis line: turning cannot move it
    const QmPoint3 foot = p1 - axis * (w * axis);
    const QmPoint3 xHat = normalised(p0 - foot);
    const QmPoint3 yHat = normalised(xHat.Cross(axis));
    VykMath::Matrix4x3 frame;
    // Rows are the frame's axes, with the origin at foot, so p0 becomes (0, rhoA, 0) in this
    // frame.
    for (int j = 0; j < 3; ++j) {
        frame.m[0][j] = Local::component(yHat, j);
        frame.m[1][j] = Local::component(xHat, j);
        frame.m[2][j] = Local::component(axis, j);
    }
    frame.setTranslation(foot);
    VykMath::Matrix4x3 inverse = frame;
    inverse.invert();
    const QmPoint3 n = Local::rotate(*set.normal[0], inverse);
    // The divisions by n.x below need this; a normal without a part along the tangent at p0 leaves
    // the pose unturned.
    if (std::fabs(n.x) < kTiny)
        return true;
    const QmPoint3 p = Local::transform(p0, inverse);
    const float d = set.depth[0];
    const float slope = n.y / n.x;
    const float c = ((n.y * d + p.y) * n.y - (n.x * d + p.x) * n.x) / n.x;
    const float a2 = 2.0f * (slope * slope + 1.0f);
    const float bq = -2.0f * c * slope;
    // Putting x = c - slope * y into x² + y² = E gives a quadratic in y. Since a2 is already twice
    // its leading coefficient, the usual 4ac becomes 2 * a2 * (c² - E). Slope 0, c = 3 and E = 25
    // give 64, hence y = 4.
    const float disc = bq * bq - 2.0f * a2 * (c * c - E);
    // The line misses the circle, so no angle reaches it; the translation stands and the result is
    // still true.
    if (disc < 0.0f)
        return true;
    const float root = std::sqrt(disc);
    const float y = std::max((root - bq) / a2, (-bq - root) / a2);
    const float sine = y / rhoA;
    const float cosine = -(c - y * slope) / rhoA;
    turn(pose, rotationOut, *set.point[k - 1], axis, sine, cosine);
    return true;
}

bool placeOnContactsFromNormals(VykMath::Matrix4x3& pose, VykMath::Matrix3x3& rotationOut, const float* depths,
                                const QmPoint3* points, const QmPoint3* normals, int count) {
    if (count <= 0)
        return false;
    QmPoint3 direction = normals[0];
    if (count > 1) {
        QmPoint3 sum;
        for (int i = 0; i < count; ++i)
            sum = sum + normals[i];
        const float length = sum.Length();
        // Opposing normals can cancel out, and dividing by their tiny sum would give a meaningless
        // direction, so +z is used.
        direction = length < kTiny ? QmPoint3(0.0f, 0.0f, 1.0f) : sum / length;
    }
    PlacementSet set;
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const float dn = direction * normals[i];
        // Travel along the direction that clears this depth: 0.2 at dn = 0.5 needs 0.4. A normal
        // square to the direction cannot be cleared that way and gets key 1 to avoid dividing by
        // zero.
        const float key = dn == 0.0f ? 1.0f : depths[i] / dn;
        insertContactByKey(0, &points[i], key, depths[i], &normals[i], set, kept);
    }
    return placeOnContacts(0, pose, rotationOut, direction, set, kept, false);
}

} // namespace VykCollision
