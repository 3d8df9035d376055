#include "engine/scene/qm_camera_drawing.h"

#include <vector>

#include "engine/scene/qm_accumulator.h"
#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_renderer.h"

namespace {

constexpr float BEHIND_EYE = 0.00001f;  // w' at or below this: the point is not in front

struct Link {
    QmRef<QmCamera> m_spCamera;
    QmRef<QmRenderer> m_spRenderer;
};

std::vector<Link>& Links() {
    // Released at process exit.
    static std::vector<Link> s_kLinks;
    return s_kLinks;
}

QmPoint3 Normalised(const QmPoint3& kVector) {
    const float fLength = kVector.Length();
    return fLength > 1e-6f ? kVector / fLength : QmPoint3::Zero;
}

// Rows 0, 1 and 3 of the world-to-clip matrix applied to p.
struct ClipRows {
    QmPoint3 kEye, kDir, kUp, kRight;
    float fXScale, fXShift, fYScale, fYShift;

    explicit ClipRows(const QmCamera& kCamera) {
        const QmCamera::Frustum& kF = kCamera.GetFrustum();
        kEye = kCamera.GetWorldLocation();
        kDir = kCamera.GetWorldDirection();
        kUp = kCamera.GetWorldUpVector();
        kRight = kCamera.GetWorldRightVector();
        fXScale = 2.0f / (kF.m_fRight - kF.m_fLeft);
        fXShift = (kF.m_fRight + kF.m_fLeft) / (kF.m_fRight - kF.m_fLeft);
        fYScale = 2.0f / (kF.m_fTop - kF.m_fBottom);
        fYShift = (kF.m_fTop + kF.m_fBottom) / (kF.m_fTop - kF.m_fBottom);
    }
    float W(const QmPoint3& p) const { return kDir.Dot(p - kEye); }
    float X(const QmPoint3& p) const { return fXScale * kRight.Dot(p - kEye) - fXShift * W(p); }
    float Y(const QmPoint3& p) const { return fYScale * kUp.Dot(p - kEye) - fYShift * W(p); }
};

// Clamps a (min, max) pair into [lo, hi].
void ClampPair(float& fMin, float& fMax, float fLo, float fHi) {
    if (fMin < fLo) {
        fMin = fLo;
        if (fMax < fLo) fMax = fLo;
        if (fMax > fHi) fMax = fHi;
    } else if (fMax > fHi) {
        fMax = fHi;
        if (fMin > fHi) fMin = fHi;
    }
}

}  // namespace

QmRenderer* QmCameraDrawing::GetRenderer(const QmCamera* pkCamera) {
    for (const Link& kLink : Links()) {
        if (kLink.m_spCamera.Get() == pkCamera) return kLink.m_spRenderer;
    }
    return nullptr;
}

