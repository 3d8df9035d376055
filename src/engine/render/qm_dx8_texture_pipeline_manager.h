#pragma once
// QmDX8TexturePipelineManager: the renderer's owner of texturing. It makes the default pass
// planner, switches to an object's own planner when its property state carries one, forwards
// each step of drawing to the current planner, and owns the tables the planners and stages read:
// operation presets (first stage of a pass, later stages), blend presets, filter and address
// tables, device limits and the camera transform. One per renderer, from creation to teardown;
// told about every device reset, frame start and camera change.

#include <cstdint>

#include "engine/render/qm_dx8_vs_declaration.h"
#include "engine/render/qm_dx8_geometry_path.h"
#include "engine/render/qm_dx8_pass_planner.h"
#include "engine/scene/qm_alpha_property.h"
#include "engine/scene/qm_point3.h"
#include "engine/scene/qm_renderer_specific_property.h"

class QmDX8Renderer;

// A planner carried by an object's renderer-specific property (kind 7).
class QmDX8PlannerData : public QmRendererSpecificData {
public:
    explicit QmDX8PlannerData(QmDX8PassPlanner* pkPlanner) : m_spPlanner(pkPlanner) {}
    int RendererKind() const override { return 7; }
    // The planner (null: the default one plans).
    QmDX8PassPlanner* Planner() const { return m_spPlanner; }
    // A vertex-shader declaration that lays out and packs stream 0 in place of a vertex format,
    // and the source of the extra streams it reads; both optional.
    QmDX8VSDeclaration* Declaration() const { return m_spDeclaration; }
    void SetDeclaration(QmDX8VSDeclaration* pkDeclaration) { m_spDeclaration = pkDeclaration; }
    QmDX8VertexDataSource* DataSource() const { return m_spDataSource; }
    void SetDataSource(QmDX8VertexDataSource* pkSource) { m_spDataSource = pkSource; }

private:
    QmRef<QmDX8PassPlanner> m_spPlanner;
    QmRef<QmDX8VSDeclaration> m_spDeclaration;
    QmRef<QmDX8VertexDataSource> m_spDataSource;
};

class QmDX8TexturePipelineManager : public QmRefObject, public QmDX8TexturePipeline {
public:
    static constexpr std::uint32_t PRESETS = 10;

    static QmDX8TexturePipelineManager* Create(QmDX8Renderer* pkRenderer, const D3DCAPS8& kCaps,
                                               QmDX8DeviceStateCache* pkStates, QmDX8TextureBinder* pkBinder);
    ~QmDX8TexturePipelineManager() override;

    void ResetDeviceState();
    void SetCameraView(const QmPoint3& kDirection, const QmPoint3& kUp, const QmPoint3& kRight,
                       const QmPoint3& kLocation);

    // --- The drawing seam ---
    void BeginObject(QmPropertyState* pkProperties, QmDynamicEffectState* pkEffects, bool bNormals,
                     QmGeometryData* pkData, QmSkinInstance* pkSkin, const QmXform& kWorld,
                     const QmBoundSphere& kBound) override;
    std::uint32_t ConfigurePasses(std::uint32_t uiTextureSets) override;
    std::uint32_t SetupPass() override;
    std::uint32_t GetPassPixelShader() const override;
    void SetupObjectPass() override {}
    void EndObject() override;
    void OpenFrame() override;

    // --- Tables and stage operations ---
    using StageOps = std::uint32_t[6];
    const StageOps& FirstStageOps(std::uint32_t uiPreset) const { return m_aauiFirstStage[uiPreset % PRESETS]; }
    const StageOps& LaterStageOps(std::uint32_t uiPreset) const { return m_aauiLaterStage[uiPreset % PRESETS]; }
    QmAlphaProperty* BlendPreset(std::uint32_t uiPreset) const { return m_aspBlend[uiPreset % PRESETS]; }
    void ApplyAddressMode(std::uint32_t uiClamp, QmDX8StageSettings* pkStage) const;
    void ApplyFilterMode(std::uint32_t uiFilter, QmDX8StageSettings* pkStage) const;
    std::uint32_t BumpOperation() const { return m_uiBumpOp; }
    std::uint32_t ProjectedFlags() const { return m_uiProjectedFlags; }
    const D3DCAPS8& Caps() const { return m_kCaps; }
    // The camera's right, up and direction as the columns of a rotation, and its location.
    const float (&CameraRotation() const)[3][3] { return m_aafCameraRotation; }
    const QmPoint3& CameraLocation() const { return m_kCameraLocation; }
    QmDynamicEffectState* RecordedEffects() const { return m_pkRecordedEffects; }
    void RecordEffects(QmDynamicEffectState* pkEffects) { m_pkRecordedEffects = pkEffects; }
    QmDX8PassPlanner* CurrentPlanner() const { return m_spCurrent; }
    QmDX8PassPlanner* DefaultPlanner() const { return m_spDefault; }
    QmDX8StageSettings* DefaultStage(std::uint32_t uiIndex) const { return m_aspDefaultStages[uiIndex % 3]; }

private:
    QmDX8TexturePipelineManager(QmDX8Renderer* pkRenderer, const D3DCAPS8& kCaps, QmDX8DeviceStateCache* pkStates,
                                QmDX8TextureBinder* pkBinder);
    void FillTables();
    void SetCurrent(QmDX8PassPlanner* pkPlanner);

    QmRef<QmDX8PassPlanner> m_spCurrent;
    QmRef<QmDX8PassPlanner> m_spDefault;
    QmRef<QmDX8StageSettings> m_aspDefaultStages[3];
    std::uint32_t m_aauiFirstStage[PRESETS][6] = {};
    std::uint32_t m_aauiLaterStage[PRESETS][6] = {};
    QmRef<QmAlphaProperty> m_aspBlend[PRESETS];
    QmDX8Renderer* m_pkRenderer;
    IDirect3DDevice8* m_pkDevice;
    D3DCAPS8 m_kCaps;
    QmDX8DeviceStateCache* m_pkStates;
    bool m_bIndependentUV = false;
    std::uint32_t m_uiBumpOp = 0;
    std::uint32_t m_uiProjectedFlags = D3DTTFF_COUNT2;
    QmRef<QmDX8TextureBinder> m_spBinder;
    QmDynamicEffectState* m_pkRecordedEffects = nullptr;  // not counted
    float m_aafCameraRotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    QmPoint3 m_kCameraLocation;
    // The object being drawn.
    QmPropertyState* m_pkObjectState = nullptr;
    QmDynamicEffectState* m_pkObjectEffects = nullptr;
};
