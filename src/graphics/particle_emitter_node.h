#pragma once
// VykParticle::ParticleEmitterNode: a scene node that emits the particles of one type from its
// world position into the pool it owns, advanced once a tick by the particle subsystem and
// drawn (its pool appended to the type's mesh) when the engine draws the node. Created by
// ParticleSubsystem::createEmitter; the caller holds it by a counted reference.
//
// The emitter holds a registry reference to its type, so the type and its pools outlive it
// even when the race tear-down releases the subsystem's types first; a type whose render
// resources were released is simply not drawn.

#include "core/time/clock.h"
#include "engine/scene/qm_node.h"
#include "graphics/particle_type.h"

namespace VykParticle {

struct EffectGroup {
    std::string name;  // lower case
    float intensity = 1.0f;
};

class ParticleEmitterNode : public QmNode {
    QM_DECLARE_TYPE_RECORD

public:
    // Takes the type's first free pool; without one the emitter never emits nor draws.
    ParticleEmitterNode(ParticleType* type, VykTime::Clock* clock);
    ~ParticleEmitterNode() override;

    bool HasWorldBound() const override { return true; }
    void DrawVisible(QmCamera* pkCamera) override;
    void RefitWorldBound() override {}

    void setEmitting(bool emitting) { _emitting = emitting; }
    bool isEmitting() const { return _emitting; }
    // The interval shrinks with the intensity; below 0.001 in size the interval is 0.
    void setIntensity(float intensity);
    float getIntensity() const { return _intensity; }
    void setAcceleration(const QmPoint3& a) { _acceleration = a; }          // ft/s²
    QmPoint3 getAcceleration() const { return _acceleration; }
    void setEmitterVelocity(const QmPoint3& v) { _emitterVelocity = v; }     // ft/s
    QmPoint3 getEmitterVelocity() const { return _emitterVelocity; }
    void setDriftVelocity(const QmPoint3& v) { _driftVelocity = v; }         // ft/s
    QmPoint3 getDriftVelocity() const { return _driftVelocity; }
    void setDeformationDecay(float decay) { _deformationDecay = decay < 0.0f ? 0.0f : decay; }  // ft/s

    // One tick (the subsystem calls it).
    void update();

    ParticleType* getType() const { return _type; }
    ParticlePool* getPool() const { return _pool; }
    float getEmissionTime() const { return _emissionTime; }        // s
    float getEmissionInterval() const { return _emissionInterval; }  // s
    EffectGroup* getGroup() const { return _group; }
    void setGroup(EffectGroup* group) { _group = group; }

private:
    void advance(Particle& particle, float t, bool fresh) const;
    void emit(Particle& particle, float effective);

    ParticlePool* _pool = nullptr;
    ParticleType* _type;  // one registry reference
    bool _emitting = false;
    QmPoint3 _driftVelocity;
    QmPoint3 _acceleration;
    QmPoint3 _emitterVelocity;
    float _emitterSpeed = 0.0f;     // ft/s at the last update
    float _emissionTime = 0.0f;     // s not yet turned into particles
    float _emissionInterval = 1.0f;  // s between particles
    float _intensity = 1.0f;
    float _deformationDecay = 0.0f;  // ft/s
    VykTime::Clock* _clock;
    EffectGroup* _group = nullptr;  // owned by the subsystem
};

} // namespace VykParticle
