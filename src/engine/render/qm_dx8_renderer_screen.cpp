// Screen items of the DX8 renderer: screen polygons (viewport fractions with a depth, drawn
// through the screen-space projection) and screen textures (pre-transformed textured
// rectangles in pixels, drawn blended over the scene without depth).
#include <algorithm>
#include <vector>

#include "engine/render/qm_dx8_geometry_path.h"
#include "engine/render/qm_dx8_pass_planner.h"
#include "engine/render/qm_dx8_renderer.h"
#include "engine/render/qm_dx8_texture_pipeline_manager.h"
#include "engine/render/qm_screen_polygon.h"
#include "engine/render/qm_screen_texture.h"
#include "engine/render/qm_texture.h"
#include "engine/scene/qm_alpha_property.h"
#include "engine/scene/qm_property_state.h"
#include "engine/scene/qm_renderer_specific_property.h"
#include "engine/scene/qm_vertex_color_property.h"
#include "engine/scene/qm_zbuffer_property.h"

namespace {

// Four 16-bit-indexed vertices per rectangle: more rectangles than this in one screen texture
// would wrap the indices, so the rest are not drawn.
constexpr std::uint32_t MAX_SCREEN_RECTS = 16383;

// A pixel position reduced into 0..size-1 (negative positions wrap from the far edge).
float WrapInto(std::int32_t iValue, std::uint32_t uiSize) {
    // A size of 0 stands for no current target; the position is then used as it is, which also
    // avoids a division by zero.
    if (uiSize == 0) return float(iValue);
    const std::int32_t iSize = std::int32_t(uiSize);
    // The remainder in C++ takes the sign of the dividend, hence the added size and second
    // remainder. With a width of 640, -10 gives -10, then 630, and stays 630; 650 gives 10.
    return float(((iValue % iSize) + iSize) % iSize);
}

D3DMATRIX IdentityMatrix() {
    D3DMATRIX k{};
    for (int i = 0; i < 4; ++i) k.m[i][i] = 1.0f;
    return k;
}

const QmXform& IdentityWorld() {
    static const QmXform s_kIdentity;
    return s_kIdentity;
}

}  // namespace

// --- Screen polygons ----------------------------------------------------------------------------

void QmDX8Renderer::DrawScreenPolygon(QmScreenPolygon* pkPolygon) {
    if (!m_bInFrame || !m_pkGeometry || !pkPolygon || pkPolygon->GetVertexCount() < 3) return;
    // Registered with the default group; packed with the camera's depth terms.
    const QmBoundSphere kNoBound;
    // Screen polygons have no bound, so the one left in the geometry path by an earlier draw is
    // replaced.
    m_pkGeometry->m_kBound = kNoBound;
    m_pkGeometry->m_spGroups->AddScreenPolygon(m_pkGeometry->m_pkDefaultGroup, pkPolygon);
    QmDX8DrawableBuffers* R = pkPolygon->GetRendererData();
    if (!R) return;
    // Handed to DrawPasses as the packing step. It reports success at once when the polygon has a
    // span and is unchanged, and false when no span could be packed.
    const auto Pack = [&]() {
        if (R->m_pkChunk && pkPolygon->GetChanged() == 0) return true;
        QmDX8VertexSpan* pkChunk =
            m_pkGeometry->m_spVertices->PackScreenPolygon(pkPolygon, m_fNear, m_fDepthRange, R->m_pkChunk);
        if (!pkChunk) return false;
        // The old span must be released while the record still holds it, since ReleaseChunk is
        // given only the record.
        if (pkChunk != R->m_pkChunk) {
            if (R->m_pkChunk) m_pkGeometry->m_spGroups->ReleaseChunk(R);
            R->m_pkChunk = pkChunk;
        }
        // In a dynamic group the change mark stays, so a changed polygon is packed again at each
        // call.
        if (!R->m_pkGroup->IsDynamic()) pkPolygon->SetChanged(0);
        return true;
    };
    // Screen-space view and projection around the draw, then the camera's again.
    const D3DMATRIX kIdentity = IdentityMatrix();
    // These calls go straight to the device and leave m_kView and m_kProjection alone, which is
    // why the two members can restore the camera after the draw. Without that, later shapes would
    // be drawn through the screen projection.
    m_pkDevice->SetTransform(D3DTS_VIEW, &kIdentity);
    m_pkDevice->SetTransform(D3DTS_PROJECTION, &m_kScreenProjection);
    DrawPasses(R, nullptr, nullptr, false, pkPolygon->GetTextures() ? 1 : 0, IdentityWorld(), kNoBound, Pack);
    m_pkDevice->SetTransform(D3DTS_VIEW, &m_kView);
    m_pkDevice->SetTransform(D3DTS_PROJECTION, &m_kProjection);
}

