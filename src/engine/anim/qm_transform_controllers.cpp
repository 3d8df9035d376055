/*
 * Turns or places a scene object each time its controller is updated. The look-at controller
 * builds a world-space frame from the line between its target and another object, then takes the
 * parent's rotation out. The path controller samples a percentage curve at the scaled time,
 * GetPathSegment turns that into a segment and a parameter within it, and position and optional
 * rotation are both read from that one pair. Lengths, curvature and the last segment are cached
 * per controller, so PathChanged has to run after the path keys change. Loading is in two stages:
 * values first, then object references in the order they were written.
 */
#include "engine/anim/qm_transform_controllers.h"

#include <cmath>

#include "engine/scene/qm_av_object.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_stream.h"

QM_IMPLEMENT_TYPE_RECORD(QmLookAtController, QmTimeController)
QM_IMPLEMENT_CREATE_FUNCTION(QmLookAtController)
QM_IMPLEMENT_TYPE_RECORD(QmPathController, QmTimeController)
QM_IMPLEMENT_CREATE_FUNCTION(QmPathController)

namespace {
// Unit vector, or zero when the length is 1e-6 or less.
QmPoint3 UnitOrZero(const QmPoint3& p) {
    const float fLength = p.Length();
    return fLength > 1e-6f ? p / fLength : QmPoint3();
}

// The columns are the directions that the local X, Y and Z axes take after rotation, because
// rotations here multiply a vector from the left.
QmMatrix3x3 FromColumns(const QmPoint3& c0, const QmPoint3& c1, const QmPoint3& c2) {
    QmMatrix3x3 m;
    m.SetColumns(c0, c1, c2);
    return m;
}

// 5-point Gauss-Legendre on [0, 1].
constexpr float kGaussNodes[5] = {0.046910077f, 0.23076534f, 0.5f, 0.76923466f, 0.95308992f};
// The weights add up to 1, so a constant integrand comes back unchanged.
constexpr float kGaussWeights[5] = {0.11846344f, 0.23931433f, 0.28444445f, 0.23931433f, 0.11846344f};
}  // namespace

// --- QmLookAtController -----------------------------------------------------------------------

QmLookAtController::QmLookAtController(QmAVObject* pkLookAt) : m_pLookAt(pkLookAt) { m_bComputeScaledTime = false; }

// Builds the wanted world rotation first and converts it to the parent's space last. A repeated
// time is skipped, so moving the look-at object without advancing time does not turn the target.
void QmLookAtController::Update(float fTime) {
    if (!m_pLookAt || !IsActive() || fTime == m_fLastTime) return;
    if (m_bComputeScaledTime) {
        if (!TimeDue(fTime)) return;
    } else {
        m_fLastTime = fTime;
    }
    QmAVObject* pkTarget = QmDynamicCast<QmAVObject>(m_pTarget);
    if (!pkTarget) return;
    const int iAxis = GetAxis();
    if (iAxis > Z) return;  // the fourth axis value names no orientation

    const QmPoint3 P = m_pLookAt->GetWorldTranslate();
    QmMatrix3x3 kParentRotate;
    kParentRotate.MakeIdentity();
    // The world position is worked out from the local translation and the parent, so the target's
    // own world transform is not needed here. Without a parent the local translation already is
    // the world position.
    QmPoint3 W = pkTarget->GetTranslate();
    if (const QmNode* pkParent = pkTarget->GetParent()) {
        kParentRotate = pkParent->GetWorldRotate();
        W = kParentRotate * (pkTarget->GetTranslate() * pkParent->GetWorldScale()) + pkParent->GetWorldTranslate();
    }
    QmMatrix3x3 M;
    M.MakeIdentity();
    QmPoint3 d = P - W;
    // Objects closer than about 0.03 units give no usable direction. M then stays the identity,
    // and the target is still set, to no world rotation.
    if (d.Dot(d) >= 0.001f) {
        d = UnitOrZero(d);
        QmPoint3 u0(0.0f, 0.0f, 1.0f);
        float w = d.z;
        // With d nearly along +z, the z axis has almost no part perpendicular to d, so y takes
        // over as the up reference.
        if (d.z > 0.999f && d.z < 1.001f) {
            u0 = QmPoint3(0.0f, 1.0f, 0.0f);
            w = d.y;
        }
        // Removing the part of u0 along d leaves an up vector at right angles to d. For d = (0, 1,
        // 0), w is 0 and u stays (0, 0, 1).
        const QmPoint3 u = UnitOrZero(u0 - d * w);
        // With the flip bit clear the chosen axis points away from the look-at object, with it set
        // straight at it. This comes before the cross product, so r changes sign along with d and
        // the frame stays right-handed.
        if (!GetFlip()) d = -d;
        const QmPoint3 r = u.Cross(d);
        // The signs keep each frame right-handed: d x u = -r, r x d = -u and r x u = d. A missing
        // minus would turn the rotation into a mirror image.
        switch (iAxis) {
            case X: M = FromColumns(d, u, -r); break;
            case Y: M = FromColumns(r, d, -u); break;
            default: M = FromColumns(r, u, d); break;
        }
    }
    // World rotation is parent times local, so local is the inverse of the parent times M. For a
    // rotation the transpose is the inverse.
    pkTarget->SetRotate(kParentRotate.TransposeTimesMatrix(M));
}

