// Particle types from their definition files, emitters and the particle subsystem with a seeded
// generator and a fake clock, the depth sorter against a stable sort, and drawing into the
// type's mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include "core/error.h"
#include "core/time/linux_master_clock_implementation.h"
#include "core/time/master_clock.h"
#include "core/time/timer_factory.h"
#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_recording_renderer.h"
#include "files/resources/resource_subsystem.h"
#include "graphics/depth_sorter.h"
#include "graphics/particle_subsystem.h"
#include "graphics/qm_resources.h"
#include "graphics_test_data.h"
#include "platform/clock/fake_clock.h"

using VykParticle::DepthSorter;
using VykParticle::Particle;
using VykParticle::ParticleEmitterNode;
using VykParticle::ParticleSubsystem;
using VykParticle::ParticleType;

namespace {

// The subsystem's generator from first principles: the next state and its unit value.
struct ReferenceGenerator {
    std::int64_t state;
    double next() {
        const std::uint32_t product = static_cast<std::uint32_t>(state) * 214013u + 2531011u;
        state = (static_cast<std::int32_t>(product) >> 16) & 0x7FFF;
        return double(state) / 32767.0;
    }
    double pick(double max, double min) {
        const double k = next();
        return max * (1 - k) + min * k;
    }
};

// A data folder with the registry's "xml" and "tga" loaders, a master clock on a fake time
// source with a game clock under it, and the particle subsystem.
class ParticleFolder : public VykTest::DataFolder {
protected:
    void SetUp() override {
        DataFolder::SetUp();
        registry = VykResource::ResourceSubsystem::createSingleton();
        registry->registerLoader(&ParticleType::loadParticleType, "xml");
        registry->registerLoader(&VykQm::QmTextureResource::load, "tga");
        implementation = std::make_unique<VykTime::LinuxMasterClockImplementation>(fakeClock);
        master = std::make_unique<VykTime::MasterClock>(*implementation);
        clock = VykTime::TimerFactory::createClock(master.get());
        master->start();
        clock->start();
        ParticleSubsystem::setSingletonPtr();
        particles = ParticleSubsystem::getSingletonPtr();
    }
    void TearDown() override {
        ParticleSubsystem::destroySingleton();
        master->stop();
        VykTime::TimerFactory::destroyClock(clock);
        VykTime::TimerFactory::deleteQueuedTimers();
        master.reset();
        implementation.reset();
        VykResource::ResourceSubsystem::destroySingleton();
        DataFolder::TearDown();
    }
    void define(const std::string& name, const std::string& body) {
        write("Data/particles/" + name + ".xml", body);
    }
    ParticleType* load(const std::string& body) {
        define("t", body);
        return dynamic_cast<ParticleType*>(ParticleType::loadParticleType("particles\\t.xml"));
    }
    // A tick of dt seconds of the game clock, then the particle step.
    void tick(float dt) {
        master->advance(dt);
        particles->update(false);
    }

    VykResource::ResourceSubsystem* registry = nullptr;
    VykPlatform::FakeClock fakeClock;
    std::unique_ptr<VykTime::LinuxMasterClockImplementation> implementation;
    std::unique_ptr<VykTime::MasterClock> master;
    VykTime::Clock* clock = nullptr;
    ParticleSubsystem* particles = nullptr;
};

constexpr const char* kSmoke =
    "<ParticleDefinition POOLSIZE=\"50\" NUMBERPOOLS=\"1\">"
    "<LONGEVITY MIN=\"2\" MAX=\"2\"/><DIAMETER MIN=\"1\" MAX=\"1\"/><SPREAD MIN=\"0,0,0\" MAX=\"0,0,0\"/>"
    "</ParticleDefinition>";

int liveCount(const ParticleEmitterNode& emitter) {
    return static_cast<int>(std::count_if(emitter.getPool()->particles.begin(), emitter.getPool()->particles.end(),
                                          [](const Particle& p) { return p.life > 0.0f; }));
}

} // namespace

