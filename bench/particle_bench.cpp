// Particle step cost: a 1000-slot system kept nearly full, stepped at 60 Hz with gravity, a bomb,
// grow-and-fade and colour modifiers and a plane and a sphere collider, next to the update of
// the same scene without its controller. The counter "time_per_particle" divides the step by the
// live particles.
//   ParticleStep1000  vs  ParticlesWithoutController1000
#include <benchmark/benchmark.h>

#include "engine/anim/qm_particle_colliders.h"
#include "engine/anim/qm_particle_modifiers.h"
#include "engine/anim/qm_particle_system_controller.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_particles.h"

namespace {

constexpr std::uint16_t SLOTS = 1000;
constexpr float TICK = 1.0f / 60.0f;  // s

// Builds a root with the particles as its only child, which Run() relies on when it takes child 0.
// Without the controller the scene stops there, so both benchmarks update the same nodes and
// arrays.
QmRef<QmNode> BuildFountain(bool bController) {
    QmRef<QmNode> spRoot = new QmNode;
    QmParticles* pkParticles = new QmParticles(SLOTS, new QmPoint3[SLOTS](), nullptr, new QmRGBA[SLOTS]());
    spRoot->AddChild(pkParticles);
    if (!bController) return spRoot;
    QmParticleSystemController* pkSystem = new QmParticleSystemController;
    pkSystem->SetTarget(pkParticles);
    pkSystem->SetCycleType(QmTimeController::LOOP);
    // The keys, the emission and the bomb all run to 1000 s of scene time, which is 60,000 ticks.
    pkSystem->SetKeyRange(0.0f, 1000.0f);
    pkSystem->m_fSpeed = 8.0f;
    pkSystem->m_fSpeedVariance = 2.0f;
    pkSystem->m_fPolarAngleVariance = 0.4f;
    pkSystem->m_fAzimuthVariance = 3.14f;
    pkSystem->m_fEmissionEnd = 1000.0f;
    pkSystem->m_bUseBirthRate = true;
    // 600 births a second is 10 a tick; over a 2 s life that would be 1200 particles, more than
    // the 1000 slots.
    pkSystem->m_fBirthRate = 600.0f;  // with a 2 s life the block stays nearly full
    pkSystem->m_fLifeSpan = 2.0f;
    pkSystem->m_fEmitBoxWidth = pkSystem->m_fEmitBoxHeight = 0.5f;
    pkSystem->m_bStaticBound = false;
    QmGravity* pkGravity = new QmGravity;
    pkGravity->m_kDirection = {0.0f, 0.0f, -1.0f};
    pkGravity->m_fStrength = 6.0f;
    pkGravity->AttachToController(pkSystem);
    QmParticleBomb* pkBomb = new QmParticleBomb;
    pkBomb->m_fDuration = 1000.0f;
    pkBomb->m_fImpulse = 1.0f;
    pkBomb->m_fDecay = 20.0f;
    pkBomb->m_eDecayType = QmParticleBomb::BOMB_DECAY_LINEAR;
    pkBomb->AttachToController(pkSystem);
    QmParticleGrowFade* pkGrowFade = new QmParticleGrowFade;
    pkGrowFade->m_fGrowTime = pkGrowFade->m_fFadeTime = 0.3f;
    pkGrowFade->AttachToController(pkSystem);
    QmPlanarCollider* pkGround = new QmPlanarCollider;
    pkGround->m_kPlane = QmPlane({0.0f, 0.0f, 1.0f}, -1.0f);
    pkGround->m_kXAxis = {1.0f, 0.0f, 0.0f};
    pkGround->m_kYAxis = {0.0f, 1.0f, 0.0f};
    pkGround->m_fWidth = pkGround->m_fHeight = 40.0f;
    pkGround->m_fBounce = 0.5f;
    pkGround->AttachToController(pkSystem);
    QmSphericalCollider* pkBall = new QmSphericalCollider;
    pkBall->m_kCenter = {2.0f, 0.0f, 3.0f};
    pkBall->AttachToController(pkSystem);
    return spRoot;
}

void Run(benchmark::State& kState, bool bController) {
    QmRef<QmNode> spRoot = BuildFountain(bController);
    auto* pkParticles = static_cast<QmParticles*>(spRoot->GetAt(0));
    float fTime = 0.0f;
    // 180 ticks are 3 s, longer than the 2 s life, so particles are already dying and being
    // replaced when the timing starts.
    for (int i = 0; i < 180; ++i) spRoot->UpdateDown(fTime += TICK, true);  // fill the block
    for (auto _ : kState) {
        // Scene time carries on from the filling, so every update moves forward by one tick and
        // has a full step to do.
        fTime += TICK;
        spRoot->UpdateDown(fTime, true);
        benchmark::DoNotOptimize(pkParticles->ParticlesData()->GetActiveCount());
    }
    // The count is read once, after the last step, and stands for all the iterations in the
    // counter below.
    const double dLive = pkParticles->ParticlesData()->GetActiveCount();
    kState.counters["live"] = dLive;
    // With nothing alive there is no cost per particle to give, so the counter is left out.
    if (dLive > 0) {
        // The rate is particle steps per second, and the inversion turns it into seconds per
        // particle step. For example, 1000 iterations with 1000 live in 0.02 s are 50 million a
        // second, reported as 20 ns.
        kState.counters["time_per_particle"] =
            benchmark::Counter(static_cast<double>(kState.iterations()) * dLive,
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}

void ParticleStep1000(benchmark::State& kState) { Run(kState, true); }
BENCHMARK(ParticleStep1000);

// Its time is what the scene update costs by itself; the rest of ParticleStep1000's time comes
// from the controller with its modifiers and colliders.
void ParticlesWithoutController1000(benchmark::State& kState) { Run(kState, false); }
BENCHMARK(ParticlesWithoutController1000);

}  // namespace

BENCHMARK_MAIN();
