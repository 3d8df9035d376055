#pragma once
// The mouse pointer widget "Pointer" (image "screens\Cursor.tga"). Shows and hides are counted:
// it shows when the count goes from 0 to 1 and hides when it goes from 1 to 0. Every pointer
// event passes it first: in full screen it turns relative motion into its own position (x kept
// in 0.001..0.995, y in 0.005..0.999); in a window it takes the event's absolute position.
// Either way a move while the primary button is held is a drag: the event gets the drag bits and
// the move in dragDx, dragDy. It then writes its position into the event, so every window sees
// an absolute position.
//
// [x] counted show and hide, relative and absolute motion, drag bits, button states
// [ ] the automatic-hide timer: no screen asks for one

#include "ui/widgets/widget.h"

namespace VykUi {

class PointerImpl;

class Pointer : public Widget {
public:
    Pointer(const std::string& name, Widget* parent);
    ~Pointer() override;

    void show() override;
    void hide() override;
    bool handleInput(InputEvent& event, bool propagate) override;
    void update() override;

    void setPosition(const QmPoint2D& position);
    const QmPoint2D& getPosition() const { return _position; }
    int getShowCount() const { return _showCount; }
    bool isPrimaryDown() const { return _primaryDown; }

private:
    void placeAt(const QmPoint2D& position);

    PointerImpl* _pointerImpl;  // owned
    TextureInfo _cursor;
    int _showCount = 0;
    QmPoint2D _position{0.0f, 1.0f};
    QmPoint2D _accumulated{0.0f, 1.0f};
    bool _primaryDown = false;
    bool _secondaryDown = false;
    bool _thirdDown = false;
};

} // namespace VykUi
