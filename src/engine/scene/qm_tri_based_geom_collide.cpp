// QmTriBasedGeom: the moving collision test and contact search against another scene object,
// chosen by the two objects' collision propagate modes (rows: this object, columns: the other).

#include <memory>

#include "engine/bounds/qm_bounding_volume.h"
#include "engine/bounds/qm_box_tree.h"
#include "engine/bounds/qm_collision_record.h"
#include "engine/bounds/qm_triangle_pair.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_tri_based_geom.h"

namespace {

// Y's model volume moved by its world transform, into Y's world volume when it has one, else
// into a temporary kept in kHolder. Null when Y has no model volume.
const QmBoundingVolume* WorldVolumeOf(QmAVObject* pkY, std::unique_ptr<QmBoundingVolume>& kHolder) {
    const QmBoundingVolume* pkModel = pkY->GetModelBoundingVolume();
    if (!pkModel) return nullptr;
    QmBoundingVolume* pkWorld = pkY->GetWorldBoundingVolume();
    if (!pkWorld) {
        // The temporary belongs to the caller's kHolder, so the returned pointer must not be used
        // once that holder is gone.
        kHolder.reset(pkModel->CreateDefault());
        pkWorld = kHolder.get();
    }
    // The transform is redone on each call, so a volume that pkY already keeps is overwritten with
    // its current placement.
    pkWorld->TransformFrom(*pkModel, pkY->GetWorldTransform());
    return pkWorld;
}

// Fits a model volume to the geometry's vertices when it has none; false when none results.
bool FitVolume(QmTriBasedGeom* pkGeometry) {
    // An existing volume is kept unchanged and never refitted here, even if the vertices have
    // moved since it was made.
    if (pkGeometry->GetModelBoundingVolume()) return true;
    const QmGeometryData* pkData = pkGeometry->ModelData();
    if (!pkData) return false;
    QmBoundingVolume* pkVolume = QmBoundingVolume::FitToPoints(pkData->GetVertexCount(), pkData->GetVertices());
    if (!pkVolume) return false;
    pkGeometry->SetModelBoundingVolume(pkVolume);
    return pkGeometry->GetModelBoundingVolume() != nullptr;
}

// Gives the tree search the same callback that the triangle loops use, with a true answer passed
// on as 1.
int NotifySink(QmCollisionRecord& kRecord, void* /*pvContext*/) { return QmAVObject::NotifyCollision(kRecord) ? 1 : 0; }

bool IsNodeInTriangleMode(QmAVObject* pkObject) {
    const int iMode = pkObject->GetCollisionPropagate();
    // Both conditions must hold. A node in mode NONE or CONTINUE answers false, and the caller
    // then treats it by its own mode instead of handing the query over.
    return QmDynamicCast<QmNode>(pkObject) && (iMode == QmAVObject::USE_TRIANGLES || iMode == QmAVObject::USE_OBBS);
}

}  // namespace

// --- Triangle loops ----------------------------------------------------------------------------

bool QmTriBasedGeom::TestTrianglesAgainstVolume(float fDt, QmAVObject* pkOther) {
    std::unique_ptr<QmBoundingVolume> kHolder;
    const QmBoundingVolume* pkVolume = WorldVolumeOf(pkOther, kHolder);
    // Without a model volume on the other object there is nothing to sweep against, which counts
    // as no collision. Callers that want a volume made from vertices run FitVolume first.
    if (!pkVolume) return false;
    const std::uint16_t usCount = TriangleCount();
    for (std::uint32_t i = 0; i < usCount; ++i) {
        QmPoint3 *pkP0, *pkP1, *pkP2;
        GetWorldTriangle(static_cast<std::uint16_t>(i), pkP0, pkP1, pkP2);
        // GetWorldTriangle gives three nulls together, so checking the first corner is enough.
        // False here means that the world vertices are absent, not that the triangles were tested
        // and missed.
        if (!pkP0) return false;
        if (QmBoundingVolume::TestTriangle(*pkVolume, pkOther->GetWorldVelocity(), fDt, *pkP0, *pkP1, *pkP2,
                                           GetWorldVelocity())) {
            return true;
        }
    }
    return false;
}

