// Particle colliders: hit times and points against first principles (straight paths meeting a
// plane or a sphere), bounce responses, the rectangle's bounds, tilted and offset cases, the
// chain's earliest hit, and the records.

#include <cmath>

#include "anim_test_support.h"
#include "particle_test_support.h"

using namespace ParticleTest;

namespace {

QmPlanarCollider* GroundPlane(float fSize) {
    QmPlanarCollider* pkPlane = new QmPlanarCollider;
    pkPlane->m_kPlane = QmPlane({0, 0, 1}, 0.0f);
    pkPlane->m_kXAxis = {1, 0, 0};
    pkPlane->m_kYAxis = {0, 1, 0};
    pkPlane->m_fWidth = pkPlane->m_fHeight = fSize;
    return pkPlane;
}

QmSphericalCollider* Sphere(const QmPoint3& kCenter, float fRadius) {
    QmSphericalCollider* pkSphere = new QmSphericalCollider;
    pkSphere->m_kCenter = kCenter;
    pkSphere->SetRadius(fRadius);
    return pkSphere;
}

struct Probe {
    bool bHit = false;
    float fTime = 0.0f;
    QmPoint3 kPoint;
};

// Tests one particle at x moving v over (0, fStep) against the collider.
Probe TestPath(QmParticleCollider* pkCollider, const QmPoint3& x, const QmPoint3& v, float fStep) {
    System k = MakeSystem(2);
    pkCollider->AttachToController(k.spController);
    QmParticleRecord& kRecord = EmitOne(k, 0.0f, x, v);
    float fEnd = fStep;
    Probe kProbe;
    QmParticleCollider* pkHit = k.spController->GetColliders()->Test(0.0f, fEnd, kRecord);
    kProbe.bHit = pkHit != nullptr;
    if (pkHit) {
        kProbe.fTime = fEnd;
        kProbe.kPoint = pkHit->GetCollisionPoint();
        EXPECT_EQ(pkHit->GetCollisionTime(), fEnd);
    }
    return kProbe;
}


}  // namespace

TEST(QmPlanarCollider, HitTimesAndPointsTable) {
    struct Case {
        const char* pcWhat;
        QmPoint3 x;
        QmPoint3 v;
        float fStep;
        bool bHit;
        float fTime;
        QmPoint3 kPoint;
    };
    const Case akCases[] = {
        {"falls through the middle", {0, 0, 1}, {0, 0, -2}, 1.0f, true, 0.5f, {0, 0, 0}},
        {"from below", {0.5f, 0, -1}, {0, 0, 4}, 1.0f, true, 0.25f, {0.5f, 0, 0}},
        {"does not reach the plane", {0, 0, 3}, {0, 0, -2}, 1.0f, false, 0, {}},
        {"moves away", {0, 0, 1}, {0, 0, 2}, 1.0f, false, 0, {}},
        {"at rest", {0, 0, 1}, {0, 0, 0}, 1.0f, false, 0, {}},
        {"within sqrt 2 of the centre along x", {1.4f, 0, 1}, {0, 0, -1}, 2.0f, true, 1.0f, {1.4f, 0, 0}},
        {"beyond sqrt 2 along y", {0, 1.42f, 1}, {0, 0, -1}, 2.0f, false, 0, {}},
        {"touching, far outside the rectangle", {50, 50, 0.0005f}, {0, 0, -1}, 1.0f, true, 0.0f, {50, 50, 0.0005f}},
    };
    for (const Case& kCase : akCases) {
        const Probe kProbe = TestPath(GroundPlane(2.0f), kCase.x, kCase.v, kCase.fStep);
        EXPECT_EQ(kProbe.bHit, kCase.bHit) << kCase.pcWhat;
        if (!kProbe.bHit || !kCase.bHit) continue;
        EXPECT_NEAR(kProbe.fTime, kCase.fTime, 1e-6) << kCase.pcWhat;
        ExpectNear(kProbe.kPoint, kCase.kPoint, kCase.pcWhat, 1e-5f);
    }
}

