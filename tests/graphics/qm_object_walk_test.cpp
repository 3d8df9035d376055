/*
 * Exercises the scene-tree walkers on small hand-built trees, from the plain pre-order walk up to
 * the helpers that find, remove, measure, set and swap objects. Most trees are built by naming
 * nodes, so a visit order can be compared as a list of strings. A walk's boolean result is part of
 * what is checked: true means it ran to the end, false that it stopped at a match and can be
 * resumed.
 */
#include "graphics/qm_object_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/qm_geometry_data.h"
#include "engine/scene/qm_light.h"
#include "engine/scene/qm_point_light.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_tri_shape.h"
#include "engine/scene/qm_tri_shape_data.h"
#include "support/error_text.h"

namespace {

// Returns the node it was given, so that creating, naming and attaching fit in one expression.
QmNode* named(QmNode* node, const char* name) {
    node->AssignName(name);
    return node;
}

// A triangle geometry over the given vertices (one triangle per three).
QmTriShape* shape(const char* name, std::vector<QmPoint3> points) {
    // The count is narrowed to 16 bits, so a caller must pass at most 65535 points, and at least
    // one because the indices below refer to vertex 0.
    const auto count = static_cast<std::uint16_t>(points.size());
    auto* vertices = new QmPoint3[count];
    std::copy(points.begin(), points.end(), vertices);
    // There is one triangle whatever the number of points, with its three corners on vertex 0.
    // That keeps the indices in range even for a single-point shape such as A2.
    auto* indices = new std::uint16_t[3]{0, 0, 0};
    auto* geometry = new QmTriShape(new QmTriShapeData(count, vertices, nullptr, nullptr, nullptr, 1, indices));
    geometry->AssignName(name);
    return geometry;
}

// root -> A (A1, A2), B: the tree of both walkers' examples; A2 and B are geometry.
struct Tree {
    // Attachment order matters here: A goes in before B, and A1 before A2, which gives the order
    // root, A, A1, A2, B that the tests expect.
    QmRef<QmNode> root = named(new QmNode(), "root");
    QmNode* a = named(new QmNode(), "A");
    Tree() {
        root->AddChild(a);
        a->AddChild(named(new QmNode(), "A1"));
        a->AddChild(shape("A2", {{0, 0, 0}}));
        root->AddChild(shape("B", {{1, 2, 3}, {-1, 0, 5}}));
    }
};

// Records the names of visited objects.
struct NameLog : VykQm::QmObjectWalk<NameLog> {
    NameLog() : VykQm::QmObjectWalk<NameLog>(this, VykQm::kDefaultWalkLimit) {}
    // The object can be null, because walking a null root still makes one visit. Returning true
    // lets the walk go on.
    bool visit(QmAVObject*& object) {
        names.push_back(object ? object->NameString() : "null");
        return true;
    }
    std::vector<std::string> names;
};

} // namespace

TEST(QmObjectWalk, PreOrderWithChildrenInIndexOrderAndTheIteratorAgrees) {
    Tree tree;
    NameLog log;
    EXPECT_TRUE(log.walk(tree.root, &NameLog::visit));
    const std::vector<std::string> order = {"root", "A", "A1", "A2", "B"};
    EXPECT_EQ(log.names, order);

    std::vector<std::string> iterated;
    // A default-constructed iterator serves as the end marker.
    for (SceneTreeIterator it(tree.root); it != SceneTreeIterator(); ++it)
        iterated.push_back((*it)->NameString());
    EXPECT_EQ(iterated, order);

    // A subtree's walk never climbs above its start.
    iterated.clear();
    for (SceneTreeIterator it(tree.a); it != SceneTreeIterator(); ++it)
        iterated.push_back((*it)->NameString());
    EXPECT_EQ(iterated, (std::vector<std::string>{"A", "A1", "A2"}));

    // Without this the five names of the first walk would still be in the log.
    log.names.clear();
    EXPECT_TRUE(log.walk(nullptr, &NameLog::visit)) << "a null root is visited and ends the walk";
    EXPECT_EQ(log.names, std::vector<std::string>{"null"});
}

TEST(QmObjectWalk, FinderStopsAtEachMatchAndResumes) {
    Tree tree;
    VykQm::QmObjectFinder<QmGeometry> finder;
    // Root, A and A1 are nodes, not geometry, so the first stop is at A2.
    EXPECT_FALSE(finder.walk(tree.root));
    ASSERT_NE(finder.found, nullptr);
    EXPECT_STREQ(finder.found->NameString(), "A2");
    // Cleared before each resume so that a leftover pointer can't pass for a new match. After B
    // nothing is left: resume returns true and the pointer stays null.
    finder.found = nullptr;
    EXPECT_FALSE(finder.resume());
    EXPECT_STREQ(finder.found->NameString(), "B");
    finder.found = nullptr;
    EXPECT_TRUE(finder.resume());
    EXPECT_EQ(finder.found, nullptr);

    // A matching node: resuming visits its children next.
    VykQm::QmObjectFinder<QmNode> nodes;
    std::vector<std::string> names;
    // Here the matches come through a callback in one call, without manual resuming. A2 and B are
    // skipped as geometry.
    nodes.forEach(tree.root, [&](QmNode* node) { names.push_back(node->NameString()); });
    EXPECT_EQ(names, (std::vector<std::string>{"root", "A", "A1"}));
}

