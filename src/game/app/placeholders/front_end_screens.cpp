#include "game/app/placeholders/front_end_screens.h"

#include "core/usecase/use_case.h"
#include "core/usecase/use_case_subsystem.h"
#include "screens/frontend/budget_use_case.h"
#include "screens/frontend/game_mode_use_case.h"
#include "screens/frontend/game_style_use_case.h"
#include "screens/frontend/load_game_use_case.h"
#include "screens/frontend/load_replay_use_case.h"
#include "screens/frontend/options_menu_use_case.h"
#include "screens/frontend/save_game_use_case.h"
#include "screens/frontend/save_replay_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "screens/frontend/video_use_case.h"

#include <map>

namespace VykVORNX::Placeholder {

namespace {

class PlaceholderScreen : public VykApplication::UseCase {
public:
    explicit PlaceholderScreen(const std::string& name) : UseCase(name) {}
    ~PlaceholderScreen() override;
    // Nothing to show: ends at the next update, which brings back the screen below.
    void onStart() override { setDone(true); }
    void handleEvent(int) override {}
};

std::map<std::string, PlaceholderScreen*>& instances() {
    static std::map<std::string, PlaceholderScreen*> table;
    return table;
}

PlaceholderScreen::~PlaceholderScreen() {
    if (auto* subsystem = VykApplication::UseCaseSubsystem::findSingletonPtr())
        subsystem->unregisterUseCase(this);
    instances().erase(getName());
}

} // namespace

const std::vector<std::string>& frontEndScreenNames() {
    static const std::vector<std::string> names = {"SkillLevelUseCase", "MultiplayerLoginUseCase", "RecordsUseCase",
                                                   "ViewReplayUseCase", "TeamDriverInfoUseCase"};
    return names;
}

void registerFrontEndScreens() {
    ScreenRegistry::add("VideoUseCase", [] { return VideoUseCase::getInstance(); });
    ScreenRegistry::add("OptionsMenuUseCase", [] { return OptionsMenuUseCase::getInstance(); });
    ScreenRegistry::add("GameModeUseCase", [] { return GameModeUseCase::getInstance(); });
    ScreenRegistry::add("BudgetUseCase", [] { return BudgetUseCase::getInstance(); });
    ScreenRegistry::add("GameStyleUseCase", [] { return GameStyleUseCase::getInstance(); });
    ScreenRegistry::add("SaveGameUseCase", [] { return SaveGameUseCase::getInstance(); });
    ScreenRegistry::add("LoadGameUseCase", [] { return LoadGameUseCase::getInstance(); });
    // The replay viewer starts the replay dialogs by name; the load dialog takes the viewer's
    // flag through its own accessor first, so the name gives the dialog without a flag.
    ScreenRegistry::add("LoadReplayUseCase", [] { return LoadReplayUseCase::getInstance(nullptr); });
    ScreenRegistry::add("SaveReplayUseCase", [] { return SaveReplayUseCase::getInstance(); });
    for (const std::string& name : frontEndScreenNames())
        ScreenRegistry::add(name, [name]() -> VykApplication::UseCase* {
            PlaceholderScreen*& screen = instances()[name];
            if (screen == nullptr) {
                screen = new PlaceholderScreen(name);
                VykApplication::UseCaseSubsystem::getSingletonPtr()->registerUseCase(screen);
            }
            return screen;
        });
}

} // namespace VykVORNX::Placeholder
