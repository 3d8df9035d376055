// Particles: live counts, removal, sizes, the lights-only effect state, bounds and meshes.

#include <fstream>
#include <iterator>

#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_particle_meshes.h"
#include "engine/scene/qm_particles.h"
#include "engine/scene/qm_point_light.h"
#include "engine/scene/qm_recording_renderer.h"
#include "engine/scene/qm_texture_effect.h"
#include "geometry_test_support.h"

using namespace QmTestSupport;

namespace {
// Each x equals the particle's index, so after a removal the vertex alone tells which particle now
// sits in a slot. The array comes from new[] and no test deletes it: it is handed straight to a
// particle constructor.
QmPoint3* Positions(std::uint16_t usCount) {
    QmPoint3* pk = new QmPoint3[usCount];
    for (std::uint32_t i = 0; i < usCount; ++i) pk[i] = QmPoint3(static_cast<float>(i), 0, 0);
    return pk;
}
}  // namespace

TEST(QmParticlesData, OldVersionLoadsWithEverySizeOne) {
    std::ifstream kFile(std::string(VYK_FIXTURES_DIR) + "/engine/particles_data_v4_1_0_6.qmf", std::ios::binary);
    // The bytes are read whole and parsed from memory. A failed load reaches the test only as a
    // null cast, which is why the assertion below prints the stream's last error.
    const std::vector<unsigned char> kBytes{std::istreambuf_iterator<char>(kFile), std::istreambuf_iterator<char>()};
    QmRef<QmObject> spTop = LoadTop(kBytes);
    QmParticlesData* pkData = QmDynamicCast<QmParticlesData>(spTop.Get());
    ASSERT_NE(pkData, nullptr) << QmStream::LastErrorText();
    EXPECT_FLOAT_EQ(pkData->GetRadius(), 0.25f);
    EXPECT_EQ(pkData->GetActiveCount(), 2);
    EXPECT_EQ(pkData->GetSizes()[0], 1.0f);
    EXPECT_EQ(pkData->GetSizes()[1], 1.0f);
}

TEST(QmParticlesData, RemovalKeepsLiveParticlesPacked) {
    QmRef<QmParticleMeshesData> spData = new QmParticleMeshesData(5, Positions(5), nullptr, new QmRGBA[5]());
    for (std::uint16_t i = 0; i < 5; ++i) {
        spData->GetSizes()[i] = 10.0f + i;
        spData->GetRotations()[i] = QmQuat(static_cast<float>(i), 0, 0, 0);
        spData->SetMeshAt(i, new QmNode);
    }
    // Remembered before the removal, because slot 4 is empty afterwards and the moved node could
    // no longer be identified.
    QmAVObject* pkFourth = spData->GetMeshRoot()->GetAt(4);
    // With five live, the last one (index 4) fills slot 1 together with all its parallel data: x =
    // 4, size 10 + 4 = 14, rotation w = 4 and its mesh node. The order is not kept, so an index
    // held across a removal can come to mean another particle.
    spData->RemoveParticle(1);
    EXPECT_EQ(spData->GetActiveCount(), 4);
    EXPECT_EQ(spData->GetVertices()[1], QmPoint3(4, 0, 0));
    EXPECT_EQ(spData->GetSizes()[1], 14.0f);
    EXPECT_EQ(spData->GetRotations()[1].w, 4.0f);
    EXPECT_EQ(spData->GetMeshRoot()->GetAt(1), pkFourth);
    EXPECT_EQ(spData->GetMeshRoot()->GetAt(4), nullptr);

    spData->RemoveParticle(3);  // the last live one: only the count drops
    EXPECT_EQ(spData->GetActiveCount(), 3);
    spData->RemoveParticle(9);  // not a live particle: nothing happens
    EXPECT_EQ(spData->GetActiveCount(), 3);
    // A count above the capacity is cut to it: 1000 becomes 5, the number of particles the data
    // was built with.
    spData->SetActiveCount(1000);
    EXPECT_EQ(spData->GetActiveCount(), 5);
}

