// The particle system controller: emission counts and timing, trajectories against closed
// forms, death and spawning, removal, time running backwards, child directions, the scene-file
// record laid out from its field table, damaged records and duplication.

#include <cmath>
#include <cstring>
#include <numbers>

#include "anim_test_support.h"
#include "particle_test_support.h"

using namespace ParticleTest;

namespace {

void Step(System& kSystem, float fTime) { kSystem.spController->UpdateParticles(fTime); }

float Angle(const QmPoint3& a, const QmPoint3& b) {
    const double c = static_cast<double>(a.Dot(b)) / (static_cast<double>(a.Length()) * b.Length());
    return static_cast<float>(std::acos(std::clamp(c, -1.0, 1.0)));
}

}  // namespace

TEST(QmParticleSystemController, EmissionKeepsOneRecordFreeAndSpawningFillsIt) {
    System k = MakeSystem(10);
    QmParticleSystemController& c = *k.spController;
    c.m_fEmissionBegin = 0.0f;
    c.m_fBirthRate = 100.0f;
    for (int i = 0; i <= 10; ++i) Step(k, 0.1f * static_cast<float>(i));
    EXPECT_EQ(c.GetLiveParticles(), 9);
    EXPECT_EQ(k.Data()->GetActiveCount(), 9);
    c.m_usChildrenPerSpawn = 5;
    c.SpawnParticles(1.0f, 1.0f, k.Record(0));
    EXPECT_EQ(c.GetLiveParticles(), 10);
    EXPECT_EQ(k.Data()->GetActiveCount(), 10);
    EXPECT_EQ(k.Record(9).m_usGeneration, 1);
    EXPECT_EQ(k.Record(9).m_usVertexIndex, 9);
}

TEST(QmParticleSystemController, RateOfThreeEmitsTheFirstUpdateParticleThenEveryThirdOfASecond) {
    System k = MakeSystem(50);
    QmParticleSystemController& c = *k.spController;
    c.m_fEmissionBegin = 0.0f;
    c.m_fBirthRate = 3.0f;
    Step(k, 0.0f);
    EXPECT_EQ(c.GetLiveParticles(), 1);  // the extra particle of a first update
    EXPECT_EQ(c.GetLastEmit(), 0.0f);
    int iLastBirth = 0;
    float fExpectedEmit = 0.0f;
    for (int i = 1; i <= 120; ++i) {
        const std::uint16_t usBefore = c.GetLiveParticles();
        Step(k, static_cast<float>(i) / 60.0f);
        if (c.GetLiveParticles() == usBefore) continue;
        EXPECT_EQ(c.GetLiveParticles(), usBefore + 1) << "step " << i;
        EXPECT_GE(i - iLastBirth, 19) << "step " << i;
        EXPECT_LE(i - iLastBirth, 21) << "step " << i;
        fExpectedEmit += 1.0f / 3.0f;
        EXPECT_EQ(c.GetLastEmit(), fExpectedEmit) << "step " << i;
        iLastBirth = i;
    }
    EXPECT_GE(c.GetLiveParticles(), 6);
    EXPECT_LE(c.GetLiveParticles(), 7);
}

TEST(QmParticleSystemController, TrajectoryUnderGravityFollowsTheStepClosedForm) {
    // Each step adds a dt to the velocity and then moves by v dt, so after n steps
    // x = x0 + v0 n dt + a dt^2 n (n + 1) / 2 with a = 1.6 x strength x direction.
    struct Case {
        QmPoint3 kDirection;
        float fStrength;
        QmPoint3 kVelocity;
    };
    const Case akCases[] = {
        {{0, 0, -1}, 10.0f, {3, 0, 5}},
        {{0, 3, -4}, 2.0f, {-1, 2, 0.5f}},  // tilted, length 5: the length counts
    };
    for (const Case& kCase : akCases) {
        System k = MakeSystem(4);
        QmGravity* pkGravity = new QmGravity;
        pkGravity->m_kDirection = kCase.kDirection;
        pkGravity->m_fStrength = kCase.fStrength;
        pkGravity->AttachToController(k.spController);
        EmitOne(k, 0.0f, {1, 2, 3}, kCase.kVelocity);
        Step(k, 0.0f);
        const int n = 30;
        const double dt = 0.05;
        for (int i = 1; i <= n; ++i) Step(k, static_cast<float>(i * dt));
        for (int j = 0; j < 3; ++j) {
            const double a = 1.6 * kCase.fStrength * kCase.kDirection[j];
            const double x = QmPoint3(1, 2, 3)[j] + kCase.kVelocity[j] * n * dt + a * dt * dt * n * (n + 1) / 2.0;
            const double v = kCase.kVelocity[j] + a * n * dt;
            EXPECT_NEAR(k.Position(0)[j], x, 1e-3) << j;
            EXPECT_NEAR(k.Record(0).m_kVelocity[j], v, 1e-4) << j;
        }
        EXPECT_NEAR(k.Record(0).m_fAge, n * dt, 1e-5);
    }
}