TEST(QmObjectWalk, StackExceededTheMaximumSize) {
    QmRef<QmNode> wide = new QmNode();
    for (int i = 0; i < 6; ++i)
        wide->AddChild(new QmNode());
    // The tree holds no light, so no match can end the walk before the children are pending. Six
    // pending objects exceed a limit of five but fit a limit of six, so the limit itself is still
    // allowed.
    VykQm::QmObjectFinder<QmLight> finder(5);
    try {
        finder.walk(wide);
        FAIL() << "six pending objects passed a limit of five";
    } catch (const VykError::Error& e) {
        EXPECT_EQ(VykTest::errorText(e), "QmObjectWalk::_walk: Stack exceeded the maximum size!");
    }
    VykQm::QmObjectFinder<QmLight> roomy(6);
    EXPECT_TRUE(roomy.walk(wide));
}

TEST(QmObjectWalk, PropertyRemoverTakesEveryPropertyOfTheKind) {
    Tree tree;
    // Two properties on each of two levels: stopping after the first property, or at the root,
    // would leave one behind.
    for (QmAVObject* object : {static_cast<QmAVObject*>(tree.root), static_cast<QmAVObject*>(tree.a)}) {
        object->AddProperty(new QmTexturingProperty());
        object->AddProperty(new QmTexturingProperty());
    }
    VykQm::removeProperties(tree.root, QmProperty::TEXTURING);
    EXPECT_EQ(tree.root->FindPropertyOfKind(QmProperty::TEXTURING), nullptr);
    EXPECT_EQ(tree.a->FindPropertyOfKind(QmProperty::TEXTURING), nullptr);
}

TEST(QmObjectWalk, GeometryExtentsInModelSpace) {
    QmPoint3 low, high;
    QmRef<QmNode> empty = new QmNode();
    // With no geometry below the node, both corners come out as zero.
    VykQm::computeGeometryExtents(empty, low, high);
    EXPECT_EQ(low, QmPoint3(0, 0, 0));
    EXPECT_EQ(high, QmPoint3(0, 0, 0));

    QmRef<QmNode> moved = new QmNode();
    moved->SetTranslate(QmPoint3(100, 100, 100));  // transforms are not applied
    moved->SetScale(3.0f);
    moved->AddChild(shape("B", {{1, 2, 3}, {-1, 0, 5}}));
    moved->UpdateBranch(0.0f, true);
    VykQm::computeGeometryExtents(moved, low, high);
    // Each axis is taken separately from (1, 2, 3) and (-1, 0, 5): x spans -1 to 1, y 0 to 2, z 3
    // to 5. With the node's scale and translation applied, x = 1 would have become 103.
    EXPECT_EQ(low, QmPoint3(-1, 0, 3));
    EXPECT_EQ(high, QmPoint3(1, 2, 5));
}

TEST(QmObjectWalk, SettersMakeABaseMapAndLeaveDecalsAlone) {
    QmRef<QmNode> node = new QmNode();
    auto* texturing = new QmTexturingProperty();
    node->AddProperty(texturing);
    // The detail map starts with filter 0 and the decal with filter 1, both different from the 3
    // set below, so a change to either shows. The base slot is left empty on purpose, to be filled
    // by the setter.
    texturing->SetMap(QmTexturingProperty::DETAIL_INDEX, new QmTexturingProperty::Map(nullptr, 0, 0, 0));
    texturing->SetMap(QmTexturingProperty::DECAL_BASE, new QmTexturingProperty::Map(nullptr, 0, 1, 0));
    TextureFilterSetter{3}(node);
    ASSERT_NE(texturing->GetMap(QmTexturingProperty::BASE_INDEX), nullptr);
    EXPECT_EQ(texturing->GetMap(QmTexturingProperty::BASE_INDEX)->m_spTexture, nullptr);
    EXPECT_EQ(texturing->GetMap(QmTexturingProperty::BASE_INDEX)->m_uiFilter, 3u);
    EXPECT_EQ(texturing->GetMap(QmTexturingProperty::BASE_INDEX)->m_uiClamp, QmTexturingProperty::WRAP_S_WRAP_T);
    EXPECT_EQ(texturing->GetMap(QmTexturingProperty::DETAIL_INDEX)->m_uiFilter, 3u);
    EXPECT_EQ(texturing->GetMap(QmTexturingProperty::DECAL_BASE)->m_uiFilter, 1u);
    ApplyModeSetter{QmTexturingProperty::APPLY_DECAL}(node);
    EXPECT_EQ(texturing->GetApplyMode(), std::uint32_t(QmTexturingProperty::APPLY_DECAL));
    TextureFilterSetter{2}(nullptr);  // ignored
}

TEST(QmObjectWalk, SwapperReplacesExactClassWithParentAndMovesChildren) {
    QmRef<QmNode> root = named(new QmNode(), "root");
    QmNode* old = named(new QmNode(), "old");
    root->AddChild(old);
    old->AddChild(named(new QmNode(), "c0"));
    old->AddChild(named(new QmNode(), "c1"));
    // Returning null keeps a node as it is, which is the answer for root, c0 and c1. The
    // replacement is called "new", so it wouldn't match again.
    VykQm::QmObjectSwapper<QmNode, QmNode> swapper([](QmNode* from) {
        return std::string(from->NameString()) == "old" ? named(new QmNode(), "new") : nullptr;
    });
    EXPECT_TRUE(swapper.walk(root));
    ASSERT_EQ(root->GetChildCount(), 1u);
    // Looked up through the root, since the old node has left the tree.
    QmNode* replacement = QmDynamicCast<QmNode>(root->GetAt(0));
    ASSERT_NE(replacement, nullptr);
    EXPECT_STREQ(replacement->NameString(), "new");
    ASSERT_EQ(replacement->GetChildCount(), 2u);
    EXPECT_STREQ(replacement->GetAt(0)->NameString(), "c0");
    EXPECT_STREQ(replacement->GetAt(1)->NameString(), "c1");
}
