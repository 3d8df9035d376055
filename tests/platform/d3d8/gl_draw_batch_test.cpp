#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/d3d8/gl_draw_batch.h"

namespace {

using VykD3D8::GLDrawBatch;

// A vertex of position and colour, 16 bytes.
struct Vertex {
    float x, y, z;
    std::uint32_t uiColor;
};

D3DMATRIX Translation(float x, float y, float fScale = 1.0f) {
    D3DMATRIX k;
    for (int i = 0; i < 3; ++i) k.m[i][i] = fScale;
    k.m[3][0] = x;
    k.m[3][1] = y;
    k.m[3][3] = 1.0f;
    return k;
}

const std::uint8_t* Bytes(const std::vector<Vertex>& kVertices) {
    return reinterpret_cast<const std::uint8_t*>(kVertices.data());
}

std::vector<Vertex> VerticesOf(const GLDrawBatch& kBatch) {
    std::vector<Vertex> kOut(kBatch.Vertices().size() / sizeof(Vertex));
    std::memcpy(kOut.data(), kBatch.Vertices().data(), kBatch.Vertices().size());
    return kOut;
}

// A quad's two triangles over vertices 0..3 of a buffer that holds a stale vertex first.
const std::vector<Vertex> kQuad = {{9, 9, 9, 0}, {0, 0, 1, 1}, {2, 0, 1, 2}, {0, 2, 1, 3}, {2, 2, 1, 4}};
const std::uint16_t ausQuad[6] = {0, 1, 2, 2, 1, 3};

// Draws under one world matrix keep their vertices as they are and are drawn under that matrix;
// only the vertices a draw names are taken, its indices moved to where they landed.
TEST(GLDrawBatch, DrawsOfOneWorldKeepTheirVerticesAndNumberThemOnFromTheLast) {
    GLDrawBatch kBatch;
    const D3DMATRIX kWorld = Translation(5, 7);
    kBatch.Begin(sizeof(Vertex), kWorld);
    const auto* pucIndices = reinterpret_cast<const std::uint8_t*>(ausQuad);
    ASSERT_TRUE(kBatch.Add(Bytes(kQuad), 5, pucIndices, 1, 6, kWorld));
    ASSERT_TRUE(kBatch.Add(Bytes(kQuad), 5, nullptr, 2, 3, kWorld));  // vertices 2, 3, 4 without indices
    EXPECT_EQ(std::memcmp(&kBatch.World(), &kWorld, sizeof(kWorld)), 0);
    const std::vector<Vertex> kGot = VerticesOf(kBatch);
    ASSERT_EQ(kGot.size(), 7u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(kGot[i].uiColor, std::uint32_t(i + 1));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(kGot[4 + i].uiColor, std::uint32_t(i + 2));
    EXPECT_EQ(kGot[2].x, 0.0f);
    EXPECT_EQ(kGot[2].y, 2.0f) << "positions untouched";
    EXPECT_EQ(kBatch.Indices(), (std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3, 4, 5, 6}));
}

// Once a draw of another world matrix joins, every position is carried into world space by its
// own draw's matrix and the batch is drawn under the identity.
TEST(GLDrawBatch, ADrawOfAnotherWorldCarriesEveryPositionIntoWorldSpace) {
    GLDrawBatch kBatch;
    kBatch.Begin(sizeof(Vertex), Translation(5, 7));
    ASSERT_TRUE(kBatch.Add(Bytes(kQuad), 5, nullptr, 1, 3, Translation(5, 7)));
    ASSERT_TRUE(kBatch.Add(Bytes(kQuad), 5, nullptr, 2, 3, Translation(-1, 0.5f, 2)));
    ASSERT_TRUE(kBatch.Add(Bytes(kQuad), 5, nullptr, 1, 3, Translation(5, 7)));
    D3DMATRIX kIdentity = Translation(0, 0);
    EXPECT_EQ(std::memcmp(&kBatch.World(), &kIdentity, sizeof(kIdentity)), 0);
    const std::vector<Vertex> kGot = VerticesOf(kBatch);
    ASSERT_EQ(kGot.size(), 9u);
    const float afExpected[9][3] = {{5, 7, 1},  {7, 7, 1},  {5, 9, 1},     // first draw, moved by (5, 7)
                                    {3, 0.5f, 2}, {-1, 4.5f, 2}, {3, 4.5f, 2},  // scaled by 2, moved by (-1, 0.5)
                                    {5, 7, 1},  {7, 7, 1},  {5, 9, 1}};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kGot[i].x, afExpected[i][0]);
        EXPECT_EQ(kGot[i].y, afExpected[i][1]);
        EXPECT_EQ(kGot[i].z, afExpected[i][2]);
        EXPECT_NE(kGot[i].uiColor, 0u) << "the colour stays";
    }
}

// What the batch turns away leaves it as it was.
TEST(GLDrawBatch, RefusesDrawsItCannotTakeAndKeepsWhatItHolds) {
    std::vector<Vertex> kMany(GLDrawBatch::MAX_DRAW_VERTICES + 1, Vertex{1, 1, 1, 7});
    D3DMATRIX kProjective = Translation(0, 0);
    kProjective.m[2][3] = 1.0f;
    struct Case {
        const char* pcName;
        std::uint32_t uiVertexCount, uiFirst, uiCount;
        D3DMATRIX kWorld;
    };
    const Case akCases[] = {
        {"more vertices than a batched draw may have", std::uint32_t(kMany.size()), 0, std::uint32_t(kMany.size()),
         Translation(0, 0)},
        {"a vertex past the buffer", 4, 2, 3, Translation(0, 0)},
        {"a projective world matrix beside another", std::uint32_t(kMany.size()), 0, 3, kProjective},
    };
    for (const Case& c : akCases) {
        SCOPED_TRACE(c.pcName);
        GLDrawBatch kBatch;
        kBatch.Begin(sizeof(Vertex), Translation(0, 0));
        ASSERT_TRUE(kBatch.Add(Bytes(kMany), std::uint32_t(kMany.size()), nullptr, 0, 3, Translation(0, 0)));
        EXPECT_FALSE(kBatch.Add(Bytes(kMany), c.uiVertexCount, nullptr, c.uiFirst, c.uiCount, c.kWorld));
        EXPECT_EQ(kBatch.Vertices().size(), 3 * sizeof(Vertex));
        EXPECT_EQ(kBatch.Indices().size(), 3u);
    }
}

}  // namespace
