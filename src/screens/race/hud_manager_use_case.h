#pragma once
// The HUD root screen: started last with every HUD group, so it is the top of the use-case
// stack, and ticks every active page itself. Pages enter and leave its tick list through
// notePageStarted and notePageStopped, which take effect at its next tick: starts first, then
// stops, so a page started and stopped within one tick is never ticked, and a page's tick may
// start or stop pages without changing the list being walked.
//
//   event  action                                         (one state)
//   0, 1   none
//   2      every active page leaves the list at the next tick
//   3      stop the root screen (Escape on its screen)

#include "screens/race/hud_page.h"

#include <list>
#include <vector>

namespace VykVORNX {

class HUDManagerUseCase : public HudPage {
public:
    enum Events { kNothing = 0, kNothing1 = 1, kStopAllPages = 2, kStopRoot = 3 };

    static HUDManagerUseCase* getInstance() { return getHudPage(s_instance); }
    static HUDManagerUseCase* findInstance() { return s_instance; }
    ~HUDManagerUseCase() override;

    static void notePageStarted(UseCase* page);
    static void notePageStopped(UseCase* page);

    // The root screen is not in its own list and never shows its screen.
    void onStart() override {}
    void onStop() override {}
    void onResume(UseCase* popped) override;
    void tick() override;
    void handleEvent(int id) override;

    const std::list<UseCase*>& getActivePages() const { return _activePages; }

private:
    friend HUDManagerUseCase* getHudPage<HUDManagerUseCase>(HUDManagerUseCase*&);
    HUDManagerUseCase();

    inline static HUDManagerUseCase* s_instance = nullptr;
    std::list<UseCase*> _activePages;  // not owned; ticked front to back
    std::vector<UseCase*> _pendingStarts;
    std::vector<UseCase*> _pendingStops;
};

} // namespace VykVORNX
