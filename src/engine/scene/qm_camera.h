#pragma once
// QmCamera: the engine's viewpoint. Its world transform places the eye; it looks along its
// local x axis with y up and z right. From the world transform it derives its viewing axes, six
// inward-facing culling planes (near, far, left, right, top, bottom) and a world-to-clip matrix;
// culling (QmAVObject::CullAndDraw) reads the active planes and the plane mask, level-of-detail
// nodes the distance scale, the sorting accumulators the screen box of a bound.
//
// The camera holds references to its renderer, its scene root and its screen items (polygons
// and textures drawn over the scene after it). Without a renderer it draws nothing and cannot
// pick from pixels; the operations that need one then do nothing or answer false.

#include <cstdint>
#include <vector>

#include "engine/render/qm_screen_polygon.h"
#include "engine/render/qm_screen_texture.h"
#include "engine/scene/qm_av_object.h"

class QmRenderer;

class QmCamera : public QmAVObject {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    struct Frustum {
        float m_fLeft = -0.5f;
        float m_fRight = 0.5f;
        float m_fTop = 0.5f;
        float m_fBottom = -0.5f;
        float m_fNear = 1.0f;
        float m_fFar = 2.0f;
    };
    // Fractions of the render target.
    struct Viewport {
        float m_fLeft = 0.0f;
        float m_fRight = 1.0f;
        float m_fTop = 1.0f;
        float m_fBottom = 0.0f;
    };
    enum { NEAR_PLANE = 0, FAR_PLANE = 1, LEFT_PLANE = 2, RIGHT_PLANE = 3, TOP_PLANE = 4, BOTTOM_PLANE = 5 };
    static constexpr std::uint32_t MAX_PLANES = 128;

    // Process-wide depth limits used by SetDepthRangeAround (and the application's own near/far
    // setting): the smallest near distance and the largest far/near ratio.
    static float NearLimit;
    static float DepthRatioLimit;

    QmCamera();
    ~QmCamera() override;

    // --- QmObject operations ---
    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    void AfterLink() override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

    // --- Scene-graph operations ---
    bool HasWorldBound() const override { return false; }
    void RefitWorldBound() override { m_kWorldBound.m_kCenter = m_kWorld.m_kTranslate; }
    void UpdateWorldTransform() override;

    // --- Drawing (nothing without a renderer) ---
    void RenderScene();
    void ClearViewport(unsigned int uiFlags);
    void PresentFrame();
    // The culling planes whose mask bit is clear go to the renderer's SetFrustumPlanes, with
    // the number of frustum planes among them and their 32-bit mask. Geometry calls it before it
    // draws.
    void SendActivePlanesToRenderer();

    // --- Screen items, drawn after the scene: polygons, then textures ---
    // Appended at the used top (a reference is taken).
    void AttachScreenPolygon(QmScreenPolygon* pkPolygon);
    void AttachScreenTexture(QmScreenTexture* pkTexture);
    // The first slot holding the item is emptied; an absent item is ignored.
    void DetachScreenPolygon(QmScreenPolygon* pkPolygon);
    void DetachScreenTexture(QmScreenTexture* pkTexture);
    // Used top of each list (empty slots included) and the item in a slot (null when empty).
    std::uint32_t GetScreenPolygonCount() const { return static_cast<std::uint32_t>(m_kScreenPolygons.size()); }
    std::uint32_t GetScreenTextureCount() const { return static_cast<std::uint32_t>(m_kScreenTextures.size()); }
    QmScreenPolygon* GetScreenPolygon(std::uint32_t i) const { return m_kScreenPolygons[i]; }
    QmScreenTexture* GetScreenTexture(std::uint32_t i) const { return m_kScreenTextures[i]; }
    void RenderScreenPolygons();
    void RenderScreenTextures();

