// An image box turned and moved by its page (a gauge's needle, a cluster's segments, the backup
// indicator's car) whose picture is its layout's layer: the layer's quad turns about the box's
// centre and moves with the offset, as the image of an image box does, in window units.

#include "ui/widgets/image_box.h"
#include "ui/widgets/ui_subsystem.h"
#include "ui/widgets/window.h"

#include "engine/scene/qm_node.h"
#include "engine/scene/qm_tri_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numbers>

using namespace VykUi;

namespace {

struct Extent {
    float left = std::numeric_limits<float>::max(), right = -std::numeric_limits<float>::max();
    float bottom = std::numeric_limits<float>::max(), top = -std::numeric_limits<float>::max();
};

// Where the quads under the box's content node stand, in the content node's frame: each
// vertex through the local transforms of the nodes between.
void collect(const QmAVObject* object, const QmMatrix3x3& turn, const QmPoint3& move, Extent& e) {
    const QmMatrix3x3 r = turn * object->GetRotate();
    const QmPoint3 t = move + turn * object->GetTranslate();
    if (const auto* shape = dynamic_cast<const QmTriShape*>(object)) {
        const QmPoint3* v = shape->ModelData()->GetVertices();
        for (std::uint16_t i = 0; i < shape->ModelData()->GetVertexCount(); ++i) {
            const QmPoint3 p = r * v[i] + t;
            e.left = std::min(e.left, p.x), e.right = std::max(e.right, p.x);
            e.bottom = std::min(e.bottom, p.y), e.top = std::max(e.top, p.y);
        }
    }
    if (const auto* node = dynamic_cast<const QmNode*>(object))
        for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
            if (const QmAVObject* child = node->GetAt(i))
                collect(child, r, t, e);
}

Extent drawn(ImageBox* box) {
    Extent e;
    QmMatrix3x3 identity;
    identity.MakeIdentity();
    const QmNode* content = box->getGeometryNode();
    for (std::uint32_t i = 0; i < content->GetArrayCount(); ++i)
        if (const QmAVObject* child = content->GetAt(i))
            collect(child, identity, QmPoint3(0.0f, 0.0f, 0.0f), e);
    return e;
}

} // namespace

TEST(ImageBoxTurn, TheLayersQuadTurnsAboutTheBoxCentreAndMovesWithTheOffset) {
    UISubsystem ui;
    Window* window = ui.createWindowAt("W", QmPoint2D(0.0f, 1.0f), QmPoint2D(1.0f, 0.0f));
    auto* box = new ImageBox("Needle", window);
    // A box 0.2 wide and 0.1 tall about (0.3, 0.65), its layer a plain tint.
    box->setActiveRegion(ActiveRegion::box(0.2f, 0.7f, 0.4f, 0.6f));
    box->setLayer1(Pattern(ColorSet(ColorRgba{1.0f, 0.2f, 0.1f, 1.0f})), false);
    window->addChild(box);
    window->show();
    constexpr float kNear = 1e-5f;
    const auto expectExtent = [&](const Extent& e, float l, float r, float b, float t, const char* what) {
        EXPECT_NEAR(e.left, l, kNear) << what;
        EXPECT_NEAR(e.right, r, kNear) << what;
        EXPECT_NEAR(e.bottom, b, kNear) << what;
        EXPECT_NEAR(e.top, t, kNear) << what;
    };
    expectExtent(drawn(box), 0.2f, 0.4f, 0.6f, 0.7f, "unturned, where the layout put it");
    // A quarter turn stands the box on end about its centre: 0.1 wide, 0.2 tall; the offset
    // then moves it 0.05 right and 0.02 down.
    box->setRotation(std::numbers::pi_v<float> / 2.0f);
    expectExtent(drawn(box), 0.25f, 0.35f, 0.55f, 0.75f, "a quarter turn");
    box->setImageOffset(0.05f, -0.02f);
    expectExtent(drawn(box), 0.30f, 0.40f, 0.53f, 0.73f, "turned and offset");
    // Hidden and shown again (as the cluster does every tick) it keeps its turn and offset.
    box->hide();
    box->show();
    expectExtent(drawn(box), 0.30f, 0.40f, 0.53f, 0.73f, "shown again");
    // Back to no turn and no offset: where the layout put it.
    box->setRotation(0.0f);
    box->setImageOffset(0.0f, 0.0f);
    expectExtent(drawn(box), 0.2f, 0.4f, 0.6f, 0.7f, "turned back");
    ui.destroyWindow(window);
}
