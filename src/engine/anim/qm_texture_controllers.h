#pragma once
// Controllers of surfaces: the flip controller shows a list of textures one after the other in
// one map of a texturing property; the texture-coordinate controller scrolls and scales one
// texture-coordinate set of a geometry just before it is drawn.

#include <cstdint>
#include <vector>

#include "engine/anim/qm_key_data.h"
#include "engine/anim/qm_time_controller.h"
#include "engine/render/qm_texture.h"
#include "engine/scene/qm_point2d.h"
#include "engine/scene/qm_texturing_property.h"

class QmGeometryData;

class QmFlipController : public QmTimeController {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    static constexpr std::uint32_t BUMP_MAP_INDEX = 5;
    // Maps an update may add to a property that lacks the driven one: the property's own slots.
    static constexpr std::uint32_t NEW_MAP_CAPACITY = 7;

    // The key range follows the (empty) texture list from the start, as after a load.
    QmFlipController() { UpdateDuration(); }

    bool SetAffectedMap(const QmTexturingProperty::Map* pkMap);
    QmTexturingProperty::Map* GetAffectedMap() const;
    std::uint32_t GetAffectedMapIndex() const { return m_uiAffectedMap; }
    void SetAffectedMapIndex(std::uint32_t uiIndex) { m_uiAffectedMap = uiIndex; }

    std::uint32_t SetTextureAt(QmTexture* pkTexture, std::uint32_t uiIndex);
    QmRef<QmTexture> RemoveTextureAt(std::uint32_t uiIndex);
    QmTexture* GetTextureAt(std::uint32_t uiIndex) const {
        return uiIndex < m_kTextures.size() ? m_kTextures[uiIndex].Get() : nullptr;
    }
    std::uint32_t GetTextureCount() const { return static_cast<std::uint32_t>(m_kTextures.size()); }
    std::uint32_t GetIndex() const { return m_uiIndex; }

    void UpdateDuration();
    void SetFlipStartTime(float fTime);
    void SetSecsPerFrame(float fSeconds);
    float GetFlipStartTime() const { return m_fFlipStartTime; }
    float GetFlipDuration() const { return m_fFlipDuration; }
    float GetSecsPerFrame() const { return m_fSecsPerFrame; }

    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;

    void Update(float fTime) override;
    bool HasValidTarget() const override;

private:
    std::vector<QmRef<QmTexture>> m_kTextures;  // display order; slots may be empty
    std::uint32_t m_uiIndex = 0;
    std::uint32_t m_uiAffectedMap = 0;
    float m_fFlipStartTime = FLT_MAX;  // s
    float m_fFlipDuration = 0.0f;      // s
    float m_fSecsPerFrame = 1.0f / 30.0f;  // s
};

class QmUVController : public QmTimeController {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION

public:
    explicit QmUVController(QmUVData* pkData = nullptr) : m_spUVData(pkData) {}

    void SetUOffsetKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType, bool bUpdateRange);
    void SetVOffsetKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType, bool bUpdateRange);
    void SetUTilingKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType, bool bUpdateRange);
    void SetVTilingKeys(QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType, bool bUpdateRange);
    void UpdateKeyRange();
    QmUVData* GetUVData() const { return m_spUVData; }
    std::uint16_t GetTextureSet() const { return m_usTextureSet; }
    void SetTextureSet(std::uint16_t usSet) { m_usTextureSet = usSet; }
    bool IsPending() const { return m_bUVPending; }

    void SetTarget(QmObjectNET* pkTarget) override;
    QmObject* MakeDuplicate() override;
    void LoadFromStream(QmStream& kStream) override;
    void LinkRefs(QmStream& kStream) override;
    bool RegisterForSave(QmStream& kStream) override;
    void SaveToStream(QmStream& kStream) override;
    bool IsSameAs(const QmObject* pkOther) const override;
    void AppendDebugStrings(QmDebugStrings& kStrings) const override;

    void Update(float fTime) override;
    void ApplyBeforeDraw() override;
    bool HasValidTarget() const override;

private:
    enum Curve { U_OFFSET = 0, V_OFFSET = 1, U_TILING = 2, V_TILING = 3 };
    float CurveAt(int iCurve, float fDefault);
    void ReplaceCurve(int iCurve, QmAnimKey* pkKeys, std::uint32_t uiCount, std::uint32_t uiType, bool bUpdateRange);

    std::uint32_t m_auiLastIdx[4] = {0, 0, 0, 0};
    std::uint16_t m_usTextureSet = 0;
    QmRef<QmUVData> m_spUVData;
    float m_fLastUOffset = 0.0f;
    float m_fLastVOffset = 0.0f;
    float m_fLastUTiling = 1.0f;
    float m_fLastVTiling = 1.0f;
    bool m_bUVPending = false;
    // The coordinates the set held before the first change: every draw computes from them, so
    // a tiling of 0 never has to be divided out of the coordinates again.
    std::vector<QmPoint2D> m_kOriginal;
    const QmGeometryData* m_pkOriginalOf = nullptr;
};
