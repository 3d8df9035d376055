// QmTriShape: mesh clean-up in place (degenerate triangles, welding, compaction).

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/scene/qm_skin_data.h"
#include "engine/scene/qm_skin_instance.h"
#include "engine/scene/qm_tri_shape.h"

namespace {
// These limits apply to squared lengths, so 1e-30 stands for an edge 1e-15 long.
constexpr float MIN_EDGE_SQR = 1e-30f;    // shorter squared edges make a degenerate triangle
// A squared ratio of 1e-7 means one edge is about 3162 times as long as the other: edges of 1 and
// 4000 give 1 / 16000000 = 6.25e-8 and are refused.
constexpr float MIN_RATIO = 1e-7f;        // squared edge ratio below this, or above 1/this, is too thin
constexpr float MAX_RATIO = 1e7f;
constexpr float MIN_SQR_SINE = 1e-7f;     // squared sine of the angle at the first corner

// Folds the result of memcmp to -1, 0 or 1. The order is by raw bytes, not by numeric value, so
// 0.0f and -0.0f count as different, but any two bit patterns still have a fixed order, which
// std::sort needs.
int CompareBytes(const void* pA, const void* pB, std::size_t uiBytes) {
    const int i = std::memcmp(pA, pB, uiBytes);
    return i < 0 ? -1 : (i > 0 ? 1 : 0);
}
}  // namespace

// Needs shape data with a triangle list and an index inside that list; neither is checked here.
// Without vertices the answer is false for every triangle, so RemoveDegenerateTriangles then
// empties the list.
bool QmTriShape::IsTriangleWellFormed(std::uint16_t usTriangle) const {
    const QmTriShapeData* pkData = ShapeData();
    std::uint16_t usA, usB, usC;
    pkData->GetTriangleIndices(usTriangle, usA, usB, usC);
    const QmPoint3* pkV = pkData->GetVertices();
    if (!pkV || usA == usB || usB == usC || usA == usC) return false;
    const QmPoint3 kAB = pkV[usB] - pkV[usA];
    const QmPoint3 kAC = pkV[usC] - pkV[usA];
    const float fL1 = kAB.SqrLength();
    const float fL2 = kAC.SqrLength();
    const float fL3 = (pkV[usC] - pkV[usB]).SqrLength();
    // Runs before the division below, so fL2 cannot be zero there.
    if (fL1 < MIN_EDGE_SQR || fL2 < MIN_EDGE_SQR || fL3 < MIN_EDGE_SQR) return false;
    const float fRatio = fL1 / fL2;
    if (fRatio < MIN_RATIO || fRatio > MAX_RATIO) return false;
    const float fCross = kAB.Cross(kAC).SqrLength();
    // The squared cross product equals fL1 * fL2 * sine squared, so this compares the angle at the
    // first corner without a root or a division. With AB = (1, 0, 0) and AC = (1, 0.0001, 0) the
    // cross product squares to 1e-8, below the limit of 1e-7, and the triangle is refused; with
    // 0.001 it is 1e-6 and passes.
    return !(fL1 * fL2 * MIN_SQR_SINE > fCross);
}

// Returns true when no triangle is left, or when there is no data at all. Vertices stay where they
// are, even those that no triangle uses any more; CompactVertices drops them.
bool QmTriShape::RemoveDegenerateTriangles() {
    QmTriShapeData* pkData = ShapeData();
    if (!pkData) return true;
    const std::uint16_t usCount = pkData->GetTriangleCount();
    const std::uint16_t* pusList = pkData->GetTriList();
    std::vector<std::uint16_t> kKept;
    kKept.reserve(3u * usCount);
    for (std::uint32_t t = 0; t < usCount; ++t) {
        if (!IsTriangleWellFormed(static_cast<std::uint16_t>(t))) continue;
        kKept.insert(kKept.end(), pusList + 3 * t, pusList + 3 * t + 3);
    }
    const std::uint16_t usKept = static_cast<std::uint16_t>(kKept.size() / 3);
    // The list is replaced only if something was dropped. Three triangles with a bad middle one
    // leave six indices in kKept, so usKept is 2.
    if (usKept != usCount) {
        // The copy must come from new[], because the data takes it over and releases it with
        // delete[]. The old list, which pusList points to, is freed by SetTriangles.
        std::uint16_t* pusNew = usKept ? new std::uint16_t[kKept.size()] : nullptr;
        if (pusNew) std::memcpy(pusNew, kKept.data(), kKept.size() * sizeof(std::uint16_t));
        pkData->SetTriangles(usKept, pusNew);
    }
    return usKept == 0;
}

