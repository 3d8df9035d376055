#pragma once
// VykParticle::ParticleSubsystem: the singleton that creates particle emitters, keeps the
// particle types in use (one registry reference each), the effect groups with their
// intensities, the live emitters in creation order, and the particle simulation's own random
// generator (seeded from the game's shared one). Its update, the "particles" step of the tick,
// empties every type's mesh, keeps the meshes the root's last children (drawn after every
// emitter under the root) and advances every emitter; drawing happens later in the frame.
//
// Race set-up calls setRootNode(scene root); tear-down setRootNode(null), then releaseTypes.

#include <list>
#include <map>
#include <memory>
#include <string>

#include "core/subsystem.h"
#include "core/time/clock.h"
#include "engine/scene/qm_node.h"
#include "graphics/particle_emitter_node.h"
#include "graphics/particle_type.h"

namespace VykParticle {

class ParticleSubsystem : public VykApplication::Subsystem {
public:
    // Throws "Attempting to set _instancePtr a second time" while one exists.
    static void setSingletonPtr();
    static void setSingletonPtr(ParticleSubsystem* instance);
    // Throws "Attempting to get NULL _instancePtr" when none exists.
    static ParticleSubsystem* getSingletonPtr();
    static ParticleSubsystem* findSingletonPtr() { return s_instance; }
    static void destroySingleton();
    static void deleteSingleton() { destroySingleton(); }

    ParticleSubsystem();
    ~ParticleSubsystem() override;
    ParticleSubsystem(const ParticleSubsystem&) = delete;
    ParticleSubsystem& operator=(const ParticleSubsystem&) = delete;

    void update(bool repaintOnly) override;

    // The type is loaded through the registry on first use; null when it cannot be.
    ParticleEmitterNode* createEmitter(const std::string& typeName, VykTime::Clock* clock,
                                       const std::string& groupName);
    void registerType(ParticleType* type);
    void unregisterType(const std::string& name);
    void setRootNode(QmNode* node);
    QmRef<QmNode> getRootNode() const { return _rootNode; }
    void releaseTypes();
    void enable() { _enabled = true; }
    void disable();
    bool isParticlesEnabled() const { return _enabled; }
    // -1 when no group has the name.
    float getGroupIntensity(const std::string& name) const;
    void setGroupIntensity(const std::string& name, float intensity);

    // The next draw: k from 0 to 1, and max × (1 − k) + min × k with a fresh k.
    float nextUnit();
    float pick(float max, float min) { const float k = nextUnit(); return max * (1.0f - k) + min * k; }
    std::int32_t getRandomState() const { return _randomState; }
    void setRandomState(std::int32_t state) { _randomState = state; }

    const std::map<std::string, ParticleType*>& getTypes() const { return _types; }
    const std::list<ParticleEmitterNode*>& getEmitters() const { return _emitters; }

private:
    friend class ParticleEmitterNode;
    void removeEmitter(ParticleEmitterNode* emitter) { _emitters.remove(emitter); }
    // A type's mesh draws where it stands among the root's children, with what the emitters
    // drawn before it appended; an emitter hung under the root after it would append to a mesh
    // already drawn (and emptied again before the next frame), so its particles never showed.
    // The meshes are moved back to the end of the root whenever something was hung after them.
    void keepMeshesLast();

    inline static ParticleSubsystem* s_instance = nullptr;

    std::map<std::string, ParticleType*> _types;  // by lower-case name; one reference each
    QmRef<QmNode> _rootNode;
    std::list<ParticleEmitterNode*> _emitters;    // not owned
    std::map<std::string, std::unique_ptr<EffectGroup>> _groups;
    bool _enabled = true;
    std::int32_t _randomState = 0;
};

} // namespace VykParticle
