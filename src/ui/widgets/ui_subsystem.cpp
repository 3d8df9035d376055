#include "ui/widgets/ui_subsystem.h"

#include "input/devices/input_subsystem.h"
#include "ui/widgets/input_event.h"

#include <algorithm>

namespace VykUi {

namespace {

constexpr int kPumpSource = 0;  // the source of every event the pump makes

} // namespace

UISubsystem::UISubsystem(int /*factoryType*/) : _uiDevice(std::make_unique<UiVirtualInputDevice>()) {
    if (s_instance != nullptr)
        throw std::string("VykUi::UISubsystem::UISubsystem() -- Error: Singleton already exists");
    // No display size is known yet; the root window needs none for what it does so far.
    RootWindow::createSingleton(0, 0)->show();
    s_instance = this;
}

void UISubsystem::processInput() {
    RootWindow* root = RootWindow::getSingletonPtr();

    // Keyboard: one event object for every key that has a value this tick.
    const VykInput::InputSubsystem* input = VykInput::InputSubsystem::getSingletonPtr();
    if (const VykInput::KeyboardVirtualInputDevice* keyboard = input ? input->getKeyboardDevice() : nullptr) {
        KeyboardInputEvent event(kPumpSource);
        const int keys = std::min(KeyCharacterMap::kKeyCount, keyboard->getChannelCount());
        for (int key = 0; key < keys; ++key) {
            const int value = keyboard->getChannel(key).intValue;
            if (value != 0) {
                event.keyIndex = key;
                event.value = value;
                root->handleInput(event, true);
            }
            event.clearTriggers();
        }
    }

    // Navigation: at most one direction of "UiControler".
    const int direction = _uiDevice->getNavigation();
    if (direction != -1) {
        NavigationInputEvent event(kPumpSource, direction);
        root->handleInput(event, true);
    }
}

} // namespace VykUi
