#pragma once
// Shared pieces of the geometry and render-state tests: class registration, saving and loading
// through memory, and small meshes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/scene/qm_geometry_classes.h"
#include "engine/scene/qm_stream.h"
#include "engine/scene/qm_tri_shape.h"
#include "engine/scene/qmf_bytes.h"

namespace QmTestSupport {

constexpr std::uint32_t V3_3_0_12 = 0x0303000C;
constexpr std::uint32_t V3_3_0_13 = 0x0303000D;
constexpr std::uint32_t V4_0_0_2 = 0x04000002;
constexpr std::uint32_t V4_1_0_4 = 0x04010004;
constexpr std::uint32_t V4_1_0_5 = 0x04010005;
constexpr std::uint32_t V4_1_0_6 = 0x04010006;
constexpr std::uint32_t V4_1_0_9 = 0x04010009;
constexpr std::uint32_t CURRENT = 0x0401000C;

// Registers the geometry and render-state classes once for the whole test program.
inline void EnsureRegistered() {
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    QmRegisterGeometryClasses();
    QmRegisterRenderStateClasses();
}

inline std::vector<unsigned char> SaveTops(std::initializer_list<QmObject*> kTops) {
    EnsureRegistered();
    QmStream kStream;
    for (QmObject* pkTop : kTops) kStream.InsertTopObject(pkTop);
    unsigned char* pucBuffer = nullptr;
    std::uint32_t uiSize = 0;
    EXPECT_TRUE(kStream.SaveToMemory(pucBuffer, uiSize));
    std::vector<unsigned char> kBytes(pucBuffer, pucBuffer + uiSize);
    delete[] pucBuffer;
    return kBytes;
}

// The first top object of a scene file in memory; null when the load failed.
inline QmRef<QmObject> LoadTop(const void* pData, std::size_t uiSize, std::uint32_t uiTop = 0) {
    EnsureRegistered();
    QmStream kStream;
    if (!kStream.LoadFromMemory(pData, static_cast<std::uint32_t>(uiSize))) return nullptr;
    return kStream.TopObjectAt(uiTop);
}
inline QmRef<QmObject> LoadTop(const std::vector<unsigned char>& kBytes, std::uint32_t uiTop = 0) {
    return LoadTop(kBytes.data(), kBytes.size(), uiTop);
}
inline QmRef<QmObject> LoadTop(const QmfBytes& kBytes, std::uint32_t uiTop = 0) {
    return LoadTop(kBytes.Data(), kBytes.Size(), uiTop);
}

template <class T>
T* NewArray(std::initializer_list<T> kValues) {
    T* p = new T[kValues.size()];
    std::copy(kValues.begin(), kValues.end(), p);
    return p;
}

// A triangle shape over the given positions and indices (no normals, colours or textures).
inline QmTriShape* MakeShape(std::initializer_list<QmPoint3> kVertices, std::initializer_list<std::uint16_t> kIndices) {
    return new QmTriShape(static_cast<std::uint16_t>(kVertices.size()), NewArray(kVertices), nullptr, nullptr, nullptr,
                          static_cast<std::uint16_t>(kIndices.size() / 3), NewArray(kIndices));
}

}  // namespace QmTestSupport
