/*
 * Models one piece of track, a straight or an arc around centerPoint, and converts between world
 * points, distance along the track and sideways offset. getGeometry does the preparation in a
 * fixed order: corners are aligned, direction and length derived, the centre line sampled on the
 * ground, heights given to the corners, and the outline built. Most queries prepare the sector on
 * demand, but containsTrackDistance and turnsLeft read the fields as they stand. Heights carry on
 * from the previous sector, so preparing one sector can prepare those before it. The distance
 * queries also need startDistance and courseLength, which preparation does not set.
 */
#include "track/sector.h"

#include "core/error.h"
#include "track/track_local.h"

#include <algorithm>
#include <cmath>

namespace VykTrack {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTolerance = 0.01f;  // ft, track-distance containment

float horizontalDistanceSquared(const QmPoint3& a, const QmPoint3& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

float horizontalDistance(const QmPoint3& a, const QmPoint3& b) { return std::sqrt(horizontalDistanceSquared(a, b)); }

QmPoint3 midpoint(const QmPoint3& a, const QmPoint3& b) { return (a + b) * 0.5f; }

// The vector with z dropped, made unit; the zero vector when 1e-6 long or shorter. Returns the
// length before normalising.
float flattenAndNormalise(QmPoint3& v) {
    v.z = 0.0f;
    const float length = v.Length();
    if (length <= 1e-6f) {
        v = QmPoint3(0.0f, 0.0f, 0.0f);
        return 0.0f;
    }
    v /= length;
    return length;
}

QmPoint3 horizontalUnit(const QmPoint3& from, const QmPoint3& to) {
    QmPoint3 v = to - from;
    flattenAndNormalise(v);
    return v;
}

// Counterclockwise from the +x axis, from -pi to pi. The heading given by getPointAtTrackDistance
// is measured differently.
float angleOf(const QmPoint3& from, const QmPoint3& to) { return std::atan2(to.y - from.y, to.x - from.x); }

// Rounding can push the dot product of two unit vectors slightly past 1, where acos would return
// NaN.
float clampedArccos(float cosine) { return std::acos(std::clamp(cosine, -1.0f, 1.0f)); }

// The point of segment AB nearest to P in the ground plane: the nearer end, or (when strictly
// nearer) the foot of the perpendicular inside the segment; z is the nearer end's.
QmPoint3 closestOnSegment(const QmPoint3& a, const QmPoint3& b, const QmPoint3& p) {
    QmPoint3 result = horizontalDistanceSquared(a, p) <= horizontalDistanceSquared(b, p) ? a : b;
    const float abx = b.x - a.x;
    const float aby = b.y - a.y;
    // The fraction of the way from A to B at which the perpendicular from P meets the line. With A
    // (0, 0), B (10, 0) and P (4, 3), t is 40 / 100 = 0.4 and the foot is (4, 0). The floor of 0.1
    // avoids dividing by zero when A and B coincide.
    const float t = (abx * (p.x - a.x) + aby * (p.y - a.y)) / std::max(abx * abx + aby * aby, 0.1f);
    if (t > 0.0f && t < 1.0f) {
        const QmPoint3 foot(a.x + t * abx, a.y + t * aby, result.z);
        if (horizontalDistanceSquared(foot, p) < horizontalDistanceSquared(result, p)) {
            result.x = foot.x;
            result.y = foot.y;
        }
    }
    return result;
}

// Positive angles turn counterclockwise seen from above: (1, 0) turned by pi/2 becomes (0, 1). The
// height is left alone.
QmPoint3 rotateInGround(const QmPoint3& v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return QmPoint3(c * v.x - s * v.y, s * v.x + c * v.y, v.z);
}

float wrapAngle(float a) {
    while (a > kPi)
        a -= 2.0f * kPi;
    while (a < -kPi)
        a += 2.0f * kPi;
    return a;
}

// The record's height is dropped. getGeometry later takes each corner's z from the sampled centre
// line.
QmPoint3 fromRecord(const VykScript::SECXYZ& p) { return QmPoint3(p.x, p.y, 0.0f); }

VykScript::SECXYZ toRecordPoint(const QmPoint3& p) { return VykScript::SECXYZ(p.x, p.y, p.z); }

} // namespace

Sector::Sector(const VykScript::SECSector& record, std::uint32_t sectorId, Sector* previousSector)
    : id(sectorId), previous(previousSector) {
    centerPoint = QmPoint3(record.centerPoint.x, record.centerPoint.y, 0.0f);
    leftWallRadius = record.start.leftWall.radius;
    leftTrackRadius = record.start.leftTrack.radius;
    rightTrackRadius = record.start.rightTrack.radius;
    rightWallRadius = record.start.rightWall.radius;
    leftWallStart = fromRecord(record.start.leftWall.point);
    leftTrackStart = fromRecord(record.start.leftTrack.point);
    rightTrackStart = fromRecord(record.start.rightTrack.point);
    rightWallStart = fromRecord(record.start.rightWall.point);
    leftWallEnd = fromRecord(record.end.leftWall.point);
    leftTrackEnd = fromRecord(record.end.leftTrack.point);
    rightTrackEnd = fromRecord(record.end.rightTrack.point);
    rightWallEnd = fromRecord(record.end.rightWall.point);
    // Decided once from the record's radii, before anything is built, because alignCorners and
    // getGeometry both branch on it. The ground is sampled during the getGeometry call below, so
    // the collision analyzer has to be available when a sector is constructed.
    isStraight = leftTrackRadius < 0.1f && rightTrackRadius < 0.1f;
    getGeometry(true);
}

Sector::~Sector() {
    releaseGeometry();
    // releaseGeometry returns early when the outline is empty, so the meshes are dropped here as
    // well.
    outlineMesh = nullptr;
    trackMesh = nullptr;
}

void Sector::releaseGeometry() {
    if (outline.empty())
        return;
    outline.clear();
    centerLine.clear();
    outlineMesh = nullptr;
    trackMesh = nullptr;
}

void Sector::prepareIfNeeded() {
    if (!isPrepared())
        getGeometry(true);
}

// Returns a reference to the member itself. Its contents change with the next rebuild and are
// emptied by releaseGeometry, so copy it to keep it.
const std::vector<QmPoint3>& Sector::getGeometry(bool rebuild) {
    if (isPrepared() && !rebuild)
        return outline;
    releaseGeometry();
    // releaseGeometry skips the centre line when there is no outline yet, so it is cleared here in
    // any case.
    centerLine.clear();
    // Has to come first: the direction, angles, radii and length below are all taken from the
    // aligned corners.
    alignCorners();
    if (isStraight) {
        forward = leftTrackEnd - leftTrackStart;
        length = flattenAndNormalise(forward);
        centerRadius = 0.0f;
        // A quarter turn clockwise: a forward of (0, 1) gives a right of (1, 0).
        right = QmPoint3(forward.y, -forward.x, 0.0f);
    } else {
        startAngle = angleOf(centerPoint, leftTrackStart);
        endAngle = angleOf(centerPoint, leftTrackEnd);
        centerRadius = (leftTrackRadius + rightTrackRadius) * 0.5f;
        const QmPoint3 u = horizontalUnit(centerPoint, leftTrackStart);
        const QmPoint3 v = horizontalUnit(centerPoint, leftTrackEnd);
        // The length is measured along the centre line. A quarter circle of radius 100 gives 1.571
        // * 100, about 157 ft. The arccos yields at most pi, so an arc counts as half a circle at
        // most.
        length = clampedArccos(u * v) * centerRadius;
        // In a left turn the centre lies on the left, so right points away from it; in a right
        // turn it points towards it. Both right and forward describe the start of the arc, and
        // getPointAtTrackDistance turns them from there.
        right = turnsLeft() ? leftTrackStart - centerPoint : centerPoint - leftTrackStart;
        flattenAndNormalise(right);
        forward = QmPoint3(-right.y, right.x, 0.0f);
    }
    sampleCenterLine();
    // Needs the samples above and has to precede buildOutline, which copies the wall corners of a
    // straight together with their heights.
    for (QmPoint3* corner : {&centerPoint, &leftWallStart, &leftWallEnd, &rightWallStart, &rightWallEnd,
                             &leftTrackStart, &leftTrackEnd, &rightTrackStart, &rightTrackEnd})
        corner->z = getNearestCenterSample(*corner).z;
    buildOutline();
    return outline;
}

bool Sector::turnsLeft() const {
    // The outer wall is the one farther from the centre; when that is the right wall, the track
    // bends left.
    return !isStraight && horizontalDistance(rightWallStart, centerPoint) > horizontalDistance(leftWallStart, centerPoint);
}

void Sector::alignCorners() {
    if (isStraight) {
        leftTrackStart = closestOnSegment(leftWallStart, rightWallStart, leftTrackStart);
        rightTrackStart = closestOnSegment(leftWallStart, rightWallStart, rightTrackStart);
        leftTrackEnd = closestOnSegment(leftWallEnd, rightWallEnd, leftTrackEnd);
        rightTrackEnd = closestOnSegment(leftWallEnd, rightWallEnd, rightTrackEnd);
        return;
    }
    const bool rightIsOuter = turnsLeft();
    QmPoint3& outerStart = rightIsOuter ? rightWallStart : leftWallStart;
    QmPoint3& innerStart = rightIsOuter ? leftWallStart : rightWallStart;
    // Puts the inner wall on the line from the outer wall to the centre, so that the four start
    // corners share one radius line. With the centre at (0, 0) and the outer corner at (110, 0),
    // an inner corner at (49, 3) moves to (49, 0).
    innerStart = closestOnSegment(outerStart, centerPoint, innerStart);
    leftTrackStart = closestOnSegment(leftWallStart, rightWallStart, leftTrackStart);
    rightTrackStart = closestOnSegment(leftWallStart, rightWallStart, rightTrackStart);
    // Measured again because the corners may have moved. These values replace the record's radii.
    leftWallRadius = horizontalDistance(leftWallStart, centerPoint);
    leftTrackRadius = horizontalDistance(leftTrackStart, centerPoint);
    rightTrackRadius = horizontalDistance(rightTrackStart, centerPoint);
    rightWallRadius = horizontalDistance(rightWallStart, centerPoint);
    // The outer wall's end alone fixes the angle at which the arc ends. The four end corners are
    // then placed at that angle with the start radii, so each edge keeps a constant radius.
    const float end = angleOf(centerPoint, rightIsOuter ? rightWallEnd : leftWallEnd);
    leftWallEnd = getArcPoint(end, leftWallRadius, 0.0f);
    leftTrackEnd = getArcPoint(end, leftTrackRadius, 0.0f);
    rightTrackEnd = getArcPoint(end, rightTrackRadius, 0.0f);
    rightWallEnd = getArcPoint(end, rightWallRadius, 0.0f);
}

// Signed, positive for counterclockwise, and always the shorter way round. From 3.0 to -3.0 the
// difference of -6.0 wraps to about 0.28.
float Sector::sweep() const { return wrapAngle(endAngle - startAngle); }

void Sector::sampleCenterLine() {
    // The length is cut to whole feet first, and the count is then made odd so that there is a
    // middle sample. With a spacing of 10, a length of 95.7 gives 9 + 1 = 10, raised to 11.
    sampleCount = static_cast<std::uint32_t>(static_cast<float>(static_cast<std::int64_t>(length)) / sampleSpacing) + 1;
    if (sampleCount % 2 == 0)
        ++sampleCount;
    // The samples are placed before the previous sector is asked for its end height, so that a
    // ring of unprepared sectors asking each other stops at this one instead of recursing.
    centerLine.assign(sampleCount, QmPoint3());
    if (isStraight) {
        centerLine[0] = midpoint(leftTrackStart, rightTrackStart);
        if (sampleCount > 1) {
            // A straight steps by the spacing itself, so its last sample need not fall on the end
            // line. An arc divides its sweep evenly and ends exactly at endAngle.
            const QmPoint3 step = (midpoint(leftTrackEnd, rightTrackEnd) - centerLine[0]) * (sampleSpacing / length);
            for (std::uint32_t i = 1; i < sampleCount; ++i)
                centerLine[i] = centerLine[i - 1] + step;
        }
    } else {
        const float perSample = sampleCount > 1 ? sweep() / static_cast<float>(sampleCount - 1) : 0.0f;
        for (std::uint32_t i = 0; i < sampleCount; ++i)
            centerLine[i] = getArcPoint(startAngle + static_cast<float>(i) * perSample, centerRadius, 0.0f);
    }
    float height = 0.0f;
    if (previous != nullptr) {
        if (previous->centerLine.empty() && previous->outline.empty())
            previous->getGeometry(true);
        height = previous->getEndHeight();
    }
    VykCollision::CollisionAnalyzer* analyzer = groundAnalyzer("Track", "getGroundHeight");
    for (QmPoint3& sample : centerLine) {
        // The probe starts from the last known height, and a miss keeps it. If the ground is found
        // at 12.0, missed, then found at 12.4, the samples get 12.0, 12.0 and 12.4.
        sample.z = height;
        float ground = height;
        if (analyzer->getGroundHeight(ground, sample, kGroundBelow))
            sample.z = ground;
        height = sample.z;
    }
}

void Sector::buildOutline() {
    if (isStraight) {
        arcSegments = 1;
        outline = {leftWallStart, leftWallEnd, rightWallEnd, rightWallStart};
        return;
    }
    // One piece for each 20 ft, but at least four. A length of 157 gives 7 pieces and 16 points: 0
    // to 7 run forward along the left wall, 8 to 15 back along the right. containsPoint relies on
    // this closed ring order.
    const std::uint32_t c = static_cast<std::uint32_t>(std::max(4.0f, length * 0.05f));
    arcSegments = c;
    outline.assign(2 * c + 2, QmPoint3());
    const float perPiece = sweep() / static_cast<float>(c);
    for (std::uint32_t i = 0; i <= c; ++i) {
        const float a = startAngle + static_cast<float>(i) * perPiece;
        outline[i] = getGroundArcPoint(a, leftWallRadius, leftTrackRadius);
        outline[2 * c + 1 - i] = getGroundArcPoint(a, rightWallRadius, rightTrackRadius);
    }
}

QmPoint3 Sector::getArcPoint(float angle, float radius, float height) const {
    return QmPoint3(centerPoint.x + radius * std::cos(angle), centerPoint.y + radius * std::sin(angle), height);
}

// The height is looked up at sampleRadius but used at radius, so a wall point takes the height of
// the centre sample nearest to its track edge.
QmPoint3 Sector::getGroundArcPoint(float angle, float radius, float sampleRadius) const {
    return getArcPoint(angle, radius, getNearestCenterSample(getArcPoint(angle, sampleRadius, 0.0f)).z);
}

QmPoint3 Sector::getNearestCenterSample(const QmPoint3& p) const {
    // With no samples the point comes back unchanged, its own z included.
    if (centerLine.empty())
        return p;
    const QmPoint3* best = &centerLine[0];
    float bestDistance = horizontalDistanceSquared(*best, p);
    for (const QmPoint3& sample : centerLine) {
        const float d = horizontalDistanceSquared(sample, p);
        if (d < bestDistance) {
            bestDistance = d;
            best = &sample;
        }
    }
    return *best;
}

QmPoint3 Sector::getGroundPoint(const QmPoint3& p) {
    prepareIfNeeded();
    return QmPoint3(p.x, p.y, getNearestCenterSample(p).z);
}

// Even-odd test in the ground plane: each outline edge crossed by a ray from p towards +x flips
// the result. For a square from (0, 0) to (10, 10) and p (5, 5), only the edge at x = 10 flips it,
// so p is inside. Height plays no part.
bool Sector::containsPoint(const QmPoint3& p) {
    prepareIfNeeded();
    bool inside = false;
    const std::size_t n = outline.size();
    for (std::size_t j = 0; j < n; ++j) {
        const QmPoint3& a = outline[j == 0 ? n - 1 : j - 1];
        const QmPoint3& b = outline[j];
        // Counting a corner level with p as above makes two edges that meet there count once for a
        // ray passing through, not twice.
        const bool bAbove = b.y >= p.y;
        if (bAbove == (a.y >= p.y))
            continue;
        const bool crossing = (a.x - b.x) * (b.y - p.y) >= (a.y - b.y) * (b.x - p.x);
        if (crossing == bAbove)
            inside = !inside;
    }
    return inside;
}

bool Sector::containsTrackDistance(float d) const {
    // Distances wrap by one course length at most. On a 1000 ft course -5 becomes 995, while -1005
    // is refused.
    if (d < 0.0f) {
        d += courseLength;
        if (d < 0.0f)
            return false;
    } else if (d > courseLength) {
        d -= courseLength;
        if (d > courseLength)
            return false;
    }
    const float end = startDistance + length;
    if (startDistance >= 0.0f)
        return startDistance - kTolerance <= d && d <= end + kTolerance;
    if (-kTolerance <= d && d <= end + kTolerance)
        return true;
    if (d <= 0.0f)
        return startDistance - kTolerance <= d && d <= end + kTolerance;
    // A negative startDistance marks a sector lying across the start line. With start -20, length
    // 50 and a 1000 ft course, d = 10 is accepted by the earlier test and d = 990 here, between
    // 980 and 1000.
    return courseLength + startDistance - kTolerance <= d && d <= courseLength + kTolerance;
}

float Sector::getTrackDistance(const QmPoint3& p) {
    prepareIfNeeded();
    float along = 0.0f;
    if (isStraight) {
        // The projection on forward ignores how far p lies to the side, and it may exceed the
        // sector's length; pointAbreast clamps it.
        along = (p - leftTrackStart) * forward;
    } else {
        const QmPoint3 w = horizontalUnit(centerPoint, p);
        along = clampedArccos(horizontalUnit(centerPoint, leftTrackStart) * w) * centerRadius;
    }
    float d = along + startDistance;
    // In a sector starting at -20, a point 5 ft along lies at -15 and is reported as 985 on a 1000
    // ft course.
    if (d < 0.0f)
        d += courseLength;
    return std::max(d, startDistance);
}

void Sector::getPointAtTrackDistance(float d, float lateral, QmPoint3& point, float& heading, QmPoint3& direction) {
    prepareIfNeeded();
    if (d < 0.0f)
        d += courseLength;
    // Undoes the wrap for a sector across the start line. With start -20 and length 50, d = 985
    // becomes -15, which is 5 ft into the sector.
    if (startDistance < 0.0f && d >= startDistance + length)
        d -= courseLength;
    // Outside the sector the three outputs are left untouched, so callers must give them usable
    // values beforehand.
    if (!containsTrackDistance(d))
        return;
    QmPoint3 travel;
    if (isStraight) {
        point = midpoint(leftTrackStart, rightTrackStart) + right * lateral + forward * (d - startDistance);
        travel = forward;
    } else {
        const bool left = turnsLeft();
        // The distance from the centre along right, where positive lateral means to the right.
        // With radius 100 and lateral 5, a left turn gives 105. A right turn gives -95, negative
        // because right points at the centre there.
        const float r = left ? centerRadius + lateral : lateral - centerRadius;
        const float swept = (d - startDistance) / centerRadius;
        const float turn = left ? swept : -swept;
        const QmPoint3 q = rotateInGround(right * r, turn);
        point = QmPoint3(centerPoint.x + q.x, centerPoint.y + q.y, centerPoint.z);
        travel = rotateInGround(forward, turn);
        flattenAndNormalise(travel);
    }
    direction = travel;
    // Zero along +y and growing clockwise, so travel along +x gives pi/2.
    heading = std::atan2(travel.x, travel.y);
}

QmPoint3 Sector::pointAbreast(const QmPoint3& p, float startOffset, float endOffset, const char* method) {
    prepareIfNeeded();
    // forward is either a unit vector or zero, so this catches a sector without a direction, such
    // as a straight whose left track corners coincide.
    if (forward.SqrLength() < 0.5f)
        throw VykError::Error("Not ready to do this calculation yet", "Sector", method);
    float d = getTrackDistance(p);
    if (startDistance < 0.0f && d > startDistance + length)
        d -= courseLength;
    d = std::clamp(d, startDistance, startDistance + length);
    const float t = std::clamp((d - startDistance) / std::max(length, 0.01f), 0.0f, 1.0f);
    // The offset changes evenly along the sector, which follows walls that widen or narrow: -10 at
    // the start and -14 at the end give -12 halfway.
    const float lateral = startOffset + t * (endOffset - startOffset);
    // Starts as p, so p comes back if getPointAtTrackDistance writes nothing.
    QmPoint3 point = p;
    float heading = 0.0f;
    QmPoint3 direction;
    getPointAtTrackDistance(d, lateral, point, heading, direction);
    return point;
}

QmPoint3 Sector::getCenterAtPoint(const QmPoint3& p) { return pointAbreast(p, 0.0f, 0.0f, "getCenterAtPoint"); }

QmPoint3 Sector::getLeftWallAtPoint(const QmPoint3& p) {
    // Left offsets are negative. They are measured from the middle of the track at each end, so
    // the two ends may differ.
    return pointAbreast(p, -horizontalDistance(midpoint(leftTrackStart, rightTrackStart), leftWallStart),
                        -horizontalDistance(midpoint(leftTrackEnd, rightTrackEnd), leftWallEnd),
                        "::Sector::getLeftWallAtPoint");
}

QmPoint3 Sector::getRightWallAtPoint(const QmPoint3& p) {
    return pointAbreast(p, horizontalDistance(midpoint(leftTrackStart, rightTrackStart), rightWallStart),
                        horizontalDistance(midpoint(leftTrackEnd, rightTrackEnd), rightWallEnd), "getRightWallAtPoint");
}

QmPoint3 Sector::getLeftTrackEdgeAtPoint(const QmPoint3& p) {
    return pointAbreast(p, -0.5f * horizontalDistance(leftTrackStart, rightTrackStart),
                        -0.5f * horizontalDistance(leftTrackEnd, rightTrackEnd), "getLeftTrackEdgeAtPoint");
}

QmPoint3 Sector::getRightTrackEdgeAtPoint(const QmPoint3& p) {
    return pointAbreast(p, 0.5f * horizontalDistance(leftTrackStart, rightTrackStart),
                        0.5f * horizontalDistance(leftTrackEnd, rightTrackEnd), "getRightTrackEdgeAtPoint");
}

// Writes the aligned corners, not those first read, and the same radii at both ends. The name is
// emptied and the caller's own record is returned.
VykScript::SECSector& Sector::toRecord(VykScript::SECSector& record) {
    prepareIfNeeded();
    record.name.clear();
    record.centerPoint = toRecordPoint(centerPoint);
    record.start = VykScript::SECSegment({toRecordPoint(leftWallStart), leftWallRadius},
                                         {toRecordPoint(leftTrackStart), leftTrackRadius},
                                         {toRecordPoint(rightTrackStart), rightTrackRadius},
                                         {toRecordPoint(rightWallStart), rightWallRadius});
    record.end = VykScript::SECSegment({toRecordPoint(leftWallEnd), leftWallRadius},
                                       {toRecordPoint(leftTrackEnd), leftTrackRadius},
                                       {toRecordPoint(rightTrackEnd), rightTrackRadius},
                                       {toRecordPoint(rightWallEnd), rightWallRadius});
    return record;
}

void Sector::swapSides() {
    std::swap(leftWallStart, rightWallStart);
    std::swap(leftWallEnd, rightWallEnd);
    std::swap(leftTrackStart, rightTrackStart);
    std::swap(leftTrackEnd, rightTrackEnd);
    std::swap(leftWallRadius, rightWallRadius);
    std::swap(leftTrackRadius, rightTrackRadius);
    // The outline, samples and meshes were made for the old sides, so they are dropped.
    releaseGeometry();
}

} // namespace VykTrack
