// The options menu, the game options and the sound options on the shipped layouts: what each
// shows, what it changes at once, and what reaches the settings and their files when it stops.

#include "option_screens_test_support.h"
#include "support/file_size_limit.h"

#include "content/game_settings.h"
#include "content/multiplayer_settings.h"
#include "content/single_player_settings.h"
#include "content/sound_settings.h"
#include "input/player/player.h"
#include "media/sound_subsystem.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "screens/frontend/game_options_use_case.h"
#include "screens/frontend/options_menu_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "screens/frontend/sound_options_use_case.h"
#include "ui/widgets/check_box.h"
#include "ui/widgets/edit_box.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/text_line.h"
#include "core/error.h"
#include "core/events/trigger_event_subscriber.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <vector>

using VykApplication::UseCase;
using VykVORNX::ConfirmDialogUseCase;
using VykVORNX::GameOptionsUseCase;
using VykVORNX::GameSettings;
using VykVORNX::OptionsMenuUseCase;
using VykVORNX::SinglePlayerSettings;
using VykVORNX::SoundOptionsUseCase;
using VykVORNX::SoundSettings;

namespace {

constexpr int kEscapeKey = 0;  // keyboard channel of Escape
constexpr int kLetterZKey = 11 + 25;  // of Z (A is 11)

// A sound subsystem with named providers (kept in name order) that records the volumes set.
class FakeSound : public VykSound::SoundSubsystem {
public:
    // Registers the object as the sound singleton, so creating one is enough for the screens to
    // find it. The names stay in the order given: the caller passes them sorted and passes at
    // least one, because setProvider falls back to the first.
    explicit FakeSound(std::vector<std::string> providers) : _providers(std::move(providers)) { _setSingletonPtr(this); }
    void update(bool) override {}
    std::string getLastError() override { return ""; }
    // Stores the volume in the base class's field instead of driving a device, and the tests read
    // it back through getMasterVolume.
    void setMasterVolume(float volume) override { _masterVolume = volume; }
    void playOneShot(const std::string&, float) override {}
    void initialize() override {}
    void shutdown() override {}
    VykSound::Sound* createSound(const std::string&, int, bool) override { return nullptr; }
    void destroySound(VykSound::Sound*) override {}
    void stopAll() override {}
    void pauseAll() override {}
    void pausePlaying(std::list<VykSound::Sound*>&) override {}
    void resumeSounds(std::list<VykSound::Sound*>&) override {}
    int getProviderCount() const override { return int(_providers.size()); }
    std::string getProviderName(int index) const override { return _providers[std::size_t(index)]; }
    std::string getCurrentProviderName() const override { return _current; }
    // Exact match on the name. The result is an index that getProviderName accepts, or -1 for a
    // name that is not in the list.
    int findProvider(const std::string& name) const override {
        for (std::size_t i = 0; i < _providers.size(); ++i)
            if (_providers[i] == name)
                return int(i);
        return -1;
    }
    // An unknown name selects the first provider and still reports success. With Alpha, Beta and
    // Gamma, asking for "Vanished" finds -1, which becomes index 0, so the current provider is
    // Alpha.
    bool setProvider(const std::string& name) override {
        const int index = findProvider(name);
        _current = _providers[std::size_t(index < 0 ? 0 : index)];
        return true;
    }

private:
    std::vector<std::string> _providers;
    // Empty until the first setProvider, so a provider name read from here proves that a screen
    // selected one.
    std::string _current;
};

// The engine-sound synthesizer as the switch sees it: whether it may start, what it was told.
struct FakeSynthesizer {
    bool canStart = true;
    bool running = false;
    std::vector<float> levels;
    int shutdowns = 0;
    // The hooks keep a pointer to this object, so it must outlive their use. As a fixture member
    // it does: ScreenTest::TearDown replaces the hooks before the fixture is destroyed. Hooks
    // other than these three stay as SetUp left them.
    void install() {
        VykVORNX::EngineSoundHooks& hooks = VykVORNX::getEngineSoundHooks();
        // An assignment used as the result: with canStart false the caller is told of the failure
        // and running stays false as well.
        hooks.initialize = [this] { return running = canStart; };
        // The comma runs both parts and returns the second. The count is raised before it is
        // compared, so the first call already gives 1 > 0 and reports success.
        hooks.shutdown = [this] { return running = false, ++shutdowns > 0; };
        hooks.setMasterVolume = [this](float level) { return levels.push_back(level), true; };
    }
};

class OptionScreens : public VykFrontEndTest::ScreenTest {
protected:
    // The shipped defaults profile under another display name.
    static std::string profileText(const std::string& name) {
        // Read from the run directory, not from the test's folder, so the text is the shipped one
        // whatever a test has written before.
        std::string text = VykFilesTest::readBytes(std::filesystem::path(VYK_RUN_DIR) / "userdata" / "settings.cfg");
        const std::string shipped = "DisplayName = \"Player\";";
        // The shipped line has to match character for character. If it is not found, replace
        // throws std::out_of_range, so a changed default profile stops the test instead of passing
        // unnoticed.
        return text.replace(text.find(shipped), shipped.size(), "DisplayName = \"" + name + "\";");
    }
    // An unchecked box and a null widget both read as 0.0, so 1.0 is the value that proves the box
    // is there. That is why the On and Off boxes of a setting are best checked as a pair.
    float checkValue(UseCase* owner, const std::string& button) {
        auto* box = widget<VykUi::CheckBox>(owner, button);
        return box && box->isChecked() ? 1.0f : 0.0f;
    }
};

} // namespace

