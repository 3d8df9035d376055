#pragma once
// The scene-graph implementation of every widget kind (made by Widget3dImplFactory).
//
//   kind                          draws
//   root window, window           through a camera of their own: the root's tree (pointer
//                                 included) last; a window's tree clipped to its rectangle,
//                                 after its background picture
//   push button, frame, tab, tab stack, list box, report, scroll bar, check box, gauge
//                                 the framed pattern: layer-1 frame with the layer-2 face in it,
//                                 recoloured with each state change (list box, report and scroll
//                                 bar keep their first colours; the scroll bar has no face)
//   state button, radio box, combo box, edit box, text box, spinner
//                                 the frame of a composite widget (composite_3d_impls.cpp)
//   map board                     frame, face and a square marker per id (composite_3d_impls.cpp)
//   list item, pointer            one face quad
//   text line                     the text through the font layer; measures and glyph tests
//   image box                     the image quad in a node that rotates and shifts
//   progress bar                  the frame and a fill quad up to the fill edge
//   slider                        the frame and a thumb quad in the slider's thumb region
//   scene                         the viewport and the scene node it shows

#include "ui/widgets/widget_3d_impl.h"

#include <memory>

namespace VykUi {

// The framed pattern: frame node (layer 1) holding the face (layer 2), in the content node.
class FramedGeometry {
public:
    // Without recolour the quads keep the colours they were built with.
    void show(Widget3dImpl& impl, bool withFace, bool recolour = true);
    void hide(Widget3dImpl& impl);
    void moveBy(float dx, float dy);
    void updateColors(Widget3dImpl& impl);
    // Builds both again from the widget's current region, layers and state.
    void rebuild(Widget3dImpl& impl, bool withFace);
    // A new frame node in place of the old one, holding the face; shown at once.
    void rebuildFrame(Widget3dImpl& impl);
    // A new face in the frame node; nothing before the frame node exists.
    void rebuildFace(Widget3dImpl& impl);
    QmNode* frame() const { return _frame; }
    QmTriShape* face() const { return _face; }

private:
    QmRef<QmNode> _frame;
    QmRef<QmTriShape> _face;
};

template <class Interface>
class Framed3dImpl : public Interface, public Widget3dImpl {
public:
    explicit Framed3dImpl(Widget* widget, bool withFace = true, bool recolours = true)
        : WidgetImpl(widget), Interface(widget), Widget3dImpl(widget), _withFace(withFace), _recolours(recolours) {}
    void show() override { _geometry.show(*this, _withFace, _recolours); }
    void hide() override { _geometry.hide(*this); }
    void moveBy(float dx, float dy) override { _geometry.moveBy(dx, dy); }
    void rebuild() override {
        if (_recolours)
            _geometry.updateColors(*this);
    }
    FramedGeometry& geometry() { return _geometry; }

private:
    FramedGeometry _geometry;
    bool _withFace;
    bool _recolours;
};

// The push button: the framed pattern, and rebuilt when its region or layers change after it
// was first shown.
class PushButton3dImpl : public Framed3dImpl<PushButtonImpl> {
public:
    explicit PushButton3dImpl(Widget* widget) : WidgetImpl(widget), Framed3dImpl<PushButtonImpl>(widget) {}
    void rebuildFrame() override { geometry().rebuildFrame(*this); }
    void rebuildFace() override { geometry().rebuildFace(*this); }
};

} // namespace VykUi