bool QmLookAtController::HasValidTarget() const { return QmDynamicCast<QmAVObject>(m_pTarget) != nullptr; }

// The copy first points at the same look-at object as the original; FixupDuplicate redirects it
// later.
QmObject* QmLookAtController::MakeDuplicate() {
    QmLookAtController* pkCopy = new QmLookAtController(m_pLookAt);
    CopyMembers(pkCopy);
    pkCopy->m_bComputeScaledTime = false;
    return pkCopy;
}

// Runs on the original, not on the copy. If the look-at object has no duplicate, the copy goes on
// watching the original one, so cloning only part of a scene keeps a usable link.
void QmLookAtController::FixupDuplicate() {
    QmTimeController::FixupDuplicate();
    QmLookAtController* pkCopy = static_cast<QmLookAtController*>(LookUpDuplicate(this));
    if (!pkCopy || pkCopy == this) return;
    if (QmObject* pkLookAtCopy = LookUpDuplicate(m_pLookAt)) {
        if (QmAVObject* pkAV = QmDynamicCast<QmAVObject>(pkLookAtCopy)) pkCopy->m_pLookAt = pkAV;
    }
}

void QmLookAtController::LoadFromStream(QmStream& kStream) {
    QmTimeController::LoadFromStream(kStream);
    // Only takes note of the reference; LinkRefs resolves it. Both must handle references in the
    // order SaveToStream writes them, with the base class first.
    kStream.ReadObjectRef();
}

void QmLookAtController::LinkRefs(QmStream& kStream) {
    QmTimeController::LinkRefs(kStream);
    m_pLookAt = kStream.ResolveNextObjectRefAs<QmAVObject>();
}

bool QmLookAtController::RegisterForSave(QmStream& kStream) {
    if (!QmTimeController::RegisterForSave(kStream)) return false;
    if (m_pLookAt) m_pLookAt->RegisterForSave(kStream);
    return true;
}

void QmLookAtController::SaveToStream(QmStream& kStream) {
    QmTimeController::SaveToStream(kStream);
    kStream.WriteObjectRef(m_pLookAt);
}

// The cast relies on the base comparison having passed. Two missing look-at objects count as
// equal, one missing does not, and two present ones are compared by content rather than by
// address.
bool QmLookAtController::IsSameAs(const QmObject* pkOther) const {
    if (!QmTimeController::IsSameAs(pkOther)) return false;
    const QmAVObject* pkOtherLookAt = static_cast<const QmLookAtController*>(pkOther)->m_pLookAt;
    if (!m_pLookAt || !pkOtherLookAt) return !m_pLookAt && !pkOtherLookAt;
    return m_pLookAt->IsSameAs(pkOtherLookAt);
}

