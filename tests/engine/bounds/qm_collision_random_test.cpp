// Moving collision tests against a brute-force reference: the cores of the two volumes are
// sampled at many times of the step and their static distance compared with the radii.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/bounds/qm_box_bv.h"
#include "engine/bounds/qm_capsule_bv.h"
#include "engine/bounds/qm_distance.h"
#include "engine/bounds/qm_lozenge_bv.h"
#include "engine/bounds/qm_random_shapes.h"
#include "engine/bounds/qm_sphere_bv.h"
#include "engine/bounds/qm_triangle_pair.h"
#include "engine/bounds/qm_volume_tests.h"

using BV = QmBoundingVolume;

namespace {

// Loops over the step run from 0 to this number inclusive, so both ends are sampled and a step
// gives 401 poses.
constexpr int kSamples = 400;     // times sampled over the step
// Sampling can step over the true closest moment, so a sampled gap can only come out too large.
// With a step of 1 the nearest sample is at most 0.00125 away in time, so a pair with relative
// speed 4 is misjudged by at most 0.005, well inside this margin. Raising the speeds or lowering
// kSamples eats into that reserve.
constexpr float kMargin = 0.02f;  // gap beyond which the sampled answer is certain

// A volume's core (point, segment, parallelogram or parallelepiped) and radius.
struct Core {
    // Holds the volume's TypeId. The reference switches rely on its numeric values: 0 for a point,
    // 1 for a parallelepiped, 2 for a segment, 3 for a parallelogram.
    int iKind;
    QmPoint3 kPoint;
    QmSegment kSeg;
    QmParallelogram kPgm;
    QmParallelepiped kPpd;
    float fRadius;

