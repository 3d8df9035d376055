#pragma once
// Counters of the content releases the application's shutdown makes (the track and the race
// view), kept so a shutdown can be checked to release each once.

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
