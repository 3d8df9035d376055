#pragma once
// The scene-graph side every widget implementation shares. Each widget picture is a four-vertex
// QmTriShape quad at depth 1.0 with four shared render states (unlit vertex colours, no depth
// test or write, source-alpha blending, a white material), so overlap follows drawing order: a
// widget's own pictures before its children, the windows in turn (each through its own camera,
// which clips to the window), the root window's tree with the mouse pointer last. Layer 1 is
// drawn as the frame (four border strips, or one quad without a border), layer 2 as the face
// inset by the border width; a layer with neither tint nor texture draws nothing. Quads are
// built at the first show and then moved and recoloured in place.

#include "engine/scene/qm_node.h"
#include "engine/scene/qm_tri_shape.h"
#include "ui/widgets/widget_impl.h"

namespace VykGraphics {
class Camera;
}

namespace VykUi {

class Widget3dImpl : public virtual WidgetImpl {
public:
    explicit Widget3dImpl(Widget* widget) : WidgetImpl(widget) {}

    // The node this implementation's geometry hangs under: its window's, else the root's.
    virtual QmNode* getParentNode();
    virtual QmNode* getRootNode();
    virtual QmRef<QmTriShape> createQuad(const ActiveRegion& region, const ColorRgba& color, TextureInfo* texture, bool tint);
    virtual QmRef<QmTriShape> createLayer2Geometry();  // the face, or empty
    virtual QmRef<QmNode> createLayer1Geometry();      // the frame node, childless without tint or texture
    // The camera that draws this widget: its window's, else the root window's.
    virtual VykGraphics::Camera* getCamera();
    VykGraphics::Camera* getRootCamera();

    static void setQuadRegion(const ActiveRegion& region, QmTriShape* shape);
    static void moveShape(QmTriShape* shape, float dx, float dy);
    static void moveChildShapes(QmNode* node, float dx, float dy);
    static void setShapeColor(const ColorRgba& color, QmTriShape* shape);
    static void setChildShapesColor(QmNode* node, const ColorRgba& color);
    static void applyTexture(TextureInfo& texture, bool tint, QmTriShape* shape);
    static void applyPartialTexture(TextureInfo& texture, bool tint, QmTriShape* shape, float fraction);
    static ActiveRegion getShapeBounds(const QmTriShape* shape);
    // Adds the shared two-sided drawing state to a shape built elsewhere (a font's text mesh).
    static void drawBothSides(QmTriShape* shape);
    // The pattern's texture when it names a file; an empty name counts as none.
    static TextureInfo* namedTexture(const Pattern& pattern);
    static void releaseSharedProperties();

protected:
    virtual VykGraphics::Camera* ownCamera() { return nullptr; }
};

// The camera of the root window's or a window's implementation.
class CameraOwner {
public:
    virtual ~CameraOwner() = default;
    virtual VykGraphics::Camera* getOwnCamera() = 0;
};

} // namespace VykUi
