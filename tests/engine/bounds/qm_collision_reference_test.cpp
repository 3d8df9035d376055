// Every volume pair and every volume against a moving triangle, on seeded random cases at
// scales 1, 0.1 and 0.01, against the double-precision reference of qm_reference_geometry.h
// (its own point distances, golden-section minimisation and first contact by bisection).
// Per pair: tests and finds that miss a clear contact or report a clear miss, find times
// against the first contact, contact points on both shapes at the reported time, normals.
// Where a routine's own step rule makes errors inherent (the root finder's sixteen steps and
// four halvings, the moving separating axes checked only at the ends of the step, a find
// that reports the time of closest approach), the counts seen with this seed are written
// down as limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/values/qm_matrix3x3.h"
#include "engine/bounds/qm_box_bv.h"
#include "engine/bounds/qm_capsule_bv.h"
#include "engine/bounds/qm_lozenge_bv.h"
#include "engine/bounds/qm_random_shapes.h"
#include "engine/bounds/qm_reference_geometry.h"
#include "engine/bounds/qm_sphere_bv.h"

using BV = QmBoundingVolume;
using QmReference::D3;
using QmReference::Piece;

namespace {

constexpr int kTriangle = 4;  // the "kind" of a moving triangle in the tables below
constexpr int kCasesPerScale = 60;

// The draws are made in named steps, last argument first: the order a compiler evaluates a
// call's arguments in is its own, and the cases (and the misses written down for them) must be
// the same whichever compiler built the test.
std::unique_ptr<BV> ScaledVolume(QmRandomShapes& k, int iKind, float s) {
    switch (iKind) {
        case BV::SPHERE_BV: {
            const QmPoint3 kCenter = k.Point() * s;
            const float fRadius = k.Uniform(0.1f, 1.0f) * s;
            return std::make_unique<QmSphereBV>(fRadius, kCenter);
        }
        case BV::BOX_BV: {
            const QmBox b = k.Box();
            return std::make_unique<QmBoxBV>(
                QmPoint3(b.m_afExtent[0], b.m_afExtent[1], b.m_afExtent[2]) * s, b.m_kCenter * s,
                b.m_akAxis[0], b.m_akAxis[1], b.m_akAxis[2]);
        }
        case BV::CAPSULE_BV: {
            const float r = k.Uniform(0.1f, 0.6f);
            const QmPoint3 kAxis = k.UnitVector();
            const QmPoint3 kCenter = k.Point() * s;
            const float fLength = (r + k.Uniform(0.05f, 1.0f)) * s;
            return std::make_unique<QmCapsuleBV>(r * s, fLength, kCenter, kAxis);
        }
        default: {
            const QmBox b = k.Box();
            return std::make_unique<QmLozengeBV>(k.Uniform(0.1f, 0.5f) * s, b.m_kCenter * s,
                                                 b.m_akAxis[0], b.m_afExtent[0] * s, b.m_akAxis[1],
                                                 b.m_afExtent[1] * s);
        }
    }
}

Piece PieceOf(const BV& k) {
    switch (k.TypeId()) {
        case BV::SPHERE_BV: {
            const auto& s = static_cast<const QmSphereBV&>(k);
            return QmReference::PointPiece(s.GetCenter(), s.GetRadius());
        }
        case BV::BOX_BV: return QmReference::BoxPiece(static_cast<const QmBoxBV&>(k).GetBox());
        case BV::CAPSULE_BV: {
            const QmCapsule& c = static_cast<const QmCapsuleBV&>(k).GetCapsule();
            return QmReference::SegmentPiece(c.m_kSegment, c.m_fRadius);
        }
        default: {
            const QmLozenge& l = static_cast<const QmLozengeBV&>(k).GetLozenge();
            return QmReference::ParallelogramPiece(l.m_kParallelogram, l.m_fRadius);
        }
    }
}

struct Counts {
    int iCases = 0;
    int iContacts = 0;          // clear contacts (gap below -margin)
    int iTestMissed = 0;        // clear contact, test false
    int iTestFalseHit = 0;      // clear miss, test true
    int iFindMissed = 0;        // clear contact, find false
    int iFindFalseHit = 0;      // clear miss, find true
    int iTimeOff = 0;           // find time off the first contact beyond the routine's step
    int iPointOff = 0;          // point not on both shapes at the reported time
    int iNormalOff = 0;         // a sphere's normal not along centre -> point, or not unit
    int iNormalsNotFacing = 0;  // the two sides' normals not pointing towards each other
    double fWorstLate = 0.0;    // largest (find time - first contact) / dt seen
    double fWorstPoint = 0.0;   // largest point distance beyond the tolerance, over the scale
};

struct Limits {
    int iTestFalseHit, iFindMissed, iFindFalseHit, iTimeOff, iPointOff;
};

const char* KindName(int i) {
    static const char* const apc[] = {"sphere", "box", "capsule", "lozenge", "triangle"};
    return apc[i];
}

// Finds of these pairs give the first contact; the others (lozenge pairs) report the time of
// closest approach within the step, which is checked only to lie in the step.
bool FindsFirstContact(int a, int b) { return a != BV::LOZENGE_BV && b != BV::LOZENGE_BV; }

// The root-finder step: sixteen samples and four halvings give a time within dt / 32 of a
// sign change the samples saw.
bool UsesRootFinder(int a, int b) {
    if (a == BV::SPHERE_BV && b == BV::SPHERE_BV) return false;
    if (a == BV::BOX_BV && (b == BV::BOX_BV || b == kTriangle)) return false;
    return true;
}

void CheckCase(int a, int b, float s, float fDt, const BV& kA, const QmPoint3& vA, const Piece& kPieceB,
               const BV* pkB, const QmPoint3* pkTri, const QmPoint3& vB, Counts& k) {
    const Piece kPieceA = PieceOf(kA);
    const QmReference::Contact kRef = QmReference::FirstContact(kPieceA, vA, kPieceB, vB, fDt);
    const double fMargin = 0.01 * s;
    k.iCases++;
    bool bTest, bFind;
    float t = -1.0f;
    QmPoint3 kPoint, nA, nB;
    if (pkB) {
        bTest = BV::TestIntersect(kA, vA, fDt, *pkB, vB);
        bFind = BV::FindIntersect(kA, vA, fDt, *pkB, vB, &t, &kPoint, true, &nA, &nB);
    } else {
        bTest = BV::TestTriangle(kA, vA, fDt, pkTri[0], pkTri[1], pkTri[2], vB);
        bFind = BV::FindTriangle(kA, vA, fDt, pkTri[0], pkTri[1], pkTri[2], vB, &t, &kPoint, true,
                                 &nA, &nB);
    }
    if (QmReference::ClearContact(kPieceA, vA, kPieceB, vB, fDt, fMargin)) {
        k.iContacts++;
        k.iTestMissed += !bTest;
        k.iFindMissed += !bFind;
    } else if (kRef.fMinGap > fMargin) {
        k.iTestFalseHit += bTest;
        k.iFindFalseHit += bFind;
    }
    if (!bFind)
        return;
    // Normals, also for shapes that overlap at the start: unit or zero, and each pointing from its
    // own volume towards the other, so the two face each other. (A box side gives the normal of
    // its own feature, a corner's or an edge's diagonal, so the two need not be exactly
    // opposite.)
    for (const QmPoint3* pk : {&nA, &nB}) {
        const float fLength = pk->Length();
        if (fLength != 0.0f && std::fabs(fLength - 1.0f) > 1e-4f) k.iNormalOff++;
    }
    if (nA.Length() != 0.0f && nB.Length() != 0.0f && nA.Dot(nB) >= 0.0f) {
        k.iNormalsNotFacing++;
        if (std::getenv("QM_REFERENCE_NORMALS"))
            std::printf("%s-%s s %g start gap %g: nA (%g %g %g) nB (%g %g %g)\n", KindName(a), KindName(b), s,
                        kRef.fStartGap, nA.x, nA.y, nA.z, nB.x, nB.y, nB.z);
    }
    // Contact points and the sphere's normal direction are checked where the shapes start apart:
    // overlapping at the start, the routines place the point by conventions of their own (the
    // middle of the centres, a copy stepped back along its path).
    if (!kRef.bHit || kRef.fStartGap <= fMargin) return;
    // Time: in the step always; the first contact where the routine gives one.
    double fTimeSlack = 0.0;
    if (!(t >= 0.0f && t <= fDt)) {
        k.iTimeOff++;
        return;
    }
    if (FindsFirstContact(a, b)) {
        const double fAllowed = UsesRootFinder(a, b) ? fDt / 32.0 + 1e-6 : 1e-4 * fDt;
        const double fOff = t - kRef.fTime;
        // The separating-axis searches of box pairs may answer earlier: an axis that never
        // separates over the step keeps the pair, so they are only required not to be late.
        const bool bEarlyAllowed = a == BV::BOX_BV && (b == BV::BOX_BV || b == kTriangle);
        if (fOff > fAllowed || (!bEarlyAllowed && fOff < -fAllowed)) k.iTimeOff++;
        k.fWorstLate = std::fmax(k.fWorstLate, std::fabs(fOff) / fDt);
        fTimeSlack = std::fabs(fOff);
    } else {
        fTimeSlack = fDt;  // closest approach: the point is checked against the shapes' reach
    }
    // Point: on (or within) both shapes at the reported time, up to the motion the time
    // error allows and a share of the scale.
    const double fRelSpeed = (D3(vB) - D3(vA)).Length();
    const double fTol = 0.02 * s + fRelSpeed * fTimeSlack;
    const double fDa = kPieceA.Moved(D3(vA) * t).PointDistance(kPoint) - kPieceA.r;
    const double fDb = kPieceB.Moved(D3(vB) * t).PointDistance(kPoint) - kPieceB.r;
    const double fReach = FindsFirstContact(a, b) ? 0.0 : std::fmax(kPieceA.r, kPieceB.r);
    if (fDa > fTol + fReach || fDb > fTol + fReach) {
        k.iPointOff++;
        k.fWorstPoint = std::fmax(k.fWorstPoint, (std::fmax(fDa, fDb) - fTol - fReach) / s);
    }
    // A sphere's normal runs from its centre through the point.
    if (a == BV::SPHERE_BV && b != kTriangle && fTimeSlack == 0.0) {
        const D3 kC = D3(static_cast<const QmSphereBV&>(kA).GetCenter()) + D3(vA) * t;
        const D3 kR = D3(kPoint) - kC;
        if (kR.Length() > 0.1 * kPieceA.r && D3(nA).Dot(kR) < 0.95 * kR.Length()) k.iNormalOff++;
    }
}

}  // namespace

