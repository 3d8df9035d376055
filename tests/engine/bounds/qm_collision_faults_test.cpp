// Faults of the pair routines, each test named after the failure it prevents; positions are
// checked against the double-precision reference, not against the routines themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "engine/bounds/qm_box_bv.h"
#include "engine/bounds/qm_capsule_bv.h"
#include "engine/bounds/qm_half_space_bv.h"
#include "engine/bounds/qm_lozenge_bv.h"
#include "engine/bounds/qm_reference_geometry.h"
#include "engine/bounds/qm_sphere_bv.h"
#include "engine/bounds/qm_triangle_pair.h"
#include "engine/bounds/qm_union_bv.h"
#include "engine/bounds/qm_volume_tests.h"
#include "engine/scene/qm_matrix3x3.h"
#include "engine/scene/qm_object.h"
#include "engine/scene/qm_stream.h"
#include "engine/scene/qm_type_record.h"

using BV = QmBoundingVolume;
using QmReference::D3;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

QmBoxBV Box(const QmPoint3& kCenter, float h, const QmMatrix3x3& kRotate = QmMatrix3x3::Identity) {
    return QmBoxBV(QmPoint3(h, h, h), kCenter, kRotate * QmPoint3::UnitX, kRotate * QmPoint3::UnitY,
                   kRotate * QmPoint3::UnitZ);
}

// One volume of each kind around the origin, with one number replaced.
std::vector<std::unique_ptr<BV>> VolumesWith(float f) {
    std::vector<std::unique_ptr<BV>> k;
    k.push_back(std::make_unique<QmSphereBV>(f, QmPoint3::Zero));
    k.push_back(std::make_unique<QmBoxBV>(QmPoint3(1, f, 1), QmPoint3::Zero, QmPoint3::UnitX,
                                          QmPoint3::UnitY, QmPoint3::UnitZ));
    k.push_back(std::make_unique<QmCapsuleBV>(0.5f, 1.0f, QmPoint3(f, 0, 0), QmPoint3::UnitX));
    k.push_back(std::make_unique<QmLozengeBV>(f, QmPoint3::Zero, QmPoint3::UnitX, 1.0f,
                                              QmPoint3::UnitY, 1.0f));
    auto pkUnion = std::make_unique<QmUnionBV>();
    pkUnion->AddBoundingVolume(new QmSphereBV(1.0f, QmPoint3(0, f, 0)));
    k.push_back(std::move(pkUnion));
    k.push_back(std::make_unique<QmHalfSpaceBV>(QmPoint3::UnitY, QmPoint3(0, f, 0)));
    return k;
}

std::vector<std::unique_ptr<BV>> FiniteVolumes() { return VolumesWith(1.0f); }

}  // namespace