TEST_F(ParticleFolder, DefinitionDefaultsAndAttributes) {
    std::unique_ptr<ParticleType> empty(load("<ParticleDefinition/>"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->poolSize, 50);
    EXPECT_EQ(empty->numberPools, 1);
    EXPECT_EQ(empty->longevityMin, 0.0f);
    EXPECT_EQ(empty->longevityMax, 1.0f);
    EXPECT_EQ(empty->spreadMax, QmPoint3(1, 1, 1));
    EXPECT_EQ(empty->textureName, "none");
    EXPECT_TRUE(empty->uvSets.empty());
    empty->buildGeometry();
    ASSERT_EQ(empty->uvSets.size(), 1u) << "the default set once the mesh is built";
    EXPECT_EQ(empty->uvSets[0].corners[2], QmPoint2D(1, 1));
    EXPECT_EQ(empty->countFreePools(), 1);
    EXPECT_EQ(empty->getGeometry()->GetVertexCount(), 200);
    EXPECT_EQ(empty->getRenderNode()->GetPropertyList().Count(), 0u) << "no texture, no render states";

    std::unique_ptr<ParticleType> type(load(
        "<ParticleDefinition POOLSIZE=\"20\" NUMBERPOOLS=\"3\">"
        "<LONGEVITY MIN=\"2\" MAX=\"4\" ATTENUATE=\"0.5\"/>"
        "<STARTCOLOR MAXRGBA=\"255,128,0\"/><ENDCOLOR RGBA=\"0,0,255,255\"/>"
        "<DIAMETER MIN=\"1\" MAX=\"3,2\"/><GROWTH MIN=\"1\" MAX=\"2\" ATTENUATE=\"2\"/>"
        "<elevationbound RANGE=\"-2,5\"/><VELOCITYDEFORMATION MIN=\"1\" MAX=\"3\" OFFSET=\"0.5\" ATTENUATE=\"2\"/>"
        "<TEXTURE NAME=\"particles\\smoke.tga\"><BLENDTYPE MODE=\"translucent\"/>"
        "<UV UPPERLEFT=\"0,0\" UPPERRIGHT=\"0.5,0\" LOWERRIGHT=\"0.5,0.5\" LOWERLEFT=\"0,0.5\"/>"
        "<UV UPPERLEFT=\"0.5,0.5\"/></TEXTURE><OTHER/>"
        "</ParticleDefinition>"));
    ASSERT_TRUE(type);
    EXPECT_EQ(type->numberPools, 3);
    EXPECT_FLOAT_EQ(type->longevityMin, 1.0f);
    EXPECT_FLOAT_EQ(type->longevityMax, 2.0f);
    EXPECT_NEAR(type->startColorMax.g, 128.0 / 255, 1e-6);
    EXPECT_EQ(type->startColorMax.a, 0.0f) << "the missing alpha reads 0";
    EXPECT_EQ(type->startColorMin, QmRGBA(0, 0, 0, 0)) << "an absent MINRGBA keeps the default, undivided";
    EXPECT_EQ(type->endColor, QmRGBA(0, 0, 1, 1));
    EXPECT_FALSE(type->uniformSize);
    EXPECT_EQ(type->growthMax, QmPoint2D(4, 0));
    EXPECT_TRUE(type->elevationBounded);
    EXPECT_EQ(type->elevationMin, -2.0f);
    EXPECT_EQ(type->velocityDeformationMax, 6.0f);
    EXPECT_EQ(type->velocityDeformationOffset, 0.5f);
    EXPECT_EQ(type->blendType, VykParticle::kBlendTranslucent);
    ASSERT_EQ(type->uvSets.size(), 2u);
    EXPECT_EQ(type->uvSets[0].corners[1], QmPoint2D(0.5f, 0));
    EXPECT_EQ(type->uvSets[1].corners[0], QmPoint2D(0.5f, 0.5f));
    EXPECT_EQ(type->uvSets[1].corners[3], QmPoint2D(0, 1)) << "absent corners keep their defaults";

    std::unique_ptr<ParticleType> single(load("<ParticleDefinition><DIAMETER MAX=\"3\"/>"
                                              "<TEXTURE><BLENDTYPE MODE=\"glow\"/></TEXTURE></ParticleDefinition>"));
    EXPECT_TRUE(single->uniformSize);
    EXPECT_EQ(single->blendType, VykParticle::kBlendEnergy);
    EXPECT_EQ(single->textureName, "");

    EXPECT_EQ(load("<Other/>"), nullptr);
    EXPECT_EQ(ParticleType::loadParticleType("particles\\missing.xml"), nullptr);
}

TEST_F(ParticleFolder, PoolsThatSixteenBitIndicesCannotHoldAreRefused) {
    struct Case {
        const char* poolSize;
        const char* pools;
        bool accepted;
    };
    const Case cases[] = {{"16383", "1", true}, {"1", "16383", true}, {"16384", "1", false},
                          {"200", "100", false}, {"0", "1", false}, {"5", "-1", false}, {"x", "1", false}};
    for (const Case& c : cases) {
        const std::string body = std::string("<ParticleDefinition POOLSIZE=\"") + c.poolSize + "\" NUMBERPOOLS=\"" +
                                 c.pools + "\"/>";
        if (c.accepted) {
            std::unique_ptr<ParticleType> type(load(body));
            EXPECT_TRUE(type) << body;
            continue;
        }
        try {
            std::unique_ptr<ParticleType> type(load(body));
            ADD_FAILURE() << body;
        } catch (const VykError::Error& error) {
            EXPECT_NE(error.getMessage().find("File: particles\\t.xml"), std::string::npos) << error.getMessage();
        }
    }
}

TEST_F(ParticleFolder, EmissionRateFollowsLongevityPoolSizeAndIntensity) {
    define("smoke", kSmoke);
    QmRef<ParticleEmitterNode> emitter = particles->createEmitter("Particles\\Smoke.XML", clock, "smoke");
    ASSERT_TRUE(emitter);
    EXPECT_FLOAT_EQ(emitter->getEmissionInterval(), 0.04f);
    emitter->setIntensity(0.5f);
    EXPECT_FLOAT_EQ(emitter->getEmissionInterval(), 0.08f);
    emitter->setIntensity(0.0f);
    EXPECT_EQ(emitter->getEmissionInterval(), 0.0f);
    emitter->setIntensity(1.0f);

    // Emission time 0 before a 0.1 s tick: two particles, advanced by 0.06 and 0.02 s.
    emitter->setEmitting(true);
    tick(0.1f);
    EXPECT_EQ(liveCount(*emitter), 2);
    EXPECT_NEAR(emitter->getEmissionTime(), 0.02f, 1e-6);
    EXPECT_NEAR(emitter->getPool()->particles[0].life, 2.0f - 0.06f, 1e-5);
    EXPECT_NEAR(emitter->getPool()->particles[1].life, 2.0f - 0.02f, 1e-5);

    // Half the intensity: half the life and size of each new particle.
    emitter->setIntensity(0.5f);
    tick(0.1f);
    EXPECT_EQ(liveCount(*emitter), 3);
    EXPECT_NEAR(emitter->getPool()->particles[2].initialLife, 1.0f, 1e-6);
    EXPECT_NEAR(emitter->getPool()->particles[2].sizeX, 0.5f, 1e-6);

    // Switching emission off clears the emission time; live particles go on.
    emitter->setEmitting(false);
    tick(0.1f);
    EXPECT_EQ(emitter->getEmissionTime(), 0.0f);
    EXPECT_EQ(liveCount(*emitter), 3);

    // Intensity 0: no emission time grows.
    emitter->setIntensity(0.0f);
    emitter->setEmitting(true);
    tick(0.1f);
    EXPECT_EQ(emitter->getEmissionTime(), 0.0f);
}

TEST_F(ParticleFolder, EmittedValuesComeFromTheSubsystemsSeededGenerator) {
    define("spread", "<ParticleDefinition POOLSIZE=\"4\"><LONGEVITY MIN=\"1\" MAX=\"3\"/>"
                     "<DIAMETER MIN=\"1,2\" MAX=\"3,4\"/><GROWTH MIN=\"0.5,1\" MAX=\"1.5,2\"/>"
                     "<ROTATIONVELOCITY MIN=\"10\" MAX=\"20\"/><INITIALROTATION MIN=\"-5\" MAX=\"5\"/>"
                     "<SPREAD MIN=\"-1,-2,-3\" MAX=\"1,2,3\"/><STARTCOLOR MINRGBA=\"0,0,0,0\" MAXRGBA=\"255,255,255,255\"/>"
                     "</ParticleDefinition>");
    QmRef<ParticleEmitterNode> emitter = particles->createEmitter("particles\\spread.xml", clock, "g");
    ASSERT_TRUE(emitter);
    emitter->SetTranslate(QmPoint3(10, 20, 30));
    QmMatrix3x3 quarterTurn;
    quarterTurn.MakeZRotation(1.5707963f);
    emitter->SetRotate(quarterTurn);
    emitter->UpdateBranch(0.0f, false);
    emitter->setEmitterVelocity(QmPoint3(0, 0, 0));
    particles->setRandomState(12345);
    emitter->setEmitting(true);
    tick(1.0f);  // interval 0.75 s: one particle, advanced by the 0.25 s left

    ReferenceGenerator r{12345};
    const double life = r.pick(3, 1);
    const double sizeX = r.pick(3, 1), sizeY = r.pick(4, 2);
    const double k = r.next();
    const double growthX = 1.5 * (1 - k) + 0.5 * k, growthY = 2 * (1 - k) + 1 * k;
    const double spin = r.pick(20, 10), rotation = r.pick(5, -5);
    const double vx = r.pick(1, -1), vy = r.pick(2, -2), vz = r.pick(3, -3);
    const double colourK = r.next();
    r.next();  // the stretch, 0 to 0 here
    const Particle& p = emitter->getPool()->particles[0];
    const double t = 0.25;
    EXPECT_NEAR(p.initialLife, life, 1e-5);
    EXPECT_NEAR(p.life, life - t, 1e-5);
    EXPECT_NEAR(p.sizeX, sizeX + t * growthX, 1e-5);
    EXPECT_NEAR(p.sizeY, sizeY + t * growthY, 1e-5);
    EXPECT_NEAR(p.rotationVelocity, spin, 1e-4);
    EXPECT_NEAR(p.rotation, rotation + t * spin, 1e-4);
    EXPECT_NEAR(p.startColor.r, 1 - colourK, 1e-5);
    const QmPoint3 world = quarterTurn * QmPoint3(float(vx), float(vy), float(vz));
    EXPECT_NEAR(p.position.x, 10 + t * world.x, 1e-4) << "spread turned into world space by the emitter";
    EXPECT_NEAR(p.position.y, 20 + t * world.y, 1e-4);
    EXPECT_NEAR(p.position.z, 30 + t * world.z, 1e-4);
    EXPECT_EQ(particles->getRandomState(), r.state);
    EXPECT_TRUE(emitter->GetWorldBound().m_fRadius > 0.0f);
}

TEST_F(ParticleFolder, PoolsGoToEmittersInTurn) {
    define("one", "<ParticleDefinition POOLSIZE=\"5\" NUMBERPOOLS=\"1\"/>");
    QmRef<ParticleEmitterNode> first = particles->createEmitter("particles\\one.xml", clock, "g");
    QmRef<ParticleEmitterNode> second = particles->createEmitter("particles\\one.xml", clock, "g");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->getPool(), nullptr);
    EXPECT_EQ(second->getPool(), nullptr) << "no free pool: it never shows particles";
    EXPECT_EQ(particles->getTypes().size(), 1u);
    first = nullptr;
    QmRef<ParticleEmitterNode> third = particles->createEmitter("particles\\one.xml", clock, "g");
    EXPECT_NE(third->getPool(), nullptr) << "the freed pool";
    EXPECT_EQ(particles->getEmitters().size(), 2u);
    EXPECT_EQ(particles->createEmitter("particles\\none.xml", clock, "g"), nullptr);
}

