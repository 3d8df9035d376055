// The scene-graph implementations of every widget kind and their factory.
//   1. the framed pattern
//   2. root window and window (cameras)
//   3. pointer and list item (single face)
//   4. text line
//   5. image box, progress bar, slider, scene
//   6. the factory

#include "ui/widgets/widget_3d_impls.h"

#include "ui/widgets/widget_3d_local.h"

#include "engine/scene/qm_camera.h"
#include "graphics/camera.h"
#include "graphics/graphics_subsystem.h"
#include "ui/widgets/check_box.h"
#include "ui/widgets/gauge.h"
#include "ui/widgets/image_box.h"
#include "ui/widgets/progress_bar.h"
#include "ui/widgets/root_window.h"
#include "ui/widgets/scene.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/text_line_3d_impl.h"
#include "ui/widgets/ui_subsystem.h"
#include "ui/widgets/widget_3d_impl_factory.h"
#include "ui/widgets/window.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace VykUi {

namespace {

constexpr float kCameraFar = 2.0f;          // every quad lies at depth 1
constexpr float kCameraNear = 0.0002f;      // far / 10000

// 1. The framed pattern ------------------------------------------------------------------------

} // namespace

// Builds what is still missing, then puts the frame under the widget's geometry node. The face
// hangs under the frame, not beside it, so one attach or detach shows or hides both. A layer that
// yields no face leaves the pointer empty and is tried again at the next show.
void FramedGeometry::show(Widget3dImpl& impl, bool withFace, bool recolour) {
    if (!_frame)
        _frame = impl.createLayer1Geometry();
    if (!_face && withFace) {
        _face = impl.createLayer2Geometry();
        attach(_frame, _face);
    }
    attach(impl.getWidget()->getGeometryNode(), _frame);
    _frame->UpdateBranch(0.0f, false);
    // Kept geometry still has the colours of the state in which it was last drawn; recolouring
    // brings it up to the widget's present state.
    if (recolour)
        updateColors(impl);
}

// Only takes the frame out of the scene; the quads are kept for the next show.
void FramedGeometry::hide(Widget3dImpl& impl) {
    detach(impl.getWidget()->getGeometryNode(), _frame);
}

// The face is a child of the frame and is moved along with the strips. Moving it separately as
// well would shift it twice.
void FramedGeometry::moveBy(float dx, float dy) {
    Widget3dImpl::moveChildShapes(_frame, dx, dy);
}

// The order matters: the first step paints all shapes under the frame, the face included, in the
// layer 1 colour, and the second gives the face its layer 2 colour back.
void FramedGeometry::updateColors(Widget3dImpl& impl) {
    if (_frame)
        Widget3dImpl::setChildShapesColor(_frame, impl.getWidget()->getLayer1Color());
    if (_face)
        Widget3dImpl::setShapeColor(impl.getWidget()->getLayer2Color(), _face);
}

void FramedGeometry::rebuild(Widget3dImpl& impl, bool withFace) {
    // Read before the detach below, which takes away the parent this test relies on. Geometry that
    // was hidden is only dropped here, and the next show builds it.
    const bool shown = _frame && _frame->GetParent() != nullptr;
    if (_frame)
        detach(impl.getWidget()->getGeometryNode(), _frame);
    _frame = nullptr;
    _face = nullptr;
    if (shown)
        show(impl, withFace);
}

// Replaces the strips and keeps the face. The new frame goes into the scene whether or not the old
// one was in it.
void FramedGeometry::rebuildFrame(Widget3dImpl& impl) {
    if (_frame)
        detach(impl.getWidget()->getGeometryNode(), _frame);
    _frame = impl.createLayer1Geometry();
    // Attached after the new strips exist, so the face still comes after them in drawing order.
    if (_face)
        attach(_frame, _face);
    attach(impl.getWidget()->getGeometryNode(), _frame);
    _frame->UpdateBranch(0.0f, false);
}

// Replaces the face and keeps the strips. Without a frame there is nothing to hang it on, and show
// will build both.
void FramedGeometry::rebuildFace(Widget3dImpl& impl) {
    if (!_frame)
        return;
    if (_face)
        detach(_frame, _face);
    _face = impl.createLayer2Geometry();
    // The new pattern may draw nothing, in which case the frame is left without a face.
    if (_face)
        attach(_frame, _face);
    _frame->UpdateBranch(0.0f, false);
}