TEST(QmCollisionFaults, NonFiniteInputAnswersNoContactInsteadOfRecursingWithoutEnd) {
    const QmPoint3 p0(-1, -1, 0), p1(2, -1, 0), p2(-1, 2, 0);
    float t;
    QmPoint3 kPoint, na, nb;
    // A non-finite number in a volume, a velocity or the step: every test and find says no.
    for (float fBad : {kInf, -kInf, kNaN}) {
        const auto kBad = VolumesWith(fBad);
        const auto kGood = FiniteVolumes();
        for (size_t a = 0; a < kBad.size(); a++) {
            for (size_t b = 0; b < kGood.size(); b++) {
                EXPECT_FALSE(BV::TestIntersect(*kBad[a], QmPoint3::Zero, 1.0f, *kGood[b], QmPoint3::Zero))
                    << a << "," << b;
                EXPECT_FALSE(BV::FindIntersect(*kGood[b], QmPoint3::Zero, 1.0f, *kBad[a],
                                               QmPoint3::Zero, &t, &kPoint, true, &na, &nb))
                    << a << "," << b;
                EXPECT_FALSE(BV::TestIntersect(*kGood[a], QmPoint3(fBad, 0, 0), 1.0f, *kGood[b],
                                               QmPoint3::Zero));
                EXPECT_FALSE(BV::FindIntersect(*kGood[a], QmPoint3::Zero, fBad, *kGood[b],
                                               QmPoint3::Zero, &t, &kPoint, true, &na, &nb));
            }
            EXPECT_FALSE(BV::TestTriangle(*kBad[a], QmPoint3::Zero, 1.0f, p0, p1, p2, QmPoint3::Zero));
            EXPECT_FALSE(BV::FindTriangle(*kGood[a], QmPoint3::Zero, 1.0f, p0, QmPoint3(fBad, 0, 0),
                                          p2, QmPoint3::Zero, &t, &kPoint, true, &na, &nb));
        }
        // The direct entries, with the box moving at (bad, 0, 0) against a touching sphere: the
        // back-off of the box searches used to re-enter without end.
        const QmBoxBV kBox = Box(QmPoint3::Zero, 1.0f);
        const QmSphereBV kSphere(0.5f, QmPoint3(1.2f, 0, 0));
        const QmPoint3 kBadV(fBad, 0, 0);
        EXPECT_FALSE(FindBoxSphere(kBox, kBadV, 1.0f, kSphere, QmPoint3::Zero, &t, &kPoint, true, &na, &nb));
        EXPECT_FALSE(FindBoxBox(kBox, kBadV, 1.0f, Box(QmPoint3(1, 0, 0), 1.0f), QmPoint3::Zero, &t,
                                &kPoint, true, &na, &nb));
        EXPECT_FALSE(FindBoxTriangle(kBox, kBadV, 1.0f, p0, p1, p2, QmPoint3::Zero, &t, &kPoint, true,
                                     &na, &nb));
        EXPECT_FALSE(FindSphereSphere(kSphere, kBadV, 1.0f, kSphere, QmPoint3::Zero, &t, &kPoint, true,
                                      &na, &nb));
        EXPECT_FALSE(TestBoxSphere(kBox, QmPoint3::Zero, fBad, kSphere, QmPoint3::Zero));
        const QmPoint3 kVA(fBad, 0, 0), kVB = QmPoint3::Zero;
        QmTrianglePair kPair(&p0, &p1, &p2, &kVA, &p0, &p1, &p2, &kVB);
        EXPECT_FALSE(kPair.TestIntersection(1.0f));
        EXPECT_FALSE(kPair.FindIntersection(1.0f, &t, &kPoint, true, &na, &nb));
    }
}

TEST(QmCollisionFaults, HugeBoxAgainstTouchingSphereEndsItsSearch) {
    // Half-extent 1e20: the squared distances overflow. The search must end (it answers
    // either way); before, the sphere-faster back-off re-entered without end.
    const QmBoxBV kBox = Box(QmPoint3::Zero, 1e20f);
    const QmSphereBV kSphere(1.0f, QmPoint3(0.5f, 0, 0));
    float t = -1.0f;
    QmPoint3 kPoint, na, nb;
    for (const QmPoint3& kVS : {QmPoint3(1, 0, 0), QmPoint3(0, 0, 0)}) {
        FindBoxSphere(kBox, QmPoint3::Zero, 1.0f, kSphere, kVS, &t, &kPoint, true, &na, &nb);
        FindBoxBox(kBox, QmPoint3::Zero, 1.0f, Box(QmPoint3(0.5f, 0, 0), 1.0f), kVS, &t, &kPoint,
                   true, &na, &nb);
        const QmCapsuleBV kCapsule(0.5f, 1.0f, QmPoint3(0.5f, 0, 0), QmPoint3::UnitY);
        BV::FindIntersect(kBox, QmPoint3::Zero, 1.0f, kCapsule, kVS, &t, &kPoint, true, &na, &nb);
    }
    SUCCEED();
}

