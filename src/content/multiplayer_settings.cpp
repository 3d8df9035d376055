/*
 * Keeps a player's name, paint number and vehicle for multiplayer, storing the first two as XML
 * inside a game file. The constructor picks a vehicle, loads the file and then makes a paint
 * number if none came from it. Destruction saves, so a new number persists once the instance is
 * destroyed or save is called.
 */
#include "content/multiplayer_settings.h"

#include "content/game_file_store.h"
#include "content/settings_files_local.h"
#include "content/vehicle_list.h"
#include "content/xml_value.h"
#include "core/error.h"
#include "core/time/master_clock.h"
#include "files/xml.h"

#include <ctime>

namespace VykVORNX {

namespace {

constexpr const char* kMultiplayerMagic = "MPSF";
constexpr const char* kMultiplayerVersion = "0100";
constexpr std::uint32_t kPaintMultiplier = 214013;
constexpr std::uint32_t kPaintAddend = 2531011;
constexpr std::uint32_t kPaintFloor = 0x1000;  // the upper half must lie above this
constexpr int kFunnyCarClass = 2;

std::uint32_t nextPaint(std::uint32_t x) { return ((x * kPaintMultiplier + kPaintAddend) >> 16) & 0x7FFF; }

std::uint32_t clockSeconds() {
    try {
        return static_cast<std::uint32_t>(VykTime::MasterClock::getSingletonPtr()->getSystemTime());
    } catch (const VykError::Error&) {
        return static_cast<std::uint32_t>(std::time(nullptr));  // no master clock (tools, tests)
    }
}

} // namespace

MultiplayerSettings* MultiplayerSettings::_instance = nullptr;

// Returns a reference, so a caller can install another seed source; it must do so before the first
// getSingletonPtr to affect that instance.
std::function<std::uint32_t()>& MultiplayerSettings::paintSeedSource() {
    static std::function<std::uint32_t()> source = clockSeconds;
    return source;
}

// Steps the generator until x exceeds 0x1000, then puts x in the upper half and the next step in
// the lower. Seed 0 gives 38, 162, 567, 1890, 6210; the lower half is 20317, so the id is 6210 *
// 65536 + 20317 = 406998877. The result is never 0, which the constructor reads as no id yet.
std::uint32_t MultiplayerSettings::makePaintId(std::uint32_t seed) {
    std::uint32_t x = seed;
    do {
        x = nextPaint(x);
    } while (x <= kPaintFloor);
    return x * 65536u + nextPaint(x);
}

MultiplayerSettings* MultiplayerSettings::getSingletonPtr() {
    if (_instance == nullptr) _instance = new MultiplayerSettings();
    return _instance;
}

void MultiplayerSettings::destroySingleton() {
    delete _instance;
    _instance = nullptr;
}

MultiplayerSettings::MultiplayerSettings() {
    // The vehicle is chosen afresh at each construction, since toXml does not write it; without a
    // list or a match the member keeps its initial value.
    if (VehicleList* vehicles = VehicleList::findSingletonPtr()) {
        const std::string first = vehicles->firstVehicleGuid(kFunnyCarClass);
        if (!first.empty()) playerVehicle = first;
    }
    load();
    if (paintId == 0) paintId = makePaintId(paintSeedSource()());
}

MultiplayerSettings::~MultiplayerSettings() { save(); }

std::string MultiplayerSettings::toXml() const {
    VykFile::Xml document;
    beginSettings(document, "SETTINGS");
    XmlValue::writeText(&document, "NAME", playerName);
    XmlValue::writeText(&document, "PAINTID", std::to_string(paintId));
    document.ascend();
    return document.getText();
}

void MultiplayerSettings::save() const {
    const std::string text = toXml();
    getGameFileStore().saveGameFile(kFileName, kSettingsFolder, kMultiplayerMagic, kMultiplayerVersion, text.data(), text.size(), false);
}

void MultiplayerSettings::load() {
    std::string text;
    if (loadSettingsGameFile(kFileName, kMultiplayerMagic, kMultiplayerVersion, text)) fromXml(text);
}

void MultiplayerSettings::fromXml(const std::string& text) {
    VykFile::Xml document;
    // Each early return leaves both fields as they were.
    if (!document.parseText(text.c_str()) || !document.hasRootElement()) return;
    if (!document.findSibling("SETTINGS")) return;
    document.descend();
    playerName = XmlValue::readText(document, "NAME");
    XmlValue::readUnsigned(document, "PAINTID", paintId);
}

} // namespace VykVORNX
