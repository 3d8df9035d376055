// Distances to parallelepipeds (boxes and swept rectangles).
#include <cmath>

#include "engine/bounds/qm_distance.h"
#include "engine/bounds/qm_distance_local.h"

using namespace QmDistanceLocal;

namespace {

// Coordinates of a point in a parallelepiped's frame, from the Gram system of its edges.
struct Coordinates {
    float afQ[3];   // unscaled: the coordinates times fDet
    float fDet;     // |det| of the Gram matrix
    bool bFlat;     // the determinant is negligible beside the edges' squared lengths
    bool bFaceK00;  // edges 1 and 2 span an area
};

Coordinates Locate(const QmPoint3& p, const QmParallelepiped& k) {
    const QmPoint3 kD = p - k.m_kOrigin;
    const float g00 = k.m_kEdge0.Dot(k.m_kEdge0), g01 = k.m_kEdge0.Dot(k.m_kEdge1);
    const float g02 = k.m_kEdge0.Dot(k.m_kEdge2), g11 = k.m_kEdge1.Dot(k.m_kEdge1);
    const float g12 = k.m_kEdge1.Dot(k.m_kEdge2), g22 = k.m_kEdge2.Dot(k.m_kEdge2);
    const float k00 = g11 * g22 - g12 * g12, k01 = g02 * g12 - g01 * g22;
    const float k02 = g01 * g12 - g02 * g11, k11 = g00 * g22 - g02 * g02;
    const float k12 = g01 * g02 - g12 * g00, k22 = g00 * g11 - g01 * g01;
    const float d0 = k.m_kEdge0.Dot(kD), d1 = k.m_kEdge1.Dot(kD), d2 = k.m_kEdge2.Dot(kD);
    Coordinates c;
    c.fDet = std::fabs(g00 * k00 + g01 * k01 + g02 * k02);
    c.afQ[0] = k00 * d0 + k01 * d1 + k02 * d2;
    c.afQ[1] = k01 * d0 + k11 * d1 + k12 * d2;
    c.afQ[2] = k02 * d0 + k12 * d1 + k22 * d2;
    c.bFlat = IsDegenerate(c.fDet, g00 * g11 * g22, kFlatTriple);
    c.bFaceK00 = !IsDegenerate(k00, g11 * g22, kFlatPair);
    return c;
}

// True, with the coordinates, when the point lies in a solid (non-flat) parallelepiped.
bool InsideSolid(const QmPoint3& p, const QmParallelepiped& k, float afOut[3]) {
    const Coordinates c = Locate(p, k);
    if (c.bFlat) {
        return false;
    }
    for (float q : c.afQ) {
        if (q < 0.0f || q > c.fDet) return false;
    }
    for (int i = 0; i < 3; i++) afOut[i] = c.afQ[i] / c.fDet;
    return true;
}

// The six faces in visiting order, as parallelograms, with the map from face parameters
// (u, v) to parallelepiped parameters.
struct Face {
    QmParallelogram kPgm;
    int iFixed;       // index of the parameter the face fixes
    float fFixed;     // its value, 0 or 1
    bool bReversed;   // the face runs from the far corner: parameters are 1 - u, 1 - v
};

void Faces(const QmParallelepiped& k, Face aFaces[6]) {
    const QmPoint3 kFar = k.m_kOrigin + k.m_kEdge0 + k.m_kEdge1 + k.m_kEdge2;
    aFaces[0] = {{k.m_kOrigin, k.m_kEdge0, k.m_kEdge1}, 2, 0.0f, false};
    aFaces[1] = {{k.m_kOrigin, k.m_kEdge0, k.m_kEdge2}, 1, 0.0f, false};
    aFaces[2] = {{k.m_kOrigin, k.m_kEdge1, k.m_kEdge2}, 0, 0.0f, false};
    aFaces[3] = {{kFar, -k.m_kEdge0, -k.m_kEdge1}, 2, 1.0f, true};
    aFaces[4] = {{kFar, -k.m_kEdge0, -k.m_kEdge2}, 1, 1.0f, true};
    aFaces[5] = {{kFar, -k.m_kEdge1, -k.m_kEdge2}, 0, 1.0f, true};
}

void FaceToSolid(const Face& kFace, float u, float v, float afOut[3]) {
    if (kFace.bReversed) {
        u = 1.0f - u;
        v = 1.0f - v;
    }
    int iFree = 0;
    const float afFree[2] = {u, v};
    for (int i = 0; i < 3; i++) {
        afOut[i] = i == kFace.iFixed ? kFace.fFixed : afFree[iFree++];
    }
}

// Face of the point query: parameter iParam fixed at fValue, the origin moved by that edge
// for the value 1, the two other edges in order.
Face PointFace(const QmParallelepiped& k, int iParam, float fValue) {
    const QmPoint3 aEdges[3] = {k.m_kEdge0, k.m_kEdge1, k.m_kEdge2};
    const QmPoint3 kOrigin = fValue > 0.0f ? k.m_kOrigin + aEdges[iParam] : k.m_kOrigin;
    const int i0 = iParam == 0 ? 1 : 0;
    const int i1 = iParam == 2 ? 1 : 2;
    return {{kOrigin, aEdges[i0], aEdges[i1]}, iParam, fValue, false};
}

}  // namespace

