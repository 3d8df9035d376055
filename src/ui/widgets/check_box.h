#pragma once
// On/off widgets.
//   CheckBox     a box that toggles when activated (click, key binding, navigation press) and
//                raises its activate trigger; a text line lies over it and follows its states.
//                Value events check it unless the value is exactly 0; bool events set it.
//   StateButton  a labelled option: text line on the left (to 0.85 x the right edge), check box on
//                the right; a click on the box reaches the screen as the button's activation.
//   RadioBox     a container of state buttons of which one is active; a click on an option
//                raises the radio box's activate trigger carrying that option's trigger id; a
//                value event chooses by position (out-of-range positions choose nothing).

#include "ui/widgets/container.h"

namespace VykUi {

class CheckBoxImpl;
class RadioBoxImpl;
class StateButtonImpl;
class TextLine;

class CheckBox : public Widget {
public:
    CheckBox(const std::string& name, Widget* parent);
    ~CheckBox() override;

    void setBounds(const QmPoint2D& topLeft, const QmPoint2D& bottomRight) override;
    void setActiveRegion(const ActiveRegion& region) override;
    void update() override;

    void setChecked(bool checked);
    bool isChecked() const { return _checked; }
    void setText(const std::string& text);
    void setAlignment(int alignment);
    void setAliasing(int value);
    void setTextLine(TextLine* line);
    TextLine* getTextLine() const { return _textLine; }
    const ActiveRegion* getTextLineGeometry() const;
    void setTextLineGeometry(const ActiveRegion& region);
    void setLayer3(const Pattern& layer) { _layer3 = layer; }
    const Pattern& getLayer3() const { return _layer3; }
    ColorRgba getLayer3Color() const { return _layer3.colors.getColor(getState()); }
    void resetColors();
    const ActiveRegion& getMarkRegion() const { return _markRegion; }
    void setMarkRegion(const ActiveRegion& region) { _markRegion = region; }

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
    void _handleDomainBoolEvent(const DomainEvent& event) override;

private:
    void tellChecked();

    CheckBoxImpl* _checkImpl;  // owned
    Pattern _layer3;
    ActiveRegion _markRegion;
    bool _checked = false;
    TextLine* _textLine = nullptr;  // owned

public:
    bool _radioStyle = false;  // the layout's RADIO style; drawn the same
};

class StateButton : public Widget {
public:
    static constexpr float kTextShare = 0.85f;  // the text line ends at this multiple of the right edge

    StateButton(const std::string& name, Widget* parent);
    ~StateButton() override;

    bool handleInput(InputEvent& event, bool propagate) override;
    void update() override;

    // Each throws "VykUi::StateButton::<operation>() -- Error: No CheckBox" without a check box.
    bool isChecked() const;
    const Pattern& getLayer3() const;
    ColorRgba getLayer3Color() const;
    void setText(const std::string& text);
    void setAlignment(int alignment);
    void setAliasing(int value);

    // Delete the current child of that kind and take the new one.
    void setTextLine(TextLine* line);
    void setCheckBox(CheckBox* box);
    TextLine* getTextLine() const { return _textLine; }
    CheckBox* getCheckBox() const { return _checkBox; }
    void createTextLine();
    void setActivateTriggerId(int id);

protected:
    void onShown() override;
    void onHide() override;
    void onGeometryChanged() override;
    void _handleDomainStringEvent(const DomainEvent& event) override;

private:
    CheckBox* requireCheckBox(const char* operation) const;
    void createCheckBox();

    StateButtonImpl* _stateImpl;  // owned
    TextLine* _textLine = nullptr;  // owned
    CheckBox* _checkBox = nullptr;  // owned
};

class RadioBox : public Container {
public:
    RadioBox(const std::string& name, Widget* parent);
    ~RadioBox() override;

    // Every kind gets a value trigger carrying the active option's trigger id.
    void setTrigger(int kind, int triggerId) override;
    void update() override;
    // The options see the event first (a click on an option's box queues the option's
    // activation); an option's trigger then becomes the radio box's.
    bool handleInput(InputEvent& event, bool propagate) override;
    StateButton* getActiveStateButton() const { return _activeStateButton; }

protected:
    void _handleDomainValueEvent(const DomainEvent& event) override;

private:
    static int activateId(Widget* button);
    void setActivateValue(int id);
    void chooseFromQueue(InputEvent& event);

    RadioBoxImpl* _radioImpl;  // owned
    StateButton* _activeStateButton = nullptr;
};

} // namespace VykUi
