// Particle modifiers: the force laws of gravity and the bomb, colour over life, grow and fade,
// spin, meshes per generation, the chain, and the records of each class.

#include <cmath>
#include <numbers>

#include "anim_test_support.h"
#include "particle_test_support.h"

using namespace ParticleTest;

namespace {

// Runs one modifier on a particle at kPosition (last updated at fFrom) up to fTo; the velocity.
QmPoint3 VelocityAfter(QmParticleModifier* pkModifier, const QmPoint3& kPosition, float fFrom, float fTo) {
    // The system lives only for this call, so each row starts with a fresh controller and one
    // particle. Its start velocity is zero, so the velocity returned is exactly what the modifier
    // added.
    System k = MakeSystem(2);
    pkModifier->AttachToController(k.spController);
    QmParticleRecord& kRecord = EmitOne(k, fFrom, kPosition, {0, 0, 0});
    pkModifier->Update(fTo, kRecord);
    // The record belongs to the local system, so the velocity has to leave as a copy, not as a
    // reference.
    return kRecord.m_kVelocity;
}


}  // namespace

// The rows follow gain = 1.6 x direction x step x exp(-decay x distance). The strength is left at
// its default, which the expected values take to be 1. Without decay the distance to a point force
// does not matter: the first row gains 1.6 x 0.5 = 0.8 at distance 2.
TEST(QmGravity, ForceLawsTable) {
    struct Case {
        const char* pcWhat;
        std::uint32_t eType;
        float fDecay;
        QmPoint3 kPosition;   // of the force
        QmPoint3 kDirection;
        QmPoint3 kParticle;
        float fStep;
        QmPoint3 kExpected;   // velocity gained
    };
    // Both decay rows have decay 0.5 over a distance of 2, so both scale by exp(-1). In the planar
    // row the particle (9, 2, -4) is 2 away measured along +y; its x and z offsets do not count.
    const float e1 = std::exp(-1.0f);
    // The last row passes force type 7 and still expects the planar law, so a type value outside
    // the named ones must not leave the particle without a force.
    const Case akCases[] = {
        {"point, 2 below the centre, 0.5 s", QmGravity::GRAVITY_POINT, 0, {0, 0, 0}, {}, {0, 0, -2}, 0.5f, {0, 0, 0.8f}},
        {"point with decay 0.5 at distance 2", QmGravity::GRAVITY_POINT, 0.5f, {1, 0, 0}, {}, {1, 2, 0}, 1.0f,
         {0, -1.6f * e1, 0}},
        {"point at the particle: no direction", QmGravity::GRAVITY_POINT, 0, {1, 1, 1}, {}, {1, 1, 1}, 1.0f, {0, 0, 0}},
        {"planar, the direction's length counts", QmGravity::GRAVITY_PLANAR, 0, {}, {0, 0, -2}, {5, 5, 5}, 0.25f,
         {0, 0, -1.6f * 2 * 0.25f}},
        {"planar with decay over the distance along the direction", 7, 0.5f, {0, 0, 0}, {0, 1, 0}, {9, 2, -4}, 1.0f,
         {0, 1.6f * e1, 0}},
    };
    for (const Case& kCase : akCases) {
        QmGravity* pkGravity = new QmGravity;
        pkGravity->m_eForceType = kCase.eType;
        pkGravity->m_fDecay = kCase.fDecay;
        pkGravity->m_kPosition = kCase.kPosition;
        pkGravity->m_kDirection = kCase.kDirection;
        // The clock starts at 1 rather than 0, so a modifier that used the current time in place
        // of the time since the particle's last update would fail: the planar row without decay
        // must use 0.25, not 1.25.
        ExpectNear(VelocityAfter(pkGravity, kCase.kParticle, 1.0f, 1.0f + kCase.fStep), kCase.kExpected, kCase.pcWhat);
    }
}