TEST(QmPlanarCollider, TiltedOffsetPlaneMeetsThePathWhereGeometrySays) {
    // Plane through (0, 0, 2) with unit normal n = (0, 0.6, 0.8); the particle at (0, -1, 6)
    // moving (0, 1, -3): signed distance n.x - c = 0.6 * -1 + 0.8 * 6 - 1.6 = 2.6, closing at
    // n.v = 0.6 - 2.4 = -1.8 per second, so t = 2.6 / 1.8.
    QmRef<QmPlanarCollider> spPlane = new QmPlanarCollider;
    QmPlanarCollider* pkPlane = spPlane;
    const QmPoint3 n(0, 0.6f, 0.8f);
    pkPlane->m_kPlane = QmPlane(n, QmPoint3(0, 0, 2));
    pkPlane->m_kPosition = {0, 0, 2};
    pkPlane->m_kXAxis = {1, 0, 0};
    pkPlane->m_kYAxis = {0, 0.8f, -0.6f};
    pkPlane->m_fWidth = pkPlane->m_fHeight = 10.0f;
    pkPlane->m_fBounce = 0.5f;
    const QmPoint3 x(0, -1, 6), v(0, 1, -3);
    const double t = 2.6 / 1.8;
    const Probe kProbe = TestPath(pkPlane, x, v, 3.0f);
    ASSERT_TRUE(kProbe.bHit);
    EXPECT_NEAR(kProbe.fTime, t, 1e-5);
    // A crossing point that rounding put beyond the plane is nudged back by 0.001 along n.
    ExpectNear(kProbe.kPoint, x + v * static_cast<float>(t), "hit point", 1.1e-3f);
    EXPECT_GE(n.Dot(kProbe.kPoint) - 1.6f, 0.0f);
    EXPECT_LT(n.Dot(kProbe.kPoint) - 1.6f, 1.1e-3f);

    // The bounce over a whole step: reflect about n, halve, and go on from the hit point.
    System k = MakeSystem(2);
    pkPlane->AttachToController(k.spController);
    EmitOne(k, 0.0f, x, v);
    k.spController->UpdateParticles(0.0f);
    k.spController->UpdateParticles(3.0f);
    const QmPoint3 kReflected = (v - n * (2.0f * n.Dot(v))) * 0.5f;
    ExpectNear(k.Record(0).m_kVelocity, kReflected, "velocity", 1e-5f);
    ExpectNear(k.Position(0), x + v * static_cast<float>(t) + kReflected * static_cast<float>(3.0 - t), "position",
               2e-3f);
}

TEST(QmPlanarCollider, BounceEndsTheStepMirroredAndAHitAtTheEndSlides) {
    System k = MakeSystem(2);
    GroundPlane(2.0f)->AttachToController(k.spController);
    EmitOne(k, 0.0f, {0, 0, 1}, {0, 0, -2});
    k.spController->UpdateParticles(0.0f);
    k.spController->UpdateParticles(1.0f);
    EXPECT_EQ(k.Record(0).m_kVelocity, QmPoint3(0, 0, 2));
    EXPECT_EQ(k.Position(0), QmPoint3(0, 0, 1));

    // A hit reported at the step's time by a particle not moving away loses its normal part.
    QmPlanarCollider* pkPlane = GroundPlane(2.0f);
    System kSlide = MakeSystem(2);
    pkPlane->AttachToController(kSlide.spController);
    QmParticleRecord& kRecord = EmitOne(kSlide, 0.0f, {0, 0, 0.0001f}, {3, 0, -1});
    float fEnd = 1.0f;
    ASSERT_EQ(pkPlane->Test(1.0f, fEnd, kRecord), pkPlane);
    pkPlane->Resolve(1.0f, kRecord);
    EXPECT_EQ(kRecord.m_kVelocity, QmPoint3(3, 0, 0));
}