void QmLookAtController::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmTimeController::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader(ClassName()));
}

// --- QmPathController -------------------------------------------------------------------------

QmPathController::QmPathController(QmPosData* pkPath, QmFloatData* pkPercent)
    : m_spPathData(pkPath), m_spPercentData(pkPercent) {
    m_usFlags = static_cast<std::uint16_t>(m_usFlags | STALE_MASK | OPEN_MASK);
    if (m_spPathData) PathChanged();
}

QmPathController::~QmPathController() = default;

// Drops everything derived from the old keys before looking at the new ones, so a path without
// keys ends up with no lengths, zero curvature and the stale bit set.
void QmPathController::PathChanged() {
    m_uiLastPathIdx = 0;
    m_kPathLengths.clear();
    // The negative total is what makes ComputeLengths do its work again; the stale bit alone would
    // not.
    m_fTotalLength = -1.0f;
    m_fMaxCurvature = 0.0f;
    SetOption(STALE_MASK, true);
    std::uint32_t uiCount = 0;
    std::uint32_t uiType = 0;
    const QmAnimKey* pkKeys = m_spPathData ? m_spPathData->GetKeys(uiCount, uiType) : nullptr;
    if (!pkKeys) return;
    const QmPoint3& kFirst = static_cast<const QmPosKey*>(pkKeys)->m_kValue;
    const QmPoint3& kLast = static_cast<const QmPosKey*>(QmKeyTables::KeyAt(pkKeys, uiCount - 1))->m_kValue;
    // The path counts as closed only when its first and last key positions compare equal.
    // ComputeFollowRotation uses this to smooth across the seam.
    SetOption(OPEN_MASK, kFirst != kLast);
    const QmKeyTables::MaxCurvatureFn pfnCurvature = QmKeyTables::MaxCurvature[QmKeyTables::Index(KEYCONTENT_POS, uiType)];
    if (pfnCurvature) m_fMaxCurvature = pfnCurvature(pkKeys, uiCount);
    if (GetOption(CONST_VELOCITY_MASK)) {
        ComputeLengths();
        SetOption(STALE_MASK, false);
    }
}

void QmPathController::SetPathKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType) {
    if (!m_spPathData) m_spPathData = new QmPosData;
    m_spPathData->ReplaceKeys(pkKeys, uiCount, uiType);
    PathChanged();
}

// The percentage keys also set the controller's key time range, since Update samples them, not the
// path keys, by scaled time. An empty key set leaves the former range in place.
void QmPathController::SetPercentKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType) {
    if (!m_spPercentData) m_spPercentData = new QmFloatData;
    m_spPercentData->ReplaceKeys(pkKeys, uiCount, uiType);
    m_uiLastPercentIdx = 0;
    if (pkKeys && uiCount) {
        m_fLoKeyTime = pkKeys->m_fTime;
        m_fHiKeyTime = QmKeyTables::KeyAt(pkKeys, uiCount - 1)->m_fTime;
    }
}

void QmPathController::SetConstVelocity(bool bOn) {
    SetOption(CONST_VELOCITY_MASK, bOn);
    if (bOn) ComputeLengthsIfStale();
}

// Needs path data to be present, because the key type is read from it. The public wrappers and the
// length code check that first.
float QmPathController::Speed(const QmAnimKey* pkA, const QmAnimKey* pkB, float fS) const {
    std::uint32_t uiCount = 0;
    std::uint32_t uiType = 0;
    m_spPathData->GetKeys(uiCount, uiType);
    QmPoint3 d1;
    const QmKeyTables::DerivativeFn pfn = QmKeyTables::FirstDerivative[QmKeyTables::Index(KEYCONTENT_POS, uiType)];
    if (pfn) pfn(pkA, pkB, fS, d1);
    return d1.Length();
}