// ---- options menu

TEST_F(OptionScreens, OptionsMenuOpensEachSettingsScreenAndShowsItselfWhenItStops) {
    OptionsMenuUseCase* menu = OptionsMenuUseCase::getInstance();
    EXPECT_EQ(OptionsMenuUseCase::getInstance(), menu);
    menu->start();
    ASSERT_TRUE(menu->getScreen(0) && menu->getScreen(0)->isVisible());

    // The events are passed straight to the menu, without a click. The opened screen goes on top
    // and the menu hides its own window, which has to be visible again once the opened screen is
    // left.
    menu->handleEvent(OptionsMenuUseCase::kGameSettings);
    EXPECT_EQ(top(), GameOptionsUseCase::getInstance());
    EXPECT_FALSE(menu->getScreen(0)->isVisible());
    key(kEscapeKey);  // the game options' BACK
    EXPECT_EQ(top(), menu);
    EXPECT_TRUE(menu->getScreen(0)->isVisible());

    menu->handleEvent(OptionsMenuUseCase::kControllerSettings);
    EXPECT_TRUE(menu->isControllerSetupDone());
    // This screen and the video options are recognised by their names, so the test does not depend
    // on their classes.
    EXPECT_EQ(top()->getName(), "InputConfigurationUseCase");
    key(kEscapeKey);
    EXPECT_EQ(top(), menu);
    menu->handleEvent(OptionsMenuUseCase::kVideoSettings);
    EXPECT_EQ(top()->getName(), "VideoOptionsUseCase");
    key(kEscapeKey);
    EXPECT_EQ(top(), menu);
    EXPECT_TRUE(menu->getScreen(0)->isVisible());

    // Zero is the id that layoutNames also counts as an unknown name. Neither this event nor a
    // reshow may open or close anything.
    menu->handleEvent(0);  // an unregistered trigger name
    menu->handleEvent(OptionsMenuUseCase::kReshow);
    EXPECT_EQ(top(), menu);
}

TEST_F(OptionScreens, LeavingTheOptionsMenuAppliesTheProfileAgain) {
    VykVORNX::Player* player = VykVORNX::Player::createSingleton();
    // The player has to exist before the profile is written. Its name is then still "Empty", so
    // "Ann" can arrive only through the menu that is started and left below.
    ASSERT_EQ(player->getName(), "Empty") << "no profile yet";
    writeFile("userdata/profile/settings.cfg", profileText("Ann"));
    OptionsMenuUseCase* menu = OptionsMenuUseCase::getInstance();
    menu->start();
    key(kEscapeKey);
    EXPECT_TRUE(menu->isStopped());
    EXPECT_EQ(player->getName(), "Ann");
}

// ---- game options

