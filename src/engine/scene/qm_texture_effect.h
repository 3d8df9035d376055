/*
 * Keeps two sets of projection state: the model-space matrix, translation and plane that callers
 * set and streams store, and the world-space set derived from them. The setters only store their
 * argument, so the world getters go on returning the old result until UpdateProjection or
 * UpdateWorldTransform runs. Modes are held as plain 32-bit numbers, not enum types, which lets an
 * unknown value survive loading and saving.
 */
#pragma once
// QmTextureEffect: a dynamic effect that lays a texture over the geometry of the subtrees it
// affects: a projected light or shadow, an environment map or a fog map. Each world-transform
// update turns its projection into world space, so the renderer can generate texture
// coordinates straight from world positions.

#include <cstdint>

#include "engine/render/qm_texture.h"
#include "engine/scene/qm_dynamic_effect.h"
#include "engine/scene/qm_matrix3x3.h"
#include "engine/scene/qm_plane.h"

class QmTextureEffect : public QmDynamicEffect {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    // The numbers are written to streams and index the name table in AppendDebugStrings, so
    // existing values must not be renumbered.
    enum TextureType { PROJECTED_LIGHT = 0, PROJECTED_SHADOW = 1, ENVIRONMENT_MAP = 2, FOG_MAP = 3 };
    // SPHERE_MAP is the only value UpdateProjection treats specially; the other modes, cube maps
    // included, take the general path through the model projection.
    enum CoordGenType {
        WORLD_PARALLEL = 0,
        WORLD_PERSPECTIVE = 1,
        SPHERE_MAP = 2,
        SPECULAR_CUBE_MAP = 3,
        DIFFUSE_CUBE_MAP = 4
    };
    // The texturing property's filter and clamp modes.
    enum FilterMode {
        FILTER_NEAREST = 0,
        FILTER_BILERP = 1,
        FILTER_TRILERP = 2,
        FILTER_NEAREST_MIPNEAREST = 3,
        FILTER_NEAREST_MIPLERP = 4,
        FILTER_BILERP_MIPNEAREST = 5
    };
    // S and T are named separately: CLAMP_S_WRAP_T clamps along S and repeats along T.
    enum ClampMode { CLAMP_S_CLAMP_T = 0, CLAMP_S_WRAP_T = 1, WRAP_S_CLAMP_T = 2, WRAP_S_WRAP_T = 3 };

    QmTextureEffect() = default;
    ~QmTextureEffect() override;

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;
    int EffectKind() const override { return TEXTURE_EFFECT; }
    void UpdateWorldTransform() override;

    // Recomputes the world-space projection and plane from the current m_kWorld without refreshing
    // the transform itself. Call it after changing the model projection, the model plane or the
    // coordinate mode when the transform has not moved.
    void UpdateProjection();

    const QmMatrix3x3& GetModelProjectionMatrix() const { return m_kModelProjMat; }
    void SetModelProjectionMatrix(const QmMatrix3x3& kMatrix) { m_kModelProjMat = kMatrix; }
    const QmPoint3& GetModelProjectionTranslation() const { return m_kModelProjTrans; }
    void SetModelProjectionTranslation(const QmPoint3& kTranslation) { m_kModelProjTrans = kTranslation; }
    const QmMatrix3x3& GetWorldProjectionMatrix() const { return m_kWorldProjMat; }
    const QmPoint3& GetWorldProjectionTranslation() const { return m_kWorldProjTrans; }
    // Returns a plain pointer that may be null; a caller that keeps it beyond the effect's life
    // needs a reference of its own.
    QmTexture* GetEffectTexture() const { return m_spTexture; }
    // The member is a QmRef, so the effect holds a reference to the new texture; null leaves the
    // effect without one.
    void SetEffectTexture(QmTexture* pkTexture) { m_spTexture = pkTexture; }
    std::uint32_t GetTextureFilter() const { return m_eFilter; }
    // Stored without a range check, as are the clamp, type and coordinate modes.
    void SetTextureFilter(std::uint32_t eFilter) { m_eFilter = eFilter; }
    std::uint32_t GetTextureClamp() const { return m_eClamp; }
    void SetTextureClamp(std::uint32_t eClamp) { m_eClamp = eClamp; }
    std::uint32_t GetTextureType() const { return m_eTextureMode; }
    void SetTextureType(std::uint32_t eType) { m_eTextureMode = eType; }
    std::uint32_t GetTextureCoordGen() const { return m_eCoordMode; }
    void SetTextureCoordGen(std::uint32_t eMode) { m_eCoordMode = eMode; }
    // Tests against zero because LoadFromStream stores the byte as read, while the setter writes
    // only 0 or 1.
    bool GetClippingPlaneEnable() const { return m_bPlaneEnable != 0; }
    void SetClippingPlaneEnable(bool bEnable) { m_bPlaneEnable = bEnable ? 1 : 0; }
    const QmPlane& GetModelClippingPlane() const { return m_kModelPlane; }
    void SetModelClippingPlane(const QmPlane& kPlane) { m_kModelPlane = kPlane; }
    const QmPlane& GetWorldClippingPlane() const { return m_kWorldPlane; }
    std::int16_t GetL() const { return m_sL; }
    void SetL(std::int16_t sL) { m_sL = sL; }
    std::int16_t GetK() const { return m_sK; }
    void SetK(std::int16_t sK) { m_sK = sK; }
    std::uint8_t GetFirstFlag() const { return m_ucFirstFlag; }
    void SetFirstFlag(std::uint8_t ucFlag) { m_ucFirstFlag = ucFlag; }
    std::uint8_t GetSecondFlag() const { return m_ucSecondFlag; }
    void SetSecondFlag(std::uint8_t ucFlag) { m_ucSecondFlag = ucFlag; }

    static std::string MakeFilterModeLine(const char* pcName, std::uint32_t eMode);
    static std::string MakeClampModeLine(const char* pcName, std::uint32_t eMode);

private:
    QmMatrix3x3 m_kModelProjMat = QmMatrix3x3::Identity;
    QmPoint3 m_kModelProjTrans;
    // Derived by UpdateProjection and never saved; identity until the first update.
    QmMatrix3x3 m_kWorldProjMat = QmMatrix3x3::Identity;
    QmPoint3 m_kWorldProjTrans;
    QmRef<QmTexture> m_spTexture;
    std::uint32_t m_eFilter = FILTER_NEAREST;
    std::uint32_t m_eClamp = WRAP_S_WRAP_T;
    std::uint32_t m_eTextureMode = PROJECTED_LIGHT;
    std::uint32_t m_eCoordMode = WORLD_PARALLEL;
    std::uint8_t m_bPlaneEnable = 0;
    // Normal along x with constant 0. The world plane starts with the same values, which is what
    // an identity transform would give.
    QmPlane m_kModelPlane{QmPoint3(1.0f, 0.0f, 0.0f), 0.0f};
    QmPlane m_kWorldPlane{QmPoint3(1.0f, 0.0f, 0.0f), 0.0f};
    std::int16_t m_sL = 0;
    std::int16_t m_sK = -75;
    std::uint8_t m_ucFirstFlag = 0;
    std::uint8_t m_ucSecondFlag = 0;
};
