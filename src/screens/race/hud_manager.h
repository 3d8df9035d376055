#pragma once
// Decides which HUD pages are on screen during a race. On each HUD-mode message (category 2,
// type 1; the code is the mode) it stops every page it knows and starts the new mode's group,
// the HUD root screen last, so the root screen is the top of the stack and ticks the others:
//
//   mode       group, in start order                                            pointer
//   1 pits     tuning background, main sliders (skill 3) or style, weather box,  shown
//              timer, root
//   2 driving  root                                                              shown
//   3 strip    digital cluster (classes 1, 2; SHOWGAUGE) or line-lock            hidden
//              (SHOWPROGRESS) and analog cluster (SHOWGAUGE); backup (SHOWBACKUP),
//              staging (SHOWPROGRESS), overhead tree (SHOWTREE), slip meter
//              (SHOWSLIP); root
//   4 results  time-slip advance, time-slip tree, full results, timer, root;     shown
//              then the full results' showResults
//
// A repeated mode does nothing; the mode is recorded while disabled, so enable() starts the
// right group. Pages are found through the screen registry by use-case name (the game's
// composition root enters them); a name nobody entered is an error naming it.

#include "core/usecase/hook_table.h"
#include "core/usecase/screen_registry.h"
#include "core/events/vornx_message_consumer.h"

#include <functional>
#include <string>

namespace VykApplication {
class UseCase;
}

namespace VykVORNX {

class HUDManager : public VORNXMessageConsumer {
public:
    enum Mode { kNone = 0, kPits = 1, kDriving = 2, kStrip = 3, kResults = 4 };

    // The manager, made (and subscribed to the game's router) on first use.
    static HUDManager* getInstance();
    static HUDManager* findInstance() { return s_instance; }
    // Ends the manager: every page stopped, the full results reset.
    static void destroyInstance();

    void handleMessage(const VORNXMessage& message) override;
    void enable();
    void disable();
    void suspendAllPages();
    void resumeAllPages();
    void setTuningScreensEnabled(bool enabled);
    static void applyOpenTuningPage();

    int getMode() const { return _mode; }
    bool isEnabled() const { return _enabled; }
    void stopAllPages();

    // Nothing in the game calls these: each stops its pages, each only while active, in the
    // stop-all order (so a group's pages go in the reverse of their start order). The pits and
    // results groups go with the root screen and the timer, the strip group with the root
    // screen; the root screen can also go alone.
    void stopPitsGroup();
    void stopStripGroup();
    void stopResultsGroup();
    void stopRootScreen();
    // One page by use-case name: started only while inactive, stopped only while active; a name
    // nobody entered is an error.
    void startPageIfInactive(const ScreenName& name) { startPage(name); }
    void stopPageIfActive(const ScreenName& name) { stopPage(name); }
    // The tuning-style page alone.
    void startTuningStylePage();
    void stopTuningStylePage();

    // Where the manager learns what it needs of the game.
    struct Services {
        std::function<bool()> isOnline;
        std::function<int()> vehicleClass;          // the single-player settings'
        std::function<int()> skillLevel;            // the single-player settings'
        // Installed by the drag-race screen when it is made: hides its own HUD screen, and gives
        // that screen the keys when shown.
        ObjectHook<void()> hideDragRaceHud;
        ObjectHook<void()> focusDragRaceHud;
        // The tuning pages' part of setTuningScreensEnabled and applyOpenTuningPage.
        std::function<void(bool)> setTuningSensitive;
        std::function<void()> refreshOpenTuningPage;
        template <class Visit>
        void forEachHook(Visit&& visit) {
            visit("isOnline", isOnline);
            visit("vehicleClass", vehicleClass);
            visit("skillLevel", skillLevel);
            visit("hideDragRaceHud", hideDragRaceHud);
            visit("focusDragRaceHud", focusDragRaceHud);
            visit("setTuningSensitive", setTuningSensitive);
            visit("refreshOpenTuningPage", refreshOpenTuningPage);
        }
    };
    static Services& services();

private:
    HUDManager();
    ~HUDManager() override;

    void startGroup(int mode);
    static void focusRaceHud();
    void startPage(const ScreenName& name);
    void stopPage(const ScreenName& name);

    inline static HUDManager* s_instance = nullptr;
    int _mode = kNone;
    bool _enabled = true;
};

} // namespace VykVORNX