TEST(QmCollisionReference, EveryPairAgreesWithTheDoublePrecisionReferenceAtThreeScales) {
    // Limits per pair (a <= b; 4 = triangle): clear misses the test reports as hits, clear
    // contacts the find misses, clear misses the find reports, times off beyond the step
    // rule, points off either shape. A test never misses a clear contact.
    // Seen with this seed, all inherent: the root finder's late or early times (it keeps the
    // last midpoint of four halvings of one of sixteen steps) and one grazing contact its
    // samples step over; the box pairs' separating axes, checked only at the ends of the step,
    // keep a few pairs that pass each other's corners.
    Limits aakLimits[4][5] = {};
    aakLimits[BV::SPHERE_BV][BV::BOX_BV] = {0, 1, 0, 2, 0};
    aakLimits[BV::SPHERE_BV][BV::CAPSULE_BV] = {0, 0, 0, 1, 0};
    aakLimits[BV::SPHERE_BV][kTriangle] = {0, 0, 0, 1, 0};
    aakLimits[BV::BOX_BV][BV::BOX_BV] = {1, 0, 1, 0, 0};
    aakLimits[BV::BOX_BV][BV::CAPSULE_BV] = {0, 0, 0, 1, 0};
    aakLimits[BV::BOX_BV][kTriangle] = {5, 0, 5, 0, 0};
    aakLimits[BV::CAPSULE_BV][BV::CAPSULE_BV] = {0, 0, 0, 1, 0};
    aakLimits[BV::CAPSULE_BV][kTriangle] = {0, 0, 0, 2, 0};

    QmRandomShapes kShapes(2026);
    int iFailures = 0;
    for (int a = 0; a < 4; a++) {
        for (int b = a; b < 5; b++) {
            Counts kCounts;
            for (float s : {1.0f, 0.1f, 0.01f}) {
                for (int i = 0; i < kCasesPerScale; i++) {
                    const float fDt = i % 3 == 2 ? 0.5f : 1.0f;
                    auto kA = ScaledVolume(kShapes, a, s);
                    const QmPoint3 vA = i % 4 == 0 ? QmPoint3::Zero : kShapes.Point(1.5f) * s;
                    const QmPoint3 vB = i % 5 == 0 ? QmPoint3::Zero : kShapes.Point(1.5f) * s;
                    if (b == kTriangle) {
                        const QmPoint3 p0 = kShapes.Point() * s;
                        const QmPoint3 aTri[3] = {p0, p0 + kShapes.Point(1.5f) * s,
                                                  p0 + kShapes.Point(1.5f) * s};
                        if ((aTri[1] - aTri[0]).Cross(aTri[2] - aTri[0]).Length() < 0.05f * s * s) {
                            continue;
                        }
                        CheckCase(a, b, s, fDt, *kA, vA,
                                  QmReference::TrianglePiece(aTri[0], aTri[1], aTri[2]), nullptr,
                                  aTri, vB, kCounts);
                    } else {
                        auto kB = ScaledVolume(kShapes, b, s);
                        CheckCase(a, b, s, fDt, *kA, vA, PieceOf(*kB), kB.get(), nullptr, vB, kCounts);
                    }
                }
            }
            const Limits& l = aakLimits[a][b];
            const std::string kPair = std::string(KindName(a)) + "-" + KindName(b);
            EXPECT_GT(kCounts.iContacts, kCounts.iCases / 20) << kPair;  // the cases do reach contact
            EXPECT_EQ(kCounts.iTestMissed, 0) << kPair;
            EXPECT_LE(kCounts.iTestFalseHit, l.iTestFalseHit) << kPair;
            EXPECT_LE(kCounts.iFindMissed, l.iFindMissed) << kPair;
            EXPECT_LE(kCounts.iFindFalseHit, l.iFindFalseHit) << kPair;
            EXPECT_LE(kCounts.iTimeOff, l.iTimeOff) << kPair;
            EXPECT_LE(kCounts.iPointOff, l.iPointOff) << kPair;
            EXPECT_EQ(kCounts.iNormalOff, 0) << kPair;
            EXPECT_EQ(kCounts.iNormalsNotFacing, 0) << kPair;
            if ((::testing::Test::HasFailure() && iFailures++ < 20) || std::getenv("QM_REFERENCE_COUNTS")) {
                std::printf("%-18s cases %3d contacts %3d test-missed %d test-false %d find-missed %d "
                            "find-false %d time-off %d point-off %d normal-off %d not-facing %d worst time %.4f point %.3f\n",
                            kPair.c_str(), kCounts.iCases, kCounts.iContacts, kCounts.iTestMissed,
                            kCounts.iTestFalseHit, kCounts.iFindMissed, kCounts.iFindFalseHit,
                            kCounts.iTimeOff, kCounts.iPointOff, kCounts.iNormalOff, kCounts.iNormalsNotFacing,
                            kCounts.fWorstLate,
                            kCounts.fWorstPoint);
            }
        }
    }
}

