#include "option_screens_test_support.h"

#include "content/game_file_store.h"
#include "core/error.h"
#include "core/events/trigger_event_subscriber.h"
#include "content/game_settings.h"
#include "content/multiplayer_settings.h"
#include "content/single_player_settings.h"
#include "content/sound_settings.h"
#include "content/video_settings.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "input/player/player.h"
#include "screens/frontend/screen_registry.h"
#include "ui/screendata/screen_descriptor.h"
#include "ui/widgets/input_event.h"
#include "ui/widgets/root_window.h"

namespace fs = std::filesystem;

namespace VykFrontEndTest {

namespace {

// The player and the settings a screen made. Released before the test's own file layer is made
// (every fixture takes its layer down), what another fixture's screens left is not saved into
// the test's folder, and the test starts from its own files and the defaults.
void releasePlayerAndSettings() {
    VykVORNX::Player::destroySingleton();
    VykVORNX::SinglePlayerSettings::destroySingleton();
    VykVORNX::MultiplayerSettings::destroySingleton();
    VykVORNX::GameSettings::releaseSingleton();
    VykVORNX::SoundSettings::releaseSingleton();
    VykVORNX::VideoSettings::releaseSingleton();
}

} // namespace

void ScreenTest::SetUp() {
    releasePlayerAndSettings();
    fs::create_directories(_folder.path() / "Data");
    fs::copy(fs::path(VYK_RUN_DIR) / "Data" / "Screens", _folder.path() / "Data" / "Screens",
             fs::copy_options::recursive);
    VykFile::FileSubsystem::createSingleton();
    VykFile::FileSubsystem* files = VykFile::FileSubsystem::getSingletonPtr();
    files->addRoot(_folder.path().string() + "\\Data");
    files->addRoot(_folder.path().string());
    auto* resources = VykResource::ResourceSubsystem::createSingleton();
    resources->registerLoader(&VykResource::getScreenDescriptor, "sdf");
    resources->registerLoader(&VykResource::ResourceSubsystem::getProfileList, "cfg");
    VykVORNX::GameFileStore::resetInstance();
    VykVORNX::MultiplayerSettings::paintSeedSource() = [] { return 12345u; };
    VykVORNX::getEngineSoundHooks() = {};
    VykTest::fakeEmptyHooks(VykVORNX::getEngineSoundHooks());
    // Screens of other libraries that the screens under test open by name, entered with no
    // screen (a name nobody entered is an error); a test that needs one enters its own.
    for (const char* name : {"VideoUseCase", "MultiplayerCreateAccountUseCase", "TuningClutchUseCase", "TuningFuelPowerUseCase",
                             "TuningMiscUseCase", "TuningGearUseCase"})
        VykVORNX::ScreenRegistry::addIfMissing(name, [] { return nullptr; });
}

void ScreenTest::TearDown() {
    _useCases.reset();
    VykVORNX::ScreenRegistry::clear();
    releasePlayerAndSettings();
    VykVORNX::getEngineSoundHooks() = {};
    VykTest::fakeEmptyHooks(VykVORNX::getEngineSoundHooks());
    VykResource::ResourceSubsystem::destroySingleton();
    VykFile::FileSubsystem::destroySingleton();
}

LayoutNames ScreenTest::layoutNames(const std::string& path, VykApplication::UseCase* controller) {
    // Passes the look-ups on to the controller and notes every non-empty name.
    class NameCheck : public VykUi::TriggerEventSubscriber {
    public:
        explicit NameCheck(VykApplication::UseCase* owner) : _owner(owner) {}
        void onTriggerEvent(VykUi::TriggerEvent&) override {}
        int getTriggerEventId(const std::string& name) override { return check(name, _owner->getTriggerEventId(name)); }
        int getDomainEventId(const std::string& name) override { return check(name, _owner->getDomainEventId(name)); }
        LayoutNames names;

    private:
        int check(const std::string& name, int id) {
            if (!name.empty())
                (id == 0 ? names.unknown.push_back(name) : void(names.known.insert(name)));
            return id;
        }
        VykApplication::UseCase* _owner;
    };
    NameCheck check(controller);
    VykUi::Widget* screen = nullptr;
    try {
        screen = _ui.buildScreen(path, &check);
    } catch (const VykError::Error& e) {
        ADD_FAILURE() << e.getDescription();
    }
    EXPECT_NE(screen, nullptr) << path;
    if (screen != nullptr)
        _ui.destroyWindow(screen);
    return check.names;
}

void ScreenTest::key(int keyIndex) {
    VykUi::KeyboardInputEvent event(0);
    event.keyIndex = keyIndex;
    event.value = 1;
    VykUi::RootWindow::getSingletonPtr()->handleInput(event, true);
}

} // namespace VykFrontEndTest
