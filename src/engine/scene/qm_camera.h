#pragma once
// QmCamera: the engine's viewpoint. Its world transform places the eye; it looks along its
// local x axis with y up and z right. From the world transform it derives its viewing axes and
// six inward-facing culling planes (near, far, left, right, top, bottom); culling
// (QmAVObject::CullAndDraw) reads the active planes and the plane mask, level-of-detail nodes the
// distance scale.
//
// This is the culling side of the camera; projection, screen items and drawing through a
// renderer belong with the renderer contract.

#include <cstdint>

#include "engine/scene/qm_av_object.h"

class QmCamera : public QmAVObject {
    QM_DECLARE_TYPE_RECORD

public:
    struct Frustum {
        float m_fLeft = -0.5f;
        float m_fRight = 0.5f;
        float m_fTop = 0.5f;
        float m_fBottom = -0.5f;
        float m_fNear = 1.0f;
        float m_fFar = 2.0f;
    };
    struct Viewport {
        float m_fLeft = 0.0f;
        float m_fRight = 1.0f;
        float m_fTop = 1.0f;
        float m_fBottom = 0.0f;
    };
    enum { NEAR_PLANE = 0, FAR_PLANE = 1, LEFT_PLANE = 2, RIGHT_PLANE = 3, TOP_PLANE = 4, BOTTOM_PLANE = 5 };
    static constexpr std::uint32_t MAX_PLANES = 128;

    QmCamera();

    bool HasWorldBound() const override { return false; }
    void RefitWorldBound() override { m_kWorldBound.m_kCenter = m_kWorld.m_kTranslate; }
    void UpdateWorldTransform() override;

    const QmPoint3& GetWorldLocation() const { return m_kWorld.m_kTranslate; }
    const QmPoint3& GetWorldDirection() const { return m_kWorldDir; }
    const QmPoint3& GetWorldUpVector() const { return m_kWorldUp; }
    const QmPoint3& GetWorldRightVector() const { return m_kWorldRight; }
    const Frustum& GetFrustum() const { return m_kFrustum; }
    // The planes follow at the next world-transform update.
    void SetFrustum(const Frustum& kFrustum) { m_kFrustum = kFrustum; }
    const Viewport& GetViewPort() const { return m_kPort; }
    void SetViewPort(const Viewport& kPort) { m_kPort = kPort; }
    float GetLODAdjust() const { return m_fLODAdjust; }
    void SetLODAdjust(float fScale) { m_fLODAdjust = fScale; }

    // Culling planes in use: the six frustum planes unless the caller installs others.
    std::uint32_t ActivePlaneCount() const { return m_uiPlaneCount; }
    const QmPlane& ActivePlane(std::uint32_t i) const { return m_kPlanes[i]; }
    // Replaces the culling planes (at most MAX_PLANES); null restores the frustum planes.
    void SetCullingPlanes(const QmPlane* pkPlanes, std::uint32_t uiCount);
    const QmPlane& GetFrustumPlane(int i) const { return m_akFrustumPlanes[i]; }
    // Bit i set: plane i is known to contain the subtree being drawn (128 bits).
    std::uint32_t* PlaneMask() { return m_auiPlaneMask; }

private:
    QmPoint3 m_kWorldDir{1.0f, 0.0f, 0.0f};
    QmPoint3 m_kWorldUp{0.0f, 1.0f, 0.0f};
    QmPoint3 m_kWorldRight{0.0f, 0.0f, 1.0f};
    Frustum m_kFrustum;
    Viewport m_kPort;
    QmPlane m_akFrustumPlanes[6];
    QmPlane m_kPlanes[MAX_PLANES];
    std::uint32_t m_uiPlaneCount = 6;
    bool m_bOwnPlanes = false;
    std::uint32_t m_auiPlaneMask[4] = {0, 0, 0, 0};
    float m_fLODAdjust = 1.0f;  // non-dimensional
};
