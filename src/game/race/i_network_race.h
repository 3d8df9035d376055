#pragma once
// INetworkRace: the race-progress messages of an online race, as race control sends them. The
// online code implements it (it checks its own connection and session phase before anything
// goes out) and installs it while a multiplayer session runs; with none installed race control
// runs a local race and sends nothing. The opponent's messages come back the other way, as
// game messages on the message router, which race control reads like a local lane's.
//
// Times are seconds, speeds miles per hour. The two trailing arguments of the line senders only
// appear in the sender's log line; race control passes 0 for both.

#include <string>

namespace VykVORNX {

class VORNCar;

class INetworkRace {
public:
    virtual ~INetworkRace() = default;

    // A multiplayer session is active: the light tree waits for the arena's start.
    virtual bool isMultiplayerSession() const = 0;

    // Sends the local competitor's car state at once (a beam crossing of that car).
    virtual void sendNetworkState(VORNCar& car) = 0;

    // The local human lane finished its burnout (message time); also arms the local tree.
    virtual void SendBurnoutComplete(float seconds) = 0;
    // The light tree's notices for the human lane: pre-stage lamp change, both lanes staged
    // (race clock), and the lane's lamp bits (bit i: pre-stage, stage, ambers 1-3, green, red).
    virtual void SendPrestaged(float seconds) = 0;
    virtual void SendStaged(float seconds) = 0;
    virtual void SendTreeLights(unsigned laneLamps, int lane) = 0;

    // The race monitor's line times of the local lane, sent once each is set.
    virtual void Send0ft(float reaction, float current, float previous) = 0;
    virtual void Send60ft(float time, float current, float previous) = 0;
    virtual void Send330ft(float time, float current, float previous) = 0;
    virtual void Send660ft(float time, float current, float previous) = 0;
    virtual void Send1000ft(float time, float current, float previous) = 0;
    // The speed-trap entry (the 1,254-ft line) keeps the sender's historical name.
    virtual void Send1260ft(float time, float current, float previous) = 0;
    virtual void Send1320ft(float time, float current, float previous) = 0;
    virtual void SendMPH(float speed, float current, float previous) = 0;
    // Lane results: seconds from the lane's start, sent once that start is known.
    virtual void SendFoulStart(float seconds) = 0;
    virtual void SendDQ(float seconds) = 0;

    // The race waits on the opponent's game: for the start of the trees, or for the opponent's
    // result once the player's run is judged. The screen says so.
    virtual bool waitsForOpponent() const { return false; }

    // A line saying a time or lane result race control refused (logRefusedRaceMessage), for the
    // on-line log beside the network race's own refusals.
    virtual void logRefusal(const std::string& /*line*/) {}

    // The installed network race, or null. The installer keeps ownership.
    static INetworkRace* getInstance() { return slot(); }
    static void install(INetworkRace* race) { slot() = race; }

private:
    static INetworkRace*& slot() {
        static INetworkRace* installed = nullptr;
        return installed;
    }
};

} // namespace VykVORNX
