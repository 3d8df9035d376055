/*
 * Starts, adjusts and ends the skid, scrape and crash sounds of cars from events and a regular
 * update. Tire-state messages replace the one looping skid sound kept per tire id, while collision
 * messages go to a contact record for the pair of entities and the contact point, made on first
 * touch. The events choose which sound plays; update() then sets skid volumes from the tires'
 * current slip, ages the contacts and drops those left without a sound. Sounds are raw pointers
 * owned by the skid map and the contact records, and are ended through destroySound.
 */
#include "game/car/car_sound_manager.h"

#include "collision/collision_message.h"
#include "collision/surface_type.h"
#include "content/sound_settings.h"
#include "core/events/event_mux.h"
#include "core/time/clock.h"
#include "dynamics/core/tire_state_message.h"
#include "dynamics/vehicle/game_tire.h"
#include "game/car/vorn_car.h"
#include "game/race/race_view.h"
#include "input/player/player.h"
#include "media/sound_subsystem.h"

#include <algorithm>
#include <cmath>

namespace VykVORNX {

namespace {

using VykSound::Sound;
using VykSound::SoundSubsystem;

// An empty name means that no sound is wanted, so the results of the naming functions can be
// passed straight in. Callers must expect null, which also comes back when there is no sound
// subsystem.
Sound* createSound(const std::string& name, bool looping, QmNode* node) {
    SoundSubsystem* sounds = SoundSubsystem::getSingletonPtr();
    if (name.empty() || sounds == nullptr)
        return nullptr;
    Sound* sound = sounds->createSound(name, VykSound::kKind3D, looping);
    if (sound != nullptr) {
        sound->setDistances(10.0f, 1600.0f, true);
        sound->attachTo(node);
        sound->setVolume(1.0f);
    }
    return sound;
}

// The caller's pointer is cleared even when the subsystem is already gone, so a second call on the
// same pointer does nothing.
void destroySound(Sound*& sound) {
    if (sound != nullptr && SoundSubsystem::getSingletonPtr() != nullptr)
        SoundSubsystem::getSingletonPtr()->destroySound(sound);
    sound = nullptr;
}

// The object is either a surface type itself or a scene object that has one assigned. The empty
// string for neither makes the naming functions choose no sound.
std::string surfaceName(const QmObject* object) {
    if (auto* kind = QmDynamicCast<VykTrack::SurfaceType>(object))
        return kind->name;
    if (auto* net = QmDynamicCast<QmObjectNET>(object))
        if (VykTrack::SurfaceType* kind = VykTrack::surfaceTypeOf(net))
            return kind->name;
    return "";
}

// Same search as surfaceName, but it returns the surface itself, so that two contacts can be
// compared by identity rather than by name.
const VykTrack::SurfaceType* surfaceOf(const QmObject* object) {
    if (auto* kind = QmDynamicCast<VykTrack::SurfaceType>(object))
        return kind;
    if (auto* net = QmDynamicCast<QmObjectNET>(object))
        return VykTrack::surfaceTypeOf(net);
    return nullptr;
}

// The factor turns ft/s into mph (3600 / 5280). A car at 22 ft/s does 15 mph and gives 0.5; from
// 44 ft/s, or 30 mph, the volume stays at 1. A car that no longer exists gives 0.
float carSpeedVolume(int carId) {
    auto* car = dynamic_cast<VORNCar*>(VykDynamics::Entity::find(carId));
    const float mph = car != nullptr ? car->getSpeed() * 0.68181825f : 0.0f;
    return std::min(mph / CarSoundManager::kVolumeScale, 1.0f);
}

QmNode* carNode(int carId) {
    auto* car = dynamic_cast<VORNCar*>(VykDynamics::Entity::find(carId));
    return car != nullptr ? car->getAuxiliaryNode().Get() : nullptr;
}

} // namespace

std::string CarSoundManager::skidSoundName(int state, const std::string& surface) {
    // Other states start no sound, yet a message that brings one still ends the tire's previous
    // skid, because onTireState removes it before asking for a name.
    if (state < 3 || state > 5 || surface.empty())
        return "";
    if (surface == "Grass" || surface == "Sand" || surface == "Gravel" || surface == "Dirt")
        return "OffRoadSkid.wav";
    if (surface == "Concrete" || surface == "Asphalt")
        return state == 3 ? "RoadSkid.wav" : "RoadSkid2.wav";
    if (surface == "RumbleStrip")
        return state == 5 ? "RoadSkid2.wav" : "";
    return "";
}

std::string CarSoundManager::scrapeSoundName(const std::string& first, const std::string& second) {
    // The order of the arguments matters: the car body has to be first, and a pair such as
    // Asphalt, Body gives no sound. crashSoundName keeps the same rule.
    if (first != "Body" || second.empty())
        return "";
    if (second == "Concrete" || second == "Asphalt" || second == "CementWall" || second == "SteelRailing" || second == "Body")
        return "Scrape.wav";
    return "";
}

std::string CarSoundManager::crashSoundName(const std::string& first, const std::string& second) {
    if (first != "Body" || second.empty())
        return "";
    if (second == "Concrete" || second == "Asphalt" || second == "CementWall")
        return "WallCrash.wav";
    if (second == "SteelRailing")
        return "MetalCrash.wav";
    if (second == "Body")
        return "CarCrash.wav";
    if (second == "Fence")
        return "FenceCrash.wav";
    if (second == "Tire")
        return "TireCrash.wav";
    return "";
}

// ---- contact records

CarSoundManager::ContactSound::ContactSound(int firstId, int secondId, const VykTrack::SurfaceType* secondSurface, int tag)
    : _firstId(firstId), _secondId(secondId), _secondSurfacePtr(secondSurface), _contactTag(tag) {}

CarSoundManager::ContactSound::~ContactSound() {
    destroySound(_crashSoundPtr);
    destroySound(_scrapeSoundPtr);
}

// True means the message belongs to this contact, whether or not a sound came of it, and stops
// onCollision from making another record. The two entities may come in either order, but the
// contact point must match, so one pair of cars can have several records.
bool CarSoundManager::ContactSound::handle(const VykCollision::CollisionMessage& message) {
    const bool samePair = (message.firstEntityId == _firstId && message.secondEntityId == _secondId) ||
                          (message.firstEntityId == _secondId && message.secondEntityId == _firstId);
    if (!samePair || message.colliderPointIndex != _contactTag)
        return false;
    const std::string a = surfaceName(message.firstSurface.Get());
    const std::string b = surfaceName(message.secondSurface.Get());
    if (message.closingSpeed > kCrashSpeed) {
        // A crash that is still playing is not restarted or made louder by further hard impacts.
        // The next one is heard only after tick() has removed the finished sound.
        if (_crashSoundPtr != nullptr)
            return true;
        _crashSoundPtr = createSound(crashSoundName(a, b), false, carNode(_firstId));
        if (_crashSoundPtr != nullptr) {
            // Set once from the impact: 15 ft/s gives 0.5, and 30 ft/s or more gives 1. A scrape's
            // volume, in contrast, follows the car's speed on each tick.
            _crashSoundPtr->setVolume(std::min(std::fabs(message.closingSpeed) / kVolumeScale, 1.0f));
            _crashSoundPtr->setDistances(30.0f, 1600.0f, true);
            _crashSoundPtr->setPriority(1.5f);
            _crashSoundPtr->play();
        }
        return true;
    }
    // _age moves only in tick(), so messages that arrive between two ticks get the same stamp.
    // Hard impacts return earlier and do not prolong a scrape.
    _lastScrapeTime = _age;
    if (_scrapeSoundPtr != nullptr && surfaceOf(message.secondSurface.Get()) != _secondSurfacePtr)
        destroySound(_scrapeSoundPtr);
    if (_scrapeSoundPtr == nullptr) {
        _scrapeSoundPtr = createSound(scrapeSoundName(a, b), true, carNode(_firstId));
        if (_scrapeSoundPtr != nullptr) {
            _scrapeSoundPtr->setVolume(carSpeedVolume(_firstId));
            _scrapeSoundPtr->setDistances(30.0f, 1600.0f, true);
            _scrapeSoundPtr->play();
        }
    }
    return true;
}

bool CarSoundManager::ContactSound::tick(float step) {
    _age += step;
    if (_scrapeSoundPtr != nullptr) {
        // Contact messages can skip a tick, so the loop is held for a short time. With steps of
        // 0.1 s, a scrape last reported at age 1.0 still plays at 1.2 and ends at 1.3.
        if (_age - _lastScrapeTime > kScrapeHold)
            destroySound(_scrapeSoundPtr);
        else
            _scrapeSoundPtr->setVolume(carSpeedVolume(_firstId));
    }
    // A crash does not loop, so it is left to play out and is removed once it reports that it has
    // stopped.
    if (_crashSoundPtr != nullptr && _crashSoundPtr->getStatus() == VykSound::kStopped)
        destroySound(_crashSoundPtr);
    return _scrapeSoundPtr != nullptr || _crashSoundPtr != nullptr;
}

// ---- the manager

CarSoundManager::CarSoundManager() : _eventMap(&VykEvent::rootEventMux(), this) {
    // Both message types arrive at the same handler, which tells them apart by their dynamic type.
    // A further type needs a registration here and a branch in handleEvent.
    _eventMap.addHandler(VykDynamics::TireStateMessage::kTypeName, &CarSoundManager::handleEvent);
    _eventMap.addHandler(VykCollision::CollisionMessage::kTypeName, &CarSoundManager::handleEvent);
}

CarSoundManager::~CarSoundManager() {
    // The map holds plain pointers, so its sounds must be ended by hand. The contact records end
    // theirs in their destructors.
    for (auto& [id, sound] : _skidSounds)
        destroySound(sound);
    _skidSounds.clear();
    _contacts.clear();
}

void CarSoundManager::handleEvent(VykEvent::Event* event) {
    if (auto* tire = dynamic_cast<VykDynamics::TireStateMessage*>(event))
        onTireState(*tire);
    else if (auto* collision = dynamic_cast<VykCollision::CollisionMessage*>(event))
        onCollision(*collision);
}

// The sound stays owned by the manager. The tire's next state message destroys it, so the pointer
// should not be kept.
VykSound::Sound* CarSoundManager::getSkidSound(int tireId) const {
    auto it = _skidSounds.find(tireId);
    return it != _skidSounds.end() ? it->second : nullptr;
}

void CarSoundManager::onTireState(const VykDynamics::TireStateMessage& message) {
    auto* tire = dynamic_cast<VykDynamics::Tire*>(VykDynamics::Entity::find(message.tireId));
    if (tire == nullptr)
        return;  // no live tire of that id
    const int id = tire->getId();
    // The old sound ends on each message, even if the new state would choose the same file. This
    // keeps one sound per tire, and a lost map entry would leave a loop playing with no owner.
    if (auto it = _skidSounds.find(id); it != _skidSounds.end()) {
        destroySound(it->second);
        _skidSounds.erase(it);
    }
    const std::string name = skidSoundName(message.rollingState, message.surfaceName);
    if (name.empty())
        return;
    Sound* sound = createSound(name, true, QmDynamicCast<QmNode>(tire->getNode(true)));
    if (sound == nullptr)
        return;
    // The sound starts at the full volume given by createSound; the next update() that gets past
    // the step check brings it to the tire's slip.
    _skidSounds[id] = sound;
    sound->play();
}

void CarSoundManager::onCollision(const VykCollision::CollisionMessage& message) {
    for (const auto& contact : _contacts)
        if (contact->handle(message))
            return;
    auto contact = std::make_unique<ContactSound>(message.firstEntityId, message.secondEntityId,
                                                  surfaceOf(message.secondSurface.Get()), message.colliderPointIndex);
    // The new record matches its own message, so this call starts the first sound. If the surfaces
    // choose none, the record is still stored and goes away at the next tick.
    contact->handle(message);
    _contacts.push_back(std::move(contact));
}

void CarSoundManager::update() {
    RaceView* view = RaceView::getInstance();
    VykTime::Clock* clock = view != nullptr ? view->getRaceClock() : nullptr;
    const float step = clock != nullptr && clock->isRunning() ? clock->getStep() : 0.0f;
    // With a stopped clock the step is 0 and everything is left as it is, including the ages of
    // the contacts. A skipped short step is not added to the next one.
    if (step < kMinimumStep)
        return;
    float f = 1.0f;
    if (Player::getSingletonPtr() != nullptr) {
        SoundSettings* settings = SoundSettings::getSingletonPtr();
        f = settings != nullptr ? std::clamp(settings->fxVolume, 0.0f, 1.0f) : 1.0f;
    }
    for (auto& [id, sound] : _skidSounds) {
        auto* tire = dynamic_cast<VykDynamics::Tire*>(VykDynamics::Entity::find(id));
        if (tire == nullptr || sound == nullptr)
            continue;  // keeps its last volume
        // At 62.83 rad/s w is 0.5. With slips p = 1.2 and q = 0.8, state 2 gives 0.8 / 2 * 0.5 =
        // 0.2, state 3 gives 1.2 / 2 * 0.5 = 0.3 and state 5 gives 0.6. w itself may exceed 1;
        // only the result e is capped.
        const float w = std::fabs(tire->getSpinRate()) / kWheelSpeedScale;
        const float p = std::fabs(tire->getLongitudinalSlip());
        const float q = std::fabs(tire->getLateralSlip());
        const float m = std::max(p, q);
        float e = 0.0f;
        switch (tire->getRollingState()) {
        case 2: e = q / 2.0f * w; break;
        case 3: e = m / 2.0f * w; break;
        // Wheel speed is left out here, since a locked wheel barely turns and would be silent. The
        // tire's own movement decides instead, and at a speed of 1 or less there is no sound.
        case 4: {
            const float* v = tire->getVelocity();
            e = v[0] * v[0] + v[1] * v[1] + v[2] * v[2] <= 1.0f ? 0.0f : m / 2.0f;
            break;
        }
        default: e = m / 2.0f; break;
        }
        sound->setVolume(tire->getLowEngineSpeedFactor() * std::min(e, 1.0f) * f);
    }
    // After an erase the next record moves into slot i, so i advances only when the record stays.
    for (std::size_t i = 0; i < _contacts.size();) {
        if (_contacts[i]->tick(step))
            ++i;
        else
            _contacts.erase(_contacts.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

} // namespace VykVORNX