TEST(QmCollisionFaults, DebugLineOfAHugeRadiusSaturatesInsteadOfOverflowingTheInteger) {
    const struct {
        float fRadius;
        const char* pcLine;
    } akCases[] = {
        {1e30f, "     radius = 2.14748e+07"},
        {-1e30f, "     radius = -2.14748e+07"},
        {kNaN, "     radius = 0"},
        {2.999f, "     radius = 2.99"},
    };
    for (const auto& k : akCases) {
        BV::DebugStrings kLines;
        QmSphereBV(k.fRadius, QmPoint3::Zero).AppendDebugStrings("s", kLines);
        ASSERT_EQ(kLines.size(), 3u);
        EXPECT_EQ(kLines[2], k.pcLine) << k.fRadius;
    }
}

TEST(QmCollisionFaults, ParallelTrianglesClosingSidewaysReportAPointOnBothAtContact) {
    // A in z = 0; B parallel at z = 2, closing at (5, 0, -2): the planes meet at t = 1, when B
    // spans x from 0.5 to 1 inside A. The point used to come from B's time-0 place.
    const QmPoint3 p0(0, 0, 0), p1(2, 0, 0), p2(0, 2, 0);
    const QmPoint3 q0(-4.5f, 0.2f, 2), q1(-4.0f, 0.2f, 2), q2(-4.5f, 0.7f, 2);
    const QmPoint3 vA(0, 0, 0), vB(5, 0, -2);
    for (int iOrder = 0; iOrder < 3; iOrder++) {
        QmTrianglePair kPair(&p0, &p1, &p2, &vA, &q0, &q1, &q2, &vB);
        // A test before the find, or a second find, must not change what the find sees.
        if (iOrder == 1) {
            EXPECT_TRUE(kPair.TestIntersection(1.5f));
        }
        float t;
        QmPoint3 kPoint, na, nb;
        if (iOrder == 2) {
            ASSERT_TRUE(kPair.FindIntersection(1.5f, &t, &kPoint, false, &na, &nb));
        }
        ASSERT_TRUE(kPair.FindIntersection(1.5f, &t, &kPoint, true, &na, &nb)) << iOrder;
        EXPECT_NEAR(t, 1.0f, 1e-5f) << iOrder;
        const D3 a0(p0), b0 = D3(q0) + D3(vB) * t;
        EXPECT_LT(QmReference::PointTriangle(kPoint, a0, D3(p1) - D3(p0), D3(p2) - D3(p0)), 1e-4) << iOrder;
        EXPECT_LT(QmReference::PointTriangle(kPoint, b0, D3(q1) - D3(q0), D3(q2) - D3(q0)), 1e-4) << iOrder;
        EXPECT_TRUE(kPair.TestIntersection(1.5f));
        EXPECT_FALSE(kPair.TestIntersection(0.9f));
    }
}