// The rows follow gain = impulse x T x falloff x push direction, where T is the part of the
// particle's step that overlaps the blast from 1 to 1.5. A step from 1.2 to 2.0 overlaps for 0.3,
// giving 2 x 0.3 = 0.6; a step covering the whole blast gives 2 x 0.5 = 1. Linear falloff is 1 -
// distance / decay, so 4 away with decay 5 leaves 0.2, and exponential falloff is exp(-distance /
// decay).
TEST(QmParticleBomb, ImpulseTable) {
    struct Case {
        const char* pcWhat;
        std::uint32_t eDecay;
        std::uint32_t eSymmetry;
        float fDecay;
        QmPoint3 kParticle;
        float fFrom;
        float fTo;
        QmPoint3 kExpected;
    };
    // Start 1, duration 0.5, impulse 2, at the origin, direction +z.
    const Case akCases[] = {
        {"last updated 1.2, now 2.0: T = 0.3", 0, 0, 0, {3, 0, 0}, 1.2f, 2.0f, {0.6f, 0, 0}},
        {"before the start: nothing", 0, 0, 0, {3, 0, 0}, 0.0f, 0.9f, {0, 0, 0}},
        {"linear decay 5 ignores a particle 6 away", 1, 0, 5, {0, 6, 0}, 1.0f, 1.5f, {0, 0, 0}},
        {"linear decay 5 at 4: falloff 0.2", 1, 0, 5, {0, 4, 0}, 1.0f, 1.5f, {0, 0.2f, 0}},
        {"exponential decay 2 at 2", 2, 0, 2, {0, 0, 2}, 1.0f, 1.5f, {0, 0, std::exp(-1.0f)}},
        {"spherical at the bomb: no push", 0, 0, 0, {0, 0, 0}, 1.0f, 1.5f, {0, 0, 0}},
        {"linear, zero scale, at the bomb: no push", 1, 0, 0, {0, 0, 0}, 1.0f, 1.5f, {0, 0, 0}},
        {"cylindrical pushes away from the axis", 0, 1, 0, {0, 3, 7}, 1.0f, 1.5f, {0, 1, 0}},
        {"planar pushes away from the plane", 0, 2, 0, {4, 4, -1}, 1.0f, 1.5f, {0, 0, -1}},
    };
    for (const Case& kCase : akCases) {
        QmParticleBomb* pkBomb = new QmParticleBomb;
        pkBomb->m_fStart = 1.0f;
        pkBomb->m_fDuration = 0.5f;
        pkBomb->m_fImpulse = 2.0f;
        // The direction matters just for the cylindrical and planar rows. As a cylinder's axis it
        // removes the z offset, so (0, 3, 7) is pushed along +y. As a plane's normal it leaves
        // just the side, so z = -1 is pushed along -z.
        pkBomb->m_kDirection = {0, 0, 1};
        pkBomb->m_eDecayType = kCase.eDecay;
        pkBomb->m_eSymmetry = kCase.eSymmetry;
        pkBomb->m_fDecay = kCase.fDecay;
        ExpectNear(VelocityAfter(pkBomb, kCase.kParticle, kCase.fFrom, kCase.fTo), kCase.kExpected, kCase.pcWhat);
    }
}

// Growing scales the size by age / grow time, 0.5 / 2 = 0.25. Fading scales it by remaining life /
// fade time, (3 - 2.5) / 1 = 0.5. In the last row both apply, 0.25 against 0.6 - 0.5 = 0.1, and
// the smaller one wins.
TEST(QmParticleGrowFade, SizeTable) {
    struct Case {
        float fAge;
        float fLife;
        std::uint16_t usGeneration;
        float fExpected;
    };
    // Grow time 2, fade time 1, spawn generation limit 2.
    const Case akCases[] = {
        {0.5f, 10.0f, 0, 0.25f},  // grows
        {0.5f, 10.0f, 1, 1.0f},   // only the first generation grows
        {2.5f, 3.0f, 2, 0.5f},    // the last generation fades
        {2.5f, 3.0f, 1, 1.0f},    // others do not
        {0.0f, 10.0f, 0, 0.0001f},  // never below 0.0001
        {0.5f, 0.6f, 0, 0.1f},    // growing and fading (limit 0 here): the smaller
    };
    for (const Case& kCase : akCases) {
        System k = MakeSystem(2);
        // A limit of 0 makes generation 0 both the first and the last, which is what lets one
        // particle grow and fade at once. The exact float comparison works because both sides are
        // the same literal.
        k.spController->m_usSpawnGenerationLimit = kCase.fLife == 0.6f ? 0 : 2;
        QmParticleGrowFade* pkGrowFade = new QmParticleGrowFade;
        pkGrowFade->m_fGrowTime = 2.0f;
        pkGrowFade->m_fFadeTime = 1.0f;
        pkGrowFade->AttachToController(k.spController);
        QmParticleRecord& kRecord = EmitOne(k, 0.0f, {}, {});
        // Age, life and generation are overwritten after the emission, which fills the record
        // itself. The update then runs at the emission time, so the size has to come from these
        // fields and not from elapsed time.
        kRecord.m_fAge = kCase.fAge;
        kRecord.m_fLifeSpan = kCase.fLife;
        kRecord.m_usGeneration = kCase.usGeneration;
        pkGrowFade->Update(0.0f, kRecord);
        EXPECT_NEAR(k.Data()->GetSizes()[0], kCase.fExpected, 1e-6) << kCase.fAge << " " << kCase.usGeneration;
    }
}

