#pragma once
// Stand-ins for the game content and settings, the track, the player's force feedback and the
// race view until they are built: each keeps only what the application sets or asks.
// Replace with the real headers.

#include <string>
#include <vector>

namespace VykVORNX::Placeholder {

class VideoSettings {
public:
    // Created on first use.
    static VideoSettings* getSingletonPtr() {
        static VideoSettings settings;
        return &settings;
    }
    void setTextureFolders(const std::vector<std::string>& folders, const std::string& common, int index) {
        textureFolders = folders;
        commonFolder = common;
        textureFolderIndex = index;
    }

    int textureDetail[2] = {2, 2};  // 1 (low) to 4 (ultra)
    std::vector<std::string> textureFolders;
    std::string commonFolder;
    int textureFolderIndex = 0;
};

// Counts of the releases the application's shutdown makes.
struct ContentReleases {
    int soundSettings = 0;
    int gameSettings = 0;   // written on release
    int contentLists = 0;   // driver, vehicle and track lists
    int track = 0;
    int raceView = 0;
};
inline ContentReleases& getContentReleases() {
    static ContentReleases releases;
    return releases;
}

// Force feedback: no device offers it here.
struct ForceFeedback {
    bool on = false;
    bool deviceFound = false;
};
inline ForceFeedback& getForceFeedback() {
    static ForceFeedback feedback;
    return feedback;
}

} // namespace VykVORNX::Placeholder
