#pragma once
// The player's video options, kept in Settings\Video.set (plain XML, root VIDEOSETTINGS), and
// the car texture folder selection the game car reads. A lazily created singleton: creating it
// reads the file (a missing file or root restores the defaults and writes them at once),
// releasing it writes the file.

#include "core/usecase/hook_table.h"
#include <functional>
#include <string>
#include <vector>

namespace VykFile {
class Xml;
}

namespace VykVORNX {

class VideoSettings {
public:
    static VideoSettings* getSingletonPtr();
    static void releaseSingleton();
    // Set by the game application while it runs (from its start to its shutdown), before the
    // start-up check, which names it when unset: applies (trackLevel, carLevel) to the texture
    // folders.
    static std::function<void(int, int)>& applyDetailLevelsHook();

    // "Low" 1, "Medium" 2, "High" 3, "Ultra" 4 (exact case); 0 for any other word.
    static int detailLevelOf(const std::string& word);

    // Store a detail word and its level; another word changes nothing.
    void setCarDetail(const std::string& word);
    void setTrackDetail(const std::string& word);
    // The same, then the levels applied through the application's hook.
    void setCarDetailAndApply(const std::string& word);
    void setTrackDetailAndApply(const std::string& word);
    const std::string& getCarDetail() const { return carDetail; }
    const std::string& getTrackDetail() const { return trackDetail; }
    // Clamped to 0..1 (not a number: 0); the factor is 0 below 0.05, else 0.6 + 0.4 level.
    void setSmokeLevel(float level);
    // The defaults of the table, written to the file at once.
    void restoreDefaults();
    bool save() const;

    bool setCarTextureFolders(const std::vector<std::string>& levelFolders,
                              const std::vector<std::string>& fallbackFolders, int index);
    bool setCarTextureFolderList(const std::vector<std::string>& levelFolders, int index);
    bool setCarTextureFolderIndex(int index);
    bool setCarTextureFallbackFolders(const std::vector<std::string>& fallbackFolders);

    std::string carDetail = "Medium";
    std::string trackDetail = "Medium";
    int carDetailLevel = 2;     // 1 to 4
    int trackDetailLevel = 2;   // 1 to 4
    bool shadows = true;
    bool detailMaps = false;
    bool crowds = false;
    bool environmentMaps = true;
    bool glossMaps = true;
    bool driverAnim = true;
    bool stagingAnim = true;
    bool pitAnim = true;
    bool raceAnim = true;
    bool towAnim = true;
    float smokeLevel = 0.5f;    // 0 to 1
    float smokeFactor = 0.8f;   // scale of tire smoke

    std::vector<std::string> carTextureLevelFolders;
    std::vector<std::string> carTextureFallbackFolders;
    int carTextureFolderIndex = 2;

    // Takes the values of a Video.set text, as a start does; a text without the root changes
    // nothing.
    void readText(const std::string& text);

private:
    VideoSettings();
    void readValues(VykFile::Xml& document);
    ~VideoSettings();
    void applyLevels() const;

    static VideoSettings* _instance;
};

} // namespace VykVORNX
