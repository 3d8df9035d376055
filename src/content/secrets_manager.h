#pragma once
// Unlockable items: one Secret per lockable item (known by its GUID) with the race conditions
// that unlock it. The shipped list is Secrets\SecretsFile.sff, the player's copy with the
// unlock states Secrets\PlayerSecrets.sff (both "SCMF" "0010", enciphered). A lazily created
// singleton; releasing it writes the player's copy, and so does every run that unlocks.
//
// Patches (Secrets\SecretsPatch.spf and the developer patch set) and the unlock-everything
// entry points exist only in developer builds (VYK_DEVELOPER_TOOLS): a player's build merges
// no file it did not ship.

#include "content/single_player_settings.h"

#include <map>
#include <string>

namespace VykFile {
class Xml;
}

namespace VykVORNX {

class Secret {
public:
    Secret() = default;
    // An achieved result (or a requirement) with every requirement flag and `unlocked` clear.
    Secret(std::string guidValue, std::string descriptionValue, std::string trackValue, std::string opponentValue,
           GameMode modeValue, int skillValue, int classValue, bool onlineValue, float runtimeValue);

    // Reads the children of the current SECRET element (the document stands inside it).
    void readXml(VykFile::Xml& document);
    // Appends a SECRET element after the current one of the level.
    void writeXml(VykFile::Xml& document) const;
    std::string describe() const;
    // Whether this achieved result meets every requirement the other secret sets.
    bool matches(const Secret& requirements) const;

    std::string opponent;
    std::string track;
    GameMode mode = GameMode::TestRun;
    int skill = 3;          // skill 1 to 3
    int vehicleClass = 1;   // class 1 to 4
    bool online = false;
    float runtime = 0.0f;   // s, elapsed time of the run
    bool hasOpponent = false, hasTrack = false, hasMode = false, hasSkill = false, hasVehicleClass = false,
         hasOnline = false, hasRuntime = false;
    std::string guid;
    std::string description;
    std::string cheatCode;
    bool unlocked = false;
};

class SecretsManager {
public:
    static constexpr const char* kFolder = "Secrets";
    static constexpr const char* kPlayerFile = "PlayerSecrets.sff";
    static constexpr const char* kShippedFile = "SecretsFile.sff";
    static constexpr const char* kPatchFile = "SecretsPatch.spf";
    static constexpr std::size_t kListCapacity = 512000;  // bytes of a list body read
    static constexpr std::size_t kPatchCapacity = 51200;  // bytes of a patch body read

    static SecretsManager* getSingletonPtr();
    static void releaseSingleton();

    bool isLocked(const std::string& guid) const;
    // Unlocks every secret the run meets; true when one matched. In Season and Single Event
    // modes only a schedule of exactly one race counts. The player's copy is saved at once
    // when something matched.
    bool checkUnlocks(const std::string& track, const std::string& opponent, GameMode mode, int skill, int vehicleClass,
                      bool online, float runtime, bool scheduleHoldsOneRace);
    // Throws Error when no secret has the GUID.
    std::string getUnlockRequirements(const std::string& guid) const;
    bool savePlayerSecrets() const;
    // Sets `unlocked` when the secret's cheat code is the code exactly (and not empty).
    bool unlockWithCode(const std::string& guid, const std::string& code);

#ifdef VYK_DEVELOPER_TOOLS
    // Merges a patch (empty name: SecretsPatch.spf); with the flag, enciphered and deleted
    // after the merge has been saved.
    void applyPatch(const std::string& name, bool encipheredAndDelete);
    void applyDeveloperPatches();
    void unlock(const std::string& guid);
    void unlockAll();
    // Every secret's description into Logs\secretstate.txt.
    bool dumpState() const;
#endif

    const std::map<std::string, Secret>& getSecrets() const { return _secrets; }
    bool hasNoSecretList() const { return _noSecretList; }

private:
    SecretsManager();
    ~SecretsManager();
    // The body's text (up to the first zero byte or the capacity); false when not loaded.
    static bool loadList(const std::string& name, const std::string& folder, const char* magic, std::size_t capacity,
                         bool decipher, std::string& text);
    // Reads every SECRET of a SECRETLIST document text into the map; false without a root.
    bool mergeList(const std::string& text, bool& hadRoot);

    std::map<std::string, Secret> _secrets;
    bool _noSecretList = true;

    static SecretsManager* _instance;
};

} // namespace VykVORNX