bool QmTriBasedGeom::FindTrianglesAgainstVolume(float fDt, QmAVObject* pkOther, bool bWantNormals,
                                                QmCollisionRecord& kRecord) {
    std::unique_ptr<QmBoundingVolume> kHolder;
    const QmBoundingVolume* pkVolume = WorldVolumeOf(pkOther, kHolder);
    if (!pkVolume) return false;
    // Each side's normal goes to the record field of its own object.
    const bool bThisFirst = kRecord.m_pkObject0 == this;
    // The volume belongs to pkOther, so the volume's normal goes to pkOther's field. When
    // FindCollisions runs NONE against USE_TRIANGLES, it calls this method on the second geometry:
    // object 0 is then pkOther, and its normal lands in m_kNormal0 while this object's lands in
    // m_kNormal1.
    QmPoint3* pkNormalOther = bThisFirst ? &kRecord.m_kNormal1 : &kRecord.m_kNormal0;
    QmPoint3* pkNormalThis = bThisFirst ? &kRecord.m_kNormal0 : &kRecord.m_kNormal1;
    const std::uint16_t usCount = TriangleCount();
    for (std::uint32_t i = 0; i < usCount; ++i) {
        QmPoint3 *pkP0, *pkP1, *pkP2;
        GetWorldTriangle(static_cast<std::uint16_t>(i), pkP0, pkP1, pkP2);
        if (!pkP0) return false;
        // The record is filled before NotifyCollision sees it, and the next contact overwrites it.
        // The walk goes on until a notification answers true: three contacts answered false,
        // false, true give three notifications and a true result, while contacts that are all
        // answered false give false.
        if (QmBoundingVolume::FindTriangle(*pkVolume, pkOther->GetWorldVelocity(), fDt, *pkP0, *pkP1, *pkP2,
                                           GetWorldVelocity(), &kRecord.m_fTime, &kRecord.m_kPoint, bWantNormals,
                                           pkNormalOther, pkNormalThis) &&
            NotifyCollision(kRecord)) {
            return true;
        }
    }
    return false;
}

namespace {

// Walks every triangle of a against every triangle of b (world positions) until fnPair answers
// true; a geometry without world vertices ends the walk with false.
template <typename Fn>
bool ForEachTrianglePair(QmTriBasedGeom& kA, QmTriBasedGeom& kB, Fn fnPair) {
    const QmPoint3& kVA = kA.GetWorldVelocity();
    const QmPoint3& kVB = kB.GetWorldVelocity();
    const std::uint16_t usCountA = kA.TriangleCount();
    const std::uint16_t usCountB = kB.TriangleCount();
    for (std::uint32_t i = 0; i < usCountA; ++i) {
        QmPoint3 *pkP0, *pkP1, *pkP2;
        kA.GetWorldTriangle(static_cast<std::uint16_t>(i), pkP0, pkP1, pkP2);
        if (!pkP0) return false;
        // The work grows with the product of the two counts: 200 triangles against 300 can mean
        // 60,000 pair tests when nothing stops the walk.
        for (std::uint32_t j = 0; j < usCountB; ++j) {
            QmPoint3 *pkQ0, *pkQ1, *pkQ2;
            kB.GetWorldTriangle(static_cast<std::uint16_t>(j), pkQ0, pkQ1, pkQ2);
            if (!pkQ0) return false;
            // The pair receives pointers to corners and velocities, so the world vertices of both
            // geometries must stay in place while fnPair runs.
            QmTrianglePair kPair(pkP0, pkP1, pkP2, &kVA, pkQ0, pkQ1, pkQ2, &kVB);
            if (fnPair(kPair)) return true;
        }
    }
    return false;
}

}  // namespace

bool QmTriBasedGeom::TestTrianglePairs(float fDt, QmTriBasedGeom* pkOther) {
    // Both geometries need refreshed world vertices before this call, because the walk reads them
    // as they stand. The first pair that meets within fDt ends it.
    return ForEachTrianglePair(*this, *pkOther,
                               [fDt](QmTrianglePair& kPair) { return kPair.TestIntersection(fDt); });
}

