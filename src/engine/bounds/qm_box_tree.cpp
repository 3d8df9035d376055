// Oriented-box tree: build, transform bookkeeping and the overlap, contact and pick traversals.
#include "engine/bounds/qm_box_tree.h"

#include <vector>

#include "engine/scene/qm_matrix3x3.h"
#include "engine/bounds/qm_volume_tests_local.h"

using namespace QmVolumeTestsLocal;

namespace {


// Build-time view of the mesh: areas and centroids per triangle, and corner access.
struct MeshView {
    // The index and vertex arrays are borrowed from the caller. Boxes are fitted to pkModel, while
    // pkWorld only supplies the addresses that leaves keep.
    const std::uint16_t* pusIndices;
    const QmPoint3* pkModel;
    QmPoint3* pkWorld;
    // Both arrays stay empty for a mesh of one triangle, which goes straight to MakeLeaf and needs
    // neither.
    std::vector<float> kAreas;
    std::vector<QmPoint3> kCentroids;

    // Positions are 32-bit: 3 k overflows 16 bits past 21,845 triangles.
    const QmPoint3& Corner(std::uint32_t k, int i) const { return pkModel[pusIndices[3u * k + i]]; }
};

// Axes run along the first edge, across it in the plane, and along the normal. Each axis gets half
// the spread of the corner projections as extent, and the centre shifts from the centroid to the
// middle of that spread. Corners (0,0,0), (3,0,0), (0,3,0) have centroid (1,1,0); on the first
// axis they project to -1, 2, -1, so the extent is 1.5 and the centre moves by 0.5 to x = 1.5. The
// normal extent is 0.
void FitBoxToTriangle(QmTreeBox& kBox, const QmPoint3& p0, const QmPoint3& p1, const QmPoint3& p2) {
    const QmPoint3 c = (p0 + p1 + p2) * kThird;
    QmPoint3 a0 = p1 - p0;
    const float fLength0 = a0.Length();
    // An edge too short to normalise gives a zero axis instead of a division by almost nothing;
    // every projection on it is 0, so its extent is 0 too.
    a0 = fLength0 > kShortVector ? a0 / fLength0 : QmPoint3::Zero;
    const QmPoint3 w = p2 - p0;
    QmPoint3 a1 = w - a0 * w.Dot(a0);
    const float fLength1 = a1.Length();
    a1 = fLength1 > kShortVector ? a1 / fLength1 : QmPoint3::Zero;
    const QmPoint3 aAxis[3] = {a0, a1, a0.Cross(a1)};
    const QmPoint3* apCorner[3] = {&p0, &p1, &p2};
    QmPoint3 kCenter = c;
    for (int k = 0; k < 3; k++) {
        float fMin = 0.0f, fMax = 0.0f;
        for (const QmPoint3* p : apCorner) {
            const float u = (*p - c).Dot(aAxis[k]);
            if (u < fMin) fMin = u;
            if (u > fMax) fMax = u;
        }
        kBox.m_akAxis[k] = aAxis[k];
        kBox.m_afExtent[k] = (fMax - fMin) * 0.5f;
        kCenter += aAxis[k] * ((fMax + fMin) * 0.5f);
    }
    kBox.m_kCenter = kCenter;
}

// Box of a range of triangles along the principal axes of their area-weighted corners and
// centroids. A range of no area weighs its triangles equally, so the fit stays finite.
void FitBoxToRange(QmTreeBox& kBox, const MeshView& kMesh, const std::uint32_t* puiList, int lo,
                   int hi) {
    float fTotal = 0.0f;
    for (int j = lo; j <= hi; j++) fTotal += kMesh.kAreas[puiList[j]];
    // The negated comparison also chooses equal weights when the sum is NaN, which a plain test
    // for zero would miss.
    const bool bEqualWeights = !(fTotal > 0.0f);
    if (bEqualWeights) fTotal = static_cast<float>(hi - lo + 1);
    auto weight = [&](std::uint32_t k) { return bEqualWeights ? 1.0f : kMesh.kAreas[k]; };

    QmPoint3 m;
    for (int j = lo; j <= hi; j++) m += kMesh.kCentroids[puiList[j]] * weight(puiList[j]);
    m /= fTotal;
    QmMatrix3x3 kCov = QmMatrix3x3::Zero;
    // Accumulates second moments of four points per triangle. Their mean is the triangle's
    // centroid, so m is the mean of the whole sample and subtracting m[r] * m[c] below leaves the
    // covariance; the 0.25 averages the four points.
    for (int j = lo; j <= hi; j++) {
        const std::uint32_t k = puiList[j];
        const QmPoint3 aPoint[4] = {kMesh.Corner(k, 0), kMesh.Corner(k, 1), kMesh.Corner(k, 2),
                                    kMesh.kCentroids[k]};
        for (int r = 0; r < 3; r++) {
            for (int c = 0; c < 3; c++) {
                float fSum = 0.0f;
                for (const QmPoint3& p : aPoint) fSum += p[r] * p[c];
                kCov(r, c) += weight(k) * fSum;
            }
        }
    }
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) kCov(r, c) = kCov(r, c) * (0.25f / fTotal) - m[r] * m[c];
    }
    float afValues[3];
    QmMatrix3x3 kVectors;
    kCov.SymmetricEigen(afValues, kVectors);
    QmPoint3 kCenter = m;
    for (int a = 0; a < 3; a++) {
        kBox.m_akAxis[a] = kVectors.GetColumn(a);
        // Starting both limits at 0 loses nothing: m is a weighted mean of the triangles, so the
        // corner projections relative to it lie on both sides of 0 or on it.
        float fMin = 0.0f, fMax = 0.0f;
        for (int j = lo; j <= hi; j++) {
            for (int i = 0; i < 3; i++) {
                const float u = (kMesh.Corner(puiList[j], i) - m).Dot(kBox.m_akAxis[a]);
                if (u < fMin) fMin = u;
                if (u > fMax) fMax = u;
            }
        }
        kBox.m_afExtent[a] = (fMax - fMin) * 0.5f;
        kCenter += kBox.m_akAxis[a] * ((fMax + fMin) * 0.5f);
    }
    kBox.m_kCenter = kCenter;
}

