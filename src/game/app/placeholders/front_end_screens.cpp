#include "game/app/placeholders/front_end_screens.h"

#include "content/damage_list.h"
#include "core/error.h"
#include "core/usecase/use_case.h"
#include "core/usecase/use_case_subsystem.h"
#include "screens/frontend/budget_use_case.h"
#include "screens/frontend/game_mode_use_case.h"
#include "screens/frontend/game_style_use_case.h"
#include "screens/frontend/load_game_use_case.h"
#include "screens/frontend/load_replay_use_case.h"
#include "screens/frontend/main_menu_use_case.h"
#include "screens/frontend/options_menu_use_case.h"
#include "screens/frontend/save_game_use_case.h"
#include "screens/frontend/save_replay_use_case.h"
#include "screens/frontend/saved_game_season.h"
#include "screens/frontend/screen_registry.h"
#include "screens/frontend/video_use_case.h"
#include "screens/race/drag_race_use_case.h"

#include "game/race/competitor.h"
#include "game/race/season.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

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

namespace {

// The season a game loaded from the main menu made, before any other existed. It stays the game
// the player is in after its race has ended, so the menu can save it again; the next load from
// the menu replaces it, and the application frees it at shutdown.
std::unique_ptr<Season>& loadedSeason() {
    static std::unique_ptr<Season> season;
    return season;
}

// The season a save writes: race control's current one, else the loaded game's.
const Season* seasonToSave() {
    const Season* current = Season::getCurrent();
    return current != nullptr ? current : loadedSeason().get();
}

// A new season, made the loaded game's, reads the body; false when it does not parse, and the
// last loaded game stays. The old season's end drops the damage list the new one made, so the
// list is made again for the new one.
bool readLoadedSeason(const std::uint8_t* body, std::size_t length) {
    auto made = std::make_unique<Season>();
    try {
        made->readSavedGame(body, length);
    } catch (const VykError::Error&) {
        return false;
    }
    const bool replaced = loadedSeason() != nullptr;
    loadedSeason() = std::move(made);
    if (replaced)
        DamageList::createSingleton();
    return true;
}

} // namespace

// The game dialogs save and load through race control's current season. A load before any
// season exists makes a new season from the file and starts the drag race on the loaded
// settings.
static void connectSavedGames() {
    SavedGameSeason& season = SavedGameSeason::get();
    season.exists = [] { return seasonToSave() != nullptr; };
    season.write = [](std::vector<std::uint8_t>& out, std::size_t limit) {
        const Season* current = seasonToSave();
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
            return readLoadedSeason(body, length);  // the game loaded earlier, its race over
        try {
            current->readSavedGame(body, length);
            return true;
        } catch (const VykError::Error&) {
            return false;  // the season is left as it was
        }
    };
    season.readIntoNew = readLoadedSeason;
    season.startLoaded = [] {
        if (VykApplication::UseCase* race = ScreenRegistry::get("DragRaceUseCase"))
            race->start();
    };
    // A race in progress goes on with the season when it is next on top; with none on the stack
    // (a game loaded over the last loaded game's) the race is started as for a first load.
    season.continueLoaded = [] {
        VykApplication::UseCase* race = ScreenRegistry::get("DragRaceUseCase");
        if (race == nullptr)
            return;
        // Loaded from the standings during a race: the race's next tick loads the loaded
        // season's event. Without the flag the standings sent the player back to the pits of the
        // event that was left, and the loaded game never ran.
        if (race->isActive()) {
            if (auto* drag = dynamic_cast<DragRaceUseCase*>(race))
                drag->setContinueSeason(true);
            return;
        }
        MainMenuUseCase::getInstance()->hideAllScreens();
        race->start();
    };
}

void releaseLoadedSeason() { loadedSeason().reset(); }

// The run cost screen shows the local player's balance: race control's local competitor, and
// blanks while there is none.
static void connectRunCost() {
    BudgetUseCase::localMoney() = []() -> std::optional<float> {
        if (const Competitor* me = Competitor::findLocalCompetitor())
            return me->getMoney();
        return std::nullopt;
    };
}

void registerFrontEndScreens() {
    connectSavedGames();
    connectRunCost();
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
