#pragma once
// HUD pages that show their layout and close again on its back button: the solo results, the
// bracket time, the change of backdrop, the lane choice and the race description. Everything
// they show comes from their layouts. They stay out of the HUD root screen's tick list and keep
// their screens sensitive, so the back button works.
//
//   event  trigger   action
//   0, 1, 3          none
//   2      "BACK"    stop the page (which pops the top of the use-case stack)

#include "screens/race/hud_page.h"

namespace VykVORNX {

class HudBackOnlyPage : public HudPage {
public:
    static constexpr int kBack = 2;

    void onStart() override { showScreen(0); }
    void onStop() override { hideAllScreens(); }
    void onResume(UseCase*) override { showScreen(0); }
    void tick() override {}
    void handleEvent(int id) override;
    // While active, on a shown screen 0.
    void setScreenSensitive(bool sensitive);

protected:
    HudBackOnlyPage(const std::string& name, const std::string& layout);
};

// Declares one back-only page: its class, use-case name and layout.
#define VYK_HUD_BACK_ONLY_PAGE(Class)                                        \
    class Class : public HudBackOnlyPage {                                   \
    public:                                                                  \
        static Class* getInstance() { return getHudPage(s_instance); }      \
        static Class* findInstance() { return s_instance; }                 \
        Class();                                                             \
        ~Class() override;                                                   \
                                                                             \
    private:                                                                 \
        inline static Class* s_instance = nullptr;                          \
    }

VYK_HUD_BACK_ONLY_PAGE(HUDSoloResultsUseCase);
VYK_HUD_BACK_ONLY_PAGE(HUDBracketTimeUseCase);
VYK_HUD_BACK_ONLY_PAGE(HUDChangeBackdropUseCase);
VYK_HUD_BACK_ONLY_PAGE(HUDLaneChoiceUseCase);
VYK_HUD_BACK_ONLY_PAGE(HUDRaceDescriptionUseCase);

#undef VYK_HUD_BACK_ONLY_PAGE

} // namespace VykVORNX
