#pragma once
// A fill proportional to a value between two bounds, from the left edge (direction 0) or the
// bottom edge (1), with an optional text line on top. Equal bounds show an empty fill. The fill
// keeps its proportion, not a position: a bar placed or moved after its value was set fills
// within its new box.

#include "ui/widgets/widget.h"

namespace VykUi {

class ProgressBarImpl;
class TextLine;

class ProgressBar : public Widget {
public:
    ProgressBar(const std::string& name, Widget* parent);
    ~ProgressBar() override;

    void update() override;
    bool moveBy(float dx, float dy) override;

    void setRange(float maximum, float minimum) {
        _maximum = maximum;
        _minimum = minimum;
    }
    void setProgress(float value);
    void setInverted(bool inverted);
    void setText(const std::string& text);
    void setTextLine(TextLine* line);
    void setTextAliasing(int value);
    void createTextLine();
    TextLine* getTextLine() const { return _textLine; }
    float getValue() const { return _value; }
    int getPercent() const { return _percent; }
    float getFillEdge() const;  // window units, within the bar's current box

    int _direction = 0;  // 0 from the left edge, 1 from the bottom edge

protected:
    void onShown() override;
    void onHide() override;
    void onGeometryChanged() override;
    void _handleDomainStringEvent(const DomainEvent& event) override;
    void _handleDomainValueEvent(const DomainEvent& event) override;

private:
    void placeFill();

    ProgressBarImpl* _progressImpl;  // owned
    TextLine* _textLine = nullptr;   // owned
    float _minimum = 0.0f;
    float _maximum = 1.0f;
    float _value = 0.0f;
    int _percent = 0;
    float _fraction = 0.0f;  // of the way from the start edge, 0 to 1
};

} // namespace VykUi