// Splits list[lo..hi] into scratch[lo..q] and scratch[r..hi] by the first box axis that puts
// centroids on both sides of the box centre; else at the middle position.
void SplitRange(const QmTreeBox& kBox, const MeshView& kMesh, const std::uint32_t* puiList,
                std::uint32_t* puiScratch, int lo, int hi, int* piQ, int* piR) {
    const int mid = (lo + hi) / 2;
    for (int a = 0; a < 3; a++) {
        int q = lo - 1, r = hi + 1;
        for (int j = lo; j <= hi; j++) {
            const std::uint32_t t = puiList[j];
            const float x = (kMesh.kCentroids[t] - kBox.m_kCenter).Dot(kBox.m_akAxis[a]);
            // Centroids exactly on the dividing plane are shared out by list position, so
            // coinciding ones still separate. With four at the centre and lo = 0, hi = 3, mid is
            // 1: positions 0 and 1 go left, 2 and 3 right, giving q = 1 and r = 2.
            if (x > 0.0f || (x == 0.0f && j <= mid)) {
                puiScratch[++q] = t;
            } else {
                puiScratch[--r] = t;
            }
        }
        // q grows up from lo and r down from hi, so they end adjacent and fill the range exactly.
        // An axis that leaves one side empty is dropped, and the next one overwrites the scratch
        // range.
        if (q >= lo && r <= hi) {
            *piQ = q;
            *piR = r;
            return;
        }
    }
    // Callers pass lo < hi, so cutting at mid leaves at least one triangle on each side and the
    // recursion always shrinks.
    for (int j = lo; j <= hi; j++) puiScratch[j] = puiList[j];
    *piQ = mid;
    *piR = mid + 1;
}

// The box is fitted to model corners, but the vertex pointers go into the world array, so triangle
// tests see whatever positions the caller last wrote there.
QmBoxTreeLeaf* MakeLeaf(const MeshView& kMesh, std::uint32_t k, const QmBoxTree* pkTree) {
    auto* pkLeaf = new QmBoxTreeLeaf;
    for (int i = 0; i < 3; i++) pkLeaf->m_apkVertex[i] = &kMesh.pkWorld[kMesh.pusIndices[3u * k + i]];
    FitBoxToTriangle(pkLeaf->m_kBox, kMesh.Corner(k, 0), kMesh.Corner(k, 1), kMesh.Corner(k, 2));
    pkLeaf->m_kBox.m_pkTree = pkTree;
    // An identity world box matches the new node's stamp of 0 and the tree's initial version of 0,
    // so it counts as current until the first SetTransform that changes something.
    pkLeaf->m_kBox.TransformToWorld(QmXform());
    return pkLeaf;
}