TEST(QmSphericalCollider, HitTimesTable) {
    struct Case {
        const char* pcWhat;
        QmPoint3 kCenter;
        float fRadius;
        QmPoint3 x;
        QmPoint3 v;
        float fStep;
        bool bHit;
        float fTime;
    };
    const Case akCases[] = {
        {"enters head on", {0, 0, 0}, 1.0f, {2, 0, 0}, {-2, 0, 0}, 1.0f, true, 0.5f},
        {"leaves from the centre after the step", {0, 0, 0}, 1.0f, {0, 0, 0}, {1, 0, 0}, 1.0f, false, 0},
        {"leaves from the centre within a longer step", {0, 0, 0}, 1.0f, {0, 0, 0}, {1, 0, 0}, 2.0f, true, 1.0f},
        {"on the surface", {0, 0, 0}, 1.0f, {1.0002f, 0, 0}, {-1, 0, 0}, 1.0f, false, 0},
        {"moving away", {0, 0, 0}, 1.0f, {2, 0, 0}, {1, 0, 0}, 1.0f, false, 0},
        {"passes beside", {0, 0, 0}, 1.0f, {2, 1.5f, 0}, {-4, 0, 0}, 1.0f, false, 0},
        // Offset, scaled sphere and a slanted path: centre (1, 2, 3), radius 2.5; from
        // (1, 2, 3) + (0, 3, 4) moving (0, -3, -4): along the line to the centre, distance 5,
        // surface at distance 2.5, speed 5: t = 0.5.
        {"offset, radius 2.5, slanted", {1, 2, 3}, 2.5f, {1, 5, 7}, {0, -3, -4}, 1.0f, true, 0.5f},
        // A chord: x = (-3, 0.6, 0) moving +x at 2 meets the unit sphere where x = -0.8:
        // t = (3 - 0.8) / 2.
        {"chord", {0, 0, 0}, 1.0f, {-3, 0.6f, 0}, {2, 0, 0}, 2.0f, true, 1.1f},
    };
    for (const Case& kCase : akCases) {
        const Probe kProbe = TestPath(Sphere(kCase.kCenter, kCase.fRadius), kCase.x, kCase.v, kCase.fStep);
        EXPECT_EQ(kProbe.bHit, kCase.bHit) << kCase.pcWhat;
        if (!kProbe.bHit || !kCase.bHit) continue;
        EXPECT_NEAR(kProbe.fTime, kCase.fTime, 1e-5) << kCase.pcWhat;
        ExpectNear(kProbe.kPoint, kCase.x + kCase.v * kCase.fTime, kCase.pcWhat, 1e-4f);
        EXPECT_NEAR((kProbe.kPoint - kCase.kCenter).Length(), kCase.fRadius, 1e-4) << kCase.pcWhat;
    }
}

TEST(QmSphericalCollider, ParticleAtRestInsideGetsNoNaNHit) {
    QmSphericalCollider* pkSphere = Sphere({0, 0, 0}, 1.0f);
    System k = MakeSystem(2);
    pkSphere->AttachToController(k.spController);
    QmParticleRecord& kRecord = EmitOne(k, 0.0f, {0.2f, 0.1f, 0}, {0, 0, 0});
    float fEnd = 1.0f;
    EXPECT_EQ(pkSphere->Test(0.0f, fEnd, kRecord), nullptr);
    EXPECT_EQ(fEnd, 1.0f);
    k.spController->UpdateParticles(0.0f);
    k.spController->UpdateParticles(1.0f);
    EXPECT_EQ(k.Position(0), QmPoint3(0.2f, 0.1f, 0));
    EXPECT_FALSE(std::isnan(pkSphere->GetCollisionTime()));
}

TEST(QmSphericalCollider, BounceReflectsAboutTheSurfaceNormal) {
    struct Case {
        QmPoint3 x;
        QmPoint3 v;
        float fBounce;
        QmPoint3 kVelocity;  // after the hit
    };
    // Head on at (1, 0, 0); a 45-degree path first meeting the unit sphere at (0.6, 0.8, 0)
    // (t = 1 of t^2 - 3.4 t + 2.4 = 0), where the normal is (0.6, 0.8, 0).
    const QmPoint3 n(0.6f, 0.8f, 0);
    const QmPoint3 v2(-1, -1, 0);
    const QmPoint3 kOut2 = v2 - n * (2.0f * n.Dot(v2));
    const Case akCases[] = {
        {{2, 0, 0}, {-2, 0, 0}, 1.0f, {2, 0, 0}},
        {{2, 0, 0}, {-2, 0, 0}, 0.25f, {0.5f, 0, 0}},
        {QmPoint3(0.6f, 0.8f, 0) - v2, v2, 1.0f, kOut2},
    };
    for (const Case& kCase : akCases) {
        QmSphericalCollider* pkSphere = Sphere({0, 0, 0}, 1.0f);
        pkSphere->m_fBounce = kCase.fBounce;
        System k = MakeSystem(2);
        pkSphere->AttachToController(k.spController);
        QmParticleRecord& kRecord = EmitOne(k, 0.0f, kCase.x, kCase.v);
        float fEnd = 2.0f;
        ASSERT_EQ(pkSphere->Test(0.0f, fEnd, kRecord), pkSphere);
        EXPECT_TRUE(pkSphere->Resolve(2.0f, kRecord));
        ExpectNear(kRecord.m_kVelocity, kCase.kVelocity, "bounce", 1e-4f);
        ExpectNear(k.Position(0), pkSphere->GetCollisionPoint(), "placed at the hit", 0.0f);
    }
}