    // Shifts the origin of all four shapes without asking which one is in use. Edges and
    // directions stay as they are because the motion is a pure translation.
    Core Moved(const QmPoint3& v) const {
        Core k = *this;
        k.kPoint += v;
        k.kSeg.m_kOrigin += v;
        k.kPgm.m_kOrigin += v;
        k.kPpd.m_kOrigin += v;
        return k;
    }
};

// The casts are unchecked and every type other than sphere, box and capsule is read as a lozenge,
// so pass only those four kinds. A box is its own core and keeps radius 0.
Core CoreOf(const BV& k) {
    Core c{k.TypeId(), {}, {}, {}, {}, 0.0f};
    switch (k.TypeId()) {
        case BV::SPHERE_BV:
            c.kPoint = static_cast<const QmSphereBV&>(k).GetCenter();
            c.fRadius = static_cast<const QmSphereBV&>(k).GetRadius();
            break;
        case BV::BOX_BV:
            c.kPpd = static_cast<const QmBoxBV&>(k).GetBox().AsParallelepiped();
            break;
        case BV::CAPSULE_BV:
            c.kSeg = static_cast<const QmCapsuleBV&>(k).GetCapsule().m_kSegment;
            c.fRadius = static_cast<const QmCapsuleBV&>(k).GetCapsule().m_fRadius;
            break;
        default:
            c.kPgm = static_cast<const QmLozengeBV&>(k).GetLozenge().m_kParallelogram;
            c.fRadius = static_cast<const QmLozengeBV&>(k).GetLozenge().m_fRadius;
            break;
    }
    return c;
}

// Static squared distance between two cores (kinds ordered a <= b).
float CoreDistance(const Core& a, const Core& b) {
    // Recurses at most once, since the swapped call has its kinds in order.
    if (a.iKind > b.iKind) return CoreDistance(b, a);
    // The closest-point parameters are required by the distance functions but are not used; only
    // the returned squared distance matters.
    float u, v, w, x, y;
    float afA[3], afB[3];
    // Two ordered kinds give a unique key: capsule (2) against lozenge (3) is 2 * 4 + 3 = 11. Keys
    // such as 4, 8 or 9 would need the larger kind first and cannot occur, which leaves 15,
    // lozenge against lozenge, for the default.
    switch (a.iKind * 4 + b.iKind) {
        case 0: return (a.kPoint - b.kPoint).SqrLength();
        case 1: return QmSqrDistance(a.kPoint, b.kPpd, &u, &v, &w);
        case 2: return QmSqrDistance(a.kPoint, b.kSeg, &u);
        case 3: return QmSqrDistance(a.kPoint, b.kPgm, &u, &v);
        case 5: return QmSqrDistance(a.kPpd, b.kPpd, afA, afB);
        // The segment comes first in this overload, so b is passed before a; the same holds for
        // the parallelogram below.
        case 6: return QmSqrDistance(b.kSeg, a.kPpd, &u, &v, &w, &x);
        case 7: return QmSqrDistance(b.kPgm, a.kPpd, &u, &v, &w, &x, &y);
        case 10: return QmSqrDistance(a.kSeg, b.kSeg, &u, &v);
        case 11: return QmSqrDistance(a.kSeg, b.kPgm, &u, &v, &w);
        default: return QmSqrDistance(a.kPgm, b.kPgm, &u, &v, &w, &x);
    }
}

// Smallest gap (distance minus summed radii) over the sampled times.
float SampledGap(const BV& a, const QmPoint3& va, const BV& b, const QmPoint3& vb, float fDt) {
    const Core ca = CoreOf(a), cb = CoreOf(b);
    float fBest = 1e30f;
    for (int i = 0; i <= kSamples; i++) {
        const float t = fDt * static_cast<float>(i) / kSamples;
        const float d = std::sqrt(CoreDistance(ca.Moved(va * t), cb.Moved(vb * t)));
        // Overlap shows as a negative gap only through the radii, because the core distance stops
        // at 0. Two spheres of radius 0.5 with coinciding centres give -1, while two overlapping
        // boxes give 0.
        fBest = std::fmin(fBest, d - ca.fRadius - cb.fRadius);
    }
    return fBest;
}

// The draws are made in named steps, last argument first: the order a compiler evaluates a
// call's arguments in is its own, and the cases (and the misses written down for them) must be
// the same whichever compiler built the test.
std::unique_ptr<BV> RandomVolume(QmRandomShapes& k, int iKind) {
    // All cases of a test share one generator, so adding, removing or reordering a draw here
    // changes every later case as well.
    switch (iKind) {
        case BV::SPHERE_BV: {
            const QmPoint3 kCenter = k.Point();
            const float fRadius = k.Uniform(0.1f, 1.0f);
            return std::make_unique<QmSphereBV>(fRadius, kCenter);
        }
        case BV::BOX_BV: {
            const QmBox b = k.Box();
            return std::make_unique<QmBoxBV>(QmPoint3(b.m_afExtent[0], b.m_afExtent[1], b.m_afExtent[2]),
                                             b.m_kCenter, b.m_akAxis[0], b.m_akAxis[1], b.m_akAxis[2]);
        }
        case BV::CAPSULE_BV: {
            const float r = k.Uniform(0.1f, 0.6f);
            const QmPoint3 kAxis = k.UnitVector();
            const QmPoint3 kCenter = k.Point();
            // Adding the radius keeps the length at or above it for every draw.
            const float fLength = r + k.Uniform(0.0f, 1.0f);
            return std::make_unique<QmCapsuleBV>(r, fLength, kCenter, kAxis);
        }
        default: {
            const QmBox b = k.Box();
            // The radius is the only draw inside this call and the other arguments just read b, so
            // evaluation order cannot alter the sequence.
            return std::make_unique<QmLozengeBV>(k.Uniform(0.1f, 0.5f), b.m_kCenter, b.m_akAxis[0],
                                                 b.m_afExtent[0], b.m_akAxis[1], b.m_afExtent[1]);
        }
    }
}

}  // namespace