namespace {

// 2. Root window and window ---------------------------------------------------------------------

VykGraphics::Camera* makeUiCamera(float left, float top, float right, float bottom, bool setViewport) {
    // Without a graphics subsystem the result is null. The window implementations keep that null
    // and test it before each use, so they can exist without drawing.
    VykGraphics::GraphicsSubsystem* graphics = VykGraphics::GraphicsSubsystem::getSingletonPtr();
    if (graphics == nullptr)
        return nullptr;
    VykGraphics::Camera* camera = graphics->createCamera(VykGraphics::GraphicsSubsystem::kCamera);
    if (camera == nullptr)
        return nullptr;
    QmCamera* engine = camera->getQmCamera();
    // Looking along +z with +y up and +x right: a quad at depth 1 lands where its x and y say.
    QmMatrix3x3 rotation;
    // The columns are the view direction, up and right, in that order.
    rotation.SetColumns(QmPoint3(0.0f, 0.0f, 1.0f), QmPoint3(0.0f, 1.0f, 0.0f), QmPoint3(1.0f, 0.0f, 0.0f));
    engine->SetRotate(rotation);
    engine->SetTranslate(QmPoint3(0.0f, 0.0f, 0.0f));
    QmCamera::Frustum frustum;
    // Frustum edges are measured at distance 1, the depth of the quads. For a window from x 0.25
    // to 0.75 the edges are 0.25 and 0.75, so a vertex at x 0.5 falls in the middle of the
    // picture.
    frustum.m_fLeft = left;
    frustum.m_fRight = right;
    frustum.m_fTop = top;
    frustum.m_fBottom = bottom;
    frustum.m_fNear = kCameraNear;
    frustum.m_fFar = kCameraFar;
    engine->SetFrustum(frustum);
    // The viewport takes the same rectangle as the frustum, so a window's camera puts a point at
    // the same screen position as the root camera would, and cuts off what lies outside the
    // window.
    if (setViewport) {
        QmCamera::Viewport port;
        port.m_fLeft = left;
        port.m_fRight = right;
        port.m_fTop = top;
        port.m_fBottom = bottom;
        engine->SetViewPort(port);
    }
    engine->UpdateBranch(0.0f, true);
    return camera;
}

// Takes the pointer by reference and clears it, so a second call does nothing.
void dropUiCamera(VykGraphics::Camera*& camera) {
    if (camera == nullptr)
        return;
    // The scene is released while the camera still exists; after destroyCamera the pointer may no
    // longer be used.
    camera->getQmCamera()->SetScene(nullptr);
    if (VykGraphics::GraphicsSubsystem* graphics = VykGraphics::GraphicsSubsystem::getSingletonPtr())
        graphics->destroyCamera(camera);
    camera = nullptr;
}

void renderTree(VykGraphics::Camera* camera, QmNode* root) {
    // A camera without a scene belongs to a hidden window, because hide clears the scene. This
    // test is what keeps hidden windows from being drawn.
    if (camera == nullptr || root == nullptr || camera->getQmCamera()->GetScene() == nullptr)
        return;
    // Brings node transforms up to date with the changes made since the last frame, before the
    // camera draws them.
    root->UpdateBranch(0.0f, false);
    camera->render();
}

// The root window's picture and camera. The camera covers the unit square, with y running from 0
// at the bottom to 1 at the top, and the node and camera lookups of other widgets end here.
class RootWindow3dImpl : public RootWindowImpl, public Widget3dImpl, public CameraOwner {
public:
    // WidgetImpl is a virtual base, so the most derived class has to construct it itself; the same
    // initialiser in the intermediate bases is ignored. This holds for each implementation class
    // below.
    explicit RootWindow3dImpl(Widget* w) : WidgetImpl(w), RootWindowImpl(w), Widget3dImpl(w) {
        _camera = makeUiCamera(0.0f, 1.0f, 1.0f, 0.0f, false);
    }
    ~RootWindow3dImpl() override { dropUiCamera(_camera); }
    bool isWindow() const override { return true; }
    // Ends the lookup made by Widget3dImpl::getParentNode and getRootNode; the inherited version
    // would go looking for the root window again.
    QmNode* getParentNode() override { return getWidget()->getRootNode(); }
    VykGraphics::Camera* getOwnCamera() override { return _camera; }
    void show() override {
        const ColorRgba color = getWidget()->getLayer2Color();
        // A layer 2 colour equal to the default-constructed one means that no backdrop is wanted,
        // and no quad is built.
        if (!_face && !(color == ColorRgba{}))
            _face = createLayer2Geometry();
        if (_face)
            attach(getWidget()->getGeometryNode(), _face);
        // Giving the camera its scene is what makes update draw; hide takes it away again.
        if (_camera)
            _camera->getQmCamera()->SetScene(getWidget()->getRootNode());
    }
    void hide() override {
        if (_face)
            detach(getWidget()->getGeometryNode(), _face);
        if (_camera)
            _camera->getQmCamera()->SetScene(nullptr);
    }
    // The root stays on the unit square its camera covers, so a move is ignored.
    void moveBy(float, float) override {}
    void update() override { renderTree(_camera, getWidget()->getRootNode()); }
    void rebuild() override {
        if (_face)
            setShapeColor(getWidget()->getLayer2Color(), _face);
    }

protected:
    VykGraphics::Camera* ownCamera() override { return _camera; }

private:
    VykGraphics::Camera* _camera = nullptr;  // made and destroyed through the graphics subsystem
    QmRef<QmTriShape> _face;
};

// A window's picture and its own camera. Widgets inside the window find its node and camera
// through the two overrides below.
class Window3dImpl : public WindowImpl, public Widget3dImpl, public CameraOwner {
public:
    explicit Window3dImpl(Widget* w) : WidgetImpl(w), WindowImpl(w), Widget3dImpl(w) {
        // The rectangle is read once, here, so the window must have its corners before its
        // implementation is made. The cast requires the widget to be a Window.
        auto* window = static_cast<Window*>(w);
        const QmPoint2D& tl = window->getTopLeft();
        const QmPoint2D& br = window->getBottomRight();
        _camera = makeUiCamera(tl.x, tl.y, br.x, br.y, true);
    }
    ~Window3dImpl() override {
        dropUiCamera(_camera);
        if (_frame)
            detach(getWidget()->getGeometryNode(), _frame);
    }
    bool isWindow() const override { return true; }
    QmNode* getParentNode() override { return getWidget()->getRootNode(); }
    VykGraphics::Camera* getOwnCamera() override { return _camera; }
    void show() override {
        // Frame and background are built together at the first show, and later shows reuse them.
        if (!_frame) {
            _frame = createLayer1Geometry();
            buildBackground();
        }
        attach(getWidget()->getGeometryNode(), _frame);
        if (_camera) {
            _camera->getQmCamera()->SetScene(getWidget()->getRootNode());
            _camera->getQmCamera()->UpdateBranch(0.0f, true);
        }
    }
    // The frame stays attached; taking the scene from the camera is enough, since renderTree then
    // skips the whole window.
    void hide() override {
        if (_camera)
            _camera->getQmCamera()->SetScene(nullptr);
    }
    // The background hangs under the frame node and moves with the strips.
    void moveBy(float dx, float dy) override { moveChildShapes(_frame, dx, dy); }
    void update() override { renderTree(_camera, getWidget()->getRootNode()); }
    void rebuild() override {
        // This also paints the background, which is a child of the frame node, so the white has to
        // be restored after it.
        if (_frame)
            setChildShapesColor(_frame, getWidget()->getLayer1Color());
        if (_background)
            setShapeColor(ColorRgba{1.0f, 1.0f, 1.0f, 1.0f}, _background);
    }
    void prepareResolutionChange() override {}
    void finishResolutionChange() override {}

private:
    // The window's background picture: one untinted quad over the window's rectangle, drawn
    // before everything else of the window.
    void buildBackground() {
        const std::string& name = static_cast<Window*>(getWidget())->getBackground();
        // Without a name or a subsystem to load the image, the frame node from
        // createLayer1Geometry stays in use as it is.
        if (name.empty() || UISubsystem::getInstanceOrNull() == nullptr)
            return;
        auto* window = static_cast<Window*>(getWidget());
        // Kept as a member so that the texture information lives as long as the window's
        // implementation, not just for this call.
        _backgroundTexture = std::make_unique<TextureInfo>(name);
        _background = createQuad(ActiveRegion::box(window->getTopLeft().x, window->getTopLeft().y, window->getBottomRight().x,
                                                   window->getBottomRight().y),
                                 ColorRgba{1.0f, 1.0f, 1.0f, 1.0f}, _backgroundTexture.get(), false);
        // Children are drawn in the order they were added, so the background enters a new node
        // first and the border strips are moved in behind it. Adding it to the existing frame
        // would draw it over them.
        QmRef<QmNode> node = new QmNode;
        node->AddChild(_background);
        for (std::uint32_t i = 0; i < _frame->GetArrayCount(); ++i)
            if (QmAVObject* child = _frame->GetAt(i))
                node->AddChild(child);
        _frame = node;
        _frame->UpdateBranch(0.0f, false);
    }

