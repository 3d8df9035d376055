// The audio options menu over a sound subsystem with three providers and a player with a
// profile: volume steps, providers without wrapping, and the reset, which needs the defaults
// profile and leaves everything as it was without one.

#include "option_screens_test_support.h"

#include "content/sound_settings.h"
#include "files/resources/profile_descriptor.h"
#include "input/player/player.h"
#include "media/sound_subsystem.h"
#include "screens/frontend/audio_options_menu_use_case.h"
#include "screens/frontend/confirm_dialog_use_case.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/text_line.h"

#include <filesystem>

using VykVORNX::AudioOptionsMenuUseCase;
using VykVORNX::Player;

namespace {

// Stands in for the real sound subsystem: volume and provider choice are the only state it keeps,
// and the other overrides do nothing, so a test can read back through getCurrentProviderName()
// what the menu chose.
class ThreeProviders : public VykSound::SoundSubsystem {
public:
    // Registers this object as the subsystem singleton, so it has to be constructed before a menu
    // looks the subsystem up.
    ThreeProviders() { _setSingletonPtr(this); }
    void update(bool) override {}
    std::string getLastError() override { return ""; }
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
    int getProviderCount() const override { return 3; }
    // The index is not checked: callers must stay within 0 to getProviderCount() - 1.
    std::string getProviderName(int index) const override { return kNames[index]; }
    std::string getCurrentProviderName() const override { return _current; }
    int findProvider(const std::string& name) const override {
        for (int i = 0; i < 3; ++i)
            if (name == kNames[i])
                return i;
        return -1;
    }
    bool setProvider(const std::string& name) override {
        // An unknown name falls back to the first provider: findProvider("Delta") gives -1, max(0,
        // -1) is 0, and "Alpha" is chosen.
        const std::string chosen = kNames[std::max(0, findProvider(name))];
        // Compared before _current is overwritten, since the result tells whether the provider
        // changed; choosing "Beta" twice returns true, then false.
        const bool changed = chosen != _current;
        _current = chosen;
        return changed;
    }
    static constexpr const char* kNames[] = {"Alpha", "Beta", "Gamma"};

private:
    std::string _current;
};

class AudioMenu : public VykFrontEndTest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The tests delete and replace files under userdata, so they work on a copy; the reset
        // test later restores its file from the untouched source. The recursive option is needed
        // to bring subfolders such as userdata/profile along.
        std::filesystem::copy(std::filesystem::path(VYK_RUN_DIR) / "userdata", _folder.path() / "userdata",
                              std::filesystem::copy_options::recursive);
        player = Player::createSingleton();
    }
    // A missing widget reads as "(none)", so the comparison fails with a readable message instead
    // of dereferencing null.
    std::string shown(const char* name) {
        auto* line = widget<VykUi::TextLine>(AudioOptionsMenuUseCase::getInstance(), name);
        return line ? line->getText() : "(none)";
    }
    // A reference into the live profile: tests read the menu's results through it and also plant
    // values with it. Valid only once SetUp has created the player.
    VykScript::ProfileSound& profileSound() { return player->getProfile()->getProfileData().sound; }

    // Being a fixture member, it is built before SetUp runs and anew for each test, so no provider
    // choice carries over.
    ThreeProviders sound;
    Player* player = nullptr;
};

} // namespace

