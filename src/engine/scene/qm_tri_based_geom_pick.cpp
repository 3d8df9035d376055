// QmTriBasedGeom: ray picking against the world bound, the box tree or the triangles.

#include "engine/bounds/qm_box_tree.h"
#include "engine/scene/qm_pick_request.h"
#include "engine/scene/qm_tri_based_geom.h"

namespace {

constexpr float SHORT_NORMAL = 0.000001f;  // a normal this short or shorter is reported as zero

QmPoint3 UnitOrZero(const QmPoint3& kVector) {
    const float fLength = kVector.Length();
    // A triangle with no area has a zero cross product; returning Zero avoids dividing by that
    // length.
    return fLength > SHORT_NORMAL ? kVector / fLength : QmPoint3::Zero;
}

// Carries the request through the tree's untyped context pointer. It lives on the stack of
// PickThroughTree, so it is valid only during that walk.
struct TreePickContext {
    QmPickRequest* pkRequest;
    QmTriBasedGeom* pkGeometry;
    QmPoint3 kOrigin;
    QmPoint3 kDir;
};

// A leaf triangle reached by the ray (world corners): records a hit when the ray meets it.
bool PickLeaf(const QmPoint3& kQ0, const QmPoint3& kQ1, const QmPoint3& kQ2, void* pvContext) {
    TreePickContext& kContext = *static_cast<TreePickContext*>(pvContext);
    QmPickRequest& kRequest = *kContext.pkRequest;
    QmPoint3 kPoint;
    float fT = 0.0f;
    // Ray and corners are both in world space here, so the recorded point is a world position
    // whatever result space was requested.
    if (!QmRayTriangleIntersect(kContext.kOrigin, kContext.kDir, kQ0, kQ1, kQ2, kRequest.m_bFrontFacesOnly != 0,
                                &kPoint, &fT, nullptr, nullptr)) {
        return false;
    }
    QmPickHit* pkHit = new QmPickHit;
    pkHit->m_spObject = kContext.pkGeometry;
    pkHit->m_kPoint = kPoint;
    pkHit->m_fRayParam = fT;
    pkHit->m_kColor = QmRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    // The leaf supplies only corner positions, so the normal is that of the face, with its
    // direction set by the corner order.
    if (kRequest.m_bWantNormal) pkHit->m_kNormal = UnitOrZero((kQ1 - kQ0).Cross(kQ2 - kQ0));
    kRequest.AddHit(pkHit);
    return true;
}

}  // namespace

bool QmTriBasedGeom::Pick(const QmPoint3& kOrigin, const QmPoint3& kDir, QmPickRequest& kRequest) {
    if (kRequest.m_bRespectAppCull && GetAppCulled()) return false;
    if (!RayHitsWorldBound(kOrigin, kDir)) return false;
    // Test kind 0 stops at the world bound. The hit names the object, but no point, ray parameter
    // or triangle is filled in.
    if (kRequest.m_eTestKind == 0) {
        QmPickHit* pkHit = new QmPickHit;
        pkHit->m_spObject = this;
        pkHit->m_kColor = QmRGBA(0.0f, 0.0f, 0.0f, 0.0f);
        kRequest.AddHit(pkHit);
        return true;
    }
    if (!TriData()) return false;
    // The tree is used only when the request allows it and the object is in box mode; otherwise
    // the triangles are walked one by one.
    if (kRequest.m_bUseCollisionTree && GetCollisionPropagate() == USE_OBBS) {
        return PickThroughTree(kOrigin, kDir, kRequest);
    }
    return PickTriangles(kOrigin, kDir, kRequest);
}

bool QmTriBasedGeom::PickThroughTree(const QmPoint3& kOrigin, const QmPoint3& kDir, QmPickRequest& kRequest) {
    // Leaf size 1 applies only to a tree built now; one made earlier by a collision query is
    // reused.
    BuildCollisionTree(1);
    if (!m_pkOBBRoot) return false;
    m_pkOBBRoot->SetTransform(m_kWorld);
    // The leaves read the world copy: bring it up to date before the walk.
    UpdateWorldVertices();
    bool bHit = false;
    TreePickContext kContext{&kRequest, this, kOrigin, kDir};
    QmPickQuery kQuery;
    kQuery.kOrigin = kOrigin;
    kQuery.kDir = kDir;
    kQuery.pkWorld = &m_kWorld;
    kQuery.uiVersion = m_pkOBBRoot->m_uiTransformVersion;
    kQuery.pfnLeaf = PickLeaf;
    kQuery.pvContext = &kContext;
    // PickThroughTree takes its answer from this flag, so it must be connected before the walk
    // starts.
    kQuery.pbHit = &bHit;
    m_pkOBBRoot->Pick(kQuery);
    return bHit;
}