void QmDX8Renderer::DropScreenPolygonData(QmScreenPolygon* pkPolygon) {
    if (m_pkGeometry) m_pkGeometry->m_spGroups->RemoveScreenPolygon(pkPolygon);
}

// --- Screen textures ----------------------------------------------------------------------------

QmPropertyState* QmDX8Renderer::ScreenTextureState() {
    // Built on first use and kept for later draws. The texturing slot is not filled here;
    // DrawScreenTexture sets it around each draw.
    if (m_spScreenTextureState) return m_spScreenTextureState;
    m_spScreenTextureState = new QmPropertyState;
    auto* pkColors = new QmVertexColorProperty;
    // The rectangle tints travel as vertex colors. Taking them as emissive, with lighting reduced
    // to the emissive term, keeps scene lights from changing them.
    pkColors->SetSourceMode(QmVertexColorProperty::SOURCE_EMISSIVE);
    pkColors->SetLightingMode(QmVertexColorProperty::LIGHTING_E);
    m_spScreenTextureState->SetAt(QmProperty::VERTEX_COLOR, pkColors);
    auto* pkAlpha = new QmAlphaProperty;
    pkAlpha->SetAlphaBlending(true);
    // Result is source times alpha plus scene times one minus alpha: at alpha 0.25 a quarter of
    // the texture lies over three quarters of the scene.
    pkAlpha->SetSrcBlendMode(QmAlphaProperty::ALPHA_SRCALPHA);
    pkAlpha->SetDestBlendMode(QmAlphaProperty::ALPHA_INVSRCALPHA);
    pkAlpha->SetAlphaTesting(false);
    m_spScreenTextureState->SetAt(QmProperty::ALPHA, pkAlpha);
    auto* pkDepth = new QmZBufferProperty;
    // With neither test nor write, the order of drawing alone decides what covers what, and the
    // depth of the scene stays as it was.
    pkDepth->SetZBufferTest(false);
    pkDepth->SetZBufferWrite(false);
    m_spScreenTextureState->SetAt(QmProperty::ZBUFFER, pkDepth);
    auto* pkSpecific = new QmRendererSpecificProperty;
    pkSpecific->SetData(new QmDX8PlannerData(new QmDX8BaseMapPassPlanner));
    m_spScreenTextureState->SetAt(QmProperty::RENDERER_SPECIFIC, pkSpecific);
    return m_spScreenTextureState;
}