TEST(QmParticleSystemController, EmittedParticlesStartInTheEmitterBoxAlongTheSetDirection) {
    // Polar angle pi/2, azimuth pi/2: along +y; emitter turned a quarter about z (+y becomes -x)
    // and placed at (5, 0, 0) under a parent at (1, 0, 0): the box centre lies at (4, 0, 0) in
    // the particles' frame.
    System k = MakeSystem(8);
    QmParticleSystemController& c = *k.spController;
    c.m_fEmissionBegin = 0.0f;
    c.m_fSpeed = 2.0f;
    c.m_fPolarAngle = std::numbers::pi_v<float> / 2.0f;
    c.m_fAzimuth = std::numbers::pi_v<float> / 2.0f;
    c.m_fEmitBoxWidth = 1.0f;
    c.m_kInitialColor = QmRGBA(0.5f, 0.25f, 1.0f, 1.0f);
    QmRef<QmNode> spEmitter = new QmNode;
    QmMatrix3x3 kQuarter;
    kQuarter.MakeZRotation(std::numbers::pi_v<float> / 2.0f);
    spEmitter->SetRotate(kQuarter);
    spEmitter->SetTranslate({5, 0, 0});
    spEmitter->UpdateWorldTransform();
    k.spParent->SetTranslate({1, 0, 0});
    k.spParent->UpdateWorldTransform();
    c.SetEmitter(spEmitter);
    Step(k, 0.0f);
    ASSERT_EQ(c.GetLiveParticles(), 1);
    const QmPoint3 kExpectedVelocity = kQuarter * QmPoint3(0, 2, 0);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(k.Record(0).m_kVelocity[j], kExpectedVelocity[j], 1e-5);
    // The box is 1 wide along the emitter's x, which the quarter turn lays along the frame's y.
    EXPECT_NEAR(k.Position(0).x, 4.0f, 1e-5);
    EXPECT_LE(std::fabs(k.Position(0).y), 0.5f);
    EXPECT_NEAR(k.Position(0).z, 0.0f, 1e-6);
    EXPECT_EQ(k.Data()->GetColors()[0], c.m_kInitialColor);
    EXPECT_EQ(k.Data()->GetNormals()[0], c.m_kInitialNormal);
    EXPECT_EQ(k.Data()->GetSizes()[0], 1.0f);
    EXPECT_EQ(k.pkParticles->GetEmitter(), nullptr);  // a fitted bound follows no emitter
}

TEST(QmParticleSystemController, DeathSpawnsChildrenAgedSinceTheLifeRanOutAndUpdatesThem) {
    System k = MakeSystem(8);
    QmParticleSystemController& c = *k.spController;
    c.m_fLifeSpan = 1.0f;
    c.m_bSpawnOnDeath = true;
    c.m_usChildrenPerSpawn = 2;
    EmitOne(k, 0.0f, {0, 0, 0}, {0, 0, 1});
    Step(k, 0.0f);
    Step(k, 1.0f);
    EXPECT_EQ(k.Position(0), QmPoint3(0, 0, 1));
    Step(k, 1.2f);
    // The parent died 0.2 s ago: each child started 0.2 s old at (0, 0, 1.2), took the freed
    // slot or its own, and was then stepped by 0.2 s in the same pass.
    ASSERT_EQ(c.GetLiveParticles(), 2);
    for (std::uint16_t i = 0; i < 2; ++i) {
        EXPECT_EQ(k.Record(i).m_usGeneration, 1);
        EXPECT_NEAR(k.Record(i).m_fAge, 0.4f, 1e-6);
        EXPECT_NEAR(k.Position(i).z, 1.4f, 1e-6);
        EXPECT_EQ(k.Record(i).m_fLastUpdate, 1.2f);
    }
}

