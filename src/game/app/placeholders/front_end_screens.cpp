#include "game/app/placeholders/front_end_screens.h"

#include "core/error.h"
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
#include "screens/frontend/saved_game_season.h"
#include "screens/frontend/screen_registry.h"
#include "screens/frontend/video_use_case.h"

#include "game/race/season.h"

#include <algorithm>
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
    static const std::vector<std::string> names = {"RecordsUseCase", "TeamDriverInfoUseCase"};
    return names;
}

// The game dialogs save and load through race control's current season. A load before any
// season exists has no drag race to hand a new one to yet, so it reports that it cannot load.
static void connectSavedGames() {
    SavedGameSeason& season = SavedGameSeason::get();
    season.exists = [] { return Season::getCurrent() != nullptr; };
    season.write = [](std::vector<std::uint8_t>& out, std::size_t limit) {
        const Season* current = Season::getCurrent();
        if (current == nullptr)
            return false;
        std::vector<std::uint8_t> buffer(limit, 0);
        std::string magic;
        std::string version;
        try {
            const std::size_t length = current->writeSavedGame(buffer.data(), buffer.size(), magic, version);
            out.insert(out.end(), buffer.begin(), buffer.begin() + std::ptrdiff_t(std::min(length, buffer.size())));
            return true;
        } catch (const VykError::Error&) {
            return false;  // the body would not fit
        }
    };
    season.readIntoCurrent = [](const std::uint8_t* body, std::size_t length) {
        Season* current = Season::getCurrent();
        if (current == nullptr)
            return false;
        try {
            current->readSavedGame(body, length);
            return true;
        } catch (const VykError::Error&) {
            return false;  // the season is left as it was
        }
    };
}

void registerFrontEndScreens() {
    connectSavedGames();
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