// Requires lo < hi; single triangles become leaves in the caller instead. Children are attached
// before they are filled, so the parent owns them throughout.
void BuildNode(QmBoxTreeNode* pkNode, const MeshView& kMesh, std::uint32_t* puiList,
               std::uint32_t* puiScratch, int lo, int hi, int iLeafSize, const QmBoxTree* pkTree) {
    FitBoxToRange(pkNode->m_kBox, kMesh, puiList, lo, hi);
    pkNode->m_kBox.m_pkTree = pkTree;
    pkNode->m_kBox.TransformToWorld(QmXform());
    // With iLeafSize 4, a range of four triangles has span 3 and stays one childless box, while
    // five are split. Such a node keeps no triangle references, so queries can answer for it only
    // by its box.
    if (hi - lo < iLeafSize) {
        return;
    }
    int q, r;
    SplitRange(pkNode->m_kBox, kMesh, puiList, puiScratch, lo, hi, &q, &r);
    // The two lists swap roles at each level.
    if (lo < q) {
        pkNode->m_pkLeft = new QmBoxTreeNode;
        BuildNode(pkNode->m_pkLeft, kMesh, puiScratch, puiList, lo, q, iLeafSize, pkTree);
    } else {
        pkNode->m_pkLeft = MakeLeaf(kMesh, puiScratch[lo], pkTree);
    }
    // Building the left side touched only positions lo to q of both lists, so the right range in
    // puiScratch is still as SplitRange left it.
    if (r < hi) {
        pkNode->m_pkRight = new QmBoxTreeNode;
        BuildNode(pkNode->m_pkRight, kMesh, puiScratch, puiList, r, hi, iLeafSize, pkTree);
    } else {
        pkNode->m_pkRight = MakeLeaf(kMesh, puiScratch[hi], pkTree);
    }
}

}  // namespace

// --- Tree ---

QmBoxTree::QmBoxTree(std::uint32_t uiTriangleCount, const std::uint16_t* pusIndices,
                     const QmPoint3* pkModelVertices, QmPoint3* pkWorldVertices, int iLeafSize) {
    if (uiTriangleCount == 0 || !pusIndices || !pkModelVertices || !pkWorldVertices) {
        return;
    }
    MeshView kMesh{pusIndices, pkModelVertices, pkWorldVertices, {}, {}};
    if (uiTriangleCount == 1) {
        m_pkRoot = MakeLeaf(kMesh, 0, this);
        return;
    }
    kMesh.kAreas.resize(uiTriangleCount);
    kMesh.kCentroids.resize(uiTriangleCount);
    for (std::uint32_t k = 0; k < uiTriangleCount; k++) {
        const QmPoint3 &p0 = kMesh.Corner(k, 0), &p1 = kMesh.Corner(k, 1), &p2 = kMesh.Corner(k, 2);
        kMesh.kAreas[k] = 0.5f * (p1 - p0).Cross(p2 - p0).Length();
        kMesh.kCentroids[k] = (p0 + p1 + p2) * kThird;
    }
    std::vector<std::uint32_t> kList(uiTriangleCount), kScratch(uiTriangleCount);
    for (std::uint32_t k = 0; k < uiTriangleCount; k++) kList[k] = k;
    m_pkRoot = new QmBoxTreeNode;
    BuildNode(m_pkRoot, kMesh, kList.data(), kScratch.data(), 0,
              static_cast<int>(uiTriangleCount) - 1, iLeafSize, this);
}

// Node destructors delete their children in turn, so this frees the whole tree; a null root is
// fine.
QmBoxTree::~QmBoxTree() { delete m_pkRoot; }

// Only the version changes here. Nodes notice the mismatch with their stamp when a query next
// reaches them.
void QmBoxTree::SetTransform(const QmXform& kWorld) {
    if (kWorld != m_kTransform) {
        m_kTransform = kWorld;
        m_bTransformPending = true;
        m_uiTransformVersion++;
    }
}

bool QmBoxTree::TestOverlap(QmBoxTree* pkOther, int iDepthA, int iDepthB) {
    if (pkOther == this || !pkOther || !m_pkRoot || !pkOther->m_pkRoot) {
        return false;
    }
    for (QmBoxTree* pkTree : {pkOther, this}) {
        // Refreshes the root alone and stamps it, so the node test finds it current; deeper nodes
        // catch up when the descent visits them.
        if (pkTree->m_bTransformPending) {
            pkTree->m_bTransformPending = false;
            pkTree->m_pkRoot->m_kBox.TransformToWorld(pkTree->m_kTransform);
            pkTree->m_pkRoot->m_uiStamp = pkTree->m_uiTransformVersion;
        }
    }
    return m_pkRoot->TestOverlap(pkOther->m_pkRoot, iDepthA, iDepthB);
}

