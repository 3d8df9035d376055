#pragma once
// The single widget at the top of the UI; so far it holds the mouse pointer widget, which the
// application shows when the game window gains the focus and hides when it loses it, and the
// key translator that every input event of the UI's input pump passes through.
// Made and deleted by the UI subsystem.

#include "ui/widgets/key_character_map.h"
#include "ui/widgets/widget.h"

#include <memory>
#include <string>

namespace VykUi {

class RootWindow : public Widget {
public:
    // Throws the string "VykUi::RootWindow::RootWindow() -- Error: Root Window already exists!"
    // when one exists. width and height: the screen in pixels.
    static RootWindow* createSingleton(int width, int height);
    // Throws the string "VykUi::RootWindow::getSingletonPtr() -- Error: No Root Window exists!".
    static RootWindow* getSingletonPtr() {
        if (s_instance == nullptr)
            throw std::string("VykUi::RootWindow::getSingletonPtr() -- Error: No Root Window exists!");
        return s_instance;
    }
    // Deletes the root window when there is one.
    static void deleteSingleton();

    void showPointer() {
        if (_pointer)
            _pointer->show();
    }
    void hidePointer() {
        if (_pointer)
            _pointer->hide();
    }
    bool isPointerVisible() const { return _pointer && _pointer->isVisible(); }

    // An event of the input pump: the pointer (while shown) and the key translator see it, then
    // the pointer request it carries is applied. Nothing while hidden or without propagate.
    // Inline like every virtual here (see ui_subsystem.h).
    bool handleInput(InputEvent& event, bool propagate) override {
        if (!isVisible() || !propagate)
            return false;
        if (isPointerVisible())
            _pointer->handleInput(event, true);
        _keyTranslator.decorate(event);
        if (event.pointerRequest == InputEvent::kHidePointer)
            hidePointer();
        else if (event.pointerRequest == InputEvent::kShowPointer)
            showPointer();
        return true;
    }

    const KeyCharacterMap& getKeyTranslator() const { return _keyTranslator; }

    int getScreenWidth() const { return _screenWidth; }    // pixels
    int getScreenHeight() const { return _screenHeight; }  // pixels

private:
    RootWindow(int width, int height);
    ~RootWindow() override = default;  // inline: no key function, see ui_subsystem.h

    inline static RootWindow* s_instance = nullptr;

    std::unique_ptr<Widget> _pointer;  // the mouse pointer widget "Pointer"
    KeyCharacterMap _keyTranslator;
    int _screenWidth;
    int _screenHeight;
};

} // namespace VykUi