TEST(QmCollisionReference, BoxAgainstTrianglesWithAnEdgeAlongOrAcrossABoxAxis) {
    // Edges with zero components in the box's frame make some edge-axis cross products vanish
    // or lie along a box axis, and an edge perpendicular to a box axis meets that face flat:
    // cases random shapes never reach. The triangle stands 3 in front of the box's +x face;
    // the box, turned by each rotation, comes at it at several angles, at scale 1 or 0.01 and
    // over a step of 1 or 0.5 in turn. A test or find that misses a clear contact, a late
    // time, or a point off either shape at the reported time is counted against the reference.
    // Clear misses reported as hits are the step rule's own: an axis separates only when the
    // shapes are apart on it at both ends of the step, so a box passing the triangle's corner
    // is kept; the count seen with these cases is written down.
    const QmPoint3 akSpecialEdges[] = {{0, 0, 1}, {0, 1, 0}, {0, 1, 1}, {0, 1, -2}, {1, 0, 2}};
    const QmPoint3 akVelocities[] = {{4, 0, 0}, {4, 1, -0.5f}, {4, -1.5f, 1}, {3, 0.5f, 0.5f}, {1, 0, 0.2f}};
    Counts kCounts;
    int iCase = 0;
    for (int iTurn = 0; iTurn < 3; iTurn++) {
        QmMatrix3x3 kR = QmMatrix3x3::Identity;
        if (iTurn > 0) kR.FromEulerAnglesXYZ(0.4f * iTurn, -0.7f * iTurn, 0.25f * iTurn);
        for (const QmPoint3& kEdge : akSpecialEdges) {
            for (const QmPoint3& v : akVelocities) {
                const float s = iCase % 2 == 0 ? 1.0f : 0.01f;
                const float fDt = iCase % 4 < 2 ? 1.0f : 0.5f;
                iCase++;
                const QmBoxBV kBox(QmPoint3(1.0f, 0.5f, 0.75f) * s, QmPoint3(0.2f, -0.1f, 0.3f) * s,
                                   kR * QmPoint3::UnitX, kR * QmPoint3::UnitY, kR * QmPoint3::UnitZ);
                // The special edge's start in front of the face, its other edge a plain one.
                const QmPoint3 kStart = QmPoint3(3.0f, -1.0f, -1.2f) - kEdge * 0.8f;
                const QmPoint3 aTri[3] = {kR * kStart * s, kR * (kStart + kEdge * 2.5f) * s,
                                          kR * (kStart + QmPoint3(0.3f, 2.6f, 1.1f)) * s};
                CheckCase(BV::BOX_BV, kTriangle, s, fDt, kBox, kR * v * (s / fDt),
                          QmReference::TrianglePiece(aTri[0], aTri[1], aTri[2]), nullptr, aTri, QmPoint3::Zero,
                          kCounts);
            }
        }
    }
    EXPECT_GT(kCounts.iContacts, kCounts.iCases / 4);
    EXPECT_EQ(kCounts.iTestMissed, 0);
    EXPECT_EQ(kCounts.iFindMissed, 0);
    EXPECT_LE(kCounts.iTestFalseHit, 9);
    EXPECT_EQ(kCounts.iFindFalseHit, kCounts.iTestFalseHit);
    EXPECT_EQ(kCounts.iTimeOff, 0);
    EXPECT_EQ(kCounts.iPointOff, 0) << "worst " << kCounts.fWorstPoint;
    EXPECT_EQ(kCounts.iNormalOff, 0);
}