TEST_F(OptionScreens, GameOptionsShowTheSettingsAndStoreTheEditsWhenTheyStop) {
    // The name and the slip page are given known values while the gauges are left alone, so the
    // checks below cover both changed settings and an untouched one.
    SinglePlayerSettings::getSingletonPtr()->setPlayerName("Rex");
    GameSettings::getSingletonPtr()->showSlip = false;
    GameOptionsUseCase* screen = GameOptionsUseCase::getInstance();
    screen->start();
    auto* name = widget<VykUi::EditBox>(screen, "Player_Name_Editbox");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getText(), "Rex");
    EXPECT_EQ(checkValue(screen, "SlipOn"), 0.0f);
    EXPECT_EQ(checkValue(screen, "SlipOff"), 1.0f);
    EXPECT_EQ(checkValue(screen, "GaugesOn"), 1.0f);
    // The screen opens typing into the name: the first key lands there, not on nothing.
    EXPECT_TRUE(name->hasFocus());
    EXPECT_TRUE(name->isEditing());
    // The key goes through the root window to the focused widget, as real input would. The letter
    // is added after the existing text and in lower case, so "Rex" becomes "Rexz".
    key(kLetterZKey);
    EXPECT_EQ(name->getText(), "Rexz");

    screen->handleEvent(GameOptionsUseCase::kGaugesOff);
    screen->handleEvent(GameOptionsUseCase::kProgressOff);
    screen->handleEvent(GameOptionsUseCase::kSlipOn);
    // The two boxes of a pair are separate widgets, so switching the gauges off must clear one and
    // check the other.
    EXPECT_EQ(checkValue(screen, "GaugesOn"), 0.0f);
    EXPECT_EQ(checkValue(screen, "GaugesOff"), 1.0f);
    EXPECT_TRUE(GameSettings::getSingletonPtr()->showProgress) << "nothing is stored before the stop";
    name->setText("Ria");
    // Finishing the edit in the box is not a store: the settings keep "Rex" until the screen
    // stops.
    screen->handleEvent(GameOptionsUseCase::kPlayerNameActivate);
    EXPECT_EQ(SinglePlayerSettings::getSingletonPtr()->getPlayerName(), "Rex") << "the name is taken at the stop";

    key(kEscapeKey);
    EXPECT_TRUE(screen->isStopped());
    const GameSettings& game = *GameSettings::getSingletonPtr();
    EXPECT_FALSE(game.showGauge);
    EXPECT_TRUE(game.showSlip);
    EXPECT_FALSE(game.showProgress);
    // The pages that were not edited must come through the stop unchanged, which shows that
    // storing the edits does not reset the rest.
    EXPECT_TRUE(game.showBackup && game.showTree && game.showHelp);
    EXPECT_EQ(SinglePlayerSettings::getSingletonPtr()->getPlayerName(), "Ria");
    EXPECT_NE(readUserFile("Settings", "SinglePlayer.set").find("Ria"), std::string::npos);
    EXPECT_NE(readUserFile("Settings", "Game.set").find("<SHOWGAUGE>0</SHOWGAUGE>"), std::string::npos)
        << "written as the screen is left, where a failure can be told";
    // A successful save must leave no dialog open. It passes both when no dialog was ever created
    // and when one exists but is inactive.
    EXPECT_EQ(ConfirmDialogUseCase::findInstance() != nullptr && ConfirmDialogUseCase::findInstance()->isActive(), false);
}

// Game Options left where the settings cannot be written lost the changed name and Gauges Off
// with nothing on screen (Sound and Controllers showed SAVE ERROR in the same run). On a full
// disk (files may not grow past 16 bytes) and with a file standing where the Settings folder
// goes, leaving shows SAVE ERROR with the system's cause; the changes stay in effect.
TEST_F(OptionScreens, GameOptionsThatCannotBeSavedShowSaveErrorWithTheCause) {
    GameOptionsUseCase* screen = GameOptionsUseCase::getInstance();
    // Runs one visit to the screen and returns what the dialog said as "title / message: reason",
    // or a fixed text when no dialog is open. The text is put together before the dialog is
    // confirmed, so it does not depend on what the dialog holds afterwards.
    const auto leaveWithGaugesOff = [&] {
        screen->start();
        screen->handleEvent(GameOptionsUseCase::kGaugesOff);
        screen->handleEvent(GameOptionsUseCase::kBack);
        ConfirmDialogUseCase* dialog = ConfirmDialogUseCase::findInstance();
        if (dialog == nullptr || !dialog->isActive())
            return std::string("nothing on screen");
        const std::string told = dialog->getTitle() + " / " + dialog->getMessage() + ": " + dialog->getReason();
        dialog->handleEvent(ConfirmDialogUseCase::kConfirm);
        return told;
    };
    writeFile("Userdata/Settings", "not a folder");
    const std::string told = leaveWithGaugesOff();
    // Searching backwards from position 0 can match only at the very start, so the result is 0
    // when the text begins with this prefix and npos otherwise.
    EXPECT_EQ(told.rfind("SAVE ERROR / The game settings were not saved: ", 0), 0u) << told;
    // The prefix ends just before the reason, so a longer text means that some reason followed it.
    EXPECT_GT(told.size(), std::string("SAVE ERROR / The game settings were not saved: ").size()) << "no cause";
    EXPECT_TRUE(screen->isStopped());
    EXPECT_FALSE(GameSettings::getSingletonPtr()->showGauge) << "the change stays in effect for the run";

    // The blocking file has to go first. Otherwise the next save would fail because of it and the
    // size limit would never be the cause shown.
    std::filesystem::remove(_folder.path() / "Userdata" / "Settings");
    const std::string fullDisk = std::string(": ") + std::strerror(EFBIG);
    // The limited run reports through the callback's result, so both conditions are folded into
    // one bool, and true has to come back as 1. The second condition looks for the system's own
    // text for EFBIG after the colon.
    EXPECT_EQ(VykTest::runWithFileSizeLimit(16, [&] {
                  const std::string told = leaveWithGaugesOff();
                  return told.rfind("SAVE ERROR / The game settings were not saved: ", 0) == 0 &&
                         told.find(fullDisk) != std::string::npos;
              }),
              1);
}