TEST(QmParticleSystemController, KilledParticleTakesTheLastOneWhichIsUpdatedInTheSamePass) {
    System k = MakeSystem(4);
    QmPlanarCollider* pkPlane = new QmPlanarCollider;
    pkPlane->m_kPlane = QmPlane({0, 0, 1}, 0.0f);
    pkPlane->m_kXAxis = {1, 0, 0};
    pkPlane->m_kYAxis = {0, 1, 0};
    pkPlane->m_fWidth = pkPlane->m_fHeight = 2.0f;
    pkPlane->m_bKillAtHit = true;
    pkPlane->AttachToController(k.spController);
    EmitOne(k, 0.0f, {0, 0, 1}, {0, 0, -2});
    EmitOne(k, 0.0f, {0.5f, 0, 3}, {0, 0, -1});
    Step(k, 0.0f);
    Step(k, 1.0f);
    ASSERT_EQ(k.spController->GetLiveParticles(), 1);
    EXPECT_EQ(k.Record(0).m_kVelocity, QmPoint3(0, 0, -1));
    EXPECT_EQ(k.Position(0), QmPoint3(0.5f, 0, 2));
    EXPECT_EQ(k.Data()->GetActiveCount(), 1);
    // When the last live particle dies nothing is copied.
    k.spController->KillParticle(k.Record(0));
    EXPECT_EQ(k.spController->GetLiveParticles(), 0);
    k.spController->KillParticle(k.Record(0));  // nothing lives: nothing happens
    EXPECT_EQ(k.spController->GetLiveParticles(), 0);
}

TEST(QmParticleSystemController, TimeRunningBackwardsShiftsOrResets) {
    for (bool bReset : {false, true}) {
        System k = MakeSystem(4);
        QmParticleSystemController& c = *k.spController;
        c.SetKeyRange(0.0f, 2.0f);
        c.m_bResetOnLoop = bReset;
        EmitOne(k, 0.0f, {0, 0, 0}, {1, 0, 0});
        Step(k, 0.0f);
        Step(k, 1.5f);
        Step(k, 0.5f);  // wrapped: the last update counts as 1.5 - 2 = -0.5
        if (bReset) {
            EXPECT_EQ(c.GetLiveParticles(), 0);
            EXPECT_EQ(k.Data()->GetActiveCount(), 0);
        } else {
            ASSERT_EQ(c.GetLiveParticles(), 1);
            EXPECT_FLOAT_EQ(k.Record(0).m_fAge, 2.5f);
            EXPECT_FLOAT_EQ(k.Position(0).x, 2.5f);
        }
        EXPECT_EQ(c.GetLastUpdate(), 0.5f);
    }
}

TEST(QmParticleSystemController, ChildWithoutDirectionSpreadFollowsItsParent) {
    const QmPoint3 akVelocities[] = {{0, 0, -4}, {0, 0, 2}, {1, 0, 0}, {0, -3, 0}, {1, 2, -2}, {-0.5f, 0.25f, 3}};
    for (const QmPoint3& v : akVelocities) {
        System k = MakeSystem(4);
        k.spController->m_usChildrenPerSpawn = 1;
        QmParticleRecord& kParent = EmitOne(k, 0.0f, {1, 1, 1}, v);
        k.spController->SpawnParticles(0.0f, 0.0f, kParent);
        ASSERT_EQ(k.spController->GetLiveParticles(), 2);
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(k.Record(1).m_kVelocity[j], v[j], 1e-5) << v.x << " " << v.y << " " << v.z;
    }
}

