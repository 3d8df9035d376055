#pragma once
// The frame every HUD page shares: one instance per class, its layout as screen 0 (a layout that
// cannot be built leaves the page failed, with no screen), shown insensitive on start and when
// uncovered, and entered in the HUD root screen's tick list from start to stop. The HUD manager
// reaches pages by use-case name through the screen registry (core/usecase/screen_registry.h):
// this library's pages are entered by addRacePages, the tuning and time-slip pages by theirs.

#include "core/usecase/screen_registry.h"
#include "core/usecase/use_case.h"

#include <string>

namespace VykUi {
class Widget;
}

namespace VykVORNX {

class HudPage : public VykApplication::UseCase {
public:
    void onStart() override;
    void onStop() override;
    void onResume(UseCase* popped) override;
    void handleEvent(int) override {}

    // True when the layout could not be built.
    bool hasFailed() const { return _failed; }

protected:
    explicit HudPage(const std::string& name) : UseCase(name) {}
    // Adds screen 0 from Data\Screens\<layout>; false (and failed) when it cannot be built.
    bool buildScreen(const std::string& layout);
    // Registers domain names with ids 1, 2, ... in the given order.
    void registerDomainNames(std::initializer_list<const char*> names);
    // Screen 0's widget of that exact name and kind, or null.
    template <class Kind>
    Kind* find(const char* name) {
        return dynamic_cast<Kind*>(findWidget(name));
    }
    VykUi::Widget* findWidget(const char* name);
    void showInsensitive();

private:
    bool _failed = false;
};

// Enters the pages of this library in the screen registry under their use-case names, leaving
// names entered already. Called by the game's composition root, and by the HUD manager when it
// is made (so a race screen used on its own finds its pages).
void addRacePages();

// The page in `slot`, made and registered with the use-case subsystem (which deletes it at
// shutdown) on first use.
template <class Page>
Page* getHudPage(Page*& slot) {
    if (slot == nullptr) {
        slot = new Page();
        registerHudPage(slot);
    }
    return slot;
}
void registerHudPage(VykApplication::UseCase* page);
// For a page's destructor: unregisters it and clears its slot.
void forgetHudPage(VykApplication::UseCase* page);

} // namespace VykVORNX
