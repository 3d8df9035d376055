/*
 * Keeps the player's vehicle choice in step with the settings of the session and opens the screen
 * that follows it. The load and store steps move _selectedVehicleGuid between this object and the
 * multiplayer settings in a network session, or the single-player settings otherwise.
 * startNextScreen makes the same distinction, then picks the target by lobby mode or game mode.
 * The single instance is made on the first getInstance() call and clears s_instance when
 * destroyed, so a later call builds a new one.
 */
#include "screens/career/player_vehicle_select_use_case.h"
#include "core/usecase/hook_table_registry.h"

#include "content/multiplayer_settings.h"
#include "content/single_player_settings.h"
#include "content/vehicle_list.h"
#include "online/lobby_client.h"
#include "screens/career/career_local.h"
#include "screens/career/ui_spinning_car.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "screens/frontend/screen_registry.h"

namespace VykVORNX {

PlayerVehicleSelectUseCase* PlayerVehicleSelectUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new PlayerVehicleSelectUseCase());
    return s_instance;
}

PlayerVehicleSelectUseCase::PlayerVehicleSelectUseCase() : VehicleSelectUseCase("VehicleSelect.bmp") {
    _checkLocks = true;
}

PlayerVehicleSelectUseCase::~PlayerVehicleSelectUseCase() {
    // Cleared before the turntable registry goes, so no pointer to a destroyed turntable is left
    // behind.
    _turntablePtr = nullptr;
    UISpinningCarRegistry::destroyInstance();
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void PlayerVehicleSelectUseCase::loadStoredSelection() {
    if (Career::multiplayerSession()) {
        _selectedVehicleGuid = MultiplayerSettings::getSingletonPtr()->getPlayerVehicle();
        return;
    }
    // Without settings the member keeps the value it had.
    if (const SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr())
        _selectedVehicleGuid = settings->getPlayerVehicleGuid();
}

void PlayerVehicleSelectUseCase::storeSelection() {
    const VehicleInfo* vehicle = currentVehicle();
    // A locked vehicle under the cursor (BACK or a stop) is never stored: the player could
    // otherwise race a car he has not earned by leaving and coming back.
    if (vehicle == nullptr || isLocked(*vehicle)) return;
    // The member is updated first because the settings and the vehicle list below are both given
    // its value.
    _selectedVehicleGuid = vehicle->getGuidText();
    if (Career::multiplayerSession())
        MultiplayerSettings::getSingletonPtr()->playerVehicle = _selectedVehicleGuid;
    else if (SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr())
        settings->setPlayerVehicleGuid(_selectedVehicleGuid);
    VehicleList::getSingletonPtr()->selectPlayerVehicle(_selectedVehicleGuid);
}

// A function-local static is built on first use, so the registration object below can ask for the
// table during static initialisation.
PlayerVehicleSelectUseCase::Network& PlayerVehicleSelectUseCase::network() {
    static Network table;
    return table;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredPlayerVehicleSelectUseCasenetwork{"PlayerVehicleSelectUseCase.network", &PlayerVehicleSelectUseCase::network};

void PlayerVehicleSelectUseCase::startNextScreen() {
    // The turntables are built again whenever this screen shows; none runs behind the next one.
    _turntablePtr = nullptr;
    UISpinningCarRegistry::destroyInstance();
    if (Career::multiplayerSession()) {
        const ScreenName* next = &screenName<"MultiplayerSyncUseCase">;
        // Outside lobby event mode nothing is sent, and the target stays the sync screen.
        if (MultiplayerSettings::getSingletonPtr()->lobbyEventMode) {
            // Only a well-formed GUID goes to the hub; anything else is sent as no choice.
            network().sendVehicleSelection(Career::isGuidText(_selectedVehicleGuid) ? _selectedVehicleGuid : std::string());
            next = &screenName<"EventLobbyBackgroundUseCase">;
        }
        if (UseCase* target = ScreenRegistry::get(*next))
            target->start();
        else
            reactivate();
        return;
    }
    // Any mode other than match race and season falls through to the track screen.
    const GameMode mode = SinglePlayerSettings::getSingletonPtr()->getMode();
    const ScreenName& next = mode == GameMode::MatchRace ? screenName<"OpponentVehicleSelectUseCase">
                             : mode == GameMode::Season   ? screenName<"DragRaceUseCase">
                                                          : screenName<"TrackSelectUseCase">;
    UseCase* target = ScreenRegistry::get(next);
    // The trigger must belong to the screen picked above, so both choices test the same modes:
    // season pairs DragRaceUseCase with 3. A new mode with its own screen needs a branch in each.
    const int reshow = mode == GameMode::Season ? kDragRaceReshow : mode == GameMode::MatchRace ? kOpponentScreenReshow : kTrackScreenReshow;
    startOrReshow(target, reshow);
}

} // namespace VykVORNX
