// The scene-graph pictures of the composite widgets (which nodes each builds, which recolour
// with the state) and of the map board (a frame, a face and square markers that move in place),
// checked on the quads they leave in the widget's content node.

#include "ui/widgets/check_box.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/edit_box.h"
#include "ui/widgets/frame.h"
#include "ui/widgets/push_button.h"
#include "ui/widgets/text_box.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/ui_subsystem.h"
#include "ui/widgets/widget_3d_impl.h"
#include "ui/widgets/widget_3d_impl_factory.h"
#include "ui/widgets/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace VykUi;

namespace {

const ColorRgba kRed{1.0f, 0.0f, 0.0f, 1.0f};
const ColorRgba kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const ColorRgba kBlue{0.0f, 0.0f, 1.0f, 1.0f};

// Direct children only, in slot order. The cast drops empty slots and plain shapes, since
// dynamic_cast gives null for both. The map board tests count on the order when they take the last
// node as the board's frame.
std::vector<QmNode*> childNodes(const QmNode* node) {
    std::vector<QmNode*> out;
    for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
        if (auto* child = dynamic_cast<QmNode*>(node->GetAt(i)))
            out.push_back(child);
    return out;
}

// Shapes inside child nodes are not found, so a caller must first step down to the frame node.
// Slot order is kept: index 0 is the frame's own quad and index 1 the face, where there is one.
std::vector<QmTriShape*> childShapes(const QmNode* node) {
    std::vector<QmTriShape*> out;
    for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
        if (auto* child = dynamic_cast<QmTriShape*>(node->GetAt(i)))
            out.push_back(child);
    return out;
}

// Reads the first vertex only, so it speaks for the whole quad just when all its corners share a
// colour. The shape must carry vertex colours.
ColorRgba colourOf(QmTriShape* shape) {
    const QmRGBA& c = shape->ModelData()->GetColors()[0];
    return ColorRgba{c.r, c.g, c.b, c.a};
}

// The widget's one frame node in its content node.
QmNode* frameOf(const Widget* widget) {
    const std::vector<QmNode*> nodes = childNodes(widget->getGeometryNode());
    // Null stands for no frame as well as for two or more, so a caller's null check also catches
    // an old frame left beside a new one.
    return nodes.size() == 1 ? nodes.front() : nullptr;
}

// Layer 1 red (green when focused), layer 2 blue, no border.
void paint(Widget* widget, float left) {
    // The arguments run left, top, right, bottom, and y grows upwards: a left of 0.2 gives a box
    // from 0.2 to 0.3 across and from 0.8 up to 0.9.
    widget->setActiveRegion(ActiveRegion::box(left, 0.9f, left + 0.1f, 0.8f));
    ColorSet frame(kRed);
    frame.setColor(kFocused, kGreen);
    widget->setLayer1(Pattern(frame), false);
    widget->setLayer2(Pattern(ColorSet(kBlue)), false);
}

// Gives each test a fresh window over the unit square. Tests add their widgets with add() and then
// show the window, because the frame nodes they examine are looked up only after that.
class Composite3d : public ::testing::Test {
protected:
    void SetUp() override { window = ui.createWindowAt("W", QmPoint2D(0.0f, 1.0f), QmPoint2D(1.0f, 0.0f)); }
    // Runs before the fixture's members are destroyed, so the subsystem is still alive when its
    // window goes.
    void TearDown() override { ui.destroyWindow(window); }
    template <class W>
    W* add(W* widget, float left) {
        // Colours and region are set before the widget is shown, so the first build already uses
        // them.
        paint(widget, left);
        window->addChild(widget);
        return widget;
    }

    UISubsystem ui;  // makes the scene-graph factory
    Window* window = nullptr;
};

// A map board's owner: a frame with a marker table.
class MapHost : public Frame, public MapMarkerTable {
public:
    using Frame::Frame;
    // Hands out a copy, so a later change to the host's table can reach the board only through
    // another call.
    std::map<std::uint32_t, MapMarker> getMapMarkers() const override { return markers; }
    std::map<std::uint32_t, MapMarker> markers;
};

} // namespace

