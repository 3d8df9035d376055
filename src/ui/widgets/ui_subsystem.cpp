#include "ui/widgets/ui_subsystem.h"

#include "graphics/graphics_subsystem.h"
#include "input/devices/input_subsystem.h"
#include "input/devices/pointer_virtual_input_device.h"
#include "platform/dinput/dinput.h"
#include "ui/widgets/container.h"
#include "ui/widgets/face_table.h"
#include "ui/widgets/input_event.h"
#include "ui/widgets/widget_3d_impl_factory.h"
#include "ui/widgets/window.h"

#include <algorithm>

namespace VykUi {

namespace {

constexpr int kPumpSource = 0;     // the source of every event the pump makes
constexpr float kWheelStep = 0.1f; // one wheel event, whatever the count

// How the pump reads a button channel: 1 pressed this tick, another non-zero value released.
void readButton(int raw, int pressedFlag, int releasedFlag, bool& down, int& flags) {
    if (raw == 0)
        return;
    down = raw == 1;
    flags |= raw == 1 ? pressedFlag : releasedFlag;
}

} // namespace

UISubsystem::UISubsystem(int factoryType) : _factoryType(factoryType), _uiDevice(std::make_unique<UiVirtualInputDevice>()) {
    if (s_instance != nullptr)
        throw std::string("VykUi::UISubsystem::UISubsystem() -- Error: Singleton already exists");
    if (factoryType != 0)
        throw std::string("VykUi::UISubsystem::UISubsystem() -- Error:  Unknown Widget Implementation Factory type");
    if (WidgetImplFactory::getSingletonPtr() == nullptr)
        _ownFactory = Widget3dImplFactory::createSingleton();
    FaceTable::instance().load();
    if (VykGraphics::GraphicsSubsystem* graphics = VykGraphics::GraphicsSubsystem::getSingletonPtr()) {
        _resolutionSubscriber = std::make_unique<VykGraphics::ResolutionSubscriberAdapter<UISubsystem>>(
            this, &UISubsystem::onResolutionChanging, &UISubsystem::onResolutionChanged);
        graphics->resolutionSubscribers.push_back(_resolutionSubscriber.get());
        _screenWidth = graphics->getWidth();
        _screenHeight = graphics->getHeight();
    }
    RootWindow::createSingleton(_screenWidth, _screenHeight)->show();
    s_instance = this;
    ScreenFactory::setInstance(this);
}

UISubsystem::~UISubsystem() {
    if (ScreenFactory::getInstance() == this)
        ScreenFactory::setInstance(nullptr);
    RootWindow::deleteSingleton();
    _textureCache.clear();
    if (_resolutionSubscriber)
        if (VykGraphics::GraphicsSubsystem* graphics = VykGraphics::GraphicsSubsystem::getSingletonPtr())
            graphics->resolutionSubscribers.remove(_resolutionSubscriber.get());
    _resolutionSubscriber.reset();
    delete _ownFactory;
    _uiDevice.reset();
    s_instance = nullptr;
}

void UISubsystem::update(bool repaintOnly) {
    if (!repaintOnly)
        processInput();
    RootWindow::getSingletonPtr()->update();
    // Textures only the cache holds are dropped.
    for (auto it = _textureCache.begin(); it != _textureCache.end();) {
        if (it->second && it->second->GetRefCount() == 1)
            it = _textureCache.erase(it);
        else
            ++it;
    }
}

void UISubsystem::processInput() {
    RootWindow* root = RootWindow::getSingletonPtr();
    const VykInput::InputSubsystem* input = VykInput::InputSubsystem::getSingletonPtr();

    // Pointer: at most one event.
    if (const VykInput::PointerVirtualInputDevice* mouse = input ? input->getPointerDevice() : nullptr) {
        using Channel = VykInput::PointerVirtualInputDevice::Channel;
        const auto raw = [mouse](int channel) { return mouse->getChannel(channel).intValue; };
        PointerInputEvent event(kPumpSource);
        const int rawX = raw(Channel::kXAxis);
        const int rawY = raw(Channel::kYAxis);
        const int rawZ = raw(Channel::kZAxis);
        const float width = float(std::max(1, _screenWidth));
        const float height = float(std::max(1, _screenHeight));
        const VykGraphics::GraphicsSubsystem* graphics = VykGraphics::GraphicsSubsystem::getSingletonPtr();
        if (graphics != nullptr && graphics->isFullScreen()) {
            const float relX = float(rawX) / width;
            const float relY = -(float(rawY) / height);
            if (relX != 0.0f) {
                event.dx = relX;
                event.flags |= PointerInputEvent::kMotion;
            }
            if (relY != 0.0f) {
                event.dy = relY;
                event.flags |= PointerInputEvent::kMotion;
            }
        } else if (rawX != 0 || rawY != 0) {
            // The cursor's position in the game window's client area.
            POINT cursor;
            if (VykDInput::GetCursorPos(&cursor)) {
                event.x = float(cursor.x) / width;
                event.y = 1.0f - float(cursor.y) / height;
                event.flags |= PointerInputEvent::kPosition;
            }
        }
        if (rawZ != 0) {
            event.wheel = rawZ > 0 ? kWheelStep : -kWheelStep;
            event.flags |= PointerInputEvent::kWheel;
        }
        readButton(raw(Channel::kLeftButton), PointerInputEvent::kLeftPressed, PointerInputEvent::kLeftReleased, event.leftDown,
                   event.flags);
        readButton(raw(Channel::kRightButton), PointerInputEvent::kRightPressed, PointerInputEvent::kRightReleased,
                   event.rightDown, event.flags);
        readButton(raw(Channel::kMiddleButton), PointerInputEvent::kMiddlePressed, PointerInputEvent::kMiddleReleased,
                   event.middleDown, event.flags);
        if (event.flags & PointerInputEvent::kLeftPressed)
            _leftButtonHeld = true;
        if (event.flags & PointerInputEvent::kLeftReleased)
            _leftButtonHeld = false;
        if (event.flags != 0)
            root->handleInput(event, true);
    }

    // Keyboard: one event per key with a value; each key starts from clean fields, so nothing a
    // widget wrote for one key (consumed, a pointer request, the translated character) carries
    // over to the next.
    bool keyBound = false;  // a screen's key binding answered a key this tick
    if (const VykInput::KeyboardVirtualInputDevice* keyboard = input ? input->getKeyboardDevice() : nullptr) {
        const int keys = std::min(KeyCharacterMap::kKeyCount, keyboard->getChannelCount());
        for (int key = 0; key < keys; ++key) {
            const int value = keyboard->getChannel(key).intValue;
            if (value == 0)
                continue;
            KeyboardInputEvent event(kPumpSource);
            event.keyIndex = key;
            event.value = value;
            root->handleInput(event, true);
            keyBound = keyBound || !event.triggers.empty();
        }
    }

    // Navigation: at most one direction of "UiControler". Button A is a press once: held on (the
    // key stays down over several ticks) it is marked a repeat, and a key a screen binds itself
    // (Return for Next) is the screen's alone, so the next screen's focused button is not pressed
    // by the same key.
    // A direction waits while the left button is held: a widget the pointer pressed is pressed
    // only while it keeps the focus until the release, and a key held down through the menus (Up,
    // ready for the race), repeating every 0.12 s, took the focus off it between the press and
    // the release, so the player's clicks on Next stopped working while the key was held.
    int direction = _uiDevice->getNavigation();
    if (_leftButtonHeld && direction >= NavigationInputEvent::kUp && direction <= NavigationInputEvent::kRight)
        direction = -1;
    if (direction != -1) {
        NavigationInputEvent event(kPumpSource, direction);
        event.repeat = direction == NavigationInputEvent::kButtonA && (_buttonAHeld || keyBound);
        root->handleInput(event, true);
    }
    _buttonAHeld = _uiDevice->getChannel(NavigationInputEvent::kButtonA).getValue() > 0.0f;
}

QmSourceTexture* UISubsystem::getTexture(const std::string& fileName) {
    const auto it = _textureCache.find(fileName);
    if (it != _textureCache.end())
        return it->second;
    QmSourceTexture::FormatPrefs prefs;
    prefs.m_eLayout = 2;
    prefs.m_eMipmapMode = 0;
    prefs.m_eAlphaMode = 3;
    QmRef<QmSourceTexture> texture = QmSourceTexture::Create(fileName.c_str(), prefs);
    if (texture)
        if (VykGraphics::GraphicsSubsystem* graphics = VykGraphics::GraphicsSubsystem::getSingletonPtr())
            graphics->precacheTextures(texture, false, false);
    _textureCache[fileName] = texture;
    return texture;
}

Window* UISubsystem::createWindowAt(const std::string& name, const QmPoint2D& topLeft, const QmPoint2D& bottomRight) {
    return RootWindow::getSingletonPtr()->createWindow(name, topLeft, bottomRight);
}

void UISubsystem::destroyWindow(Widget* screen) {
    if (screen == nullptr)
        return;
    screen->hide();
    if (auto* window = dynamic_cast<Window*>(screen))
        RootWindow::getSingletonPtr()->destroyWindow(window);
    else
        delete screen;
}

void UISubsystem::collectHiddenWidgets(Widget* screen, std::vector<Widget*>& hidden) {
    if (!screen->isVisible())
        hidden.push_back(screen);
    if (screen->isContainer())
        for (Widget* child : static_cast<Container*>(screen)->getChildren())
            collectHiddenWidgets(child, hidden);
}

void UISubsystem::onResolutionChanging() {
    RootWindow::getSingletonPtr()->prepareResolutionChange();
}

void UISubsystem::onResolutionChanged(int width, int height, int) {
    // The new size counts for the pointer pump and later windows.
    if (width > 0 && height > 0) {
        _screenWidth = width;
        _screenHeight = height;
        RootWindow::getSingletonPtr()->setScreenSize(width, height);
    }
    RootWindow::getSingletonPtr()->finishResolutionChange();
    if (VykGraphics::GraphicsSubsystem* graphics = VykGraphics::GraphicsSubsystem::getSingletonPtr())
        for (auto& [name, texture] : _textureCache)
            if (texture && texture->GetRefCount() > 1)
                graphics->precacheTextures(texture, false, false);
}

} // namespace VykUi