TEST_F(OptionScreens, GameOptionsStopSavesWithoutDroppingTheSeasonBeingSetUp) {
    SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr();
    ASSERT_TRUE(settings->setVehicleClass(3));
    settings->setTrack("Unsaved Track");
    GameOptionsUseCase* screen = GameOptionsUseCase::getInstance();
    screen->start();
    screen->handleEvent(GameOptionsUseCase::kBack);
    // Compared by address. A save that released the settings and made them anew would lose the
    // class and the track, and the pointer used in the next checks would no longer be valid.
    EXPECT_EQ(SinglePlayerSettings::findSingletonPtr(), settings) << "saved, not released";
    EXPECT_EQ(settings->getVehicleClass(), 3);
    EXPECT_EQ(settings->getTrack(), "Unsaved Track");
    EXPECT_NE(readUserFile("Settings", "SinglePlayer.set").find("Unsaved Track"), std::string::npos);
}

TEST_F(OptionScreens, GameOptionsKeepTheSinglePlayerNameDuringAnOnlineSession) {
    SinglePlayerSettings::getSingletonPtr()->setPlayerName("Offline Name");
    VykVORNX::MultiplayerSettings* online = VykVORNX::MultiplayerSettings::getSingletonPtr();
    // The two names differ so that a mix-up shows in either direction: the online name appearing
    // in the edit box, or being stored as the single player name at the stop.
    online->playerName = "Online Name";
    online->sessionActive = true;
    GameOptionsUseCase* screen = GameOptionsUseCase::getInstance();
    screen->start();
    EXPECT_EQ(widget<VykUi::EditBox>(screen, "Player_Name_Editbox")->getText(), "Offline Name");
    screen->handleEvent(GameOptionsUseCase::kBack);
    // The session is ended before the name is read, so the check sees the stored name without an
    // online session in play.
    online->sessionActive = false;
    EXPECT_EQ(SinglePlayerSettings::getSingletonPtr()->getPlayerName(), "Offline Name");
    EXPECT_TRUE(VykVORNX::MultiplayerSettings::getSingletonPtr()->sessionActive == false);
}

TEST_F(OptionScreens, GameOptionsDefaultTakesTheDefaultsProfileNameOrYouAndEveryPage) {
    // The pass without a defaults profile has to come first, because the file written for the
    // second pass stays in the test's folder. The first pass expects "YOU", the second "Default
    // Driver".
    for (const bool withDefaults : {false, true}) {
        SCOPED_TRACE(withDefaults);
        if (withDefaults)
            writeFile("userdata/settings.cfg", profileText("Default Driver"));
        GameSettings* game = GameSettings::getSingletonPtr();
        game->showTree = game->showHelp = false;
        // A value away from the pages that DEFAULT switches on. It must still be 0.25 afterwards,
        // so DEFAULT may not reset the whole settings object.
        game->ffStrength = 0.25f;
        GameOptionsUseCase* screen = GameOptionsUseCase::getInstance();
        screen->start();
        widget<VykUi::EditBox>(screen, "Player_Name_Editbox")->setText("Typed");
        screen->handleEvent(GameOptionsUseCase::kDefault);
        const std::string expected = withDefaults ? "Default Driver" : "YOU";
        EXPECT_EQ(widget<VykUi::EditBox>(screen, "Player_Name_Editbox")->getText(), expected);
        // Unlike a typed name, which waits for the stop, the default name is in the settings while
        // the screen is still open.
        EXPECT_EQ(SinglePlayerSettings::getSingletonPtr()->getPlayerName(), expected);
        EXPECT_TRUE(game->showTree && game->showHelp);
        EXPECT_EQ(checkValue(screen, "TreeOn"), 1.0f);
        EXPECT_FLOAT_EQ(game->ffStrength, 0.25f);
        screen->handleEvent(GameOptionsUseCase::kBack);
        // Deleted after it has stopped, so the second pass gets a new screen from getInstance and
        // nothing from the first pass carries over.
        delete screen;
    }
}