TEST(QmCollisionFaults, SmallShapesAreNotMissedByAbsoluteThresholds) {
    // The same configurations at three scales; each must answer as at scale 1.
    for (float s : {1.0f, 0.1f, 0.01f}) {
        // A sphere at the centre of a cube seven times its radius.
        const QmBoxBV kCube = Box(QmPoint3(s, 2 * s, 0), 7 * s);
        const QmSphereBV kSphere(s, QmPoint3(s, 2 * s, 0));
        EXPECT_TRUE(TestBoxSphere(kCube, QmPoint3::Zero, 1.0f, kSphere, QmPoint3::Zero)) << s;
        EXPECT_TRUE(TestBoxSphere(kCube, QmPoint3::Zero, 1.0f, kSphere, QmPoint3(s, 0, 0))) << s;
        EXPECT_TRUE(BV::TestIntersect(kCube, QmPoint3::Zero, 1.0f, kSphere, QmPoint3::Zero)) << s;
        float t;
        QmPoint3 kPoint, na, nb;
        EXPECT_TRUE(FindBoxSphere(kCube, QmPoint3::Zero, 1.0f, kSphere, QmPoint3::Zero, &t, &kPoint,
                                  true, &na, &nb)) << s;
        // A capsule through a triangle with legs five times its radius, static and moving.
        const QmCapsuleBV kCapsule(s, 4 * s, QmPoint3(s, s, 0), QmPoint3::UnitZ);
        const QmPoint3 p0(0, 0, 0), p1(5 * s, 0, 0), p2(0, 5 * s, 0);
        EXPECT_TRUE(BV::TestTriangle(kCapsule, QmPoint3::Zero, 1.0f, p0, p1, p2, QmPoint3::Zero)) << s;
        EXPECT_TRUE(BV::TestTriangle(kCapsule, QmPoint3(s, 0, 0), 1.0f, p0, p1, p2, QmPoint3::Zero)) << s;
        // A capsule passing through a small box, and a lozenge lying on it.
        const QmCapsuleBV kThrough(0.5f * s, 3 * s, QmPoint3(s, 2 * s, 0), QmPoint3::UnitX);
        EXPECT_TRUE(BV::TestIntersect(kCube, QmPoint3::Zero, 1.0f, kThrough, QmPoint3::Zero)) << s;
        const QmLozengeBV kLozenge(0.5f * s, QmPoint3(s, 2 * s, 7.2f * s), QmPoint3::UnitX, 2 * s,
                                   QmPoint3::UnitY, 2 * s);
        EXPECT_TRUE(BV::TestIntersect(kCube, QmPoint3::Zero, 1.0f, kLozenge, QmPoint3::Zero)) << s;
        // Slow at every scale alike: a sphere a tenth of its radius from the box, closing by
        // a fifth of its radius over the step, is found.
        const QmSphereBV kNear(s, QmPoint3(s + 8.1f * s, 2 * s, 0));
        EXPECT_TRUE(FindBoxSphere(kCube, QmPoint3::Zero, 1.0f, kNear, QmPoint3(-0.2f * s, 0, 0), &t,
                                  &kPoint, true, &na, &nb)) << s;
        EXPECT_NEAR(t, 0.5f, 0.07f) << s;
    }
}

TEST(QmCollisionFaults, NearTiesBetweenSeparatingAxesKeepTheEarlierAxisAndAPointOnBothShapes) {
    // Exact ties in exact arithmetic: a face meeting a face head-on. Turned by many rotations,
    // rounding makes one axis's entry time a hair later than another's; the point must still
    // lie on both shapes at the contact time.
    int iRotations = 0;
    for (int iA = 0; iA < 12; iA++) {
        for (int iB = 0; iB < 6; iB++) {
            QmMatrix3x3 kR;
            kR.FromEulerAnglesXYZ(0.37f * iA, 0.51f * iB, 0.13f * (iA + iB));
            iRotations++;
            const QmPoint3 kX = kR * QmPoint3::UnitX;
            // Box-triangle: a triangle covering the box's +x face, 2 away, box moving at 4.
            const QmBoxBV kBox = Box(QmPoint3::Zero, 1.0f, kR);
            const QmPoint3 p0 = kR * QmPoint3(3, -5, -5), p1 = kR * QmPoint3(3, 9, -5),
                           p2 = kR * QmPoint3(3, -5, 9);
            float t;
            QmPoint3 kPoint, na, nb;
            ASSERT_TRUE(FindBoxTriangle(kBox, kX * 4.0f, 1.0f, p0, p1, p2, QmPoint3::Zero, &t,
                                        &kPoint, false, &na, &nb));
            EXPECT_NEAR(t, 0.5f, 1e-5f);
            const QmReference::Piece kBoxAt = QmReference::BoxPiece(kBox.GetBox()).Moved(D3(kX) * (4.0 * t));
            EXPECT_LT(kBoxAt.PointDistance(kPoint), 1e-4) << iA << "," << iB;
            EXPECT_LT(QmReference::TrianglePiece(p0, p1, p2).PointDistance(kPoint), 1e-4) << iA << "," << iB;

            // Box-box: a small box B meeting a large box A's face head-on, same orientation.
            const QmBoxBV kLarge = Box(QmPoint3::Zero, 5.0f, kR);
            const QmBoxBV kSmall = Box(kR * QmPoint3(8, 0.5f, -0.5f), 1.0f, kR);
            ASSERT_TRUE(FindBoxBox(kLarge, QmPoint3::Zero, 1.0f, kSmall, kX * -4.0f, &t, &kPoint,
                                   false, &na, &nb));
            EXPECT_NEAR(t, 0.5f, 1e-5f);
            const QmReference::Piece kSmallAt =
                QmReference::BoxPiece(kSmall.GetBox()).Moved(D3(kX) * (-4.0 * t));
            EXPECT_LT(QmReference::BoxPiece(kLarge.GetBox()).PointDistance(kPoint), 1e-4) << iA << "," << iB;
            EXPECT_LT(kSmallAt.PointDistance(kPoint), 1e-4) << iA << "," << iB;
        }
    }
    EXPECT_EQ(iRotations, 72);
}

