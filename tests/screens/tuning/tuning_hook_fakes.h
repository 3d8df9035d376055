#pragma once
// The hook tables the tuning screens reach (the race screens' and the hub's network), as a test
// meets them without the game's composition root: fakes until the test sets its own, each put
// back when the fixture ends; the HUD manager's class and skill are the single-player settings',
// as in the game. A fixture that runs tuning screens holds one, as its first member.
#include "../race/race_hook_fakes.h"
#include "content/single_player_settings.h"
#include "screens/tuning/tuning_background_use_case.h"

namespace TuningTest {

struct TuningHookFakes {
    VykRaceTest::RaceHookFakes race;
    VykTest::FakedHooks<VykVORNX::TuningBackgroundUseCase::Network> network{VykVORNX::TuningBackgroundUseCase::network()};
    TuningHookFakes() {
        VykVORNX::HUDManager::services().vehicleClass = [] {
            return VykVORNX::SinglePlayerSettings::getSingletonPtr()->getVehicleClass();
        };
        VykVORNX::HUDManager::services().skillLevel = [] { return VykVORNX::SinglePlayerSettings::getSingletonPtr()->getSkill(); };
    }
};

} // namespace TuningTest