// ---- sound options

class SoundOptions : public OptionScreens {
protected:
    void SetUp() override {
        // The base class empties the engine sound hooks, so the fake synthesizer has to be
        // installed after it, or its hooks would be wiped.
        OptionScreens::SetUp();
        synth.install();
    }
    void TearDown() override {
        // The fake sound is destroyed before the base class releases the screens, so a screen's
        // destructor must not rely on it.
        _sound.reset();
        OptionScreens::TearDown();
    }
    VykUi::Slider* slider(UseCase* screen, const char* name) { return widget<VykUi::Slider>(screen, name); }
    std::unique_ptr<FakeSound> _sound = std::make_unique<FakeSound>(std::vector<std::string>{"Alpha", "Beta", "Gamma"});
    FakeSynthesizer synth;
};

TEST_F(SoundOptions, StartShowsTheSettingsAndAStoredProviderThatIsGoneShowsTheFirst) {
    SoundSettings* settings = SoundSettings::getSingletonPtr();
    settings->provider = "Vanished";
    // Each volume has its own value, so a slider or channel wired to the wrong setting shows up.
    // Sliders run on a scale of 100, so 0.125 reads 12.5. The volume checks tie channel 0 to the
    // interface, 1 to the music and 2 to the effects.
    settings->masterVolume = 0.5f;
    settings->fxVolume = 0.25f;
    settings->uiVolume = 0.75f;
    settings->musicVolume = 0.125f;
    settings->drivingMusic = true;
    SoundOptionsUseCase* screen = SoundOptionsUseCase::getInstance();
    screen->start();
    EXPECT_EQ(screen->getProviderName(), "Alpha");
    EXPECT_EQ(widget<VykUi::TextLine>(screen, "Provider")->getText(), "Alpha");
    EXPECT_FLOAT_EQ(slider(screen, "Master_Volume_Slider")->getValue(), 50.0f);
    EXPECT_FLOAT_EQ(slider(screen, "SoundFX_Volume_Slider")->getValue(), 25.0f);
    EXPECT_FLOAT_EQ(slider(screen, "Interface_Volume_Slider")->getValue(), 75.0f);
    EXPECT_FLOAT_EQ(slider(screen, "Music_Volume_Slider")->getValue(), 12.5f);
    EXPECT_FLOAT_EQ(_sound->getMasterVolume(), 0.5f);
    EXPECT_FLOAT_EQ(_sound->getVolume(0), 0.75f);
    EXPECT_FLOAT_EQ(_sound->getVolume(1), 0.125f);
    EXPECT_FLOAT_EQ(_sound->getVolume(2), 0.25f);
    EXPECT_EQ(checkValue(screen, "MusicWhileDriving"), 1.0f);
    EXPECT_EQ(checkValue(screen, "QualityHigh"), 1.0f);
    EXPECT_TRUE(synth.running);
    screen->handleEvent(SoundOptionsUseCase::kBack);
    EXPECT_EQ(settings->provider, "Alpha") << "the shown provider is stored at the next stop";
}

