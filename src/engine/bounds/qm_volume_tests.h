#pragma once
// The pair routines behind the routine table, for callers that know the kinds they hold (the
// game's collision code calls the sphere-triangle and bound-sphere tests directly). Argument
// order everywhere: volume A, velocity of A, dt, volume B (or a triangle's three corners),
// velocity of B; a find adds out time, out point, want-normals, out normal A, out normal B.
// Normals point from their own volume towards the other; undefined directions give zero.

#include "engine/scene/qm_point3.h"

class QmBoundSphere;
class QmBoxBV;
class QmCapsuleBV;
class QmLozengeBV;
class QmSphereBV;

// --- Spheres ---
bool TestSphereSphere(const QmSphereBV& kA, const QmPoint3& kVA, float fDt, const QmSphereBV& kB,
                      const QmPoint3& kVB);
bool FindSphereSphere(const QmSphereBV& kA, const QmPoint3& kVA, float fDt, const QmSphereBV& kB,
                      const QmPoint3& kVB, float* pfTime, QmPoint3* pkPoint, bool bWantNormals,
                      QmPoint3* pkNormalA, QmPoint3* pkNormalB);
bool TestBoundSpheres(const QmBoundSphere& kA, const QmPoint3& kVA, float fDt,
                      const QmBoundSphere& kB, const QmPoint3& kVB);
bool FindBoundSpheres(const QmBoundSphere& kA, const QmPoint3& kVA, float fDt,
                      const QmBoundSphere& kB, const QmPoint3& kVB, float* pfTime,
                      QmPoint3* pkPoint, bool bWantNormals, QmPoint3* pkNormalA,
                      QmPoint3* pkNormalB);
bool TestSphereTriangle(const QmSphereBV& kS, const QmPoint3& kVS, float fDt, const QmPoint3& kP0,
                        const QmPoint3& kP1, const QmPoint3& kP2, const QmPoint3& kVT);
bool FindSphereTriangle(const QmSphereBV& kS, const QmPoint3& kVS, float fDt, const QmPoint3& kP0,
                        const QmPoint3& kP1, const QmPoint3& kP2, const QmPoint3& kVT,
                        float* pfTime, QmPoint3* pkPoint, bool bWantNormals, QmPoint3* pkNormalS,
                        QmPoint3* pkNormalT);

// --- Boxes ---
bool TestBoxSphere(const QmBoxBV& kBox, const QmPoint3& kVBox, float fDt, const QmSphereBV& kS,
                   const QmPoint3& kVS);
bool FindBoxSphere(const QmBoxBV& kBox, const QmPoint3& kVBox, float fDt, const QmSphereBV& kS,
                   const QmPoint3& kVS, float* pfTime, QmPoint3* pkPoint, bool bWantNormals,
                   QmPoint3* pkNormalBox, QmPoint3* pkNormalS);
bool TestBoxCapsule(const QmBoxBV& kBox, const QmPoint3& kVBox, float fDt, const QmCapsuleBV& kC,
                    const QmPoint3& kVC);
bool FindBoxCapsule(const QmBoxBV& kBox, const QmPoint3& kVBox, float fDt, const QmCapsuleBV& kC,
                    const QmPoint3& kVC, float* pfTime, QmPoint3* pkPoint, bool bWantNormals,
                    QmPoint3* pkNormalBox, QmPoint3* pkNormalC);
bool TestBoxLozenge(const QmBoxBV& kBox, const QmPoint3& kVBox, float fDt, const QmLozengeBV& kL,
                    const QmPoint3& kVL);
bool FindBoxLozenge(const QmBoxBV& kBox, const QmPoint3& kVBox, float fDt, const QmLozengeBV& kL,
                    const QmPoint3& kVL, float* pfTime, QmPoint3* pkPoint, bool bWantNormals,
                    QmPoint3* pkNormalBox, QmPoint3* pkNormalL);
bool TestBoxBox(const QmBoxBV& kA, const QmPoint3& kVA, float fDt, const QmBoxBV& kB,
                const QmPoint3& kVB);
bool FindBoxBox(const QmBoxBV& kA, const QmPoint3& kVA, float fDt, const QmBoxBV& kB,
                const QmPoint3& kVB, float* pfTime, QmPoint3* pkPoint, bool bWantNormals,
                QmPoint3* pkNormalA, QmPoint3* pkNormalB);
bool TestBoxTriangle(const QmBoxBV& kBox, const QmPoint3& kVBox, float fDt, const QmPoint3& kP0,
                     const QmPoint3& kP1, const QmPoint3& kP2, const QmPoint3& kVT);
bool FindBoxTriangle(const QmBoxBV& kBox, const QmPoint3& kVBox, float fDt, const QmPoint3& kP0,
                     const QmPoint3& kP1, const QmPoint3& kP2, const QmPoint3& kVT, float* pfTime,
                     QmPoint3* pkPoint, bool bWantNormals, QmPoint3* pkNormalBox,
                     QmPoint3* pkNormalT);
// Moves a box-box contact point onto both boxes where a small probe at it misses them.
void RefineBoxContactPoint(const QmBoxBV& kA, const QmPoint3& kVA, float fDt, const QmBoxBV& kB,
                           const QmPoint3& kVB, float fTime, QmPoint3* pkPoint);