// Runs all 16 ordered pairs of kinds, so each mixed pair is also tried with its arguments swapped.
TEST(QmCollisionRandom, PairTestsAgreeWithSampledMotion) {
    QmRandomShapes kShapes(505);
    for (int a = 0; a < 4; a++) {
        for (int b = 0; b < 4; b++) {
            int iDecided = 0;
            for (int i = 0; i < 60; i++) {
                auto kA = RandomVolume(kShapes, a);
                auto kB = RandomVolume(kShapes, b);
                // Every third case keeps A at rest, and then takes no draw for its velocity.
                const QmPoint3 va = i % 3 == 0 ? QmPoint3::Zero : kShapes.Point(1.5f);
                const QmPoint3 vb = kShapes.Point(1.5f);
                const float fGap = SampledGap(*kA, va, *kB, vb, 1.0f);
                const bool bTest = BV::TestIntersect(*kA, va, 1.0f, *kB, vb);
                // A gap within the margin on either side, say 0.01, is left undecided:
                // TestIntersect may answer either way and the case is not counted.
                if (fGap < -kMargin) {
                    EXPECT_TRUE(bTest) << a << "," << b << " case " << i << " gap " << fGap;
                    iDecided++;
                } else if (fGap > kMargin) {
                    // Box pairs use separating axes checked at both ends of the step, which
                    // may keep a pair whose separating axis turns during the step.
                    if (a != BV::BOX_BV || b != BV::BOX_BV) {
                        EXPECT_FALSE(bTest) << a << "," << b << " case " << i << " gap " << fGap;
                    }
                    iDecided++;
                }
                float t;
                QmPoint3 p, na, nb;
                // The outputs are read only after a reported contact; a false answer is not
                // compared with the sampled gap.
                if (BV::FindIntersect(*kA, va, 1.0f, *kB, vb, &t, &p, true, &na, &nb)) {
                    EXPECT_GE(t, 0.0f);
                    EXPECT_LE(t, 1.0f);
                    // The box searches share that conservative answer (the capsule's side search
                    // reports leaf boxes of two meshes).
                    if (a != BV::BOX_BV && b != BV::BOX_BV) {
                        // One box in the pair is enough to skip this check, whereas the one on
                        // bTest is skipped only for box against box.
                        EXPECT_LE(fGap, kMargin) << a << "," << b << " case " << i;
                    }
                    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
                }
            }
            // Guards against a run that passes because nearly every case was undecided: at least
            // 31 of the 60 must have a clear answer.
            EXPECT_GT(iDecided, 30) << a << "," << b;
        }
    }
}

TEST(QmCollisionRandom, SphereSphereFirstContactTime) {
    QmRandomShapes kShapes(606);
    for (int i = 0; i < 300; i++) {
        const QmSphereBV a(kShapes.Uniform(0.1f, 1.0f), kShapes.Point());
        const QmSphereBV b(kShapes.Uniform(0.1f, 1.0f), kShapes.Point());
        const QmPoint3 va = kShapes.Point(2.0f), vb = kShapes.Point(2.0f);
        float t;
        QmPoint3 p, na, nb;
        const float fStartGap = (a.GetCenter() - b.GetCenter()).Length() - a.GetRadius() - b.GetRadius();
        // Pairs that overlap or nearly touch at the start are left out, since the zero gap
        // expected below holds only for spheres that first meet during the step. The find runs
        // last, so t and the normals are read only after it succeeds.
        if (fStartGap <= 0.01f || !FindSphereSphere(a, va, 1.0f, b, vb, &t, &p, true, &na, &nb)) continue;
        // At the reported time the spheres just touch.
        const float fGap = ((a.GetCenter() + va * t) - (b.GetCenter() + vb * t)).Length() - a.GetRadius() - b.GetRadius();
        // For example, radii 0.5 and 0.25 with centres 2 apart closing head-on at 2.5 meet at t =
        // (2 - 0.75) / 2.5 = 0.5, where the centres are 0.75 apart.
        EXPECT_NEAR(fGap, 0.0f, 1e-4f) << i;
        EXPECT_NEAR(na.Length(), 1.0f, 1e-5f);
    }
}

