/*
 * Packs the vertex ranges of several draws into one byte array and rewrites their indices to
 * match. Begin sets the stride and first matrix and must come before Add, which divides by that
 * stride. Add measures a draw with Span, makes its checks before changing anything, then copies
 * and renumbers. ToWorld rewrites stored positions in place once matrices differ.
 */
#include "platform/d3d8/gl_draw_batch.h"

#include <algorithm>
#include <cstring>

namespace VykD3D8 {

namespace {

// Row vectors keep their fourth component 1 under the matrix.
bool Affine(const D3DMATRIX& k) { return k.m[0][3] == 0.0f && k.m[1][3] == 0.0f && k.m[2][3] == 0.0f && k.m[3][3] == 1.0f; }

}  // namespace

void GLDrawBatch::Begin(std::uint32_t uiStride, const D3DMATRIX& kWorld) {
    Clear();
    m_uiStride = uiStride;
    m_kWorld = kWorld;
}

// Stride and matrix stay as they were; Begin replaces them.
void GLDrawBatch::Clear() {
    m_kVertices.clear();
    m_kIndices.clear();
    m_bWorldSpace = false;
}

void GLDrawBatch::Span(const std::uint8_t* pucIndices, std::uint32_t uiFirst, std::uint32_t uiIndexCount,
                       std::uint32_t& uiLow, std::uint32_t& uiHigh) {
    if (!pucIndices) {
        uiLow = uiFirst;
        uiHigh = uiFirst + uiIndexCount - 1;
        return;
    }
    // Starting from the opposite extremes lets the first index set both bounds.
    uiLow = ~0u;
    uiHigh = 0;
    for (std::uint32_t i = 0; i < uiIndexCount; ++i) {
        const std::uint32_t uiVertex = uiFirst + Index16At(pucIndices, i);
        uiLow = std::min(uiLow, uiVertex);
        uiHigh = std::max(uiHigh, uiVertex);
    }
}

bool GLDrawBatch::Add(const std::uint8_t* pucVertices, std::uint32_t uiVertexCount, const std::uint8_t* pucIndices,
                      std::uint32_t uiFirst, std::uint32_t uiIndexCount, const D3DMATRIX& kWorld) {
    if (uiIndexCount == 0) return true;
    std::uint32_t uiLow = 0, uiHigh = 0;
    Span(pucIndices, uiFirst, uiIndexCount, uiLow, uiHigh);
    const std::uint32_t uiSpan = uiHigh - uiLow + 1;
    const std::uint32_t uiBase = std::uint32_t(m_kVertices.size() / m_uiStride);
    if (uiHigh >= uiVertexCount || uiSpan > MAX_DRAW_VERTICES || uiBase + uiSpan > MAX_VERTICES) return false;
    const bool bOtherWorld = !SameMatrix(kWorld, m_kWorld);
    if (bOtherWorld && !m_bWorldSpace) {
        // The first draw of another world matrix: what the batch holds goes to world space.
        if (!Affine(kWorld) || !Affine(m_kWorld)) return false;
        // Must run before m_kWorld becomes the identity, as the stored positions still need the
        // old matrix.
        ToWorld(0, m_kWorld);
        m_kWorld = IdentityMatrix();
        m_bWorldSpace = true;
    } else if (m_bWorldSpace && !Affine(kWorld)) {
        return false;
    }
    const std::size_t uiStart = m_kVertices.size();
    // Copies the whole span, including vertices between the bounds that no index names.
    m_kVertices.insert(m_kVertices.end(), pucVertices + std::size_t(uiLow) * m_uiStride,
                       pucVertices + (std::size_t(uiHigh) + 1) * m_uiStride);
    if (m_bWorldSpace) ToWorld(uiStart, kWorld);
    for (std::uint32_t i = 0; i < uiIndexCount; ++i) {
        const std::uint32_t uiVertex = pucIndices ? uiFirst + Index16At(pucIndices, i) : uiFirst + i;
        // With uiFirst 100, indices 10, 12, 11 and 8 vertices already held, uiLow is 110 and the
        // stored indices are 8, 10, 9.
        m_kIndices.push_back(std::uint16_t(uiBase + uiVertex - uiLow));
    }
    return true;
}

// Bytes after the three position floats stay untouched. There is no divide by a fourth component,
// which is why Add insists on affine matrices.
void GLDrawBatch::ToWorld(std::size_t uiFirstByte, const D3DMATRIX& kWorld) {
    for (std::size_t uiAt = uiFirstByte; uiAt + m_uiStride <= m_kVertices.size(); uiAt += m_uiStride) {
        float af[3];
        std::memcpy(af, &m_kVertices[uiAt], sizeof(af));
        float afOut[3];
        for (int c = 0; c < 3; ++c)
            afOut[c] = af[0] * kWorld.m[0][c] + af[1] * kWorld.m[1][c] + af[2] * kWorld.m[2][c] + kWorld.m[3][c];
        std::memcpy(&m_kVertices[uiAt], afOut, sizeof(afOut));
    }
}

}  // namespace VykD3D8
