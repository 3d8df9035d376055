/*
 * Keeps the computer drivers' personality records ready for lookup. createSingleton runs the
 * constructor, which acquires the personality file through the resource subsystem and copies its
 * driver records; the lookups search that copy, while getGlobalData reads from the descriptor
 * itself. The resource subsystem must therefore exist first, or the object stays empty and
 * getGlobalData throws.
 */
#include "game/ai/ai_subsystem.h"

#include "core/error.h"
#include "files/resources/ai_pers_descriptor.h"
#include "files/resources/resource_subsystem.h"

namespace VykAi {

AiSubsystem* AiSubsystem::createSingleton() {
    if (s_instance != nullptr)
        throw VykError::Error("AI subsystem singleton already exists", "AiSubsystem", "createSingleton");
    s_instance = new AiSubsystem();
    return s_instance;
}

AiSubsystem* AiSubsystem::getSingletonPtr() {
    if (s_instance == nullptr)
        throw VykError::Error("Ai subsystem singleton does not exist", "AiSubsystem", "getSingletonPtr");
    return s_instance;
}

void AiSubsystem::destroySingleton() {
    delete s_instance;
    s_instance = nullptr;
}

AiSubsystem::AiSubsystem() {
    VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
    if (registry == nullptr)
        return;
    VykResource::Resource* resource = registry->acquire(kPersonalityFile);
    // The acquired reference passes to _descriptor only when the resource has the expected type.
    // One of another type is released here, since the destructor releases nothing but _descriptor.
    _descriptor = dynamic_cast<VykResource::AiPersDescriptor*>(resource);
    if (_descriptor == nullptr) {
        if (resource != nullptr)
            resource->release();
        return;
    }
    _drivers = _descriptor->getAiPersData().drivers;
}

AiSubsystem::~AiSubsystem() {
    if (_descriptor != nullptr)
        _descriptor->release();
}

// The pointer aims into _drivers, so it must not outlive the subsystem. With duplicate nicknames
// the earlier record wins.
const VykScript::APFDriver* AiSubsystem::findDriverByNickName(const std::string& text) const {
    for (const VykScript::APFDriver& driver : _drivers)
        if (driver.nickName == text)
            return &driver;
    return nullptr;
}

const VykScript::APFDriver* AiSubsystem::findDriverByName(const std::string& text) const {
    for (const VykScript::APFDriver& driver : _drivers)
        if (driver.name == text)
            return &driver;
    return nullptr;
}

const VykScript::APFGlobalSet& AiSubsystem::getGlobalData() const {
    if (_descriptor == nullptr)
        throw VykError::Error("No AI Descriptor for global data", "AiSubsystem", "getGlobalData");
    return _descriptor->getAiPersData().globalSet;
}

} // namespace VykAi