TEST(QmCollisionRandom, VolumeTriangleTestsAgreeWithSampledMotion) {
    QmRandomShapes kShapes(707);
    for (int a = 0; a < 4; a++) {
        for (int i = 0; i < 80; i++) {
            auto kA = RandomVolume(kShapes, a);
            // Braced initialisers are evaluated left to right, so these three draws keep their
            // order. The second and third are edges from the origin, not corners.
            const QmTriangle kTri{kShapes.Point(), kShapes.Point(1.5f), kShapes.Point(1.5f)};
            const QmPoint3 p0 = kTri.m_kOrigin, p1 = p0 + kTri.m_kEdge0, p2 = p0 + kTri.m_kEdge1;
            const QmPoint3 va = kShapes.Point(1.5f), vt = i % 2 ? QmPoint3::Zero : kShapes.Point(1.5f);
            const Core c = CoreOf(*kA);
            float fGap = 1e30f;
            for (int k = 0; k <= kSamples; k++) {
                const float t = static_cast<float>(k) / kSamples;
                // Only relative motion affects the distance, so the triangle stays put and the
                // core takes both velocities: va = (1, 0, 0) and vt = (0, 1, 0) move it along (1,
                // -1, 0).
                const Core m = c.Moved((va - vt) * t);
                float u, v, w, x, y;
                float d;
                // The loop index serves as the kind here, which works because RandomVolume was
                // asked for that same number.
                switch (a) {
                    case 0: d = QmSqrDistance(m.kPoint, kTri, &u, &v); break;
                    case 1: d = QmSqrDistance(kTri, m.kPpd, &u, &v, &w, &x, &y); break;
                    case 2: d = QmSqrDistance(m.kSeg, kTri, &u, &v, &w); break;
                    default: d = QmSqrDistance(kTri, m.kPgm, &u, &v, &w, &x); break;
                }
                fGap = std::fmin(fGap, std::sqrt(d) - c.fRadius);
            }
            const bool bTest = BV::TestTriangle(*kA, va, 1.0f, p0, p1, p2, vt);
            if (fGap < -kMargin) {
                EXPECT_TRUE(bTest) << a << " case " << i << " gap " << fGap;
            } else if (fGap > kMargin && a != BV::BOX_BV) {
                EXPECT_FALSE(bTest) << a << " case " << i << " gap " << fGap;
            }
            float t;
            QmPoint3 p, nv, nt;
            if (BV::FindTriangle(*kA, va, 1.0f, p0, p1, p2, vt, &t, &p, true, &nv, &nt)) {
                if (a != BV::BOX_BV) {
                    EXPECT_LE(fGap, kMargin) << a << " case " << i;
                }
                EXPECT_GE(t, 0.0f);
                EXPECT_LE(t, 1.0f);
            }
        }
    }
}

TEST(QmCollisionRandom, TrianglePairAgreesWithSampledMotion) {
    QmRandomShapes kShapes(808);
    // Edges against the opposite triangle are enough. When two triangles cross, an edge of one
    // meets the other, and when they are apart, a closest pair of points can be found with one of
    // them on an edge.
    auto triDistance = [](const QmTriangle& a, const QmTriangle& b) {
        float best = 1e30f, r, s, t;
        // The first three edges belong to a and the last three to b; the loops below depend on
        // that split. The third of each group joins the two corners away from the origin.
        const QmSegment aEdges[6] = {
            {a.m_kOrigin, a.m_kEdge0}, {a.m_kOrigin, a.m_kEdge1}, {a.m_kOrigin + a.m_kEdge0, a.m_kEdge1 - a.m_kEdge0},
            {b.m_kOrigin, b.m_kEdge0}, {b.m_kOrigin, b.m_kEdge1}, {b.m_kOrigin + b.m_kEdge0, b.m_kEdge1 - b.m_kEdge0}};
        for (int i = 0; i < 3; i++) best = std::fmin(best, QmSqrDistance(aEdges[i], b, &r, &s, &t));
        for (int i = 3; i < 6; i++) best = std::fmin(best, QmSqrDistance(aEdges[i], a, &r, &s, &t));
        return std::sqrt(best);
    };
    int iDecided = 0;
    for (int i = 0; i < 300; i++) {
        const QmPoint3 p0 = kShapes.Point(), p1 = p0 + kShapes.Point(1.0f), p2 = p0 + kShapes.Point(1.0f);
        // B starts from a point drawn around A's first corner, so that enough pairs meet to
        // satisfy the count at the end.
        const QmPoint3 q0 = p0 + kShapes.Point(0.8f), q1 = q0 + kShapes.Point(1.0f), q2 = q0 + kShapes.Point(1.0f);
        const QmPoint3 va = kShapes.Point(1.0f), vb = kShapes.Point(1.0f);
        float fGap = 1e30f;
        for (int k = 0; k <= kSamples; k++) {
            const float t = static_cast<float>(k) / kSamples;
            const QmTriangle a = QmTriangle::FromCorners(p0 + va * t, p1 + va * t, p2 + va * t);
            const QmTriangle b = QmTriangle::FromCorners(q0 + vb * t, q1 + vb * t, q2 + vb * t);
            fGap = std::fmin(fGap, triDistance(a, b));
        }
        QmTrianglePair kPair(&p0, &p1, &p2, &va, &q0, &q1, &q2, &vb);
        const bool bTest = kPair.TestIntersection(1.0f);
        // Separating axes checked at both ends of the step: a pair that meets is always kept;
        // one that never meets may be kept too when its separating axis turns.
        if (fGap <= 0.0f) {
            // Triangles have no radius, so their gap never drops below 0. A sample that reaches 0
            // is an actual meeting and needs no margin.
            EXPECT_TRUE(bTest) << i;
            iDecided++;
        }
        // A fresh pair keeps the find independent of any state the test call may have left in
        // kPair.
        QmTrianglePair kFind(&p0, &p1, &p2, &va, &q0, &q1, &q2, &vb);
        float t;
        QmPoint3 p, na, nb;
        // Test and find must agree in both directions here, including on pairs kept by the
        // conservative axes.
        EXPECT_EQ(kFind.FindIntersection(1.0f, &t, &p, true, &na, &nb), bTest) << i;
        if (bTest) {
            EXPECT_GE(t, 0.0f);
            EXPECT_LE(t, 1.0f);
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
        }
    }
    EXPECT_GT(iDecided, 20);
}

