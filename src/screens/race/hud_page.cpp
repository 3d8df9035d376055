#include "screens/race/hud_page.h"

#include "core/error.h"
#include "core/usecase/use_case_subsystem.h"
#include "screens/race/hud_manager.h"
#include "screens/race/hud_manager_use_case.h"
#include "ui/widgets/widget.h"

#include <cstdio>

namespace VykVORNX {

void HudPage::onStart() {
    showInsensitive();
    HUDManager::getInstance();
    HUDManagerUseCase::notePageStarted(this);
}

void HudPage::onStop() {
    HUDManager::getInstance();
    HUDManagerUseCase::notePageStopped(this);
    hideAllScreens();
}

void HudPage::onResume(UseCase*) {
    showInsensitive();
}

bool HudPage::buildScreen(const std::string& layout) {
    try {
        if (addScreen(0, "Data\\Screens\\" + layout) != nullptr) {
            // A page is shown only while started: a built screen counts as shown until hidden,
            // and showing it again would then not put it on the display.
            hideScreen(0);
            return true;
        }
    } catch (const VykError::Error& error) {
        // The page stays without a screen; the race goes on without it, but the reason is told.
        std::fprintf(stderr, "%s: %s\n", getName().c_str(), error.getDescription().c_str());
    }
    _failed = true;
    setDone(true);
    return false;
}

void HudPage::registerDomainNames(std::initializer_list<const char*> names) {
    int id = 1;
    for (const char* name : names)
        registerDomainEvent(name, id++);
}

VykUi::Widget* HudPage::findWidget(const char* name) {
    VykUi::Widget* screen = getScreen(0);
    return screen != nullptr ? screen->findWidget(name, false) : nullptr;
}

void HudPage::showInsensitive() {
    showScreen(0);
    if (VykUi::Widget* screen = getScreen(0))
        screen->setSensitive(false, false);
}

void registerHudPage(VykApplication::UseCase* page) {
    VykApplication::UseCaseSubsystem::getSingletonPtr()->registerUseCase(page);
}

void forgetHudPage(VykApplication::UseCase* page) {
    if (auto* subsystem = VykApplication::UseCaseSubsystem::findSingletonPtr())
        subsystem->unregisterUseCase(page);
}

} // namespace VykVORNX
