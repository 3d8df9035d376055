/*
 * Lets the player set up the game's sound. The constructor ties the layout's trigger names to
 * events and the events to handlers, which change the members and pass the change on to the sound
 * subsystem or the layout. onStart fills the members from SoundSettings through _refreshScreen,
 * onStop copies them back through _storeSettings, and back() then saves the settings. The members
 * are thus the working copy while the screen is up: code that changes SoundSettings meanwhile must
 * refresh them, as _restoreDefaults does, or onStop overwrites the change.
 */
#include "screens/frontend/sound_options_use_case.h"

#include "content/game_file_store.h"
#include "content/sound_settings.h"
#include "core/events/trigger_event.h"
#include "media/sound_subsystem.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/widget.h"

#include <algorithm>

namespace VykVORNX {

namespace {

constexpr const char* kSoundOptionsLayout = "Data\\Screens\\SoundSettings.sdf";
constexpr const char* kMasterSlider = "Master_Volume_Slider";
constexpr const char* kEffectsSlider = "SoundFX_Volume_Slider";
constexpr const char* kInterfaceSlider = "Interface_Volume_Slider";
constexpr const char* kMusicSlider = "Music_Volume_Slider";

// Sound channels of the sound subsystem.
constexpr int kInterfaceChannel = 0;
constexpr int kMusicChannel = 1;
constexpr int kEffectsChannel = 2;

// The constructor registers each id under its layout name, and sendText or sendValue later
// addresses the layout by that id.
enum SoundOptionsDomains {
    kProviderString = 1, kSetQualityHigh = 2, kSetQualityLow = 3, kSetMasterVolume = 4, kSetFxVolume = 5,
    kSetUiVolume = 6, kSetMusicVolume = 7, kToggleMusicWhileDriving = 8
};

using namespace FrontEndKeys;

VykSound::SoundSubsystem* soundSubsystem() { return VykSound::SoundSubsystem::getSingletonPtr(); }

void setSoundChannelVolume(int channel, float volume) {
    if (VykSound::SoundSubsystem* subsystem = soundSubsystem())
        subsystem->setVolume(channel, volume);
}

void setSoundMasterVolume(float volume) {
    if (VykSound::SoundSubsystem* subsystem = soundSubsystem())
        subsystem->setMasterVolume(volume);
}

} // namespace

SoundOptionsUseCase* SoundOptionsUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new SoundOptionsUseCase());
    return s_instance;
}

