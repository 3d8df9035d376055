#pragma once
// The loading screen of a race: runs the race's loading tasks one step a tick (the incremental-
// task base), and shows the name of the track being loaded with the track's picture. Not a
// singleton: the drag-race screen makes one for every race load, fills it with tasks, starts it
// and deletes it when it has stopped itself.

#include "core/usecase/hook_table.h"
#include "core/usecase/incremental_task_use_case.h"

#include <functional>
#include <string>

namespace VykVORNX {

class RaceUseCaseTrackFactory;

class LoadingUseCase : public VykApplication::IncrementalTaskUseCase {
public:
    static constexpr int kSetTrackName = 3;     // "SET_TRACK_NAME", a text
    static constexpr int kSetSponsorImage = 4;  // "SET_SPONSOR_IMAGE", a texture
    static constexpr int kSetSponsorText = 5;   // registered, never sent
    static constexpr int kSetSponsorLabel = 6;  // registered, never sent

    LoadingUseCase();
    // A loading screen made for the track a track task loads, named "TandloLoadingUseCase": it
    // takes the track's resource name, its environment-map picture and its display name (the
    // sponsor text) at once. The name and picture are replaced by onStart as for every loading
    // screen; the sponsor text stays.
    explicit LoadingUseCase(const RaceUseCaseTrackFactory& trackTask);
    ~LoadingUseCase() override = default;

    void onStart() override;

    // The name of the track about to be loaded; empty without one. Installed by the race screen
    // that starts the loading (the drag race for its event or test run, the HUD test race).
    static ObjectHook<std::string()>& currentTrackName();

    const std::string& getTrackName() const { return _trackName; }
    const std::string& getTrackImage() const { return _trackImage; }
    const std::string& getSponsorText() const { return _sponsorText; }
    bool hasFailed() const { return _failed; }

private:
    void buildScreen();

    std::string _trackImage;
    std::string _trackName;
    std::string _sponsorText;
    bool _failed = false;
};

} // namespace VykVORNX