    VykGraphics::Camera* _camera = nullptr;
    QmRef<QmNode> _frame;
    QmRef<QmTriShape> _background;
    std::unique_ptr<TextureInfo> _backgroundTexture;
};

// 3. Pointer and list item ------------------------------------------------------------------------

class Pointer3dImpl : public PointerImpl, public Widget3dImpl {
public:
    explicit Pointer3dImpl(Widget* w) : WidgetImpl(w), PointerImpl(w), Widget3dImpl(w) {}
    // The face is built at the first show and from then on only moved and recoloured.
    void show() override {
        if (!_face)
            _face = createLayer2Geometry();
        attach(getWidget()->getGeometryNode(), _face);
    }
    void hide() override { detach(getWidget()->getGeometryNode(), _face); }
    void moveBy(float dx, float dy) override {
        if (_face)
            moveShape(_face, dx, dy);
    }
    void rebuild() override {
        if (_face)
            setShapeColor(getWidget()->getLayer2Color(), _face);
    }
    // Turns an absolute position into a shift. From the starting point (0, 1), a move to (0.3,
    // 0.6) shifts the face by 0.3 and -0.4; a further move to (0.5, 0.6) shifts it by 0.2 and 0.
    void moveTo(const QmPoint2D& p) override {
        moveBy(p.x - _lastX, p.y - _lastY);
        // The position is recorded only if there was a face to move. Otherwise the shift would be
        // lost, and the face, once built, would stay off by that amount.
        if (_face) {
            _lastX = p.x;
            _lastY = p.y;
        }
    }

private:
    // The reference point starts at the top-left corner of the window units, where y is 1 at the
    // top.
    float _lastX = 0.0f;
    float _lastY = 1.0f;
    QmRef<QmTriShape> _face;
};

class ListItem3dImpl : public ListItemImpl, public Widget3dImpl {
public:
    explicit ListItem3dImpl(Widget* w) : WidgetImpl(w), ListItemImpl(w), Widget3dImpl(w) {}
    // Takes the face out of the widget's node, which belongs to the widget and not to this object.
    ~ListItem3dImpl() override { detach(getWidget()->getGeometryNode(), _face); }
    void show() override {
        if (!_face)
            _face = createLayer2Geometry();
        attach(getWidget()->getGeometryNode(), _face);
    }
    void hide() override { detach(getWidget()->getGeometryNode(), _face); }
    void moveBy(float dx, float dy) override {
        if (_face)
            moveShape(_face, dx, dy);
    }
    // Writes absolute corners, so the result does not depend on earlier moves and a resized item
    // keeps its quad.
    void geometryChanged() override {
        if (_face)
            setQuadRegion(getWidget()->getActiveRegion(), _face);
    }
    void rebuild() override {
        if (_face)
            setShapeColor(getWidget()->getLayer2Color(), _face);
    }

private:
    QmRef<QmTriShape> _face;
};

// 4. Text line: text_line_3d_impl.cpp

// 5. Image box, progress bar, slider, scene ----------------------------------------------------------

class ImageBox3dImpl : public ImageBoxImpl, public Widget3dImpl {
public:
    explicit ImageBox3dImpl(Widget* w) : WidgetImpl(w), ImageBoxImpl(w), Widget3dImpl(w) {}
    ~ImageBox3dImpl() override { releaseImage(); }
    void show() override {
        // Must be read before the next line, which builds the frame.
        const bool first = _geometry.frame() == nullptr;
        _geometry.show(*this, true);
        // The turning point comes from the region at the first show. With an image already
        // present, buildImage has set it.
        if (first && !_image)
            _base = regionCentre();
        if (!_image)
            buildImage();
        attach(getWidget()->getGeometryNode(), _image);
        // A rotation or offset may have been set before there was anything to turn; it is applied
        // to the new nodes here.
        placeImage();
    }
    void hide() override {
        _geometry.hide(*this);
        detach(getWidget()->getGeometryNode(), _image);
    }
    // The frame's vertices and the turning point shift together, so the frame goes on turning
    // about its own centre. The image's vertices stay put, and its node follows the turning point
    // through placeImage.
    void moveBy(float dx, float dy) override {
        _geometry.moveBy(dx, dy);
        _base.x += dx;
        _base.y += dy;
        placeImage();
    }
    void rebuild() override { _geometry.updateColors(*this); }
    void buildImage() override {
        auto* box = static_cast<ImageBox*>(getWidget());
        const Pattern& pattern = box->getImagePattern();
        if (pattern.texture == nullptr || pattern.texture->getFileName().empty())
            return;
        // The quad is built around the node's origin at the region's centre, so it turns about it.
        const ActiveRegion& r = box->getActiveRegion();
        // For a region with left 0.2, right 0.6, top 0.9 and bottom 0.7 the centre is (0.4, 0.8),
        // and the quad runs from -0.2 to 0.2 across and from -0.1 to 0.1 upwards.
        _base = regionCentre();
        const float hw = (r.right - r.left) * 0.5f;
        const float hh = (r.top - r.bottom) * 0.5f;
        _image = new QmNode;
        _image->AddChild(createQuad(ActiveRegion::box(-hw, hh, hw, -hh), box->getImageColor(), pattern.texture, pattern.tint));
        placeImage();
        // A hidden box only keeps the node; its next show attaches it.
        if (box->isVisible())
            attach(getWidget()->getGeometryNode(), _image);
    }
    // Clearing the reference lets the next show or buildImage make a new image from the pattern
    // then set.
    void releaseImage() override {
        if (_image)
            detach(getWidget()->getGeometryNode(), _image);
        _image = nullptr;
    }
    // The angle is absolute and replaces the previous one. Positive values turn counter-clockwise,
    // since x runs right and y up.
    void setRotation(float radians) override {
        _rotation = radians;
        placeImage();
    }
    void setImageOffset(float dx, float dy) override {
        _offset = QmPoint2D(dx, dy);
        placeImage();
    }

private:
    QmPoint2D regionCentre() const {
        const ActiveRegion& r = getWidget()->getActiveRegion();
        return QmPoint2D((r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f);
    }

    // The image, the frame and the face turn together about the box's centre and move with the
    // offset: a gauge's needle drawn as the box's layer turns as its picture would. The frame's
    // quads keep their window coordinates, so its node turns them about the centre and puts
    // the centre back, plus the offset.
    void placeImage() {
        const float c = std::cos(_rotation);
        const float s = std::sin(_rotation);
        const QmMatrix3x3 turn(c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f);
        if (QmNode* frame = _geometry.frame()) {
            frame->SetRotate(turn);
            // The translation is centre + offset - turned centre. For a centre of (0.5, 0.5), a
            // quarter turn and no offset, the turned centre is (-0.5, 0.5) and the translation (1,
            // 0). A corner at (0.6, 0.5) turns to (-0.5, 0.6) and lands at (0.5, 0.6): what was
            // right of the centre is now above it.
            frame->SetTranslate(QmPoint3(_base.x + _offset.x - (c * _base.x - s * _base.y),
                                         _base.y + _offset.y - (s * _base.x + c * _base.y), 0.0f));
            frame->UpdateBranch(0.0f, false);
        }
        if (!_image)
            return;
        _image->SetRotate(turn);
        // The image is built around the origin, so its node needs no correction for the turned
        // centre.
        _image->SetTranslate(QmPoint3(_base.x + _offset.x, _base.y + _offset.y, 0.0f));
        _image->UpdateBranch(0.0f, false);
    }

    FramedGeometry _geometry;
    QmRef<QmNode> _image;
    QmPoint2D _base;
    QmPoint2D _offset;
    float _rotation = 0.0f;  // rad
};

// Draws the bar by resizing its layer 2 quad to the filled part; the frame stays whole.
class ProgressBar3dImpl : public ProgressBarImpl, public Widget3dImpl {
public:
    explicit ProgressBar3dImpl(Widget* w) : WidgetImpl(w), ProgressBarImpl(w), Widget3dImpl(w) {}
    void show() override {
        _geometry.show(*this, true);
        // Has to follow the show above: the face may have just been built at full size, and an
        // edge set earlier had no face to act on.
        placeFill();
    }
    void hide() override { _geometry.hide(*this); }
    void moveBy(float dx, float dy) override { _geometry.moveBy(dx, dy); }
    void rebuild() override { _geometry.updateColors(*this); }
    // The edge is a window coordinate, x for a horizontal bar and y for a vertical one, not a
    // fraction.
    void setFillEdge(float edge, bool vertical) override {
        _edge = edge;
        _vertical = vertical;
        _hasEdge = true;
        placeFill();
    }
    void setInverted(bool inverted) override {
        _inverted = inverted;
        placeFill();
    }
    bool isInverted() const override { return _inverted; }

private:
    // The face becomes the fill: from the start edge (the far one when inverted) to the fill edge.
    void placeFill() {
        QmTriShape* face = _geometry.face();
        // Until a first edge has been given, the face keeps its full size.
        if (face == nullptr || !_hasEdge)
            return;
        // The fill is computed from the whole region each time, not from the present quad, so
        // repeated calls do not add up.
        ActiveRegion r = getWidget()->getActiveRegion().boxOnly();
        float fraction = 0.0f;
        if (_vertical) {
            const float span = r.top - r.bottom;
            // A region without height would divide by zero; its fraction is taken as 0.
            fraction = span != 0.0f ? (_edge - r.bottom) / span : 0.0f;
            if (_inverted)
                r.bottom = r.top - (_edge - r.bottom);
            else
                r.top = _edge;
        } else {
            const float span = r.right - r.left;
            // With left 0.2, right 0.6 and edge 0.3 the fraction is 0.1 / 0.4 = 0.25. The fill
            // then runs from 0.2 to 0.3, or from 0.5 to 0.6 when inverted.
            fraction = span != 0.0f ? (_edge - r.left) / span : 0.0f;
            if (_inverted)
                r.left = r.right - (_edge - r.left);
            else
                r.right = _edge;
        }
        setQuadRegion(r, face);
        // A textured fill shows the matching part of its image; the layer's own apply mode (tint
        // or replace) is kept.
        const Pattern& layer = getWidget()->getLayer2();
        // The loaded test is needed because applyPartialTexture does not load and would strip the
        // texture. The clamp limits the part of the image that is used; the quad itself follows
        // the edge as given.
        if (layer.texture != nullptr && layer.texture->isLoaded())
            applyPartialTexture(*layer.texture, layer.tint, face, std::clamp(fraction, 0.0f, 1.0f));
    }