TEST_F(SoundOptions, ProviderStepsWrapAroundTheNameOrder) {
    SoundOptionsUseCase* screen = SoundOptionsUseCase::getInstance();
    screen->start();
    struct Step { SoundOptionsUseCase::Events event; const char* expected; };
    // The walk begins at Alpha, index 0. One step back wraps to Gamma, one step forward wraps to
    // Alpha again, then Beta, Gamma, Alpha, and a last step back gives Gamma, so both ends are
    // crossed in both directions.
    const Step steps[] = {{SoundOptionsUseCase::kProviderBack, "Gamma"}, {SoundOptionsUseCase::kProviderNext, "Alpha"},
                          {SoundOptionsUseCase::kProviderNext, "Beta"},  {SoundOptionsUseCase::kProviderNext, "Gamma"},
                          {SoundOptionsUseCase::kProviderNext, "Alpha"}, {SoundOptionsUseCase::kProviderBack, "Gamma"}};
    for (const Step& step : steps) {
        screen->handleEvent(step.event);
        EXPECT_EQ(screen->getProviderName(), step.expected);
        EXPECT_EQ(_sound->getCurrentProviderName(), step.expected) << "selected at once";
    }
}

TEST_F(SoundOptions, SlidersChangeTheSoundAtOnceAndTheSettingsAtTheStop) {
    SoundOptionsUseCase* screen = SoundOptionsUseCase::getInstance();
    screen->start();
    // Drops the levels sent while the screen started, so the count below covers the slider changes
    // alone.
    synth.levels.clear();
    VykUi::Slider* master = slider(screen, "Master_Volume_Slider");
    VykUi::Slider* effects = slider(screen, "SoundFX_Volume_Slider");
    VykUi::Slider* music = slider(screen, "Music_Volume_Slider");
    master->setValue(40.0f);
    // The slider is passed along as the source of the event. Its 40 out of 100 becomes a volume of
    // 0.4.
    raise(screen, SoundOptionsUseCase::kMasterVolumeChanged, master);
    effects->setValue(50.0f);
    raise(screen, SoundOptionsUseCase::kFxVolumeSet, effects);
    music->setValue(30.0f);
    raise(screen, SoundOptionsUseCase::kMusicVolumeChanged, music);
    EXPECT_FLOAT_EQ(_sound->getMasterVolume(), 0.4f);
    EXPECT_FLOAT_EQ(_sound->getVolume(2), 0.5f);
    EXPECT_FLOAT_EQ(_sound->getVolume(1), 0.3f);
    // Three sliders moved but one level arrived: moving the master or the music slider does not
    // reach the synthesizer while the screen is open.
    ASSERT_EQ(synth.levels.size(), 1u);
    EXPECT_FLOAT_EQ(synth.levels[0], 0.5f) << "the effects slider alone while the screen is open";
    EXPECT_FLOAT_EQ(SoundSettings::getSingletonPtr()->masterVolume, 1.0f);

    screen->handleEvent(SoundOptionsUseCase::kMusicWhileDriving);
    key(kEscapeKey);
    const SoundSettings& settings = *SoundSettings::getSingletonPtr();
    EXPECT_FLOAT_EQ(settings.masterVolume, 0.4f);
    EXPECT_FLOAT_EQ(settings.fxVolume, 0.5f);
    EXPECT_FLOAT_EQ(settings.musicVolume, 0.3f);
    EXPECT_TRUE(settings.drivingMusic);
    // Effects at 0.5 times master at 0.4 gives 0.2.
    EXPECT_FLOAT_EQ(synth.levels.back(), 0.2f) << "effects x master once the screen stops";
    // Leaving writes them at once, so a failure to write can be told on the screen.
    const std::string written = VykFilesTest::readBytes(userFile("Settings", "Sound.set"));
    EXPECT_NE(written.find("<MASTERVOLUME>0.4</MASTERVOLUME>"), std::string::npos) << written;
    EXPECT_NE(written.find("<DRIVINGMUSIC>"), std::string::npos) << written;
}

TEST_F(SoundOptions, DefaultWritesSoundSetAtOnceAndShowsTheDefaults) {
    SoundSettings* settings = SoundSettings::getSingletonPtr();
    // These values differ from the defaults checked below, so each of those checks can pass only
    // if DEFAULT really changed the value.
    settings->provider = "Beta";
    settings->masterVolume = 0.1f;
    settings->highQuality = false;
    settings->drivingMusic = true;
    SoundOptionsUseCase* screen = SoundOptionsUseCase::getInstance();
    screen->start();
    EXPECT_EQ(screen->getProviderName(), "Beta");
    EXPECT_EQ(checkValue(screen, "QualityLow"), 1.0f);
    screen->handleEvent(SoundOptionsUseCase::kDefault);
    EXPECT_EQ(screen->getProviderName(), "Alpha");
    EXPECT_FLOAT_EQ(slider(screen, "Master_Volume_Slider")->getValue(), 100.0f);
    EXPECT_EQ(checkValue(screen, "QualityHigh"), 1.0f);
    EXPECT_EQ(checkValue(screen, "MusicWhileDriving"), 0.0f);
    // Read while the screen is still open, so the file must come from DEFAULT itself and not from
    // the save at the stop.
    const std::string written = readUserFile("Settings", "Sound.set");
    EXPECT_NE(written.find("<MASTERVOLUME>1</MASTERVOLUME>"), std::string::npos) << written;
    EXPECT_NE(written.find("<DRIVINGMUSIC>0</DRIVINGMUSIC>"), std::string::npos) << written;
}

