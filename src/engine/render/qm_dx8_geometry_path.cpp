// The managers of the DX8 renderer's geometry drawing.
#include "engine/render/qm_dx8_geometry_path.h"

namespace {

constexpr std::uint32_t TSS_COLOROP = 1;
constexpr std::uint32_t TSS_ALPHAOP = 4;
constexpr std::uint32_t TOP_SELECTARG2 = 3;  // stage 0's second argument is the vertex colour

}  // namespace

// Stage 0 selects its second argument for both colour and alpha. Operation 1 is D3DTOP_DISABLE,
// which ends the texture cascade at stage 1 so settings left by an earlier textured draw have no
// effect.
void QmDX8UntexturedPipeline::SetupObjectPass() {
    m_pkStates->SetTexture(0, nullptr);
    m_pkStates->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    m_pkStates->SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG2);
    m_pkStates->SetTextureStageState(1, TSS_COLOROP, 1);
    m_pkStates->SetTextureStageState(1, TSS_ALPHAOP, 1);
}

QmDX8GeometryPath::QmDX8GeometryPath(IDirect3DDevice8* pkDevice, const D3DCAPS8& kCaps, bool b16BitDepth,
                                     bool bStencil) {
    // The state cache comes first because the light table and the untextured pipeline are both
    // built on it.
    m_spStates = QmDX8DeviceStateCache::Create(pkDevice, kCaps, true, true, b16BitDepth, bStencil);
    m_spVertices = new QmDX8VertexBufferManager(pkDevice);
    m_spIndices = new QmDX8IndexBufferManager(pkDevice);
    m_spGroups = new QmDX8BufferGroupManager(pkDevice);
    m_spGroups->SetMaxBones(kCaps.MaxVertexBlendMatrices);
    m_pkDefaultGroup = m_spGroups->CreateGroup(QmDX8BufferGroup::KIND_PRIVATE);
    m_spLights = new QmDX8LightTable(m_spStates, pkDevice);
    m_pkUntextured = std::make_unique<QmDX8UntexturedPipeline>(m_spStates);
}

QmDX8GeometryPath::~QmDX8GeometryPath() {
    // The reverse dependency holds here: the untextured pipeline keeps a plain pointer to the
    // state cache, so the cache reference goes last.
    m_spLights = nullptr;
    m_spGroups = nullptr;
    m_spIndices = nullptr;
    m_spVertices = nullptr;
    m_pkUntextured.reset();
    m_spStates = nullptr;
}

QmDX8BufferGroup* QmDX8GeometryPath::DynamicGroup() {
    // Made once and remembered; later calls answer the same group.
    if (!m_pkDynamicGroup) m_pkDynamicGroup = m_spGroups->CreateGroup(QmDX8BufferGroup::KIND_STREAMING);
    return m_pkDynamicGroup;
}

void QmDX8GeometryPath::OpenFrame() {
    m_spStates->OpenFrame();
    m_spLights->OpenFrame();
    // Goes to the installed pipeline if there is one, otherwise to the untextured one.
    Pipeline()->OpenFrame();
}

void QmDX8GeometryPath::BeforeReset() {
    // Direct3D 8 refuses a reset while default-pool resources are alive, so they are let go here.
    m_spGroups->PurgeDynamicGroups();
    m_spIndices->ReleaseTempBuffers();
    m_spVertices->ReleaseDefaultPoolRings();
    m_spLights->PurgeLights();
}

void QmDX8GeometryPath::AfterReset() {
    // A reset puts the device back to its default states, so what was set before it must be
    // applied again.
    m_spStates->ResetDeviceStates();
    m_spLights->ResetState();
}
