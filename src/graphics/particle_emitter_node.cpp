/*
 * Runs the life of one emitter's particles in a fixed pool of slots. update() turns clock time
 * into emission time, ages live particles through advance(), and fills dead slots through emit()
 * while emission time is due, then fits the node's world bound around the result. DrawVisible()
 * hands the same pool to the type for drawing. A particle's life value doubles as the slot's
 * state: 0 or less means free.
 */
#include "graphics/particle_emitter_node.h"

#include <cfloat>
#include <cmath>

#include "core/math/crt_rand.h"
#include "graphics/particle_subsystem.h"

namespace VykParticle {

QM_IMPLEMENT_TYPE_RECORD(ParticleEmitterNode, QmNode)

namespace {
constexpr float kMinIntensity = 0.001f;  // smaller intensities stop the emission
constexpr float kMinGrowth = 0.001f;     // ft/s
constexpr float kMinSize = 0.001f;       // ft: smaller particles die
constexpr float kMinSpin = 0.01f;        // degrees/s
} // namespace

ParticleEmitterNode::ParticleEmitterNode(ParticleType* type, VykTime::Clock* clock) : _type(type), _clock(clock) {
    if (_type == nullptr)
        return;
    _type->addRef();
    _pool = _type->findFreePool();
    if (_pool != nullptr) {
        _pool->owner = this;
        // Spreads the pool over the longest life: 50 slots and 2 s give one particle every 0.04 s,
        // so a slot falls free about when the next particle needs it.
        _emissionInterval = _type->longevityMax / static_cast<float>(_type->poolSize);
    }
}

ParticleEmitterNode::~ParticleEmitterNode() {
    // The pool belongs to the type, so it must be let go before the type's reference is released
    // below.
    if (_pool != nullptr)
        _pool->owner = nullptr;
    if (ParticleSubsystem* subsystem = ParticleSubsystem::findSingletonPtr())
        subsystem->removeEmitter(this);
    if (_type != nullptr)
        _type->release();
}

// Halving the intensity doubles the interval, for example from 0.04 to 0.08 s. The group's
// intensity is not part of it; update() applies that to the particles themselves.
void ParticleEmitterNode::setIntensity(float intensity) {
    if (_type != nullptr)
        _emissionInterval = std::fabs(intensity) >= kMinIntensity
                                ? _type->longevityMax / static_cast<float>(_type->poolSize) / intensity
                                : 0.0f;
    _intensity = intensity;
}

// For a fresh particle t is the time since it was due, not the whole tick, so particles born in
// one tick are spaced out along their path.
void ParticleEmitterNode::advance(Particle& p, float t, bool fresh) const {
    p.life -= t;
    if (std::fabs(p.growthX) > kMinGrowth)
        p.sizeX += t * p.growthX;
    if (std::fabs(p.growthY) > kMinGrowth)
        p.sizeY += t * p.growthY;
    // Written as negated comparisons so that a size that is not a number also ends the particle.
    // Setting life to 0 frees the slot.
    if (!(p.sizeX > kMinSize) || !(p.sizeY > kMinSize)) {
        p.sizeX = p.sizeY = p.life = 0.0f;
        return;
    }
    if (fresh) {
        p.position = p.position + (p.velocity + _driftVelocity) * t;
    } else {
        // A particle keeps the emitter's speed at emission, but never more than its present one.
        const QmPoint3& carried = _emitterSpeed < p.carriedVelocity.Length() ? _emitterVelocity : p.carriedVelocity;
        p.position = p.position + (p.velocity + carried + _driftVelocity) * t;
    }
    // Acceleration is added after the move, so it affects the position from the next advance on.
    p.velocity = p.velocity + _acceleration * t;
    if (std::fabs(p.rotationVelocity) > kMinSpin)
        p.rotation += t * p.rotationVelocity;
    if (p.velocityDeformation > 0.0f)
        p.velocityDeformation = std::max(0.0f, p.velocityDeformation - t * _deformationDecay);
}

void ParticleEmitterNode::emit(Particle& p, float effective) {
    ParticleSubsystem& random = *ParticleSubsystem::getSingletonPtr();
    const ParticleType& type = *_type;
    // effective scales life, size, growth, spread velocity and deformation, while rotation and
    // colour are left unscaled. initialLife keeps the starting value that drawing uses to blend
    // the colour by age.
    p.life = p.initialLife = random.pick(type.longevityMax, type.longevityMin) * effective;
    if (type.uniformSize) {
        p.sizeX = p.sizeY = random.pick(type.diameterMax.x, type.diameterMin.x);
        p.growthX = p.growthY = random.pick(type.growthMax.x, type.growthMin.x);
    } else {
        p.sizeX = random.pick(type.diameterMax.x, type.diameterMin.x);
        p.sizeY = random.pick(type.diameterMax.y, type.diameterMin.y);
        // One random weight serves both axes, so width and height growth stay matched between the
        // two limits.
        const float k = random.nextUnit();
        p.growthX = type.growthMax.x * (1.0f - k) + type.growthMin.x * k;
        p.growthY = type.growthMax.y * (1.0f - k) + type.growthMin.y * k;
    }
    p.sizeX *= effective;
    p.sizeY *= effective;
    p.growthX *= effective;
    p.growthY *= effective;
    p.rotationVelocity = random.pick(type.rotationVelocityMax, type.rotationVelocityMin);
    p.rotation = random.pick(type.initialRotationMax, type.initialRotationMin);
    p.position = GetWorldTranslate();
    const float vx = random.pick(type.spreadMax.x, type.spreadMin.x);
    const float vy = random.pick(type.spreadMax.y, type.spreadMin.y);
    const float vz = random.pick(type.spreadMax.z, type.spreadMin.z);
    // The spread is given in the emitter's own axes and turned into world space, where particles
    // live; moving the node later does not drag them along.
    p.velocity = GetWorldRotate() * (QmPoint3(vx, vy, vz) * effective);
    p.carriedVelocity = _emitterVelocity;
    const float k = random.nextUnit();
    p.startColor = type.startColorMax * (1.0f - k) + type.startColorMin * k;
    p.velocityDeformation = random.pick(type.velocityDeformationMax, type.velocityDeformationMin) * effective;
    // An empty list yields index 0 and avoids a remainder by zero.
    p.uvSet = type.uvSets.empty() ? 0u
                                  : static_cast<std::uint32_t>(VykMath::crtRand()) %
                                        static_cast<std::uint32_t>(type.uvSets.size());
}

void ParticleEmitterNode::update() {
    if (_clock == nullptr || !_clock->isRunning())
        return;
    const float dt = _clock->getStep();
    _emitterSpeed = _emitterVelocity.Length();
    // A missing group counts as 1; a group at 0.5 with an own intensity of 0.8 gives 0.4.
    const float effective = (_group != nullptr ? _group->intensity : 1.0f) * _intensity;
    if (_emitting && effective > kMinIntensity)
        _emissionTime += dt;
    if (_pool == nullptr)
        return;
    bool emitNow = _emissionTime > _emissionInterval && _emitting;
    // Dropping the saved time while switched off prevents a burst when emission is switched on
    // again.
    if (!_emitting)
        _emissionTime = 0.0f;

    // Advance the live particles, emit into dead ones while emission time is due, and box them.
    QmPoint3 low(FLT_MAX, FLT_MAX, FLT_MAX), high(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    float largest = 0.0f;
    bool any = false;
    auto count = [&](const Particle& p) {
        largest = std::max(largest, p.sizeX);
        low = QmPoint3(std::min(low.x, p.position.x), std::min(low.y, p.position.y), std::min(low.z, p.position.z));
        high = QmPoint3(std::max(high.x, p.position.x), std::max(high.y, p.position.y), std::max(high.z, p.position.z));
        any = true;
    };
    for (Particle& p : _pool->particles) {
        // A particle that dies in this pass is still counted in the bound, and its slot is reused
        // at the next update at the earliest.
        if (p.life > 0.0f) {
            advance(p, dt, false);
            count(p);
        } else if (emitNow) {
            emit(p, effective);
            // With an interval of 0.04 s and 0.1 s saved, the first particle is advanced by 0.06 s
            // and the second by 0.02 s, and then emission stops. If the free slots run out first,
            // the remaining time carries over to the next update.
            _emissionTime -= _emissionInterval;
            advance(p, _emissionTime, true);
            emitNow = _emissionTime >= _emissionInterval;
            count(p);
        }
    }

    // The bound holds every particle (positions are in world space); without any, a point at
    // the emitter rather than a sphere fitted to an inside-out box.
    QmBoundSphere bound(GetWorldTranslate(), 0.0f);
    if (any) {
        // The box holds particle centres, so it is widened by half the largest width.
        const float half = largest * 0.5f;
        const QmPoint3 corners[2] = {low - QmPoint3(half, half, half), high + QmPoint3(half, half, half)};
        bound.FitToPoints(2, corners);
    }
    SetWorldBound(bound);
    UpdateBranch(_clock->getElapsed(), true);
    SetWorldBound(bound);
}

void ParticleEmitterNode::DrawVisible(QmCamera* pkCamera) {
    ParticleSubsystem* subsystem = ParticleSubsystem::findSingletonPtr();
    // Switched-off particles also skip the node's children. Without a subsystem the pool is still
    // drawn.
    if (subsystem != nullptr && !subsystem->isParticlesEnabled())
        return;
    if (_pool != nullptr && _type != nullptr)
        _type->renderPool(pkCamera, *_pool);
    QmNode::DrawVisible(pkCamera);
}

} // namespace VykParticle