TEST_F(SoundOptions, HighQualityThatCannotStartIsShownButStoredAsLow) {
    synth.canStart = false;
    SoundOptionsUseCase* screen = SoundOptionsUseCase::getInstance();
    SoundSettings::getSingletonPtr()->highQuality = false;
    screen->start();
    screen->handleEvent(SoundOptionsUseCase::kQualityHigh);
    EXPECT_TRUE(screen->isHighQuality());
    EXPECT_EQ(checkValue(screen, "QualityHigh"), 1.0f);
    // The failed start is recorded in the settings at once, while the screen goes on showing the
    // player's choice until it is started again.
    EXPECT_FALSE(SoundSettings::getSingletonPtr()->highQuality);
    screen->handleEvent(SoundOptionsUseCase::kBack);
    screen->start();
    EXPECT_EQ(checkValue(screen, "QualityLow"), 1.0f) << "the next start shows low quality";
    screen->handleEvent(SoundOptionsUseCase::kQualityLow);
    EXPECT_EQ(synth.shutdowns, 0) << "a synthesizer that never ran is not shut down";
}

// Every name the option layouts raise or listen to is one their screen registered, so no button
// or value is silently dead.
TEST_F(OptionScreens, EveryOptionLayoutBuildsWithOnlyNamesItsScreenKnows) {
    struct Layout {
        const char* path;
        UseCase* controller;
        std::size_t names;  // every trigger and domain name the screen registers
    };
    const Layout layouts[] = {
        {"Data\\Screens\\OptionsMenu.sdf", OptionsMenuUseCase::getInstance(), 5},
        {"Data\\Screens\\GameSettings.sdf", GameOptionsUseCase::getInstance(), 15 + 13},
        {"Data\\Screens\\SoundSettings.sdf", SoundOptionsUseCase::getInstance(), 15 + 8},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.path);
        const VykFrontEndTest::LayoutNames names = layoutNames(layout.path, layout.controller);
        // Known names are those the layout asked for and the controller answered with a nonzero
        // id. The expected count therefore has to be changed together with the layout and the
        // names its screen registers.
        EXPECT_EQ(names.known.size(), layout.names);
        EXPECT_EQ(names.unknown, std::vector<std::string>{});
    }
}

// Settings that cannot be written (a file stands where the Settings folder goes, which no user
// can write into) are told with the reason, both when the screen is left and on DEFAULT: the
// player once learnt of it only on the terminal at exit.
TEST_F(SoundOptions, SettingsThatCannotBeWrittenShowSaveErrorWithTheReason) {
    writeFile("Userdata/Settings", "not a folder");
    SoundOptionsUseCase* screen = SoundOptionsUseCase::getInstance();
    const auto told = [] {
        ConfirmDialogUseCase* dialog = ConfirmDialogUseCase::findInstance();
        return dialog != nullptr && dialog->isActive() ? dialog : nullptr;
    };
    // DEFAULT comes first because it does not leave the screen, while BACK does. The screen is
    // started only when it is not active, so the second pass can go on with the screen of the
    // first.
    for (const int event : {int(SoundOptionsUseCase::kDefault), int(SoundOptionsUseCase::kBack)}) {
        SCOPED_TRACE(event);
        if (!screen->isActive())
            screen->start();
        screen->handleEvent(event);
        ConfirmDialogUseCase* dialog = told();
        // Stops the test here, as the lines below use the pointer.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getTitle(), "SAVE ERROR");
        EXPECT_EQ(dialog->getMessage(), "The sound settings were not saved");
        EXPECT_FALSE(dialog->getReason().empty());
        // The dialog is confirmed in each pass, so the one found after BACK is not simply the one
        // left over from DEFAULT.
        dialog->handleEvent(ConfirmDialogUseCase::kConfirm);
    }
    EXPECT_FALSE(screen->isActive());
}
