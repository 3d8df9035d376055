/*
 * Keeps a table from content path to identifier text, held in function statics and filled from the
 * settings file at the first lookup. A lookup turns the path into a key and returns the stored
 * text, or calls the maker, stores its result and writes the whole table out again. Loading the
 * file and reading a given text set the loaded flag before they parse, so a missing or unusable
 * source leaves an empty table and is not tried again until a reset.
 */
#include "content/vehicle_guid_table.h"

#include "content/settings_files_local.h"
#include "content/xml_value.h"
#include "files/xml.h"

#include <cctype>

namespace VykVORNX {

namespace {
constexpr const char* kTableRoot = "CONTENTGUIDS";
constexpr const char* kEntry = "ITEM";

std::string lowerSlashed(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        // The cast to unsigned char is needed because tolower is undefined for negative char
        // values.
        c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}
} // namespace

std::map<std::string, std::string>& VehicleGuidTable::table() {
    static std::map<std::string, std::string> entries;
    return entries;
}

bool& VehicleGuidTable::loaded() {
    static bool flag = false;
    return flag;
}

void VehicleGuidTable::reset() {
    table().clear();
    loaded() = false;
}

std::string VehicleGuidTable::keyOf(const std::string& contentPath) {
    // With a root ".\Data\", the path ".\Data\Drivers/Rail\A.VEH" gives the key
    // "drivers\rail\a.veh".
    return lowerSlashed(XmlValue::nameBelowRoots(contentPath));
}

void VehicleGuidTable::load() {
    loaded() = true;
    VykFile::Xml document;
    if (loadPlainSettings(kFileName, kTableRoot, document)) readEntries(document);
}

void VehicleGuidTable::readText(const std::string& text) {
    table().clear();
    loaded() = true;
    VykFile::Xml document;
    if (enterSettingsRoot(text, kTableRoot, document)) readEntries(document);
}

void VehicleGuidTable::readEntries(VykFile::Xml& document) {
    while (document.findSibling(kEntry)) {
        document.descend();
        const std::string path = XmlValue::readText(document, "PATH");
        const std::string guid = XmlValue::readText(document, "GUID");
        document.ascend();
        // emplace keeps the first of two entries with the same path; an entry lacking either part
        // is dropped.
        if (!path.empty() && !guid.empty()) table().emplace(path, guid);
    }
}

void VehicleGuidTable::save() {
    VykFile::Xml document;
    beginSettings(document, kTableRoot);
    for (const auto& [path, guid] : table()) {
        document.insertElement(kEntry, nullptr, false, false);
        document.descend();
        XmlValue::writeText(&document, "PATH", path);
        XmlValue::writeText(&document, "GUID", guid);
        document.ascend();
    }
    savePlainSettings(kFileName, document);
}

std::string VehicleGuidTable::lookupOrCreate(const std::string& contentPath, const std::function<std::string()>& make) {
    if (!loaded()) load();
    const std::string key = keyOf(contentPath);
    const auto found = table().find(key);
    if (found != table().end()) return found->second;
    // The maker runs before the table is touched, so one that throws adds no entry and writes no
    // file.
    const std::string made = make();
    table()[key] = made;
    save();
    return made;
}

} // namespace VykVORNX