int QmBoxTree::FindContacts(QmBoxTree* pkOther, QmContactQuery kQuery, int iDepthA, int iDepthB) {
    if (pkOther == this || !pkOther || !m_pkRoot || !pkOther->m_pkRoot || !kQuery.pkWorldA ||
        !kQuery.pkWorldB || !kQuery.pfnSink) {
        return 0;
    }
    // Boxes are recomputed from the query's transforms only when these versions differ from the
    // stamps, so pkWorldA and pkWorldB must be the same transforms that were given to
    // SetTransform.
    kQuery.uiVersionA = m_uiTransformVersion;
    kQuery.uiVersionB = pkOther->m_uiTransformVersion;
    return m_pkRoot->FindContacts(pkOther->m_pkRoot, kQuery, iDepthA, iDepthB);
}

// Unlike FindContacts, this uses the caller's uiVersion as it stands, so it has to belong to the
// transform in pkWorld. Hits are reported through pbHit, not the return value.
int QmBoxTree::Pick(QmPickQuery kQuery) {
    if (m_pkRoot && kQuery.pkWorld && kQuery.pfnLeaf && kQuery.pbHit) {
        m_pkRoot->Pick(kQuery);
    }
    return 0;
}

// --- Nodes ---

QmBoxTreeNode::~QmBoxTreeNode() {
    delete m_pkLeft;
    delete m_pkRight;
}

// The stamp is shared by overlap, contact and pick queries, so whichever reaches the node first
// pays for the transform.
void QmBoxTreeNode::UpdateWorld(const QmXform& kXform, std::uint32_t uiVersion) {
    if (m_uiStamp != uiVersion) {
        m_kBox.TransformToWorld(kXform);
        m_uiStamp = uiVersion;
    }
}

namespace {

// The overlap test brings nodes up to date with each tree's stored transform.
void UpdateFromTree(QmBoxTreeNode* pkNode) {
    const QmBoxTree* pkTree = pkNode->m_kBox.m_pkTree;
    pkNode->UpdateWorld(pkTree->m_kTransform, pkTree->m_uiTransformVersion);
}

}  // namespace

bool QmBoxTreeNode::TestOverlap(QmBoxTreeNode* pkOther, int a, int b) {
    if (!pkOther) return false;
    UpdateFromTree(this);
    UpdateFromTree(pkOther);
    if (!m_kBox.OverlapsDuringStep(pkOther->m_kBox)) return false;
    // Reaching depth 0 on either side accepts the box overlap as the answer. A negative depth
    // never counts down to 0, so the descent then runs to the leaves.
    if (a == 0 || b == 0 || m_pkLeft == nullptr) return true;
    // A childless partner has nothing to descend into, so only this side goes down and b is kept.
    if (pkOther->CountsAsLeaf()) {
        return m_pkLeft->TestOverlap(pkOther, a - 1, b) || m_pkRight->TestOverlap(pkOther, a - 1, b);
    }
    return m_pkLeft->TestOverlap(pkOther->m_pkLeft, a - 1, b - 1) ||
           m_pkLeft->TestOverlap(pkOther->m_pkRight, a - 1, b - 1) ||
           m_pkRight->TestOverlap(pkOther->m_pkLeft, a - 1, b - 1) ||
           m_pkRight->TestOverlap(pkOther->m_pkRight, a - 1, b - 1);
}

bool QmBoxTreeLeaf::TestOverlap(QmBoxTreeNode* pkOther, int a, int b) {
    if (!pkOther) return false;
    UpdateFromTree(this);
    UpdateFromTree(pkOther);
    if (!m_kBox.OverlapsDuringStep(pkOther->m_kBox)) return false;
    // This side cannot descend, so a is ignored and only b limits the walk down the other tree.
    if (pkOther->CountsAsLeaf() || b == 0) return true;
    return TestOverlap(pkOther->m_pkLeft, a, b - 1) || TestOverlap(pkOther->m_pkRight, a, b - 1);
}

int QmBoxTreeNode::ReportBoxContact(QmBoxTreeNode* pkOther, const QmContactQuery& kQuery) {
    QmCollisionRecord kRecord = kQuery.kTemplate;
    const QmBoxTree* pkTreeA = m_kBox.m_pkTree;
    const QmBoxTree* pkTreeB = pkOther->m_kBox.m_pkTree;
    // With neither tree moving there is no entry time to solve for, so the contact is placed at
    // time 0 midway between the box centres.
    if (pkTreeA->m_kVelocity == QmPoint3::Zero && pkTreeB->m_kVelocity == QmPoint3::Zero) {
        kRecord.m_fTime = 0.0f;
        kRecord.m_kPoint = (m_kBox.m_kWorldCenter + pkOther->m_kBox.m_kWorldCenter) * 0.5f;
    } else if (!m_kBox.FirstContact(pkOther->m_kBox, &kRecord.m_fTime, &kRecord.m_kPoint)) {
        return 0;
    }
    m_kBox.NormalAt(kRecord.m_kPoint, &kRecord.m_kNormal0);
    pkOther->m_kBox.NormalAt(kRecord.m_kPoint, &kRecord.m_kNormal1);
    // A nonzero answer from the sink becomes 1, which each caller passes straight up to end the
    // search.
    return kQuery.pfnSink(kRecord, kQuery.pvSinkContext) != 0 ? 1 : 0;
}