TEST(QmParticleCollider, ChainGivesTheEarliestHitAndTheHeadWinsTies) {
    struct Case {
        const char* pcWhat;
        float fFirstPlane;   // height of the head plane
        float fSecondPlane;  // height of the next plane
        float fExpectedTime;
        int iWinner;  // 0 head, 1 next
    };
    // A particle at z = 4 falling at 4 per second over one second.
    const Case akCases[] = {
        {"the next is crossed first", 1.0f, 2.0f, 0.5f, 1},
        {"the head is crossed first", 2.0f, 1.0f, 0.5f, 0},
        {"equal: the head", 2.0f, 2.0f, 0.5f, 0},
    };
    for (const Case& kCase : akCases) {
        System k = MakeSystem(2);
        QmPlanarCollider* pkNext = GroundPlane(10.0f);
        pkNext->m_kPlane.m_fConstant = kCase.fSecondPlane;
        QmPlanarCollider* pkHead = GroundPlane(10.0f);
        pkHead->m_kPlane.m_fConstant = kCase.fFirstPlane;
        pkNext->AttachToController(k.spController);
        pkHead->AttachToController(k.spController);
        ASSERT_EQ(k.spController->GetColliders(), pkHead);
        QmParticleRecord& kRecord = EmitOne(k, 0.0f, {0, 0, 4}, {0, 0, -4});
        float fEnd = 1.0f;
        QmParticleCollider* pkHit = pkHead->Test(0.0f, fEnd, kRecord);
        EXPECT_EQ(pkHit, kCase.iWinner == 0 ? static_cast<QmParticleCollider*>(pkHead) : pkNext) << kCase.pcWhat;
        EXPECT_NEAR(fEnd, kCase.fExpectedTime, 1e-6) << kCase.pcWhat;
    }
}

TEST(QmParticleCollider, SpawnAtHitMakesChildrenAtTheHitTime) {
    System k = MakeSystem(4);
    k.spController->m_usChildrenPerSpawn = 1;
    QmPlanarCollider* pkPlane = GroundPlane(2.0f);
    pkPlane->m_bSpawnAtHit = true;
    pkPlane->AttachToController(k.spController);
    EmitOne(k, 0.0f, {0, 0, 1}, {0, 0, -2});
    k.spController->UpdateParticles(0.0f);
    k.spController->UpdateParticles(1.0f);
    ASSERT_EQ(k.spController->GetLiveParticles(), 2);
    // The child follows the reflected parent from the hit at 0.5: 0.5 s old at the step's end.
    EXPECT_EQ(k.Record(1).m_usGeneration, 1);
    EXPECT_NEAR(k.Record(1).m_fAge, 1.5f, 1e-6);  // 0.5 at birth, then the pass's whole step
    EXPECT_NEAR(k.Record(1).m_kVelocity.z, 2.0f, 1e-6);
}

TEST(QmParticleCollider, RecordsOfBothShapes) {
    System k = MakeSystem(2);
    QmRef<QmPlanarCollider> spPlane = GroundPlane(3.0f);
    QmPlanarCollider* pkPlane = spPlane;
    pkPlane->m_fBounce = 0.75f;
    pkPlane->m_kPosition = {1, 2, 3};
    QmRef<QmSphericalCollider> spSphere = Sphere({4, 5, 6}, 2.0f);
    QmSphericalCollider* pkSphere = spSphere;
    pkPlane->AttachToController(k.spController);
    pkSphere->AttachToController(k.spController);
    const std::vector<unsigned char> kBytes = AnimTest::SaveBytes(pkSphere);
    // Sphere record: name, next link, controller link, bounce, radius, centre.
    QmfBytes kExpected;
    kExpected.Header(AnimTest::kVersion, 2).Counted("QmSphericalCollider").I32(1).I32(-1).F32(1).F32(2).Floats({4, 5, 6});
    kExpected.Counted("QmPlanarCollider").I32(-1).I32(-1).F32(0.75f).F32(3).F32(3).Floats({1, 2, 3});
    kExpected.Floats({1, 0, 0}).Floats({0, 1, 0}).Floats({0, 0, 1, 0});
    kExpected.U32(1).I32(0);
    EXPECT_EQ(kBytes, kExpected.Get());
    QmRef<QmObject> spLoaded = AnimTest::LoadTop(kBytes);
    auto* pkLoaded = QmDynamicCast<QmSphericalCollider>(spLoaded.Get());
    ASSERT_NE(pkLoaded, nullptr) << QmStream::LastErrorText();
    EXPECT_EQ(pkLoaded->GetRadius(), 2.0f);
    // Without controllers on either side the chains compare equal.
    pkSphere->SetController(nullptr);
    pkPlane->SetController(nullptr);
    pkSphere->SetNext(pkPlane);
    EXPECT_TRUE(pkLoaded->IsSameAs(pkSphere));
}
