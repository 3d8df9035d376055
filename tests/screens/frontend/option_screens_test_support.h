#pragma once
// A start folder with the shipped layouts and the game's search roots, the UI and use-case
// subsystems with a recording widget factory, and the content singletons dropped after each
// test: the ground on which the option screens run.

#include "ui/widgets/recording_impl_factory.h"

#include "../../files/files_test_support.h"
#include "core/events/trigger_event.h"
#include "core/usecase/use_case.h"
#include "core/usecase/use_case_subsystem.h"
#include "content/sound_settings.h"
#include "content/video_settings.h"
#include "screens/frontend/saved_game_season.h"
#include "screens/frontend/screen_registry.h"
#include "screens/frontend/video_display.h"
#include "support/faked_hooks.h"
#include "ui/widgets/ui_subsystem.h"
#include "ui/widgets/widget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace VykFrontEndTest {

// The event names a layout uses, split by whether its screen registered them.
struct LayoutNames {
    std::set<std::string> known;
    std::vector<std::string> unknown;
};

class ScreenTest : public ::testing::Test {
protected:
    // The display the video screens ask: a fake answering no device until a test sets its own.
    VykTest::FakedHooks<VykVORNX::VideoDisplay> _display{VykVORNX::VideoDisplay::get()};
    // What the game's root connects the front end and the settings to; fakes unless a test sets
    // its own.
    VykTest::FakedHooks<VykVORNX::FrontEndServices> _frontEnd{VykVORNX::FrontEndServices::get()};
    VykTest::FakedHooks<VykVORNX::SavedGameSeason> _season{VykVORNX::SavedGameSeason::get()};
    VykTest::FakedHooks<VykVORNX::EngineSoundHooks> _engineSound{VykVORNX::getEngineSoundHooks()};
    VykTest::FakedHooks<std::function<void(float)>> _uiVolume{VykVORNX::SoundSettings::uiVolumeHook()};
    VykTest::FakedHooks<std::function<void(int, int)>> _detailLevels{VykVORNX::VideoSettings::applyDetailLevelsHook()};

    void SetUp() override;
    void TearDown() override;

    std::filesystem::path userFile(const std::string& folder, const std::string& name) const {
        return _folder.path() / "Userdata" / folder / name;
    }
    std::string readUserFile(const std::string& folder, const std::string& name) const {
        return VykFilesTest::readBytes(userFile(folder, name));
    }
    void writeFile(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((_folder.path() / relative).parent_path());
        VykFilesTest::writeBytes(_folder.path() / relative, text);
    }
    void update() { _useCases->update(false); }
    VykApplication::UseCase* top() const { return _useCases->top(); }
    // The named widget of the screen, or null.
    template <class W>
    W* widget(VykApplication::UseCase* owner, const std::string& name, int screen = 0) {
        VykUi::Widget* root = owner->getScreen(screen);
        return root ? dynamic_cast<W*>(root->findWidget(name, false)) : nullptr;
    }
    // A trigger raised by a widget (the slider of a volume, say), as the window hands it over.
    void raise(VykApplication::UseCase* owner, int id, VykUi::Widget* source) {
        VykUi::TriggerValueEvent event(id);
        event.setWidget(source);
        owner->onTriggerEvent(event);
    }
    // A keyboard key through the root window.
    void key(int keyIndex);
    // Builds the layout against the screen's names (a failure to build fails the test).
    LayoutNames layoutNames(const std::string& path, VykApplication::UseCase* controller);

    VykFilesTest::TempFolder _folder;
    VykUiTest::RecordingImplFactory _factory;
    VykUi::UISubsystem _ui;
    std::unique_ptr<VykApplication::UseCaseSubsystem> _useCases = std::make_unique<VykApplication::UseCaseSubsystem>();
};

} // namespace VykFrontEndTest
