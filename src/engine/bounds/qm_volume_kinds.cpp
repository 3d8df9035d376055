// Data operations of the sphere, box, capsule, lozenge and half-space volumes: construction,
// streaming, transform, copy, comparison and debug lines.
#include <cmath>
#include <cstdint>

#include "engine/bounds/qm_box_bv.h"
#include "engine/bounds/qm_capsule_bv.h"
#include "engine/bounds/qm_half_space_bv.h"
#include "engine/bounds/qm_lozenge_bv.h"
#include "engine/bounds/qm_sphere_bv.h"
#include "engine/scene/qm_debug_lines.h"
#include "engine/scene/qm_stream.h"
#include "engine/scene/qm_xform.h"

namespace {

constexpr float kShortNormal = 1e-6f;  // a plane normal not longer than this has no direction

// A null label becomes an empty text, because %s needs a string.
std::string KindLine(const char* pcLabel, const char* pcKind) {
    return QmFormat("%s = %s", pcLabel ? pcLabel : "", pcKind);
}

int SaturatedInt(float f) {
    // Not-a-number is the one value that differs from itself. It has to go first, as it would pass
    // both range checks below.
    if (!(f == f)) return 0;
    // The limit is 2 to the power 31, which a float holds exactly; 2147483647 would be rounded up
    // to it. The next smaller float, 2147483520, fits an int.
    if (f >= 2147483648.0f) return 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int before the minus sign is
    // applied.
    if (f <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(f);
}

// Rotates, scales, then translates, and the order matters: without rotation, scale 2 and
// translation (1,0,0) take (3,0,0) to (7,0,0), whereas translating first would give (8,0,0).
QmPoint3 MovePoint(const QmXform& x, const QmPoint3& p) {
    return (x.m_kRotate * p) * x.m_fScale + x.m_kTranslate;
}

}  // namespace

// --- Sphere ---

bool QmSphereBV::LoadBody(QmStream& kStream) {
    // The base class part comes first in the stream, as SaveBody writes it. The volumes below keep
    // the same order.
    QmBoundingVolume::LoadBody(kStream);
    return kStream.ReadValue(m_kSphere);
}

bool QmSphereBV::SaveBody(QmStream& kStream) const {
    // Writing stops at the first failure, so the later fields are then not attempted.
    return QmBoundingVolume::SaveBody(kStream) && kStream.WriteValue(m_kSphere);
}

// kModel must be a sphere volume: the cast is not checked. The same holds for TransformFrom and
// CopyFrom of the other kinds.
void QmSphereBV::TransformFrom(const QmBoundingVolume& kModel, const QmXform& kXform) {
    m_kSphere.Transform(static_cast<const QmSphereBV&>(kModel).m_kSphere, kXform);
}

QmBoundingVolume* QmSphereBV::Duplicate() const { return new QmSphereBV(GetRadius(), GetCenter()); }

void QmSphereBV::CopyFrom(const QmBoundingVolume& kOther) {
    m_kSphere = static_cast<const QmSphereBV&>(kOther).m_kSphere;
}

bool QmSphereBV::Equals(const QmBoundingVolume& kOther) const {
    // The kind is compared first, and the short circuit keeps the cast from being reached for
    // another kind.
    return kOther.TypeId() == SPHERE_BV && static_cast<const QmSphereBV&>(kOther).m_kSphere == m_kSphere;
}

void QmSphereBV::AppendDebugStrings(const char* pcLabel, DebugStrings& kLines) const {
    kLines.push_back(KindLine(pcLabel, "SPHERE_BV"));
    kLines.push_back(GetCenter().MakeDebugLine("     center"));
    // Truncated towards zero to hundredths through an int that saturates: a radius beyond the
    // int range shows the range's end and a not-a-number radius shows 0, where a plain
    // conversion would be undefined.
    const float fRadius = static_cast<float>(SaturatedInt(GetRadius() * 100.0f)) * 0.01f;
    // A radius of 1.239 becomes 123.9, is cut to 123 and shows as 1.23.
    kLines.push_back(QmFormat("     radius = %g", fRadius));
}

// Returns a new volume whether or not the reads succeeded; the result of LoadBody is not passed
// on. The caller takes over the object.
QmBoundingVolume* QmSphereBV::CreateFromStream(QmStream& kStream) {
    auto* pkVolume = new QmSphereBV;
    pkVolume->LoadBody(kStream);
    return pkVolume;
}

// --- Box ---

QmBoxBV::QmBoxBV(const QmPoint3& kExtents, const QmPoint3& kCenter, const QmPoint3& kAxis0,
                 const QmPoint3& kAxis1, const QmPoint3& kAxis2) {
    // Axes and extents are stored as given, without normalising.
    m_kBox.m_kCenter = kCenter;
    m_kBox.m_akAxis[0] = kAxis0;
    m_kBox.m_akAxis[1] = kAxis1;
    m_kBox.m_akAxis[2] = kAxis2;
    m_kBox.m_afExtent[0] = kExtents.x;
    m_kBox.m_afExtent[1] = kExtents.y;
    m_kBox.m_afExtent[2] = kExtents.z;
}

bool QmBoxBV::LoadBody(QmStream& kStream) {
    QmBoundingVolume::LoadBody(kStream);
    return m_kBox.LoadFromStream(kStream);
}

bool QmBoxBV::SaveBody(QmStream& kStream) const {
    return QmBoundingVolume::SaveBody(kStream) && m_kBox.SaveToStream(kStream);
}

// The centre takes the whole transform, the axes only the rotation and the extents only the scale.
// Keeping scale out of the axes preserves their length: extent 2 under scale 3 becomes 6 along an
// axis as long as before.
void QmBoxBV::TransformFrom(const QmBoundingVolume& kModel, const QmXform& kXform) {
    const QmBox& kSource = static_cast<const QmBoxBV&>(kModel).m_kBox;
    m_kBox.m_kCenter = MovePoint(kXform, kSource.m_kCenter);
    for (int i = 0; i < 3; i++) {
        m_kBox.m_akAxis[i] = kXform.m_kRotate * kSource.m_akAxis[i];
        m_kBox.m_afExtent[i] = kSource.m_afExtent[i] * kXform.m_fScale;
    }
}

QmBoundingVolume* QmBoxBV::Duplicate() const {
    auto* pkBox = new QmBoxBV;
    // Copies the box as a whole, so a field added to QmBox is carried along without a change here.
    pkBox->m_kBox = m_kBox;
    return pkBox;
}

void QmBoxBV::CopyFrom(const QmBoundingVolume& kOther) {
    m_kBox = static_cast<const QmBoxBV&>(kOther).m_kBox;
}

bool QmBoxBV::Equals(const QmBoundingVolume& kOther) const {
    return kOther.TypeId() == BOX_BV && static_cast<const QmBoxBV&>(kOther).m_kBox == m_kBox;
}

void QmBoxBV::AppendDebugStrings(const char* pcLabel, DebugStrings& kLines) const {
    kLines.push_back(KindLine(pcLabel, "BOX_BV"));
}

QmBoundingVolume* QmBoxBV::CreateFromStream(QmStream& kStream) {
    auto* pkVolume = new QmBoxBV;
    pkVolume->LoadBody(kStream);
    return pkVolume;
}

// Builds the outward direction of a face, edge or corner from one sign per axis. With
// perpendicular unit axes, (1,0,0) gives axis 0 and (1,-1,0) gives 0.707 of axis 0 minus 0.707 of
// axis 1. Numbers other than 1 and -1 count as 0, so that axis takes no part.
QmPoint3 QmBoxBV::FeatureNormal(int iS0, int iS1, int iS2) const {
    auto sign = [](int i) { return i == 1 ? 1.0f : (i == -1 ? -1.0f : 0.0f); };
    return QmUnitOrZero(m_kBox.m_akAxis[0] * sign(iS0) + m_kBox.m_akAxis[1] * sign(iS1) +
                        m_kBox.m_akAxis[2] * sign(iS2));
}

// --- Capsule ---

QmCapsuleBV::QmCapsuleBV(float fRadius, float fExtent, const QmPoint3& kCenter,
                         const QmPoint3& kAxis)
    : m_kCenter(kCenter), m_kAxis(kAxis), m_fExtent(fExtent) {
    // The radius must be in place before Rebuild, which reads it.
    m_kCapsule.m_fRadius = fRadius;
    Rebuild();
}

// Derives the segment from centre, axis, extent and radius, and has to run after any of them
// changes. The extent reaches from the centre to the tip of the cap, so the radius comes off
// first: extent 5 and radius 2 leave 3, the segment starts 3 back along the axis and is 6 long. An
// extent equal to the radius leaves a segment of length zero.
void QmCapsuleBV::Rebuild() {
    const float fHalf = m_fExtent - m_kCapsule.m_fRadius;
    m_kCapsule.m_kSegment.m_kOrigin = m_kCenter - m_kAxis * fHalf;
    m_kCapsule.m_kSegment.m_kDirection = m_kAxis * (2.0f * fHalf);
}

bool QmCapsuleBV::LoadBody(QmStream& kStream) {
    QmBoundingVolume::LoadBody(kStream);
    bool bOk = kStream.ReadValue(m_kCenter);
    // The read stands left of && so that it runs even after an earlier one failed; bOk only
    // gathers the results.
    bOk = kStream.ReadValue(m_kAxis) && bOk;
    bOk = kStream.ReadFloats(&m_fExtent, 1) && bOk;
    bOk = kStream.ReadFloats(&m_kCapsule.m_fRadius, 1) && bOk;
    // Runs after failed reads too, so the segment agrees with whatever the fields now hold.
    Rebuild();
    return bOk;
}

// The segment is not written, since LoadBody derives it again. The order of centre, axis, extent
// and radius must match there.
bool QmCapsuleBV::SaveBody(QmStream& kStream) const {
    return QmBoundingVolume::SaveBody(kStream) && kStream.WriteValue(m_kCenter) &&
           kStream.WriteValue(m_kAxis) && kStream.WriteFloats(&m_fExtent, 1) &&
           kStream.WriteFloats(&m_kCapsule.m_fRadius, 1);
}

// Extent and radius take the same scale, so their difference does too: 5 and 2 under scale 2
// become 10 and 4, and the half segment grows from 3 to 6.
void QmCapsuleBV::TransformFrom(const QmBoundingVolume& kModel, const QmXform& kXform) {
    const auto& kSource = static_cast<const QmCapsuleBV&>(kModel);
    m_kCenter = MovePoint(kXform, kSource.m_kCenter);
    m_kAxis = kXform.m_kRotate * kSource.m_kAxis;
    m_fExtent = kSource.m_fExtent * kXform.m_fScale;
    m_kCapsule.m_fRadius = kSource.m_kCapsule.m_fRadius * kXform.m_fScale;
    Rebuild();
}

QmBoundingVolume* QmCapsuleBV::Duplicate() const {
    // The constructor rebuilds the segment, so only the source values are passed.
    return new QmCapsuleBV(m_kCapsule.m_fRadius, m_fExtent, m_kCenter, m_kAxis);
}

void QmCapsuleBV::CopyFrom(const QmBoundingVolume& kOther) {
    const auto& kSource = static_cast<const QmCapsuleBV&>(kOther);
    m_kCenter = kSource.m_kCenter;
    m_kAxis = kSource.m_kAxis;
    m_fExtent = kSource.m_fExtent;
    // The radius lives inside m_kCapsule but is a source value like the other three; the segment
    // beside it is derived.
    m_kCapsule.m_fRadius = kSource.m_kCapsule.m_fRadius;
    Rebuild();
}

// Compares the derived capsule rather than centre, axis and extent.
bool QmCapsuleBV::Equals(const QmBoundingVolume& kOther) const {
    return kOther.TypeId() == CAPSULE_BV &&
           static_cast<const QmCapsuleBV&>(kOther).m_kCapsule == m_kCapsule;
}

void QmCapsuleBV::AppendDebugStrings(const char* pcLabel, DebugStrings& kLines) const {
    kLines.push_back(KindLine(pcLabel, "CAPSULE_BV"));
}

QmBoundingVolume* QmCapsuleBV::CreateFromStream(QmStream& kStream) {
    auto* pkVolume = new QmCapsuleBV;
    pkVolume->LoadBody(kStream);
    return pkVolume;
}

// --- Lozenge ---

QmLozengeBV::QmLozengeBV(float fRadius, const QmPoint3& kCenter, const QmPoint3& kAxis0,
                         float fExtent0, const QmPoint3& kAxis1, float fExtent1)
    : m_afExtent{fExtent0, fExtent1}, m_kCenter(kCenter), m_akAxis{kAxis0, kAxis1} {
    m_kLozenge.m_fRadius = fRadius;
    Rebuild();
}

// Turns centre, axes and extents into one corner and two full edges. With the centre at the
// origin, axes x and y and extents 3 and 1, the corner is (-3,-1,0) and the edges are (6,0,0) and
// (0,2,0). Unlike the capsule's, these extents do not include the radius.
void QmLozengeBV::Rebuild() {
    const QmPoint3 e0 = m_akAxis[0] * m_afExtent[0];
    const QmPoint3 e1 = m_akAxis[1] * m_afExtent[1];
    m_kLozenge.m_kParallelogram = {m_kCenter - e0 - e1, e0 * 2.0f, e1 * 2.0f};
}

bool QmLozengeBV::LoadBody(QmStream& kStream) {
    QmBoundingVolume::LoadBody(kStream);
    bool bOk = kStream.ReadValue(m_kCenter);
    bOk = kStream.ReadValue(m_akAxis[0]) && bOk;
    bOk = kStream.ReadValue(m_akAxis[1]) && bOk;
    // Both extents are read in one call, after the two axes; SaveBody writes them as the same
    // block.
    bOk = kStream.ReadFloats(m_afExtent, 2) && bOk;
    bOk = kStream.ReadFloats(&m_kLozenge.m_fRadius, 1) && bOk;
    Rebuild();
    return bOk;
}

// Only the source values are written; the parallelogram is rebuilt on loading.
bool QmLozengeBV::SaveBody(QmStream& kStream) const {
    return QmBoundingVolume::SaveBody(kStream) && kStream.WriteValue(m_kCenter) &&
           kStream.WriteValue(m_akAxis[0]) && kStream.WriteValue(m_akAxis[1]) &&
           kStream.WriteFloats(m_afExtent, 2) && kStream.WriteFloats(&m_kLozenge.m_fRadius, 1);
}

// The model's source values are transformed and the parallelogram is derived from the results, so
// it cannot drift from them.
void QmLozengeBV::TransformFrom(const QmBoundingVolume& kModel, const QmXform& kXform) {
    const auto& kSource = static_cast<const QmLozengeBV&>(kModel);
    m_kCenter = MovePoint(kXform, kSource.m_kCenter);
    for (int i = 0; i < 2; i++) {
        m_akAxis[i] = kXform.m_kRotate * kSource.m_akAxis[i];
        m_afExtent[i] = kSource.m_afExtent[i] * kXform.m_fScale;
    }
    m_kLozenge.m_fRadius = kSource.m_kLozenge.m_fRadius * kXform.m_fScale;
    Rebuild();
}

QmBoundingVolume* QmLozengeBV::Duplicate() const {
    return new QmLozengeBV(m_kLozenge.m_fRadius, m_kCenter, m_akAxis[0], m_afExtent[0],
                           m_akAxis[1], m_afExtent[1]);
}

void QmLozengeBV::CopyFrom(const QmBoundingVolume& kOther) {
    const auto& kSource = static_cast<const QmLozengeBV&>(kOther);
    m_kLozenge.m_fRadius = kSource.m_kLozenge.m_fRadius;
    m_kCenter = kSource.m_kCenter;
    for (int i = 0; i < 2; i++) {
        m_akAxis[i] = kSource.m_akAxis[i];
        m_afExtent[i] = kSource.m_afExtent[i];
    }
    // Needed because the loop above copied only source values; the parallelogram would still be
    // the old one.
    Rebuild();
}

// Like the capsule, compares the derived shape, not the centre, axes and extents.
bool QmLozengeBV::Equals(const QmBoundingVolume& kOther) const {
    return kOther.TypeId() == LOZENGE_BV &&
           static_cast<const QmLozengeBV&>(kOther).m_kLozenge == m_kLozenge;
}

void QmLozengeBV::AppendDebugStrings(const char* pcLabel, DebugStrings& kLines) const {
    kLines.push_back(KindLine(pcLabel, "LOZENGE_BV"));
}

QmBoundingVolume* QmLozengeBV::CreateFromStream(QmStream& kStream) {
    auto* pkVolume = new QmLozengeBV;
    pkVolume->LoadBody(kStream);
    return pkVolume;
}

// --- Half-space ---

QmHalfSpaceBV::QmHalfSpaceBV() : QmHalfSpaceBV(QmPoint3::UnitY, QmPoint3::Zero) {}

QmHalfSpaceBV::QmHalfSpaceBV(const QmPoint3& kNormal, const QmPoint3& kCenter)
    : m_kCenter(kCenter) {
    // The constant is the normal's dot product with the centre, so the plane n.x = constant passes
    // through the centre. SetPlane then brings both to unit scale.
    SetPlane(QmPlane(kNormal, kNormal.Dot(kCenter)));
}

// Dividing normal and constant by the same length leaves the plane where it was: normal (0,2,0)
// with constant 6 becomes (0,1,0) with 3.
void QmHalfSpaceBV::SetPlane(const QmPlane& kPlane) {
    const float fLength = kPlane.m_kNormal.Length();
    if (fLength > kShortNormal) {
        m_kPlane = QmPlane(kPlane.m_kNormal / fLength, kPlane.m_fConstant / fLength);
    } else {
        // Reached for a short normal and also for a not-a-number length, which fails the
        // comparison. The zero normal marks a plane without direction and avoids a division by
        // almost zero.
        m_kPlane = QmPlane(QmPoint3::Zero, 0.0f);
    }
}

bool QmHalfSpaceBV::LoadBody(QmStream& kStream) {
    QmBoundingVolume::LoadBody(kStream);
    const bool bOk = kStream.ReadValue(m_kPlane);
    // As above, the centre is read even if the plane failed, and the result covers both.
    return kStream.ReadValue(m_kCenter) && bOk;
}

bool QmHalfSpaceBV::SaveBody(QmStream& kStream) const {
    return QmBoundingVolume::SaveBody(kStream) && kStream.WriteValue(m_kPlane) &&
           kStream.WriteValue(m_kCenter);
}

void QmHalfSpaceBV::TransformFrom(const QmBoundingVolume& kModel, const QmXform& kXform) {
    const QmPlane& kSource = static_cast<const QmHalfSpaceBV&>(kModel).m_kPlane;
    // The normal is only rotated, which keeps its length. It must be set before the constant,
    // which uses the rotated normal.
    m_kPlane.m_kNormal = kXform.m_kRotate * kSource.m_kNormal;
    // A point x moves to s R x + T, so its distance along the new normal is s times the old one
    // plus the normal's share of T. A plane y = 3 under scale 2 and a shift of 5 in y becomes y =
    // 11.
    m_kPlane.m_fConstant = kSource.m_fConstant * kXform.m_fScale +
                           m_kPlane.m_kNormal.Dot(kXform.m_kTranslate);
}

QmBoundingVolume* QmHalfSpaceBV::Duplicate() const {
    auto* pkCopy = new QmHalfSpaceBV;
    pkCopy->SetPlane(m_kPlane);
    // SetPlane does not touch the centre, so it is copied on its own.
    pkCopy->m_kCenter = m_kCenter;
    return pkCopy;
}

void QmHalfSpaceBV::CopyFrom(const QmBoundingVolume& kOther) {
    SetPlane(static_cast<const QmHalfSpaceBV&>(kOther).m_kPlane);
}

// Only the planes are compared; two half-spaces with equal planes but different centres count as
// equal.
bool QmHalfSpaceBV::Equals(const QmBoundingVolume& kOther) const {
    return kOther.TypeId() == HALFSPACE_BV &&
           static_cast<const QmHalfSpaceBV&>(kOther).m_kPlane == m_kPlane;
}

void QmHalfSpaceBV::AppendDebugStrings(const char* pcLabel, DebugStrings& kLines) const {
    kLines.push_back(KindLine(pcLabel, "HALFSPACE_BV"));
}

QmBoundingVolume* QmHalfSpaceBV::CreateFromStream(QmStream& kStream) {
    auto* pkVolume = new QmHalfSpaceBV;
    pkVolume->LoadBody(kStream);
    return pkVolume;
}