TEST_F(ParticleFolder, CarriedSpeedNeverExceedsTheEmittersPresentSpeed) {
    define("smoke", kSmoke);
    QmRef<ParticleEmitterNode> emitter = particles->createEmitter("particles\\smoke.xml", clock, "g");
    emitter->setEmitterVelocity(QmPoint3(50, 0, 0));
    emitter->setEmitting(true);
    tick(0.05f);
    emitter->setEmitting(false);
    const Particle& p = emitter->getPool()->particles[0];
    ASSERT_GT(p.life, 0.0f);
    float x = p.position.x;
    tick(0.1f);
    EXPECT_NEAR(p.position.x - x, 5.0f, 1e-4) << "keeps 50 while the emitter does";
    emitter->setEmitterVelocity(QmPoint3(10, 0, 0));
    x = p.position.x;
    tick(0.1f);
    EXPECT_NEAR(p.position.x - x, 1.0f, 1e-4) << "moves with the slower emitter";
}

TEST_F(ParticleFolder, GroupsAndSingleton) {
    define("smoke", kSmoke);
    QmRef<ParticleEmitterNode> emitter = particles->createEmitter("particles\\smoke.xml", clock, "smoke");
    EXPECT_EQ(particles->getGroupIntensity("SMOKE"), 1.0f);
    particles->setGroupIntensity("Smoke", 0.25f);
    EXPECT_EQ(emitter->getGroup()->intensity, 0.25f);
    particles->setGroupIntensity("fire", 0.5f);
    EXPECT_EQ(particles->getGroupIntensity("fire"), -1.0f);

    try {
        ParticleSubsystem::setSingletonPtr();
        ADD_FAILURE();
    } catch (const VykError::Error& error) {
        EXPECT_EQ(error.getDescription(), "ParticleSubsystem::setSingletonPtr: Attempting to set _instancePtr a second time");
    }
    emitter = nullptr;
    ParticleSubsystem::destroySingleton();
    try {
        ParticleSubsystem::getSingletonPtr();
        ADD_FAILURE();
    } catch (const VykError::Error& error) {
        EXPECT_EQ(error.getDescription(), "ParticleSubsystem::getSingletonPtr: Attempting to get NULL _instancePtr");
    }
    ParticleSubsystem::setSingletonPtr();
    particles = ParticleSubsystem::getSingletonPtr();
}

