/*
 * Declares the state and steps that carry one draw from its texturing and effects to a list of
 * passes. Initialize supplies the renderer and manager pointers, which are null until then.
 * ConfigurePasses receives the property state, the effects and the texture coordinate set count,
 * while SetupPass takes no arguments and so depends on what the members hold from earlier calls.
 * Collected effect stages wait in fixed arrays with counters beside them, separate from the
 * growing list of passes.
 */
#pragma once
// QmDX8PassPlanner: turns one draw's texturing property and texture effects (projected lights
// and shadows, environment and fog maps) into an ordered list of texture passes, packing stages
// of one preset into a pass while the device has stages and textures left. Every stage carries a
// preset; the pipeline manager's tables give its operations and the pass's blending. Passes and
// stages are pooled and reused across draws. QmDX8BaseMapPassPlanner builds the base pass only.

#include <cstdint>
#include <vector>

#include "engine/render/qm_dx8_stage_settings.h"
#include "engine/render/qm_dx8_texture_pass.h"
#include "engine/scene/qm_ref_object.h"
#include "engine/scene/qm_texturing_property.h"

class QmDX8DeviceStateCache;
class QmDX8Renderer;
class QmDX8TexturePipelineManager;
class QmDynamicEffectState;
class QmPropertyState;
class QmSourceTexture;
class QmTextureEffect;

class QmDX8PassPlanner : public QmRefObject {
public:
    // The light, shadow and clip arrays below are sized with a literal 8, so raising this limit
    // means resizing them too.
    static constexpr std::uint32_t MAX_EFFECTS = 8;
    // Bit 31 alone, so it can share a 32-bit word with a small number. Keep that word unsigned,
    // because as a signed int it would turn negative.
    static constexpr std::uint32_t OBJECT_MULTIPASS = 0x80000000;

    QmDX8PassPlanner();
    ~QmDX8PassPlanner() override;

    void Initialize(QmDX8Renderer* pkRenderer, QmDX8TexturePipelineManager* pkManager);
    virtual std::uint32_t ConfigurePasses(QmPropertyState* pkState, QmDynamicEffectState* pkEffects,
                                          std::uint32_t uiTexCoordSets);
    virtual std::uint32_t SetupPass();
    // Empty bodies rather than pure virtuals, so a derived planner overrides these only when it
    // has work per object.
    virtual void BeginObject() {}
    virtual void EndObject() {}
    virtual void ResetEffects();

    QmDX8TexturePass* GetPass(std::uint32_t uiStages, std::uint32_t uiTextures);
    void NewPass();
    bool PassNeedsBreak(std::uint32_t uiPreset, std::uint32_t uiStages, std::uint32_t uiTextures);
    QmDX8StageSettings* SetupMapStage(QmTexture* pkTexture, std::uint32_t uiClamp, std::uint32_t uiFilter,
                                      std::uint32_t uiPreset, std::uint32_t uiSet, std::uint32_t uiSets,
                                      const void* pvSource);
    void FinishStage(QmDX8StageSettings* pkStage, bool bForceLater = false);
    bool AddStage(QmDX8StageSettings* pkStage, std::uint32_t uiStages, std::uint32_t uiTextures);
    bool TakeEffect(QmTextureEffect* pkEffect, QmDX8StageSettings* pkStage);
    // The camera-position matrix of a clip stage for the effect's world plane (shadows reversed).
    void SetClipPlane(QmTextureEffect* pkEffect, QmDX8StageSettings* pkStage, bool bReversed);

    bool IsInitialized() const { return m_pkRenderer != nullptr; }
    std::uint32_t PassCount() const { return m_uiPassCount; }
    // The bound is the size of the pool, not PassCount. With three pooled passes and a count of 1,
    // index 2 still returns a pass, so a walk over the current draw must stop at PassCount.
    QmDX8TexturePass* PassAt(std::uint32_t uiIndex) const { return uiIndex < m_kPasses.size() ? m_kPasses[uiIndex].Get() : nullptr; }
    std::uint32_t NextPass() const { return m_uiNextPass; }
    void SetPass0(QmDX8TexturePass* pkPass);
    std::uint32_t TakenEffects() const { return m_uiEffectsTaken; }
    // Dereferences the reference directly, so the fallback stage must exist before this is called.
    QmDX8StageSettings& FallbackStage() { return *m_spFallback; }

protected:
    void ClearPasses();
    void CollectEffects(QmDynamicEffectState* pkEffects);
    // The pending stage is a reference to the caller's pointer, so a change made here is seen by
    // the caller.
    void PlaceLights(QmDX8StageSettings* F, QmDX8StageSettings* D, QmDX8StageSettings* K,
                     QmDX8StageSettings*& pkPending, std::uint32_t uiSlots);
    void PlaceShadows(QmPropertyState* pkState, QmDX8StageSettings* F, std::uint32_t uiSlots);
    void PlaceEnvironment(const QmTexturingProperty* pkTexturing, std::uint32_t uiSets, bool bModulate);

    std::vector<QmRef<QmDX8TexturePass>> m_kPasses;
    std::uint32_t m_uiPassCount = 0;
    // A raw pointer that keeps nothing alive; the references in m_kPasses do that.
    QmDX8TexturePass* m_pkCurrentPass = nullptr;
    std::uint32_t m_uiNextPass = 0;
    std::uint32_t m_uiConfiguredPasses = 0;

    QmRef<QmDX8StageSettings> m_aspMapStages[8];
    std::uint32_t m_uiMapStagesUsed = 0;
    QmRef<QmDX8StageSettings> m_spFallback;
    QmRef<QmDX8StageSettings> m_aspLights[8];
    std::uint32_t m_uiLights = 0;
    // One counter serves both clip light arrays, so a light and its plane stage belong at the same
    // index. The clip shadow arrays follow the same pattern.
    QmRef<QmDX8StageSettings> m_aspClipLights[8];
    QmRef<QmDX8StageSettings> m_aspClipLightPlanes[8];
    std::uint32_t m_uiClipLights = 0;
    QmRef<QmDX8StageSettings> m_aspShadows[8];
    std::uint32_t m_uiShadows = 0;
    QmRef<QmDX8StageSettings> m_aspClipShadows[8];
    QmRef<QmDX8StageSettings> m_aspClipShadowPlanes[8];
    std::uint32_t m_uiClipShadows = 0;
    QmRef<QmDX8StageSettings> m_spEnvironment;
    // Kept apart from the reference, so a stage can stay allocated while the current draw has no
    // use for it.
    bool m_bEnvironment = false;
    QmRef<QmDX8StageSettings> m_spFog;
    bool m_bFog = false;
    std::uint32_t m_uiEffectsTaken = 0;
    QmRef<QmSourceTexture> m_spClipTexture;
    std::uint32_t m_uiApplyMode = QmTexturingProperty::APPLY_MODULATE;

    IDirect3DDevice8* m_pkDevice = nullptr;
    QmDX8Renderer* m_pkRenderer = nullptr;
    QmDX8DeviceStateCache* m_pkStates = nullptr;
    QmDX8TexturePipelineManager* m_pkManager = nullptr;
    QmDX8TextureBinder* m_pkBinder = nullptr;
};

// Replaces only ConfigurePasses; SetupPass, ResetEffects and the pools are inherited, so its
// passes must suit the base class's SetupPass.
class QmDX8BaseMapPassPlanner : public QmDX8PassPlanner {
public:
    std::uint32_t ConfigurePasses(QmPropertyState* pkState, QmDynamicEffectState* pkEffects,
                                  std::uint32_t uiTexCoordSets) override;
};
