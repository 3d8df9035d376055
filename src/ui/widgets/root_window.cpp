#include "ui/widgets/root_window.h"

namespace VykUi {

RootWindow::RootWindow(int width, int height)
    : Widget("Root Window", nullptr), _screenWidth(width), _screenHeight(height) {
    if (s_instance != nullptr)
        throw std::string("VykUi::RootWindow::RootWindow() -- Error: Root Window already exists!");
    _pointer = std::make_unique<Widget>("Pointer", this);
}

RootWindow* RootWindow::createSingleton(int width, int height) {
    s_instance = new RootWindow(width, height);
    return s_instance;
}

void RootWindow::deleteSingleton() {
    delete s_instance;
    s_instance = nullptr;
}

} // namespace VykUi
