#include "platform/d3d8/gl_fixed_function.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/d3d8/d3d8_local.h"
#include "platform/d3d8/memory_buffer.h"

namespace VykD3D8 {

namespace {

constexpr GLenum GL_BGRA_COLORS = 0x80E1;  // colour arrays in D3DCOLOR byte order
constexpr GLenum VERTEX_BUFFER = 0x8892;   // GL_ARRAY_BUFFER
constexpr GLenum INDEX_BUFFER = 0x8893;    // GL_ELEMENT_ARRAY_BUFFER
constexpr GLenum DYNAMIC_DRAW = 0x88E8;
constexpr std::uint32_t D3DBLEND_SRCALPHA = 5;
constexpr std::uint32_t D3DBLEND_INVSRCALPHA = 6;

float AsFloat(std::uint32_t uiBits) {
    float f;
    std::memcpy(&f, &uiBits, sizeof(f));
    return f;
}

void ColorOf(D3DCOLOR ui, float (&af)[4]) {
    af[0] = float((ui >> 16) & 0xFF) / 255.0f;
    af[1] = float((ui >> 8) & 0xFF) / 255.0f;
    af[2] = float(ui & 0xFF) / 255.0f;
    af[3] = float(ui >> 24) / 255.0f;
}

void Set(GLenum eCap, bool bOn) {
    if (bOn) glEnable(eCap);
    else glDisable(eCap);
}

// Direct3D compare values 1 (never) .. 8 (always) in OpenGL's order from GL_NEVER.
GLenum CompareOf(std::uint32_t uiD3D) { return GLenum(GL_NEVER + std::clamp<std::uint32_t>(uiD3D, 1, 8) - 1); }

GLenum BlendOf(std::uint32_t uiD3D) {
    switch (uiD3D) {
        case 1: return GL_ZERO;
        case 2: return GL_ONE;
        case 3: return GL_SRC_COLOR;
        case 4: return GL_ONE_MINUS_SRC_COLOR;
        case 5: return GL_SRC_ALPHA;
        case 6: return GL_ONE_MINUS_SRC_ALPHA;
        case 7: return GL_DST_ALPHA;
        case 8: return GL_ONE_MINUS_DST_ALPHA;
        case 9: return GL_DST_COLOR;
        case 10: return GL_ONE_MINUS_DST_COLOR;
        case 11: return GL_SRC_ALPHA_SATURATE;
        default: return GL_ONE;
    }
}

// Vertices a primitive run needs.
std::uint32_t VerticesFor(std::uint32_t uiType, std::uint32_t uiCount) {
    switch (uiType) {
        case D3DPT_POINTLIST: return uiCount;
        case D3DPT_LINELIST: return 2 * uiCount;
        case D3DPT_LINESTRIP: return uiCount + 1;
        case D3DPT_TRIANGLELIST: return 3 * uiCount;
        case D3DPT_TRIANGLESTRIP:
        case D3DPT_TRIANGLEFAN: return uiCount + 2;
        default: return 0;
    }
}

GLenum ModeOf(std::uint32_t uiType) {
    switch (uiType) {
        case D3DPT_POINTLIST: return GL_POINTS;
        case D3DPT_LINELIST: return GL_LINES;
        case D3DPT_LINESTRIP: return GL_LINE_STRIP;
        case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
        case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
        default: return GL_TRIANGLES;
    }
}

// Buffer-object entry points, looked up through SDL (libGL need not export them); all null
// where the context has none, and the device then draws from memory.
struct BufferApi {
    void (*GenBuffers)(GLsizei, GLuint*) = nullptr;
    void (*DeleteBuffers)(GLsizei, const GLuint*) = nullptr;
    void (*BindBuffer)(GLenum, GLuint) = nullptr;
    void (*BufferData)(GLenum, std::ptrdiff_t, const void*, GLenum) = nullptr;

