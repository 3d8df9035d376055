/*
 * Holds the video options as one object, filled from the settings file or from defaults and
 * written back when it is destroyed. Values that have a derived partner, the two detail words and
 * the smoke level, go through setters that update both together, whether they come from a file,
 * the defaults or a caller. Detail levels reach the application only through a hook, and only from
 * the setters that also apply. The car texture folder selection is kept in memory and is not part
 * of the file.
 */
#include "content/video_settings.h"
#include "core/usecase/hook_table_registry.h"

#include "content/settings_files_local.h"
#include "content/xml_value.h"
#include "files/xml.h"

#include <cmath>

namespace VykVORNX {

namespace {
constexpr const char* kVideoSettingsFile = "Video.set";
constexpr const char* kVideoSettingsRoot = "VIDEOSETTINGS";
constexpr float kSmokeOffBelow = 0.05f;   // smoke level under which no smoke is drawn
constexpr float kSmokeFactorBase = 0.6f;
constexpr float kSmokeFactorSlope = 0.4f;
}

VideoSettings* VideoSettings::_instance = nullptr;

VideoSettings* VideoSettings::getSingletonPtr() {
    if (_instance == nullptr) _instance = new VideoSettings();
    return _instance;
}

void VideoSettings::releaseSingleton() {
    delete _instance;
    _instance = nullptr;
}

// The function static exists from the first call on, so other code can take or set the hook during
// static initialisation without depending on the order of source files.
std::function<void(int, int)>& VideoSettings::applyDetailLevelsHook() {
    static std::function<void(int, int)> hook;
    return hook;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredVideoSettingsapplyDetailLevelsHook{"VideoSettings.applyDetailLevelsHook", &VideoSettings::applyDetailLevelsHook};

// Zero marks an unknown word, which the setters use to refuse it.
int VideoSettings::detailLevelOf(const std::string& word) {
    if (word == "Low") return 1;
    if (word == "Medium") return 2;
    if (word == "High") return 3;
    if (word == "Ultra") return 4;
    return 0;
}

VideoSettings::VideoSettings() {
    VykFile::Xml document;
    // The defaults are also saved here, so the file exists after a first start if the write
    // succeeds.
    if (!loadPlainSettings(kVideoSettingsFile, kVideoSettingsRoot, document)) {
        restoreDefaults();
        return;
    }
    readValues(document);
}

void VideoSettings::readText(const std::string& text) {
    VykFile::Xml document;
    // The root is checked before any value is touched, so an unsuitable text leaves the current
    // options whole.
    if (enterSettingsRoot(text, kVideoSettingsRoot, document)) readValues(document);
}

void VideoSettings::readValues(VykFile::Xml& document) {
    // A missing or unknown word is refused by the setter and keeps the present level, which at
    // construction is the initial "Medium".
    setCarDetail(XmlValue::readText(document, "CARDETAIL"));
    setTrackDetail(XmlValue::readText(document, "TRACKDETAIL"));
    // A switch that is missing or unreadable counts as on. This holds for detail maps and crowds
    // too, although restoreDefaults turns those two off.
    driverAnim = XmlValue::readBool(document, "DRIVERANIM", true);
    stagingAnim = XmlValue::readBool(document, "STAGINGANIM", true);
    pitAnim = XmlValue::readBool(document, "PITANIM", true);
    raceAnim = XmlValue::readBool(document, "RACEANIM", true);
    towAnim = XmlValue::readBool(document, "TOWANIM", true);
    shadows = XmlValue::readBool(document, "SHADOWS", true);
    detailMaps = XmlValue::readBool(document, "DETAILMAPS", true);
    crowds = XmlValue::readBool(document, "CROWDS", true);
    // The element name is spelled the same way in save. Both must change together, or a saved
    // value would not be found again.
    environmentMaps = XmlValue::readBool(document, "ENVIROMENTMAPS", true);
    glossMaps = XmlValue::readBool(document, "GLOSSMAPS", true);
    // Goes through the setter so that the value is clamped and smokeFactor follows it.
    setSmokeLevel(XmlValue::readFloat(document, "SMOKELEVEL", 0.5f));
}

// Changes made through the plain setters or the public members reach the file here, unless save
// was called earlier.
VideoSettings::~VideoSettings() { save(); }

// Writes the words and the smoke level but not the numeric levels or smokeFactor, which reading
// derives again.
bool VideoSettings::save() const {
    VykFile::Xml document;
    beginSettings(document, kVideoSettingsRoot);
    XmlValue::writeText(&document, "CARDETAIL", carDetail);
    XmlValue::writeText(&document, "TRACKDETAIL", trackDetail);
    XmlValue::writeBool(&document, "DRIVERANIM", driverAnim);
    XmlValue::writeBool(&document, "STAGINGANIM", stagingAnim);
    XmlValue::writeBool(&document, "PITANIM", pitAnim);
    XmlValue::writeBool(&document, "RACEANIM", raceAnim);
    XmlValue::writeBool(&document, "TOWANIM", towAnim);
    XmlValue::writeBool(&document, "SHADOWS", shadows);
    XmlValue::writeBool(&document, "DETAILMAPS", detailMaps);
    XmlValue::writeBool(&document, "CROWDS", crowds);
    XmlValue::writeBool(&document, "ENVIROMENTMAPS", environmentMaps);
    XmlValue::writeBool(&document, "GLOSSMAPS", glossMaps);
    XmlValue::writeFloat(&document, "SMOKELEVEL", smokeLevel);
    return savePlainSettings(kVideoSettingsFile, document);
}

void VideoSettings::setCarDetail(const std::string& word) {
    // Word and level change together or not at all, so carDetailLevel stays in step with
    // carDetail: "High" stores 3, while "high" changes nothing.
    if (const int level = detailLevelOf(word); level != 0) {
        carDetail = word;
        carDetailLevel = level;
    }
}

void VideoSettings::setTrackDetail(const std::string& word) {
    if (const int level = detailLevelOf(word); level != 0) {
        trackDetail = word;
        trackDetailLevel = level;
    }
}

void VideoSettings::applyLevels() const {
    // Track level comes first, then car level; both are plain ints, so a swap would compile
    // unnoticed. The hook must be set by now, since calling an empty std::function throws.
    applyDetailLevelsHook()(trackDetailLevel, carDetailLevel);
}

void VideoSettings::setCarDetailAndApply(const std::string& word) {
    // The levels are applied even when the word was refused; the hook then gets the present ones
    // again.
    setCarDetail(word);
    applyLevels();
}

void VideoSettings::setTrackDetailAndApply(const std::string& word) {
    setTrackDetail(word);
    applyLevels();
}

void VideoSettings::setSmokeLevel(float level) {
    // NaN needs its own test: it compares false with everything and would pass both limits.
    if (std::isnan(level) || level < 0.0f) level = 0.0f;
    if (level > 1.0f) level = 1.0f;
    smokeLevel = level;
    // The factor jumps instead of fading out: level 0.04 gives 0, 0.1 gives 0.64, 0.5 gives 0.8
    // and 1 gives 1.
    smokeFactor = level < kSmokeOffBelow ? 0.0f : kSmokeFactorBase + kSmokeFactorSlope * level;
}

void VideoSettings::restoreDefaults() {
    // The setters are used so that the numeric levels return to 2 along with the words. Nothing is
    // applied through the hook here.
    setCarDetail("Medium");
    setTrackDetail("Medium");
    shadows = true;
    detailMaps = false;
    crowds = false;
    environmentMaps = glossMaps = true;
    driverAnim = stagingAnim = pitAnim = raceAnim = towAnim = true;
    setSmokeLevel(0.5f);
    save();
}

bool VideoSettings::setCarTextureFolders(const std::vector<std::string>& levelFolders,
                                         const std::vector<std::string>& fallbackFolders, int index) {
    carTextureLevelFolders = levelFolders;
    carTextureFallbackFolders = fallbackFolders;
    carTextureFolderIndex = index;
    return true;
}

bool VideoSettings::setCarTextureFolderList(const std::vector<std::string>& levelFolders, int index) {
    // The fallback folders keep their earlier value; setCarTextureFolders replaces both lists.
    carTextureLevelFolders = levelFolders;
    carTextureFolderIndex = index;
    return true;
}

bool VideoSettings::setCarTextureFolderIndex(int index) {
    carTextureFolderIndex = index;
    return true;
}

bool VideoSettings::setCarTextureFallbackFolders(const std::vector<std::string>& fallbackFolders) {
    carTextureFallbackFolders = fallbackFolders;
    return true;
}

} // namespace VykVORNX