TEST_F(Composite3d, EachKindBuildsItsFrameWithOrWithoutAFace) {
    struct Case {
        const char* kind;
        Widget* widget;
        std::size_t quads;  // in the frame node: the frame's own quad and the face, if any
    };
    // The boxes are 0.1 wide and start 0.1 apart, so they stand side by side. All six get the same
    // blue layer 2, which leaves the widget's kind as the only reason for one quad or two.
    const Case cases[] = {
        {"state button", add(new StateButton("S", window), 0.0f), 1},
        {"radio box", add(new RadioBox("R", window), 0.1f), 1},
        {"combo box", add(new ComboBox("C", window, false), 0.2f), 2},
        {"edit box", add(new EditBox("E", window), 0.3f), 2},
        {"text box", add(new TextBox("T", window), 0.4f), 2},
        {"push button", add(new PushButton("P", window, false), 0.5f), 2},
    };
    window->show();
    for (const Case& c : cases) {
        QmNode* frame = frameOf(c.widget);
        ASSERT_NE(frame, nullptr) << c.kind;
        const std::vector<QmTriShape*> quads = childShapes(frame);
        // Must be fatal: the lines below index the quads by position.
        ASSERT_EQ(quads.size(), c.quads) << c.kind << ": a layer-2 colour alone does not make a face for every kind";
        EXPECT_EQ(colourOf(quads[0]), kRed) << c.kind;
        if (c.quads == 2) {
            EXPECT_EQ(colourOf(quads[1]), kBlue) << c.kind;
        }
    }
}

// Every widget here has green as its focused layer-1 colour, so a frame that stays red has ignored
// the state change, not lacked a colour for it.
TEST_F(Composite3d, OnlyTheRadioBoxAmongTheFramesRecoloursWithItsState) {
    const std::pair<Widget*, ColorRgba> cases[] = {
        {add(new RadioBox("R", window), 0.0f), kGreen},
        {add(new StateButton("S", window), 0.2f), kRed},
        {add(new ComboBox("C", window, false), 0.4f), kRed},
        {add(new TextBox("T", window), 0.6f), kRed},
    };
    window->show();
    for (const auto& [widget, expected] : cases) {
        widget->focus();
        QmNode* frame = frameOf(widget);
        ASSERT_NE(frame, nullptr) << widget->getName();
        EXPECT_EQ(colourOf(childShapes(frame)[0]), expected) << widget->getName();
        // Gives the focus back so that the next case starts with no other widget focused.
        widget->unfocus();
    }
}

TEST_F(Composite3d, FramesKeepTheirBuiltBoundsAndFollowMovesMadeWhileHidden) {
    TextBox* box = add(new TextBox("T", window), 0.2f);
    window->show();
    QmNode* frame = frameOf(box);
    ASSERT_NE(frame, nullptr);
    box->setActiveRegion(ActiveRegion::box(0.5f, 0.5f, 0.9f, 0.1f));
    // The quad still has the bounds painted before the window was shown, left 0.2 and top 0.9,
    // although the region now says 0.5 and 0.5.
    ActiveRegion built = Widget3dImpl::getShapeBounds(childShapes(frame)[0]);
    EXPECT_FLOAT_EQ(built.left, 0.2f);
    EXPECT_FLOAT_EQ(built.top, 0.9f);
    box->hide();
    // The move counts from the built bounds: 0.2 + 0.1 = 0.3 and 0.9 - 0.2 = 0.7. Counted from the
    // region set above, the left edge would be 0.6.
    box->moveBy(0.1f, -0.2f);
    box->show();
    ASSERT_EQ(frameOf(box), frame) << "shown again, not rebuilt";
    for (QmTriShape* quad : childShapes(frame)) {
        const ActiveRegion moved = Widget3dImpl::getShapeBounds(quad);
        EXPECT_NEAR(moved.left, 0.3f, 1e-6f);
        EXPECT_NEAR(moved.top, 0.7f, 1e-6f);
    }
}

