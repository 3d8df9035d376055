/*
 * Advances the live particle emitters once per tick and owns what they share: the loaded types,
 * the effect groups and one random state. An emitter enters through createEmitter, which finds or
 * loads its type, joins it to a group and appends it to the list that update walks. Type and group
 * names pass through lowered before they reach a map, so lookups ignore case. References on types
 * are taken when they enter the map and given back by unregisterType or releaseTypes, which the
 * destructor also calls.
 */
#include "graphics/particle_subsystem.h"

#include <algorithm>
#include <cctype>

#include "core/error.h"
#include "core/math/pseudo_random_number.h"
#include "files/resources/resource_subsystem.h"

namespace VykParticle {

namespace {
std::string lowered(std::string text) {
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
} // namespace

void ParticleSubsystem::setSingletonPtr() {
    if (s_instance != nullptr)
        throw VykError::Error("Attempting to set _instancePtr a second time", "ParticleSubsystem", "setSingletonPtr");
    s_instance = new ParticleSubsystem();
}

// The instance passed in is later deleted by destroySingleton, so it must come from new and must
// not be owned elsewhere.
void ParticleSubsystem::setSingletonPtr(ParticleSubsystem* instance) {
    if (s_instance != nullptr)
        throw VykError::Error("Attempting to set _instancePtr a second time", "ParticleSubsystem", "setSingletonPtr");
    s_instance = instance;
}

ParticleSubsystem* ParticleSubsystem::getSingletonPtr() {
    if (s_instance == nullptr)
        throw VykError::Error("Attempting to get NULL _instancePtr", "ParticleSubsystem", "getSingletonPtr");
    return s_instance;
}

void ParticleSubsystem::destroySingleton() {
    ParticleSubsystem* instance = s_instance;
    delete instance;
    s_instance = nullptr;
}

ParticleSubsystem::ParticleSubsystem() : _randomState(VykMath::randomInteger()) {}

ParticleSubsystem::~ParticleSubsystem() {
    releaseTypes();
    // Groups are destroyed with the members, after this body ends, so each emitter's group pointer
    // has to be cleared here or it would dangle.
    _rootNode = nullptr;
    // Emitters still held elsewhere no longer belong to a group or a subsystem.
    for (ParticleEmitterNode* emitter : _emitters)
        emitter->setGroup(nullptr);
    _emitters.clear();
    // Only the registered instance clears the pointer; destroying a separately built one leaves
    // the singleton in place.
    if (s_instance == this)
        s_instance = nullptr;
}

// One step of a linear congruential generator that keeps only 15 bits as its next state. From
// state 0 the product is 2531011, shifted right by 16 gives 38, and the draw is 38 / 32767, about
// 0.0012. Restoring a saved state with setRandomState therefore replays the same draws.
float ParticleSubsystem::nextUnit() {
    const std::uint32_t product = static_cast<std::uint32_t>(_randomState) * 214013u + 2531011u;
    _randomState = (static_cast<std::int32_t>(product) >> 16) & 0x7FFF;
    return static_cast<float>(_randomState) / 32767.0f;
}

void ParticleSubsystem::update(bool /*repaintOnly*/) {
    if (!_enabled)
        return;
    // Meshes are emptied and reordered before the emitters advance, so nothing from the previous
    // frame stays in them.
    for (auto& [name, type] : _types)
        type->resetGeometry();
    keepMeshesLast();
    for (ParticleEmitterNode* emitter : _emitters)
        emitter->update();
}

void ParticleSubsystem::keepMeshesLast() {
    if (!_rootNode)
        return;
    // The meshes hung under the root, and whether they are its last children (holes left by
    // removed children do not count).
    std::size_t meshes = 0;
    for (const auto& [name, type] : _types)
        if (type->getRenderNode() != nullptr && type->getRenderNode()->GetParent() == _rootNode.Get())
            ++meshes;
    std::size_t trailing = 0;
    // Counts meshes back from the end and stops at the first other child. With children A-mesh,
    // emitter, B-mesh the count stops at 1 of 2, so both meshes are moved and end up behind the
    // emitter in map order.
    for (std::uint32_t i = _rootNode->GetArrayCount(); i-- > 0 && trailing < meshes;) {
        QmAVObject* child = _rootNode->GetAt(i);
        if (child == nullptr)
            continue;
        const bool isMesh = std::any_of(_types.begin(), _types.end(),
                                        [child](const auto& entry) { return entry.second->getRenderNode() == child; });
        if (!isMesh)
            break;
        ++trailing;
    }
    if (trailing == meshes)
        return;
    // Something was hung after them: move them behind it.
    for (const auto& [name, type] : _types) {
        QmTriShape* mesh = type->getRenderNode();
        if (mesh == nullptr || mesh->GetParent() != _rootNode.Get())
            continue;
        // Holds a reference while the mesh is between parents.
        QmRef<QmAVObject> keep = _rootNode->RemoveChild(mesh);
        _rootNode->AddChild(mesh);
        mesh->UpdateBranch(0.0f, false);
    }
}

ParticleEmitterNode* ParticleSubsystem::createEmitter(const std::string& typeName, VykTime::Clock* clock,
                                                      const std::string& groupName) {
    const std::string key = lowered(typeName);
    ParticleType* type = nullptr;
    if (auto found = _types.find(key); found != _types.end()) {
        type = found->second;
    } else {
        VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
        VykResource::Resource* resource = registry != nullptr ? registry->acquire(key) : nullptr;
        // The registry can return a resource of another class; the cast then gives null and the
        // acquired reference is handed back. On success that reference stays with the map entry.
        type = dynamic_cast<ParticleType*>(resource);
        if (type == nullptr) {
            if (resource != nullptr)
                resource->release();
            return nullptr;
        }
        _types[lowered(type->getName())] = type;
        type->buildGeometry();
    }
    auto* emitter = new ParticleEmitterNode(type, clock);
    _emitters.push_back(emitter);
    auto& group = _groups[lowered(groupName)];
    // An existing group keeps its current intensity; a new one starts at 1. Failed type loads
    // return earlier and so create no group.
    if (!group)
        group = std::make_unique<EffectGroup>(EffectGroup{lowered(groupName), 1.0f});
    emitter->setGroup(group.get());
    return emitter;
}

void ParticleSubsystem::registerType(ParticleType* type) {
    if (type == nullptr)
        return;
    // The map entry needs its own reference, since releaseTypes and unregisterType release one per
    // entry.
    type->addRef();
    _types[lowered(type->getName())] = type;
    type->buildGeometry();
}

void ParticleSubsystem::unregisterType(const std::string& name) {
    if (auto found = _types.find(lowered(name)); found != _types.end()) {
        found->second->release();
        _types.erase(found);
    }
}

void ParticleSubsystem::setRootNode(QmNode* node) {
    _rootNode = node;
    for (auto& [name, type] : _types)
        type->attachToRoot(node);
}

void ParticleSubsystem::releaseTypes() {
    for (auto& [name, type] : _types)
        type->release();
    _types.clear();
}

void ParticleSubsystem::disable() {
    // Update does nothing while disabled, so the meshes are emptied here or the last particles
    // would go on being drawn.
    for (auto& [name, type] : _types)
        type->resetGeometry();
    _enabled = false;
}

float ParticleSubsystem::getGroupIntensity(const std::string& name) const {
    // Uses find rather than the index operator, so asking about an unknown name does not create a
    // group.
    const auto found = _groups.find(lowered(name));
    return found == _groups.end() ? -1.0f : found->second->intensity;
}

void ParticleSubsystem::setGroupIntensity(const std::string& name, float intensity) {
    if (auto found = _groups.find(lowered(name)); found != _groups.end())
        found->second->intensity = intensity;
}

} // namespace VykParticle
