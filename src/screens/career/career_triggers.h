#pragma once
// The trigger ids that other screens hand a single-player screen already on the stack, through
// its trigger-event entry, instead of starting it a second time: one list per receiving screen,
// which its own event table and every sender take their numbers from, so the two cannot drift
// apart. Screens outside this library that send one of these keep the same number and are
// checked against it in the tests.

namespace VykVORNX::CareerTriggers {

// Received by the skill-level screen: the main menu shows it again.
enum SkillLevelTrigger : int { kSkillLevelReshow = 7 };

// Received by the vehicle-class screen: 8 shows it again (the crew-chief screen, and the answer
// to the truck message); 11, which the game-mode screen's table names, is no event of the
// screen and is ignored.
enum VehicleClassTrigger : int { kVehicleClassReshow = 8, kVehicleClassGameModeId = 11 };

// Received by the player's and the opponent's vehicle screens: the class screens show them again,
// with the list, the cursor and the turntable rebuilt.
enum VehicleSelectTrigger : int { kVehicleSelectReactivate = 4 };

// Received by the track screen: the vehicle screens show it again.
enum TrackSelectTrigger : int { kTrackSelectReshow = 4 };

} // namespace VykVORNX::CareerTriggers
