#pragma once
// QmDX8TexturePass: up to eight configured stages the device runs in one draw. The pass planner
// appends stages while the device has stages and textures left; Apply pushes them, disables the
// stage after the last and points the unused stages' coordinates at their own sets.

#include <cstdint>

#include "engine/render/qm_dx8_stage_settings.h"
#include "engine/scene/qm_alpha_property.h"
#include "engine/scene/qm_ref_object.h"

class QmDX8Renderer;

class QmDX8TexturePass : public QmRefObject {
public:
    static constexpr std::uint32_t MAX_STAGES = 8;
    static constexpr std::uint32_t PASS_EMPTY = 0x40000000;

    // Device limits the passes and planners read (set by the pipeline manager).
    static inline std::uint32_t ms_uiStagesInUse = 8;       // blend stages, at most 8
    static inline std::uint32_t ms_uiMaxSimultaneous = 8;   // textures in one pass

    std::uint32_t Apply(QmDX8Renderer* pkRenderer);
    // The device's pass count for the stages, or -1.
    int ValidatePass(QmDX8Renderer* pkRenderer);
    void SetStage(std::uint32_t uiIndex, QmDX8StageSettings* pkStage);
    void GetFreeCounts(std::uint32_t& uiFreeStages, std::uint32_t& uiFreeTextures) const;
    // False for null, and when the pass already holds as many stages as it or the device can.
    bool AppendStage(QmDX8StageSettings* pkStage);
    std::uint32_t AppendStages(QmDX8StageSettings* pkFirst, QmDX8StageSettings* pkSecond, bool bOnlyBoth);
    std::uint32_t AppendStagePair(QmDX8StageSettings* pkFirst, QmDX8StageSettings* pkSecond);
    std::uint32_t AppendStagesPreferSecond(QmDX8StageSettings* pkFirst, QmDX8StageSettings* pkSecond, bool bOnlyBoth);
    // Empties the pass (stages, counts and blend).
    void Clear();

    std::int32_t StagesInUse() const { return m_iStagesInUse; }
    std::uint32_t AppendedCount() const { return m_uiAppended; }
    std::uint32_t TextureCount() const { return m_uiTextures; }
    QmDX8StageSettings* Stage(std::uint32_t uiIndex) const { return uiIndex < MAX_STAGES ? m_apkStages[uiIndex] : nullptr; }
    QmAlphaProperty* Blend() const { return m_spBlend; }
    void SetBlend(QmAlphaProperty* pkBlend) { m_spBlend = pkBlend; }
    std::uint32_t PixelShader() const { return m_uiPixelShader; }
    void SetPassNumber(std::uint32_t uiNumber) { m_uiPassNumber = uiNumber; }

private:
    bool HasTextureRoom(std::uint32_t uiCount) const { return m_uiTextures + uiCount <= ms_uiMaxSimultaneous; }
    void Store(QmDX8StageSettings* pkStage);

    std::uint32_t m_uiAppended = 0;
    std::int32_t m_iStagesInUse = -1;
    std::uint32_t m_uiTextures = 0;
    QmDX8StageSettings* m_apkStages[MAX_STAGES] = {};  // borrowed from the planner
    std::uint32_t m_uiPassNumber = 0;
    char m_acName[8] = {};
    QmRef<QmAlphaProperty> m_spBlend;  // blends the pass onto the frame buffer (none: the object's)
    std::uint32_t m_uiPixelShader = 0;
};
