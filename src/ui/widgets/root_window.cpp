#include "ui/widgets/root_window.h"

#include "ui/widgets/pointer.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/widget_impl_factory.h"
#include "ui/widgets/window.h"

#include <algorithm>
#include <cmath>

namespace VykUi {

namespace {

constexpr int kDebugAlignment = 0x20000;  // the debug texts' alignment value

FontPattern makeFont(const char* face, int size) {
    FontPattern font;
    font.face = face;
    font.pointSize = size;
    font.weight = 700;
    font.slant = 0;
    font.style = 1;
    font.colors = ColorSet(ColorRgba{1.0f, 0.0f, 0.0f, 1.0f});
    font.updateKey();
    return font;
}

} // namespace

RootWindow::RootWindow(int width, int height) : Widget("Root Window", nullptr), _screenWidth(width), _screenHeight(height) {
    if (s_instance != nullptr)
        throw std::string("VykUi::RootWindow::RootWindow() -- Error: Root Window already exists!");
    setActiveRegion(ActiveRegion::box(0.0f, 1.0f, 1.0f, 0.0f));
    setLayer1(Pattern(ColorSet()), false);
    setLayer2(Pattern(ColorSet()), false);
    setFontPattern(makeFont("arial", 12), false);
    _rootImpl = WidgetImplFactory::getSingletonPtr()->createRootWindowImpl(this);
    setImpl(_rootImpl);
    _pointer = new Pointer("Pointer", this);
    _pointer->setActiveRegion(ActiveRegion::box(0.0f, 1.0f, 0.0375f, 0.95f));
}

RootWindow::~RootWindow() {
    delete _pointer;
    _pointer = nullptr;
    for (TextLine* line : _debugTexts)
        delete line;
    for (TextLine* line : _freeDebugTexts)
        delete line;
    _debugTexts.clear();
    _freeDebugTexts.clear();
    setImpl(nullptr);
    delete _rootImpl;
    if (s_instance == this)
        s_instance = nullptr;
}

RootWindow* RootWindow::createSingleton(int width, int height) {
    s_instance = new RootWindow(width, height);
    return s_instance;
}

void RootWindow::deleteSingleton() {
    delete s_instance;
    s_instance = nullptr;
}

Window* RootWindow::createWindow(const std::string& name, const QmPoint2D& topLeft, const QmPoint2D& bottomRight) {
    auto* window = new Window(name, this, topLeft, bottomRight);
    window->setPixelSize(int(std::trunc((bottomRight.x - topLeft.x) * float(_screenWidth))),
                         int(std::trunc((topLeft.y - bottomRight.y) * float(_screenHeight))));
    _windows.push_back(window);
    return window;
}

void RootWindow::destroyWindow(Window* window) {
    const auto it = std::find(_windows.begin(), _windows.end(), window);
    if (it != _windows.end())
        _windows.erase(it);
    if (_focusedWindow == window)
        _focusedWindow = nullptr;
    delete window;
}

void RootWindow::showPointer() {
    if (_pointer)
        _pointer->show();
}

void RootWindow::hidePointer() {
    if (_pointer)
        _pointer->hide();
}

bool RootWindow::isPointerVisible() const {
    return _pointer && _pointer->isVisible();
}

void RootWindow::drawDebugText(const FontPattern& pattern, const QmPoint2D& position, const std::string& text) {
    TextLine* line = nullptr;
    if (_freeDebugTexts.empty()) {
        line = new TextLine("", this);
        line->setAlignment(kDebugAlignment);
    } else {
        line = _freeDebugTexts.front();
        _freeDebugTexts.pop_front();
    }
    _debugTexts.push_back(line);
    line->show();
    line->setFontPattern(pattern, false);
    const auto [w, h] = line->getTextExtent(text);
    line->setBounds(QmPoint2D(position.x, position.y + h), QmPoint2D(position.x + w, position.y));
    line->setText(text);
}

bool RootWindow::handleInput(InputEvent& event, bool propagate) {
    if (!isSensitive() || !isVisible() || !propagate)
        return false;
    if (isPointerVisible())
        _pointer->handleInput(event, true);
    _keyTranslator.decorate(event);
    // A message box shown over a screen takes its keys and clicks: a click on a menu behind the
    // box opened that menu's next screen, and the keys went on to the screen the click focused.
    const std::size_t first = firstReachableWindow();
    if (event.kind == InputEvent::kKeyboard || event.kind == InputEvent::kNavigation)
        giveKeysToUsableWindow(first);
    // A window may be destroyed while it dispatches its triggers: walk a copy, skipping windows
    // that are gone.
    const std::vector<Window*> windows(_windows.begin() + std::ptrdiff_t(first), _windows.end());
    for (Window* window : windows) {
        if (std::find(_windows.begin(), _windows.end(), window) == _windows.end())
            continue;
        if (window->handleInput(event, true))
            break;
    }
    // A navigation key no widget's layout answered: the focused window's default (move the
    // focus, press the focused widget), so every screen works by keys.
    if (event.kind == InputEvent::kNavigation && !event.consumed && event.triggers.empty() &&
        isReachable(_focusedWindow, firstReachableWindow()))
        _focusedWindow->navigate(static_cast<NavigationInputEvent&>(event));
    if (event.pointerRequest == InputEvent::kHidePointer)
        hidePointer();
    else if (event.pointerRequest == InputEvent::kShowPointer)
        showPointer();
    return true;
}

std::size_t RootWindow::firstReachableWindow() const {
    for (std::size_t i = _windows.size(); i-- > 0;)
        if (_windows[i]->isModal() && _windows[i]->isVisible())
            return i;
    return 0;
}

bool RootWindow::isReachable(const Window* window, std::size_t first) const {
    if (window == nullptr)
        return false;
    const auto it = std::find(_windows.begin(), _windows.end(), window);
    return it != _windows.end() && std::size_t(it - _windows.begin()) >= first;
}

// A page shown after the screen a player uses takes the focus even when it is made insensitive at
// once (the race's results and pits pages are), and an insensitive window answers no key: the
// time slip stayed deaf to every key until the pointer was used. The keys then go to the newest
// shown, sensitive window, first one with widgets to step through and keys bound of its own
// (Escape to leave), then one with widgets, then one with keys, then any. A window under a
// shown message box is never chosen, even when a click or a screen's own call focused it.
void RootWindow::giveKeysToUsableWindow(std::size_t first) {
    const auto usable = [](const Window* window) { return window->isVisible() && window->isSensitive(); };
    const bool focusedUsable = isReachable(_focusedWindow, first) && usable(_focusedWindow);
    if (focusedUsable && !_focusedWindow->getKeyStops().empty())
        return;
    // A usable window with nothing to step through (the race's readouts, which took the focus back
    // when a replay over the slip closed) keeps the keys only while no shown window has widgets.
    Window* chosen = keyWindowCandidate(first);
    if (chosen != nullptr && (!focusedUsable || !chosen->getKeyStops().empty()))
        chosen->focus();
}

Window* RootWindow::keyWindowCandidate(std::size_t first) const {
    Window* chosen = nullptr;
    int best = -1;
    for (std::size_t i = _windows.size(); i-- > first;) {
        Window* window = _windows[i];
        if (!window->isVisible() || !window->isSensitive())
            continue;
        const int rank = (window->getKeyStops().empty() ? 0 : 2) + (window->getBindingCount() > 0 ? 1 : 0);
        if (rank > best) {
            best = rank;
            chosen = window;
        }
    }
    return chosen;
}

void RootWindow::prepareResolutionChange() {
    for (Window* window : _windows)
        window->prepareResolutionChange();
}

void RootWindow::finishResolutionChange() {
    for (Window* window : _windows)
        window->finishResolutionChange();
}

void RootWindow::update() {
    if (!isVisible())
        return;
    for (Window* window : _windows)
        window->update();
    for (TextLine* line : _debugTexts)
        line->update();
    if (_pointer)
        _pointer->update();
    if (_rootImpl)
        _rootImpl->update();
    for (TextLine* line : _debugTexts) {
        line->hide();
        _freeDebugTexts.push_back(line);
    }
    _debugTexts.clear();
}

void RootWindow::onChildFocus(Widget* window) {
    _switchingFocus = true;
    if (_focusedWindow != nullptr && _focusedWindow != window)
        _focusedWindow->unfocus();
    _switchingFocus = false;
    _focusedWindow = static_cast<Window*>(window);
}

void RootWindow::onChildUnfocus(Widget* window) {
    _focusedWindow = nullptr;
    if (_switchingFocus)
        return;
    // A window that hides gives the focus back to the newest window still shown: a screen under
    // a closed dialog takes its keys again.
    for (auto it = _windows.rbegin(); it != _windows.rend(); ++it)
        if (*it != window && (*it)->isVisible()) {
            (*it)->focus();
            return;
        }
}

void RootWindow::setScreenSize(int width, int height) {
    _screenWidth = width;
    _screenHeight = height;
}

void drawDebugText(const QmPoint2D& position, const std::string& text) {
    static const FontPattern debugFont = makeFont("default", 18);
    drawDebugText(debugFont, position, text);
}

void drawDebugText(const FontPattern& pattern, const QmPoint2D& position, const std::string& text) {
    if (RootWindow* root = RootWindow::getInstanceOrNull())
        root->drawDebugText(pattern, position, text);
}

} // namespace VykUi