TEST_F(AudioMenu, VolumesMoveInTenthsAndProvidersStopAtTheEnds) {
    // Shares round to the nearest tenth and clamp to 0 to 1: 0.34 falls to 0.3, 0.36 rises to 0.4,
    // 1.7 stops at 1.0.
    const std::pair<float, float> steps[] = {{0.34f, 0.3f}, {0.36f, 0.4f}, {1.7f, 1.0f}, {-0.2f, 0.0f}};
    for (const auto& [share, volume] : steps)
        EXPECT_FLOAT_EQ(AudioOptionsMenuUseCase::volumeStep(share), volume) << share;

    AudioOptionsMenuUseCase* menu = AudioOptionsMenuUseCase::getInstance();
    menu->start();
    EXPECT_EQ(shown("Provider"), "Alpha");
    VykUi::Slider* master = widget<VykUi::Slider>(menu, "MasterSlider");
    ASSERT_NE(master, nullptr);
    master->setValue(0.36f);
    raise(menu, AudioOptionsMenuUseCase::kMasterVolumeChanged, master);
    EXPECT_FLOAT_EQ(VykVORNX::SoundSettings::getSingletonPtr()->masterVolume, 0.4f);

    // One press more than needed: Alpha, Beta, Gamma, Gamma. With wrapping the third would land on
    // Alpha.
    for (int i = 0; i < 3; ++i)
        menu->handleEvent(AudioOptionsMenuUseCase::kNextProvider);
    EXPECT_EQ(shown("Provider"), "Gamma") << "no wrap past the last";
    EXPECT_EQ(sound.getCurrentProviderName(), "Gamma");
    EXPECT_EQ(profileSound().provider, "Gamma");
    // Two presses reach Alpha and two more must stay there; wrapping would end on Beta.
    for (int i = 0; i < 4; ++i)
        menu->handleEvent(AudioOptionsMenuUseCase::kPreviousProvider);
    EXPECT_EQ(shown("Provider"), "Alpha");
    menu->handleEvent(AudioOptionsMenuUseCase::kLowQuality);
    EXPECT_EQ(shown("Quality"), "Low Quality Sounds");
    EXPECT_FALSE(profileSound().highQuality);
    // Key 0 is Escape, which must stop the menu and also release its screen.
    key(0);
    EXPECT_TRUE(menu->isStopped());
    EXPECT_EQ(menu->getScreen(0), nullptr);
}

TEST_F(AudioMenu, ResetWithoutADefaultsProfileLeavesTheValues) {
    AudioOptionsMenuUseCase* menu = AudioOptionsMenuUseCase::getInstance();
    menu->start();
    // Differs from the default of 1.0 checked below, so a reset that went ahead would show.
    profileSound().masterVolume = 0.25f;
    std::filesystem::remove(_folder.path() / "userdata" / "settings.cfg");
    menu->handleEvent(AudioOptionsMenuUseCase::kResetDefaults);
    EXPECT_FLOAT_EQ(profileSound().masterVolume, 0.25f);

    // The file returns while the menu is still open, so the second reset has to look for it again.
    writeFile("userdata/settings.cfg",
              VykFilesTest::readBytes(std::filesystem::path(VYK_RUN_DIR) / "userdata" / "settings.cfg"));
    menu->handleEvent(AudioOptionsMenuUseCase::kResetDefaults);
    // These expected values come from the copied settings.cfg and must change together with it.
    EXPECT_FLOAT_EQ(profileSound().masterVolume, 1.0f);
    EXPECT_FLOAT_EQ(profileSound().uiVolume, 0.8f);
    EXPECT_FLOAT_EQ(profileSound().musicVolume, 0.5f);
    EXPECT_FLOAT_EQ(VykVORNX::SoundSettings::getSingletonPtr()->musicVolume, 0.5f);
    EXPECT_FALSE(profileSound().highQuality);
    EXPECT_EQ(shown("Quality"), "Low Quality Sounds");
}

// A profile that cannot be written (here its file is a folder; a full disk does the same) is
// told on screen with the reason, once a visit however many steps the sliders take.
TEST_F(AudioMenu, AProfileThatCannotBeWrittenIsToldOnceAVisit) {
    const std::filesystem::path profile = _folder.path() / "userdata" / "profile" / "settings.cfg";
    // The file has to go first, because a folder cannot be created over it.
    std::filesystem::remove(profile);
    std::filesystem::create_directory(profile);
    AudioOptionsMenuUseCase* menu = AudioOptionsMenuUseCase::getInstance();
    // The second visit proves that the told-once mark belongs to a visit and not to the menu's
    // lifetime.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        menu->start();
        menu->handleEvent(AudioOptionsMenuUseCase::kLowQuality);
        auto* dialog = VykVORNX::ConfirmDialogUseCase::findInstance();
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(top(), dialog);
        EXPECT_EQ(dialog->getTitle(), "SAVE ERROR");
        EXPECT_EQ(dialog->getMessage(), "The sound settings were not saved");
        EXPECT_NE(dialog->getReason().find("settings.cfg"), std::string::npos) << dialog->getReason();
        // Answered before the next step, as the later check that nothing was told needs the menu
        // back on top.
        dialog->handleEvent(VykVORNX::ConfirmDialogUseCase::kConfirm);
        ASSERT_EQ(top(), menu);
        menu->handleEvent(AudioOptionsMenuUseCase::kHighQuality);
        EXPECT_EQ(top(), menu) << "told once this visit";
        menu->stop();
    }
}
