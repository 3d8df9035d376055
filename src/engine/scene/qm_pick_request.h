#pragma once
// Ray picking: the request every Pick of the scene graph receives and fills, the hit records it
// owns, and the ray/triangle intersection that triangle geometry and box trees use.

#include <cstdint>

#include "engine/scene/qm_av_object.h"
#include "engine/scene/qm_point2d.h"
#include "engine/scene/qm_point3.h"
#include "engine/scene/qm_rgba.h"
#include "engine/scene/qm_tarray.h"

class QmPickHit {
public:
    QmRef<QmAVObject> m_spObject;
    QmRef<QmObject> m_spAux;
    QmPoint3 m_kPoint;
    float m_fRayParam = 0.0f;  // point = origin + t * dir
    std::uint16_t m_usTriangle = 0;
    std::uint16_t m_ausVertex[3] = {0, 0, 0};
    QmPoint2D m_kTexture;
    QmPoint3 m_kNormal;
    QmRGBA m_kColor{1.0f, 1.0f, 1.0f, 1.0f};
};

class QmPickRequest {
public:
    QmPickRequest() = default;
    ~QmPickRequest() { ClearHits(); }
    QmPickRequest(const QmPickRequest&) = delete;
    QmPickRequest& operator=(const QmPickRequest&) = delete;

    // Files a hit (first empty slot, else at the end); the request owns it.
    void AddHit(QmPickHit* pkHit);
    void ClearHits();
    std::uint32_t HitCount() const { return m_kHits.NonNullCount(); }
    QmPickHit* HitAt(std::uint32_t i) const { return m_kHits.ItemAt(i); }

    std::uint32_t m_eHitMode = 0;     // 1 with m_eOrderMode 1: stop at the first hit
    std::uint32_t m_eOrderMode = 0;
    std::uint32_t m_eTestKind = 1;    // 0: world bounds only
    std::uint32_t m_eResultSpace = 1;  // 1: world space, else the geometry's model space
    std::uint8_t m_bFrontFacesOnly = 0;
    std::uint8_t m_bRespectAppCull = 0;
    std::uint8_t m_bUseCollisionTree = 0;
    QmTArray<QmPickHit*> m_kHits{8, 8};
    QmPickHit* m_pkLastHit = nullptr;
    std::uint8_t m_bWantTexture = 0;
    std::uint8_t m_bWantNormal = 0;
    std::uint8_t m_bSmoothNormal = 0;
    std::uint8_t m_bWantColor = 0;
};

// Ray against triangle (a, b, c); bounds inclusive. On a hit: the point, t >= 0 and the weights
// u of b and v of c (a's is 1 - u - v). A ray parallel to the plane never hits; with bFrontOnly
// a ray travelling along the normal (b - a) x (c - a) does not either.
bool QmRayTriangleIntersect(const QmPoint3& kOrigin, const QmPoint3& kDir, const QmPoint3& kA, const QmPoint3& kB,
                            const QmPoint3& kC, bool bFrontOnly, QmPoint3* pkPoint, float* pfT, float* pfU,
                            float* pfV);