TEST(QmCollisionFaults, TriangleEdgeMeetingABoxFaceFlatGivesAPointOnBoth) {
    // The triangle's edge from (3, -1.8, -2) to (3, 0.7, 0.5) lies across the box's +x axis;
    // the box (x from -0.8 to 1.2) reaches it at t = 0.45, its face meeting the edge along a
    // piece from y = -0.25 to 0.4. Both ends of the edge tie as the nearest vertex, and the one
    // taken lies 1.2 beside the box: the point must be on the face and on the edge.
    const QmBoxBV kBox(QmPoint3(1.0f, 0.5f, 0.75f), QmPoint3(0.2f, -0.1f, 0.3f), QmPoint3::UnitX, QmPoint3::UnitY,
                       QmPoint3::UnitZ);
    const QmPoint3 p0(3, -1.8f, -2), p1(3, 0.7f, 0.5f), p2(3.3f, 0.8f, -0.9f);
    const QmPoint3 kV(4, 0, 0);
    float t;
    QmPoint3 kPoint, na, nb;
    ASSERT_TRUE(FindBoxTriangle(kBox, kV, 1.0f, p0, p1, p2, QmPoint3::Zero, &t, &kPoint, true, &na, &nb));
    EXPECT_NEAR(t, 0.45f, 1e-5f);
    EXPECT_NEAR(kPoint.x, 3.0f, 1e-4f);
    EXPECT_GE(kPoint.y, -0.25f - 1e-4f);
    EXPECT_LE(kPoint.y, 0.4f + 1e-4f);
    EXPECT_NEAR(kPoint.z - kPoint.y, -0.2f, 1e-4f);  // on the edge: z = y - 0.2
}

TEST(QmCollisionFaults, BoxCapsuleFindAgreesWithTheTestAndKeepsItsPointOnTheBox) {
    // A capsule of radius 0.2 along z sweeping past the unit box's edge at x = y = 1.
    const QmBoxBV kBox = Box(QmPoint3::Zero, 1.0f);
    const struct {
        float fPass;    // distance of the capsule's axis from the edge line, diagonally out
        bool bContact;
    } akCases[] = {{0.25f, false}, {0.21f, false}, {0.15f, true}, {0.0f, true}};
    for (const auto& k : akCases) {
        const float d = 1.0f + k.fPass / std::sqrt(2.0f);
        // Starting on the far side in x, moving along the edge's diagonal direction sideways.
        const QmCapsuleBV kCapsule(0.2f, 0.8f, QmPoint3(d - 3.0f, d + 3.0f, 0.3f), QmPoint3::UnitZ);
        const QmPoint3 kV(3, -3, 0);
        const bool bTest = BV::TestIntersect(kBox, QmPoint3::Zero, 2.0f, kCapsule, kV);
        EXPECT_EQ(bTest, k.bContact) << k.fPass;
        float t;
        QmPoint3 kPoint, na, nb;
        const bool bFind = FindBoxCapsule(kBox, QmPoint3::Zero, 2.0f, kCapsule, kV, &t, &kPoint,
                                          true, &na, &nb);
        EXPECT_EQ(bFind, k.bContact) << k.fPass;
        if (bFind) {
            // The end-sphere searches step in sixteenths of the step and bisect four times:
            // their time may be off by up to a 32nd of the step, the point by that much motion.
            const QmReference::Piece kSeg =
                QmReference::SegmentPiece(kCapsule.GetCapsule().m_kSegment, 0.2);
            const QmReference::Contact kRef = QmReference::FirstContact(
                QmReference::BoxPiece(kBox.GetBox()), D3(), kSeg, D3(kV), 2.0);
            ASSERT_TRUE(kRef.bHit);
            EXPECT_NEAR(t, kRef.fTime, 2.0 / 32) << k.fPass;
            EXPECT_LT(QmReference::BoxPiece(kBox.GetBox()).PointDistance(kPoint), 0.03) << k.fPass;
            const double fLag = std::fabs(t - kRef.fTime) * D3(kV).Length();
            EXPECT_LT(kSeg.Moved(D3(kV) * t).PointDistance(kPoint) - 0.2, 0.03 + fLag) << k.fPass;
        }
    }
}

