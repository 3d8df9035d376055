#include "content/settings_files_local.h"

#include "content/game_file_store.h"
#include "files/xml.h"

#include <vector>

namespace VykVORNX {

bool loadPlainSettings(const std::string& name, const char* rootName, VykFile::Xml& document) {
    std::string bytes;
    if (getGameFileStore().loadPlainFile(name, kSettingsFolder, bytes) <= 0) return false;
    // Exactly the bytes read: a zero byte inside ends the text.
    document.parseText(bytes.c_str());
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
    if (getGameFileStore().loadGameFile(name, kSettingsFolder, magic, version, body, false) <= 0) return false;
    std::size_t end = 0;
    while (end < body.size() && body[end] != 0) ++end;
    text.assign(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(end));
    return true;
}

} // namespace VykVORNX