bool QmTriBasedGeom::FindTrianglePairs(float fDt, QmTriBasedGeom* pkOther, bool bWantNormals,
                                       QmCollisionRecord& kRecord) {
    // The normals go straight to the record in the order of the walk, so the record must name this
    // object as object 0 and pkOther as object 1. There is no swap as in
    // FindTrianglesAgainstVolume.
    return ForEachTrianglePair(*this, *pkOther, [&](QmTrianglePair& kPair) {
        return kPair.FindIntersection(fDt, &kRecord.m_fTime, &kRecord.m_kPoint, bWantNormals,
                                      &kRecord.m_kNormal0, &kRecord.m_kNormal1) &&
               NotifyCollision(kRecord);
    });
}

// --- Test --------------------------------------------------------------------------------------

void QmTriBasedGeom::PrepareTree(int iLeafSize, float fDt) {
    // The leaf size counts only when this call creates the tree. A tree left from an earlier query
    // or pick is used again with the leaf size it was built with.
    BuildCollisionTree(iLeafSize);
    UpdateWorldVertices();
    if (!m_pkOBBRoot) return;
    // Time step, velocity and transform are stored in the root for the coming walk, so both trees
    // have to be prepared again for each query.
    m_pkOBBRoot->m_fTimeStep = fDt;
    m_pkOBBRoot->m_kVelocity = GetWorldVelocity();
    m_pkOBBRoot->SetTransform(m_kWorld);
}

bool QmTriBasedGeom::TestTrianglesCell(float fDt, QmTriBasedGeom* pkB) {
    // Rows: this object's mode; columns: the other's.
    const int iA = GetCollisionPropagate();
    const int iB = pkB->GetCollisionPropagate();
    // TestCollision has already found that the volumes meet, and a CONTINUE on either side accepts
    // that as the answer.
    if (iA == CONTINUE || iB == CONTINUE) return true;
    if (iA == NONE && iB == NONE) return TestCollisionVolumes(fDt, pkB);
    // The side in triangle mode does the walking, so the roles swap here: pkB's triangles are
    // swept against this object's volume. Only the walking side needs fresh world vertices.
    if (iA == NONE && iB == USE_TRIANGLES) {
        pkB->UpdateWorldVertices();
        return pkB->TestTrianglesAgainstVolume(fDt, this);
    }
    if (iA == USE_TRIANGLES && iB == NONE) {
        UpdateWorldVertices();
        return TestTrianglesAgainstVolume(fDt, pkB);
    }
    if (iA == USE_TRIANGLES && iB == USE_TRIANGLES) {
        UpdateWorldVertices();
        pkB->UpdateWorldVertices();
        return TestTrianglePairs(fDt, pkB);
    }
    if (iA == USE_TRIANGLES && iB == USE_OBBS) {
        // The box side takes part through its volume alone in this pairing. It is fitted first
        // because TestTrianglesAgainstVolume answers false for an object without a model volume.
        FitVolume(pkB);
        UpdateWorldVertices();
        return TestTrianglesAgainstVolume(fDt, pkB);
    }
    if (iA == USE_OBBS && iB == USE_TRIANGLES) {
        FitVolume(this);
        pkB->UpdateWorldVertices();
        return pkB->TestTrianglesAgainstVolume(fDt, this);
    }
    // Volume refinement of the side that asks for boxes against one that offers its volume.
    if (iA == USE_OBBS && iB == NONE) {
        // A volume that already exists was there for the test in TestCollision, so there is
        // nothing to add. One fitted just now was not, so the volumes are tested once more. If
        // none can be fitted, the earlier positive answer stands.
        if (GetModelBoundingVolume() || !FitVolume(this)) return true;
        return TestCollisionVolumes(fDt, pkB);
    }
    if (iA == NONE && iB == USE_OBBS) {
        // The same rule with the sides exchanged: only a volume newly fitted to pkB leads to a
        // second test.
        if (pkB->GetModelBoundingVolume() || !FitVolume(pkB)) return true;
        return TestCollisionVolumes(fDt, pkB);
    }
    return false;  // both USE_OBBS: the caller runs the box trees
}

