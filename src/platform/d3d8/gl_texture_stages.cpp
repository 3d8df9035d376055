/*
 * Keeps Direct3D 8 texture-stage settings and turns them into OpenGL fixed-function texture state:
 * bound textures, combiners, generated coordinates and texture matrices. The setters only record
 * values; OpenGL hears of them in Bind, which also notes how many units it set up and their
 * coordinate indices. PointCoordinates relies on those notes, so it must follow a Bind, and Finish
 * switches the coordinate arrays off after the draw. A texture's pixels go up at bind time, and
 * again only when its revision differs from the uploaded one. These calls need the device's
 * context to be current.
 */
#include "platform/d3d8/gl_texture_stages.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/d3d8/d3d8_local.h"

namespace VykD3D8 {

namespace {

// Together with GL_UNSIGNED_BYTE this reads the bytes as blue, green, red, alpha, which is how a
// 32-bit ARGB value lies in little-endian memory.
constexpr GLenum GL_BGRA_PIXELS = 0x80E1;

// A pixel of a colour format as 32-bit ARGB (alpha 255 where the format has none).
std::uint32_t ToArgb(const std::uint8_t* puc, std::uint32_t uiFormat) {
    std::uint32_t v = 0;
    // Stretches a channel of iBits bits so that its largest value becomes 255, rounding down: with
    // 5 bits, 31 gives 255 and 16 gives 16 * 255 / 31 = 131.
    auto Expand = [](std::uint32_t uiValue, int iBits) { return uiValue * 255u / ((1u << iBits) - 1u); };
    switch (uiFormat) {
        case D3DFMT_A8R8G8B8: std::memcpy(&v, puc, 4); return v;
        case D3DFMT_X8R8G8B8: std::memcpy(&v, puc, 4); return v | 0xFF000000u;
        case D3DFMT_R5G6B5:
            // The 16-bit formats are stored low byte first. For example 0x8410 splits into red 16,
            // green 32 and blue 16, which expand to 131, 129 and 131, so the result is 0xFF838183.
            v = std::uint32_t(puc[0] | puc[1] << 8);
            return 0xFF000000u | Expand(v >> 11, 5) << 16 | Expand((v >> 5) & 63, 6) << 8 | Expand(v & 31, 5);
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
            v = std::uint32_t(puc[0] | puc[1] << 8);
            // The top bit is the whole alpha of A1R5G5B5, so it gives 0 or 255; for X1R5G5B5 it is
            // ignored and the pixel is opaque.
            return (uiFormat == D3DFMT_X1R5G5B5 || (v & 0x8000) ? 0xFF000000u : 0u) | Expand((v >> 10) & 31, 5) << 16 |
                   Expand((v >> 5) & 31, 5) << 8 | Expand(v & 31, 5);
        case D3DFMT_A4R4G4B4:
            v = std::uint32_t(puc[0] | puc[1] << 8);
            return Expand(v >> 12, 4) << 24 | Expand((v >> 8) & 15, 4) << 16 | Expand((v >> 4) & 15, 4) << 8 |
                   Expand(v & 15, 4);
        default: return 0xFFFF00FFu;  // magenta marks a format this device cannot show
    }
}

// Converts one level to ARGB in a temporary array and hands it to the texture bound to eTarget on
// the active unit, so the caller must bind first. A level whose format reports zero bytes per
// pixel is not read and goes up as the zeros the vector starts with, transparent black.
void UploadLevel(GLenum eTarget, GLint iLevel, MemorySurface& kLevel) {
    std::vector<std::uint32_t> kPixels(std::size_t(kLevel.Width()) * kLevel.Height());
    if (kLevel.BytesPerPixel() != 0) {
        for (std::uint32_t y = 0; y < kLevel.Height(); ++y) {
            // Rows are fetched one at a time, so the level's rows need not lie directly after one
            // another; the converted array has no gaps.
            const std::uint8_t* pucRow = kLevel.Row(y);
            for (std::uint32_t x = 0; x < kLevel.Width(); ++x)
                kPixels[std::size_t(y) * kLevel.Width() + x] =
                    ToArgb(pucRow + std::size_t(x) * kLevel.BytesPerPixel(), kLevel.Format());
        }
    }
    glTexImage2D(eTarget, iLevel, GL_RGBA8, GLsizei(kLevel.Width()), GLsizei(kLevel.Height()), 0, GL_BGRA_PIXELS,
                 GL_UNSIGNED_BYTE, kPixels.data());
}

// Has the plain signature kept in m_pfnOnDelete, so that the texture's levels can hold it without
// knowing OpenGL.
void DeleteTextureName(std::uint32_t uiName) {
    const GLuint uiGL = uiName;
    glDeleteTextures(1, &uiGL);
}

// Binds the texture to the active unit, uploading it first when it changed; answers its target.
GLenum BindUploaded(IDirect3DBaseTexture8* pkTexture) {
    TextureLevels& kLevels = LevelsOf(pkTexture);
    const bool bCube = kLevels.Faces() == 6;
    const GLenum eTarget = bCube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    // The OpenGL name is made at the first bind and stored with the texture's levels, so later
    // binds and other stages reuse it.
    if (!kLevels.m_uiBackendName) {
        GLuint uiName = 0;
        glGenTextures(1, &uiName);
        kLevels.m_uiBackendName = uiName;
        kLevels.m_pfnOnDelete = DeleteTextureName;
    }
    glBindTexture(eTarget, kLevels.m_uiBackendName);
    const std::uint32_t uiRevision = kLevels.Revision();
    // A differing revision uploads all faces and levels again, not just the changed one. Nothing
    // is uploaded while the revisions agree, which keeps repeated binds cheap.
    if (kLevels.m_uiUploadedRevision != uiRevision) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Cube faces go to consecutive targets from positive X, the order in which both Direct3D
        // and OpenGL number them.
        for (std::uint32_t f = 0; f < kLevels.Faces(); ++f)
            for (std::uint32_t l = 0; l < kLevels.LevelCount(); ++l)
                UploadLevel(bCube ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f) : GL_TEXTURE_2D, GLint(l),
                            *kLevels.Level(f, l));
        // Without this limit OpenGL expects a chain down to 1x1, and a texture with fewer levels
        // would count as incomplete under a mipmapping filter. With 3 levels the limit is 2.
        glTexParameteri(eTarget, GL_TEXTURE_MAX_LEVEL, GLint(kLevels.LevelCount() - 1));
        kLevels.m_uiUploadedRevision = uiRevision;
    }
    return eTarget;
}