TEST(DepthSorter, MatchesAStableSortAndKeepsTheLastOrderOfEqualKeys) {
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
    DepthSorter sorter;
    for (int round = 0; round < 6; ++round) {
        const std::uint32_t count = round < 3 ? 257u : 64u;
        std::vector<float> keys(count);
        for (float& key : keys)
            key = round == 1 ? std::fabs(value(generator)) : round == 2 ? -std::fabs(value(generator)) : value(generator);
        if (round == 4)
            std::fill(keys.begin() + 10, keys.begin() + 30, 5.0f);  // ties
        const std::vector<std::uint32_t> previous(sorter.ranks().begin(), sorter.ranks().begin() + std::min<std::size_t>(count, sorter.ranks().size()));
        const std::vector<std::uint32_t>& ranks = sorter.sort(keys.data(), count);
        std::vector<std::uint32_t> expected(count);
        std::iota(expected.begin(), expected.end(), 0u);
        if (round == 4 && previous.size() == count)
            expected = previous;  // ties keep the last order
        std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
        for (std::uint32_t i = 0; i < count; ++i)
            EXPECT_EQ(keys[ranks[i]], keys[expected[i]]) << "round " << round << " at " << i;
        if (round == 4) {
            for (std::uint32_t i = 0; i < count; ++i)
                EXPECT_EQ(ranks[i], expected[i]) << "ties in the previous order, at " << i;
        }
    }
    // Keys in the order of the last sort end the sort at once.
    std::vector<float> keys = {3, 1, 2};
    sorter.sort(keys.data(), 3);
    const std::uint32_t sorted = sorter.alreadySortedCount();
    sorter.sort(keys.data(), 3);
    EXPECT_EQ(sorter.alreadySortedCount(), sorted + 1);
    EXPECT_EQ(sorter.ranks()[0], 1u);

    std::vector<std::uint32_t> ints = {5, 0xFFFFFFFFu, 0, 7};
    const std::vector<std::uint32_t> signedOrder(sorter.sort(ints.data(), 4, true).begin(), sorter.ranks().begin() + 4);
    EXPECT_EQ(signedOrder, (std::vector<std::uint32_t>{1, 2, 0, 3})) << "-1 first";
    const std::vector<std::uint32_t> unsignedOrder(sorter.sort(ints.data(), 4, false).begin(), sorter.ranks().begin() + 4);
    EXPECT_EQ(unsignedOrder, (std::vector<std::uint32_t>{2, 0, 3, 1}));
}