TEST(QmCollisionReference, LozengePairTimeOfClosestApproachLiesInAShortenedStep) {
    // B slides over A, 0.15 above it (radii 0.1 each), from x = -3 at 12 a second: over a
    // step of dt they overlap once B's x is within 1 of A's. The find's time is a fraction of
    // the sweep times dt; for dt below 1 a time left unscaled lies past the step or where B
    // is not yet over A.
    for (float fDt : {1.0f, 0.25f, 0.2f}) {
        SCOPED_TRACE(fDt);
        const QmLozengeBV kA(0.1f, QmPoint3::Zero, QmPoint3::UnitX, 0.5f, QmPoint3::UnitY, 0.5f);
        const QmLozengeBV kB(0.1f, QmPoint3(-3.0f, 0.1f, 0.15f), QmPoint3::UnitX, 0.5f, QmPoint3::UnitY, 0.5f);
        const QmPoint3 vB(12.0f * 0.25f / fDt, 0, 0);  // B ends its step at x = 0
        float t = -1.0f;
        QmPoint3 kPoint, nA, nB;
        ASSERT_TRUE(BV::TestIntersect(kA, QmPoint3::Zero, fDt, kB, vB));
        ASSERT_TRUE(BV::FindIntersect(kA, QmPoint3::Zero, fDt, kB, vB, &t, &kPoint, true, &nA, &nB));
        EXPECT_GE(t, 0.0f);
        EXPECT_LE(t, fDt);
        // At the reported time the point lies within both lozenges.
        const Piece kPieceA = PieceOf(kA);
        const Piece kPieceB = PieceOf(kB).Moved(D3(vB) * t);
        EXPECT_LE(kPieceA.PointDistance(kPoint), kPieceA.r + 1e-4);
        EXPECT_LE(kPieceB.PointDistance(kPoint), kPieceB.r + 1e-4);
    }
}
