// Scene-graph throughput: the update of a 10,000-node tree and the load of a large scene file,
// each next to a simple baseline of the same run (compare the per-iteration times).
//   SceneUpdate10k     vs  FlatTransformCompose10k: the same 10,000 transform products in a flat
//                          array, no tree walk, no bounds;
//   LoadLargeQmf       vs  CopyLargeQmfBytes: a plain copy of the same file bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/scene/qm_node.h"
#include "engine/scene/qm_stream.h"
#include "engine/scene/qm_tri_shape.h"

namespace {

// Times two engine operations, each paired with a loop that does only the unavoidable part of the
// same work. BuildTree and the flat array both draw their transforms from Placed, so the update
// and its baseline work on equal input. LargeQmf builds a scene, saves it to memory and keeps the
// bytes, which the load and copy benchmarks then share. Setup stays ahead of each timed loop, and
// the item or byte totals set after it turn the times into rates.
constexpr int BRANCHES = 100;
constexpr int LEAVES_PER_BRANCH = 99;  // 1 root + 100 branches + 9,900 leaves = 10,001 nodes

// A repeatable transform that varies with the index: i = 100 gives a turn of 0.1 radians and the
// translation (15, 0, 1). The same index gives the same result in the tree and in the flat array.
QmXform Placed(int i) {
    QmXform kXform;
    kXform.m_kRotate.MakeZRotation(0.001f * static_cast<float>(i));
    kXform.m_kTranslate = QmPoint3(static_cast<float>(i % 17), static_cast<float>(i % 5), 1.0f);
    return kXform;
}

// The index runs on through branches and leaves, so branch 0 takes 0, its leaves 1 to 99, and
// branch 1 takes 100, up to 9,999 for the last leaf. The root is given no transform of its own,
// and the nodes carry no geometry.
QmRef<QmNode> BuildTree() {
    QmRef<QmNode> spRoot = new QmNode;
    int iIndex = 0;
    for (int b = 0; b < BRANCHES; ++b) {
        QmNode* pkBranch = new QmNode;
        const QmXform kBranch = Placed(iIndex++);
        pkBranch->SetRotate(kBranch.m_kRotate);
        pkBranch->SetTranslate(kBranch.m_kTranslate);
        for (int l = 0; l < LEAVES_PER_BRANCH; ++l) {
            QmNode* pkLeaf = new QmNode;
            const QmXform kLeaf = Placed(iIndex++);
            pkLeaf->SetRotate(kLeaf.m_kRotate);
            pkLeaf->SetTranslate(kLeaf.m_kTranslate);
            pkBranch->AddChild(pkLeaf);
        }
        spRoot->AddChild(pkBranch);
    }
    return spRoot;
}

void SceneUpdate10k(benchmark::State& kState) {
    QmRef<QmNode> spRoot = BuildTree();
    float fTime = 0.0f;
    for (auto _ : kState) {
        // The time passed in moves on by a sixtieth of a second per iteration, as in a running 60
        // Hz loop.
        spRoot->UpdateBranch(fTime, true);
        fTime += 1.0f / 60.0f;
        benchmark::DoNotOptimize(spRoot->GetWorldBound());
    }
    kState.SetItemsProcessed(kState.iterations() * (1 + BRANCHES * (1 + LEAVES_PER_BRANCH)));
}
BENCHMARK(SceneUpdate10k);

void FlatTransformCompose10k(benchmark::State& kState) {
    // 100 * (1 + 99) = 10,000, one product for each node below the root; SceneUpdate10k counts the
    // root too and reports 10,001 items per iteration.
    const int iCount = BRANCHES * (1 + LEAVES_PER_BRANCH);
    std::vector<QmXform> kLocal(iCount), kWorld(iCount);
    for (int i = 0; i < iCount; ++i) kLocal[i] = Placed(i);
    const QmXform kParent = Placed(7);
    for (auto _ : kState) {
        for (int i = 0; i < iCount; ++i) kWorld[i] = kParent * kLocal[i];
        benchmark::DoNotOptimize(kWorld.data());
        // Makes the compiler treat the results as read, so the writes to kWorld can't be dropped.
        benchmark::ClobberMemory();
    }
    kState.SetItemsProcessed(kState.iterations() * iCount);
}
BENCHMARK(FlatTransformCompose10k);

// A scene of 2,000 small meshes under 20 nodes, written with the engine's own writer.
const std::vector<unsigned char>& LargeQmf() {
    // The lambda runs once, on the first call, and later callers get the same bytes. A failed save
    // is kept as well: the vector then stays empty and is not built again.
    static const std::vector<unsigned char> s_kBytes = [] {
        constexpr int GROUPS = 20;
        constexpr int MESHES = 100;
        constexpr std::uint16_t GRID = 8;  // 8 x 8 vertices, 98 triangles per mesh
        QmRef<QmNode> spRoot = new QmNode;
        for (int g = 0; g < GROUPS; ++g) {
            QmNode* pkGroup = new QmNode;
            for (int m = 0; m < MESHES; ++m) {
                const std::uint16_t usVertices = GRID * GRID;
                QmPoint3* pkVertices = new QmPoint3[usVertices];
                for (std::uint16_t i = 0; i < usVertices; ++i) {
                    pkVertices[i] = QmPoint3(static_cast<float>(i % GRID), static_cast<float>(i / GRID),
                                             0.01f * static_cast<float>(m));
                }
                // 2 * 7 * 7 = 98 triangles, so 294 indices, exactly what the 49 grid cells write
                // below at six each. A change to the loops or to GRID must keep the two in step.
                const std::uint16_t usTriangles = 2 * (GRID - 1) * (GRID - 1);
                std::uint16_t* pusIndices = new std::uint16_t[usTriangles * 3];
                std::uint16_t* pus = pusIndices;
                for (std::uint16_t y = 0; y + 1 < GRID; ++y) {
                    for (std::uint16_t x = 0; x + 1 < GRID; ++x) {
                        // Corners of one cell: a and b on row y, c and d on the row above. The
                        // first cell gives 0, 1, 8, 9 and so the triangles 0-1-8 and 1-9-8, both
                        // wound the same way; the last gives 54, 55, 62, 63, within the 64
                        // vertices.
                        const std::uint16_t a = static_cast<std::uint16_t>(y * GRID + x);
                        const std::uint16_t b = static_cast<std::uint16_t>(a + 1);
                        const std::uint16_t c = static_cast<std::uint16_t>(a + GRID);
                        const std::uint16_t d = static_cast<std::uint16_t>(c + 1);
                        *pus++ = a; *pus++ = b; *pus++ = c;
                        *pus++ = b; *pus++ = d; *pus++ = c;
                    }
                }
                QmTriShape* pkShape =
                    new QmTriShape(usVertices, pkVertices, nullptr, nullptr, nullptr, usTriangles, pusIndices);
                pkShape->SetTranslate(QmPoint3(static_cast<float>(m), static_cast<float>(g), 0.0f));
                pkGroup->AddChild(pkShape);
            }
            spRoot->AddChild(pkGroup);
        }
        QmStream kStream;
        kStream.InsertTopObject(spRoot);
        unsigned char* pucBuffer = nullptr;
        std::uint32_t uiSize = 0;
        if (!kStream.SaveToMemory(pucBuffer, uiSize)) return std::vector<unsigned char>();
        // The bytes are copied out before the buffer from SaveToMemory is released, which is left
        // to this caller.
        std::vector<unsigned char> kBytes(pucBuffer, pucBuffer + uiSize);
        delete[] pucBuffer;
        return kBytes;
    }();
    return s_kBytes;
}

void LoadLargeQmf(benchmark::State& kState) {
    const std::vector<unsigned char>& kBytes = LargeQmf();
    if (kBytes.empty()) {
        kState.SkipWithError("the scene could not be written");
        return;
    }
    for (auto _ : kState) {
        // A fresh stream per iteration means each load starts from nothing; creating and
        // destroying the stream are part of the measured time.
        QmStream kStream;
        const bool bLoaded = kStream.LoadFromMemory(kBytes.data(), static_cast<std::uint32_t>(kBytes.size()));
        if (!bLoaded) {
            kState.SkipWithError(QmStream::LastErrorText().c_str());
            return;
        }
        benchmark::DoNotOptimize(kStream.TopObjectAt(0));
    }
    kState.SetBytesProcessed(kState.iterations() * static_cast<std::int64_t>(kBytes.size()));
}
BENCHMARK(LoadLargeQmf)->Unit(benchmark::kMillisecond);

void CopyLargeQmfBytes(benchmark::State& kState) {
    const std::vector<unsigned char>& kBytes = LargeQmf();
    // Sized before the loop, so the baseline times the copy without an allocation.
    std::vector<unsigned char> kCopy(kBytes.size());
    for (auto _ : kState) {
        std::memcpy(kCopy.data(), kBytes.data(), kBytes.size());
        benchmark::DoNotOptimize(kCopy.data());
        benchmark::ClobberMemory();
    }
    kState.SetBytesProcessed(kState.iterations() * static_cast<std::int64_t>(kBytes.size()));
}
BENCHMARK(CopyLargeQmfBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