TEST(QmParticleSystemController, ChildrenScatterAroundTheParentDirectionNotItsMirror) {
    // A cone of half-angle 0.2 pi about the parent's path: every child lies inside it, and none
    // around the parent's direction mirrored in the vertical plane.
    System k = MakeSystem(200);
    QmParticleSystemController& c = *k.spController;
    c.m_usChildrenPerSpawn = 150;
    c.m_fChildDirSpread = 0.2f;
    c.m_fChildSpeedSpread = 0.5f;
    const QmPoint3 v(2, 1, 0.5f);
    QmParticleRecord& kParent = EmitOne(k, 0.0f, {0, 0, 0}, v);
    c.SpawnParticles(0.0f, 0.0f, kParent);
    ASSERT_EQ(c.GetLiveParticles(), 151);
    const QmPoint3 kMirror(-v.x, -v.y, v.z);
    for (std::uint16_t i = 1; i < 151; ++i) {
        const QmPoint3& w = k.Record(i).m_kVelocity;
        EXPECT_LE(Angle(w, v), 0.2f * std::numbers::pi_v<float> + 1e-4f) << i;
        EXPECT_LT(Angle(w, v), Angle(w, kMirror)) << i;
        EXPECT_GE(w.Length(), v.Length() * (1.0f - 1e-5f));
        EXPECT_LE(w.Length(), v.Length() * (1.5f + 1e-5f));
    }
}

// --- Scene-file record ------------------------------------------------------------------------

namespace {

// Offsets of the particle fields after the 26 bytes of the time controller part.
constexpr std::size_t kBase = 26;
constexpr std::size_t kMaxOffset = kBase + 111;
constexpr std::size_t kLiveOffset = kBase + 113;
constexpr std::size_t kRecordsOffset = kBase + 115;

template <class T>
T At(const std::vector<unsigned char>& kBytes, std::size_t uiOffset) {
    T kValue;
    std::memcpy(&kValue, kBytes.data() + uiOffset, sizeof(T));
    return kValue;
}

template <class T>
void Put(std::vector<unsigned char>& kBytes, std::size_t uiOffset, T kValue) {
    std::memcpy(kBytes.data() + uiOffset, &kValue, sizeof(T));
}

// Offset of the first field of the controller's record in saved bytes.
std::size_t ControllerFields(const std::vector<unsigned char>& kBytes) {
    const std::string kName = "QmParticleSystemController";
    const auto it = std::search(kBytes.begin(), kBytes.end(), kName.begin(), kName.end());
    return static_cast<std::size_t>(it - kBytes.begin()) + kName.size();
}

System RecordedSystem() {
    System k = MakeSystem(2);
    QmParticleSystemController& c = *k.spController;
    c.m_fSpeed = 1.5f;
    c.m_fAzimuthVariance = 0.25f;
    c.m_kInitialNormal = {0, 1, 0};
    c.m_kInitialColor = QmRGBA(0.1f, 0.2f, 0.3f, 0.4f);
    c.m_bResetOnLoop = true;
    c.m_fBirthRate = 7.0f;
    c.m_bSpawnOnDeath = true;
    c.m_fEmitBoxDepth = 3.0f;
    c.m_usSpawnGenerationLimit = 4;
    c.m_usChildrenPerSpawn = 6;
    c.m_fChildDirSpread = 0.125f;
    QmParticleRecord& kRecord = EmitOne(k, 0.0f, {1, 2, 3}, {4, 5, 6});
    kRecord.m_fAge = 0.75f;
    kRecord.m_fLifeSpan = 9.0f;
    kRecord.m_fLastUpdate = 0.5f;
    kRecord.m_usGeneration = 3;
    (new QmGravity)->AttachToController(k.spController);
    return k;
}

}  // namespace