// The nodes are scaled from [0, 1] to [0, x] and the sum is multiplied by x to match. At a
// constant speed of 4 and x = 0.5 the result is 0.5 * 4 = 2.
float QmPathController::ArcLength(const QmAnimKey* pkA, const QmAnimKey* pkB, float fX) const {
    float fSum = 0.0f;
    for (int j = 0; j < 5; ++j) fSum += kGaussWeights[j] * Speed(pkA, pkB, fX * kGaussNodes[j]);
    return fX * fSum;
}

// Builds running sums: segments of length 3 and 5 give {0, 3, 8} and a total of 8. The result is
// kept until the total is negative again.
float QmPathController::ComputeLengths() {
    if (m_fTotalLength >= 0.0f) return m_fTotalLength;
    std::uint32_t uiCount = 0;
    std::uint32_t uiType = 0;
    const QmAnimKey* pkKeys = m_spPathData ? m_spPathData->GetKeys(uiCount, uiType) : nullptr;
    m_kPathLengths.assign(uiCount, 0.0f);
    // Written as i + 1 < uiCount because uiCount - 1 would wrap around for an empty path.
    for (std::uint32_t i = 0; i + 1 < uiCount; ++i) {
        m_kPathLengths[i + 1] =
            m_kPathLengths[i] + ArcLength(QmKeyTables::KeyAt(pkKeys, i), QmKeyTables::KeyAt(pkKeys, i + 1), 1.0f);
    }
    m_fTotalLength = uiCount ? m_kPathLengths[uiCount - 1] : 0.0f;
    return m_fTotalLength;
}

void QmPathController::ComputeLengthsIfStale() {
    if (!GetOption(STALE_MASK)) return;
    ComputeLengths();
    SetOption(STALE_MASK, false);
}

// With constant velocity on, fPercent is a fraction of the total length; otherwise it is measured
// against the path keys' own times. Values outside the range are clamped to the start of the first
// segment or the end of the last.
void QmPathController::GetPathSegment(float fPercent, std::uint32_t& uiI1, std::uint32_t& uiI2, float& fU) {
    std::uint32_t n = 0;
    std::uint32_t uiType = 0;
    const QmAnimKey* pkKeys = m_spPathData ? m_spPathData->GetKeys(n, uiType) : nullptr;
    uiI1 = 0;
    uiI2 = 0;
    fU = 0.0f;
    if (!pkKeys || n < 2) return;  // a single key is a place, not a path
    if (fPercent <= (GetOption(CONST_VELOCITY_MASK) ? 0.0f : pkKeys->m_fTime)) {
        uiI1 = 0;
        uiI2 = 1;
        return;
    }
    if (fPercent >= (GetOption(CONST_VELOCITY_MASK) ? 1.0f : QmKeyTables::KeyAt(pkKeys, n - 1)->m_fTime)) {
        uiI1 = n - 2;
        uiI2 = n - 1;
        fU = 1.0f;
        return;
    }
    if (GetOption(CONST_VELOCITY_MASK)) {
        ComputeLengthsIfStale();
        // A size that differs from the key count means the keys were replaced without PathChanged
        // on this controller, as can happen when key data is shared. Resetting the total forces a
        // rebuild before the lengths are indexed.
        if (m_kPathLengths.size() != n) {
            m_fTotalLength = -1.0f;
            ComputeLengths();
        }
        // With lengths {0, 3, 8} and fPercent 0.5 the distance is 4, which lies in the second
        // segment, 1 unit in. The first guess for u is then 1 / 5 = 0.2.
        const float fDistance = fPercent * m_fTotalLength;
        std::uint32_t k = 1;
        while (k < n - 1 && fDistance > m_kPathLengths[k]) ++k;
        const float fLocal = fDistance - m_kPathLengths[k - 1];
        const float fSegment = m_kPathLengths[k] - m_kPathLengths[k - 1];
        float u = fSegment > 0.0f ? fLocal / fSegment : 0.0f;
        const QmAnimKey* pkA = QmKeyTables::KeyAt(pkKeys, k - 1);
        const QmAnimKey* pkB = QmKeyTables::KeyAt(pkKeys, k);
        // Newton's method finds the u whose arc length equals fLocal; the slope of arc length over
        // u is the speed. At uniform speed the first guess already fits. If the steps run out, the
        // last estimate is used.
        for (int iStep = 0; iStep < MAX_NEWTON_STEPS; ++iStep) {
            const float fError = ArcLength(pkA, pkB, u) - fLocal;
            if (std::fabs(fError) <= 0.0001f) break;
            const float fSpeed = Speed(pkA, pkB, u);
            // A standing point cannot be moved along: keep the last estimate.
            if (!(fSpeed > 0.0f)) break;
            u -= fError / fSpeed;
        }
        m_uiLastPathIdx = k - 1;
        uiI1 = k - 1;
        uiI2 = k;
        fU = u;
        return;
    }
    // Starts at the segment found last time, as successive updates usually fall in or near it. An
    // index left over from a longer path falls back to 0.
    std::uint32_t i = m_uiLastPathIdx < n - 1 ? m_uiLastPathIdx : 0;
    bool bWrapped = false;
    for (;;) {
        const float t0 = QmKeyTables::KeyAt(pkKeys, i)->m_fTime;
        const float t1 = QmKeyTables::KeyAt(pkKeys, i + 1)->m_fTime;
        if (fPercent == t0 || (t0 < fPercent && fPercent < t1)) break;
        if (++i >= n - 1) {
            // After wrapping, one full lap is made. A value that matches no segment, such as NaN,
            // then settles on the last one instead of looping forever.
            if (bWrapped) {
                i = n - 2;
                break;
            }
            bWrapped = true;
            i = 0;
        }
    }
    m_uiLastPathIdx = i;
    uiI1 = i;
    uiI2 = i + 1;
    const float t0 = QmKeyTables::KeyAt(pkKeys, i)->m_fTime;
    const float t1 = QmKeyTables::KeyAt(pkKeys, i + 1)->m_fTime;
    // Keys at 0.2 and 0.6 with fPercent 0.3 give 0.25. Two keys at the same time would divide by
    // zero, so the first of them is used.
    fU = t1 != t0 ? (fPercent - t0) / (t1 - t0) : 0.0f;
}

