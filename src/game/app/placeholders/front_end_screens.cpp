#include "game/app/placeholders/front_end_screens.h"

#include "core/usecase/use_case.h"
#include "core/usecase/use_case_subsystem.h"
#include "screens/frontend/options_menu_use_case.h"
#include "screens/frontend/screen_registry.h"

#include <map>

namespace VykVORNX::Placeholder {

namespace {

class PlaceholderScreen : public VykApplication::UseCase {
public:
    explicit PlaceholderScreen(const std::string& name) : UseCase(name) {}
    ~PlaceholderScreen() override;
    // Nothing to show: ends at the next update, which brings back the screen below.
    void onStart() override { setDone(true); }
    void handleEvent(int) override {}
};

std::map<std::string, PlaceholderScreen*>& instances() {
    static std::map<std::string, PlaceholderScreen*> table;
    return table;
}

PlaceholderScreen::~PlaceholderScreen() {
    if (auto* subsystem = VykApplication::UseCaseSubsystem::findSingletonPtr())
        subsystem->unregisterUseCase(this);
    instances().erase(getName());
}

} // namespace

const std::vector<std::string>& frontEndScreenNames() {
    static const std::vector<std::string> names = {"VideoUseCase",      "MultiplayerLoginUseCase",
                                                   "RecordsUseCase",    "SaveGameUseCase",   "LoadGameUseCase",
                                                   "ViewReplayUseCase", "TeamDriverInfoUseCase"};
    return names;
}

void registerFrontEndScreens() {
    ScreenRegistry::add("OptionsMenuUseCase", [] { return OptionsMenuUseCase::getInstance(); });
    for (const std::string& name : frontEndScreenNames())
        ScreenRegistry::add(name, [name]() -> VykApplication::UseCase* {
            PlaceholderScreen*& screen = instances()[name];
            if (screen == nullptr) {
                screen = new PlaceholderScreen(name);
                VykApplication::UseCaseSubsystem::getSingletonPtr()->registerUseCase(screen);
            }
            return screen;
        });
}

} // namespace VykVORNX::Placeholder
