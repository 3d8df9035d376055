#include "game/app/saved_game_connection.h"

#include "content/damage_list.h"
#include "core/error.h"
#include "screens/frontend/budget_use_case.h"
#include "screens/frontend/main_menu_use_case.h"
#include "screens/frontend/saved_game_season.h"
#include "screens/frontend/screen_registry.h"
#include "screens/race/drag_race_use_case.h"

#include "game/race/competitor.h"
#include "game/race/season.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace VykVORNX {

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
void connectSavedGames() {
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
void connectRunCost() {
    BudgetUseCase::localMoney() = []() -> std::optional<float> {
        if (const Competitor* me = Competitor::findLocalCompetitor())
            return me->getMoney();
        return std::nullopt;
    };
}

} // namespace VykVORNX