// Does no checking of its own: path data must exist and uiI1 + 1 must be a valid key index.
void QmPathController::FrameAt(std::uint32_t uiI1, float fU, QmPoint3& kT, QmPoint3& kN, float& fK) const {
    std::uint32_t n = 0;
    std::uint32_t uiType = 0;
    const QmAnimKey* pkKeys = m_spPathData->GetKeys(n, uiType);
    QmPoint3 kB;
    QmKeyTables::PosFrameAt(QmKeyTables::KeyAt(pkKeys, uiI1), QmKeyTables::KeyAt(pkKeys, uiI1 + 1), uiType, fU, kT, kN,
                            kB, fK);
}

// Builds three perpendicular directions with the path's tangent first, then applies flip, follow
// axis and bank in that order. Without a usable segment it returns the identity.
QmMatrix3x3 QmPathController::ComputeFollowRotation(std::uint32_t uiI1, std::uint32_t uiI2, float fU) const {
    QmMatrix3x3 M;
    M.MakeIdentity();
    std::uint32_t n = 0;
    std::uint32_t uiType = 0;
    if (!m_spPathData || !m_spPathData->GetKeys(n, uiType) || n < 2 || uiI1 + 1 >= n) return M;
    QmPoint3 T;
    QmPoint3 N;
    float k = 0.0f;
    FrameAt(uiI1, fU, T, N, k);
    QmPoint3 c0;
    QmPoint3 c1;
    QmPoint3 c2;
    if (GetOption(CURVE_FRAME_MASK)) {
        const float s = m_fSmoothing;
        const bool bClosed = !GetOption(OPEN_MASK);
        // Near a key the normal and curvature are blended with those of the neighbouring segment,
        // so the frame does not jump there. A zero smoothing width has to skip this, as the
        // weights divide by it.
        if (s != 0.0f && fU >= 1.0f - s) {
            // On a closed path the last segment continues into the first. On an open one uiNext
            // stays at the last key, which starts no segment, so nothing is blended.
            const std::uint32_t uiNext = (bClosed && uiI2 == n - 1) ? 0 : uiI2;
            if (uiNext != n - 1) {
                QmPoint3 kTc, kNc, kTn, kNn;
                float kc = 0.0f, kn = 0.0f;
                FrameAt(uiI1, 1.0f - s, kTc, kNc, kc);
                FrameAt(uiNext, s, kTn, kNn, kn);
                // R falls from 1 at the edge of the zone to 0.5 at the key. With s = 0.1 and fU =
                // 0.95 it is 0.15 / 0.2 = 0.75.
                const float R = (1.0f - fU + s) / (2.0f * s);
                const float Q = 1.0f - R;
                N = UnitOrZero(kNc * R + kNn * Q);
                k = R * kc + Q * kn;
            }
        } else if (s != 0.0f && fU <= s) {
            // The mirror case after a key. On a closed path the segment before the first is the
            // one ending at the last key; the first segment of an open path has none.
            const std::uint32_t uiEnd = (bClosed && uiI1 == 0) ? n - 1 : uiI1;
            if (uiEnd != 0) {
                QmPoint3 kTc, kNc, kTp, kNp;
                float kc = 0.0f, kp = 0.0f;
                FrameAt(uiI1, s, kTc, kNc, kc);
                FrameAt(uiEnd - 1, 1.0f - s, kTp, kNp, kp);
                // Q starts at 0.5 on the key and drops to 0 at fU = s. Both sides mix the same two
                // sampled frames, so the blends meet at equal halves.
                const float Q = (s - fU) / (2.0f * s);
                const float R = 1.0f - Q;
                N = UnitOrZero(kNc * R + kNp * Q);
                k = R * kc + Q * kp;
            }
        }
        const QmPoint3 B = UnitOrZero(T.Cross(N));
        c0 = T;
        c1 = -N;
        c2 = -B;
    } else {
        // Crossing z with the tangent gives a side direction without a z part, so the target stays
        // level. A tangent along x gives y here and z for c2, which is the identity.
        const QmPoint3 E = UnitOrZero(QmPoint3(0.0f, 0.0f, 1.0f).Cross(T));
        c0 = T;
        c1 = E;
        c2 = T.Cross(E);
    }
    // Negating two columns is a half turn about the third and keeps the frame right-handed;
    // negating one would mirror it.
    if (GetOption(FLIP_MASK)) {
        c0 = -c0;
        c1 = -c1;
    }
    // Rearranges the columns so that local Y (1) or Z (2) runs along the path. Other values leave
    // X there.
    if (m_sFollowAxis == 1) {
        M = FromColumns(-c1, c0, c2);
    } else if (m_sFollowAxis == 2) {
        M = FromColumns(-c2, c1, c0);
    } else {
        M = FromColumns(c0, c1, c2);
    }
    if (GetOption(BANK_MASK)) {
        float fAngle = m_fMaxBankAngle * static_cast<float>(m_iBankDir);
        // The factor grows from 0 on a straight stretch to 1 at the path's largest curvature. At
        // half that curvature it is atan(0.5) / atan(1), about 0.59.
        if (k < m_fMaxCurvature) fAngle *= std::atan(k / m_fMaxCurvature) * (1.0f / std::atan(1.0f));
        QmMatrix3x3 kBank;
        kBank.MakeAxisRotation(fAngle, T.x, T.y, T.z);
        // Multiplied from the left, so the roll is about the path's tangent whichever local axis
        // follows it.
        M = kBank * M;
    }
    return M;
}

