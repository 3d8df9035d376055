#pragma once
// Two step buttons and a slider: the first button steps the slider's value down by one, the
// second up by one; the slider's range follows the number of items and its thumb the share of
// items visible at once. The parts' own triggers (ids 1 to 6) are taken out of the input
// event's trigger list here, so they never reach the screen; the bar's own armed and drag
// triggers carry the slider's value.
//
// Layout (g = 0.04 window units per button, a quarter of the bar's length on a shorter bar): vertical (orientation 0) button 1 at the top,
// button 2 at the bottom, the slider between; horizontal button 1 at the right, button 2 at the
// left. A bar without parts (not yet given them) shows and lays out nothing.

#include "ui/widgets/widget.h"

namespace VykUi {

class PushButton;
class ScrollBarImpl;
class Slider;

class ScrollBar : public Widget {
public:
    static constexpr float kButtonLength = 0.04f;  // window units along the track

    // Internal trigger ids of the parts.
    enum PartTrigger { kButton1Armed = 1, kButton1Activate = 2, kButton2Armed = 3, kButton2Activate = 4, kSliderArmed = 5, kSliderDrag = 6 };

    ScrollBar(const std::string& name, Widget* parent, bool createParts);
    ~ScrollBar() override;

    void createParts(int orientation);
    // Deletes the old slider and keeps the new one, set up for stepping through items.
    void setSlider(Slider* slider);
    // Each replaces (and deletes) the bar's previous button of that place.
    void setButton1(PushButton* button);
    void setButton2(PushButton* button);
    Slider* getSlider() const { return _slider; }
    PushButton* getButton1() const { return _button1; }
    PushButton* getButton2() const { return _button2; }
    void setItemCount(int count);
    void setVisibleItemCount(int count);
    int getItemCount() const { return _itemCount; }
    int getVisibleItemCount() const { return _visibleCount; }
    void setButtonLayer1(const Pattern& pattern);
    void setButtonLayer2(const Pattern& pattern);
    void setSliderLayer1(const Pattern& pattern);
    void setSliderLayer2(const Pattern& pattern);
    void setSliderThumbPattern(const Pattern& pattern);
    // The slider's value, 0 without slider.
    float getValue() const;
    void setValue(float value);

    void update() override;
    bool handleInput(InputEvent& event, bool propagate) override;
    // One item on (Right) or back (Left), as the step buttons; the bar's activate trigger
    // carries the new value.
    bool stepByKey(int direction, InputEvent& event) override;
    void onGeometryChanged() override;

    int _orientation = 0;  // 0 vertical, non-zero horizontal

protected:
    void onShown() override;
    void onHide() override;
    bool onArm(InputEvent& event) override;
    bool onDrag(InputEvent& event) override;
    bool onUnfocus(InputEvent&) override { return false; }

private:
    void applyItemCounts();
    void replaceButton(PushButton*& place, PushButton* button);
    bool isPart(const Widget* widget) const;

    PushButton* _button1 = nullptr;  // owned
    PushButton* _button2 = nullptr;  // owned
    Slider* _slider = nullptr;       // owned
    ScrollBarImpl* _scrollImpl;      // owned
    int _itemCount = 0;
    int _visibleCount = 0;
};

} // namespace VykUi
