#pragma once
// Stand-ins for the game content and settings, the track, the player's force feedback and the
// race view until they are built: each keeps only what the application sets or asks.
// Replace with the real headers.

#include <string>

namespace VykVORNX::Placeholder {

// Counts of the releases the application's shutdown makes.
struct ContentReleases {
    int track = 0;
    int raceView = 0;
};
inline ContentReleases& getContentReleases() {
    static ContentReleases releases;
    return releases;
}

} // namespace VykVORNX::Placeholder