QmPoint3 QmPathController::GetPathPosition(std::uint32_t uiI1, std::uint32_t uiI2, float fU) const {
    std::uint32_t n = 0;
    std::uint32_t uiType = 0;
    const QmAnimKey* pkKeys = m_spPathData ? m_spPathData->GetKeys(n, uiType) : nullptr;
    if (!pkKeys || uiI1 >= n || uiI2 >= n) return QmPoint3();
    QmPoint3 kOut;
    const QmKeyTables::InterpolateFn pfn = QmKeyTables::Interpolate[QmKeyTables::Index(KEYCONTENT_POS, uiType)];
    if (pfn) pfn(QmKeyTables::KeyAt(pkKeys, uiI1), QmKeyTables::KeyAt(pkKeys, uiI2), fU, &kOut);
    return kOut;
}

float QmPathController::SegmentSpeed(std::uint32_t uiI1, std::uint32_t uiI2, float fU) const {
    std::uint32_t n = 0;
    std::uint32_t uiType = 0;
    const QmAnimKey* pkKeys = m_spPathData ? m_spPathData->GetKeys(n, uiType) : nullptr;
    if (!pkKeys || uiI1 >= n || uiI2 >= n) return 0.0f;
    return Speed(QmKeyTables::KeyAt(pkKeys, uiI1), QmKeyTables::KeyAt(pkKeys, uiI2), fU);
}