TEST(QmParticlesData, ParticleSizesMissing) {
    // SetSizes (null) is allowed: the meshes are then scaled as if every size were 1.0.
    QmRef<QmParticleMeshesData> spData = new QmParticleMeshesData(3, Positions(3), nullptr, nullptr);
    // The negative radius checks that mesh scales use its absolute value: |-2.0| times the assumed
    // size 1.0 gives 2.0.
    spData->SetRadius(-2.0f);
    spData->SetSizes(nullptr);
    for (std::uint16_t i = 0; i < 3; ++i) spData->SetMeshAt(i, new QmNode);
    // Particle 2 moves into slot 0, so the mesh there must end up at (2, 0, 0). The removal also
    // has to manage without a size array to move entries in.
    spData->RemoveParticle(0);
    spData->UpdateMeshTransforms();
    EXPECT_FLOAT_EQ(spData->GetMeshRoot()->GetAt(0)->GetScale(), 2.0f);
    EXPECT_EQ(spData->GetMeshRoot()->GetAt(0)->GetTranslate(), QmPoint3(2, 0, 0));
    // Saved without sizes, it loads with every size 1.0.
    QmRef<QmObject> spLoaded = LoadTop(SaveTops({spData}));
    QmParticleMeshesData* pkLoaded = QmDynamicCast<QmParticleMeshesData>(spLoaded.Get());
    ASSERT_NE(pkLoaded, nullptr);
    EXPECT_EQ(pkLoaded->GetSizes()[2], 1.0f);
}

TEST(QmRotatingParticlesData, SavedWithoutRotationsLoadsIdentities) {
    QmRef<QmRotatingParticlesData> spData = new QmRotatingParticlesData(2, Positions(2), nullptr, nullptr);
    // Dropping the array makes the saved record carry no rotations, so the loader has to supply w
    // = 1 and x = y = z = 0 itself.
    spData->SetRotations(nullptr);
    QmRef<QmObject> spLoaded = LoadTop(SaveTops({spData}));
    QmRotatingParticlesData* pkLoaded = QmDynamicCast<QmRotatingParticlesData>(spLoaded.Get());
    ASSERT_NE(pkLoaded, nullptr);
    EXPECT_EQ(pkLoaded->GetRotations()[1], QmQuat(1, 0, 0, 0));
}

TEST(QmParticlesData, ASizeBeyondTheLiveOnesStillCountsForEquality) {
    QmRef<QmParticlesData> spA = new QmParticlesData(3, Positions(3), nullptr, nullptr);
    QmRef<QmParticlesData> spB = new QmParticlesData(3, Positions(3), nullptr, nullptr);
    spA->SetActiveCount(1);
    spB->SetActiveCount(1);
    EXPECT_TRUE(spA->IsSameAs(spB));
    // Slot 2 lies outside the single live particle, yet its size decides the result: equality
    // covers the whole array, not just the live part.
    spB->GetSizes()[2] = 3.0f;
    EXPECT_FALSE(spA->IsSameAs(spB));
}

TEST(QmParticles, WorldCopiesBoundsAndEffectStates) {
    QmRef<QmParticles> spParticles = new QmParticles(10, Positions(10), nullptr, nullptr);
    spParticles->ParticlesData()->SetActiveCount(3);
    spParticles->SetTranslate({1, 0, 0});
    // The world transform must hold the translation before the world vertices are computed from
    // it: 9 + 1 = 10 for the last one.
    spParticles->UpdateDown(0.0f, false);
    spParticles->CreateWorldVertices();
    spParticles->UpdateWorldVertices();
    EXPECT_EQ(spParticles->GetWorldVertices()[9], QmPoint3(10, 0, 0));  // all ten, not the live three

    QmRef<QmNode> spEmitter = new QmNode;
    spEmitter->SetTranslate({5, 0, 0});
    // The emitter is not attached to the particles, so their update does not reach it and its
    // world transform is brought up to date by hand.
    spEmitter->UpdateWorldTransform();
    const QmPoint3 kBefore = spParticles->GetWorldBound().m_kCenter;
    spParticles->SetEmitter(spEmitter);
    // With an emitter set, the bound follows the emitter's world position instead of the
    // particles' own: x moves from an offset of 1 to one of 5, hence the + 4 below.
    spParticles->RefitWorldBound();
    EXPECT_FLOAT_EQ(spParticles->GetWorldBound().m_kCenter.x, kBefore.x + 4.0f);

    // The last effect state is shared by the whole process. It is cleared here so that a state
    // left by another test cannot be reused, and again at the end so that this one does not stay
    // behind.
    QmAVObject::ClearLastEffectState();
    QmRef<QmPointLight> spLight = new QmPointLight;
    QmRef<QmTextureEffect> spFog = new QmTextureEffect;
    spFog->SetTextureType(QmTextureEffect::FOG_MAP);
    QmRef<QmDynamicEffectState> spState = new QmDynamicEffectState;
    spState->Add(spLight);
    spState->Add(spFog);
    // The particles keep a reduced state: the light is carried over and the fog map is left out.
    spParticles->PushEffectState(spState);
    QmRef<QmDynamicEffectState> spGot = spParticles->GetEffectState();
    EXPECT_EQ(spGot->FogMap(), nullptr);
    EXPECT_EQ(spGot->Lights().Count(), 1u);
    EXPECT_EQ(QmAVObject::LastEffectState(), spGot.Get());
    QmRef<QmParticles> spOther = new QmParticles(1, Positions(1), nullptr, nullptr);
    QmRef<QmDynamicEffectState> spLightsOnly = new QmDynamicEffectState;
    spLightsOnly->Add(spLight);
    // The incoming state is another object, but its lights match the last state built, so that one
    // is shared instead of a new one being made. The check compares pointers, not contents.
    spOther->PushEffectState(spLightsOnly);
    EXPECT_EQ(spOther->GetEffectState().Get(), spGot.Get());
    QmAVObject::ClearLastEffectState();
}