// Address modes other than clamp and mirror, wrap among them, repeat.
GLint WrapOf(std::uint32_t uiAddress) {
    if (uiAddress == D3DTADDRESS_CLAMP) return GL_CLAMP_TO_EDGE;
    if (uiAddress == D3DTADDRESS_MIRROR) return GL_MIRRORED_REPEAT;
    return GL_REPEAT;
}

// OpenGL has one setting for what Direct3D splits into a minifying and a mip filter. A point
// minifying filter with a linear mip filter gives GL_NEAREST_MIPMAP_LINEAR. A texture with a
// single level ignores the mip filter.
GLint MinFilterOf(std::uint32_t uiMin, std::uint32_t uiMip, bool bMipmapped) {
    const bool bLinear = uiMin == D3DTEXF_LINEAR;
    if (!bMipmapped || uiMip == D3DTEXF_NONE) return bLinear ? GL_LINEAR : GL_NEAREST;
    if (uiMip == D3DTEXF_LINEAR) return bLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    return bLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
}

// A stage argument as a combiner source and operand; stage 0's current colour is the diffuse.
void ArgumentOf(std::uint32_t uiArg, std::uint32_t uiStage, bool bAlpha, GLint& iSource, GLint& iOperand) {
    switch (uiArg & D3DTA_SELECTMASK) {
        case D3DTA_DIFFUSE: iSource = GL_PRIMARY_COLOR; break;
        case D3DTA_CURRENT: iSource = uiStage == 0 ? GL_PRIMARY_COLOR : GL_PREVIOUS; break;
        case D3DTA_TFACTOR: iSource = GL_CONSTANT; break;
        // Besides D3DTA_TEXTURE, selectors not listed above also read the stage's texture.
        default: iSource = GL_TEXTURE; break;
    }
    const bool bComplement = (uiArg & D3DTA_COMPLEMENT) != 0;
    // The alpha half of a combiner accepts only alpha operands, so bAlpha forces them; in the
    // colour half the replicate flag spreads the alpha over red, green and blue.
    const bool bReplicate = bAlpha || (uiArg & D3DTA_ALPHAREPLICATE) != 0;
    if (bReplicate) iOperand = bComplement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    else iOperand = bComplement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

// One half (colour or alpha) of a stage on the combiner.
void CombineHalf(std::uint32_t uiStage, bool bAlpha, std::uint32_t uiOp, std::uint32_t uiArg1, std::uint32_t uiArg2) {
    const GLenum eCombine = bAlpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    const GLenum eScale = bAlpha ? GL_ALPHA_SCALE : GL_RGB_SCALE;
    const GLenum aeSource[3] = {GLenum(bAlpha ? GL_SRC0_ALPHA : GL_SRC0_RGB), GLenum(bAlpha ? GL_SRC1_ALPHA : GL_SRC1_RGB),
                                GLenum(bAlpha ? GL_SRC2_ALPHA : GL_SRC2_RGB)};
    const GLenum aeOperand[3] = {GLenum(bAlpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB),
                                 GLenum(bAlpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB),
                                 GLenum(bAlpha ? GL_OPERAND2_ALPHA : GL_OPERAND2_RGB)};
    // Both arguments are resolved before the operation is known, because the default case below
    // may move the second into the first place.
    GLint iS1 = 0, iO1 = 0, iS2 = 0, iO2 = 0;
    ArgumentOf(uiArg1, uiStage, bAlpha, iS1, iO1);
    ArgumentOf(uiArg2, uiStage, bAlpha, iS2, iO2);
    // GL_REPLACE passes on the first source alone, so SELECTARG1 needs no more than these starting
    // values.
    GLint iMode = GL_REPLACE;
    float fScale = 1.0f;
    GLint iS3 = GL_TEXTURE;  // the weight of the blending operations
    switch (uiOp) {
        case D3DTOP_SELECTARG1: break;
        case D3DTOP_MODULATE: iMode = GL_MODULATE; break;
        case D3DTOP_MODULATE2X: iMode = GL_MODULATE; fScale = 2.0f; break;
        case D3DTOP_MODULATE4X: iMode = GL_MODULATE; fScale = 4.0f; break;
        case D3DTOP_ADD: iMode = GL_ADD; break;
        case D3DTOP_ADDSIGNED: iMode = GL_ADD_SIGNED; break;
        case D3DTOP_SUBTRACT: iMode = GL_SUBTRACT; break;
        // GL_INTERPOLATE computes first * weight + second * (1 - weight), the order of Direct3D's
        // blending operations: a weight of 0.25 takes a quarter of argument 1 and three quarters
        // of argument 2.
        case D3DTOP_BLENDDIFFUSEALPHA: iMode = GL_INTERPOLATE; iS3 = GL_PRIMARY_COLOR; break;
        case D3DTOP_BLENDTEXTUREALPHA: iMode = GL_INTERPOLATE; iS3 = GL_TEXTURE; break;
        case D3DTOP_BLENDCURRENTALPHA: iMode = GL_INTERPOLATE; iS3 = uiStage == 0 ? GL_PRIMARY_COLOR : GL_PREVIOUS; break;
        default:
            // SELECTARG2, and what this device cannot combine: the second argument (or the
            // current colour) goes on unchanged.
            iS1 = uiOp == D3DTOP_SELECTARG2 ? iS2 : (uiStage == 0 ? GL_PRIMARY_COLOR : GL_PREVIOUS);
            iO1 = uiOp == D3DTOP_SELECTARG2 ? iO2 : (bAlpha ? GL_SRC_ALPHA : GL_SRC_COLOR);
            break;
    }
    // The settings go to the active unit. All three sources are written whatever the mode; OpenGL
    // ignores those the mode does not use.
    glTexEnvi(GL_TEXTURE_ENV, eCombine, iMode);
    glTexEnvi(GL_TEXTURE_ENV, aeSource[0], iS1);
    glTexEnvi(GL_TEXTURE_ENV, aeOperand[0], iO1);
    glTexEnvi(GL_TEXTURE_ENV, aeSource[1], iS2);
    glTexEnvi(GL_TEXTURE_ENV, aeOperand[1], iO2);
    glTexEnvi(GL_TEXTURE_ENV, aeSource[2], iS3);
    // The weight is an alpha in both halves, so the colour half too reads its third source through
    // GL_SRC_ALPHA.
    glTexEnvi(GL_TEXTURE_ENV, aeOperand[2], GL_SRC_ALPHA);
    // The scale stays in the unit until changed, so it is written even when it is 1; otherwise the
    // factor of an earlier MODULATE2X would remain.
    glTexEnvf(GL_TEXTURE_ENV, eScale, fScale);
}

// Sets only the diagonal, so it relies on D3DMATRIX starting out as zeros.
D3DMATRIX Identity() {
    D3DMATRIX k;
    for (int i = 0; i < 4; ++i) k.m[i][i] = 1.0f;
    return k;
}

}  // namespace

