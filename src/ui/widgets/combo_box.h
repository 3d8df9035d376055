#pragma once
// A drop-down choice: a text line showing the current choice, a button beside it that opens and
// closes a list box dropping down below them. The combo box only coordinates its three parts:
// it passes every input event to them and turns their triggers into its own. A pick in the list
// reaches the screen as the combo box's activate trigger carrying the row index; the parts' own
// triggers never reach the screen.
//
// Layout (box left, top, right, bottom; w and h its width and height):
//   text line (left, top) - (left + 0.9 w, top - 0.15 h)
//   button    (right - 0.1 w, top) - (right, top - 0.15 h)
//   list box  (left, top - 0.15 h) - (right, bottom)
// The list opens only through the button, and closes on a pick, a second button activation,
// the combo box losing the focus or being hidden.

#include "ui/widgets/widget.h"

#include <list>
#include <string>

namespace VykUi {

class ComboBoxImpl;
class ListBox;
class PushButton;
class TextLine;

class ComboBox : public Widget {
public:
    static constexpr float kTextShare = 0.9f;     // of the width, for the text line
    static constexpr float kButtonShare = 0.1f;   // of the width, for the button
    static constexpr float kTopStrip = 0.15f;     // of the height, for text line and button
    static constexpr int kListPickTrigger = 1;    // the list box's activate trigger id
    static constexpr int kButtonTrigger = 2;      // the button's activate trigger id

    ComboBox(const std::string& name, Widget* parent, bool createChildren);
    ~ComboBox() override;

    // Every kind gets a value trigger, carrying the picked row's index.
    void setTrigger(int kind, int triggerId) override;
    bool handleInput(InputEvent& event, bool propagate) override;
    bool moveBy(float dx, float dy) override;
    void update() override;

    // Each deletes the current part of that kind and takes the given one.
    void setListBox(ListBox* listBox);
    void setButton(PushButton* button);
    void setTextLine(TextLine* textLine);
    void createListBox();
    void createButton();
    void createTextLine();
    bool isChild(const Widget* widget) const;
    ListBox* getListBox() const { return _listBox; }
    PushButton* getButton() const { return _button; }
    TextLine* getTextLine() const { return _textLine; }

    // Forwarders; each does nothing without the part.
    void addItem(const std::string& text);
    void setStringList(const std::list<std::string>& strings);
    void setVisibleItemCount(int count);
    void setSelectedItemColors(const ColorRgba& text, const ColorRgba& background);
    void setNormalItemColors(const ColorRgba& text, const ColorRgba& background);
    void setListBoxLayer1(const Pattern& pattern);
    void setListBoxLayer2(const Pattern& pattern);
    void setScrollBarButtonLayer1(const Pattern& pattern);
    void setScrollBarButtonLayer2(const Pattern& pattern);
    void setScrollBarSliderLayer1(const Pattern& pattern);
    void setScrollBarSliderLayer2(const Pattern& pattern);
    void setScrollBarThumbPattern(const Pattern& pattern);
    void setButtonLayer1(const Pattern& pattern);
    void setButtonLayer2(const Pattern& pattern);
    void setButtonText(const std::string& text);
    void setText(const std::string& text);

    // The combo box's activate trigger takes the pick's value and is queued on the event; the
    // list closes.
    void chooseFromTrigger(InputEvent& event, const TriggerEvent& trigger);
    void toggleList();

    bool _showSelection = false;  // the text line shows the list's selected text

protected:
    void onShown() override;
    void onHide() override;
    void onGeometryChanged() override;
    void onSensitivityChanged() override;
    bool onUnfocus(InputEvent& event) override;
    void _handleDomainStringEvent(const DomainEvent& event) override;
    void _handleDomainValueEvent(const DomainEvent& event) override;
    void _handleDomainStringListEvent(const DomainEvent& event) override;

private:
    void showSelection();

    ComboBoxImpl* _comboImpl;         // owned
    ListBox* _listBox = nullptr;      // owned
    PushButton* _button = nullptr;    // owned
    TextLine* _textLine = nullptr;    // owned
};

} // namespace VykUi