namespace {

// A scene object that streams a fixed set of geometric values after a marker, so their bytes
// can be found in a saved file.
class QmValueHolder : public QmObject {
    QM_DECLARE_TYPE_RECORD
    QM_DECLARE_CREATE_FUNCTION
public:
    static constexpr std::uint32_t kMarker = 0x5A17C0DEu;
    void LoadFromStream(QmStream& kStream) override {
        QmObject::LoadFromStream(kStream);
        std::uint32_t uiMarker = 0;
        kStream.Read(uiMarker);
        m_bLoaded = kSegment.LoadFromStream(kStream) && kCapsule.LoadFromStream(kStream) &&
                    kParallelogram.LoadFromStream(kStream) && kLozenge.LoadFromStream(kStream) &&
                    kParallelepiped.LoadFromStream(kStream) && kTriangle.LoadFromStream(kStream) &&
                    kBox.LoadFromStream(kStream);
    }
    void SaveToStream(QmStream& kStream) override {
        QmObject::SaveToStream(kStream);
        kStream.Write(kMarker);
        kSegment.SaveToStream(kStream);
        kCapsule.SaveToStream(kStream);
        kParallelogram.SaveToStream(kStream);
        kLozenge.SaveToStream(kStream);
        kParallelepiped.SaveToStream(kStream);
        kTriangle.SaveToStream(kStream);
        kBox.SaveToStream(kStream);
    }
    QmSegment kSegment;
    QmCapsule kCapsule;
    QmParallelogram kParallelogram;
    QmLozenge kLozenge;
    QmParallelepiped kParallelepiped;
    QmTriangle kTriangle;
    QmBox kBox;
    bool m_bLoaded = false;
};
QM_IMPLEMENT_TYPE_RECORD(QmValueHolder, QmObject)
QM_IMPLEMENT_CREATE_FUNCTION(QmValueHolder)
const int s_iValueHolder = QmStream::AddCreateFunction("QmValueHolder", QmValueHolder::CreateObject);

void PutFloat(std::vector<unsigned char>& k, float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    for (int i = 0; i < 4; i++) k.push_back(static_cast<unsigned char>(u >> (8 * i)));
}

}  // namespace

