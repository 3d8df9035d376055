/*
 * Runs the sound settings screen: a state machine turns the layout's named triggers into actions
 * that change the volumes, the sound quality or the sound provider. The constructor registers the
 * names and transitions, and onStart adds the layout, opens the machine and fills the widgets from
 * the player's settings. A change then goes to the player, the sound subsystem or the profile's
 * sound block, and ends in an attempt to save the profile. The provider index and quality flag
 * remember the current choice between triggers.
 */
#include "screens/frontend/audio_options_menu_use_case.h"

#include "core/events/trigger_event.h"
#include "files/resources/profile_descriptor.h"
#include "input/player/player.h"
#include "media/sound_subsystem.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/ui_subsystem.h"
#include "ui/widgets/widget.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace VykVORNX {

namespace {

constexpr const char* kAudioOptionsLayout = "Data\\Screens\\AudioOptions.sdf";
constexpr const char* kDefaultsProfileName = "userdata\\settings.cfg";
enum AudioOptionsDomains { kSetMaster = 1, kSetMusic = 2, kSetUi = 3, kSetQuality = 4, kSetProviderName = 5 };

using namespace FrontEndKeys;

VykSound::SoundSubsystem* audioSound() { return VykSound::SoundSubsystem::getSingletonPtr(); }

// Null without a player or a loaded profile, so callers test it before writing. The pointer
// reaches into the profile's own data: a write changes what the next save stores.
VykScript::ProfileSound* profileSound() {
    Player* player = Player::getSingletonPtr();
    VykResource::ProfileDescriptor* profile = player != nullptr ? player->getProfile() : nullptr;
    return profile != nullptr ? &profile->getProfileData().sound : nullptr;
}

} // namespace

// The instance is built on first use and kept; the destructor clears the pointer, so a later call
// builds a new one.
AudioOptionsMenuUseCase* AudioOptionsMenuUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new AudioOptionsMenuUseCase());
    return s_instance;
}

AudioOptionsMenuUseCase::AudioOptionsMenuUseCase() : UseCase("AudioOptionsMenuUseCase") {
    using A = AudioOptionsMenuUseCase;
    const std::tuple<const char*, TriggerEvent, void (A::*)()> triggers[] = {
        {"NEXT_PROVIDER", kNextProvider, &A::_nextProvider},
        {"PREV_PROVIDER", kPreviousProvider, &A::_previousProvider},
        {"HIGH_QUALITY", kHighQuality, &A::highQuality},
        {"LOW_QUALITY", kLowQuality, &A::lowQuality},
        {"MASTER_VOLUME_CHANGED", kMasterVolumeChanged, &A::_masterVolumeChanged},
        {"MUSIC_VOLUME_CHANGED", kMusicVolumeChanged, &A::_musicVolumeChanged},
        {"UI_VOLUME_CHANGED", kUiVolumeChanged, &A::_interfaceVolumeChanged},
        {"RESET_DEFAULTS", kResetDefaults, &A::_restoreDefaults}};
    // Each row leads from kOpen back to kOpen, so the screen takes any number of changes while
    // open. These triggers get no transition from kBuilt.
    for (const auto& [name, event, action] : triggers) {
        registerTriggerEvent(name, event);
        _stateMachine.addTransition(event, kOpen, action, kOpen);
    }
    registerTriggerEvent("BACK", kBack);
    // Leaving returns the machine to kBuilt, the one state from which kStart opens it. Without
    // that, the kept instance could not be opened a second time.
    _stateMachine.addTransition(kBack, kOpen, &A::back, kBuilt);
    _stateMachine.addTransition(kStart, kBuilt, nullptr, kOpen);
    const std::pair<const char*, int> domains[] = {{"SET_PROVIDER_NAME", kSetProviderName}, {"SET_QUALITY", kSetQuality},
                                                   {"SET_MASTER_VOLUME", kSetMaster},       {"SET_MUSIC_VOLUME", kSetMusic},
                                                   {"SET_UI_VOLUME", kSetUi}};
    for (const auto& [name, id] : domains)
        registerDomainEvent(name, id);
}