// Checks the indices before ArcLength, which does not; a bad index gives zero length.
float QmPathController::SegmentLength(std::uint32_t uiI1, std::uint32_t uiI2, float fX) const {
    std::uint32_t n = 0;
    std::uint32_t uiType = 0;
    const QmAnimKey* pkKeys = m_spPathData ? m_spPathData->GetKeys(n, uiType) : nullptr;
    if (!pkKeys || uiI1 >= n || uiI2 >= n) return 0.0f;
    return ArcLength(QmKeyTables::KeyAt(pkKeys, uiI1), QmKeyTables::KeyAt(pkKeys, uiI2), fX);
}

// Does nothing until both curves have keys, and BeginUpdate is not even called before that.
// Position and rotation are set as local values, so the path lies in the space of the target's
// parent.
void QmPathController::Update(float fTime) {
    std::uint32_t uiPercentCount = 0;
    std::uint32_t uiPercentType = 0;
    const QmAnimKey* pkPercent = m_spPercentData ? m_spPercentData->GetKeys(uiPercentCount, uiPercentType) : nullptr;
    std::uint32_t n = 0;
    std::uint32_t uiType = 0;
    const QmAnimKey* pkPath = m_spPathData ? m_spPathData->GetKeys(n, uiType) : nullptr;
    if (!pkPercent || !pkPath || !BeginUpdate(fTime)) return;
    QmAVObject* pkTarget = QmDynamicCast<QmAVObject>(m_pTarget);
    if (!pkTarget) return;
    // A single key has no segment to evaluate, so the target is put on it and the percentage is
    // ignored.
    if (n < 2) {
        pkTarget->SetTranslate(static_cast<const QmPosKey*>(pkPath)->m_kValue);
        return;
    }
    const float fPercent = QmKeyTables::FloatAt(pkPercent, uiPercentCount, uiPercentType, m_fScaledTime, m_uiLastPercentIdx);
    std::uint32_t uiI1 = 0;
    std::uint32_t uiI2 = 0;
    float fU = 0.0f;
    GetPathSegment(fPercent, uiI1, uiI2, fU);
    if (GetOption(FOLLOW_MASK)) pkTarget->SetRotate(ComputeFollowRotation(uiI1, uiI2, fU));
    pkTarget->SetTranslate(GetPathPosition(uiI1, uiI2, fU));
}

bool QmPathController::HasValidTarget() const { return QmDynamicCast<QmAVObject>(m_pTarget) != nullptr; }