// One second at 7 radians per second passes a full turn and wraps to about 0.717. At 32 the table
// expects 0, not the 0.584 that remains after five full turns, so an angle that far out is reset
// rather than reduced by a remainder.
TEST(QmParticleRotation, AngleWrapsAndSpinsAboutTheAxis) {
    struct Case {
        float fSpeed;
        float fExpected;
    };
    const Case akCases[] = {{7.0f, 7.0f - 2.0f * std::numbers::pi_v<float>}, {32.0f, 0.0f}, {1.0f, 1.0f}};
    for (const Case& kCase : akCases) {
        System k = MakeSystem(2, 1);
        QmParticleRotation* pkRotation = new QmParticleRotation;
        pkRotation->m_kInitialAxis = {0, 0, 1};
        pkRotation->m_fRotationSpeed = kCase.fSpeed;
        pkRotation->AttachToController(k.spController);
        QmParticleRecord& kRecord = EmitOne(k, 0.0f, {}, {});
        // The axis is already in the record before any update, so the modifier takes part in the
        // emission itself. It must therefore be attached before the particle is emitted.
        EXPECT_EQ(kRecord.m_kRotationAxis, QmPoint3(0, 0, 1));
        pkRotation->Update(1.0f, kRecord);
        float fAngle = 0.0f;
        QmPoint3 kAxis;
        static_cast<QmRotatingParticlesData*>(k.Data())->GetRotations()[0].ToAngleAxis(fAngle, kAxis);
        EXPECT_NEAR(fAngle, kCase.fExpected, 1e-4) << kCase.fSpeed;
        // A rotation by zero has no defined axis, so the axis is checked just for the rows that
        // end with a real angle.
        if (kCase.fExpected > 0.0f) {
            EXPECT_NEAR(kAxis.z, 1.0f, 1e-5);
        }
    }
    // A random axis is a unit vector.
    System k = MakeSystem(2, 1);
    QmParticleRotation* pkRandom = new QmParticleRotation;
    pkRandom->m_bRandomAxis = true;
    pkRandom->AttachToController(k.spController);
    EXPECT_NEAR(EmitOne(k, 0.0f, {}, {}).m_kRotationAxis.Length(), 1.0f, 1e-5);
}

// The system is of kind 1, whose data rotates without meshes. There the rotation modifier is
// dropped on loading, whereas the chain test below uses kind 2 and gets its rotation modifier
// back.
TEST(QmParticleRotation, DetachedFromPlainRotatingParticlesAfterALoad) {
    System k = MakeSystem(2, 1);
    QmParticleRotation* pkRotation = new QmParticleRotation;
    pkRotation->AttachToController(k.spController);
    (new QmGravity)->AttachToController(k.spController);
    QmRef<QmObject> spLoaded = AnimTest::LoadTop(AnimTest::SaveBytes(k.spParent));
    ASSERT_NE(spLoaded, nullptr) << QmStream::LastErrorText();
    QmNode* pkNode = static_cast<QmNode*>(spLoaded.Get());
    auto* pkController = static_cast<QmParticleSystemController*>(pkNode->GetAt(0)->FirstController());
    // Gravity was attached last and so was saved as the head, with the rotation modifier as its
    // next. After the load gravity must stand alone, which shows that one link was removed and the
    // rest of the chain kept.
    ASSERT_NE(pkController->GetModifiers(), nullptr);
    EXPECT_NE(QmDynamicCast<QmGravity>(pkController->GetModifiers()), nullptr);
    EXPECT_EQ(pkController->GetModifiers()->GetNext(), nullptr);
}

TEST(QmParticleMeshModifier, GenerationPicksTheMeshAndLaterGenerationsTheLast) {
    System k = MakeSystem(4, 2);
    QmParticleMeshModifier* pkMeshes = new QmParticleMeshModifier;
    for (float fMark : {1.0f, 2.0f, 3.0f}) {
        QmNode* pkMesh = new QmNode;
        // The x translation marks each mesh, so a copy under the mesh root can be traced back to
        // the mesh it came from.
        pkMesh->SetTranslate({fMark, 0, 0});
        pkMeshes->AddMesh(pkMesh);
    }
    pkMeshes->AttachToController(k.spController);
    k.spController->m_usChildrenPerSpawn = 1;
    k.spController->m_usSpawnGenerationLimit = 10;
    QmParticleRecord& kParent = EmitOne(k, 0.0f, {}, {1, 0, 0});
    // The parent got its mesh while it was generation 0, and changing the field now does not
    // replace it. Its child becomes generation 4 + 1 = 5, past the three meshes, so the index
    // stops at the last one.
    kParent.m_usGeneration = 4;
    k.spController->SpawnParticles(0.0f, 0.0f, kParent);
    QmNode* pkRoot = static_cast<QmParticleMeshesData*>(k.Data())->GetMeshRoot();
    ASSERT_NE(pkRoot->GetAt(0), nullptr);
    EXPECT_EQ(pkRoot->GetAt(0)->GetTranslate().x, 1.0f);  // generation 0: the first
    ASSERT_NE(pkRoot->GetAt(1), nullptr);
    EXPECT_EQ(pkRoot->GetAt(1)->GetTranslate().x, 3.0f);  // generation 5: the third
    EXPECT_NE(pkRoot->GetAt(1), pkMeshes->GetMeshAt(2));   // a copy
}

