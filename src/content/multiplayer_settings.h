#pragma once
// The player's on-line state: session flags, log-in name, paint identifier and the current
// event. A lazily created singleton; only the name and the paint identifier outlive the program,
// in the game file Settings\Multiplayer.set ("MPSF" "0100", XML body, not enciphered).
//
// The password is never written: without a secret store of the desktop it would sit in the
// file in clear text, so it is not remembered between runs. A PASS element left by an older
// file is ignored and dropped at the next save.

#include <cstdint>
#include <functional>
#include <string>

namespace VykVORNX {

class MultiplayerSettings {
public:
    static constexpr const char* kFileName = "Multiplayer.set";
    static constexpr const char* kDefaultVehicle = "00000040-0202-4d37-BD1C-9FC8B9F5786D";

    static MultiplayerSettings* getSingletonPtr();
    // Saves and ends the instance; the next getSingletonPtr loads the file again.
    static void destroySingleton();
    // Seconds of the master clock that seed a new paint identifier (tests replace it).
    static std::function<std::uint32_t()>& paintSeedSource();
    // The paint identifier a seed gives: upper half 4097 to 32767, lower half 0 to 32767.
    static std::uint32_t makePaintId(std::uint32_t seed);

    void save() const;
    void load();
    std::string toXml() const;
    // Takes the name and paint identifier of a settings text (the body of kFileName).
    void fromXml(const std::string& text);

    std::string getCrewChief() const { return crewChief; }
    std::string getPlayerVehicle() const { return playerVehicle; }

    bool sessionActive = false;
    std::string crewChief = "Joe Chief";
    std::string playerVehicle = kDefaultVehicle;  // GUID text
    bool isEventHost = false;
    bool lobbyEventMode = true;
    bool rememberPassword = false;  // kept for the log-in screen; the password is not stored
    std::string playerName = "Player";
    std::string password;
    std::uint32_t paintId = 0;
    std::string createdEventId;
    std::string sessionId;
    std::string selectedSessionId;
    std::string track;
    int skill = 2;         // 0 novice, 1 arcade, 2 professional
    int vehicleClass = 1;  // 1 to 4
    // Written by the networked race; not stored.
    int lane = 0;          // 0 left, 1 right
    bool laneChoice = false;

private:
    MultiplayerSettings();
    ~MultiplayerSettings();

    static MultiplayerSettings* _instance;
};

} // namespace VykVORNX