void QmCameraDrawing::SetRenderer(QmCamera* pkCamera, QmRenderer* pkRenderer) {
    if (!pkCamera) return;
    std::vector<Link>& kLinks = Links();
    for (std::size_t i = 0; i < kLinks.size(); ++i) {
        if (kLinks[i].m_spCamera.Get() != pkCamera) continue;
        if (pkRenderer) {
            kLinks[i].m_spRenderer = pkRenderer;
        } else {
            // Moved out first: releasing the camera may end it while the table is being edited.
            Link kOld = std::move(kLinks[i]);
            kLinks.erase(kLinks.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return;
    }
    if (pkRenderer) kLinks.push_back(Link{pkCamera, pkRenderer});
}

void QmCameraDrawing::SendActivePlanesToRenderer(QmCamera* pkCamera) {
    QmRenderer* pkRenderer = GetRenderer(pkCamera);
    if (!pkRenderer) return;
    const std::uint32_t uiCount = pkCamera->ActivePlaneCount();
    const std::uint32_t* puiMask = pkCamera->PlaneMask();
    const QmPlane* apkPlanes[QmCamera::MAX_PLANES];
    std::uint32_t uiListed = 0;
    std::uint32_t uiFrustum = 0;
    std::uint32_t uiFrustumMask = 0;
    for (std::uint32_t i = 0; i < uiCount && i < QmCamera::MAX_PLANES; ++i) {
        if (puiMask[i >> 5] & (1u << (i & 31))) continue;
        apkPlanes[uiListed++] = &pkCamera->ActivePlane(i);
        if (i < 6) {
            ++uiFrustum;
            uiFrustumMask |= 1u << i;
        }
    }
    pkRenderer->SetActiveClipPlanes(apkPlanes, uiListed, uiFrustum, uiFrustumMask);
}

void QmCameraDrawing::BoundToScreenBox(const QmCamera* pkCamera, const QmBoundSphere& kBound, QmPoint3& kMin,
                                       QmPoint3& kMax) {
    const ClipRows kRows(*pkCamera);
    const QmCamera::Frustum& kF = pkCamera->GetFrustum();
    const QmPoint3& kC = kBound.m_kCenter;
    const float fR = kBound.m_fRadius;
    const QmPoint3 kDelta = kC - kRows.kEye;
    const float fDepth = kDelta.Dot(kRows.kDir) - kF.m_fNear;
    kMin.z = (fDepth - fR) / (kF.m_fFar - kF.m_fNear);
    kMax.z = (fDepth + fR) / (kF.m_fFar - kF.m_fNear);

    const QmPoint3 kS = Normalised(kDelta.Cross(kRows.kUp));
    const QmPoint3 kT = Normalised(kRows.kRight.Cross(kDelta));
    const QmPoint3 akPoints[4] = {kC - kS * fR, kC + kS * fR, kC - kT * fR, kC + kT * fR};
    bool bBehind = false;
    float afW[4];
    for (int i = 0; i < 4; ++i) {
        afW[i] = kRows.W(akPoints[i]);
        if (afW[i] <= BEHIND_EYE) bBehind = true;
    }
    if (bBehind) {
        kMin.x = kMin.y = -1.0f;
        kMax.x = kMax.y = 1.0f;
    } else {
        kMin.x = kRows.X(akPoints[0]) / afW[0];
        kMax.x = kRows.X(akPoints[1]) / afW[1];
        kMin.y = kRows.Y(akPoints[2]) / afW[2];
        kMax.y = kRows.Y(akPoints[3]) / afW[3];
        ClampPair(kMin.x, kMax.x, -1.0f, 1.0f);
        ClampPair(kMin.y, kMax.y, -1.0f, 1.0f);
    }
    ClampPair(kMin.z, kMax.z, 0.0f, 1.0f);
}

void QmCameraDrawing::RenderScene(QmCamera* pkCamera, QmAVObject* pkRoot) {
    QmRef<QmRenderer> spRenderer = GetRenderer(pkCamera);
    if (!spRenderer) return;
    spRenderer->SetViewFromCamera(pkCamera->GetWorldLocation(), pkCamera->GetWorldDirection(),
                                  pkCamera->GetWorldUpVector(), pkCamera->GetWorldRightVector(),
                                  pkCamera->GetFrustum(), pkCamera->GetViewPort());
    spRenderer->StartDrawing(pkCamera);
    if (pkRoot && pkRoot->HasWorldBound()) {
        QmRef<QmAccumulator> spAccumulator = spRenderer->GetAccumulator();
        // A busy accumulator (another camera's draw) is bypassed: this draw goes out at once.
        if (spAccumulator && !spAccumulator->BeginCollecting(pkCamera)) spRenderer->SetAccumulator(nullptr);
        pkRoot->CullAndDraw(pkCamera);
        if (QmAccumulator* pkActive = spRenderer->GetAccumulator()) pkActive->EndCollecting();
        spRenderer->SetAccumulator(spAccumulator);
    }
    spRenderer->FinishDrawing();
}