namespace {

// A camera at the origin; the particles stand along its view direction.
QmRef<QmCamera> testCamera() {
    QmRef<QmCamera> camera = new QmCamera();
    QmCamera::Frustum frustum;
    frustum.m_fLeft = -0.5f;
    frustum.m_fRight = 0.5f;
    camera->SetFrustum(frustum);
    camera->UpdateBranch(0.0f, false);
    return camera;
}

// A type whose pool holds the given live particles, its mesh built.
struct DrawnType {
    std::unique_ptr<ParticleType> type;
    VykParticle::ParticlePool* pool = nullptr;
};

} // namespace

TEST_F(ParticleFolder, DrawingAppendsFarthestFirstAndNeverPastTheMesh) {
    std::unique_ptr<ParticleType> type(load("<ParticleDefinition POOLSIZE=\"3\" NUMBERPOOLS=\"2\"/>"));
    type->buildGeometry();
    QmRef<QmCamera> camera = testCamera();
    const QmPoint3 D = camera->GetWorldDirection();
    auto& pools = type->getPools();
    ASSERT_EQ(pools.size(), 2u);
    for (auto& pool : pools) {
        for (int i = 0; i < 3; ++i) {
            Particle& p = pool->particles[i];
            p.life = p.initialLife = 1.0f;
            p.sizeX = p.sizeY = 0.1f;
            p.position = D * float(10 + i);
        }
    }
    pools.front()->particles[2].life = 0.0f;  // dead: not drawn

    type->renderPool(camera, *pools.front());
    EXPECT_EQ(type->getGeometry()->ActiveVertexCount(), 8);
    const QmPoint3* v = type->getGeometry()->GetVertices();
    EXPECT_GT(((v[0] + v[2]) * 0.5f).Dot(D), ((v[4] + v[6]) * 0.5f).Dot(D)) << "farthest first";
    type->renderPool(camera, *pools.back());
    EXPECT_EQ(type->getGeometry()->ActiveVertexCount(), 20) << "the second emitter appends";

    // A repaint (or another camera) draws the same emitters again without a tick between: the
    // mesh starts again instead of running past its 24 vertices.
    for (int pass = 0; pass < 3; ++pass) {
        type->renderPool(camera, *pools.front());
        type->renderPool(camera, *pools.back());
        EXPECT_EQ(type->getGeometry()->ActiveVertexCount(), 20);
        EXPECT_EQ(type->getGeometry()->ActiveTriangleCount(), 10);
    }
    type->resetGeometry();
    EXPECT_EQ(type->getGeometry()->ActiveVertexCount(), 0);
}