float QmSqrDistance(const QmPoint3& p, const QmParallelepiped& kPpd, float* pfA, float* pfB,
                    float* pfC) {
    float afParams[3] = {0.0f, 0.0f, 0.0f};
    Best kBest;
    auto offerFace = [&](const Face& kFace) {
        float u, v;
        if (kBest.Offer(QmSqrDistance(p, kFace.kPgm, &u, &v))) {
            FaceToSolid(kFace, u, v, afParams);
        }
    };
    const Coordinates c = Locate(p, kPpd);
    if (!c.bFlat) {
        int aiClass[3];
        for (int i = 0; i < 3; i++) {
            aiClass[i] = c.afQ[i] < 0.0f ? 0 : (c.afQ[i] > c.fDet ? 2 : 1);
        }
        if (aiClass[0] == 1 && aiClass[1] == 1 && aiClass[2] == 1) {
            *pfA = c.afQ[0] / c.fDet;
            *pfB = c.afQ[1] / c.fDet;
            *pfC = c.afQ[2] / c.fDet;
            return 0.0f;
        }
        for (int i = 0; i < 3; i++) {
            if (aiClass[i] != 1) offerFace(PointFace(kPpd, i, aiClass[i] == 0 ? 0.0f : 1.0f));
        }
    } else {
        // A flat parallelepiped: its six faces cover it, so the nearest face answers. The face
        // spanned by edges 1 and 2 goes first when it has an area, else the one of edges 0 and
        // 1, so a box flattened along one edge keeps its usual answer.
        const int iFirst = c.bFaceK00 ? 0 : 2;
        offerFace(PointFace(kPpd, iFirst, 0.0f));
        for (int i = 0; i < 3; i++) {
            if (i != iFirst) offerFace(PointFace(kPpd, i, 0.0f));
        }
        for (int i = 0; i < 3; i++) offerFace(PointFace(kPpd, i, 1.0f));
    }
    *pfA = afParams[0];
    *pfB = afParams[1];
    *pfC = afParams[2];
    return kBest.fDistance;
}

float QmSqrDistance(const QmSegment& kSeg, const QmParallelepiped& kPpd, float* pfS, float* pfA,
                    float* pfB, float* pfC) {
    Face aFaces[6];
    Faces(kPpd, aFaces);
    float afParams[3] = {0.0f, 0.0f, 0.0f};
    float fSegment = 0.0f;
    Best kBest;
    for (const Face& kFace : aFaces) {
        float r, u, v;
        const float fDist = QmSqrDistance(kSeg, kFace.kPgm, &r, &u, &v);
        if (kBest.Offer(fDist)) {
            fSegment = r;
            FaceToSolid(kFace, u, v, afParams);
            if (fDist == 0.0f) break;
        }
    }
    if (kBest.fDistance > 0.0f) {
        float afInside[3];
        if (InsideSolid(kSeg.PointAt(fSegment), kPpd, afInside)) {
            // The segment reaches into the solid: report that point on both sides.
            for (int i = 0; i < 3; i++) afParams[i] = afInside[i];
            kBest.fDistance = 0.0f;
        }
    }
    *pfS = fSegment;
    *pfA = afParams[0];
    *pfB = afParams[1];
    *pfC = afParams[2];
    return kBest.fDistance;
}