TEST(QmParticleColorModifier, ColourOverLifeClampedAndNothingWithoutKeys) {
    System k = MakeSystem(2);
    QmParticleColorModifier* pkColor = new QmParticleColorModifier;
    pkColor->AttachToController(k.spController);
    QmParticleRecord& kRecord = EmitOne(k, 0.0f, {}, {});
    // This grey differs from what the keys below produce, so finding it unchanged proves that the
    // update wrote nothing.
    k.Data()->GetColors()[0] = QmRGBA(0.3f, 0.3f, 0.3f, 0.3f);
    pkColor->Update(1.0f, kRecord);  // no colour data: nothing
    EXPECT_EQ(k.Data()->GetColors()[0], QmRGBA(0.3f, 0.3f, 0.3f, 0.3f));
    pkColor->SetColorData(new QmColorData);
    pkColor->Update(1.0f, kRecord);  // no keys: nothing
    EXPECT_EQ(k.Data()->GetColors()[0], QmRGBA(0.3f, 0.3f, 0.3f, 0.3f));
    QmAnimKey* pkKeys = AnimTest::MakeKeys<QmColorKey>(KEYCONTENT_COLOR, KEYTYPE_LINEAR, {0.0f, 1.0f},
                                                       [](QmColorKey& kKey, std::uint32_t i) {
                                                           kKey.m_kColor = i ? QmRGBA(0, 2, 1, 1) : QmRGBA(1, 0, -1, 1);
                                                       });
    pkColor->GetColorData()->ReplaceKeys(pkKeys, 2, KEYTYPE_LINEAR);
    // The keys run from 0 to 1 over the life, so 2.5 of 10 samples them at 0.25. Green goes from 0
    // to 2 and gives 0.5; blue goes from -1 to 1 and gives -0.5, clamped to 0. Clamping the keys
    // first would give 0.25 for both, so the clamp must follow the interpolation.
    kRecord.m_fAge = 2.5f;
    kRecord.m_fLifeSpan = 10.0f;  // a quarter of the life
    pkColor->Update(1.0f, kRecord);
    const QmRGBA c = k.Data()->GetColors()[0];
    EXPECT_NEAR(c.r, 0.75f, 1e-6);
    EXPECT_NEAR(c.g, 0.5f, 1e-6);
    EXPECT_NEAR(c.b, 0.0f, 1e-6);  // -0.5 clamped
    EXPECT_NEAR(c.a, 1.0f, 1e-6);
}

