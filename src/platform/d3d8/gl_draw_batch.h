#pragma once
// The vertices and indices of small triangle-list draws gathered into one draw by the OpenGL
// backend. Not for use outside src/platform/d3d8 (tests may include it).
//
// A software rasteriser spends far longer on each draw call (validating its fixed-function
// state, shading a handful of vertices, binning) than on the pixels of a small quad, and the
// screen's widgets draw a quad at a time, each under its own world matrix. The device adds such
// draws here while nothing but the world matrix changes between them, and draws them together:
// their triangles in the order they came, under the same states, so blending and overlap come
// out as from the separate draws.
//
// The vertices keep the model space of the first draw while every draw has its world matrix;
// once one with another world matrix joins, the positions are carried into world space here
// (row vectors times the matrix, as the device transforms them) and the batch is drawn under the
// identity. Only positions move: a batch is for draws that are neither lit nor fogged nor take
// texture coordinates from their positions, which alone would see the matrix.

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/d3d8/d3d8.h"

namespace VykD3D8 {

inline D3DMATRIX IdentityMatrix() {
    D3DMATRIX k;
    for (int i = 0; i < 4; ++i) k.m[i][i] = 1.0f;
    return k;
}

inline bool SameMatrix(const D3DMATRIX& a, const D3DMATRIX& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

// The i-th 16-bit index of an index buffer's bytes.
inline std::uint32_t Index16At(const std::uint8_t* pucIndices, std::uint32_t i) {
    std::uint16_t us;
    std::memcpy(&us, pucIndices + 2 * std::size_t(i), 2);
    return us;
}

class GLDrawBatch {
public:
    static constexpr std::uint32_t MAX_DRAW_VERTICES = 64;  // a draw over more vertices is drawn alone
    static constexpr std::uint32_t MAX_VERTICES = 16384;    // 16-bit indices; a full batch is drawn first

    bool Empty() const { return m_kIndices.empty(); }
    // Vertices of uiStride bytes, their position three floats at the start of each.
    void Begin(std::uint32_t uiStride, const D3DMATRIX& kWorld);
    // A triangle list of uiIndexCount vertices: the 16-bit indices (each plus uiFirst) into
    // pucVertices, or without indices the vertices from uiFirst on; every vertex named must lie
    // within uiVertexCount. False, with nothing added, when the batch cannot take the draw: too
    // many vertices, or a world matrix that is not affine while the batch's differs from it.
    bool Add(const std::uint8_t* pucVertices, std::uint32_t uiVertexCount, const std::uint8_t* pucIndices,
             std::uint32_t uiFirst, std::uint32_t uiIndexCount, const D3DMATRIX& kWorld);
    // The world matrix to draw the batch under.
    const D3DMATRIX& World() const { return m_kWorld; }
    const std::vector<std::uint8_t>& Vertices() const { return m_kVertices; }
    const std::vector<std::uint16_t>& Indices() const { return m_kIndices; }
    void Clear();

    // The span of vertices a draw names: the least and greatest vertex (uiFirst added).
    static void Span(const std::uint8_t* pucIndices, std::uint32_t uiFirst, std::uint32_t uiIndexCount,
                     std::uint32_t& uiLow, std::uint32_t& uiHigh);

private:
    void ToWorld(std::size_t uiFirstByte, const D3DMATRIX& kWorld);

    std::uint32_t m_uiStride = 0;
    D3DMATRIX m_kWorld;
    bool m_bWorldSpace = false;  // positions carried into world space; drawn under the identity
    std::vector<std::uint8_t> m_kVertices;
    std::vector<std::uint16_t> m_kIndices;
};

}  // namespace VykD3D8
