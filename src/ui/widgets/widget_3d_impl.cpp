/*
 * Builds the coloured, optionally textured quads that widget pictures are made of, and edits them
 * in place by writing to their vertex, colour and texture coordinate arrays. Callers first create
 * geometry from the widget's region and layer patterns, then move, resize, recolour or retexture
 * the same shape through the static helpers. Those helpers rely on the corner order createQuad
 * lays down: bottom-left, bottom-right, top-right, top-left. The quads share one lazily made set
 * of render properties. The node and camera lookups go from the widget to its window and then to
 * the root window.
 */
#include "ui/widgets/widget_3d_impl.h"

#include "engine/scene/qm_alpha_property.h"
#include "engine/scene/qm_material_property.h"
#include "engine/scene/qm_stencil_property.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_tri_shape_data.h"
#include "engine/scene/qm_vertex_color_property.h"
#include "engine/scene/qm_zbuffer_property.h"
#include "ui/widgets/root_window.h"
#include "ui/widgets/ui_subsystem.h"
#include "ui/widgets/widget.h"
#include "ui/widgets/window.h"

#include <algorithm>

namespace VykUi {

namespace {

constexpr float kQuadDepth = 1.0f;
// The helpers that move or resize a quad rewrite its vertices and set no new bound, so the bound
// has to be large enough to stay true wherever the quad goes.
constexpr float kNeverCulled = 100000.0f;  // model bound radius of every quad
constexpr float kThinBorder = 0.00001f;    // below this a frame is one quad

// One set serves all quads, so changing a property here changes the look of every shape that holds
// it, not of one widget.
struct SharedProperties {
    QmRef<QmStencilProperty> bothSides;  // quads wind counter-clockwise as the screen sees them
    QmRef<QmVertexColorProperty> vertexColor;
    QmRef<QmZBufferProperty> zBuffer;
    QmRef<QmAlphaProperty> alpha;
    QmRef<QmMaterialProperty> material;
};

// Makes the set on first use. The five are made together, so testing one of them is enough, and
// after releaseSharedProperties has emptied the struct the next call makes a new set.
SharedProperties& shared() {
    static SharedProperties properties;
    if (!properties.vertexColor) {
        properties.bothSides = new QmStencilProperty;
        properties.bothSides->SetDrawMode(QmStencilProperty::DRAW_BOTH);
        properties.vertexColor = new QmVertexColorProperty;
        // The vertex colour is taken as emitted light and lighting is limited to that term, so
        // scene lights do not alter a widget's colour.
        properties.vertexColor->SetSourceMode(QmVertexColorProperty::SOURCE_EMISSIVE);
        properties.vertexColor->SetLightingMode(QmVertexColorProperty::LIGHTING_E);
        properties.zBuffer = new QmZBufferProperty;
        properties.zBuffer->SetZBufferTest(false);
        properties.zBuffer->SetZBufferWrite(false);
        properties.alpha = new QmAlphaProperty;
        // The result is colour * alpha + background * (1 - alpha): at alpha 0.25 a quad gives a
        // quarter of the pixel and what was drawn before it gives three quarters.
        properties.alpha->SetAlphaBlending(true);
        properties.alpha->SetSrcBlendMode(QmAlphaProperty::ALPHA_SRCALPHA);
        properties.alpha->SetDestBlendMode(QmAlphaProperty::ALPHA_INVSRCALPHA);
        properties.alpha->SetAlphaTesting(false);
        properties.material = new QmMaterialProperty;
        const QmRGB white(1.0f, 1.0f, 1.0f);
        properties.material->SetAmbientColor(white);
        properties.material->SetDiffuseColor(white);
        properties.material->SetSpecularColor(white);
        properties.material->SetEmittance(white);
    }
    return properties;
}

QmRGBA toRgba(const ColorRgba& c) {
    return QmRGBA(c.red, c.green, c.blue, c.alpha);
}

// Last step of an in-place edit: the bits name the array that was written, and the branch update
// follows the mark. An edit that skips this may not reach the screen.
void touch(QmTriShape* shape, std::uint16_t bits) {
    shape->ModelData()->MarkChanged(bits);
    shape->UpdateBranch(0.0f, true);
}

// Gives the four corners their texture coordinates. In the TextureInfo uv0 is top-left, uv1
// bottom-left, uv2 top-right and uv3 bottom-right, hence the crossed indices. A negative fraction
// uses the whole image; from 0 up it keeps that share of the width, measured from the left.
void setCoordinates(TextureInfo& texture, QmTriShape* shape, float fraction) {
    QmPoint2D* uv = shape->ModelData()->GetTextures();
    // bottom-left, bottom-right, top-right, top-left
    uv[0] = texture.uv1;
    uv[1] = texture.uv3;
    uv[2] = texture.uv2;
    uv[3] = texture.uv0;
    if (fraction >= 0.0f) {
        // Only the right-hand corners move. With the image between u 0.2 and 0.6, a fraction of
        // 0.5 puts them at 0.2 + 0.4 * 0.5 = 0.4.
        const float u = texture.uv1.x + (texture.uv2.x - texture.uv0.x) * fraction;
        uv[1].x = u;
        uv[2].x = u;
    }
}

void attachTexture(QmTexture* texture, bool tint, QmTriShape* shape) {
    // The old property goes first, so a shape that is textured again does not end up with two
    // texturing properties.
    shape->DetachPropertyOfKind(QmProperty::TEXTURING);
    if (texture == nullptr) {
        // An image that cannot be loaded leaves the quad in its colour.
        shape->RebuildPropertyState();
        return;
    }
    QmRef<QmTexturingProperty> texturing = new QmTexturingProperty;
    texturing->SetMap(QmTexturingProperty::BASE_INDEX,
                      new QmTexturingProperty::Map(texture, QmTexturingProperty::WRAP_S_WRAP_T, QmTexturingProperty::FILTER_BILERP, 0));
    // Modulate multiplies the image by the vertex colour, so later recolouring shows; replace
    // shows the image alone and the vertex colour has no effect on it.
    texturing->SetApplyMode(tint ? QmTexturingProperty::APPLY_MODULATE : QmTexturingProperty::APPLY_REPLACE);
    shape->AddProperty(texturing);
    // Marks the coordinates that setCoordinates wrote just before this call.
    touch(shape, QmGeometryData::TEXTURE_MASK);
    shape->RebuildPropertyState();
}

} // namespace

// Asks the window's implementation, whose override answers with the window's own root node. The
// widget itself is ruled out because a window may be its own getWindow result, and the call would
// then come back here without end.
QmNode* Widget3dImpl::getParentNode() {
    Window* window = getWidget()->getWindow();
    if (window != nullptr && window != getWidget())
        if (auto* impl = dynamic_cast<Widget3dImpl*>(window->getImpl()))
            return impl->getParentNode();
    return getRootNode();
}

QmNode* Widget3dImpl::getRootNode() {
    RootWindow* root = RootWindow::getInstanceOrNull();
    if (root == nullptr)
        return nullptr;
    // The root's implementation answers through its getParentNode override. The test against this
    // keeps the root's implementation from asking itself; it then falls through to the widget's
    // node, as does a root whose implementation is not a Widget3dImpl.
    if (auto* impl = dynamic_cast<Widget3dImpl*>(root->getImpl()); impl && impl != this)
        return impl->getParentNode();
    return root->getRootNode();
}

// Tries the implementation's own camera, then the window's, then the root window's.
VykGraphics::Camera* Widget3dImpl::getCamera() {
    if (VykGraphics::Camera* own = ownCamera())
        return own;
    Window* window = getWidget()->getWindow();
    // CameraOwner is not a base of the window's implementation type, so a dynamic_cast is needed
    // to cross over to it. Once an owner is found its answer is final, even if null; the root
    // camera is used only when there is no owner.
    if (window != nullptr)
        if (auto* owner = dynamic_cast<CameraOwner*>(window->getImpl()))
            return owner->getOwnCamera();
    return getRootCamera();
}

VykGraphics::Camera* Widget3dImpl::getRootCamera() {
    RootWindow* root = RootWindow::getInstanceOrNull();
    auto* owner = root ? dynamic_cast<CameraOwner*>(root->getImpl()) : nullptr;
    return owner ? owner->getOwnCamera() : nullptr;
}

// Builds a quad from region corners in window units, all four vertices in one colour. The vertex
// order is a contract: setCoordinates, setQuadRegion and the gauge's needle address the corners by
// index.
QmRef<QmTriShape> Widget3dImpl::createQuad(const ActiveRegion& region, const ColorRgba& color, TextureInfo* texture, bool tint) {
    auto* vertices = new QmPoint3[4]{{region.left, region.bottom, kQuadDepth},
                                     {region.right, region.bottom, kQuadDepth},
                                     {region.right, region.top, kQuadDepth},
                                     {region.left, region.top, kQuadDepth}};
    const QmRGBA rgba = toRgba(color);
    auto* colors = new QmRGBA[4]{rgba, rgba, rgba, rgba};
    // Both triangles share the diagonal from bottom-left (0) to top-right (2).
    auto* triangles = new std::uint16_t[6]{0, 1, 2, 0, 2, 3};
    QmRef<QmTriShape> shape = new QmTriShape(4, vertices, nullptr, colors, nullptr, 2, triangles);
    if (texture != nullptr) {
        // The coordinate array must exist before applyTexture, which returns at once on a shape
        // without one. A quad built without a texture therefore cannot be given one later through
        // applyTexture.
        shape->ModelData()->CreateTextureSets(true, 1);
        applyTexture(*texture, tint, shape);
    }
    SharedProperties& properties = shared();
    shape->AddProperty(properties.vertexColor);
    shape->AddProperty(properties.zBuffer);
    shape->AddProperty(properties.alpha);
    shape->AddProperty(properties.material);
    shape->AddProperty(properties.bothSides);
    shape->ModelData()->SetBound(QmBoundSphere(QmPoint3(0.0f, 0.0f, 0.0f), kNeverCulled));
    shape->RebuildPropertyState();
    shape->UpdateBranch(0.0f, true);
    return shape;
}

// The face is the region shrunk by the border on each side, with y growing upwards. A region with
// left 0.1, top 0.9, right 0.5, bottom 0.7 and a border of 0.02 gives 0.12, 0.88, 0.48, 0.72.
QmRef<QmTriShape> Widget3dImpl::createLayer2Geometry() {
    Widget* widget = getWidget();
    const Pattern& pattern = widget->getLayer2();
    TextureInfo* texture = namedTexture(pattern);
    if (!pattern.tint && texture == nullptr)
        return nullptr;
    const ActiveRegion& r = widget->getActiveRegion();
    const float b = widget->getBorderWidth();
    return createQuad(ActiveRegion::box(r.left + b, r.top - b, r.right - b, r.bottom + b), widget->getLayer2Color(), texture,
                      pattern.tint);
}

// Returns a node even when the layer draws nothing, because callers hang the face, thumb, needle
// or check mark under it.
QmRef<QmNode> Widget3dImpl::createLayer1Geometry() {
    Widget* widget = getWidget();
    const Pattern& pattern = widget->getLayer1();
    TextureInfo* texture = namedTexture(pattern);
    QmRef<QmNode> node = new QmNode;
    if (pattern.tint || texture != nullptr) {
        const ActiveRegion& r = widget->getActiveRegion();
        const float b = widget->getBorderWidth();
        const ColorRgba color = widget->getLayer1Color();
        if (b >= kThinBorder) {
            // Left, right, top and bottom strip in turn. Each strip is a quad of its own and shows
            // the whole image when the layer has a texture.
            node->AddChild(createQuad(ActiveRegion::box(r.left, r.top, r.left + b, r.bottom), color, texture, pattern.tint));
            node->AddChild(createQuad(ActiveRegion::box(r.right - b, r.top, r.right, r.bottom), color, texture, pattern.tint));
            node->AddChild(createQuad(ActiveRegion::box(r.left, r.top, r.right, r.top - b), color, texture, pattern.tint));
            node->AddChild(createQuad(ActiveRegion::box(r.left, r.bottom + b, r.right, r.bottom), color, texture, pattern.tint));
        } else {
            node->AddChild(createQuad(r.boxOnly(), color, texture, pattern.tint));
        }
    }
    node->UpdateBranch(0.0f, true);
    node->RebuildPropertyState();
    return node;
}

// Resizes a quad made by createQuad to absolute coordinates. Depth, colours and texture
// coordinates stay as they are.
void Widget3dImpl::setQuadRegion(const ActiveRegion& r, QmTriShape* shape) {
    QmPoint3* v = shape->ModelData()->GetVertices();
    v[0].x = r.left;
    v[0].y = r.bottom;
    v[1].x = r.right;
    v[1].y = r.bottom;
    v[2].x = r.right;
    v[2].y = r.top;
    v[3].x = r.left;
    v[3].y = r.top;
    touch(shape, QmGeometryData::VERTEX_MASK);
}

// Shifts the vertices themselves rather than a node, so the shape's coordinates remain window
// units.
void Widget3dImpl::moveShape(QmTriShape* shape, float dx, float dy) {
    QmPoint3* v = shape->ModelData()->GetVertices();
    for (int i = 0; i < shape->ModelData()->GetVertexCount(); ++i) {
        v[i].x += dx;
        v[i].y += dy;
    }
    touch(shape, QmGeometryData::VERTEX_MASK);
}

// Reaches direct children that are shapes; child nodes and what hangs under them are not moved. An
// empty slot fails the cast and is skipped.
void Widget3dImpl::moveChildShapes(QmNode* node, float dx, float dy) {
    if (node == nullptr)
        return;
    for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
        if (auto* shape = dynamic_cast<QmTriShape*>(node->GetAt(i)))
            moveShape(shape, dx, dy);
}

void Widget3dImpl::setShapeColor(const ColorRgba& color, QmTriShape* shape) {
    QmRGBA* colors = shape->ModelData()->GetColors();
    if (colors == nullptr)
        return;
    for (int i = 0; i < shape->ModelData()->GetVertexCount(); ++i)
        colors[i] = toRgba(color);
    touch(shape, QmGeometryData::COLOR_MASK);
}

// Recolours whatever shapes hang directly under the node, including a face or mark attached to a
// frame, so such a part has to get its own colour after this call.
void Widget3dImpl::setChildShapesColor(QmNode* node, const ColorRgba& color) {
    if (node == nullptr)
        return;
    for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
        if (auto* shape = dynamic_cast<QmTriShape*>(node->GetAt(i)))
            setShapeColor(color, shape);
}

void Widget3dImpl::applyTexture(TextureInfo& texture, bool tint, QmTriShape* shape) {
    if (shape->ModelData()->GetTextures() == nullptr)
        return;
    setCoordinates(texture, shape, -1.0f);
    // The texture is fetched on first use and kept in the TextureInfo, so the border strips, which
    // pass the same one, need not fetch it again once it is loaded.
    if (!texture.isLoaded()) {
        UISubsystem* ui = UISubsystem::getInstanceOrNull();
        texture.setTexture(ui ? ui->getTexture(texture.getFileName()) : nullptr);
    }
    attachTexture(texture.getTexture(), tint, shape);
}

// Unlike applyTexture this does not load the image: the caller must make sure it is loaded, or the
// shape loses its texture.
void Widget3dImpl::applyPartialTexture(TextureInfo& texture, bool tint, QmTriShape* shape, float fraction) {
    if (shape->ModelData()->GetTextures() == nullptr)
        return;
    setCoordinates(texture, shape, fraction);
    attachTexture(texture.getTexture(), tint, shape);
}

// The box is taken from the raw vertices; rotations and translations of the nodes above are not
// included.
ActiveRegion Widget3dImpl::getShapeBounds(const QmTriShape* shape) {
    const QmPoint3* v = shape->ModelData()->GetVertices();
    ActiveRegion r = ActiveRegion::empty();
    // A reused text mesh holds more vertices than it draws; the rest are stale. A shape that
    // draws none gives the empty region.
    for (int i = 0; i < shape->ModelData()->ActiveVertexCount(); ++i)
        r.extend(QmPoint2D(v[i].x, v[i].y));
    return r;
}

TextureInfo* Widget3dImpl::namedTexture(const Pattern& pattern) {
    return pattern.texture && !pattern.texture->getFileName().empty() ? pattern.texture : nullptr;
}

// Does nothing for a shape that already has a stencil property, so calling it again on a reused
// mesh adds nothing.
void Widget3dImpl::drawBothSides(QmTriShape* shape) {
    if (shape->FindPropertyOfKind(QmProperty::STENCIL) == nullptr) {
        shape->AddProperty(shared().bothSides);
        shape->RebuildPropertyState();
    }
}

// Drops the references held here; shapes still in use keep theirs through their own counted
// references.
void Widget3dImpl::releaseSharedProperties() {
    SharedProperties& properties = shared();
    properties = SharedProperties();
}

} // namespace VykUi
