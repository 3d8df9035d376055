#pragma once
// A thumb moving along a horizontal or vertical track, its position mapped to a value between
// two bounds. A press or drag on the track more than half a value unit from the thumb moves the
// thumb by whole units toward the pointer (rounded away from zero); the armed and drag triggers
// carry the new value. Values may be rounded to whole numbers (integral) and may grow toward the
// left or downward (inverted). The thumb's reference point is its centre, or its right/top or
// left/bottom edge (anchor 0, 1, 2).
//
// Positions are measured from the lower bound, so a range that does not start at 0 maps its
// bounds onto the two ends of the track. A track of zero length (or equal bounds) moves nothing
// and reports the lower bound.

#include "ui/widgets/widget.h"

namespace VykUi {

class SliderImpl;

class Slider : public Widget {
public:
    static constexpr float kDefaultThumbSize = 0.02f;  // window units along the track
    static constexpr float kEmptyRange = 0.00001f;     // bounds closer than this count as one

    Slider(const std::string& name, Widget* parent);
    ~Slider() override;

    // Every kind gets a value trigger.
    void setTrigger(int kind, int triggerId) override;
    void update() override;

    void setRange(float upper, float lower);
    void setValue(float value);
    float getValue() const { return _value; }
    float getLower() const { return _lower; }
    float getUpper() const { return _upper; }
    // The thumb's length as a share of the track; the thumb goes back to the track's start.
    void setThumbSize(float fraction);
    // A twentieth of the range on (Right) or back (Left), a whole unit at least for an integral
    // slider; the first of the activate, armed and drag triggers carries the new value.
    bool stepByKey(int direction, InputEvent& event) override;
    float getThumbSize() const { return _thumbSize; }  // window units
    void layoutThumb();
    void setThumbRegion(const ActiveRegion& region) { _thumbRegion = region; }
    const ActiveRegion& getThumbRegion() const { return _thumbRegion; }
    void setThumbPattern(const Pattern& pattern) { _thumbPattern = pattern; }
    const Pattern& getThumbPattern() const { return _thumbPattern; }
    // Moves the thumb's centre by d along the track, kept on the track.
    bool moveThumbBy(float d);
    float thumbAnchor() const;
    void updateValueFromThumb();
    float getTrackLength() const;
    float getCrossLength() const;
    bool isHorizontal() const { return _orientation != 0; }
    float getUnitsPerValue() const { return _unitsPerValue; }

    int _orientation = 1;  // non-zero horizontal
    bool _inverted = false;
    bool _integral = false;
    int _anchor = 0;  // 0 centre, 1 right or top edge, 2 left or bottom edge

    // The layout's scale and thumb follow a new region.
    void onGeometryChanged() override;

protected:
    bool onArm(InputEvent& event) override;
    bool onDrag(InputEvent& event) override;
    void _handleDomainValueEvent(const DomainEvent& event) override;

private:
    void computeScale();
    void stepTowardPointer(InputEvent& event, int triggerKind);

    SliderImpl* _sliderImpl;  // owned
    float _lower = 0.0f;
    float _upper = 1.0f;
    float _unitsPerValue = 0.0f;  // window units per value unit
    float _halfUnit = 0.0f;
    Pattern _thumbPattern;
    ActiveRegion _thumbRegion;
    float _value = 0.0f;
    float _thumbSize = kDefaultThumbSize;
};

} // namespace VykUi