TEST_F(Composite3d, EditBoxPassesAFontChangeToItsTextLine) {
    // Stands in for the text line's implementation and counts the font changes it is told of.
    class FontSpy : public WidgetImpl {
    public:
        using WidgetImpl::WidgetImpl;
        void show() override {}
        void hide() override {}
        void moveBy(float, float) override {}
        void fontChanged() override { ++changes; }
        int changes = 0;
    };
    EditBox* box = add(new EditBox("E", window), 0.2f);
    TextLine* line = box->getTextLine();
    ASSERT_NE(line, nullptr);
    // Kept so that it can be put back; the test relies on setImpl leaving the replaced object
    // alive.
    WidgetImpl* own = line->getImpl();
    FontSpy spy(line);
    line->setImpl(&spy);
    box->getImpl()->fontChanged();
    // The spy lives on the stack, so the line must let go of it before the test ends and the
    // window is torn down. Restoring ahead of the check keeps that true whatever the count is.
    line->setImpl(own);
    EXPECT_EQ(spy.changes, 1);
}

// Adds a map board made directly through the factory and owned by the fixture. It draws into the
// content node of a host that is already shown, so that node holds the host's own frame as well as
// the board's.
class MapBoard3d : public Composite3d {
protected:
    void SetUp() override {
        Composite3d::SetUp();
        host = add(new MapHost("Map", window), 0.2f);
        window->show();
        board.reset(dynamic_cast<MapBoardImpl*>(WidgetImplFactory::getSingletonPtr()->createMap3dImpl(host)));
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may use the board
        // unchecked.
        ASSERT_NE(board, nullptr);
    }
    void TearDown() override {
        // The board goes first, while the host it was made for and the host's window still exist.
        board.reset();
        Composite3d::TearDown();
    }
    // Markers hang straight in the host's content node, while frame quads sit one level deeper in
    // their own nodes, so this list holds markers alone.
    std::vector<QmTriShape*> markers() const { return childShapes(host->getGeometryNode()); }

    MapHost* host = nullptr;
    std::unique_ptr<MapBoardImpl> board;
};

TEST_F(MapBoard3d, MarkerIsASquareCentredOnItsPositionAndMovesInPlace) {
    board->placeMarker(7, QmPoint2D(0.25f, 0.85f), kGreen);
    ASSERT_EQ(markers().size(), 1u);
    QmTriShape* quad = markers()[0];
    const ActiveRegion square = Widget3dImpl::getShapeBounds(quad);
    // The square reaches 0.003 to each side of its centre: 0.25 - 0.003 = 0.247 and 0.25 + 0.003 =
    // 0.253.
    EXPECT_NEAR(square.left, 0.247f, 1e-6f);
    EXPECT_NEAR(square.right, 0.253f, 1e-6f);
    EXPECT_NEAR(square.top, 0.853f, 1e-6f);
    EXPECT_NEAR(square.bottom, 0.847f, 1e-6f);
    EXPECT_EQ(colourOf(quad), kGreen);
    // Again at the same place: the one quad moved by nothing; then moved, its colour kept.
    board->placeMarker(7, QmPoint2D(0.25f, 0.85f), kBlue);
    ASSERT_EQ(markers().size(), 1u);
    EXPECT_EQ(markers()[0], quad);
    // The same id moves the existing quad: its left edge goes to 0.35 - 0.003 = 0.347 and its
    // bottom to 0.80 - 0.003 = 0.797. The blue passed in is ignored, as the colour is taken only
    // when the marker is first made.
    board->placeMarker(7, QmPoint2D(0.35f, 0.80f), kBlue);
    const ActiveRegion moved = Widget3dImpl::getShapeBounds(quad);
    EXPECT_NEAR(moved.left, 0.347f, 1e-6f);
    EXPECT_NEAR(moved.bottom, 0.797f, 1e-6f);
    EXPECT_EQ(colourOf(quad), kGreen);
}

