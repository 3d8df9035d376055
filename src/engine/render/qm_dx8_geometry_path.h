#pragma once
// QmDX8GeometryPath: the managers the DX8 renderer draws geometry with, made with its device and
// dropped with it: the render-state cache, the vertex and index buffer managers, the buffer
// groups (a private default group; a streaming group made on first use for particles and
// lines) and the light table.
//
// The texture half of drawing is reached through QmDX8TexturePipeline, the narrow seam the
// geometry code needs from the pass planner and texture binder: start an object, plan its
// passes, set each pass up and end the object. QmDX8UntexturedPipeline draws one pass with the
// vertex colour and no texture until a texture pipeline is installed.

#include <cstdint>
#include <memory>

#include "engine/render/qm_dx8_buffer_group_manager.h"
#include "engine/render/qm_dx8_device_state_cache.h"
#include "engine/render/qm_dx8_index_buffer_manager.h"
#include "engine/render/qm_dx8_light_table.h"
#include "engine/render/qm_dx8_vertex_buffer_manager.h"
#include "engine/scene/qm_bound_sphere.h"
#include "engine/scene/qm_xform.h"

class QmDynamicEffectState;
class QmGeometryData;
class QmPropertyState;
class QmSkinInstance;

// Pass-answer bits of the texture pipeline (object set-up and each pass).
enum QmDX8PassBits : std::uint32_t {
    QMDX8_PASS_MORE = 0x0000FFFF,           // any: another pass follows
    QMDX8_PASS_NO_VERTEX_BLEND = 0x00400000,
    QMDX8_PASS_WORLD_SET = 0x00800000,
    QMDX8_PASS_NO_OBJECT_SETUP = 0x01000000,
    QMDX8_PASS_NO_PACK = 0x02000000,
    QMDX8_PASS_NO_VERTEX_SHADER = 0x04000000,
    QMDX8_PASS_NO_PIXEL_SHADER = 0x08000000,
    QMDX8_PASS_NO_LIGHTS = 0x10000000,
    QMDX8_PASS_NO_STREAMS = 0x20000000,
    QMDX8_PASS_SKIP = 0x40000000
};

class QmDX8TexturePipeline {
public:
    virtual ~QmDX8TexturePipeline() = default;
    virtual void BeginObject(QmPropertyState* pkProperties, QmDynamicEffectState* pkEffects, bool bNormals,
                             QmGeometryData* pkData, QmSkinInstance* pkSkin, const QmXform& kWorld,
                             const QmBoundSphere& kBound) = 0;
    // The object bits for the texture sets the geometry carries (at most 8).
    virtual std::uint32_t ConfigurePasses(std::uint32_t uiTextureSets) = 0;
    // The next pass's bits; its low 16 bits say whether another follows.
    virtual std::uint32_t SetupPass() = 0;
    virtual std::uint32_t GetPassPixelShader() const { return 0; }
    virtual void SetupObjectPass() = 0;
    virtual void EndObject() = 0;
    virtual void OpenFrame() {}
};

// One pass, texture stages off: stage 0 passes the lit vertex colour through.
class QmDX8UntexturedPipeline : public QmDX8TexturePipeline {
public:
    explicit QmDX8UntexturedPipeline(QmDX8DeviceStateCache* pkStates) : m_pkStates(pkStates) {}
    void BeginObject(QmPropertyState*, QmDynamicEffectState*, bool, QmGeometryData*, QmSkinInstance*, const QmXform&,
                     const QmBoundSphere&) override {
        ++m_uiOpenObjects;
    }
    std::uint32_t ConfigurePasses(std::uint32_t /*uiTextureSets*/) override { return 0; }
    std::uint32_t SetupPass() override { return 0; }
    void SetupObjectPass() override;
    void EndObject() override { --m_uiOpenObjects; }
    // Objects begun and not ended (0 between draws when every draw balances its calls).
    std::int32_t OpenObjects() const { return m_uiOpenObjects; }

private:
    QmDX8DeviceStateCache* m_pkStates;
    std::int32_t m_uiOpenObjects = 0;
};

struct QmDX8GeometryPath {
    QmDX8GeometryPath(IDirect3DDevice8* pkDevice, const D3DCAPS8& kCaps, bool b16BitDepth, bool bStencil);
    ~QmDX8GeometryPath();
    QmDX8GeometryPath(const QmDX8GeometryPath&) = delete;
    QmDX8GeometryPath& operator=(const QmDX8GeometryPath&) = delete;

    // A frame opens: properties and lights are applied again once.
    void OpenFrame();
    // Default-pool buffers and device-held states go before a reset and come back after it.
    void BeforeReset();
    void AfterReset();
    QmDX8BufferGroup* DynamicGroup();
    QmDX8TexturePipeline* Pipeline() const { return m_pkPipeline ? m_pkPipeline : m_pkUntextured.get(); }
    // Installs the texture pipeline (not owned; null restores untextured drawing).
    void SetPipeline(QmDX8TexturePipeline* pkPipeline) { m_pkPipeline = pkPipeline; }

    QmRef<QmDX8DeviceStateCache> m_spStates;
    QmRef<QmDX8VertexBufferManager> m_spVertices;
    QmRef<QmDX8IndexBufferManager> m_spIndices;
    QmRef<QmDX8BufferGroupManager> m_spGroups;
    QmRef<QmDX8LightTable> m_spLights;
    QmDX8BufferGroup* m_pkDefaultGroup = nullptr;
    QmDX8BufferGroup* m_pkDynamicGroup = nullptr;
    std::unique_ptr<QmDX8UntexturedPipeline> m_pkUntextured;
    QmDX8TexturePipeline* m_pkPipeline = nullptr;
    // The camera's right and up vectors in the model space of the object being drawn.
    QmPoint3 m_kModelRight{1.0f, 0.0f, 0.0f};
    QmPoint3 m_kModelUp{0.0f, 1.0f, 0.0f};
    QmBoundSphere m_kBound;  // of the object being drawn
};