// Mask bits pick what is compared: 1 positions, 2 normals, 4 colours, 8 every texture set. The
// first difference decides, and an array the mesh lacks is skipped, so 0 means equal in all the
// chosen arrays that exist.
int QmTriShape::CompareVertices(std::uint16_t usA, std::uint16_t usB, std::uint32_t uiMask) const {
    const QmTriShapeData* pkData = ShapeData();
    int iResult = 0;
    if ((uiMask & 1) && pkData->GetVertices()) {
        iResult = CompareBytes(&pkData->GetVertices()[usA], &pkData->GetVertices()[usB], sizeof(QmPoint3));
        if (iResult) return iResult;
    }
    if ((uiMask & 2) && pkData->GetNormals()) {
        iResult = CompareBytes(&pkData->GetNormals()[usA], &pkData->GetNormals()[usB], sizeof(QmPoint3));
        if (iResult) return iResult;
    }
    if ((uiMask & 4) && pkData->GetColors()) {
        iResult = CompareBytes(&pkData->GetColors()[usA], &pkData->GetColors()[usB], sizeof(QmRGBA));
        if (iResult) return iResult;
    }
    if ((uiMask & 8) && pkData->GetTextures()) {
        for (std::uint16_t s = 0; s < pkData->GetTextureSets(); ++s) {
            const QmPoint2D* pkSet = pkData->TextureSet(s);
            iResult = CompareBytes(&pkSet[usA], &pkSet[usB], sizeof(QmPoint2D));
            if (iResult) return iResult;
        }
    }
    return 0;
}

// Hands back two arrays that the caller frees with delete[]. The first lists vertices in sorted
// order, the second is its inverse: a sorted order of {2, 0, 1} gives ranks {1, 2, 0}. Both have
// at least one element, even for an empty mesh.
void QmTriShape::SortVertexOrder(std::uint32_t uiMask, std::uint16_t** ppusSorted, std::uint16_t** ppusRank) const {
    const std::uint16_t usCount = ShapeData()->GetVertexCount();
    std::uint16_t* pusSorted = new std::uint16_t[usCount ? usCount : 1];
    std::uint16_t* pusRank = new std::uint16_t[usCount ? usCount : 1];
    for (std::uint32_t i = 0; i < usCount; ++i) pusSorted[i] = static_cast<std::uint16_t>(i);
    // std::sort is not stable, so the order of vertices within a run of equals is unspecified.
    std::sort(pusSorted, pusSorted + usCount, [this, uiMask](std::uint16_t usA, std::uint16_t usB) {
        return CompareVertices(usA, usB, uiMask) < 0;
    });
    for (std::uint32_t j = 0; j < usCount; ++j) pusRank[pusSorted[j]] = static_cast<std::uint16_t>(j);
    *ppusSorted = pusSorted;
    *ppusRank = pusRank;
}

// With sorted order {2, 0, 1} and vertices 2 and 0 identical, the order becomes {2, 2, 1}; index 0
// has rank 1 and so turns into 2. Vertex 0 is then unreferenced and CompactVertices removes it.
// Without data *ppusNewToOld is left untouched.
void QmTriShape::WeldVertices(std::uint16_t** ppusNewToOld) {
    QmTriShapeData* pkData = ShapeData();
    if (!pkData) return;
    std::uint16_t* pusSorted = nullptr;
    std::uint16_t* pusRank = nullptr;
    SortVertexOrder(0xFF, &pusSorted, &pusRank);
    // Every run of identical vertices maps to the run's first member.
    for (std::uint32_t j = 1; j < pkData->GetVertexCount(); ++j) {
        // The previous entry may already have been replaced, but by an identical vertex, so the
        // comparison still holds and the first member spreads down the run.
        if (CompareVertices(pusSorted[j], pusSorted[j - 1], 0xFF) == 0) pusSorted[j] = pusSorted[j - 1];
    }
    std::uint16_t* pusList = pkData->GetTriList();
    for (std::uint32_t k = 0; k < pkData->GetTriListLength(); ++k) pusList[k] = pusSorted[pusRank[pusList[k]]];
    delete[] pusSorted;
    delete[] pusRank;
    CompactVertices(ppusNewToOld);
}