// The key data is shared with the copy, not cloned, while lengths, curvature and search positions
// are its own.
QmObject* QmPathController::MakeDuplicate() {
    QmPathController* pkCopy = new QmPathController;
    CopyMembers(pkCopy);
    pkCopy->m_spPathData = m_spPathData;
    pkCopy->m_spPercentData = m_spPercentData;
    pkCopy->m_fMaxBankAngle = m_fMaxBankAngle;
    pkCopy->m_fSmoothing = m_fSmoothing;
    pkCopy->m_sFollowAxis = m_sFollowAxis;
    pkCopy->m_iBankDir = m_iBankDir;
    // The copy's lengths and curvature follow the shared path keys.
    pkCopy->PathChanged();
    // PathChanged has altered the copy's open and stale bits. The stale bit must describe the
    // copy's own lengths, so it is kept; all other bits come from the original.
    pkCopy->m_usFlags = static_cast<std::uint16_t>((pkCopy->m_usFlags & STALE_MASK) | (m_usFlags & ~STALE_MASK));
    // Needed because the constant velocity bit was not certain to be set when PathChanged ran.
    if (pkCopy->GetOption(CONST_VELOCITY_MASK)) pkCopy->ComputeLengthsIfStale();
    return pkCopy;
}

// The order of reads mirrors SaveToStream: path reference first, then percentage reference.
void QmPathController::LoadFromStream(QmStream& kStream) {
    QmTimeController::LoadFromStream(kStream);
    kStream.Read(m_iBankDir);
    kStream.Read(m_fMaxBankAngle);
    kStream.Read(m_fSmoothing);
    kStream.Read(m_sFollowAxis);
    kStream.ReadObjectRef();
    kStream.ReadObjectRef();
}

void QmPathController::LinkRefs(QmStream& kStream) {
    QmTimeController::LinkRefs(kStream);
    m_spPathData = kStream.ResolveNextObjectRefAs<QmPosData>();
    m_spPercentData = kStream.ResolveNextObjectRefAs<QmFloatData>();
    // The open bit is kept as stored; lengths and curvature are rebuilt from the keys.
    const bool bOpen = GetOption(OPEN_MASK);
    // Has to wait until this stage, since the keys are reached through the references just
    // resolved.
    PathChanged();
    SetOption(OPEN_MASK, bOpen);
}

bool QmPathController::RegisterForSave(QmStream& kStream) {
    if (!QmTimeController::RegisterForSave(kStream)) return false;
    if (m_spPathData) m_spPathData->RegisterForSave(kStream);
    if (m_spPercentData) m_spPercentData->RegisterForSave(kStream);
    return true;
}

void QmPathController::SaveToStream(QmStream& kStream) {
    QmTimeController::SaveToStream(kStream);
    kStream.Write(m_iBankDir);
    kStream.Write(m_fMaxBankAngle);
    kStream.Write(m_fSmoothing);
    kStream.Write(m_sFollowAxis);
    kStream.WriteObjectRef(m_spPathData);
    kStream.WriteObjectRef(m_spPercentData);
}

// Computed lengths and the stale bit take part, so two controllers with equal keys can differ when
// only one has its lengths built.
bool QmPathController::IsSameAs(const QmObject* pkOther) const {
    if (!QmTimeController::IsSameAs(pkOther)) return false;
    const QmPathController* pkPath = static_cast<const QmPathController*>(pkOther);
    auto kSameData = [](const QmObject* pkA, const QmObject* pkB) { return (!pkA && !pkB) || (pkA && pkA->IsSameAs(pkB)); };
    return kSameData(m_spPathData, pkPath->m_spPathData) && kSameData(m_spPercentData, pkPath->m_spPercentData) &&
           m_kPathLengths == pkPath->m_kPathLengths && m_fTotalLength == pkPath->m_fTotalLength &&
           (m_usFlags & OPTION_MASK) == (pkPath->m_usFlags & OPTION_MASK) && m_iBankDir == pkPath->m_iBankDir &&
           m_fMaxBankAngle == pkPath->m_fMaxBankAngle && m_fSmoothing == pkPath->m_fSmoothing &&
           m_sFollowAxis == pkPath->m_sFollowAxis;
}

void QmPathController::AppendDebugStrings(QmDebugStrings& kStrings) const {
    QmTimeController::AppendDebugStrings(kStrings);
    kStrings.push_back(MakeDebugHeader(ClassName()));
}