SoundOptionsUseCase::SoundOptionsUseCase() : UseCase("SoundOptionsUseCase") {
    const std::pair<const char*, Events> triggers[] = {
        {"BACK", kBack},
        {"PROVIDER_NEXT", kProviderNext},
        {"PROVIDER_BACK", kProviderBack},
        {"MUSIC_WHILE_DRIVING", kMusicWhileDriving},
        {"DEFAULT", kDefault},
        {"QUALITY_HIGH", kQualityHigh},
        {"QUALITY_LOW", kQualityLow},
        {"MASTER_VOLUME_SET", kMasterVolumeSet},
        {"MASTER_VOLUME_CHANGED", kMasterVolumeChanged},
        {"FX_VOLUME_SET", kFxVolumeSet},
        {"FX_VOLUME_CHANGED", kFxVolumeChanged},
        {"UI_VOLUME_SET", kUiVolumeSet},
        {"UI_VOLUME_CHANGED", kUiVolumeChanged},
        {"MUSIC_VOLUME_SET", kMusicVolumeSet},
        {"MUSIC_VOLUME_CHANGED", kMusicVolumeChanged}};
    for (const auto& [name, id] : triggers)
        registerTriggerEvent(name, id);
    const std::pair<const char*, int> domains[] = {
        {"PROVIDER_STRING", kProviderString},   {"TOGGLE_MUSIC_WHILE_DRIVING", kToggleMusicWhileDriving},
        {"SET_QUALITY_HIGH", kSetQualityHigh},  {"SET_QUALITY_LOW", kSetQualityLow},
        {"SET_MASTER_VOLUME", kSetMasterVolume}, {"SET_FX_VOLUME", kSetFxVolume},
        {"SET_UI_VOLUME", kSetUiVolume},        {"SET_MUSIC_VOLUME", kSetMusicVolume}};
    for (const auto& [name, id] : domains)
        registerDomainEvent(name, id);

    using M = SoundOptionsUseCase;
    // The SET and CHANGED events of a slider share one handler, so both are treated alike. The
    // machine has the single state kShown, and each action leads back to it.
    const std::pair<Events, void (M::*)()> actions[] = {
        {kBack, &M::back},
        {kDefault, &M::_restoreDefaults},
        {kProviderNext, &M::_nextProvider},
        {kProviderBack, &M::_previousProvider},
        {kQualityHigh, &M::qualityHigh},
        {kQualityLow, &M::qualityLow},
        {kMasterVolumeSet, &M::_masterVolumeChanged},
        {kMasterVolumeChanged, &M::_masterVolumeChanged},
        {kFxVolumeSet, &M::_effectsVolumeChanged},
        {kFxVolumeChanged, &M::_effectsVolumeChanged},
        {kUiVolumeSet, &M::_interfaceVolumeChanged},
        {kUiVolumeChanged, &M::_interfaceVolumeChanged},
        {kMusicVolumeSet, &M::_musicVolumeChanged},
        {kMusicVolumeChanged, &M::_musicVolumeChanged},
        {kMusicWhileDriving, &M::_toggleMusicWhileDriving}};
    for (const auto& [event, action] : actions)
        _stateMachine.addTransition(event, kShown, action, kShown);
    // An Error while the layout is set up marks the screen done instead of leaving the
    // constructor; _built stays false, which onStart checks. Escape raises kBack, so it leaves by
    // the same path as the BACK trigger.
    try {
        FrontEnd::requireScreen(addScreen(0, kSoundOptionsLayout), kSoundOptionsLayout, "SoundOptionsUseCase")
            ->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        _built = true;
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

SoundOptionsUseCase::~SoundOptionsUseCase() {
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void SoundOptionsUseCase::onStart() {
    if (!_built)
        setDone(true);
    showScreen(0);
    _refreshScreen();
}

void SoundOptionsUseCase::onStop() {
    // The sliders are read before their screen is hidden.
    _storeSettings();
    hideAllScreens();
}

// Does not refresh: a reload from SoundSettings would drop changes that are so far only in the
// members.
void SoundOptionsUseCase::onResume(UseCase*) {
    showScreen(0);
}

void SoundOptionsUseCase::handleEvent(int id) {
    _stateMachine.event(static_cast<Events>(id), this);
}

// Leaving writes the settings at once, so a folder that cannot be written is told to the player
// here rather than only on the terminal at exit.
void SoundOptionsUseCase::back() {
    // stop() goes first because onStop is what copies the members into SoundSettings; a save
    // before it would write the old values.
    stop();
    // Read before save() so that a change in the counter can be put down to this save. If the save
    // fails, 3 before and 4 after picks showFailureBox, while 3 and 3 picks showFailure.
    const int kept = getGameFileStore().keptFailures;
    reportUnsaved(SoundSettings::getSingletonPtr()->save(), kept);
}

void SoundOptionsUseCase::reportUnsaved(bool saved, int keptBefore) {
    // A write the store kept in logs/errors.txt is told in the box without a second entry.
    if (!saved)
        (getGameFileStore().keptFailures != keptBefore ? ConfirmDialogUseCase::showFailureBox : ConfirmDialogUseCase::showFailure)(
            "SAVE ERROR", "The sound settings were not saved", getGameFileStore().lastError, nullptr, 0);
}

void SoundOptionsUseCase::setSoundProvider(const std::string& name) {
    if (VykSound::SoundSubsystem* subsystem = soundSubsystem())
        subsystem->setProvider(name);
}

void SoundOptionsUseCase::showProvider() {
    FrontEnd::sendText(this, 0, kProviderString, _providerName);
}

// High and low are separate values on the layout, so both are sent each time: 1 and 0 for high, 0
// and 1 for low. Sending just one could leave both shown as chosen.
void SoundOptionsUseCase::showQuality() {
    FrontEnd::sendValue(this, 0, kSetQualityHigh, _highQuality ? 1.0f : 0.0f);
    FrontEnd::sendValue(this, 0, kSetQualityLow, _highQuality ? 0.0f : 1.0f);
}

void SoundOptionsUseCase::_refreshScreen() {
    SoundSettings* settings = SoundSettings::getSingletonPtr();
    _providerNames.clear();
    _providerName = settings->provider;
    // The stored provider is requested first and the name is then read back from the subsystem, so
    // the screen shows the one in use should the two differ. With no subsystem the stored name is
    // shown and the list stays empty, which makes the next and previous buttons do nothing.
    setSoundProvider(_providerName);
    if (VykSound::SoundSubsystem* subsystem = soundSubsystem()) {
        for (int i = 0; i < subsystem->getProviderCount(); ++i)
            _providerNames.push_back(subsystem->getProviderName(i));
        _providerName = subsystem->getCurrentProviderName();
    }
    showProvider();

    _masterVolume = settings->masterVolume;
    _effectsVolume = settings->fxVolume;
    _interfaceVolume = settings->uiVolume;
    _musicVolume = settings->musicVolume;
    setSoundChannelVolume(kEffectsChannel, _effectsVolume);
    setSoundChannelVolume(kInterfaceChannel, _interfaceVolume);
    setSoundChannelVolume(kMusicChannel, _musicVolume);
    setSoundMasterVolume(_masterVolume);
    // Members hold 0 to 1 and the sliders 0 to 100: a stored 0.75 is sent as 75, and sliderVolume
    // turns 75 back into 0.75.
    FrontEnd::sendValue(this, 0, kSetMasterVolume, _masterVolume * 100.0f);
    FrontEnd::sendValue(this, 0, kSetFxVolume, _effectsVolume * 100.0f);
    FrontEnd::sendValue(this, 0, kSetUiVolume, _interfaceVolume * 100.0f);
    FrontEnd::sendValue(this, 0, kSetMusicVolume, _musicVolume * 100.0f);

    _musicWhileDriving = settings->drivingMusic;
    FrontEnd::sendValue(this, 0, kToggleMusicWhileDriving, _musicWhileDriving ? 1.0f : 0.0f);

    _highQuality = settings->highQuality;
    if (_highQuality)
        settings->startEngineSound();
    else
        settings->stopEngineSound();
    showQuality();
}

// Steps forward through the list and wraps: with A, B and C, C leads to A. A name that is not in
// the list counts as the first entry, so the step goes to the second, or to the only one there is.
void SoundOptionsUseCase::_nextProvider() {
    if (_providerNames.empty())
        return;
    const auto found = std::find(_providerNames.begin(), _providerNames.end(), _providerName);
    if (found == _providerNames.end())
        _providerName = _providerNames.size() > 1 ? _providerNames[1] : _providerNames.front();
    else
        _providerName = std::next(found) == _providerNames.end() ? _providerNames.front() : *std::next(found);
    setSoundProvider(_providerName);
    showProvider();
}

// Steps back and wraps from the first entry to the last. A name that is not in the list also goes
// to the last. The test for begin() has to come before std::prev, since stepping back from begin()
// is undefined.
void SoundOptionsUseCase::_previousProvider() {
    if (_providerNames.empty())
        return;
    const auto found = std::find(_providerNames.begin(), _providerNames.end(), _providerName);
    if (found == _providerNames.end() || found == _providerNames.begin())
        _providerName = _providerNames.back();
    else
        _providerName = *std::prev(found);
    setSoundProvider(_providerName);
    showProvider();
}

void SoundOptionsUseCase::_setHighQuality(bool on) {
    _highQuality = on;
    if (on)
        SoundSettings::getSingletonPtr()->startEngineSound();
    else
        SoundSettings::getSingletonPtr()->stopEngineSound();
    showQuality();
}

// Changes the member and the layout; SoundSettings gets the flag in _storeSettings.
void SoundOptionsUseCase::_toggleMusicWhileDriving() {
    _musicWhileDriving = !_musicWhileDriving;
    FrontEnd::sendValue(this, 0, kToggleMusicWhileDriving, _musicWhileDriving ? 1.0f : 0.0f);
}

// Finds the slider through the event being handled, so it is of use only inside a trigger handler.
// On false, volume is left as it was and the callers return without touching their member.
bool SoundOptionsUseCase::sliderVolume(float& volume) {
    VykUi::TriggerEvent* event = getCurrentTriggerEvent();
    auto* slider = event != nullptr ? dynamic_cast<VykUi::Slider*>(event->getWidget()) : nullptr;
    if (slider == nullptr)
        return false;
    volume = slider->getValue() * 0.01f;
    return true;
}

void SoundOptionsUseCase::_masterVolumeChanged() {
    float v = 0.0f;
    if (!sliderVolume(v))
        return;
    _masterVolume = v;
    setSoundMasterVolume(v);
}

void SoundOptionsUseCase::_effectsVolumeChanged() {
    float v = 0.0f;
    if (!sliderVolume(v))
        return;
    _effectsVolume = v;
    setSoundChannelVolume(kEffectsChannel, v);
    // The engine sound gets the effects volume through its own hook besides the channel, and only
    // while the settings have high quality on.
    if (SoundSettings::getSingletonPtr()->highQuality)
        getEngineSoundHooks().setMasterVolume(v);
    setSoundMasterVolume(_masterVolume);
}

void SoundOptionsUseCase::_interfaceVolumeChanged() {
    float v = 0.0f;
    if (!sliderVolume(v))
        return;
    _interfaceVolume = v;
    setSoundChannelVolume(kInterfaceChannel, v);
    setSoundMasterVolume(_masterVolume);
}

void SoundOptionsUseCase::_musicVolumeChanged() {
    float v = 0.0f;
    if (!sliderVolume(v))
        return;
    _musicVolume = v;
    setSoundChannelVolume(kMusicChannel, v);
    setSoundMasterVolume(_masterVolume);
}

void SoundOptionsUseCase::_storeSettings() {
    SoundSettings* settings = SoundSettings::getSingletonPtr();
    setSoundProvider(_providerName);
    settings->setProvider(_providerName);
    // Takes the final slider positions rather than relying on an event for each movement. A slider
    // that is not found leaves its member at the last known value.
    if (VykUi::Widget* screen = getScreen(0)) {
        const std::pair<const char*, float*> sliders[] = {{kMasterSlider, &_masterVolume},
                                                          {kEffectsSlider, &_effectsVolume},
                                                          {kInterfaceSlider, &_interfaceVolume},
                                                          {kMusicSlider, &_musicVolume}};
        for (const auto& [name, member] : sliders)
            if (auto* slider = dynamic_cast<VykUi::Slider*>(screen->findWidget(name, false)))
                *member = slider->getValue() * 0.01f;
    }
    // The positions just read may differ from what the subsystem last got, so all four volumes are
    // sent again.
    setSoundMasterVolume(_masterVolume);
    setSoundChannelVolume(kEffectsChannel, _effectsVolume);
    setSoundChannelVolume(kInterfaceChannel, _interfaceVolume);
    setSoundChannelVolume(kMusicChannel, _musicVolume);

    settings->masterVolume = _masterVolume;
    settings->setEngineSoundVolume(_effectsVolume);  // a running synthesizer takes effects x master
    settings->uiVolume = _interfaceVolume;
    settings->musicVolume = _musicVolume;
    settings->drivingMusic = _musicWhileDriving;
    if (_highQuality)
        settings->startEngineSound();
    else
        settings->stopEngineSound();
}

void SoundOptionsUseCase::_restoreDefaults() {
    const int kept = getGameFileStore().keptFailures;
    reportUnsaved(SoundSettings::getSingletonPtr()->restoreDefaults(), kept);
    // Without this refresh the members would keep the old values, and onStop would write them over
    // the defaults.
    _refreshScreen();
}

} // namespace VykVORNX
