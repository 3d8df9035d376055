/*
 * Holds the unlockable items in a map keyed by GUID and decides which are locked. The constructor
 * reads the player's list, or the shipped one when the first gives no document root, and mergeList
 * turns each element into a Secret. After a race checkUnlocks builds a Secret from the result and
 * compares it with each stored one through matches; a hit sets the unlocked flag and saves the
 * list. Secret's has-flags mark which conditions count, both in that comparison and when writing
 * XML. Releasing the singleton saves once more.
 */
#include "content/secrets_manager.h"

#include "content/game_file_store.h"
#include "content/single_player_settings.h"
#include "content/xml_value.h"
#include "core/error.h"
#include "files/file_subsystem.h"
#include "files/xml.h"

#include <cstdio>
#include <vector>

namespace VykVORNX {

namespace {

constexpr const char* kListMagic = "SCMF";
// Used by applyPatch alone, which a player's build leaves out; the attribute prevents an
// unused-constant warning there.
[[maybe_unused]] constexpr const char* kPatchMagic = "SCPF";  // developer builds only
constexpr const char* kSecretsVersion = "0010";
constexpr const char* kListRoot = "SECRETLIST";
constexpr const char* kSecretElement = "SECRET";

} // namespace

// Used by checkUnlocks for the result of a run. The has-flags can stay clear because matches reads
// them from the requirements, not from the achieved result.
Secret::Secret(std::string guidValue, std::string descriptionValue, std::string trackValue,
               std::string opponentValue, GameMode modeValue, int skillValue, int classValue, bool onlineValue,
               float runtimeValue)
    : opponent(std::move(opponentValue)), track(std::move(trackValue)), mode(modeValue), skill(skillValue),
      vehicleClass(classValue), online(onlineValue), runtime(runtimeValue), guid(std::move(guidValue)),
      description(std::move(descriptionValue)) {}

// A condition's flag is set by the presence of text and not by the value, so a default such as
// skill 3 is never mistaken for a requirement. An absent or empty child leaves flag and default
// untouched.
void Secret::readXml(VykFile::Xml& document) {
    guid = XmlValue::readText(document, "GUID");
    description = XmlValue::readText(document, "DESCRIPTION");
    cheatCode = XmlValue::readText(document, "CHEATCODE");
    opponent = XmlValue::readText(document, "OPPONENT");
    hasOpponent = !opponent.empty();
    track = XmlValue::readText(document, "TRACK");
    hasTrack = !track.empty();
    if (const std::string text = XmlValue::readText(document, "MODE"); !text.empty()) {
        hasMode = true;
        mode = textToMode(text);
    }
    if (const std::string text = XmlValue::readText(document, "SKILL"); !text.empty()) {
        hasSkill = true;
        skill = textToSkill(text);
    }
    if (const std::string text = XmlValue::readText(document, "CLASS"); !text.empty()) {
        hasVehicleClass = true;
        vehicleClass = textToVehicleClass(text);
    }
    if (const std::string text = XmlValue::readText(document, "ONLINE"); !text.empty()) {
        hasOnline = true;
        // Any other non-empty text becomes a requirement to be offline; only an absent or empty
        // child means that both are accepted.
        online = text == "ONLINE";
    }
    if (const std::string text = XmlValue::readText(document, "RUNTIME"); !text.empty()) {
        hasRuntime = true;
        runtime = 0.0f;
        XmlValue::parseFloat(text, runtime);
    }
    unlocked = XmlValue::readText(document, "UNLOCKED") == "TRUE";
}

// Optional children are written only when their flag is set, so reading the list again restores
// the same set of conditions. UNLOCKED is written only when true, and readXml takes its absence as
// locked. The closing ascend returns to the level where the next SECRET belongs.
void Secret::writeXml(VykFile::Xml& document) const {
    document.insertElement(kSecretElement, nullptr, false, false);
    document.descend();
    XmlValue::writeText(&document, "GUID", guid);
    XmlValue::writeText(&document, "DESCRIPTION", description);
    if (hasOpponent) XmlValue::writeText(&document, "OPPONENT", opponent);
    if (hasTrack) XmlValue::writeText(&document, "TRACK", track);
    if (hasMode) XmlValue::writeText(&document, "MODE", modeToText(mode));
    if (hasSkill) XmlValue::writeText(&document, "SKILL", skillToText(skill));
    if (hasVehicleClass) XmlValue::writeText(&document, "CLASS", vehicleClassToText(vehicleClass));
    if (hasOnline) XmlValue::writeText(&document, "ONLINE", online ? "ONLINE" : "OFFLINE");
    if (hasRuntime) XmlValue::writeFloat(&document, "RUNTIME", runtime);
    if (unlocked) XmlValue::writeText(&document, "UNLOCKED", "TRUE");
    document.ascend();
}

std::string Secret::describe() const {
    std::string text = "GUID: " + guid + "\n" + "Unlocked: " + (unlocked ? "1" : "0") + "\n" +
                       "Description: " + description + "\n";
    if (hasOpponent) text += "Opponent: " + opponent + "\n";
    if (hasTrack) text += "Track: " + track + "\n";
    if (hasMode) text += "Mode: " + modeToText(mode) + "\n";
    if (hasSkill) text += "Skill: " + skillToText(skill) + "\n";
    if (hasVehicleClass) text += "Class: " + vehicleClassToText(vehicleClass) + "\n";
    if (hasOnline) text += std::string("Online: ") + (online ? "1" : "0") + "\n";
    if (hasRuntime) text += "Runtime: " + XmlValue::formatFloat(runtime) + "\n";
    return text;
}

// Conditions whose flag is clear are skipped, so a secret without any conditions is met by every
// result.
bool Secret::matches(const Secret& requirements) const {
    const Secret& r = requirements;
    if (r.hasOpponent && opponent != r.opponent) return false;
    if (r.hasTrack && track != r.track) return false;
    if (r.hasMode && mode != r.mode) return false;
    if (r.hasSkill && skill != r.skill) return false;
    if (r.hasVehicleClass && vehicleClass != r.vehicleClass) return false;
    if (r.hasOnline && online != r.online) return false;
    // The limit itself does not count: with a requirement of 7.0 s, 6.99 passes while 7.0 fails. A
    // negative runtime fails too, and so does NaN, because both comparisons must be true.
    if (r.hasRuntime && !(runtime >= 0.0f && runtime < r.runtime)) return false;
    return true;
}

SecretsManager* SecretsManager::_instance = nullptr;

SecretsManager* SecretsManager::getSingletonPtr() {
    if (_instance == nullptr) _instance = new SecretsManager();
    return _instance;
}

// Deleting runs the destructor, which saves, so the game-file store must still be usable at this
// point. A later getSingletonPtr builds a new manager from the files.
void SecretsManager::releaseSingleton() {
    delete _instance;
    _instance = nullptr;
}

bool SecretsManager::loadList(const std::string& name, const std::string& folder, const char* magic,
                              std::size_t capacity, bool decipher, std::string& text) {
    std::vector<std::uint8_t> body;
    // A result of 0 counts as a failure just like a negative one, and the caller's text is then
    // left unchanged.
    if (getGameFileStore().loadGameFile(name, folder, magic, kSecretsVersion, body, decipher) <= 0) return false;
    // At most `capacity` bytes, always terminated: the text ends at the first zero byte.
    std::size_t end = 0;
    while (end < body.size() && end < capacity && body[end] != 0) ++end;
    text.assign(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(end));
    return true;
}

// hadRoot is reported apart from the result because the constructor uses it to choose between the
// two lists, whereas the result also requires the root to be SECRETLIST.
bool SecretsManager::mergeList(const std::string& text, bool& hadRoot) {
    VykFile::Xml document;
    document.parseText(text.c_str());
    hadRoot = document.hasRootElement();
    if (!hadRoot || !document.findSibling(kListRoot)) return false;
    document.descend();
    while (document.findSibling(kSecretElement)) {
        document.descend();
        // A fresh object for each element, so that no flag or text of the previous secret carries
        // over.
        Secret secret;
        secret.readXml(document);
        document.ascend();
        // Secrets without a GUID are dropped. A GUID already in the map has its whole entry
        // replaced, unlocked state included, so the last one read wins.
        if (!secret.guid.empty()) _secrets[secret.guid] = secret;
    }
    return true;
}

SecretsManager::SecretsManager() {
    bool hadRoot = false;
    std::string text;
    if (loadList(kPlayerFile, kFolder, kListMagic, kListCapacity, true, text)) mergeList(text, hadRoot);
    if (!hadRoot && loadList(kShippedFile, kFolder, kListMagic, kListCapacity, true, text)) {
        _secrets.clear();
        mergeList(text, hadRoot);
    }
    // With no list at all this stays true and isLocked reports everything as locked.
    _noSecretList = !hadRoot;
#ifdef VYK_DEVELOPER_TOOLS
    // _instance is still null while the constructor runs, so code called from here must not go
    // through getSingletonPtr; that would start another construction.
    applyPatch("", true);
#endif
}

SecretsManager::~SecretsManager() { savePlayerSecrets(); }

bool SecretsManager::savePlayerSecrets() const {
    VykFile::Xml document;
    document.insertElement(kListRoot, nullptr, false, false);
    document.descend();
    // The map is ordered by GUID, so the secrets are written in that order and not in the order of
    // the file they came from.
    for (const auto& [guid, secret] : _secrets) secret.writeXml(document);
    document.ascend();
    const std::string& text = document.getText();
    return getGameFileStore().saveGameFile(kPlayerFile, kFolder, kListMagic, kSecretsVersion, text.data(),
                                           text.size(), true);
}

bool SecretsManager::isLocked(const std::string& guid) const {
    if (_noSecretList) return true;
    // GUIDs that do not begin with 0101 are never locked once a list is present. One that does,
    // but is not in the list, is open as well.
    if (guid.size() < 4 || guid.compare(0, 4, "0101") != 0) return false;
    const auto found = _secrets.find(guid);
    return found != _secrets.end() && !found->second.unlocked;
}

bool SecretsManager::checkUnlocks(const std::string& track, const std::string& opponent, GameMode mode, int skill,
                                  int vehicleClass, bool online, float runtime, bool scheduleHoldsOneRace) {
    if (!isMatchMode(mode) && !scheduleHoldsOneRace) return false;
    const Secret achieved("", "", track, opponent, mode, skill, vehicleClass, online, runtime);
    bool matched = false;
    // The loop does not stop at the first hit, since one run may meet several secrets. One that
    // was already unlocked counts as a match again, so true does not prove that something new was
    // opened.
    for (auto& [guid, secret] : _secrets) {
        if (achieved.matches(secret)) {
            secret.unlocked = true;
            matched = true;
        }
    }
    // Saved now: the manager may live on until the program ends without being released.
    if (matched) savePlayerSecrets();
    return matched;
}

// Unlike isLocked, this treats an unknown GUID as an error, so callers should pass one taken from
// the list.
std::string SecretsManager::getUnlockRequirements(const std::string& guid) const {
    const auto found = _secrets.find(guid);
    if (found == _secrets.end())
        throw VykError::Error("Tried to get unlocking requirements from illegal GUID", "SecretsManager",
                              "getUnlockRequirements");
    return found->second.description;
}

// An empty stored code is refused before the comparison; otherwise an empty input would open a
// secret that has no code. The change is in memory until the next savePlayerSecrets, at the latest
// on release.
bool SecretsManager::unlockWithCode(const std::string& guid, const std::string& code) {
    const auto found = _secrets.find(guid);
    if (found == _secrets.end() || found->second.cheatCode.empty() || found->second.cheatCode != code) return false;
    found->second.unlocked = true;
    return true;
}

#ifdef VYK_DEVELOPER_TOOLS
void SecretsManager::applyPatch(const std::string& name, bool encipheredAndDelete) {
    std::string file = name.empty() ? kPatchFile : name;
    std::string folder = kFolder;
    // A patch in a sub-folder ("Secret Patches\PSC_01.spf") names its folder below Secrets.
    if (const std::size_t cut = file.find_last_of('\\'); cut != std::string::npos) {
        // The folder must be taken before file is shortened. "Secret Patches\PSC_01.spf" gives the
        // folder "Secrets\Secret Patches" and the file "PSC_01.spf".
        folder += "\\" + file.substr(0, cut);
        file = file.substr(cut + 1);
    }
    std::string text;
    // A patch that cannot be loaded ends the call quietly, with nothing merged or saved.
    if (!loadList(file, folder, kPatchMagic, kPatchCapacity, encipheredAndDelete, text)) return;
    bool hadRoot = false;
    mergeList(text, hadRoot);
    // The patch goes only once its merge is safely on disk.
    if (savePlayerSecrets() && encipheredAndDelete) getGameFileStore().deleteGameFile(file, folder);
}

// Tries 26 names, from PSC_01 to TFFC_10, and skips those that do not load. The false argument
// reads them unenciphered and keeps the files. Each merged patch is saved separately.
void SecretsManager::applyDeveloperPatches() {
    const std::pair<const char*, int> sets[] = {{"PSC", 8}, {"TFD", 8}, {"TFFC", 10}};
    for (const auto& [prefix, count] : sets) {
        for (int n = 1; n <= count; ++n) {
            char name[64];
            std::snprintf(name, sizeof name, "Secret Patches\\%s_%02d.spf", prefix, n);
            applyPatch(name, false);
        }
    }
}

// An unknown GUID is ignored. As in unlockAll, nothing is written here; the state reaches the disk
// with the next save.
void SecretsManager::unlock(const std::string& guid) {
    if (const auto found = _secrets.find(guid); found != _secrets.end()) found->second.unlocked = true;
}

void SecretsManager::unlockAll() {
    for (auto& [guid, secret] : _secrets) secret.unlocked = true;
}

// Returns false when there is no file subsystem as well as when the write fails.
bool SecretsManager::dumpState() const {
    std::string text;
    for (const auto& [guid, secret] : _secrets) text += secret.describe();
    VykFile::FileSubsystem* files = VykFile::FileSubsystem::findSingletonPtr();
    return files != nullptr && files->writeFile("Logs\\secretstate.txt", text, false);
}
#endif

} // namespace VykVORNX