    static const BufferApi& Get() {
        static const BufferApi kApi = [] {
            BufferApi k;
            k.GenBuffers = reinterpret_cast<decltype(k.GenBuffers)>(SDL_GL_GetProcAddress("glGenBuffers"));
            k.DeleteBuffers = reinterpret_cast<decltype(k.DeleteBuffers)>(SDL_GL_GetProcAddress("glDeleteBuffers"));
            k.BindBuffer = reinterpret_cast<decltype(k.BindBuffer)>(SDL_GL_GetProcAddress("glBindBuffer"));
            k.BufferData = reinterpret_cast<decltype(k.BufferData)>(SDL_GL_GetProcAddress("glBufferData"));
            if (!k.GenBuffers || !k.DeleteBuffers || !k.BindBuffer || !k.BufferData) k = BufferApi{};
            return k;
        }();
        return kApi;
    }
    bool Available() const { return BindBuffer != nullptr; }
};

// A buffer object holding a copy of a vertex or index buffer's bytes, made in one device's
// context. It is deleted with the buffer while that context is current; a context that goes
// takes its buffer objects with it.
class GLBufferCopy : public MemoryBufferBytes::BackendCopy {
public:
    GLBufferCopy(std::weak_ptr<const int> wpToken, SDL_GLContext pvContext)
        : m_wpToken(std::move(wpToken)), m_pvContext(pvContext) {
        BufferApi::Get().GenBuffers(1, &m_uiName);
    }
    ~GLBufferCopy() override {
        if (!m_wpToken.expired() && SDL_GL_GetCurrentContext() == m_pvContext) BufferApi::Get().DeleteBuffers(1, &m_uiName);
    }
    bool MadeBy(const std::shared_ptr<const int>& spToken) const { return m_wpToken.lock() == spToken; }

    GLuint m_uiName = 0;
    std::uint32_t m_uiRevision = 0;
    bool m_bFilled = false;

private:
    std::weak_ptr<const int> m_wpToken;
    SDL_GLContext m_pvContext;
};

D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX c;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) c.m[i][j] += a.m[i][k] * b.m[k][j];
    return c;
}

void Material(GLenum ePart, const D3DCOLORVALUE& k) {
    const float af[4] = {k.r, k.g, k.b, k.a};
    glMaterialfv(GL_FRONT_AND_BACK, ePart, af);
}

void LightColor(GLenum eLight, GLenum ePart, const D3DCOLORVALUE& k) {
    const float af[4] = {k.r, k.g, k.b, k.a};
    glLightfv(eLight, ePart, af);
}

}  // namespace

GLFixedFunction::GLFixedFunction() { Reset(); }

GLFixedFunction::~GLFixedFunction() {
    EndBatch();
    SetStreamSource(nullptr, 0);
    SetIndices(nullptr, 0);
}

void GLFixedFunction::Reset() {
    EndBatch();
    m_bMatricesLoaded = false;
    for (std::uint32_t i = 0; i < 256; ++i) m_auiStates[i] = DefaultRenderStateValue(i);
    m_kLights.clear();
    m_kEnabled.clear();
    m_kMaterial = D3DMATERIAL8{};
    m_uiFVF = 0;
    m_uiPlacedLights = ~0u;
    m_kStages.Reset();
}

void GLFixedFunction::SetRenderState(std::uint32_t uiState, std::uint32_t uiValue) {
    if (uiState < 256) m_auiStates[uiState] = uiValue;
    if (uiState == D3DRS_TEXTUREFACTOR) m_kStages.SetTextureFactor(uiValue);
}

void GLFixedFunction::SetTransform(std::uint32_t uiState, const D3DMATRIX& kMatrix) {
    if (uiState == D3DTS_WORLD) m_kWorld = kMatrix;
    else if (uiState == D3DTS_VIEW) m_kView = kMatrix;
    else if (uiState == D3DTS_PROJECTION) m_kProjection = kMatrix;
}