bool QmTriBasedGeom::TestCollision(float fDt, QmCollisionEntry* pkThis, QmCollisionEntry* pkOther) {
    if (!pkThis || !pkOther || !pkOther->m_pkObject) return false;
    QmAVObject* pkB = pkOther->m_pkObject;
    // This gate comes before any world vertices are refreshed or trees built, so objects whose
    // volumes stay apart cost little.
    if (!TestCollisionVolumes(fDt, pkB)) return false;
    const int iMode = GetCollisionPropagate();
    if (QmDynamicCast<QmNode>(pkB)) {
        // The node takes over the query, with the entries swapped because it is now the object
        // being called.
        if (IsNodeInTriangleMode(pkB)) return pkB->TestCollision(fDt, pkOther, pkThis);
        switch (iMode) {
            // The volume test above has passed, and mode NONE asks for nothing finer.
            case NONE: return true;
            case USE_TRIANGLES:
                UpdateWorldVertices();
                return TestTrianglesAgainstVolume(fDt, pkB);
            case USE_OBBS:
                if (GetModelBoundingVolume() || !FitVolume(this)) return true;
                return TestCollisionVolumes(fDt, pkB);
            default: break;  // CONTINUE: on to the triangle geometry rules
        }
    }
    QmTriBasedGeom* pkGeometry = QmDynamicCast<QmTriBasedGeom>(pkB);
    // Objects that are not triangle geometry, including a node met in CONTINUE mode, count as hit
    // on the strength of the volume test.
    if (!pkGeometry) return true;
    if (iMode == USE_OBBS && pkGeometry->GetCollisionPropagate() == USE_OBBS) {
        PrepareTree(pkThis->m_iLeafSize, fDt);
        pkGeometry->PrepareTree(pkOther->m_iLeafSize, fDt);
        // Two box-mode geometries are decided by their trees alone, so a side without a tree gives
        // false although the volumes met.
        if (!m_pkOBBRoot || !pkGeometry->m_pkOBBRoot) return false;
        return m_pkOBBRoot->TestOverlap(pkGeometry->m_pkOBBRoot, pkThis->m_iMaxDepth, pkOther->m_iMaxDepth);
    }
    return TestTrianglesCell(fDt, pkGeometry);
}

// --- Search ------------------------------------------------------------------------------------