bool QmDX8Renderer::PackScreenTexture(QmScreenTexture* pkTexture, QmDX8DrawableBuffers* R) {
    // Both buffers must exist for the shortcut. If index packing failed last time, m_pkIndexBuffer
    // is null and everything is packed again.
    if (R->m_pkChunk && R->m_pkIndexBuffer && pkTexture->GetChanged() == 0) return true;
    // The limit gives 65532 vertices with a highest index of 65531. One rectangle more would make
    // 65536, which becomes 0 in the 16-bit vertex count passed below.
    const std::uint32_t uiRects = std::min(pkTexture->GetRectCount(), MAX_SCREEN_RECTS);
    const QmTexture* pkImage = pkTexture->GetTexture();
    // A missing image or a zero size counts as 1, so the divisions below stay defined.
    const float fTexW = pkImage && pkImage->GetWidth() ? float(pkImage->GetWidth()) : 1.0f;
    const float fTexH = pkImage && pkImage->GetHeight() ? float(pkImage->GetHeight()) : 1.0f;
    const std::uint32_t uiTargetW = m_pkCurrentTarget ? m_pkCurrentTarget->m_uiWidth : 0;
    const std::uint32_t uiTargetH = m_pkCurrentTarget ? m_pkCurrentTarget->m_uiHeight : 0;
    std::vector<QmPoint2D> kPositions(4 * uiRects), kUVs(4 * uiRects);
    std::vector<QmRGBA> kColors(4 * uiRects);
    std::vector<std::uint16_t> kIndices(6 * uiRects);
    for (std::uint32_t k = 0; k < uiRects; ++k) {
        const QmScreenTexture::ScreenRect& kRect = pkTexture->GetRect(k);
        // Direct3D 8 puts pixel centers at whole coordinates, so pre-transformed corners move back
        // half a pixel to make texels fall exactly on pixels.
        const float fLeft = WrapInto(kRect.m_sScreenLeft, uiTargetW) - 0.5f;
        const float fTop = WrapInto(kRect.m_sScreenTop, uiTargetH) - 0.5f;
        const float fU = kRect.m_usTextureLeft / fTexW, fV = kRect.m_usTextureTop / fTexH;
        const float fDU = kRect.m_usWidth / fTexW, fDV = kRect.m_usHeight / fTexH;
        for (std::uint32_t j = 0; j < 4; ++j) {
            // Corners run top left, bottom left, top right, bottom right. A 32 by 16 rectangle at
            // texel (64, 0) of a 128 by 128 image gets u from 0.5 to 0.75 and v from 0 to 0.125.
            const bool bRight = j >= 2, bBottom = (j & 1) != 0;
            kPositions[4 * k + j] = QmPoint2D(fLeft + (bRight ? kRect.m_usWidth : 0), fTop + (bBottom ? kRect.m_usHeight : 0));
            kUVs[4 * k + j] = QmPoint2D(fU + (bRight ? fDU : 0.0f), fV + (bBottom ? fDV : 0.0f));
            kColors[4 * k + j] = kRect.m_kTint;
        }
        const std::uint16_t usBase = std::uint16_t(4 * k);
        // Two triangles sharing the diagonal between corners 1 and 2, both wound the same way. The
        // second rectangle, with base 4, gets 4, 5, 6, 6, 5, 7.
        const std::uint16_t ausQuad[6] = {0, 1, 2, 2, 1, 3};
        for (std::uint32_t i = 0; i < 6; ++i) kIndices[6 * k + i] = std::uint16_t(usBase + ausQuad[i]);
    }
    R->m_uiPrimitiveCount = 2 * uiRects;
    R->m_uiIndexCount = 6 * uiRects;
    QmDX8VertexSpan* pkChunk = m_pkGeometry->m_spVertices->PackScreenVertices(
        R, std::uint16_t(4 * uiRects), kPositions.data(), kColors.data(), kUVs.data(), R->m_pkChunk);
    if (!pkChunk) return false;
    if (pkChunk != R->m_pkChunk) {
        if (R->m_pkChunk) m_pkGeometry->m_spGroups->ReleaseChunk(R);
        R->m_pkChunk = pkChunk;
    }
    R->m_pkIndexBuffer = m_pkGeometry->m_spIndices->PackBuffer(kIndices.data(), R->m_uiIndexCount, R->m_pkIndexBuffer,
                                                               R->m_uiIndexBufferSize);
    if (!R->m_pkIndexBuffer) return false;
    // The change mark is cleared only once vertices and indices are both packed, so a failure on
    // the way leads to another try.
    if (!R->m_pkGroup->IsDynamic()) pkTexture->SetChanged(0);
    return true;
}

void QmDX8Renderer::DrawScreenTexture(QmScreenTexture* pkTexture) {
    if (!m_bInFrame || !m_pkGeometry || !pkTexture || pkTexture->GetRectCount() == 0) return;
    // The renderer's own state with the screen texture's texturing, for this draw only.
    QmPropertyState* pkState = ScreenTextureState();
    QmProperty* pkTexturing = pkTexture->GetTexturing();
    pkState->SetAt(QmProperty::TEXTURING, pkTexturing ? pkTexturing : QmProperty::DefaultInstance(QmProperty::TEXTURING));
    // Holds a reference to the caller's state while this one is current, so that it can be put
    // back at the end.
    QmRef<QmPropertyState> spPrevious = GetCurrentPropertyState();
    SetCurrentPropertyState(pkState);
    // Registered with the default group; packed while it changed.
    m_pkGeometry->m_spGroups->AddScreenTexture(m_pkGeometry->m_pkDefaultGroup, pkTexture);
    QmDX8DrawableBuffers* R = pkTexture->GetRendererData();
    if (R) {
        const QmBoundSphere kNoBound;
        DrawPasses(R, nullptr, nullptr, false, 1, IdentityWorld(), kNoBound, [&]() { return PackScreenTexture(pkTexture, R); });
    }
    // The state is shared by all screen textures; going back to the default keeps it from holding
    // on to this one's texturing after the draw.
    pkState->SetAt(QmProperty::TEXTURING, QmProperty::DefaultInstance(QmProperty::TEXTURING));
    SetCurrentPropertyState(spPrevious);
}

void QmDX8Renderer::DropScreenTextureData(QmScreenTexture* pkTexture) {
    if (m_pkGeometry) m_pkGeometry->m_spGroups->RemoveScreenTexture(pkTexture);
}