bool GLTextureStages::Settings::operator==(const Settings& kOther) const {
    return std::equal(std::begin(apkTextures), std::end(apkTextures), std::begin(kOther.apkTextures)) &&
           std::memcmp(aauiStates, kOther.aauiStates, sizeof(aauiStates)) == 0 &&
           std::memcmp(akTransforms, kOther.akTransforms, sizeof(akTransforms)) == 0 && uiFactor == kOther.uiFactor;
}

GLTextureStages::GLTextureStages() { Reset(); }

// Gives back the references held on the bound textures and deletes the white texture, for which
// the context must still be current.
GLTextureStages::~GLTextureStages() {
    for (IDirect3DBaseTexture8*& pkTexture : m_kSettings.apkTextures) {
        if (pkTexture) pkTexture->Release();
        pkTexture = nullptr;
    }
    if (m_uiWhite) {
        const GLuint uiName = m_uiWhite;
        glDeleteTextures(1, &uiName);
    }
}

// Returns the settings to their starting values: stage 0 shows its texture times the current
// colour, and the later stages are off. The white texture and m_abTransformLoaded are left alone,
// since they describe what the context holds and not what was set.
void GLTextureStages::Reset() {
    for (std::uint32_t s = 0; s < STAGES; ++s) {
        SetTexture(s, nullptr);
        std::uint32_t* auiState = m_kSettings.aauiStates[s];
        // Zero already means no mip filter and no texture transform, so those states are not set
        // again below.
        std::fill(auiState, auiState + 32, 0u);
        auiState[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        auiState[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        auiState[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        auiState[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        auiState[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        auiState[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage starts with the vertex coordinate set of its own number, passed through
        // ungenerated.
        auiState[D3DTSS_TEXCOORDINDEX] = s;
        auiState[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
        auiState[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        auiState[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
        auiState[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        m_kSettings.akTransforms[s] = Identity();
    }
    m_kSettings.uiFactor = 0xFFFFFFFFu;
}

HRESULT GLTextureStages::SetTexture(std::uint32_t uiStage, IDirect3DBaseTexture8* pkTexture) {
    // Eight stages are accepted as valid numbers. Beyond the STAGES kept here, clearing a texture
    // succeeds and setting one fails, so a caller that clears all eight gets no error.
    if (uiStage >= 8) return D3DERR_INVALIDCALL;
    if (uiStage >= STAGES) return pkTexture ? D3DERR_INVALIDCALL : D3D_OK;
    IDirect3DBaseTexture8*& pkBound = m_kSettings.apkTextures[uiStage];
    // The new reference is taken before the old one is given back, so setting the texture that is
    // already bound cannot destroy it in between.
    if (pkTexture) pkTexture->AddRef();
    if (pkBound) pkBound->Release();
    pkBound = pkTexture;
    return D3D_OK;
}

HRESULT GLTextureStages::SetState(std::uint32_t uiStage, std::uint32_t uiType, std::uint32_t uiValue) {
    if (uiStage >= 8 || uiType >= 32) return D3DERR_INVALIDCALL;
    // A state for a valid stage beyond STAGES is accepted and dropped.
    if (uiStage < STAGES) m_kSettings.aauiStates[uiStage][uiType] = uiValue;
    return D3D_OK;
}

void GLTextureStages::SetTransform(std::uint32_t uiStage, const D3DMATRIX& kMatrix) {
    if (uiStage < STAGES) m_kSettings.akTransforms[uiStage] = kMatrix;
}

// Made on first use and kept until destruction. Creating it leaves it bound to the active unit,
// but a later call binds nothing, so callers bind the returned name themselves.
std::uint32_t GLTextureStages::WhiteTexture() {
    if (!m_uiWhite) {
        GLuint uiName = 0;
        glGenTextures(1, &uiName);
        glBindTexture(GL_TEXTURE_2D, uiName);
        const std::uint32_t uiWhite = 0xFFFFFFFFu;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA_PIXELS, GL_UNSIGNED_BYTE, &uiWhite);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        m_uiWhite = uiName;
    }
    return m_uiWhite;
}

// Counts up to the first stage whose colour operation is disabled. Stages after that one do not
// take part, even when they have an operation set.
std::uint32_t GLTextureStages::StagesInUse() const {
    std::uint32_t s = 0;
    while (s < STAGES && m_kSettings.aauiStates[s][D3DTSS_COLOROP] != D3DTOP_DISABLE) ++s;
    return s;
}

void GLTextureStages::Apply(std::uintptr_t uVertices, std::uint32_t uiStride, std::uint32_t uiSetOffset,
                            std::uint32_t uiSets) {
    Bind();
    PointCoordinates(uVertices, uiStride, uiSetOffset, uiSets);
}

void GLTextureStages::Bind() {
    m_uiUnitsUsed = StagesInUse();
    for (std::uint32_t s = 0; s < m_uiUnitsUsed; ++s) {
        BindStage(s);
        // Noted so that PointCoordinates follows what was bound, even if the settings have changed
        // by the time the vertices are drawn.
        m_auiBoundCoordinates[s] = m_kSettings.aauiStates[s][D3DTSS_TEXCOORDINDEX];
    }
    // The remaining units may still be enabled from an earlier draw with more stages and would
    // otherwise go on combining.
    for (std::uint32_t s = m_uiUnitsUsed; s < STAGES; ++s) {
        glActiveTexture(GLenum(GL_TEXTURE0 + s));
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_CUBE_MAP);
    }
    glActiveTexture(GL_TEXTURE0);
}

// The upper 16 bits of the coordinate index choose the generator and the lower 16 the vertex's
// set; only stages in use are asked.
bool GLTextureStages::GeneratesCoordinates() const {
    const std::uint32_t uiStages = StagesInUse();
    for (std::uint32_t s = 0; s < uiStages; ++s)
        if ((m_kSettings.aauiStates[s][D3DTSS_TEXCOORDINDEX] & 0xFFFF0000u) != D3DTSS_TCI_PASSTHRU) return true;
    return false;
}

void GLTextureStages::BindStage(std::uint32_t s) {
    const std::uint32_t* auiState = m_kSettings.aauiStates[s];
    IDirect3DBaseTexture8* pkTexture = m_kSettings.apkTextures[s];
    // The texture, combiner, generation and texture-matrix calls below act on the active unit, so
    // this comes first.
    glActiveTexture(GLenum(GL_TEXTURE0 + s));
    // Texture, or white so that the stage still combines its arguments.
    GLenum eTarget = GL_TEXTURE_2D;
    if (pkTexture) {
        eTarget = BindUploaded(pkTexture);
        const bool bMipmapped = LevelsOf(pkTexture).LevelCount() > 1;
        // Filters and wrapping belong to the texture object in OpenGL but to the stage in
        // Direct3D, so they are written at each bind: another stage may have left different ones
        // in the same texture.
        glTexParameteri(eTarget, GL_TEXTURE_MAG_FILTER, auiState[D3DTSS_MAGFILTER] == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(eTarget, GL_TEXTURE_MIN_FILTER,
                        MinFilterOf(auiState[D3DTSS_MINFILTER], auiState[D3DTSS_MIPFILTER], bMipmapped));
        glTexParameteri(eTarget, GL_TEXTURE_WRAP_S, WrapOf(auiState[D3DTSS_ADDRESSU]));
        glTexParameteri(eTarget, GL_TEXTURE_WRAP_T, WrapOf(auiState[D3DTSS_ADDRESSV]));
    } else {
        glBindTexture(GL_TEXTURE_2D, WhiteTexture());
    }
    // A cube map takes precedence when both targets are enabled, so the one not wanted must be
    // off.
    glDisable(eTarget == GL_TEXTURE_2D ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D);
    glEnable(eTarget);
    Combiner(s);
    // Coordinates generated in camera space; a set of the vertex is pointed at later.
    const std::uint32_t uiSource = auiState[D3DTSS_TEXCOORDINDEX] & 0xFFFF0000u;
    const GLenum aeCoords[3] = {GL_S, GL_T, GL_R};
    const GLenum aeGen[3] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R};
    if (uiSource == D3DTSS_TCI_PASSTHRU) {
        for (GLenum eGen : aeGen) glDisable(eGen);
    } else {
        const GLint iMode = uiSource == D3DTSS_TCI_CAMERASPACENORMAL ? GL_NORMAL_MAP
                            : uiSource == D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR ? GL_REFLECTION_MAP
                                                                                  : GL_EYE_LINEAR;
        // Eye planes are given under an identity model-view, so eye-linear coordinates are the
        // camera-space position itself.
        glMatrixMode(GL_MODELVIEW);
        // The matrix the draw has loaded is saved around the identity and is back in place after
        // the pop.
        glPushMatrix();
        glLoadIdentity();
        for (int i = 0; i < 3; ++i) {
            float afPlane[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            afPlane[i] = 1.0f;
            glTexGeni(aeCoords[i], GL_TEXTURE_GEN_MODE, iMode);
            // Only the eye-linear mode uses a plane; the normal and reflection modes take their
            // coordinates from the vertex's normal and position.
            if (iMode == GL_EYE_LINEAR) glTexGenfv(aeCoords[i], GL_EYE_PLANE, afPlane);
            glEnable(aeGen[i]);
        }
        glPopMatrix();
    }
    // Texture transform: Direct3D's row-vector matrix loads as OpenGL's column-major one. Not
    // projected, the fourth output stays 1; projected, the last counted output divides.
    const std::uint32_t uiFlags = auiState[D3DTSS_TEXTURETRANSFORMFLAGS];
    if (uiFlags == D3DTTFF_DISABLE) {
        // Loading a matrix marks the fixed-function state changed even when it is the same, so the
        // identity most stages keep is loaded only when the unit holds another matrix.
        if (m_abTransformLoaded[s]) {
            glMatrixMode(GL_TEXTURE);
            glLoadIdentity();
            m_abTransformLoaded[s] = false;
        }
    } else {
        glMatrixMode(GL_TEXTURE);
        // Remembers that the unit no longer holds the identity, so that a later draw with the
        // transform disabled loads it again.
        m_abTransformLoaded[s] = true;
        D3DMATRIX k = m_kSettings.akTransforms[s];
        const std::uint32_t uiCount = uiFlags & 0xFF;
        for (int r = 0; r < 4; ++r) {
            // Overwrites the fourth column, which yields the q that OpenGL divides by. With a
            // projected count of 3, column 2 is copied there, so s and t are divided by the third
            // output; unprojected, the column is 0, 0, 0, 1 and q stays that of the input.
            const float fDivisor = (uiFlags & D3DTTFF_PROJECTED) && uiCount >= 2 ? k.m[r][uiCount - 1] : (r == 3 ? 1.0f : 0.0f);
            k.m[r][3] = fDivisor;
        }
        glLoadMatrixf(&k.m[0][0]);
    }
    // Leaves the matrix mode at model-view whichever path was taken above.
    glMatrixMode(GL_MODELVIEW);
}

// uVertices is an offset in the bound buffer object or an address, and uiSetOffset is where the
// first coordinate set begins within a vertex. Uses the units and indices noted by the last Bind.
void GLTextureStages::PointCoordinates(std::uintptr_t uVertices, std::uint32_t uiStride, std::uint32_t uiSetOffset,
                                       std::uint32_t uiSets) {
    for (std::uint32_t s = 0; s < m_uiUnitsUsed; ++s) {
        const std::uint32_t uiIndex = m_auiBoundCoordinates[s];
        const std::uint32_t uiSet = uiIndex & 0xFFFFu;
        glClientActiveTexture(GLenum(GL_TEXTURE0 + s));
        if ((uiIndex & 0xFFFF0000u) == D3DTSS_TCI_PASSTHRU && uiSet < uiSets) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            // A set is two floats, 8 bytes: with sets starting at byte 24, set 1 is read at byte
            // 32.
            glTexCoordPointer(2, GL_FLOAT, GLsizei(uiStride), reinterpret_cast<const void*>(uVertices + uiSetOffset + 8 * uiSet));
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            // With generated coordinates, or a set the vertex does not have, no array is read and
            // one constant coordinate serves all vertices. Its last component is 1 so that the
            // division by q changes nothing.
            glMultiTexCoord4f(GLenum(GL_TEXTURE0 + s), 0.0f, 0.0f, 0.0f, 1.0f);
        }
    }
}

// Sets up the active unit, so BindStage must have selected unit s before.
void GLTextureStages::Combiner(std::uint32_t s) {
    const std::uint32_t* auiState = m_kSettings.aauiStates[s];
    const std::uint32_t uiFactor = m_kSettings.uiFactor;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    // The factor is packed as ARGB while OpenGL wants red, green, blue, alpha: 0x80FF0000 becomes
    // 1, 0, 0 and about 0.502.
    const float afFactor[4] = {float((uiFactor >> 16) & 0xFF) / 255.0f, float((uiFactor >> 8) & 0xFF) / 255.0f,
                               float(uiFactor & 0xFF) / 255.0f, float(uiFactor >> 24) / 255.0f};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, afFactor);
    CombineHalf(s, false, auiState[D3DTSS_COLOROP], auiState[D3DTSS_COLORARG1], auiState[D3DTSS_COLORARG2]);
    // A disabled alpha operation still needs a combiner mode, so it becomes "select argument 2"
    // with the current colour as that argument, which passes the incoming alpha on unchanged.
    const std::uint32_t uiAlphaOp = auiState[D3DTSS_ALPHAOP] == D3DTOP_DISABLE ? D3DTOP_SELECTARG2 : auiState[D3DTSS_ALPHAOP];
    CombineHalf(s, true, uiAlphaOp, auiState[D3DTSS_ALPHAARG1],
                auiState[D3DTSS_ALPHAOP] == D3DTOP_DISABLE ? D3DTA_CURRENT : auiState[D3DTSS_ALPHAARG2]);
}

// Answers whether a diffuse alpha of zero surely gives a final alpha of zero, whatever the
// textures hold. It follows the alpha through the stages in use and answers false wherever it
// cannot tell, so false does not mean the result is nonzero.
bool GLTextureStages::AlphaZeroWithDiffuse() const {
    bool bCurrentZero = true;  // before the first stage the current alpha is the diffuse one
    for (std::uint32_t s = 0; s < STAGES && m_kSettings.aauiStates[s][D3DTSS_COLOROP] != D3DTOP_DISABLE; ++s) {
        const std::uint32_t* auiState = m_kSettings.aauiStates[s];
        const auto Zero = [&](std::uint32_t uiArg) {
            // The complement of zero is one. A texture or factor alpha is not looked up, so it
            // counts as possibly nonzero.
            if (uiArg & D3DTA_COMPLEMENT) return false;
            const std::uint32_t uiSource = uiArg & D3DTA_SELECTMASK;
            return uiSource == D3DTA_DIFFUSE || (uiSource == D3DTA_CURRENT && bCurrentZero);
        };
        switch (auiState[D3DTSS_ALPHAOP]) {
            // The stage passes the current alpha on, so what is known about it still holds.
            case D3DTOP_DISABLE: break;
            case D3DTOP_SELECTARG1: bCurrentZero = Zero(auiState[D3DTSS_ALPHAARG1]); break;
            case D3DTOP_SELECTARG2: bCurrentZero = Zero(auiState[D3DTSS_ALPHAARG2]); break;
            case D3DTOP_MODULATE:
            case D3DTOP_MODULATE2X:
            case D3DTOP_MODULATE4X:
                // One zero argument is enough for a product, and scaling by 2 or 4 keeps it zero.
                // Texture times diffuse therefore passes, while selecting the texture alone, as
                // after Reset, does not.
                bCurrentZero = Zero(auiState[D3DTSS_ALPHAARG1]) || Zero(auiState[D3DTSS_ALPHAARG2]);
                break;
            default: return false;
        }
        // Gives up at the first stage whose alpha may be nonzero, even if a later stage would
        // multiply it by the diffuse alpha again.
        if (!bCurrentZero) return false;
    }
    return bCurrentZero;
}

// Covers all stages and not only those in use, so that no array stays enabled with a pointer into
// vertices a later draw does not use. The client unit goes back to 0, as PointCoordinates leaves
// it at the last one it set.
void GLTextureStages::Finish() {
    for (std::uint32_t s = 0; s < STAGES; ++s) {
        glClientActiveTexture(GLenum(GL_TEXTURE0 + s));
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glClientActiveTexture(GL_TEXTURE0);
}

}  // namespace VykD3D8
