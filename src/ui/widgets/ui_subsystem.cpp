#include "ui/widgets/ui_subsystem.h"

namespace VykUi {

UISubsystem::UISubsystem(int /*factoryType*/) {
    if (s_instance != nullptr)
        throw std::string("VykUi::UISubsystem::UISubsystem() -- Error: Singleton already exists");
    // No display size is known yet; the root window needs none for what it does so far.
    RootWindow::createSingleton(0, 0)->show();
    s_instance = this;
}

} // namespace VykUi
