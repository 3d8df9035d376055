/*
 * Draws a container through its own frame implementation and keeps an optional title line in step
 * with it. A string event ends in setTitleText, which makes the title on first use. Showing,
 * hiding and geometry changes are passed on to the title, and pointer drags move the whole frame.
 */
#include "ui/widgets/frame.h"

#include "core/events/domain_string_event.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/widget_impl_factory.h"

namespace VykUi {

namespace {

// setDragable adds and removes this same list, so both directions stay matched.
constexpr unsigned kDragMasks[] = {PointerInputEvent::kPosition, PointerInputEvent::kDragX | PointerInputEvent::kDragY,
                                   PointerInputEvent::kLeftPressed, PointerInputEvent::kLeftReleased};
constexpr float kTitleShare = 0.25f;  // the title's share of the frame's height

} // namespace

Frame::Frame(const std::string& name, Widget* parent) : Container(name, parent) {
    _frameImpl = WidgetImplFactory::getSingletonPtr()->createFrameImpl(this);
    setImpl(_frameImpl);
}

Frame::~Frame() {
    setImpl(nullptr);
    delete _frameImpl;
    deletePart(_title);
}

void Frame::update() {
    if (getImpl())
        getImpl()->update();
    if (_title)
        _title->update();
    Container::update();
}

void Frame::setTitle(TextLine* title) {
    // Without this check, setting the current title again would delete it and then keep the dead
    // pointer.
    if (title == _title)
        return;
    deletePart(_title);
    _title = title;
    // A title that arrives while the frame is already shown has missed onShown, so it is shown
    // here.
    if (_title && isVisible())
        _title->show();
}

void Frame::setTitleText(const std::string& text) {
    if (_title == nullptr)
        createTitle();
    _title->setText(text);
}

void Frame::setDragable(bool dragable) {
    if (dragable == _dragable)
        return;
    for (unsigned mask : kDragMasks) {
        if (dragable)
            addPointerMask(mask);
        else
            removePointerMask(mask);
    }
    _dragable = dragable;
}

void Frame::onShown() {
    if (_title)
        _title->show();
}

void Frame::onHide() {
    if (_title)
        _title->hide();
}

void Frame::onGeometryChanged() {
    if (_title)
        _title->setActiveRegion(getActiveRegion());
}

bool Frame::onDrag(InputEvent& event) {
    if (event.kind == InputEvent::kPointer) {
        const auto& pointer = static_cast<const PointerInputEvent&>(event);
        moveBy(pointer.dragDx, pointer.dragDy);
    }
    return false;
}

void Frame::_handleDomainStringEvent(const DomainEvent& event) {
    if (const auto* e = dynamic_cast<const DomainStringEvent*>(&event))
        setTitleText(e->getString());
}

void Frame::createTitle() {
    _title = new TextLine(getName() + "TextLine", this);
    const ActiveRegion& r = getActiveRegion();
    const float b = getBorderWidth();
    // With top 0.8, bottom 0.4, left 0.1, right 0.5 and border 0.01, the title spans 0.11 to 0.49
    // across and 0.7 to 0.8 up; the border insets the sides only.
    _title->setActiveRegion(ActiveRegion::box(r.left + b, r.top, r.right - b, r.top - (r.top - r.bottom) * kTitleShare));
    if (isVisible())
        _title->show();
}

} // namespace VykUi