TEST_F(ParticleFolder, QuadShapesTable) {
    QmRef<QmCamera> camera = testCamera();
    const QmPoint3 D = camera->GetWorldDirection();
    const QmPoint3 R = camera->GetWorldRightVector();
    const QmPoint3 U = camera->GetWorldUpVector();
    struct Case {
        const char* what;
        float deformation;
        float offset;
        float rotation;
        float width;   // expected |corner 1 - corner 0|
        float height;  // expected |corner 2 - corner 1|
    };
    const Case cases[] = {
        {"billboard", 0.0f, 0.0f, 0.0f, 2.0f, 4.0f},
        {"barely deformed is a billboard", 0.005f, 0.0f, 0.0f, 2.0f, 4.0f},
        {"barely turned is unturned", 0.0f, 0.0f, 0.005f, 2.0f, 4.0f},
        {"stretched along its motion", 2.0f, 1.0f, 0.0f, 2.0f, 2.0f},
        {"turned a quarter", 0.0f, 0.0f, 90.0f, 2.0f, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<ParticleType> type(load("<ParticleDefinition POOLSIZE=\"1\"/>"));
        type->velocityDeformationOffset = c.offset;
        type->buildGeometry();
        Particle& p = type->getPools().front()->particles[0];
        p.life = p.initialLife = 1.0f;
        p.sizeX = 1.0f;
        p.sizeY = 2.0f;
        p.position = D * 100.0f;
        p.velocity = U * 3.0f;  // moving up the screen
        p.velocityDeformation = c.deformation;
        p.rotation = c.rotation;
        type->renderPool(camera, *type->getPools().front());
        const QmPoint3* v = type->getGeometry()->GetVertices();
        EXPECT_NEAR((v[1] - v[0]).Length(), c.width, 1e-4);
        EXPECT_NEAR((v[2] - v[1]).Length(), c.height, 1e-4);
        if (c.deformation > 1.0f) {
            EXPECT_NEAR((v[0] - p.position).Dot(U), 2.0f, 1e-4) << "offset 1: wholly ahead";
            EXPECT_NEAR((v[2] - p.position).Dot(U), 0.0f, 1e-4);
        } else if (c.rotation > 1.0f) {
            EXPECT_NEAR((v[1] - v[0]).Dot(R), 0.0f, 1e-4) << "the width now runs up the screen";
        } else {
            EXPECT_NEAR((v[1] - v[0]).Dot(R), 2.0f, 1e-4) << "unturned";
        }
    }
}

TEST_F(ParticleFolder, OnlyTheFarthestOversizedParticleIsDrawnFadedOut) {
    std::unique_ptr<ParticleType> type(load("<ParticleDefinition POOLSIZE=\"4\"><MAXSCREENPERCENTAGE MAX=\"0.5\"/></ParticleDefinition>"));
    type->buildGeometry();
    QmRef<QmCamera> camera = testCamera();
    const QmPoint3 D = camera->GetWorldDirection();
    auto& particlesOfPool = type->getPools().front()->particles;
    const float distances[4] = {10, 12, 14, 100};
    const float sizes[4] = {4, 4, 4, 1};  // the first three cover more than half the width
    for (int i = 0; i < 4; ++i) {
        Particle& p = particlesOfPool[i];
        p.life = p.initialLife = 1.0f;
        p.sizeX = p.sizeY = sizes[i];
        p.startColor = QmRGBA(1, 1, 1, 1);
        p.position = D * distances[i];
    }
    type->renderPool(camera, *type->getPools().front());
    ASSERT_EQ(type->getGeometry()->ActiveVertexCount(), 8);
    const QmRGBA* colours = type->getGeometry()->GetColors();
    EXPECT_NEAR(colours[0].a, 1.0 - 1.0 / (100 * 0.5), 1e-5) << "the small far one, faded by its coverage";
    EXPECT_EQ(colours[4].a, 0.0f) << "the farthest oversized one, faded to nothing";
    const QmPoint3* v = type->getGeometry()->GetVertices();
    EXPECT_NEAR(((v[4] + v[6]) * 0.5f).Dot(D), 14.0f, 1e-3);
}

// A translucent particle without alpha changes no pixel and is not drawn, so it costs no fill:
// one wider than the screen (its coverage fades it to nothing) or at the end of a life that fades
// to a clear end colour. Additive and darkening particles are drawn at any alpha, since their
// colour alone changes the screen. (A pro stock car's burnout in place piled such screen-filling
// quads around the chase camera, and its frames cost twice a racing frame's.)
TEST_F(ParticleFolder, TranslucentParticlesWithoutAlphaAreNotDrawn) {
    struct Case {
        const char* blend;
        int quads;  // of the three particles below
    } cases[] = {{"TRANSLUCENT", 1}, {"ENERGY", 3}, {"DARK", 3}};
    QmRef<QmCamera> camera = testCamera();
    const QmPoint3 D = camera->GetWorldDirection();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blend);
        std::unique_ptr<ParticleType> type(load(std::string("<ParticleDefinition POOLSIZE=\"3\"><ENDCOLOR RGBA=\"255,255,255,0\"/>"
                                                            "<TEXTURE NAME=\"none\"><BLENDTYPE MODE=\"") +
                                                c.blend + "\"/></TEXTURE></ParticleDefinition>"));
        type->buildGeometry();
        auto& particlesOfPool = type->getPools().front()->particles;
        struct Drawn {
            float distance, size, life;
        } drawn[3] = {{10.0f, 20.0f, 1.0f},   // as wide as the screen: faded to nothing
                      {20.0f, 1.0f, 1e-3f},   // a thousandth of its life left: nearly its clear end colour
                      {30.0f, 1.0f, 0.5f}};  // half its life left, small: seen
        for (int i = 0; i < 3; ++i) {
            Particle& p = particlesOfPool[i];
            p.initialLife = 1.0f;
            p.life = drawn[i].life;
            p.sizeX = p.sizeY = drawn[i].size;
            p.startColor = QmRGBA(1, 1, 1, 0.5f);
            p.position = D * drawn[i].distance;
        }
        type->renderPool(camera, *type->getPools().front());
        EXPECT_EQ(type->getGeometry()->ActiveVertexCount(), 4 * c.quads);
        const QmPoint3* v = type->getGeometry()->GetVertices();
        EXPECT_NEAR(((v[0] + v[2]) * 0.5f).Dot(D), 30.0f, 1e-3) << "the seen one first (farthest)";
    }
}