// Row-vector matrices load unchanged as OpenGL's column-major column-vector ones; the
// projection also maps Direct3D's 0..1 depth to OpenGL's -1..1. Each is loaded only when it
// differs from the one the context holds, as a load marks the driver's transform state changed.
void GLFixedFunction::LoadMatrices(const D3DMATRIX& kWorld, const D3DMATRIX& kView, const D3DMATRIX& kProjection3D) {
    D3DMATRIX kDepthFix;
    kDepthFix.m[0][0] = 1.0f;
    kDepthFix.m[1][1] = 1.0f;
    kDepthFix.m[2][2] = 2.0f;
    kDepthFix.m[3][2] = -1.0f;
    kDepthFix.m[3][3] = 1.0f;
    const D3DMATRIX kProjection = Multiply(kProjection3D, kDepthFix);
    const D3DMATRIX kModelView = Multiply(kWorld, kView);
    if (!m_bMatricesLoaded || !SameMatrix(kProjection, m_kLoadedProjection)) {
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(&kProjection.m[0][0]);
        m_kLoadedProjection = kProjection;
    }
    glMatrixMode(GL_MODELVIEW);
    if (!m_bMatricesLoaded || !SameMatrix(kModelView, m_kLoadedModelView)) {
        glLoadMatrixf(&kModelView.m[0][0]);
        m_kLoadedModelView = kModelView;
    }
    m_bMatricesLoaded = true;
}

void GLFixedFunction::SetStreamSource(IDirect3DVertexBuffer8* pBuffer, std::uint32_t uiStride) {
    if (pBuffer) pBuffer->AddRef();
    if (m_pkStream) m_pkStream->Release();
    m_pkStream = pBuffer;
    m_uiStride = uiStride;
}

void GLFixedFunction::SetIndices(IDirect3DIndexBuffer8* pBuffer, std::uint32_t uiBaseVertex) {
    if (pBuffer) pBuffer->AddRef();
    if (m_pkIndices) m_pkIndices->Release();
    m_pkIndices = pBuffer;
    m_uiBaseVertex = uiBaseVertex;
}

void GLFixedFunction::LightEnable(std::uint32_t uiIndex, bool bEnable) {
    if (bEnable && !m_kLights.count(uiIndex)) {
        D3DLIGHT8 kDefault;  // Direct3D's default: white, shining along +z
        kDefault.Type = D3DLIGHT_DIRECTIONAL;
        kDefault.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
        kDefault.Direction = D3DVECTOR{0.0f, 0.0f, 1.0f};
        m_kLights[uiIndex] = kDefault;
    }
    m_kEnabled[uiIndex] = bEnable;
}

void GLFixedFunction::ApplyLights(const D3DMATRIX& kView) {
    D3DLIGHT8 akLights[LIGHT_SLOTS];
    std::uint32_t uiUsed = 0;
    for (const auto& [uiIndex, bOn] : m_kEnabled)
        if (bOn && uiUsed < LIGHT_SLOTS) akLights[uiUsed++] = m_kLights[uiIndex];
    const bool bSame = uiUsed == m_uiPlacedLights && std::memcmp(&kView, &m_kPlacedView, sizeof(kView)) == 0 &&
                       std::memcmp(akLights, m_akPlacedLights, uiUsed * sizeof(D3DLIGHT8)) == 0;
    if (bSame) return;
    std::copy(akLights, akLights + uiUsed, m_akPlacedLights);
    m_kPlacedView = kView;
    m_uiPlacedLights = uiUsed;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(&kView.m[0][0]);
    for (std::uint32_t i = 0; i < uiUsed; ++i) {
        const D3DLIGHT8& k = akLights[i];
        const GLenum eLight = GLenum(GL_LIGHT0 + i);
        glEnable(eLight);
        LightColor(eLight, GL_DIFFUSE, k.Diffuse);
        LightColor(eLight, GL_SPECULAR, k.Specular);
        LightColor(eLight, GL_AMBIENT, k.Ambient);
        const bool bDirectional = k.Type == D3DLIGHT_DIRECTIONAL;
        // OpenGL points a directional light's position at the light; Direct3D gives the way it shines.
        const float afPos[4] = {bDirectional ? -k.Direction.x : k.Position.x,
                                bDirectional ? -k.Direction.y : k.Position.y,
                                bDirectional ? -k.Direction.z : k.Position.z, bDirectional ? 0.0f : 1.0f};
        glLightfv(eLight, GL_POSITION, afPos);
        const float afDir[3] = {k.Direction.x, k.Direction.y, k.Direction.z};
        glLightfv(eLight, GL_SPOT_DIRECTION, afDir);
        const bool bSpot = k.Type == D3DLIGHT_SPOT;
        glLightf(eLight, GL_SPOT_CUTOFF, bSpot ? std::min(90.0f, k.Phi * 0.5f * 57.29578f) : 180.0f);
        glLightf(eLight, GL_SPOT_EXPONENT, bSpot ? std::clamp(k.Falloff, 0.0f, 128.0f) : 0.0f);
        glLightf(eLight, GL_CONSTANT_ATTENUATION, bDirectional ? 1.0f : std::max(k.Attenuation0, 0.0f));
        glLightf(eLight, GL_LINEAR_ATTENUATION, bDirectional ? 0.0f : std::max(k.Attenuation1, 0.0f));
        glLightf(eLight, GL_QUADRATIC_ATTENUATION, bDirectional ? 0.0f : std::max(k.Attenuation2, 0.0f));
    }
    for (std::uint32_t i = uiUsed; i < LIGHT_SLOTS; ++i) glDisable(GLenum(GL_LIGHT0 + i));
    glPopMatrix();
}

