#pragma once
// The UI subsystem: owns the widget implementation factory, the root window, the UI's
// navigation device "UiControler", a cache of textures by file name and the volume of widget
// state sounds; it follows display-mode changes of the graphics subsystem. Each tick (unless
// the update is a repaint) it runs the input pump, then updates and draws the root window and
// drops cached textures nobody else holds. It builds screens from layouts (buildScreen,
// screen_builder.cpp) and is the screen controllers' screen factory while it exists.
//
// The input pump (processInput), once per tick unless the update is a repaint: at most one
// pointer event from "Default Pointer VID" (relative motion in full screen, the cursor's
// position in the window otherwise; wheel steps of 0.1; button edges); one keyboard event per
// key of "Default Keyboard VID" with a value this tick, in key order, each starting from clean
// fields; then at most one navigation event from "UiControler"; each goes to the root window.
// While the left button is held down a direction waits: a held key's repeat would move the
// focus off the widget the pointer pressed, and its release would then press nothing.
// The toolkit reports its errors as thrown std::string texts.

#include "core/subsystem.h"
#include "core/usecase/screen_factory.h"
#include "engine/render/qm_source_texture.h"
#include "ui/widgets/root_window.h"
#include "ui/widgets/ui_virtual_input_device.h"
#include "ui/widgets/widget.h"

#include <map>
#include <memory>
#include <string>

namespace VykGraphics {
class ResolutionSubscriber;
}

namespace VykUi {

class TriggerEventSubscriber;
class Window;
class WidgetImplFactory;

class UISubsystem : public VykApplication::Subsystem, public VykApplication::ScreenFactory {
public:
    // Throws "VykUi::UISubsystem::UISubsystem() -- Error: Singleton already exists" while one
    // exists and "... -- Error:  Unknown Widget Implementation Factory type" for a type other
    // than 0. A widget implementation factory installed before (by a test) is used and kept;
    // otherwise the scene-graph factory is made and deleted with the subsystem.
    explicit UISubsystem(int factoryType = 0);
    ~UISubsystem() override;

    static UISubsystem* createSingleton(int factoryType) { return new UISubsystem(factoryType); }
    // Throws "VykUi::UISubsystem::getSingletonPtr() -- Error: UISubsystem does not exist".
    static UISubsystem* getSingletonPtr() {
        if (s_instance == nullptr)
            throw std::string("VykUi::UISubsystem::getSingletonPtr() -- Error: UISubsystem does not exist");
        return s_instance;
    }
    static UISubsystem* getInstanceOrNull() { return s_instance; }
    static void deleteSingleton() { delete s_instance; }

    void update(bool repaintOnly) override;
    void processInput();

    UiVirtualInputDevice* getUiDevice() const { return _uiDevice.get(); }

    // The cached texture of a file name, loading it on first use; may be empty.
    QmSourceTexture* getTexture(const std::string& fileName);
    std::size_t getCachedTextureCount() const { return _textureCache.size(); }

    Window* createWindowAt(const std::string& name, const QmPoint2D& topLeft, const QmPoint2D& bottomRight);

    // The widget tree of the named layout (screen_builder.cpp); null when the registry holds no
    // such layout or its root is not a window. An Error while building destroys the partly
    // built window and passes on.
    Widget* buildScreen(const std::string& layoutName, TriggerEventSubscriber* subscriber) override;
    // Hides the screen (when not null); the root window destroys a window, another widget is
    // deleted.
    void destroyWindow(Widget* screen) override;
    bool isScreenVisible(const Widget* screen) override { return screen->isVisible(); }
    void showScreen(Widget* screen) override { screen->show(); }
    void hideScreen(Widget* screen) override { screen->hide(); }
    void sendDomainEvent(Widget* screen, const DomainEvent& event) override { screen->handleDomainEvent(event); }
    bool isScreenSensitive(const Widget* screen) override { return screen->isSensitive(); }
    void sensitizeScreen(Widget* screen) override { screen->setSensitive(true, false); }
    void collectHiddenWidgets(Widget* screen, std::vector<Widget*>& hidden) override;

    void setSoundVolume(float volume) { _soundVolume = volume; }  // 0..1
    float getSoundVolume() const { return _soundVolume; }

    void onResolutionChanging();
    void onResolutionChanged(int width, int height, int bits);
    int getScreenWidth() const { return _screenWidth; }    // pixels
    int getScreenHeight() const { return _screenHeight; }  // pixels

private:
    inline static UISubsystem* s_instance = nullptr;

    std::unique_ptr<VykGraphics::ResolutionSubscriber> _resolutionSubscriber;
    int _factoryType;
    WidgetImplFactory* _ownFactory = nullptr;  // the factory this subsystem made
    int _screenWidth = 0;
    int _screenHeight = 0;
    float _soundVolume = 0.0f;
    std::map<std::string, QmRef<QmSourceTexture>> _textureCache;
    std::unique_ptr<UiVirtualInputDevice> _uiDevice;  // "UiControler"
    bool _buttonAHeld = false;  // the navigation device's Button A was down at the last pump
    bool _leftButtonHeld = false;  // the pointer's left button went down and is not yet released
};

} // namespace VykUi
