#pragma once
// What a widget tells its implementation object, the part that draws it. Every concrete widget
// gets one from the widget implementation factory (widget_impl_factory.h) in its constructor and
// deletes it in its destructor. The kind interfaces below add what their widgets need; each
// implementation class derives from its kind's interface and, for the scene-graph factory, from
// Widget3dImpl, both sharing one WidgetImpl part.
//
// The widget base calls: show and hide; moveBy; geometryChanged after the region, bounds or
// border changed; update each tick; refresh after a domain event for a listed id; focused,
// unfocused, armed, disarmed, activated, deactivated and dragged after those state changes;
// prepare/finishResolutionChange around a display-mode change; fontChanged. The defaults rebuild.

#include "ui/widgets/ui_types.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

class QmNode;

namespace VykUi {

class Widget;

class WidgetImpl {
public:
    explicit WidgetImpl(Widget* widget) : _widget(widget) {}
    virtual ~WidgetImpl() = default;
    WidgetImpl(const WidgetImpl&) = delete;
    WidgetImpl& operator=(const WidgetImpl&) = delete;

    virtual bool isWindow() const { return false; }
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void moveBy(float dx, float dy) = 0;
    virtual void geometryChanged() { rebuild(); }
    virtual void update() {}
    virtual void refresh() { rebuild(); }
    virtual void dragged() { rebuild(); }
    virtual void focused() { rebuild(); }
    virtual void unfocused() { rebuild(); }
    virtual void armed() { rebuild(); }
    virtual void disarmed() { rebuild(); }
    virtual void activated() { rebuild(); }
    virtual void deactivated() { rebuild(); }
    virtual void auxNotice1() { rebuild(); }  // no widget sends these two
    virtual void auxNotice2() { rebuild(); }
    virtual void prepareResolutionChange() {}
    virtual void finishResolutionChange() {}
    virtual void fontChanged() {}
    virtual void rebuild() {}

    Widget* getWidget() const { return _widget; }

private:
    Widget* _widget;  // not owned
};

class TextLineImpl : public virtual WidgetImpl {
public:
    using WidgetImpl::WidgetImpl;
    virtual void setText(const std::string& text) = 0;
    virtual void setColor(const ColorRgba& color) = 0;
    virtual void updateCursor() = 0;
    virtual void setCursor(int position) = 0;
    virtual void hideCursor() = 0;
    // Characters of text, from start, that fit the region's width.
    virtual int countFittingCharacters(const std::string& text, int start, const ActiveRegion& region) = 0;
    // Width and height of the text in window units.
    virtual std::pair<float, float> getTextExtent(const std::string& text) = 0;
    virtual bool acceptsCharacter(char c) = 0;
    virtual void setPasswordMode(bool on) = 0;
    virtual bool isPasswordMode() const = 0;
};

class ImageBoxImpl : public virtual WidgetImpl {
public:
    using WidgetImpl::WidgetImpl;
    virtual void buildImage() = 0;
    virtual void releaseImage() = 0;
    virtual void setRotation(float radians) = 0;  // about the screen's normal
    virtual void setImageOffset(float dx, float dy) = 0;
};

class SliderImpl : public virtual WidgetImpl {
public:
    using WidgetImpl::WidgetImpl;
    virtual void placeThumb() = 0;  // redraws the thumb from the slider's thumb region
};

class ProgressBarImpl : public virtual WidgetImpl {
public:
    using WidgetImpl::WidgetImpl;
    virtual void setFillEdge(float edge, bool vertical) = 0;
    virtual void setInverted(bool inverted) = 0;
    virtual bool isInverted() const = 0;
};

class SceneImpl : public virtual WidgetImpl {
public:
    using WidgetImpl::WidgetImpl;
    virtual void setViewport(const ActiveRegion& viewport) = 0;
    virtual void setScene(QmNode* node) = 0;
};

class PointerImpl : public virtual WidgetImpl {
public:
    using WidgetImpl::WidgetImpl;
    virtual void moveTo(const QmPoint2D& position) = 0;  // places the cursor quad
};

class CheckBoxImpl : public virtual WidgetImpl {
public:
    using WidgetImpl::WidgetImpl;
    virtual void setChecked(bool) {}  // shows or hides the check mark
};

class GaugeImpl : public virtual WidgetImpl {
public:
    using WidgetImpl::WidgetImpl;
    virtual void updateNeedle() = 0;  // reshapes the needle from the gauge's three points
};

// One marker of a map board: a small square in its colour at its position (window units).
struct MapMarker {
    std::uint32_t id = 0;
    ColorRgba color;
    QmPoint2D position;
};

// What a widget that wants a map board drawn provides: its markers, by id.
class MapMarkerTable {
public:
    virtual ~MapMarkerTable() = default;
    virtual std::map<std::uint32_t, MapMarker> getMapMarkers() const = 0;
};

// A board (frame and face) with markers that move instead of being rebuilt. No widget kind of
// the toolkit asks for one; an owner that does implements MapMarkerTable.
class MapBoardImpl : public virtual WidgetImpl {
public:
    using WidgetImpl::WidgetImpl;
    virtual void rebuildFrame() = 0;
    virtual void rebuildBackground() = 0;
    // Builds the marker of a new id; an existing one moves to the position, its colour kept.
    virtual void placeMarker(std::uint32_t id, const QmPoint2D& position, const ColorRgba& color) = 0;
};

// Kinds with nothing beyond the base.
#define VYK_UI_PLAIN_IMPL(Name)                 \
    class Name : public virtual WidgetImpl {    \
    public:                                     \
        using WidgetImpl::WidgetImpl;           \
    };
VYK_UI_PLAIN_IMPL(RootWindowImpl)
VYK_UI_PLAIN_IMPL(WindowImpl)
// A push button's look can be made again from its widget's current region, layers and colours.
class PushButtonImpl : public virtual WidgetImpl {
public:
    using WidgetImpl::WidgetImpl;
    virtual void rebuildFrame() {}
    virtual void rebuildFace() {}
};
VYK_UI_PLAIN_IMPL(FrameImpl)
VYK_UI_PLAIN_IMPL(ScrollBarImpl)
VYK_UI_PLAIN_IMPL(StateButtonImpl)
VYK_UI_PLAIN_IMPL(RadioBoxImpl)
VYK_UI_PLAIN_IMPL(ListBoxImpl)
VYK_UI_PLAIN_IMPL(ListItemImpl)
VYK_UI_PLAIN_IMPL(ComboBoxImpl)
VYK_UI_PLAIN_IMPL(EditBoxImpl)
VYK_UI_PLAIN_IMPL(SpinnerImpl)
VYK_UI_PLAIN_IMPL(TextBoxImpl)
VYK_UI_PLAIN_IMPL(TabImpl)
VYK_UI_PLAIN_IMPL(TabStackImpl)
VYK_UI_PLAIN_IMPL(ReportImpl)
#undef VYK_UI_PLAIN_IMPL

} // namespace VykUi