TEST_F(ParticleFolder, EmittersOutliveTheTypesReleasedAtRaceTearDown) {
    define("smoke", kSmoke);
    QmRef<QmNode> scene = new QmNode();
    particles->setRootNode(scene);
    QmRef<ParticleEmitterNode> emitter = particles->createEmitter("particles\\smoke.xml", clock, "g");
    ParticleType* type = emitter->getType();
    EXPECT_EQ(type->getRenderNode()->GetParent(), scene.Get());
    EXPECT_EQ(type->getRefCount(), 2) << "the subsystem's and the emitter's";
    emitter->setEmitting(true);
    tick(0.1f);

    particles->setRootNode(nullptr);
    particles->releaseTypes();
    EXPECT_EQ(scene->GetChildCount(), 0u);
    EXPECT_EQ(type->getRefCount(), 1) << "the emitter still holds its type";
    tick(0.1f);  // not advanced by the subsystem any more, but still safe to draw
    emitter->update();
    QmRef<QmCamera> camera = testCamera();
    emitter->DrawVisible(camera);
    EXPECT_EQ(type->getGeometry(), nullptr);
    emitter = nullptr;
    EXPECT_EQ(type->getRefCount(), 0);
}

TEST_F(ParticleFolder, ShippedEffectsLoadWithTheirTextures) {
    const std::string shipped = std::string(VYK_RUN_DIR) + "/Data/particles";
    std::filesystem::create_directories(folder / "Data/particles");
    for (const auto& entry : std::filesystem::directory_iterator(shipped))
        std::filesystem::copy_file(entry.path(), folder / "Data/particles" / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    for (const char* name : {"grass", "sand", "near_tire_smoke", "far_tire_smoke", "damage_smoke", "header_flame",
                             "header_smoke", "sparks"}) {
        SCOPED_TRACE(name);
        QmRef<ParticleEmitterNode> emitter =
            particles->createEmitter(std::string("particles\\") + name + ".xml", clock, "effects");
        ASSERT_TRUE(emitter);
        EXPECT_EQ(emitter->getType()->getRenderNode()->GetPropertyList().Count(), 4u) << "textured";
        emitter->setEmitting(true);
        for (int i = 0; i < 30; ++i)  // half a second: the slowest effect emits every 0.21 s
            tick(1.0f / 60);
        EXPECT_GT(liveCount(*emitter), 0);
    }
}

namespace {
// Notes how many vertices of a particle mesh each draw of it is handed.
class MeshDrawRecorder : public QmRecordingRenderer {
public:
    explicit MeshDrawRecorder(const QmTriShapeData* mesh) : _mesh(mesh) {}
    void DrawTriShape(QmTriShapeData* pkData, QmSkinInstance* pkSkin, const QmXform& kWorld,
                      const QmBoundSphere& kBound) override {
        if (pkData == _mesh)
            drawnVertices.push_back(pkData->ActiveVertexCount());
        QmRecordingRenderer::DrawTriShape(pkData, pkSkin, kWorld, kBound);
    }
    std::vector<int> drawnVertices;

private:
    const QmTriShapeData* _mesh;
};
} // namespace

// The type's mesh draws what the emitters drawn before it appended. Hung under the root after
// the mesh (a viewer's effect, a car attached after its effects were made), an emitter appended
// to a mesh already drawn and emptied again by the next tick, so its particles never showed.
TEST_F(ParticleFolder, ParticlesOfAnEmitterHungAfterTheMeshAreDrawn) {
    define("smoke", kSmoke);
    QmRef<QmNode> scene = new QmNode();
    particles->setRootNode(scene);
    QmRef<ParticleEmitterNode> emitter = particles->createEmitter("particles\\smoke.xml", clock, "g");
    ASSERT_TRUE(emitter);
    emitter->SetTranslate(QmPoint3(10.0f, 0.0f, 0.0f));  // ahead of a camera at the origin
    scene->AddChild(emitter);                             // after the mesh
    QmNode* car = new QmNode();                           // a later branch with no effects
    scene->AddChild(car);
    scene->UpdateDown(0.0f, false);
    emitter->setEmitting(true);

    QmRef<QmCamera> camera = testCamera();
    QmCamera::Frustum frustum = camera->GetFrustum();
    frustum.m_fFar = 100.0f;
    camera->SetFrustum(frustum);
    camera->UpdateBranch(0.0f, false);
    QmRef<MeshDrawRecorder> renderer = new MeshDrawRecorder(emitter->getType()->getGeometry());
    camera->SetRenderer(renderer);
    std::vector<int> live;
    for (int frame = 0; frame < 3; ++frame) {
        tick(0.1f);
        scene->UpdateDown(0.0f, false);
        scene->CullAndDraw(camera);
        live.push_back(4 * liveCount(*emitter));
    }
    EXPECT_GT(live.front(), 0);
    EXPECT_EQ(renderer->drawnVertices, live) << "each frame's mesh is drawn with every live particle";
    EXPECT_EQ(scene->GetAt(scene->GetArrayCount() - 1), emitter->getType()->getRenderNode());
    camera->SetRenderer(nullptr);
}

// The shipped tire smoke of a burnout in place, seen from the chase camera: the two rear tires
// of a car standing 20 ft ahead of the camera's eye, 4 ft below it, smoke at full intensity for
// three seconds, and the quads drawn in one frame cover at most four screens in all (their areas
// summed, unclipped: a bound on what the rasteriser fills). A burnout piles the particles of its
// pools in one place; with 60 particles a tire, each growing to 24 ft, the smoke drew some
// thirteen screens of blended quads a frame here, which cost a software rasteriser several
// racing frames.
TEST_F(ParticleFolder, TheTireSmokeOfABurnoutInPlaceFillsAtMostFourScreens) {
    std::filesystem::create_directories(folder / "Data/particles");
    for (const char* file : {"near_tire_smoke.xml", "smoke.tga"})
        std::filesystem::copy_file(std::string(VYK_RUN_DIR) + "/Data/particles/" + file, folder / "Data/particles" / file,
                                   std::filesystem::copy_options::overwrite_existing);
    QmRef<QmNode> scene = new QmNode();
    particles->setRootNode(scene);
    // Looking down the x axis, z up, from 4 ft above the ground.
    QmRef<QmCamera> camera = testCamera();
    QmMatrix3x3 look;
    look.SetColumns(QmPoint3(1.0f, 0.0f, 0.0f), QmPoint3(0.0f, 0.0f, 1.0f), QmPoint3(0.0f, -1.0f, 0.0f));
    camera->SetRotate(look);
    camera->SetTranslate(QmPoint3(0.0f, 0.0f, 4.0f));
    camera->UpdateBranch(0.0f, false);
    const QmPoint3 eye = camera->GetWorldLocation();
    const QmPoint3 D = camera->GetWorldDirection();
    const QmPoint3 R = camera->GetWorldRightVector();
    const QmPoint3 U = camera->GetWorldUpVector();
    ASSERT_NEAR(U.z, 1.0f, 1e-6f);
    ASSERT_NEAR(D.x, 1.0f, 1e-6f);
    std::vector<QmRef<ParticleEmitterNode>> tires;
    for (float side : {-2.5f, 2.5f}) {
        QmRef<ParticleEmitterNode> tire = particles->createEmitter("particles\\near_tire_smoke.xml", clock, "smoke");
        ASSERT_TRUE(tire);
        tire->SetTranslate(QmPoint3(20.0f, side, 0.0f));
        scene->AddChild(tire);
        tire->setIntensity(1.0f);
        tire->setEmitting(true);
        tires.push_back(tire);
    }
    scene->UpdateDown(0.0f, false);
    for (int i = 0; i < 180; ++i)
        tick(1.0f / 60);

    ParticleType* type = tires.front()->getType();
    for (const auto& tire : tires)
        type->renderPool(camera, *tire->getPool());
    // Each quad's area on the screen: its corners seen from the eye, in half-widths of the view
    // (the view is 2 wide and 1.5 high: 4:3), the full screen 3.
    const float tanH = camera->GetFrustum().m_fRight;
    const QmPoint3* v = type->getGeometry()->GetVertices();
    const int quads = type->getGeometry()->ActiveVertexCount() / 4;
    EXPECT_GT(quads, 10) << "the burnout smokes";
    double screens = 0.0;
    for (int q = 0; q < quads; ++q) {
        double x[4], y[4];
        for (int c = 0; c < 4; ++c) {
            const QmPoint3 to = v[4 * q + c] - eye;
            const float depth = to.Dot(D);
            ASSERT_GT(depth, 0.0f);
            x[c] = to.Dot(R) / (depth * tanH);
            y[c] = to.Dot(U) / (depth * tanH);
        }
        double twiceArea = 0.0;
        for (int c = 0; c < 4; ++c)
            twiceArea += x[c] * y[(c + 1) % 4] - x[(c + 1) % 4] * y[c];
        screens += std::fabs(twiceArea) / 2.0 / 3.0;
    }
    EXPECT_LT(screens, 4.0) << quads << " quads";
}
