#include "content/settings_files_local.h"

#include "content/game_file_store.h"
#include "core/damaged_file_notes.h"
#include "files/xml.h"

#include <cstdio>
#include <vector>

namespace VykVORNX {

void keepDamagedSettings(const std::string& name, const std::string& bytes, const std::string& why) {
    if (bytes.find_first_not_of(" \t\r\n") == std::string::npos)
        return;  // an empty file holds nothing to lose
    const std::string bad = name + kBadSettingsSuffix;
    const bool kept = getGameFileStore().savePlainFile(bad, kSettingsFolder, bytes.data(), bytes.size());
    const std::string copy = kept ? "kept as " + bad : "no copy could be kept";
    std::fprintf(stderr, "Settings file %s unreadable (%s), %s; the defaults are used\n", name.c_str(), why.c_str(),
                 copy.c_str());
    // Told in the game's box too, as a damaged profile is.
    const std::string folder = getGameFileStore().savePath + "\\" + kSettingsFolder + "\\";
    VykApplication::noteDamagedFile(folder + name + " was not read: " + why + "; the defaults are used; " +
                                    (kept ? "the damaged file is kept as " + folder + bad : copy));
}

bool loadPlainSettings(const std::string& name, const char* rootName, VykFile::Xml& document) {
    std::string bytes;
    if (getGameFileStore().loadPlainFile(name, kSettingsFolder, bytes) <= 0) return false;
    if (!enterSettingsRoot(bytes, rootName, document)) {
        // The defaults are used and saved over the file at exit: the player's file is kept
        // aside first, and the loss said, as the player records do.
        const std::string why = document.getError().empty() ? "no " + std::string(rootName) + " element"
                                                            : document.getError();
        keepDamagedSettings(name, bytes, why);
        return false;
    }
    return true;
}

bool enterSettingsRoot(const std::string& text, const char* rootName, VykFile::Xml& document) {
    // Exactly the bytes read: a zero byte inside ends the text.
    document.parseText(text.c_str());
    if (!document.hasRootElement() || !document.findSibling(rootName)) return false;
    document.descend();
    return true;
}

void beginSettings(VykFile::Xml& document, const char* rootName) {
    document.insertElement(rootName, nullptr, false, false);
    document.descend();
}

bool savePlainSettings(const std::string& name, VykFile::Xml& document) {
    document.ascend();
    const std::string& text = document.getText();
    return getGameFileStore().savePlainFile(name, kSettingsFolder, text.data(), text.size());
}

bool loadSettingsGameFile(const std::string& name, const std::string& magic, const std::string& version,
                          std::string& text) {
    std::vector<std::uint8_t> body;
    GameFileStore& store = getGameFileStore();
    if (store.loadGameFile(name, kSettingsFolder, magic, version, body, false) <= 0) {
        // Present but not a file of its kind (cut short, another version, damaged): kept and told.
        std::string bytes;
        if (store.loadPlainFile(name, kSettingsFolder, bytes) > 0)
            keepDamagedSettings(name, bytes, store.lastReason.empty() ? store.lastError : store.lastReason);
        return false;
    }
    std::size_t end = 0;
    while (end < body.size() && body[end] != 0) ++end;
    text.assign(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(end));
    return true;
}

} // namespace VykVORNX