TEST(QmAutoNormalParticles, NormalsFaceTheCameraWhenDrawn) {
    QmRef<QmAutoNormalParticles> spParticles = new QmAutoNormalParticles(4, Positions(4), nullptr);
    QmRef<QmCamera> spCamera = new QmCamera;
    QmMatrix3x3 kRotate;
    // The first column is the viewing direction, and the three columns stay a right-handed set:
    // (0, 1, 0) x (-1, 0, 0) = (0, 0, 1).
    kRotate.SetColumns({0, 1, 0}, {-1, 0, 0}, {0, 0, 1});  // looking along +y
    spCamera->SetRotate(kRotate);
    spCamera->UpdateWorldTransform();
    QmRef<QmRecordingRenderer> spRenderer = new QmRecordingRenderer;
    spCamera->SetRenderer(spRenderer);
    // Drawing is what fills in the normals: each becomes the reverse of the viewing direction, (0,
    // -1, 0). The camera's world transform and renderer have to be set before this call.
    spParticles->DrawVisible(spCamera);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(spParticles->NormalArray()[i], QmPoint3(0, -1, 0));
    EXPECT_EQ(spRenderer->CountOf("DrawParticles"), 1u);
}

TEST(QmParticleMeshes, MeshRootFollowsTheParticlesAndTheWorldScale) {
    QmRef<QmParticleMeshes> spMeshes = new QmParticleMeshes(5, Positions(5), nullptr, nullptr);
    // Only three of the five slots get a mesh, so the update also has to cope with empty ones.
    for (std::uint16_t i = 0; i < 3; ++i) spMeshes->MeshesData()->SetMeshAt(i, new QmNode);
    spMeshes->SetScale(-2.0f);
    // This one call carries the world scale to the mesh root as an absolute value (-2 gives 2),
    // places the meshes and clears the changed mark. The child translation stays (2, 0, 0),
    // unscaled, because the scale sits on the root above it.
    spMeshes->UpdateDown(0.0f, false);
    QmNode* pkRoot = spMeshes->MeshesData()->GetMeshRoot();
    EXPECT_FLOAT_EQ(pkRoot->GetScale(), 2.0f);
    EXPECT_EQ(pkRoot->GetAt(2)->GetTranslate(), QmPoint3(2, 0, 0));
    EXPECT_FALSE(spMeshes->MeshesData()->GetMeshesChanged());

    QmDebugStrings kLines;
    spMeshes->AppendDebugStrings(kLines);
    // Without this check, size() - 3 would wrap around on a short list. The three headings come in
    // order from base class to most derived one.
    ASSERT_GE(kLines.size(), 3u);
    EXPECT_EQ(kLines[kLines.size() - 3], "--- QmParticles ---");
    EXPECT_EQ(kLines[kLines.size() - 2], "--- QmRotatingParticles ---");
    EXPECT_EQ(kLines.back(), "--- QmParticleMeshes ---");
}