// Kind 2 particles carry meshes and rotations, so all six modifiers can share one controller and
// come back from the file.
TEST(QmParticleModifier, ChainAttachDetachAndEveryClassSurvivesTheStream) {
    System k = MakeSystem(3, 2);
    QmParticleBomb* pkBomb = new QmParticleBomb;
    pkBomb->m_eSymmetry = 2;
    pkBomb->m_kPosition = {1, 2, 3};
    QmParticleGrowFade* pkGrowFade = new QmParticleGrowFade;
    pkGrowFade->m_fFadeTime = 0.5f;
    QmParticleColorModifier* pkColor = new QmParticleColorModifier;
    pkColor->SetColorData(new QmColorData);
    QmParticleMeshModifier* pkMeshes = new QmParticleMeshModifier;
    pkMeshes->AddMesh(new QmNode);
    QmParticleRotation* pkRotation = new QmParticleRotation;
    pkRotation->m_fRotationSpeed = 3.0f;
    QmGravity* pkGravity = new QmGravity;
    pkGravity->m_eForceType = 1;
    // The list type is spelled out because the six pointers have different types, from which a
    // braced list cannot deduce a common one.
    for (QmParticleModifier* pk : std::initializer_list<QmParticleModifier*>{pkBomb, pkGrowFade, pkColor, pkMeshes,
                                                                             pkRotation, pkGravity}) {
        pk->AttachToController(k.spController);
    }
    // Each joined as the new head; attaching again changes nothing.
    EXPECT_EQ(k.spController->GetModifiers(), pkGravity);
    pkColor->AttachToController(k.spController);
    EXPECT_EQ(k.spController->GetModifiers(), pkGravity);
    int iLength = 0;
    for (QmParticleModifier* pk = k.spController->GetModifiers(); pk; pk = pk->GetNext()) ++iLength;
    // Counting the links catches what the head check alone would miss: a second attach that cut
    // off or repeated the links behind the colour modifier.
    EXPECT_EQ(iLength, 6);

    // The whole tree through a file: equal, and the same bytes again.
    const std::vector<unsigned char> kBytes = AnimTest::SaveBytes(k.spParent);
    QmRef<QmObject> spLoaded = AnimTest::LoadTop(kBytes);
    ASSERT_NE(spLoaded, nullptr) << QmStream::LastErrorText();
    EXPECT_TRUE(spLoaded->IsSameAs(k.spParent));
    EXPECT_EQ(AnimTest::SaveBytes(spLoaded), kBytes);
    // A changed field deep in the chain makes the chains differ.
    QmRef<QmObject> spChanged = AnimTest::LoadTop(kBytes);
    auto* pkChangedController =
        static_cast<QmParticleSystemController*>(static_cast<QmNode*>(spChanged.Get())->GetAt(0)->FirstController());
    // New modifiers join at the head, so the bomb, attached first, sits at the end. The unchecked
    // cast below depends on that order.
    QmParticleModifier* pkLast = pkChangedController->GetModifiers();
    while (pkLast->GetNext()) pkLast = pkLast->GetNext();
    static_cast<QmParticleBomb*>(pkLast)->m_fImpulse = 4.0f;
    EXPECT_FALSE(spChanged->IsSameAs(k.spParent));

    // Detaching an inner link and the head.
    QmRef<QmParticleModifier> spColor = pkColor;
    // These counted references keep both modifiers alive once the chain lets go of them; the
    // checks below still read them through the raw pointers.
    QmRef<QmParticleModifier> spGravity = pkGravity;
    pkColor->DetachFromController();
    // Clearing the controller must also unlink the modifier from the chain, not just reset its
    // back pointer. Six links minus these two leave four, and the rotation modifier, attached just
    // before gravity, becomes the head.
    pkGravity->SetController(nullptr);
    EXPECT_EQ(pkGravity->GetController(), nullptr);
    iLength = 0;
    for (QmParticleModifier* pk = k.spController->GetModifiers(); pk; pk = pk->GetNext()) {
        EXPECT_NE(pk, pkColor);
        ++iLength;
    }
    EXPECT_EQ(iLength, 4);
    EXPECT_EQ(k.spController->GetModifiers(), pkRotation);
}

TEST(QmParticleModifier, ChainThatRunsIntoItselfIsRefused) {
    // Gravity 0 links gravity 1 as its next, which links gravity 0 again.
    QmfBytes kBytes;
    kBytes.Header(AnimTest::kVersion, 2);
    // Links are stored as object indices, so object 0 names 1 as its next and object 1 names 0.
    // The following -1 means no controller.
    for (std::int32_t iNext : {1, 0}) {
        kBytes.Counted("QmGravity").I32(iNext).I32(-1).F32(0).F32(1).U32(0).Floats({0, 0, 0}).Floats({0, 0, 0});
    }
    kBytes.U32(1).I32(0);
    // The load has to fail as a whole, since a loop that follows GetNext until null, like those
    // above, would never end on such a chain.
    EXPECT_EQ(AnimTest::LoadTop(kBytes), nullptr);
    EXPECT_EQ(QmStream::LastErrorCode(), QmStream::ERROR_DAMAGED);
}

TEST(QmParticleModifier, ModifiersOutliveTheirControllerWithoutPointingAtIt) {
    QmRef<QmGravity> spGravity = new QmGravity;
    {
        System k = MakeSystem(2);
        spGravity->AttachToController(k.spController);
        EXPECT_EQ(spGravity->GetController(), k.spController.Get());
    }
    // The test's own reference keeps gravity alive past the block, so the dying controller has to
    // clear the back pointer or it would dangle.
    EXPECT_EQ(spGravity->GetController(), nullptr);
    QmParticleRecord kRecord;
    // Without a controller the update still returns true and leaves the velocity at zero.
    EXPECT_TRUE(spGravity->Update(1.0f, kRecord));
    EXPECT_EQ(kRecord.m_kVelocity, QmPoint3());
}