// A draw that writes no depth and blends by its source alpha a source whose alpha is zero at
// every pixel leaves the frame as it was (the ground square that only carries a car's shadow
// draws so under its shadow pass): it is not drawn, which spares the rasteriser a blend over
// every pixel it covers. The alpha is zero when the stages pass on the unlit vertex alpha, or a
// product with it, and every vertex drawn has alpha 0.
bool GLFixedFunction::LeavesFrameUnchanged(bool bPreTransformed, const std::uint8_t* pucColors,
                                           const std::uint8_t* pucIndices, std::uint32_t uiFirst,
                                           std::uint32_t uiVertices) const {
    const std::uint32_t* s = m_auiStates;
    if ((s[D3DRS_ZENABLE] && s[D3DRS_ZWRITEENABLE]) || !s[D3DRS_ALPHABLENDENABLE] ||
        s[D3DRS_SRCBLEND] != D3DBLEND_SRCALPHA || s[D3DRS_DESTBLEND] != D3DBLEND_INVSRCALPHA)
        return false;
    if (!pucColors || (s[D3DRS_LIGHTING] && !bPreTransformed) || !m_kStages.AlphaZeroWithDiffuse()) return false;
    for (std::uint32_t i = 0; i < uiVertices; ++i) {
        const std::uint32_t uiVertex = uiFirst + (pucIndices ? Index16At(pucIndices, i) : i);
        if (pucColors[std::size_t(uiVertex) * m_uiStride + 3] != 0) return false;  // D3DCOLOR's alpha byte
    }
    return true;
}

