/*
 * Implements pages that react to one event, BACK, by stopping themselves. The shared base
 * registers the trigger and builds the layout, and a macro adds each page's constructor and
 * destructor.
 */
#include "screens/race/hud_back_only_pages.h"

#include "ui/widgets/widget.h"

namespace VykVORNX {

HudBackOnlyPage::HudBackOnlyPage(const std::string& name, const std::string& layout) : HudPage(name) {
    registerTriggerEvent("BACK", kBack);
    buildScreen(layout);
}

void HudBackOnlyPage::handleEvent(int id) {
    if (id == kBack)
        stop();
}

// A call made while the page is inactive, or its screen is missing or hidden, is dropped and not
// remembered for later.
void HudBackOnlyPage::setScreenSensitive(bool sensitive) {
    VykUi::Widget* screen = getScreen(0);
    if (isActive() && screen != nullptr && screen->isVisible())
        screen->setSensitive(sensitive, false);
}

// Each page has to clear s_instance itself, since the pointer is a private static of its own class
// and out of the base's reach.
#define VYK_HUD_BACK_ONLY_PAGE_BODY(Class, Layout)                   \
    Class::Class() : HudBackOnlyPage(#Class, Layout) {}               \
    Class::~Class() {                                                 \
        forgetHudPage(this);                                          \
        s_instance = nullptr;                                         \
    }

VYK_HUD_BACK_ONLY_PAGE_BODY(HUDSoloResultsUseCase, "HUDSoloResults.sdf")
VYK_HUD_BACK_ONLY_PAGE_BODY(HUDBracketTimeUseCase, "HUDBracketTime.sdf")
VYK_HUD_BACK_ONLY_PAGE_BODY(HUDChangeBackdropUseCase, "HUDChangeBackdrop.sdf")
VYK_HUD_BACK_ONLY_PAGE_BODY(HUDLaneChoiceUseCase, "HUDLaneChoice.sdf")
VYK_HUD_BACK_ONLY_PAGE_BODY(HUDRaceDescriptionUseCase, "HUDRaceDescription.sdf")

#undef VYK_HUD_BACK_ONLY_PAGE_BODY

} // namespace VykVORNX