bool QmTriBasedGeom::PickTriangles(const QmPoint3& kOrigin, const QmPoint3& kDir, QmPickRequest& kRequest) {
    const QmMatrix3x3& kR = m_kWorld.m_kRotate;
    const float fInvScale = 1.0f / m_kWorld.m_fScale;
    // The direction is scaled like the origin, so ray parameters agree in both spaces.
    const QmPoint3 kModelOrigin = kR.TransposeTimes(kOrigin - m_kWorld.m_kTranslate) * fInvScale;
    // With scale 2, a direction of length 1 becomes 0.5 and a distance of 10 becomes 5, so the hit
    // has parameter 10 in either space.
    const QmPoint3 kModelDir = kR.TransposeTimes(kDir) * fInvScale;
    const bool bWorld = kRequest.m_eResultSpace == 1;
    const QmTriBasedGeomData* pkData = TriData();
    const QmPoint3* pkV = pkData->GetVertices();
    if (!pkV) return false;
    const QmPoint3* pkN = pkData->GetNormals();
    const QmRGBA* pkC = pkData->GetColors();
    const QmPoint2D* pkT = pkData->GetTextures();
    bool bAny = false;
    const std::uint16_t usCount = TriangleCount();
    for (std::uint32_t i = 0; i < usCount; ++i) {
        std::uint16_t aus[3];
        pkData->GetTriangleIndices(static_cast<std::uint16_t>(i), aus[0], aus[1], aus[2]);
        QmPoint3 kPoint;
        float fT = 0.0f, fU = 0.0f, fV = 0.0f;
        if (!QmRayTriangleIntersect(kModelOrigin, kModelDir, pkV[aus[0]], pkV[aus[1]], pkV[aus[2]],
                                    kRequest.m_bFrontFacesOnly != 0, &kPoint, &fT, &fU, &fV)) {
            continue;
        }
        // The three weights add up to 1 and belong to corners 0, 1 and 2 as fW, fU and fV. With fU
        // = 0.25 and fV = 0.25, corner 0 counts for 0.5.
        const float fW = 1.0f - (fU + fV);
        QmPickHit* pkHit = new QmPickHit;
        pkHit->m_spObject = this;
        pkHit->m_kPoint = bWorld ? m_kWorld.TransformPoint(kPoint) : kPoint;
        pkHit->m_fRayParam = fT;
        pkHit->m_usTriangle = static_cast<std::uint16_t>(i);
        for (int k = 0; k < 3; ++k) pkHit->m_ausVertex[k] = aus[k];
        if (kRequest.m_bWantTexture && pkT) {
            pkHit->m_kTexture = pkT[aus[0]] * fW + pkT[aus[1]] * fU + pkT[aus[2]] * fV;
        }
        // Blending unit normals usually gives a shorter vector, and the cross product has a length
        // that depends on the triangle's area, so both kinds are normalised. Without stored
        // normals, a smooth request falls back to the face normal.
        if (kRequest.m_bWantNormal) {
            QmPoint3 kNormal = (kRequest.m_bSmoothNormal && pkN)
                                   ? pkN[aus[0]] * fW + pkN[aus[1]] * fU + pkN[aus[2]] * fV
                                   : (pkV[aus[1]] - pkV[aus[0]]).Cross(pkV[aus[2]] - pkV[aus[0]]);
            kNormal = UnitOrZero(kNormal);
            // Rotation alone is enough: a uniform scale would change only the length, and a
            // translation does not apply to directions.
            pkHit->m_kNormal = bWorld ? kR * kNormal : kNormal;
        }
        if (kRequest.m_bWantColor && pkC) pkHit->m_kColor = pkC[aus[0]] * fW + pkC[aus[1]] * fU + pkC[aus[2]] * fV;
        kRequest.AddHit(pkHit);
        bAny = true;
        // This stops at the first hit in triangle order, which need not be the nearest along the
        // ray. Other mode combinations visit all the triangles.
        if (kRequest.m_eHitMode == 1 && kRequest.m_eOrderMode == 1) return true;
    }
    return bAny;
}
