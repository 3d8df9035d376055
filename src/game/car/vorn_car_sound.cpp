// The race car's engine sound through the engine-sound synthesizer: the instance set-up at
// activation and at the pit and ignition resets, and the frame of sixteen inputs fed every tick.
// Instance 0 is the local player's car, 1 every other car.
#include "cardata/car_descriptor.h"
#include "content/sound_settings.h"
#include "core/time/clock.h"
#include "game/car/vorn_car.h"
#include "game/race/competitor.h"
#include "game/race/race_marshall.h"
#include "game/race/season.h"
#include "core/error.h"
#include "media/engine_sound_synthesizer.h"
#include "media/sound_mixer.h"
#include "media/sound_subsystem.h"

#include <algorithm>
#include <cmath>

namespace VykVORNX {

using VykSound::EngineSoundSynthesizer;

namespace {

bool synthesizerOn() {
    EngineSoundSynthesizer* synth = EngineSoundSynthesizer::getSingletonPtr();
    return synth != nullptr && synth->isInitialised();
}

} // namespace

float VORNCar::engineVolume() {
    SoundSettings* settings = SoundSettings::getSingletonPtr();
    return settings != nullptr ? settings->fxVolume * settings->masterVolume : 1.0f;
}

VORNCar::EngineClass VORNCar::getEngineClass() const {
    // The car data names no class word: the no-spring-damper drag cars are the nitro classes, the
    // pro-stock model the pro-stock classes, a "Truck" among them the truck.
    if (_isNitroCar)
        return EngineClass::Nitro;
    if (_carDescriptorPtr != nullptr && _carDescriptorPtr->getCarData().suspensionSet.dynamicsModel == 3)
        return _carDescriptorPtr->getCarData().displayName.find("Truck") != std::string::npos ? EngineClass::Truck
                                                                                               : EngineClass::ProStock;
    return EngineClass::None;
}

int VORNCar::getSynthesizerInstance() const { return _isLocalPlayersCar() ? 0 : 1; }

void VORNCar::_setUpEngineSound(float partVolume) {
    const EngineClass engine = getEngineClass();
    if (!synthesizerOn() || engine == EngineClass::None)
        return;
    EngineSoundSynthesizer* synth = EngineSoundSynthesizer::getSingletonPtr();
    const int instance = getSynthesizerInstance();
    const bool nitro = engine == EngineClass::Nitro;
    synth->cacheControllers(instance, nitro);
    synth->loadTuning(instance, nitro, engine == EngineClass::Truck);
    synth->prepareCar(instance, nitro);
    synth->setPartVolume(instance, partVolume);
}

VORNCar::EngineSoundFrame VORNCar::engineSoundFrame() const {
    EngineSoundFrame f;
    f.nitro = _isNitroCar;
    f.instance = getSynthesizerInstance();
    float r = getEngineRpm();
    if (_isNitroCar) {
        const float l = r <= 3000.0f ? 1.0f : (r >= 6000.0f ? 0.0f : 1.0f - (r - 3000.0f) * 0.00033333333f);
        r = std::max(0.0f, r - l * (_idleRpm - 1875.0f));
    }
    f.speed = getSpeed();
    f.dt = _clockPtr != nullptr ? _clockPtr->getStep() : 0.0f;
    f.chutesOn = isChuteDeployed();
    f.engineOn = isEngineRunning();
    f.paused = _clockPtr == nullptr || !_clockPtr->isRunning();
    f.burnout = getBurnoutFlag();
    // Only the race cars sound outside playback: a car with its tow vehicle, or the player's own
    // (a test run's car has no tow vehicle hitched, and its run was silent).
    if (!_replaying && _towVehiclePtr == nullptr && !_isLocalPlayersCar())
        return f.fed = false, f;
    if (Competitor* competitor = Competitor::findByCar(this)) {
        const int lane = competitor->getLane();
        if (lane != 0 && lane != 1)
            return f.fed = false, f;
        Season* season = Season::getCurrent();
        if (season != nullptr && season->hasCurrentRace()) {
            if (season->getCurrentRaceCompetitor(0) != competitor && season->getCurrentRaceCompetitor(1) != competitor)
                return f.fed = false, f;
            if (RaceMarshall* marshall = season->getCurrentRaceMarshall()) {
                // The pump: the lane's start sequence is under way, from the pre-stage lamp
                // through the tree's delay to the green lamp, which stays lit for the whole run.
                // Its ramp is so slow (1,500 s to its full 680 rpm) that the note stays within a
                // few rpm of the engine's from the staging to the finish.
                f.pump = marshall->isPreStageLit(lane) || marshall->isStageLit(lane) || marshall->isTreeDelayRunning(lane) ||
                         marshall->isGreenLit(lane);
                const RaceMarshall::LaneState state = marshall->getLaneState(lane);
                f.burnout = state == RaceMarshall::LaneState::Ignition || state == RaceMarshall::LaneState::PreBurnout ||
                            state == RaceMarshall::LaneState::Burnout;
                f.endRun = (state == RaceMarshall::LaneState::Racing && getPositionY() > 1320.0f) || marshall->isRedLit(lane);
            }
        }
    }
    if (_engineNodePtr != nullptr) {
        const QmPoint3& t = _engineNodePtr->GetTranslate();
        f.x = getPositionX() + t.x, f.y = getPositionY() + t.y, f.z = getPositionZ() + t.z;
    } else {
        f.x = getPositionX(), f.y = getPositionY() + (_isNitroCar ? -5.0f : 5.0f), f.z = getPositionZ();
    }
    if (!_replaying && trackPlacement() && isNearReturnPoint())
        r = 0.0f;  // in the pits the engine is quiet
    if (std::fabs(getPositionX()) > 30.0f && getVelocityX() + getVelocityY() < 1.0f)
        r = 0.0f;
    f.partVolume = engineVolume();
    if (!_isNitroCar && r <= 0.0f) {
        f.partVolume = 0.0f;
        r = 5.0f;
    } else if (r <= 0.0f) {
        f.partVolume = 0.0f;
    }
    f.rpm = r;
    f.revLimitRpm = getRevLimitRpm();
    return f;
}

void VORNCar::_feedEngineSound() {
    if (!synthesizerOn() || getEngineClass() == EngineClass::None)
        return;
    const EngineSoundFrame f = engineSoundFrame();
    if (!f.fed)
        return;
    EngineSoundSynthesizer* synth = EngineSoundSynthesizer::getSingletonPtr();
    synth->setPartVolume(f.instance, f.partVolume);
    if (f.nitro)
        synth->updateDragster(f.rpm, f.speed, f.dt, f.pump, f.burnout, f.endRun, f.engineOn, f.chutesOn, f.instance,
                              f.paused, f.x, f.y, f.z, 0.0f, 0.0f, 0.0f);
    else
        synth->GameToZuruzeviCallProStock(f.rpm, f.speed, f.dt, f.revLimitRpm, f.burnout, f.endRun, true, f.chutesOn,
                                          f.instance, f.paused, f.x, f.y, f.z, 0.0f, 0.0f, 0.0f);
}

void VORNCar::_createEngineSound() {
    if (synthesizerOn()) {
        _setUpEngineSound(0.0f);
        return;
    }
    VykSound::SoundSubsystem* sounds = VykSound::SoundSubsystem::getSingletonPtr();
    if (sounds == nullptr || !VykSound::SoundSubsystem::soundAvailable || _engineSoundMixer != nullptr)
        return;  // sound switched off: a silent car
    if (_chassisNodeSPtr == nullptr)
        throw VykError::Error("NULL Chassis Pointer", "VORNCar", "_createEngineSound");
    SoundSettings* settings = SoundSettings::getSingletonPtr();
    const float volume = settings != nullptr ? settings->fxVolume : 1.0f;
    VykSound::Sound* idle = sounds->createSound("Idle.wav", VykSound::kKind3D, true);
    VykSound::Sound* high = sounds->createSound("RPM.wav", VykSound::kKind3D, true);
    if (idle == nullptr || high == nullptr) {
        // One recording alone makes no engine.
        if (idle != nullptr)
            sounds->destroySound(idle);
        if (high != nullptr)
            sounds->destroySound(high);
        return;
    }
    for (VykSound::Sound* sound : {idle, high}) {
        sound->setVolume(volume);
        sound->setDistances(20.0f, 1600.0f, true);
    }
    idle->setRecordedFrequency(1875.0f);
    high->setRecordedFrequency(3000.0f);
    _engineSoundMixer = std::make_unique<VykSound::SoundMixer>(idle, high);
    if (_auxilaryNodeSPtr != nullptr)
        _engineSoundMixer->attachTo(_auxilaryNodeSPtr.Get());
    QmPoint3 offset(0.0f, 0.0f, 0.0f);
    if (QmAVObject* engine = findLocator("Vyk_Engine"); engine != nullptr && _auxilaryNodeSPtr != nullptr) {
        _rootNodeSPtr->UpdateBranch(0.0f, false);
        const QmPoint3& e = engine->GetWorldTranslate();
        const QmPoint3& a = _auxilaryNodeSPtr->GetWorldTranslate();
        offset = QmPoint3(e.x - a.x, e.y - a.y, e.z - a.z);
    }
    _engineSoundMixer->setPosition(offset);
    _engineSoundMixer->setRange(2000.0f, 3000.0f);
    _engineSoundMixer->setFrequency(1875.0f);
    _engineSoundMixer->setVolume(1.0f);
}

void VORNCar::_driveSampleEngineSound() {
    if (_engineSoundMixer == nullptr)
        return;
    if (getMotionKind() != NORMAL && !_replaying) {
        if (_towVehiclePtr != nullptr && _engineSoundMixer->isPlaying()) {
            _engineSoundMixer->setFrequency(0.001f);
            _engineSoundMixer->stop();
        }
        return;
    }
    if (_towVehiclePtr == nullptr && !_replaying)
        return;
    _engineSoundMixer->setFrequency(isEngineRunning() ? std::max(getEngineRpm(), 0.001f) : 0.001f);
    if (!_engineSoundMixer->isPlaying())
        _engineSoundMixer->play();
}

} // namespace VykVORNX
