#pragma once
// The clickable button: focus follows the pointer, a press inside arms it and a release inside
// activates it (raising its activate trigger); its optional caption mirrors those state changes
// and shows the strings and values the screen sends the button.

#include "ui/widgets/widget.h"

namespace VykUi {

class PushButtonImpl;
class TextLine;

class PushButton : public Widget {
public:
    PushButton(const std::string& name, Widget* parent, bool withTextLine);
    ~PushButton() override;

    void setSensitive(bool sensitive, bool onlyIfInherited) override;
    void update() override;
    void refresh() override;

    // Deletes the current caption and takes the given one (may be null).
    void setTextLine(TextLine* caption);
    void setText(const std::string& text);
    TextLine* getTextLine() const { return _textLine; }

protected:
    void onShown() override;
    void onHide() override;
    void onGeometryChanged() override;
    bool onArm(InputEvent& event) override;
    bool onDisarm(InputEvent& event) override;
    bool onActivate(InputEvent& event) override;
    bool onFocus(InputEvent& event) override;
    bool onUnfocus(InputEvent& event) override;
    void _handleDomainStringEvent(const DomainEvent& event) override;
    void _handleDomainValueEvent(const DomainEvent& event) override;

private:
    PushButtonImpl* _buttonImpl;  // owned
    TextLine* _textLine = nullptr;  // owned
};

} // namespace VykUi
