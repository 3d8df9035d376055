/*
 * Holds one set of HUD switches and a force-feedback strength in memory and carries them to and
 * from an XML settings file. Construction reads the file through readValues, the same path
 * readText takes for text already at hand. Destruction calls save, so changed fields reach the
 * file at releaseSingleton or at an explicit save.
 */
#include "content/game_settings.h"

#include "content/settings_files_local.h"
#include "content/xml_value.h"
#include "files/xml.h"

namespace VykVORNX {

namespace {
constexpr const char* kGameSettingsFile = "Game.set";
constexpr const char* kGameSettingsRoot = "GAMESETTINGS";
}

GameSettings* GameSettings::_instance = nullptr;

GameSettings* GameSettings::getSingletonPtr() {
    if (_instance == nullptr) _instance = new GameSettings();
    return _instance;
}

void GameSettings::releaseSingleton() {
    // Deleting null does nothing, so a release without an instance writes no file.
    delete _instance;
    _instance = nullptr;
}

GameSettings::GameSettings() {
    VykFile::Xml document;
    if (loadPlainSettings(kGameSettingsFile, kGameSettingsRoot, document)) readValues(document);
}

void GameSettings::readText(const std::string& text) {
    VykFile::Xml document;
    if (enterSettingsRoot(text, kGameSettingsRoot, document)) readValues(document);
}

// Each flag passes its present value as the fallback, while the strength passes the constant 0.5,
// whatever ffStrength holds at the time. The element names must match those in save.
void GameSettings::readValues(VykFile::Xml& document) {
    showGauge = XmlValue::readBool(document, "SHOWGAUGE", showGauge);
    showSlip = XmlValue::readBool(document, "SHOWSLIP", showSlip);
    showBackup = XmlValue::readBool(document, "SHOWBACKUP", showBackup);
    showTree = XmlValue::readBool(document, "SHOWTREE", showTree);
    showProgress = XmlValue::readBool(document, "SHOWPROGRESS", showProgress);
    showHelp = XmlValue::readBool(document, "SHOWHELP", showHelp);
    ffStrength = XmlValue::readFloat(document, "FFSTRENGTH", 0.5f);
}

GameSettings::~GameSettings() { save(); }

bool GameSettings::save() const {
    VykFile::Xml document;
    beginSettings(document, kGameSettingsRoot);
    XmlValue::writeBool(&document, "SHOWGAUGE", showGauge);
    XmlValue::writeBool(&document, "SHOWSLIP", showSlip);
    XmlValue::writeBool(&document, "SHOWBACKUP", showBackup);
    XmlValue::writeBool(&document, "SHOWTREE", showTree);
    XmlValue::writeBool(&document, "SHOWPROGRESS", showProgress);
    XmlValue::writeBool(&document, "SHOWHELP", showHelp);
    XmlValue::writeFloat(&document, "FFSTRENGTH", ffStrength);
    return savePlainSettings(kGameSettingsFile, document);
}

// Changes memory only; the file follows at the next save or release.
bool GameSettings::resetShowFlags() {
    showGauge = showSlip = showBackup = showTree = showProgress = showHelp = true;
    return true;
}

} // namespace VykVORNX