    FramedGeometry _geometry;
    float _edge = 0.0f;
    bool _vertical = false;
    bool _hasEdge = false;
    bool _inverted = false;
};

// The slider: the track (layer 2 inset by the border) and the thumb (the thumb pattern over the
// thumb region) inside the frame node, the thumb last so it is drawn over the track. Colours
// stay as built.
class Slider3dImpl : public SliderImpl, public Widget3dImpl {
public:
    explicit Slider3dImpl(Widget* w) : WidgetImpl(w), SliderImpl(w), Widget3dImpl(w) {}
    ~Slider3dImpl() override {
        if (_frame)
            detach(getWidget()->getGeometryNode(), _frame);
    }
    // Track and thumb are made separately from the frame, since either may be empty when its
    // pattern has neither tint nor texture. An empty one is tried again at the next show.
    void show() override {
        if (!_frame)
            _frame = createLayer1Geometry();
        if (!_track) {
            _track = makeTrack();
            attach(_frame, _track);
        }
        if (!_thumb) {
            _thumb = makeThumb();
            attach(_frame, _thumb);
        }
        attach(getWidget()->getGeometryNode(), _frame);
        _frame->UpdateBranch(0.0f, false);
    }
    void hide() override { detach(getWidget()->getGeometryNode(), _frame); }
    // Track and thumb are children of the frame node, so this moves them too.
    void moveBy(float dx, float dy) override { moveChildShapes(_frame, dx, dy); }
    void rebuild() override {}
    // Places the thumb at the slider's present thumb region in absolute coordinates. Before the
    // first show there is no thumb, and makeThumb then reads the region itself.
    void placeThumb() override {
        if (_thumb)
            setQuadRegion(static_cast<Slider*>(getWidget())->getThumbRegion().boxOnly(), _thumb);
    }
    virtual QmRef<QmTriShape> makeTrack() {
        Widget* widget = getWidget();
        const Pattern& layer = widget->getLayer2();
        TextureInfo* texture = namedTexture(layer);
        if (!layer.tint && texture == nullptr)
            return nullptr;
        const ActiveRegion r = widget->getActiveRegion().boxOnly();
        const float w = widget->getBorderWidth();
        const bool horizontal = static_cast<Slider*>(widget)->isHorizontal();
        ActiveRegion track;
        if (horizontal) {
            // c + t / 2 is the region's top again, so the track is the region inset by the border.
            // With top 0.6, bottom 0.4 and a border of 0.05 it runs from 0.45 to 0.55.
            const float t = r.top - r.bottom;
            const float c = (r.top + r.bottom) * 0.5f;
            track = ActiveRegion::box(r.left + w, c + t / 2 - w, r.right - w, c - t / 2 + w);
        } else {
            const float t = r.right - r.left;
            const float c = (r.left + r.right) * 0.5f;
            track = ActiveRegion::box(c - t / 2 + w, r.top - w, c + t / 2 - w, r.bottom + w);
        }
        return createQuad(track, widget->getLayer2Color(), texture, layer.tint);
    }
    virtual QmRef<QmTriShape> makeThumb() {
        auto* slider = static_cast<Slider*>(getWidget());
        const Pattern& pattern = slider->getThumbPattern();
        TextureInfo* texture = namedTexture(pattern);
        if (!pattern.tint && texture == nullptr)
            return nullptr;
        // The colour is that of the slider's state at this moment; rebuild does not change it
        // afterwards.
        return createQuad(slider->getThumbRegion().boxOnly(), pattern.colors.getColor(slider->getState()), texture,
                          pattern.tint);
    }
    QmTriShape* getThumb() const { return _thumb; }

private:
    QmRef<QmNode> _frame;
    QmRef<QmTriShape> _track;
    QmRef<QmTriShape> _thumb;
};

// The scene widget: a camera of its own (or the first camera child of the scene it is given)
// draws that scene into the viewport every update; frame and face as the framed pattern.
class Scene3dImpl : public SceneImpl, public Widget3dImpl {
public:
    explicit Scene3dImpl(Widget* w) : WidgetImpl(w), SceneImpl(w), Widget3dImpl(w) {
        if (VykGraphics::GraphicsSubsystem* graphics = VykGraphics::GraphicsSubsystem::getSingletonPtr())
            _camera = graphics->createCamera(VykGraphics::GraphicsSubsystem::kCamera);
    }
    // A camera made here goes back to the graphics subsystem. An adopted one is a wrapper held by
    // the unique_ptr, which deletes it, so it must not be destroyed here as well.
    ~Scene3dImpl() override {
        if (_ownsCamera)
            dropUiCamera(_camera);
        _camera = nullptr;
    }
    void show() override { _geometry.show(*this, true); }
    void hide() override { _geometry.hide(*this); }
    void moveBy(float dx, float dy) override { _geometry.moveBy(dx, dy); }
    void rebuild() override {}
    void update() override {
        if (_camera)
            _camera->render();
    }
    // Answers with the camera that draws the scene, not with the window's camera that draws this
    // widget's frame.
    VykGraphics::Camera* getCamera() override { return _camera; }
    void setViewport(const ActiveRegion& viewport) override {
        if (_camera == nullptr)
            return;
        QmCamera::Viewport port;
        port.m_fLeft = viewport.left;
        port.m_fRight = viewport.right;
        port.m_fTop = viewport.top;
        port.m_fBottom = viewport.bottom;
        _camera->getQmCamera()->SetViewPort(port);
    }
    // Adopts the first camera among the root's direct children; only that one is wrapped, so
    // no wrapper is left over, and the wrapper of an earlier adoption is deleted with it.
    void setScene(QmNode* root) override {
        // The counted reference keeps the scene, and with it an adopted camera node, alive while
        // this widget draws it.
        _sceneRoot = root;
        QmCamera* found = nullptr;
        for (std::uint32_t i = 0; root != nullptr && i < root->GetArrayCount() && found == nullptr; ++i)
            found = QmDynamicCast<QmCamera>(root->GetAt(i));
        // A scene without a camera among its direct children leaves the present camera in place.
        if (found == nullptr)
            return;
        // True at the first adoption only, as the flag is cleared below; later adoptions replace
        // the wrapper instead.
        if (_ownsCamera)
            dropUiCamera(_camera);
        // The assignment deletes an earlier wrapper, and until the next line _camera may still
        // point to it. Nothing may use _camera in between.
        _adopted = std::make_unique<VykGraphics::Camera>(found);
        _camera = _adopted.get();
        _ownsCamera = false;
        // The adopted camera brings a viewport of its own, so the widget's has to be set on it
        // again.
        setViewport(static_cast<Scene*>(getWidget())->getViewport());
    }
    bool ownsCamera() const { return _ownsCamera; }

private:
    FramedGeometry _geometry;
    VykGraphics::Camera* _camera = nullptr;
    std::unique_ptr<VykGraphics::Camera> _adopted;  // the wrapper around an adopted scene camera
    QmRef<QmNode> _sceneRoot;
    bool _ownsCamera = true;
};

// The check box: its frame, and the check mark (layer 3 over the mark region inset by the
// border) attached while checked; every update recolours frame and mark for the state.
class CheckBox3DImpl : public CheckBoxImpl, public Widget3dImpl {
public:
    explicit CheckBox3DImpl(Widget* w) : WidgetImpl(w), CheckBoxImpl(w), Widget3dImpl(w) {}
    ~CheckBox3DImpl() override {
        if (_frame)
            detach(getWidget()->getGeometryNode(), _frame);
    }
    // The frame must exist before showCheckMark, which attaches the mark to it.
    void show() override {
        if (!_frame)
            _frame = createLayer1Geometry();
        if (!_checkMark)
            _checkMark = makeCheckMark();
        if (static_cast<CheckBox*>(getWidget())->isChecked())
            showCheckMark();
        attach(getWidget()->getGeometryNode(), _frame);
        _frame->UpdateBranch(0.0f, false);
    }
    void hide() override { detach(getWidget()->getGeometryNode(), _frame); }
    void moveBy(float dx, float dy) override { moveChildShapes(_frame, dx, dy); }
    void update() override { rebuild(); }
    void rebuild() override {
        // A mark that is attached is painted in the frame's colour here and gets its own in the
        // next step, so the two must stay in this order.
        if (_frame)
            setChildShapesColor(_frame, getWidget()->getLayer1Color());
        if (_checkMark)
            setShapeColor(static_cast<CheckBox*>(getWidget())->getLayer3Color(), _checkMark);
    }
    // May be called before the first show: there is no frame yet, so nothing is attached, and show
    // asks the check box for its state.
    void setChecked(bool checked) override {
        if (checked)
            showCheckMark();
        else
            hideCheckMark();
    }
    virtual QmRef<QmTriShape> makeCheckMark() {
        auto* box = static_cast<CheckBox*>(getWidget());
        const Pattern& layer = box->getLayer3();
        TextureInfo* texture = namedTexture(layer);
        if (!layer.tint && texture == nullptr)
            return nullptr;
        const ActiveRegion& r = box->getMarkRegion();
        const float w = box->getBorderWidth();
        return createQuad(ActiveRegion::box(r.left + w, r.top - w, r.right - w, r.bottom + w), box->getLayer3Color(), texture,
                          layer.tint);
    }
    void showCheckMark() {
        if (!_checkMark)
            _checkMark = makeCheckMark();
        // The flag keeps a repeated call, such as a second show of a checked box, from attaching
        // the mark again.
        if (_checkMark && _frame && !_checkMarkAttached) {
            attach(_frame, _checkMark);
            _checkMarkAttached = true;
        }
    }
    // Detaches the mark but keeps the quad, so that checking the box again needs no new geometry.
    void hideCheckMark() {
        if (_checkMark && _frame && _checkMarkAttached) {
            detach(_frame, _checkMark);
            _checkMarkAttached = false;
        }
    }
    bool isCheckMarkShown() const { return _checkMarkAttached; }

private:
    QmRef<QmNode> _frame;
    QmRef<QmTriShape> _checkMark;
    bool _checkMarkAttached = false;
};

// The gauge: its frame and the needle, a quad whose last two corners meet at the tip.
class Gauge3dImpl : public GaugeImpl, public Widget3dImpl {
public:
    explicit Gauge3dImpl(Widget* w) : WidgetImpl(w), GaugeImpl(w), Widget3dImpl(w), _gauge(static_cast<Gauge*>(w)) {}
    ~Gauge3dImpl() override {
        if (_frame)
            detach(getWidget()->getGeometryNode(), _frame);
    }
    void show() override {
        if (!_frame)
            _frame = createLayer1Geometry();
        // The needle starts as an ordinary layer 2 quad, which supplies colour, texture and render
        // state. Its corners are then moved to the needle's points before it enters the scene. If
        // layer 2 draws nothing there is no needle.
        if (!_needle) {
            _needle = createLayer2Geometry();
            updateNeedle();
            attach(_frame, _needle);
        }
        attach(getWidget()->getGeometryNode(), _frame);
        _frame->UpdateBranch(0.0f, false);
    }
    void hide() override { detach(getWidget()->getGeometryNode(), _frame); }
    void moveBy(float dx, float dy) override { moveChildShapes(_frame, dx, dy); }
    void rebuild() override {
        // This covers the needle as well, being a child of the frame, so its layer 2 colour is set
        // afterwards.
        if (_frame)
            setChildShapesColor(_frame, getWidget()->getLayer1Color());
        if (_needle)
            setShapeColor(getWidget()->getLayer2Color(), _needle);
    }
    // Copies the three points the gauge has computed into the quad. Depth and texture coordinates
    // are not touched.
    void updateNeedle() override {
        if (!_needle)
            return;
        QmPoint3* v = _needle->ModelData()->GetVertices();
        v[0].x = _gauge->_needleBaseLeft.x;
        v[0].y = _gauge->_needleBaseLeft.y;
        v[1].x = _gauge->_needleBaseRight.x;
        v[1].y = _gauge->_needleBaseRight.y;
        // With corners 2 and 3 on one point the triangle 0, 2, 3 has no area, and only 0, 1, 2 is
        // seen: base left, base right, tip.
        v[2].x = v[3].x = _gauge->_needleTip.x;
        v[2].y = v[3].y = _gauge->_needleTip.y;
        moveShape(_needle, 0.0f, 0.0f);  // marks the vertices changed and updates the branch
    }
    QmTriShape* getNeedle() const { return _needle; }

private:
    Gauge* _gauge;  // the owning widget
    QmRef<QmNode> _frame;
    QmRef<QmTriShape> _needle;
};

} // namespace

// 6. The factory -------------------------------------------------------------------------------------

Widget3dImplFactory* Widget3dImplFactory::createSingleton() {
    // The check comes before the construction, so a refused call leaves the existing factory as it
    // was. What is thrown is a std::string, which a handler for std::exception does not catch.
    if (getSingletonPtr() != nullptr)
        throw std::string("VykUi::WidgetImplFactory::Constructor -- Error: WidgetImplFactory singleton already exists");
    auto* factory = new Widget3dImplFactory;
    setSingletonPtr(factory);
    return factory;
}

RootWindowImpl* Widget3dImplFactory::createRootWindowImpl(Widget* w) { return new RootWindow3dImpl(w); }
WindowImpl* Widget3dImplFactory::createWindowImpl(Widget* w) { return new Window3dImpl(w); }
PushButtonImpl* Widget3dImplFactory::createPushButtonImpl(Widget* w) { return new PushButton3dImpl(w); }
PointerImpl* Widget3dImplFactory::createPointerImpl(Widget* w) { return new Pointer3dImpl(w); }
TextLineImpl* Widget3dImplFactory::createTextLineImpl(Widget* w) { return new TextLine3dImpl(w); }
// Kinds that need no geometry class of their own here share the Framed3dImpl template, given the
// base implementation type they have to return.
FrameImpl* Widget3dImplFactory::createFrameImpl(Widget* w) { return new Framed3dImpl<FrameImpl>(w); }
ProgressBarImpl* Widget3dImplFactory::createProgressBarImpl(Widget* w) { return new ProgressBar3dImpl(w); }
SliderImpl* Widget3dImplFactory::createSliderImpl(Widget* w) { return new Slider3dImpl(w); }
CheckBoxImpl* Widget3dImplFactory::createCheckBoxImpl(Widget* w) { return new CheckBox3DImpl(w); }
GaugeImpl* Widget3dImplFactory::createGaugeImpl(Widget* w) { return new Gauge3dImpl(w); }
ScrollBarImpl* Widget3dImplFactory::createScrollBarImpl(Widget* w) { return new Framed3dImpl<ScrollBarImpl>(w, false, false); }
ListBoxImpl* Widget3dImplFactory::createListBoxImpl(Widget* w) { return new Framed3dImpl<ListBoxImpl>(w, true, false); }
ListItemImpl* Widget3dImplFactory::createListItemImpl(Widget* w) { return new ListItem3dImpl(w); }
SceneImpl* Widget3dImplFactory::createSceneImpl(Widget* w) { return new Scene3dImpl(w); }
ImageBoxImpl* Widget3dImplFactory::createImageBoxImpl(Widget* w) { return new ImageBox3dImpl(w); }
TabImpl* Widget3dImplFactory::createTab3dImpl(Widget* w) { return new Framed3dImpl<TabImpl>(w); }
TabStackImpl* Widget3dImplFactory::createTabStack3dImpl(Widget* w) { return new Framed3dImpl<TabStackImpl>(w); }
ReportImpl* Widget3dImplFactory::createReportImpl(Widget* w) { return new Framed3dImpl<ReportImpl>(w, true, false); }

} // namespace VykUi