namespace {

// A patch (a parallelogram or a triangle, at its parameters p and q) against the solid: the
// nearest of the six faces; or, when the patch's nearest point lies inside the solid, that point
// at distance 0.
template <class Patch>
float PatchToSolid(const Patch& kPatch, const QmParallelepiped& kPpd, float* pfP, float* pfQ, float* pfA,
                   float* pfB, float* pfC) {
    Face aFaces[6];
    Faces(kPpd, aFaces);
    float afParams[3] = {0.0f, 0.0f, 0.0f};
    float fP = 0.0f, fQ = 0.0f;
    Best kBest;
    for (const Face& kFace : aFaces) {
        float p, q, u, v;
        const float fDist = QmSqrDistance(kPatch, kFace.kPgm, &p, &q, &u, &v);
        if (kBest.Offer(fDist)) {
            fP = p;
            fQ = q;
            FaceToSolid(kFace, u, v, afParams);
            if (fDist == 0.0f) break;
        }
    }
    if (kBest.fDistance > 0.0f) {
        float afInside[3];
        if (InsideSolid(kPatch.PointAt(fP, fQ), kPpd, afInside)) {
            for (int i = 0; i < 3; i++) afParams[i] = afInside[i];
            kBest.fDistance = 0.0f;
        }
    }
    *pfP = fP;
    *pfQ = fQ;
    *pfA = afParams[0];
    *pfB = afParams[1];
    *pfC = afParams[2];
    return kBest.fDistance;
}

}  // namespace

float QmSqrDistance(const QmParallelogram& kPgm, const QmParallelepiped& kPpd, float* pfU,
                    float* pfV, float* pfA, float* pfB, float* pfC) {
    return PatchToSolid(kPgm, kPpd, pfU, pfV, pfA, pfB, pfC);
}

namespace {

// A's faces against B, counting only distances below fBound; 0 when A reaches into B.
float FacesAgainst(const QmParallelepiped& kA, const QmParallelepiped& kB, float fBound,
                   float afA[3], float afB[3]) {
    Face aFaces[6];
    Faces(kA, aFaces);
    float fBest = fBound;
    bool bAny = false;
    for (const Face& kFace : aFaces) {
        float u, v, b0, b1, b2;
        const float fDist = QmSqrDistance(kFace.kPgm, kB, &u, &v, &b0, &b1, &b2);
        if (fDist < fBest) {
            fBest = fDist;
            bAny = true;
            FaceToSolid(kFace, u, v, afA);
            afB[0] = b0;
            afB[1] = b1;
            afB[2] = b2;
            if (fDist == 0.0f) return 0.0f;
        }
    }
    float afInside[3];
    if (bAny && InsideSolid(kA.PointAt(afA[0], afA[1], afA[2]), kB, afInside)) {
        for (int i = 0; i < 3; i++) afB[i] = afInside[i];
        return 0.0f;
    }
    return fBest;
}

}  // namespace

float QmSqrDistance(const QmParallelepiped& kPpdA, const QmParallelepiped& kPpdB, float afA[3],
                    float afB[3]) {
    for (int i = 0; i < 3; i++) afA[i] = afB[i] = 0.0f;
    const float fFirst = FacesAgainst(kPpdA, kPpdB, kNoDistance, afA, afB);
    if (fFirst > 0.0f) {
        return FacesAgainst(kPpdB, kPpdA, fFirst, afB, afA);
    }
    return fFirst;
}

float QmSqrDistance(const QmTriangle& kTri, const QmParallelepiped& kPpd, float* pfS, float* pfT,
                    float* pfA, float* pfB, float* pfC) {
    return PatchToSolid(kTri, kPpd, pfS, pfT, pfA, pfB, pfC);
}
