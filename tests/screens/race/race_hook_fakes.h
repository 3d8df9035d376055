#pragma once
// The race screens' hook tables as a test meets them without the game's composition root: every
// member a fake that does nothing and answers an empty value (support/faked_hooks.h), until the
// test sets its own; each table is put back when the fixture ends; and the race screens' ports
// installed for race control; and the race's pages entered in the screen registry, as the root
// enters them. A fixture that runs race screens or HUD pages holds one.
#include "screens/race/hud_button_row_use_case.h"
#include "screens/race/hud_full_results_use_case.h"
#include "screens/race/hud_lap_times_use_case.h"
#include "screens/race/hud_manager.h"
#include "screens/race/hud_page.h"
#include "screens/race/hud_race_countdown_use_case.h"
#include "screens/race/hud_timeslip_advance_use_case.h"
#include "screens/race/race_screen_ports.h"
#include "screens/race/timer_use_case.h"
#include "support/faked_hooks.h"
#include "support/quiet_race_screens.h"

namespace VykRaceTest {

struct RaceHookFakes {
    VykTest::FakedHooks<VykVORNX::HUDManager::Services> manager{VykVORNX::HUDManager::services()};
    VykTest::FakedHooks<VykVORNX::HUDTimeslipAdvanceUseCase::Services> advance{VykVORNX::HUDTimeslipAdvanceUseCase::services()};
    VykTest::FakedHooks<VykVORNX::HUDButtonRowUseCase::Services> buttonRow{VykVORNX::HUDButtonRowUseCase::services()};
    VykTest::FakedHooks<VykVORNX::HUDRaceCountdownUseCase::Services> countdown{VykVORNX::HUDRaceCountdownUseCase::services()};
    VykTest::FakedHooks<VykVORNX::HUDFullResultsUseCase::Sources> results{VykVORNX::HUDFullResultsUseCase::sources()};
    VykTest::FakedHooks<VykVORNX::HUDLapTimesUseCase::Sources> lapTimes{VykVORNX::HUDLapTimesUseCase::sources()};
    VykTest::FakedHooks<VykVORNX::TimerUseCase::Sources> timer{VykVORNX::TimerUseCase::sources()};
    VykTest::FakedHooks<VykVORNX::RaceScreenPorts::Hooks> ports{VykVORNX::RaceScreenPorts::hooks()};
    // Race control reaches the race screens through their ports, as in the game.
    VykVORNX::RaceScreenPorts screens;
    VykTest::InstalledRaceScreens installed{&screens};
    RaceHookFakes() { VykVORNX::addRacePages(); }
};

} // namespace VykRaceTest