TEST(QmTrianglePair, OverlapParallelFacesAndVertexOnFace) {
    // Overlapping at rest: time 0 and A's centroid (equal normal lengths).
    const QmPoint3 p0(0, 0, 0), p1(2, 0, 0), p2(0, 2, 0), zero;
    // The edge from q0 to q1 runs straight through A's plane at (0.5, 0.5, 0), inside A because
    // 0.5 + 0.5 is less than 2.
    const QmPoint3 q0(0.5f, 0.5f, -1), q1(0.5f, 0.5f, 1), q2(1, 0.2f, 0);
    QmTrianglePair kOverlap(&p0, &p1, &p2, &zero, &q0, &q1, &q2, &zero);
    float t;
    QmPoint3 p, na, nb;
    ASSERT_TRUE(kOverlap.FindIntersection(1.0f, &t, &p, true, &na, &nb));
    EXPECT_EQ(t, 0.0f);
    // Parallel triangles 1 apart closing at 2: contact at 0.5 from the face-face rule.
    const QmPoint3 r0(0, 0, 1), r1(2, 0, 1), r2(0, 2, 1), vDown(0, 0, -2);
    QmTrianglePair kParallel(&p0, &p1, &p2, &zero, &r0, &r1, &r2, &vDown);
    ASSERT_TRUE(kParallel.FindIntersection(1.0f, &t, &p, true, &na, &nb));
    EXPECT_FLOAT_EQ(t, 0.5f);
    // A is at rest in z = 0, so the contact point must lie in that plane.
    EXPECT_NEAR(p.z, 0.0f, 1e-6f);
    // A vertex of B moving straight onto A's interior.
    const QmPoint3 s0(0.5f, 0.5f, 1), s1(0.5f, 0.5f, 3), s2(1.5f, 0.5f, 3);
    // Only s0 arrives within the step's first half: falling at 2 from z = 1 it reaches A at t =
    // 0.5, when s1 and s2 are still at z = 2. The contact is therefore s0's own landing place.
    QmTrianglePair kVertex(&p0, &p1, &p2, &zero, &s0, &s1, &s2, &vDown);
    ASSERT_TRUE(kVertex.FindIntersection(1.0f, &t, &p, true, &na, &nb));
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_NEAR((p - QmPoint3(0.5f, 0.5f, 0)).Length(), 0.0f, 1e-6f);
}