TEST_F(MapBoard3d, ShowRebuildsTheBoardButKeepsEveryMarkerWherePlaced) {
    host->markers[3] = MapMarker{3, kRed, QmPoint2D(0.22f, 0.88f)};
    host->markers[1] = MapMarker{1, kGreen, QmPoint2D(0.28f, 0.82f)};
    board->show();
    ASSERT_EQ(markers().size(), 2u);
    const std::size_t nodesShown = childNodes(host->getGeometryNode()).size();
    // The board's frame was attached after the host's own, so it is the last node.
    QmAVObject* firstFrame = childNodes(host->getGeometryNode()).back();
    board->placeMarker(1, QmPoint2D(0.30f, 0.82f), kGreen);
    host->markers[1].position = QmPoint2D(0.5f, 0.5f);  // the table's position is not read again
    board->hide();
    EXPECT_TRUE(markers().empty());
    // Just the board's frame leaves; the host's own frame stays.
    EXPECT_EQ(childNodes(host->getGeometryNode()).size(), nodesShown - 1);
    board->show();
    ASSERT_EQ(markers().size(), 2u);
    EXPECT_EQ(childNodes(host->getGeometryNode()).size(), nodesShown);
    EXPECT_NE(childNodes(host->getGeometryNode()).back(), firstFrame) << "the frame is built anew";
    // The green marker is found by its colour, so the order of the quads does not matter. The flag
    // fails the test if no quad matched and the position was never checked.
    bool found = false;
    for (QmTriShape* quad : markers())
        if (colourOf(quad) == kGreen) {
            found = true;
            // 0.30 - 0.003 = 0.297, from the placement made before hiding. A fresh reading of the
            // table would give 0.497.
            EXPECT_NEAR(Widget3dImpl::getShapeBounds(quad).left, 0.297f, 1e-6f);
        }
    EXPECT_TRUE(found);
}

TEST_F(MapBoard3d, MovingTheBoardLeavesTheMarkers) {
    board->show();
    // This marker has no entry in the host's table; placing it is enough to create it.
    board->placeMarker(2, QmPoint2D(0.25f, 0.85f), kGreen);
    QmNode* frame = childNodes(host->getGeometryNode()).back();
    const ActiveRegion before = Widget3dImpl::getShapeBounds(childShapes(frame)[0]);
    board->moveBy(0.1f, 0.0f);
    EXPECT_NEAR(Widget3dImpl::getShapeBounds(childShapes(frame)[0]).left, before.left + 0.1f, 1e-6f);
    EXPECT_NEAR(Widget3dImpl::getShapeBounds(markers()[0]).left, 0.247f, 1e-6f);
    // The quad is reached through the node fetched before the move, so this step counts on rebuild
    // keeping that node, whereas hiding and showing the board replaces it.
    board->rebuild();
    EXPECT_EQ(colourOf(childShapes(frame)[0]), kRed) << "recoloured in the owner's layer-1 colour";
}

// A push button given a new region after it was shown draws at the new size (its frame and face
// are rebuilt), keeps its state colour, and stays one frame node in its content node; a frame
// given a new region keeps its first quads.
TEST_F(Composite3d, PushButtonFollowsANewRegionAfterItWasShown) {
    PushButton* button = add(new PushButton("P", window, false), 0.1f);
    Frame* frame = add(new Frame("F", window), 0.5f);
    window->show();
    // Focused before the resize, so that quads rebuilt in the normal colour would show up as red.
    button->focus();
    const ActiveRegion bigger = ActiveRegion::box(0.05f, 0.95f, 0.45f, 0.55f);
    button->setActiveRegion(bigger);
    frame->setActiveRegion(ActiveRegion::box(0.5f, 0.5f, 0.9f, 0.1f));

    // Fetched only now, because the resize replaces the node.
    QmNode* node = frameOf(button);
    ASSERT_NE(node, nullptr) << "one frame node, the old one gone";
    const std::vector<QmTriShape*> quads = childShapes(node);
    ASSERT_EQ(quads.size(), 2u);
    const ActiveRegion drawn = Widget3dImpl::getShapeBounds(quads[0]);
    EXPECT_FLOAT_EQ(drawn.left, bigger.left);
    EXPECT_FLOAT_EQ(drawn.top, bigger.top);
    EXPECT_FLOAT_EQ(drawn.right, bigger.right);
    EXPECT_FLOAT_EQ(drawn.bottom, bigger.bottom);
    EXPECT_FLOAT_EQ(Widget3dImpl::getShapeBounds(quads[1]).right, bigger.right) << "the face too";
    EXPECT_EQ(colourOf(quads[0]), kGreen) << "built in the colour of its state";

    const ActiveRegion kept = Widget3dImpl::getShapeBounds(childShapes(frameOf(frame))[0]);
    // The left edge is 0.5 in both the old and the new region, so the bottom decides: 0.8 as built
    // against 0.1 as newly set.
    EXPECT_FLOAT_EQ(kept.left, 0.5f);
    EXPECT_FLOAT_EQ(kept.bottom, 0.8f) << "a frame keeps the size it was first built at";
}
