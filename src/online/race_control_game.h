#pragma once
// The networked race's game side over race control: the lanes of the competitors by their
// arena slots, the local competitor, the current race's light tree and the race clock.
// Installed by the lobby client while the on-line client runs; the tuning hub's lane and run
// actions, network competitors and the remote car's replay join when race control and the
// tuning screens offer them.

#include "online/network_race.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace VykOnline {

// The 16 bytes of a GUID text ("00000040-0202-4d37-BD1C-9FC8B9F5786D"): the first three groups
// little-endian, the last two as written; all zero when the text is no GUID.
std::array<std::uint8_t, 16> guidBytes(const std::string& text);

class RaceControlGame : public NetworkRaceGame {
public:
    // Network competitors are registered under this number plus their slot, clear of the
    // numbers of the local player and the roster, so a slot never takes another's entry.
    static constexpr std::int32_t kNetworkCompetitorNumbers = 100000;

    // The player of a slot becomes a network competitor (neither local nor computer driven) in
    // the current race event, found by its slot from then on; a known slot is marked active, and
    // its car, when it has one, is taken over by the network motion.
    void newPlayer(std::int16_t slot, const std::string& name, const std::array<std::uint8_t, 16>& vehicle) override;
    // The network competitors made here that are still registered are deleted: a race screen
    // that ends without deleting its competitors leaves none behind.
    void endSession() override;
    // The local competitor (the first registered local one that is not computer driven) takes
    // part and takes a non-empty customer id as its name.
    void announceLocalPlayer(const std::string& customerId) override;
    // The player's vehicle of the multiplayer settings.
    std::array<std::uint8_t, 16> currentVehicle() override;
    // The multiplayer settings' run-time lane and lane-choice flag follow the arena, and so do
    // the local competitor's: a lane choice is offered on the tuning hub (through its round
    // title), none clears the hub's status text and staging button until the arena's next word.
    void showLaneChoice(bool choice) override;
    void updateRoundTitle() override;
    void endLaneChoice() override;
    // The arena's Ignition: the tuning hub's run action in its forced form, so the local player's
    // car is towed to the line at once (left to the hub's idle time-out, the run would begin
    // only after the player had waited out the whole time-out in the pits).
    void forceRunAction() override;
    // The local competitor takes the lane: the current race swaps its lanes when the other side
    // holds the local competitor.
    void assignLane(int lane, bool markerShown) override;
    void armTree() override;
    void startTree(double startSeconds, double opponentSeconds) override;
    int laneOfSlot(std::int16_t slot) override;
    int fallbackTreeLane(std::int16_t slot) override;
    bool isLocalSlot(std::int16_t slot) override;
    bool racesOnStrip() override;
    std::uintptr_t raceOnStrip() override;
    bool raceJudged() override;
    bool laneAwaitsAmbers(int lane) override;
    // The line goes to the chat box on show (the lobby's or the race's chat page).
    void tellPlayer(const std::string& text) override;
    bool raceClock(double& seconds) override;
    // The update goes to the replay recorder of the slot's race car, which the network motion
    // of that car plays; the recorder refuses implausible values and stale time stamps.
    void recordNetworkSample(std::int16_t slot, const std::uint8_t* packet, int length) override;

private:
    std::vector<std::int16_t> _madeSlots;  // slots whose network competitor was made here
};

} // namespace VykOnline