    // --- Placement and projection ---
    // Turns the camera to look at the target with the given up; false (rotation unchanged) when
    // the target is at the eye or up lies along the line of sight.
    bool AimAtPoint(const QmPoint3& kTarget, const QmPoint3& kUp);
    // Fits near and far around the sphere; false (frustum unchanged) when it is wholly behind.
    bool SetDepthRangeAround(const QmBoundSphere& kBound);
    // Viewport coordinates of a world point; false behind the eye or outside the frustum sides.
    bool ProjectWorldPoint(const QmPoint3& kPoint, float& fX, float& fY) const;
    // Clip-space box of a sphere: x, y in [-1, 1], depth in [0, 1] from near to far.
    void BoundToScreenBox(const QmBoundSphere& kBound, QmPoint3& kMin, QmPoint3& kMax) const;
    // Projected radius in clip units across and up; the largest float at the eye's depth.
    void ProjectedBoundSize(const QmBoundSphere& kBound, float afSize[2]) const;
    // Viewport fractions to frustum values at unit distance; false outside the viewport (the
    // outputs are written in any case).
    bool ViewportToFrustum(float fPx, float fPy, float& fFx, float& fFy) const;
    bool FrustumPointToRay(float fFx, float fFy, QmPoint3& kOrigin, QmPoint3& kDir) const;
    // Picking ray through a pixel of the renderer's target.
    bool PixelToRay(int iX, int iY, QmPoint3& kOrigin, QmPoint3& kDir) const;
    void MakeNearPlane(float fValue, QmPlane& kPlane) const;
    void MakeFarPlane(float fValue, QmPlane& kPlane) const;
    void MakeLeftPlane(float fValue, QmPlane& kPlane) const;
    void MakeRightPlane(float fValue, QmPlane& kPlane) const;
    void MakeTopPlane(float fValue, QmPlane& kPlane) const;
    void MakeBottomPlane(float fValue, QmPlane& kPlane) const;
    // Recomputes the world-to-clip matrix and the two scales from the axes and the frustum.
    void UpdateProjection();

    // --- Accessors ---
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
    QmAVObject* GetScene() const { return m_spScene; }
    void SetScene(QmAVObject* pkScene);
    QmRenderer* GetRenderer() const { return m_spRenderer; }
    void SetRenderer(QmRenderer* pkRenderer);
    // Row-major; rows give x', y', z', w' of a world point (homogeneous 1).
    const float (*GetWorldToClip() const)[4] { return m_aafWorldToClip; }
    float GetXScale() const { return m_fXScale; }
    float GetYScale() const { return m_fYScale; }

    // Culling planes in use: the six frustum planes unless the caller installs others.
    std::uint32_t ActivePlaneCount() const { return m_uiPlaneCount; }
    const QmPlane& ActivePlane(std::uint32_t i) const { return m_kPlanes[i]; }
    // Replaces the culling planes (at most MAX_PLANES); null restores the frustum planes.
    void SetCullingPlanes(const QmPlane* pkPlanes, std::uint32_t uiCount);
    const QmPlane& GetFrustumPlane(int i) const { return m_akFrustumPlanes[i]; }
    // Bit i set: plane i is known to contain the subtree being drawn (128 bits).
    std::uint32_t* PlaneMask() { return m_auiPlaneMask; }

protected:
    void CopyMembers(QmCamera* pkClone) const;

private:
    void ComputeFrustumPlanes();
    // True when the scene root leads back to this camera through children and cameras' roots.
    bool SceneLeadsBackHere(const QmAVObject* pkScene) const;
    // x', y', w' of a world point through rows 0, 1 and 3.
    float ClipRow(int iRow, const QmPoint3& kPoint) const;

    float m_aafWorldToClip[4][4] = {};
    float m_fXScale = 1.0f;  // 2 / (right - left)
    float m_fYScale = 1.0f;  // 2 / (top - bottom)
    QmPoint3 m_kWorldDir{1.0f, 0.0f, 0.0f};
    QmPoint3 m_kWorldUp{0.0f, 1.0f, 0.0f};
    QmPoint3 m_kWorldRight{0.0f, 0.0f, 1.0f};
    Frustum m_kFrustum;
    Viewport m_kPort;
    QmRef<QmAVObject> m_spScene;
    // The scene root a file names, between its link step and the end of the load.
    QmAVObject* m_pkLinkedScene = nullptr;
    QmRef<QmRenderer> m_spRenderer;
    std::vector<QmRef<QmScreenPolygon>> m_kScreenPolygons;
    std::vector<QmRef<QmScreenTexture>> m_kScreenTextures;
    QmPlane m_akFrustumPlanes[6];
    QmPlane m_kPlanes[MAX_PLANES];
    std::uint32_t m_uiPlaneCount = 6;
    bool m_bOwnPlanes = false;
    std::uint32_t m_auiPlaneMask[4] = {0, 0, 0, 0};
    float m_fLODAdjust = 1.0f;  // non-dimensional
};
