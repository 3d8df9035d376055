#pragma once
// The single widget at the top of the UI: it owns the mouse pointer, the key translator and a
// pool of one-tick debug text lines, keeps every window (one per screen) in creation order,
// routes each input event to the pointer, the key translator and then the windows (until one
// takes it; while a modal window is shown, only it and the windows made after it, which are
// drawn over it), and each tick updates and draws the windows, the debug texts and the pointer. Its
// appearance is the UI's default: transparent layers and a red "arial" 12-point bold font.
// Made and deleted by the UI subsystem; windows are destroyed by their screens' controllers.

#include "ui/widgets/key_character_map.h"
#include "ui/widgets/widget.h"

#include <deque>
#include <string>
#include <vector>

namespace VykUi {

class Pointer;
class RootWindowImpl;
class TextLine;
class Window;

class RootWindow : public Widget {
public:
    // Throws "VykUi::RootWindow::RootWindow() -- Error: Root Window already exists!" while one
    // exists. width and height: the screen in pixels.
    static RootWindow* createSingleton(int width, int height);
    // Throws "VykUi::RootWindow::getSingletonPtr() -- Error: No Root Window exists!".
    static RootWindow* getSingletonPtr() {
        if (s_instance == nullptr)
            throw std::string("VykUi::RootWindow::getSingletonPtr() -- Error: No Root Window exists!");
        return s_instance;
    }
    static RootWindow* getInstanceOrNull() { return s_instance; }
    static void deleteSingleton();

    // Corners in screen fractions (y up); they set only the window's pixel size.
    Window* createWindow(const std::string& name, const QmPoint2D& topLeft, const QmPoint2D& bottomRight);
    // Takes the window out of the list (the others keep their order) and deletes it.
    void destroyWindow(Window* window);
    const std::vector<Window*>& getWindows() const { return _windows; }

    void showPointer();
    void hidePointer();
    bool isPointerVisible() const;
    Pointer* getPointer() const { return _pointer; }

    // Shows the text for this tick, its bottom-left corner at position.
    void drawDebugText(const FontPattern& pattern, const QmPoint2D& position, const std::string& text);
    std::size_t getDebugTextCount() const { return _debugTexts.size(); }
    std::size_t getFreeDebugTextCount() const { return _freeDebugTexts.size(); }

    Window* getWindow() const override { return nullptr; }
    bool handleInput(InputEvent& event, bool propagate) override;
    void prepareResolutionChange() override;
    void finishResolutionChange() override;
    void update() override;
    void onChildFocus(Widget* window) override;
    void onChildUnfocus(Widget* window) override;

    const KeyCharacterMap& getKeyTranslator() const { return _keyTranslator; }
    Window* getFocusedWindow() const { return _focusedWindow; }
    int getScreenWidth() const { return _screenWidth; }    // pixels
    int getScreenHeight() const { return _screenHeight; }  // pixels
    // The display changed size: later windows get pixel sizes of the new screen.
    void setScreenSize(int width, int height);

private:
    // The index in _windows of the newest shown modal window (0 when none is shown): the
    // windows before it are drawn under it and take no input.
    std::size_t firstReachableWindow() const;
    bool isReachable(const Window* window, std::size_t first) const;
    // Hands the keys to a window that can take them when the focused one cannot.
    void giveKeysToUsableWindow(std::size_t first);
    // The newest shown, sensitive window from index `first` on, one with widgets to step through
    // and keys of its own first; null when there is none.
    Window* keyWindowCandidate(std::size_t first) const;
    RootWindow(int width, int height);
    ~RootWindow() override;

    inline static RootWindow* s_instance = nullptr;

    RootWindowImpl* _rootImpl = nullptr;  // owned
    std::vector<Window*> _windows;        // in creation order
    Pointer* _pointer = nullptr;          // owned
    KeyCharacterMap _keyTranslator;
    Window* _focusedWindow = nullptr;
    bool _switchingFocus = false;  // inside onChildFocus: the old window's unfocus hands on nothing
    int _screenWidth;
    int _screenHeight;
    std::vector<TextLine*> _debugTexts;     // owned, shown this tick
    std::deque<TextLine*> _freeDebugTexts;  // owned, hidden, reused first in first out
};

// Forward to the root window's drawDebugText; nothing without a root window. The first uses the
// default debug font: face "default", size 18, weight 700, red.
void drawDebugText(const QmPoint2D& position, const std::string& text);
void drawDebugText(const FontPattern& pattern, const QmPoint2D& position, const std::string& text);

} // namespace VykUi