void GLFixedFunction::ApplyStates(bool bPreTransformed, bool bHasNormals, bool bHasColors) {
    const std::uint32_t* s = m_auiStates;
    // A test that always passes and writes nothing leaves the depth buffer alone: with the test
    // off the software rasteriser neither reads nor writes depth, for the same pixels.
    const bool bDepthWrite = s[D3DRS_ZWRITEENABLE] != 0;
    const bool bDepthMatters = bDepthWrite || CompareOf(s[D3DRS_ZFUNC]) != GL_ALWAYS;
    Set(GL_DEPTH_TEST, s[D3DRS_ZENABLE] != 0 && bDepthMatters);
    glDepthMask(bDepthWrite ? GL_TRUE : GL_FALSE);
    glDepthFunc(CompareOf(s[D3DRS_ZFUNC]));
    Set(GL_BLEND, s[D3DRS_ALPHABLENDENABLE] != 0);
    glBlendFunc(BlendOf(s[D3DRS_SRCBLEND]), BlendOf(s[D3DRS_DESTBLEND]));
    Set(GL_ALPHA_TEST, s[D3DRS_ALPHATESTENABLE] != 0);
    glAlphaFunc(CompareOf(s[D3DRS_ALPHAFUNC]), float(s[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
    // Both judge the winding as the triangle appears on the target (the same matrices and
    // viewport put it at the same pixels), so culling clockwise faces keeps the
    // counter-clockwise ones as front faces.
    Set(GL_CULL_FACE, s[D3DRS_CULLMODE] == 2 || s[D3DRS_CULLMODE] == 3);
    glFrontFace(s[D3DRS_CULLMODE] == 2 ? GL_CCW : GL_CW);
    glCullFace(GL_BACK);
    glPolygonMode(GL_FRONT_AND_BACK, s[D3DRS_FILLMODE] == 1 ? GL_POINT : s[D3DRS_FILLMODE] == 2 ? GL_LINE : GL_FILL);
    glShadeModel(s[D3DRS_SHADEMODE] == 1 ? GL_FLAT : GL_SMOOTH);
    Set(GL_NORMALIZE, s[D3DRS_NORMALIZENORMALS] != 0);

    const bool bLighting = s[D3DRS_LIGHTING] != 0 && !bPreTransformed;
    Set(GL_LIGHTING, bLighting);
    glDisable(GL_COLOR_MATERIAL);
    if (bLighting) {
        float afAmbient[4];
        ColorOf(s[D3DRS_AMBIENT], afAmbient);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, afAmbient);
        glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
        Material(GL_DIFFUSE, m_kMaterial.Diffuse);
        Material(GL_AMBIENT, m_kMaterial.Ambient);
        Material(GL_SPECULAR, s[D3DRS_SPECULARENABLE] ? m_kMaterial.Specular : D3DCOLORVALUE{});
        Material(GL_EMISSION, m_kMaterial.Emissive);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m_kMaterial.Power, 0.0f, 128.0f));
        if (bHasColors && s[D3DRS_COLORVERTEX]) {
            const bool bDiffuse = s[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
            const bool bAmbient = s[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
            GLenum eMode = 0;
            if (s[D3DRS_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR1) eMode = GL_EMISSION;
            else if (bDiffuse && bAmbient) eMode = GL_AMBIENT_AND_DIFFUSE;
            else if (bDiffuse) eMode = GL_DIFFUSE;
            else if (bAmbient) eMode = GL_AMBIENT;
            if (eMode) {
                glColorMaterial(GL_FRONT_AND_BACK, eMode);
                glEnable(GL_COLOR_MATERIAL);
            }
        }
    }
    if (!bHasNormals) glNormal3f(0.0f, 0.0f, 0.0f);
    if (!bHasColors) glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

    const bool bLinear = s[D3DRS_FOGTABLEMODE] == 3 || s[D3DRS_FOGVERTEXMODE] == 3;
    Set(GL_FOG, s[D3DRS_FOGENABLE] != 0 && bLinear && !bPreTransformed);
    if (s[D3DRS_FOGENABLE]) {
        float afFog[4];
        ColorOf(s[D3DRS_FOGCOLOR], afFog);
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogfv(GL_FOG_COLOR, afFog);
        glFogf(GL_FOG_START, AsFloat(s[D3DRS_FOGSTART]));
        glFogf(GL_FOG_END, AsFloat(s[D3DRS_FOGEND]));
    }
}

// The bytes' buffer object in this context, bound to the target and filled again when the bytes
// changed since; answers where the draw finds the bytes: offset 0 in the bound buffer object or,
// without buffer objects, their address in memory.
std::uintptr_t GLFixedFunction::Resident(MemoryBufferBytes& kBytes, std::uint32_t uiTarget) {
    const BufferApi& kApi = BufferApi::Get();
    if (!kApi.Available()) return reinterpret_cast<std::uintptr_t>(kBytes.Data());
    auto* pkCopy = dynamic_cast<GLBufferCopy*>(kBytes.m_pkBackendCopy.get());
    if (!pkCopy || !pkCopy->MadeBy(m_spContextToken)) {
        kBytes.m_pkBackendCopy = std::make_unique<GLBufferCopy>(m_spContextToken, SDL_GL_GetCurrentContext());
        pkCopy = static_cast<GLBufferCopy*>(kBytes.m_pkBackendCopy.get());
    }
    kApi.BindBuffer(uiTarget, pkCopy->m_uiName);
    // A buffer drawn while locked may still be written. New storage each time leaves the copy a
    // frame being drawn still reads as it was, so the driver need not finish that frame first.
    if (!pkCopy->m_bFilled || pkCopy->m_uiRevision != kBytes.Revision() || kBytes.IsLocked()) {
        kApi.BufferData(uiTarget, std::ptrdiff_t(kBytes.Size()), kBytes.Data(), DYNAMIC_DRAW);
        pkCopy->m_uiRevision = kBytes.Revision();
        pkCopy->m_bFilled = true;
    }
    return 0;
}

HRESULT GLFixedFunction::Draw(std::uint32_t uiType, std::uint32_t uiStartVertex, std::uint32_t uiPrimitiveCount,
                              bool bIndexed, std::uint32_t uiStartIndex, std::uint32_t uiTargetWidth,
                              std::uint32_t uiTargetHeight) {
    auto* pkStream = static_cast<MemoryVertexBuffer*>(m_pkStream);
    const std::uint32_t uiVertices = VerticesFor(uiType, uiPrimitiveCount);
    if (!pkStream || m_uiStride == 0 || uiVertices == 0 || m_uiStride < FVFStride(m_uiFVF)) return D3DERR_INVALIDCALL;
    const std::uint32_t uiInBuffer = pkStream->Bytes().Size() / m_uiStride;

    // Indices are checked against the stream before anything is drawn.
    auto* pkIndices = static_cast<MemoryIndexBuffer*>(m_pkIndices);
    const std::uint8_t* pucIndices = nullptr;
    if (bIndexed) {
        if (!pkIndices || (std::uint64_t(uiStartIndex) + uiVertices) * 2 > pkIndices->Bytes().Size())
            return D3DERR_INVALIDCALL;
        pucIndices = pkIndices->Bytes().Data() + std::size_t(uiStartIndex) * 2;
        for (std::uint32_t i = 0; i < uiVertices; ++i)
            if (std::uint64_t(Index16At(pucIndices, i)) + m_uiBaseVertex >= uiInBuffer) return D3DERR_INVALIDCALL;
    } else if (std::uint64_t(uiStartVertex) + uiVertices > uiInBuffer) {
        return D3DERR_INVALIDCALL;
    }
    if (m_bPixelsSkipped) return D3D_OK;

    const bool bPreTransformed = (m_uiFVF & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
    const bool bNormals = (m_uiFVF & D3DFVF_NORMAL) != 0;
    const bool bColors = (m_uiFVF & D3DFVF_DIFFUSE) != 0;
    const std::uint32_t uiColorOffset = FVFStride(m_uiFVF & D3DFVF_POSITION_MASK) + (bNormals ? 12 : 0);
    const std::uint8_t* pucColors = bColors ? pkStream->Bytes().Data() + uiColorOffset : nullptr;
    const std::uint32_t uiFirst = bIndexed ? m_uiBaseVertex : uiStartVertex;
    if (LeavesFrameUnchanged(bPreTransformed, pucColors, pucIndices, uiFirst, uiVertices)) return D3D_OK;

    // A small draw joins the waiting ones when nothing but the world matrix changed since them.
    if (Batchable(uiType, pucIndices, uiFirst, uiVertices)) {
        const std::uint8_t* pucVertices = pkStream->Bytes().Data();
        if (JoinsBatch() && m_kBatch.Add(pucVertices, uiInBuffer, pucIndices, uiFirst, uiVertices, m_kWorld))
            return D3D_OK;
        FlushBatch();
        BeginBatch();
        if (m_kBatch.Add(pucVertices, uiInBuffer, pucIndices, uiFirst, uiVertices, m_kWorld)) return D3D_OK;
        EndBatch();
    }
    FlushBatch();

    ApplyStates(bPreTransformed, bNormals, bColors);
    if (!bPreTransformed && m_auiStates[D3DRS_LIGHTING]) ApplyLights(m_kView);
    m_kStages.Bind();
    LoadMatrices(m_kWorld, m_kView, m_kProjection);

    // The vertices and indices are read from buffer objects that follow the buffers, so a draw
    // copies nothing; an indexed draw starts its vertex arrays at the base vertex.
    std::uintptr_t uBase = Resident(pkStream->Bytes(), VERTEX_BUFFER);
    if (bIndexed) uBase += std::uintptr_t(m_uiBaseVertex) * m_uiStride;
    PointArrays(uBase, m_uiFVF, m_uiStride);

    if (bPreTransformed) {
        // Pixel positions over the whole target, y down, depth 0..1. Direct3D puts pixel
        // centres on whole coordinates, OpenGL half a pixel further on: the half-pixel shift
        // keeps a rectangle from left - 0.5 to right - 0.5 on exactly its pixels.
        glPushAttrib(GL_VIEWPORT_BIT);
        glViewport(0, 0, GLsizei(uiTargetWidth), GLsizei(uiTargetHeight));
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(-0.5, double(uiTargetWidth) - 0.5, double(uiTargetHeight) - 0.5, -0.5, 0.0, -1.0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
    }
    if (bIndexed) {
        const std::uintptr_t uIndices = Resident(pkIndices->Bytes(), INDEX_BUFFER) + std::uintptr_t(uiStartIndex) * 2;
        glDrawElements(ModeOf(uiType), GLsizei(uiVertices), GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(uIndices));
    } else glDrawArrays(ModeOf(uiType), GLint(uiStartVertex), GLsizei(uiVertices));
    if (bPreTransformed) {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopAttrib();
    }
    EndArrays();
    return D3D_OK;
}

void GLFixedFunction::PointArrays(std::uintptr_t uBase, std::uint32_t uiFVF, std::uint32_t uiStride) {
    const auto At = [uBase](std::uint32_t uiOffset) { return reinterpret_cast<const void*>(uBase + uiOffset); };
    std::uint32_t uiOffset = FVFStride(uiFVF & D3DFVF_POSITION_MASK);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, GLsizei(uiStride), At(0));
    if (uiFVF & D3DFVF_NORMAL) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, GLsizei(uiStride), At(uiOffset));
        uiOffset += 12;
    }
    if (uiFVF & D3DFVF_DIFFUSE) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(GL_BGRA_COLORS, GL_UNSIGNED_BYTE, GLsizei(uiStride), At(uiOffset));
        uiOffset += 4;
    }
    if (uiFVF & D3DFVF_SPECULAR) uiOffset += 4;
    m_kStages.PointCoordinates(uBase, uiStride, uiOffset, (uiFVF & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
}

void GLFixedFunction::EndArrays() {
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    m_kStages.Finish();
}

// --- Batches of small draws ---------------------------------------------------------------------

// Triangle lists of untransformed positions over a few vertices, which the world matrix reaches
// only through their positions: unlit, unfogged, no coordinates generated from positions.
bool GLFixedFunction::Batchable(std::uint32_t uiType, const std::uint8_t* pucIndices, std::uint32_t uiFirst,
                                std::uint32_t uiVertices) const {
    const std::uint32_t* s = m_auiStates;
    if (uiType != D3DPT_TRIANGLELIST || (m_uiFVF & D3DFVF_POSITION_MASK) != D3DFVF_XYZ) return false;
    const bool bFogged = s[D3DRS_FOGENABLE] != 0 && (s[D3DRS_FOGTABLEMODE] == 3 || s[D3DRS_FOGVERTEXMODE] == 3);
    if (s[D3DRS_LIGHTING] != 0 || bFogged || m_kStages.GeneratesCoordinates()) return false;
    if (uiVertices > 3 * GLDrawBatch::MAX_DRAW_VERTICES) return false;  // a large mesh, whatever its span
    std::uint32_t uiLow = 0, uiHigh = 0;
    GLDrawBatch::Span(pucIndices, uiFirst, uiVertices, uiLow, uiHigh);
    return uiHigh - uiLow < GLDrawBatch::MAX_DRAW_VERTICES;
}

// The states, stages, vertex layout, view and projection the waiting draws were set up with,
// and their textures unwritten since.
bool GLFixedFunction::JoinsBatch() const {
    if (m_kBatch.Empty() || m_uiFVF != m_uiBatchFVF || m_uiStride != m_uiBatchStride ||
        std::memcmp(m_auiStates, m_auiBatchStates, sizeof(m_auiStates)) != 0 || !(m_kStages.Current() == m_kBatchStages) ||
        !SameMatrix(m_kView, m_kBatchView) || !SameMatrix(m_kProjection, m_kBatchProjection))
        return false;
    for (std::uint32_t s = 0; s < GLTextureStages::STAGES; ++s) {
        IDirect3DBaseTexture8* pkTexture = m_kBatchStages.apkTextures[s];
        if (pkTexture && LevelsOf(pkTexture).Revision() != m_auiBatchTextureRevisions[s]) return false;
    }
    return true;
}

// The context is set up for the draw now (its textures uploaded as they are); the draws that
// join it change nothing in it, and whatever else the device does in the context draws the
// batch first.
void GLFixedFunction::BeginBatch() {
    ApplyStates(false, (m_uiFVF & D3DFVF_NORMAL) != 0, (m_uiFVF & D3DFVF_DIFFUSE) != 0);
    m_kStages.Bind();
    std::memcpy(m_auiBatchStates, m_auiStates, sizeof(m_auiStates));
    m_kBatchStages = m_kStages.Current();
    m_uiBatchFVF = m_uiFVF;
    m_uiBatchStride = m_uiStride;
    m_kBatchView = m_kView;
    m_kBatchProjection = m_kProjection;
    for (std::uint32_t s = 0; s < GLTextureStages::STAGES; ++s) {
        IDirect3DBaseTexture8* pkTexture = m_kBatchStages.apkTextures[s];
        if (!pkTexture) continue;
        pkTexture->AddRef();
        m_auiBatchTextureRevisions[s] = LevelsOf(pkTexture).Revision();
    }
    m_kBatch.Begin(m_uiStride, m_kWorld);
}

void GLFixedFunction::FlushBatch() {
    if (m_kBatch.Empty()) return;
    LoadMatrices(m_kBatch.World(), m_kBatchView, m_kBatchProjection);
    const std::vector<std::uint8_t>& kVertices = m_kBatch.Vertices();
    const std::vector<std::uint16_t>& kIndices = m_kBatch.Indices();
    std::uintptr_t uVertices = reinterpret_cast<std::uintptr_t>(kVertices.data());
    std::uintptr_t uIndices = reinterpret_cast<std::uintptr_t>(kIndices.data());
    const BufferApi& kApi = BufferApi::Get();
    if (kApi.Available()) {
        if (!m_auiBatchBuffers[0]) kApi.GenBuffers(2, m_auiBatchBuffers);
        kApi.BindBuffer(VERTEX_BUFFER, m_auiBatchBuffers[0]);
        kApi.BufferData(VERTEX_BUFFER, std::ptrdiff_t(kVertices.size()), kVertices.data(), DYNAMIC_DRAW);
        kApi.BindBuffer(INDEX_BUFFER, m_auiBatchBuffers[1]);
        kApi.BufferData(INDEX_BUFFER, std::ptrdiff_t(2 * kIndices.size()), kIndices.data(), DYNAMIC_DRAW);
        uVertices = 0;
        uIndices = 0;
    }
    PointArrays(uVertices, m_uiBatchFVF, m_uiBatchStride);
    glDrawElements(GL_TRIANGLES, GLsizei(kIndices.size()), GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(uIndices));
    EndArrays();
    EndBatch();
}

void GLFixedFunction::EndBatch() {
    m_kBatch.Clear();
    for (IDirect3DBaseTexture8* pkTexture : m_kBatchStages.apkTextures)
        if (pkTexture) pkTexture->Release();
    m_kBatchStages = GLTextureStages::Settings{};
}

}  // namespace VykD3D8