TEST(QmPrimitiveStream, ValuesStreamTheirFloatsInFieldOrder) {
    ASSERT_NE(s_iValueHolder, -1);
    QmRef<QmValueHolder> spHolder = new QmValueHolder;
    QmValueHolder& h = *spHolder;
    float f = 1.0f;
    auto next = [&f] {
        const QmPoint3 k(f, f + 1.0f, f + 2.0f);
        f += 3.0f;
        return k;
    };
    h.kSegment = {next(), next()};
    h.kCapsule = {{next(), next()}, 0.25f};
    h.kParallelogram = {next(), next(), next()};
    h.kLozenge = {{next(), next(), next()}, 0.5f};
    h.kParallelepiped = {next(), next(), next(), next()};
    h.kTriangle = QmTriangle{next(), next(), next()};
    h.kBox.m_kCenter = next();
    for (QmPoint3& a : h.kBox.m_akAxis) a = next();
    h.kBox.m_afExtent[0] = 0.125f;
    h.kBox.m_afExtent[1] = 0.375f;
    h.kBox.m_afExtent[2] = 0.625f;

    // Laid out by hand: each value's floats in field order, 4 little-endian bytes each.
    std::vector<unsigned char> kExpected;
    const float fLast = f;
    f = 1.0f;
    auto put3 = [&] { for (int i = 0; i < 3; i++) PutFloat(kExpected, f++); };
    put3(); put3();                                   // segment: 24 bytes
    put3(); put3(); PutFloat(kExpected, 0.25f);       // capsule: 28
    put3(); put3(); put3();                           // parallelogram: 36
    put3(); put3(); put3(); PutFloat(kExpected, 0.5f);  // lozenge: 40
    put3(); put3(); put3(); put3();                   // parallelepiped: 48
    put3(); put3(); put3();                           // triangle: 36
    put3(); put3(); put3(); put3();                   // box: centre, axes ...
    for (float e : {0.125f, 0.375f, 0.625f}) PutFloat(kExpected, e);  // ... extents: 60
    ASSERT_EQ(f, fLast);
    ASSERT_EQ(kExpected.size(), 24u + 28 + 36 + 40 + 48 + 36 + 60);

    QmStream kSave;
    kSave.InsertTopObject(spHolder);
    unsigned char* puc = nullptr;
    std::uint32_t uiSize = 0;
    ASSERT_TRUE(kSave.SaveToMemory(puc, uiSize));
    const std::vector<unsigned char> kFile(puc, puc + uiSize);
    delete[] puc;
    const unsigned char aucMarker[4] = {0xDE, 0xC0, 0x17, 0x5A};
    size_t uiAt = 0;
    while (uiAt + 4 <= kFile.size() && std::memcmp(&kFile[uiAt], aucMarker, 4) != 0) uiAt++;
    ASSERT_LE(uiAt + 4 + kExpected.size(), kFile.size());
    for (size_t i = 0; i < kExpected.size(); i++) {
        ASSERT_EQ(kFile[uiAt + 4 + i], kExpected[i]) << "byte " << i;
    }

    QmStream kLoad;
    ASSERT_TRUE(kLoad.LoadFromMemory(kFile.data(), static_cast<std::uint32_t>(kFile.size())));
    const auto* pkBack = static_cast<QmValueHolder*>(kLoad.TopObjectAt(0));
    EXPECT_TRUE(pkBack->m_bLoaded);
    EXPECT_EQ(pkBack->kSegment, h.kSegment);
    EXPECT_EQ(pkBack->kCapsule, h.kCapsule);
    EXPECT_EQ(pkBack->kParallelogram, h.kParallelogram);
    EXPECT_EQ(pkBack->kLozenge, h.kLozenge);
    EXPECT_EQ(pkBack->kParallelepiped, h.kParallelepiped);
    EXPECT_EQ(pkBack->kTriangle, h.kTriangle);
    EXPECT_EQ(pkBack->kBox, h.kBox);
}

TEST(QmCollisionFaults, TinySeparationNeverReportsAContactAfterTheStep) {
    // Triangles a few hundred nanometres across and apart: the end-of-step test accepts the
    // contact, and the time it reports must lie within the step however the quotient rounds.
    const float k = 1.678279772932001e-07f;
    const QmPoint3 vA(4.768407393385132e-07f, 1.1920928955078125e-07f, 1.0372833258998071e-08f);
    const QmPoint3 vB(1.0372376735290345e-08f, 2.802596928649634e-45f, 0.0f);
    const QmPoint3 p0(k, k, k), p1(k, 4.79417275289278e-39f, 5.831554006032442e-39f);
    const QmPoint3 p2(1.1920928955078125e-07f, 7.286752014489049e-44f, 1.0f);
    const QmPoint3 q0 = p0 + vA, q1 = p2, q2 = p1 + vB;
    QmTrianglePair kPair(&p0, &p1, &p2, &vA, &q0, &q1, &q2, &vB);
    float t = -1.0f;
    QmPoint3 kPoint, na, nb;
    if (kPair.FindIntersection(k, &t, &kPoint, true, &na, &nb)) {
        EXPECT_GE(t, 0.0f);
        EXPECT_LE(t, k);
    }
}
