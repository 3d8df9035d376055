#pragma once
// A line of text the player types into: a press inside the box starts editing, the editing keys
// move an insertion cursor, printable keys the font can draw are inserted (up to the maximum
// length, -1 for none), Enter raises the activate trigger with the text, and leaving the box
// (any disarm while editing) raises it again and ends editing. A string event replaces the text
// and puts the cursor after it.
//
//   key (channel)    effect while editing                          answer
//   Backspace (59)   erases the character before the cursor         false
//   Enter (61)       activate trigger with the text; keeps editing  false
//   Home (99)        cursor to 0, text aligned left                 false
//   Left (102)       cursor one back, not below 0                   false
//   Right (103)      cursor one on, not past the text               false
//   End (104)        cursor after the text                          false
//   Delete (108)     erases the character at the cursor             false
//   other, pressed   inserts the key's character when drawable      true
//   any, released    nothing                                        true
//
// A screen tells Enter from leaving or clicking the box by wasEntered, so Return in a box can do
// what its screen's main button does: only the trigger raised by Enter itself reads true (a click
// in the box, leaving it, a new edit and hiding the box all clear it).
//
// A password box draws its text as stars and forgets it when it is hidden (its screen stops), so
// a typed password never outlives the screen that asked for it.

#include "ui/widgets/widget.h"

namespace VykUi {

class EditBoxImpl;
class TextLine;

class EditBox : public Widget {
public:
    // Keyboard channels of the editing keys.
    enum EditKey { kBackspace = 59, kEnter = 61, kHome = 99, kLeft = 102, kRight = 103, kEnd = 104, kDelete = 108 };

    EditBox(const std::string& name, Widget* parent);
    ~EditBox() override;

    void beginEdit();
    void endEdit();
    void setCursor(int position);
    int getCursor() const { return _cursor; }
    bool isEditing() const { return _editing; }
    TextLine* getTextLine() const { return _textLine; }
    const std::string& getText() const;
    void setText(const std::string& text);
    void setMaxLength(int length) { _maxLength = length; }
    int getMaxLength() const { return _maxLength; }
    void setPasswordMode(bool on);
    bool isPasswordMode() const;
    // Whether the text was last raised by Enter (the player asked for the screen's main action)
    // rather than by leaving or clicking the box.
    bool wasEntered() const { return _entered; }
    // Whether the last Left or Right key found the cursor already at that end of the text: the
    // key then leaves the box for the next control instead of moving the cursor.
    bool sideKeyAtEdge() const { return _sideKeyAtEdge; }

    // Every kind gets a string trigger.
    void setTrigger(int kind, int triggerId) override;
    bool disarm(InputEvent& event) override;
    bool handleInput(InputEvent& event, bool propagate) override;
    void update() override;

protected:
    void onShown() override;
    void onHide() override;
    void onGeometryChanged() override;
    bool onArm(InputEvent& event) override;
    bool onActivate(InputEvent& event) override;
    void _handleDomainStringEvent(const DomainEvent& event) override;

private:
    bool editKey(int key);
    void insertCharacter(char c);
    void queueActivate(InputEvent& event);

    EditBoxImpl* _editImpl;         // owned
    TextLine* _textLine = nullptr;  // owned
    int _cursor = 0;
    bool _editing = false;
    bool _sideKeyAtEdge = false;
    int _maxLength = -1;
    bool _entered = false;  // the last activate trigger came from Enter
};

} // namespace VykUi
