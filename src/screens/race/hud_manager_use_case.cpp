/*
 * Runs the pages of the current HUD group from one place. Pages report their start and stop to
 * queues on the single instance, and each tick merges these into the active list, then updates
 * what remains.
 */
#include "screens/race/hud_manager_use_case.h"

#include "screens/race/hud_manager.h"
#include "screens/race/race_keys.h"
#include "ui/widgets/widget.h"

#include <algorithm>

namespace VykVORNX {

HUDManagerUseCase::HUDManagerUseCase() : HudPage("HUDManagerUseCase") {
    // Screen 0 exists only when the build succeeded, so the key is bound only then.
    if (buildScreen("HUD.sdf"))
        getScreen(0)->addBinding(RaceKeys::kEscapeCode, RaceKeys::kEscapeClass, kStopRoot, RaceKeys::kKeyDown);
}

HUDManagerUseCase::~HUDManagerUseCase() {
    _activePages.clear();
    _pendingStarts.clear();
    _pendingStops.clear();
    forgetHudPage(this);
    s_instance = nullptr;
}

void HUDManagerUseCase::notePageStarted(UseCase* page) {
    getInstance()->_pendingStarts.push_back(page);
}

void HUDManagerUseCase::notePageStopped(UseCase* page) {
    getInstance()->_pendingStops.push_back(page);
}

// The base version is not called, since it would show screen 0.
void HUDManagerUseCase::onResume(UseCase*) {
    HUDManager::getInstance()->setTuningScreensEnabled(true);
}

void HUDManagerUseCase::tick() {
    _activePages.insert(_activePages.end(), _pendingStarts.begin(), _pendingStarts.end());
    _pendingStarts.clear();
    for (UseCase* page : _pendingStops) {
        // One stop removes one entry, the first: A with starts B, A and stop A leaves B, A. A page
        // not listed is ignored.
        const auto it = std::find(_activePages.begin(), _activePages.end(), page);
        if (it != _activePages.end())
            _activePages.erase(it);
    }
    _pendingStops.clear();
    for (UseCase* page : _activePages)
        page->update(false);
}

void HUDManagerUseCase::handleEvent(int id) {
    // Only queues removals; no page's stop is called.
    if (id == kStopAllPages)
        _pendingStops.insert(_pendingStops.end(), _activePages.begin(), _activePages.end());
    else if (id == kStopRoot)
        stop();
}

} // namespace VykVORNX