TEST(QmParticleSystemController, RecordLaidOutFieldByField) {
    System k = RecordedSystem();
    const std::vector<unsigned char> kBytes = AnimTest::SaveBytes(k.spParent);
    const std::size_t o = ControllerFields(kBytes) + kBase;
    EXPECT_EQ(At<float>(kBytes, o + 0), 1.5f);                      // speed
    EXPECT_EQ(At<float>(kBytes, o + 20), 0.25f);                    // azimuth variance
    EXPECT_EQ(At<float>(kBytes, o + 28), 1.0f);                     // initial normal y
    EXPECT_EQ(At<float>(kBytes, o + 48), 0.4f);                     // initial colour alpha
    EXPECT_EQ(At<std::uint8_t>(kBytes, o + 64), 1);                 // reset on loop
    EXPECT_EQ(At<float>(kBytes, o + 65), 7.0f);                     // birth rate
    EXPECT_EQ(At<float>(kBytes, o + 69), 100.0f);                   // life span
    EXPECT_EQ(At<std::uint8_t>(kBytes, o + 77), 1);                 // use birth rate
    EXPECT_EQ(At<std::uint8_t>(kBytes, o + 78), 1);                 // spawn on death
    EXPECT_EQ(At<float>(kBytes, o + 87), 3.0f);                     // emit box depth
    EXPECT_EQ(At<std::int32_t>(kBytes, o + 91), -1);                // no emitter
    EXPECT_EQ(At<std::uint16_t>(kBytes, o + 95), 4);                // spawn generation limit
    EXPECT_EQ(At<std::uint16_t>(kBytes, o + 101), 6);               // children per spawn
    EXPECT_EQ(At<float>(kBytes, o + 107), 0.125f);                  // child direction spread
    const std::size_t r = ControllerFields(kBytes) + kRecordsOffset;
    EXPECT_EQ(At<std::uint16_t>(kBytes, r - 4), 2);                 // maximum
    EXPECT_EQ(At<std::uint16_t>(kBytes, r - 2), 1);                 // live
    EXPECT_EQ(At<float>(kBytes, r + 8), 6.0f);                      // velocity z
    EXPECT_EQ(At<float>(kBytes, r + 12), 1.0f);                     // rotation axis x
    EXPECT_EQ(At<float>(kBytes, r + 24), 0.75f);                    // age
    EXPECT_EQ(At<float>(kBytes, r + 28), 9.0f);                     // life
    EXPECT_EQ(At<float>(kBytes, r + 32), 0.5f);                     // last update
    EXPECT_EQ(At<std::uint16_t>(kBytes, r + 36), 3);                // generation
    EXPECT_EQ(At<std::uint16_t>(kBytes, r + 38), 0);                // vertex
    EXPECT_EQ(At<std::int32_t>(kBytes, r + 80), -1);                // no linked controller
    EXPECT_GE(At<std::int32_t>(kBytes, r + 84), 0);                 // the modifier head
    EXPECT_EQ(At<std::int32_t>(kBytes, r + 88), -1);                // no colliders
    EXPECT_EQ(At<std::uint8_t>(kBytes, r + 92), 0);                 // static bound off

    QmRef<QmObject> spLoaded = AnimTest::LoadTop(kBytes);
    ASSERT_NE(spLoaded, nullptr) << QmStream::LastErrorText();
    EXPECT_TRUE(spLoaded->IsSameAs(k.spParent));
    EXPECT_EQ(AnimTest::SaveBytes(spLoaded), kBytes);
}

TEST(QmParticleSystemController, DamagedRecordsAreRefused) {
    System k = RecordedSystem();
    const std::vector<unsigned char> kGood = AnimTest::SaveBytes(k.spParent);
    const std::size_t o = ControllerFields(kGood);
    struct Case {
        const char* pcWhat;
        std::size_t uiOffset;
        std::uint16_t usValue;
    };
    const Case akCases[] = {
        {"more live particles than records", o + kLiveOffset, 3},
        {"a live record's vertex past the records", o + kRecordsOffset + 38, 2},
        {"more records than the file holds", o + kMaxOffset, 60000},
    };
    for (const Case& kCase : akCases) {
        std::vector<unsigned char> kBytes = kGood;
        Put<std::uint16_t>(kBytes, kCase.uiOffset, kCase.usValue);
        EXPECT_EQ(AnimTest::LoadTop(kBytes), nullptr) << kCase.pcWhat;
        EXPECT_EQ(QmStream::LastErrorCode(), QmStream::ERROR_DAMAGED) << kCase.pcWhat;
        EXPECT_NE(QmStream::LastErrorText().find("damaged"), std::string::npos) << QmStream::LastErrorText();
    }
}

