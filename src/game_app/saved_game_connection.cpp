#include "game_app/saved_game_connection.h"

#include "content/damage_list.h"
#include "core/error.h"
#include "screens/frontend/budget_use_case.h"
#include "screens/frontend/main_menu_use_case.h"
#include "screens/frontend/saved_game_season.h"
#include "screens/frontend/screen_registry.h"
#include "screens/race/drag_race_use_case.h"
#include "screens/race/race_loading_tasks.h"

#include "game/race/competitor.h"
#include "game/race/saved_game_io.h"
#include "game/race/season.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace VykVORNX {

namespace {

// The season a game loaded from the main menu made, before any other existed, until the drag
// race takes it over at its start; the application frees it at shutdown.
std::unique_ptr<Season>& loadedSeason() {
    static std::unique_ptr<Season> season;
    return season;
}

// The saved-game body of the loaded game's season as its race left it: the game the player is
// in after the race screen stopped, which the menu can save again. A season kept alive past its
// race named competitors the race had deleted, and saving it read freed memory.
std::vector<std::uint8_t>& leftSeasonBody() {
    static std::vector<std::uint8_t> body;
    return body;
}

constexpr std::size_t kSeasonBodyLimit = 2097152;  // bytes, the saved game's season buffer

// A season's saved-game body appended to out; false when it does not fit the limit.
bool writeSeason(const Season& season, std::vector<std::uint8_t>& out, std::size_t limit) {
    std::vector<std::uint8_t> buffer(limit, 0);
    std::string magic;
    std::string version;
    try {
        const std::size_t length = season.writeSavedGame(buffer.data(), buffer.size(), magic, version);
        out.insert(out.end(), buffer.begin(), buffer.begin() + std::ptrdiff_t(std::min(length, buffer.size())));
        return true;
    } catch (const VykError::Error&) {
        return false;  // the body would not fit
    }
}

// A new season, made the loaded game's, reads the body; false when it does not parse, and the
// last loaded game stays. The old season's end drops the damage list the new one made, so the
// list is made again for the new one.
bool readLoadedSeason(const std::uint8_t* body, std::size_t length, std::string& error) {
    // The season's races make their timers under the race clock: without it every saved game
    // with an event failed to load from the main menu.
    try {
        RaceUseCaseBasicFactory::makeRaceClock();
    } catch (const VykError::Error&) {
        // No master clock (the hooks alone, without the game): a season with races fails below.
    }
    auto made = std::make_unique<Season>();
    try {
        made->readSavedGame(body, length);
    } catch (const VykError::Error& refused) {
        error = reasonOf(refused);
        return false;
    }
    const bool replaced = loadedSeason() != nullptr;
    loadedSeason() = std::move(made);
    if (replaced)
        DamageList::createSingleton();
    leftSeasonBody().clear();
    return true;
}

// The drag race starts on the loaded season when it has an event to race; a season without
// one (a test run's) stays the loaded game and the race starts on the loaded settings.
void startLoadedRace(VykApplication::UseCase* race) {
    if (auto* drag = dynamic_cast<DragRaceUseCase*>(race); drag != nullptr && loadedSeason() && loadedSeason()->getEventCount() > 0)
        drag->adoptSeason(std::move(loadedSeason()));
    race->start();
}

} // namespace

namespace SavedGames {

bool exists() {
    return Season::getCurrent() != nullptr || loadedSeason() != nullptr || !leftSeasonBody().empty();
}

bool write(std::vector<std::uint8_t>& out, std::size_t limit) {
    if (const Season* current = Season::getCurrent())
        return writeSeason(*current, out, limit);
    if (loadedSeason())
        return writeSeason(*loadedSeason(), out, limit);
    if (leftSeasonBody().empty() || leftSeasonBody().size() > limit)
        return false;
    out.insert(out.end(), leftSeasonBody().begin(), leftSeasonBody().end());
    return true;
}

void keepLeft(const Season& left) {
    std::vector<std::uint8_t> body;
    if (writeSeason(left, body, kSeasonBodyLimit))
        leftSeasonBody() = std::move(body);
}

bool readIntoCurrent(const std::uint8_t* body, std::size_t length, std::string& error) {
    Season* current = Season::getCurrent();
    if (current == nullptr)
        return readLoadedSeason(body, length, error);  // the game loaded earlier, its race over
    try {
        current->readSavedGame(body, length);
        return true;
    } catch (const VykError::Error& refused) {
        error = reasonOf(refused);
        return false;  // the season is left as it was
    }
}

bool readIntoNew(const std::uint8_t* body, std::size_t length, std::string& error) {
    return readLoadedSeason(body, length, error);
}

void startLoaded() {
    if (VykApplication::UseCase* race = ScreenRegistry::get(screenName<"DragRaceUseCase">))
        startLoadedRace(race);
}

// A race in progress goes on with the season when it is next on top; with none on the stack
// (a game loaded over the last loaded game's) the race is started as for a first load.
void continueLoaded() {
    VykApplication::UseCase* race = ScreenRegistry::get(screenName<"DragRaceUseCase">);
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
    startLoadedRace(race);
}

void release() {
    loadedSeason().reset();
    leftSeasonBody().clear();
    leftSeasonBody().shrink_to_fit();
}

std::optional<float> localMoney() {
    if (const Competitor* me = Competitor::findLocalCompetitor())
        return me->getMoney();
    return std::nullopt;
}

} // namespace SavedGames

} // namespace VykVORNX