// Only tree A is descended here; once A reaches a leaf, the leaf's override walks down tree B with
// b still at its starting value.
int QmBoxTreeNode::FindContacts(QmBoxTreeNode* pkOther, const QmContactQuery& kQuery, int a, int b) {
    if (!pkOther) return 0;
    UpdateWorld(*kQuery.pkWorldA, kQuery.uiVersionA);
    pkOther->UpdateWorld(*kQuery.pkWorldB, kQuery.uiVersionB);
    if (!m_kBox.OverlapsDuringStep(pkOther->m_kBox)) return 0;
    if (a == 0 || b == 0 || m_pkLeft == nullptr) return ReportBoxContact(pkOther, kQuery);
    if (m_pkLeft->FindContacts(pkOther, kQuery, a - 1, b) == 1) return 1;
    return m_pkRight->FindContacts(pkOther, kQuery, a - 1, b) == 1 ? 1 : 0;
}

int QmBoxTreeLeaf::FindContacts(QmBoxTreeNode* pkOther, const QmContactQuery& kQuery, int a, int b) {
    if (!pkOther) return 0;
    UpdateWorld(*kQuery.pkWorldA, kQuery.uiVersionA);
    pkOther->UpdateWorld(*kQuery.pkWorldB, kQuery.uiVersionB);
    if (!m_kBox.OverlapsDuringStep(pkOther->m_kBox)) return 0;
    if (pkOther->IsLeaf()) {
        // Triangles are compared only if both depths started negative. Starting from 2 and 2, two
        // leaves met on the way report a box contact instead.
        if (a < 0 && b < 0) {
            return ReportTriangleContact(static_cast<QmBoxTreeLeaf*>(pkOther), kQuery);
        }
        return ReportBoxContact(pkOther, kQuery);
    }
    if (b == 0 || pkOther->m_pkLeft == nullptr) return ReportBoxContact(pkOther, kQuery);
    if (FindContacts(pkOther->m_pkLeft, kQuery, a, b - 1) == 1) return 1;
    return FindContacts(pkOther->m_pkRight, kQuery, a, b - 1) == 1 ? 1 : 0;
}

// Overlapping boxes do not imply touching triangles, so a miss returns 0 and the search goes on.
// The normals come from the leaf boxes, not from the triangles.
int QmBoxTreeLeaf::ReportTriangleContact(QmBoxTreeLeaf* pkOther, const QmContactQuery& kQuery) {
    QmCollisionRecord kRecord = kQuery.kTemplate;
    if (!FirstTriangleContact(*pkOther, &kRecord.m_fTime, &kRecord.m_kPoint)) return 0;
    m_kBox.NormalAt(kRecord.m_kPoint, &kRecord.m_kNormal0);
    pkOther->m_kBox.NormalAt(kRecord.m_kPoint, &kRecord.m_kNormal1);
    return kQuery.pfnSink(kRecord, kQuery.pvSinkContext) != 0 ? 1 : 0;
}

int QmBoxTreeNode::Pick(const QmPickQuery& kQuery) {
    UpdateWorld(*kQuery.pkWorld, kQuery.uiVersion);
    if (!m_kBox.RayHits(kQuery.kOrigin, kQuery.kDir)) return 0;
    if (m_pkLeft && m_pkLeft->Pick(kQuery) == 1) return 1;
    if (m_pkRight && m_pkRight->Pick(kQuery) == 1) return 1;
    return 0;
}

int QmBoxTreeLeaf::Pick(const QmPickQuery& kQuery) {
    UpdateWorld(*kQuery.pkWorld, kQuery.uiVersion);
    if (kQuery.pfnLeaf(*m_apkVertex[0], *m_apkVertex[1], *m_apkVertex[2], kQuery.pvContext)) {
        *kQuery.pbHit = true;
    }
    // Returning 0 even after a hit keeps the walk going, so every leaf the ray reaches is offered
    // to the callback, in tree order rather than by distance.
    return 0;
}