// Numbers vertices by first use in the triangle list and drops the rest. With five vertices and
// the list {4, 1, 3, 4, 3, 0}, the list becomes {0, 1, 2, 0, 2, 3}, vertex 2 keeps -1, and the
// new-to-old array is {4, 1, 3, 0}. The indices must lie below the vertex count, as they address
// kMap directly.
void QmTriShape::CompactVertices(std::uint16_t** ppusNewToOld) {
    QmTriShapeData* pkData = ShapeData();
    if (!pkData) return;
    const std::uint16_t usOld = pkData->GetVertexCount();
    std::vector<std::int32_t> kMap(usOld, -1);
    std::int32_t iNext = 0;
    std::uint16_t* pusList = pkData->GetTriList();
    for (std::uint32_t k = 0; k < pkData->GetTriListLength(); ++k) {
        std::int32_t& iEntry = kMap[pusList[k]];
        if (iEntry == -1) iEntry = iNext++;
        pusList[k] = static_cast<std::uint16_t>(iEntry);
    }
    if (ppusNewToOld) {
        // The caller owns this array and frees it with delete[].
        std::uint16_t* pusNewToOld = new std::uint16_t[iNext ? iNext : 1];
        for (std::uint32_t i = 0; i < usOld; ++i) {
            if (kMap[i] != -1) pusNewToOld[kMap[i]] = static_cast<std::uint16_t>(i);
        }
        *ppusNewToOld = pusNewToOld;
    }
    RemapVertices(static_cast<std::uint16_t>(iNext), kMap.data());
    // The skin data gets the same map as the mesh, so both follow one numbering.
    if (QmSkinInstance* pkSkin = GetSkinInstance()) {
        if (QmSkinData* pkSkinData = pkSkin->GetSkinData()) pkSkinData->RemapVertexIndices(kMap.data(), usOld);
    }
}

// The map needs one entry for each old vertex; entries that are negative or not below usNewCount
// drop the vertex.
void QmTriShape::RemapVertices(std::uint16_t usNewCount, const std::int32_t* piMap) {
    QmTriShapeData* pkData = ShapeData();
    if (!pkData) return;
    const std::uint16_t usOld = pkData->GetVertexCount();
    const std::uint16_t usSets = pkData->GetTextureSets();
    const QmPoint3* pkOldV = pkData->GetVertices();
    const QmPoint3* pkOldN = pkData->GetNormals();
    const QmRGBA* pkOldC = pkData->GetColors();
    const QmPoint2D* pkOldT = pkData->GetTextures();
    // Keeps every array at one element or more when no vertex survives.
    const std::size_t uiNew = usNewCount ? usNewCount : 1;
    QmPoint3* pkV = new QmPoint3[uiNew];
    QmPoint3* pkN = pkOldN ? new QmPoint3[uiNew] : nullptr;
    QmRGBA* pkC = pkOldC ? new QmRGBA[uiNew]() : nullptr;
    QmPoint2D* pkT = (pkOldT && usSets) ? new QmPoint2D[uiNew * usSets] : nullptr;
    for (std::uint32_t i = 0; i < usOld; ++i) {
        const std::int32_t iTo = piMap[i];
        if (iTo < 0 || iTo >= usNewCount) continue;
        if (pkOldV) pkV[iTo] = pkOldV[i];
        if (pkN) pkN[iTo] = pkOldN[i];
        if (pkC) pkC[iTo] = pkOldC[i];
        for (std::uint32_t s = 0; pkT && s < usSets; ++s) {
            // Texture sets lie one after another, each as long as the vertex count, so the stride
            // changes with the count. Going from 4 vertices to 3, old vertex 2 of set 1 sits at 1
            // * 4 + 2 = 6 and, if mapped to 1, moves to 1 * 3 + 1 = 4.
            pkT[s * static_cast<std::size_t>(usNewCount) + iTo] = pkOldT[s * static_cast<std::size_t>(usOld) + i];
        }
    }
    // Comes after the copy loop, which still reads the old arrays.
    pkData->ReplaceData(usNewCount, pkV, pkN, pkC, pkT);
    pkData->SetTextureSetCount(pkT ? usSets : 0);
}
