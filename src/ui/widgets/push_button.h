#pragma once
// The clickable button: focus follows the pointer, a press inside arms it and a release inside
// activates it (raising its activate trigger); its optional caption mirrors those state changes
// and shows the strings the screen sends the button. A value the screen sends lights the button
// (non-zero) or puts it out (zero): a lit button at rest is drawn in its active colours, so a
// row of choices shows the one taken. A value never changes the caption, which names the choice.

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
    bool isLit() const { return _lit; }
    void setLit(bool lit);
    // A lit button at rest (normal state) answers its active colours.
    ColorRgba getLayer1Color() const override;
    ColorRgba getFontColor() const override;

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
    int _captionState = -1;         // the button's state the caption was last coloured for
    bool _lit = false;
};

} // namespace VykUi