AudioOptionsMenuUseCase::~AudioOptionsMenuUseCase() {
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void AudioOptionsMenuUseCase::onStart() {
    try {
        FrontEnd::requireScreen(addScreen(0, kAudioOptionsLayout), kAudioOptionsLayout, "AudioOptionsMenuUseCase")
            ->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
    } catch (const VykError::Error&) {
        setDone(true);
    }
    // The machine opens before the widgets are shown, because the setting triggers act only in
    // kOpen.
    handleEvent(kStart);
    // The instance outlives a visit, so the flag is cleared here to let a new visit report a
    // failed save again.
    _saveFailureTold = false;
    showScreen(0);
    _refreshScreen();
}

void AudioOptionsMenuUseCase::onStop() {
    removeAllScreens();
}

void AudioOptionsMenuUseCase::onResume(UseCase*) {
    handleEvent(kResume);
}

void AudioOptionsMenuUseCase::handleEvent(int id) {
    _stateMachine.event(static_cast<TriggerEvent>(id), this);
}

// Rounds a share to the nearest tenth: 0.46 gives int(5.1) = 5, so 0.5, and 0.44 gives int(4.9) =
// 4, so 0.4. NaN and infinities become 0 before the clamp, which keeps the conversion to int
// within 0 to 10.
float AudioOptionsMenuUseCase::volumeStep(float share) {
    const float f = std::isfinite(share) ? std::clamp(share, 0.0f, 1.0f) : 0.0f;
    return float(int(f * 10.0f + 0.5f)) * 0.1f;
}

void AudioOptionsMenuUseCase::showQuality() {
    FrontEnd::sendText(this, kFrontScreen, kSetQuality, _highQuality ? "High Quality Sounds" : "Low Quality Sounds");
}

// Selects the provider as well as showing it, then saves. An index outside the list, such as 0
// when there are no providers, changes nothing.
void AudioOptionsMenuUseCase::showProvider(int index) {
    VykSound::SoundSubsystem* sound = audioSound();
    if (sound == nullptr || index < 0 || index >= sound->getProviderCount())
        return;
    const std::string name = sound->getProviderName(index);
    FrontEnd::sendText(this, kFrontScreen, kSetProviderName, name);
    sound->setProvider(name);
    if (VykScript::ProfileSound* block = profileSound())
        block->provider = name;
    saveProfile();
}

void AudioOptionsMenuUseCase::saveProfile() {
    Player* player = Player::getSingletonPtr();
    // The order of the tests matters: the save comes before the flag, so every change is still
    // written after a failure has been reported, and only the dialog is held back.
    if (player == nullptr || player->getProfile() == nullptr || player->saveProfile() || _saveFailureTold)
        return;
    // Each slider step saves: one dialog a visit, not one a step.
    _saveFailureTold = true;
    ConfirmDialogUseCase::showFailure("SAVE ERROR", "The sound settings were not saved", player->getSaveError());
}

void AudioOptionsMenuUseCase::_refreshScreen() {
    _highQuality = Player::isHighQualitySound();
    showQuality();
    FrontEnd::sendValue(this, kFrontScreen, kSetMaster, Player::getMasterVolume());
    FrontEnd::sendValue(this, kFrontScreen, kSetUi, Player::getUiVolume());
    FrontEnd::sendValue(this, kFrontScreen, kSetMusic, Player::getMusicVolume());
    // The stored provider is selected; the screen shows the one in use.
    if (VykSound::SoundSubsystem* sound = audioSound()) {
        sound->setProvider(Player::getSoundProvider());
        const std::string current = sound->getCurrentProviderName();
        FrontEnd::sendText(this, kFrontScreen, kSetProviderName, current);
        // The index follows the provider in use, read back after the selection, so the next and
        // previous steps start from the name on screen. A negative search result becomes 0.
        _providerIndex = std::max(0, sound->findProvider(current));
    }
}

// Stops at the last provider without wrapping: with three providers, index 2 stays 2. The provider
// shown is then selected and saved again.
void AudioOptionsMenuUseCase::_nextProvider() {
    if (VykSound::SoundSubsystem* sound = audioSound(); sound != nullptr && _providerIndex + 1 < sound->getProviderCount())
        ++_providerIndex;
    showProvider(_providerIndex);
}

void AudioOptionsMenuUseCase::_previousProvider() {
    if (_providerIndex > 0)
        --_providerIndex;
    showProvider(_providerIndex);
}

void AudioOptionsMenuUseCase::_setHighQuality(bool on) {
    _highQuality = on;
    showQuality();
    if (VykScript::ProfileSound* block = profileSound())
        block->highQuality = on;
    saveProfile();
}

// Works only while a trigger event from a slider is being handled; otherwise it returns false and
// leaves the volume untouched, so the callers neither set nor save anything.
bool AudioOptionsMenuUseCase::sliderStep(float& volume) {
    VykUi::TriggerEvent* event = getCurrentTriggerEvent();
    auto* slider = event != nullptr ? dynamic_cast<VykUi::Slider*>(event->getWidget()) : nullptr;
    if (slider == nullptr)
        return false;
    // The position is taken as a share of the slider's upper end: 30 of 40 is 0.75, which rounds
    // to 0.8. An upper end of 0 gives 0 instead of a division by zero.
    volume = volumeStep(slider->getUpper() != 0.0f ? slider->getValue() / slider->getUpper() : 0.0f);
    return true;
}

void AudioOptionsMenuUseCase::_masterVolumeChanged() {
    if (float v = 0.0f; sliderStep(v)) {
        Player::setMasterVolume(v);
        saveProfile();
    }
}

void AudioOptionsMenuUseCase::_musicVolumeChanged() {
    if (float v = 0.0f; sliderStep(v)) {
        Player::setMusicVolume(v);
        saveProfile();
    }
}

void AudioOptionsMenuUseCase::_interfaceVolumeChanged() {
    if (float v = 0.0f; sliderStep(v)) {
        Player::setUiVolume(v);
        saveProfile();
    }
}

void AudioOptionsMenuUseCase::_restoreDefaults() {
    VykResource::ProfileDescriptor* defaults = VykResource::ProfileDescriptor::acquireProfile(kDefaultsProfileName);
    if (defaults == nullptr)
        return;  // no defaults profile: the values stay as they are
    // The values are copied because the descriptor's reference is given back on the next line,
    // while they are needed to the end of the method.
    const VykScript::ProfileSound values = defaults->getProfileData().sound;
    defaults->release();
    VykScript::ProfileSound* block = profileSound();
    FrontEnd::sendText(this, kFrontScreen, kSetProviderName, values.provider);
    FrontEnd::sendValue(this, kFrontScreen, kSetMaster, values.masterVolume);
    // The slider gets the stored volume, the player the rounded one: a default of 0.75 is sent to
    // the slider as it is and set as 0.8.
    Player::setMasterVolume(volumeStep(values.masterVolume));
    FrontEnd::sendValue(this, kFrontScreen, kSetUi, values.uiVolume);
    Player::setUiVolume(volumeStep(values.uiVolume));
    if (VykUi::UISubsystem* ui = VykUi::UISubsystem::getSingletonPtr())
        ui->setSoundVolume(values.uiVolume);
    FrontEnd::sendValue(this, kFrontScreen, kSetMusic, values.musicVolume);
    Player::setMusicVolume(volumeStep(values.musicVolume));
    _highQuality = values.highQuality;
    showQuality();
    // Written after the player's setters, so the unrounded defaults are the last values put into
    // the block before the save.
    if (block != nullptr) {
        block->provider = values.provider;
        block->masterVolume = values.masterVolume;
        block->uiVolume = values.uiVolume;
        block->musicVolume = values.musicVolume;
        block->highQuality = values.highQuality;
    }
    saveProfile();
}

} // namespace VykVORNX