TEST(QmParticleSystemController, StaticBoundFlagReadFromVersion3_3_0_15) {
    for (std::uint32_t uiVersion : {0x0303000Eu, 0x0303000Fu}) {
        QmfBytes kBytes;
        kBytes.Header(uiVersion, 1).Counted("QmParticleSystemController");
        AnimTest::ControllerBase(kBytes, -1, 12, 0.0f, 1.0f, -1);
        kBytes.Floats({0, 0, 0, 0, 0, 0}).Floats({1, 0, 0}).Floats({1, 1, 1, 1}).F32(1).F32(0).F32(0).U8(0);
        kBytes.F32(0).F32(0).F32(0).U8(0).U8(0).Floats({0, 0, 0}).I32(-1).U16(1).F32(1).U16(0).F32(0).F32(0);
        kBytes.U16(0).U16(0).I32(-1).I32(-1).I32(-1);
        if (uiVersion >= 0x0303000F) kBytes.U8(0);
        kBytes.U32(1).I32(0);
        QmRef<QmObject> spTop = AnimTest::LoadTop(kBytes);
        QmParticleSystemController* pk = QmDynamicCast<QmParticleSystemController>(spTop.Get());
        ASSERT_NE(pk, nullptr) << QmStream::LastErrorText();
        EXPECT_EQ(pk->m_bStaticBound, uiVersion < 0x0303000F);
    }
}

TEST(QmParticleSystemController, DuplicateStepsItsOwnParticleData) {
    System k = MakeSystem(6, 1);
    k.spController->m_fEmissionBegin = 0.0f;
    k.spController->m_fBirthRate = 2.0f;
    k.spController->m_fSpeed = 1.0f;
    Step(k, 0.0f);
    QmRef<QmNode> spCopy = static_cast<QmNode*>(k.spParent->Duplicate());
    QmParticles* pkCopyParticles = QmDynamicCast<QmParticles>(spCopy->GetAt(0));
    ASSERT_NE(pkCopyParticles, nullptr);
    QmParticleSystemController* pkCopy =
        QmDynamicCast<QmParticleSystemController>(pkCopyParticles->FirstController());
    ASSERT_NE(pkCopy, nullptr);
    EXPECT_TRUE(pkCopy->IsSameAs(k.spController));
    ASSERT_NE(pkCopyParticles->ParticlesData(), k.Data());
    EXPECT_NE(QmDynamicCast<QmRotatingParticlesData>(pkCopyParticles->ParticlesData()), nullptr);
    EXPECT_EQ(pkCopyParticles->ParticlesData()->GetActiveCount(), 1);
    Step(k, 2.0f);
    EXPECT_EQ(k.Data()->GetActiveCount(), 5);
    EXPECT_EQ(pkCopyParticles->ParticlesData()->GetActiveCount(), 1);
}

// The emitter is often the node the particles hang under: releasing the scene must free it all
// (a counted emitter reference made a cycle that kept the scene alive for good).
TEST(QmParticleSystemController, ReleasingASceneWhoseEmitterIsAnAncestorFreesIt) {
    const std::uint32_t uiBefore = QmRefObject::LiveObjectCount();
    {
        System k = MakeSystem(8);
        k.spController->SetEmitter(k.spParent);
        EXPECT_EQ(k.spController->GetEmitter(), k.spParent.Get());
    }
    EXPECT_EQ(QmRefObject::LiveObjectCount(), uiBefore);
}

// A scene whose particle data has a count but no positions (a crafted file) made emission write
// through a null array: the data is refused on load, and data made so in code is never stepped.
TEST(QmParticleSystemController, ParticlesWithoutPositionsNeitherLoadNorCrashOnEmission) {
    System k = MakeSystem(4);
    k.spController->m_fEmissionBegin = 0.0f;
    k.spController->m_fBirthRate = 2.0f;
    k.Data()->ReplaceData(4, nullptr, nullptr, nullptr, nullptr);
    const std::vector<unsigned char> kBytes = AnimTest::SaveBytes(k.spParent);
    EXPECT_EQ(AnimTest::LoadTop(kBytes), nullptr);
    EXPECT_EQ(QmStream::LastErrorCode(), QmStream::ERROR_DAMAGED);
    EXPECT_NE(QmStream::LastErrorText().find("damaged"), std::string::npos) << QmStream::LastErrorText();

    Step(k, 0.0f);
    Step(k, 2.0f);
    EXPECT_EQ(k.spController->GetLiveParticles(), 0);
    QmMatrix3x3 kIdentity;
    kIdentity.MakeIdentity();
    EXPECT_EQ(k.spController->EmitParticle(0.0f, 0.0f, kIdentity, QmPoint3(), nullptr), nullptr);
}
