// libFuzzer target for the bounding-volume pair routines: two volumes, their velocities, the
// time step and a triangle are read as raw floats (infinities and not-a-numbers included);
// every test and find must return, without a crash, an endless search or undefined behaviour,
// and a find that answers true must report a time within the step.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/bounds/qm_box_bv.h"
#include "engine/bounds/qm_capsule_bv.h"
#include "engine/bounds/qm_half_space_bv.h"
#include "engine/bounds/qm_lozenge_bv.h"
#include "engine/bounds/qm_sphere_bv.h"
#include "engine/bounds/qm_triangle_pair.h"
#include "engine/bounds/qm_union_bv.h"
#include "engine/bounds/qm_volume_tests.h"

namespace {

// Hands out the input's floats in order, zero once it runs out; notes whether all of them
// stayed moderate (finite and within 1e4), where a found time must lie in the step.
struct FloatSource {
    const std::uint8_t* puc;
    std::size_t uiLeft;
    bool bModerate = true;
    float Next() {
        float f = 0.0f;
        if (uiLeft >= 4) {
            std::memcpy(&f, puc, 4);
            puc += 4;
            uiLeft -= 4;
        }
        if (!(std::fabs(f) <= 1e4f)) bModerate = false;
        return f;
    }
    QmPoint3 Point() {
        const float x = Next(), y = Next(), z = Next();
        return {x, y, z};
    }
};

std::unique_ptr<QmBoundingVolume> MakeVolume(int iKind, FloatSource& k, int iDepth = 0) {
    switch (iKind) {
        case 0: {
            const float r = k.Next();
            return std::make_unique<QmSphereBV>(r, k.Point());
        }
        case 1: {
            const QmPoint3 kExtents = k.Point(), kCenter = k.Point(), a0 = k.Point(), a1 = k.Point();
            return std::make_unique<QmBoxBV>(kExtents, kCenter, a0, a1, k.Point());
        }
        case 2: {
            const float r = k.Next(), e = k.Next();
            const QmPoint3 c = k.Point();
            return std::make_unique<QmCapsuleBV>(r, e, c, k.Point());
        }
        case 3: {
            const float r = k.Next();
            const QmPoint3 c = k.Point(), a0 = k.Point();
            const float e0 = k.Next();
            const QmPoint3 a1 = k.Point();
            return std::make_unique<QmLozengeBV>(r, c, a0, e0, a1, k.Next());
        }
        case 4: {
            auto pkUnion = std::make_unique<QmUnionBV>();
            if (iDepth < 2) {
                pkUnion->AddBoundingVolume(MakeVolume(static_cast<int>(k.uiLeft % 6), k, iDepth + 1).release());
                pkUnion->AddBoundingVolume(MakeVolume(static_cast<int>(k.uiLeft % 4), k, iDepth + 1).release());
            }
            return pkUnion;
        }
        default: {
            const QmPoint3 n = k.Point();
            return std::make_unique<QmHalfSpaceBV>(n, k.Point());
        }
    }
}

bool s_bModerate = false;

void CheckTime(bool bFound, float fTime, float fDt) {
    if (bFound && s_bModerate && fDt >= 0.0f && !(fTime >= 0.0f && fTime <= fDt)) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize) {
    if (uiSize < 1 || uiSize > 4096) return 0;
    const int a = pucData[0] % 6, b = (pucData[0] / 6) % 6;
    FloatSource k{pucData + 1, uiSize - 1};
    const auto kA = MakeVolume(a, k);
    const auto kB = MakeVolume(b, k);
    const QmPoint3 vA = k.Point(), vB = k.Point();
    const float fDt = k.Next();
    const QmPoint3 p0 = k.Point(), p1 = k.Point(), p2 = k.Point();
    float t = 0.0f;
    QmPoint3 kPoint, nA, nB;
    s_bModerate = k.bModerate;

    QmBoundingVolume::TestIntersect(*kA, vA, fDt, *kB, vB);
    CheckTime(QmBoundingVolume::FindIntersect(*kA, vA, fDt, *kB, vB, &t, &kPoint, true, &nA, &nB), t, fDt);
    QmBoundingVolume::TestTriangle(*kA, vA, fDt, p0, p1, p2, vB);
    CheckTime(QmBoundingVolume::FindTriangle(*kA, vA, fDt, p0, p1, p2, vB, &t, &kPoint, true, &nA, &nB),
              t, fDt);
    // The direct entries of the box routines, which the capsule and union searches call too.
    if (a == 1) {
        const auto& kBox = static_cast<const QmBoxBV&>(*kA);
        const QmSphereBV kSphere(p0.x, p1);
        CheckTime(FindBoxSphere(kBox, vA, fDt, kSphere, vB, &t, &kPoint, true, &nA, &nB), t, fDt);
        if (b == 1) {
            CheckTime(FindBoxBox(kBox, vA, fDt, static_cast<const QmBoxBV&>(*kB), vB, &t, &kPoint,
                                 true, &nA, &nB), t, fDt);
        }
    }
    // The triangle pair on the triangle and a second one from the first volume's floats.
    const QmPoint3 q0 = p0 + vA, q1 = p2, q2 = p1 + vB;
    QmTrianglePair kPair(&p0, &p1, &p2, &vA, &q0, &q1, &q2, &vB);
    kPair.TestIntersection(fDt);
    CheckTime(kPair.FindIntersection(fDt, &t, &kPoint, true, &nA, &nB), t, fDt);
    return 0;
}