int QmTriBasedGeom::FindCollisions(float fDt, QmCollisionEntry* pkThis, QmCollisionEntry* pkOther) {
    if (!pkThis || !pkOther || !pkOther->m_pkObject) return 0;
    QmAVObject* pkB = pkOther->m_pkObject;
    if (!TestCollisionVolumes(fDt, pkB)) return 0;
    QmCollisionRecord kRecord;
    kRecord.m_pkOwner0 = pkThis->m_pkOwner;
    kRecord.m_pkOwner1 = pkOther->m_pkOwner;
    // This object is side 0 for the rest of the search, even where the other geometry does the
    // walking. FindTrianglesAgainstVolume relies on this to place the normals.
    kRecord.m_pkObject0 = this;
    kRecord.m_pkObject1 = pkB;
    // Returns 1 only when a contact was found and NotifyCollision answered true, so a contact that
    // is reported but answered false still yields 0.
    auto VolumeSearch = [&](QmAVObject* pkWith) {
        if (!FindCollisionVolumes(fDt, pkWith, &kRecord.m_fTime, &kRecord.m_kPoint, true, &kRecord.m_kNormal0,
                                  &kRecord.m_kNormal1)) {
            return 0;
        }
        return NotifyCollision(kRecord) ? 1 : 0;
    };
    const int iA = GetCollisionPropagate();
    if (QmDynamicCast<QmNode>(pkB)) {
        // The node runs its own search with the entries swapped, and the record filled above is
        // not used.
        if (IsNodeInTriangleMode(pkB)) return pkB->FindCollisions(fDt, pkOther, pkThis);
        switch (iA) {
            case NONE: return VolumeSearch(pkB);
            case USE_TRIANGLES:
                UpdateWorldVertices();
                return FindTrianglesAgainstVolume(fDt, pkB, true, kRecord) ? 1 : 0;
            case USE_OBBS:
                // The result can be ignored: with or without a fitted volume, the search below
                // decides the answer.
                FitVolume(this);
                return VolumeSearch(pkB);
            default: break;
        }
    }
    QmTriBasedGeom* pkGeometry = QmDynamicCast<QmTriBasedGeom>(pkB);
    if (!pkGeometry) return 0;
    const int iB = pkGeometry->GetCollisionPropagate();
    // No contact is computed for CONTINUE, so the search yields 0 where TestCollision would answer
    // true for the same pair.
    if (iA == CONTINUE || iB == CONTINUE) return 0;
    if (iA == USE_OBBS && iB == USE_OBBS) {
        PrepareTree(pkThis->m_iLeafSize, fDt);
        pkGeometry->PrepareTree(pkOther->m_iLeafSize, fDt);
        if (!m_pkOBBRoot || !pkGeometry->m_pkOBBRoot) return 0;
        // The tree search does not use kRecord. It gets a template carrying the owners and
        // objects, and its contacts reach NotifyCollision through NotifySink.
        QmContactQuery kQuery;
        kQuery.pkWorldA = &m_kWorld;
        kQuery.pkWorldB = &pkGeometry->m_kWorld;
        kQuery.kTemplate.m_pkOwner0 = pkThis->m_pkOwner;
        kQuery.kTemplate.m_pkOwner1 = pkOther->m_pkOwner;
        kQuery.kTemplate.m_pkObject0 = pkThis->m_pkObject;
        kQuery.kTemplate.m_pkObject1 = pkB;
        kQuery.pfnSink = NotifySink;
        // Only a result of exactly 1 counts as success; other values become 0, which keeps the
        // return value in line with the other branches.
        return m_pkOBBRoot->FindContacts(pkGeometry->m_pkOBBRoot, kQuery, pkThis->m_iMaxDepth, pkOther->m_iMaxDepth) ==
                       1
                   ? 1
                   : 0;
    }
    if (iA == NONE && iB == NONE) return VolumeSearch(pkB);
    if (iA == NONE && iB == USE_TRIANGLES) {
        pkGeometry->UpdateWorldVertices();
        // The second geometry walks its triangles, but the record still names this object as side
        // 0, so the callee crosses the normals over.
        return pkGeometry->FindTrianglesAgainstVolume(fDt, this, true, kRecord) ? 1 : 0;
    }
    if (iA == NONE && iB == USE_OBBS) {
        FitVolume(pkGeometry);
        return VolumeSearch(pkB);
    }
    if (iA == USE_TRIANGLES && iB == NONE) {
        UpdateWorldVertices();
        return FindTrianglesAgainstVolume(fDt, pkB, true, kRecord) ? 1 : 0;
    }
    if (iA == USE_TRIANGLES && iB == USE_TRIANGLES) {
        UpdateWorldVertices();
        pkGeometry->UpdateWorldVertices();
        return FindTrianglePairs(fDt, pkGeometry, true, kRecord) ? 1 : 0;
    }
    if (iA == USE_TRIANGLES && iB == USE_OBBS) {
        // Box mode against triangles uses only the volume of the box side, so it must exist before
        // the sweep. No tree is built for this pairing.
        FitVolume(pkGeometry);
        UpdateWorldVertices();
        return FindTrianglesAgainstVolume(fDt, pkB, true, kRecord) ? 1 : 0;
    }
    if (iA == USE_OBBS && iB == NONE) {
        FitVolume(this);
        return VolumeSearch(pkB);
    }
    // this USE_OBBS against USE_TRIANGLES
    FitVolume(this);
    // Only pkGeometry's triangles are read here, so this object's world vertices need no refresh.
    pkGeometry->UpdateWorldVertices();
    return pkGeometry->FindTrianglesAgainstVolume(fDt, this, true, kRecord) ? 1 : 0;
}
