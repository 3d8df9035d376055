/*
 * Builds small scene graphs and checks how they become collision data and how that data is
 * queried. Static geometry goes through a fixed sequence: update the branch, measure its extents
 * if a grid is wanted, mark and build the triangles, query them, then release them from the same
 * root. The group tests cover ground height over such triangles and the parallel arrays of moving
 * bodies with their sphere search. The last test needs no triangle build, since it meets geometry
 * through a box fitted on demand.
 */
#include "collision/collision_group.h"

#include "collision/collision_body.h"
#include "collision/collision_triangle.h"
#include "collision/grid.h"
#include "collision/line_seg.h"
#include "collision/surface_type.h"
#include "collision_scene_fixture.h"
#include "engine/bounds/qm_box_bv.h"
#include "engine/scene/qm_billboard_node.h"
#include "engine/scene/qm_extra_data.h"
#include "engine/scene/qm_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using CollisionFixture::makeBoxShape;
using CollisionFixture::makeQuad;
using VykCollision::Detection::CollisionGroup;
using VykCollision::Detection::Grid;

// The cast is unchecked, so pass only objects whose collision data is a triangle list or null.
// Null means nothing was built, or it has been released.
CollisionTriangleList* listOf(QmAVObject* object) { return static_cast<CollisionTriangleList*>(object->GetCollisionData()); }

void expectNear(const QmPoint3& actual, const QmPoint3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(StaticGeometry, TrianglesAreBuiltInWorldSpaceWithTheirSurfaceAndFiledInTheGrid) {
    QmRef<QmNode> root = new QmNode;
    QmNode* turned = new QmNode;
    root->AddChild(turned);
    QmMatrix3x3 rotation;
    rotation.MakeZRotation(QmMath::HalfPi);  // the engine's z turn: model x goes to world -y
    turned->SetRotate(rotation);
    turned->SetTranslate(QmPoint3(100.0f, 50.0f, 5.0f));
    QmTriShape* shape = CollisionFixture::makeShape({{10, 0, 0}, {0, 10, 0}, {0, 0, 2}});
    QmRef<VykTrack::SurfaceType> asphalt = new VykTrack::SurfaceType("Asphalt", QmRGBA(0.2f, 0.2f, 0.2f, 1.0f), 3, nullptr);
    shape->PrependExtraData(new QmStringExtraData("unrelated"));  // a plain tag: still built
    shape->PrependExtraData(asphalt);
    turned->AddChild(shape);
    root->AddChild(makeQuad(0.0f, 0.0f, 300.0f, 300.0f, 0.0f));
    // World transforms must be current before world vertices are computed from them, or the turned
    // node's pose would be missing.
    root->UpdateBranch(0.0f, false);
    root->CreateWorldVertices();

    // The bounds start inverted so that the first vertex measured replaces both ends. The grid is
    // sized from the result, which is why measuring comes first.
    float minX = 1e10f, maxX = -1e10f, minY = 1e10f, maxY = -1e10f;
    VykCollision::accumulateExtents(root, minX, maxX, minY, maxY);
    EXPECT_FLOAT_EQ(minX, 0.0f);
    EXPECT_FLOAT_EQ(maxX, 300.0f);
    Grid grid(minX, maxX, minY, maxY, 100.0f);
    VykCollision::setTriangleCollision(root, QmAVObject::USE_TRIANGLES);
    VykCollision::addStaticGeometry(root, &grid, true);

    CollisionTriangleList* list = listOf(shape);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->triangles.size(), 1u);
    CollisionTriangle* triangle = list->triangles[0];
    // The turn takes (10, 0, 0) to (0, -10, 0), and adding (100, 50, 5) gives (100, 40, 5). Model
    // y goes to world +x, so the next vertex lands at x = 110.
    expectNear(triangle->vertex(0), QmPoint3(100.0f, 40.0f, 5.0f));  // (10, 0, 0) turned and moved
    expectNear(triangle->vertex(1), QmPoint3(110.0f, 50.0f, 5.0f));
    expectNear(triangle->vertex(2), QmPoint3(100.0f, 50.0f, 7.0f));
    EXPECT_EQ(triangle->getSurfaceType(), asphalt.Get());
    EXPECT_TRUE(triangle->isReady3D() && triangle->isReady2D());
    EXPECT_EQ(shape->GetCollisionPropagate(), QmAVObject::USE_TRIANGLES);

    std::vector<CollisionTriangle*> found;
    int count = 0;
    // Above x = 103 the turned triangle covers y from 43 to 50, so a circle of radius 1 at y = 46
    // lies within it. The ground quad's diagonals are both more than 40 away, so only one of its
    // two triangles can be found.
    grid.queryCircle(103.0f, 46.0f, 1.0f, found, count);
    ASSERT_EQ(count, 2);  // the turned triangle and the ground quad's triangle below it
    EXPECT_TRUE(found[0] == triangle || found[1] == triangle);

    VykCollision::releaseStaticGeometry(root, true);
    EXPECT_EQ(shape->GetCollisionData(), nullptr);
    EXPECT_EQ(root->GetAt(1)->GetCollisionData(), nullptr);
}

TEST(StaticGeometry, ExcludeTagsOnlyTheFirstStringExtraDataCounts) {
    // Building and releasing are judged separately because the two steps do not react to the same
    // tags: one row is built yet survives the release.
    struct Case {
        const char* first;
        const char* second;
        bool built;
        bool released;
    };
    // The first two rows show that the text after the equals sign makes no difference; the last
    // shows that an exclude tag behind another string is ignored.
    const Case cases[] = {
        {"QmData_VykCollision_Exclude=1", nullptr, false, true},
        {"QmData_VykCollision_Exclude=", nullptr, false, true},
        {"QmData_VykCollision_Exclud", nullptr, true, true},  // shorter than the tag
        {"VykCollision_Exclude", nullptr, true, false},       // built, but kept at release
        {"other", "QmData_VykCollision_Exclude=1", true, true},
    };
    for (const Case& c : cases) {
        QmRef<QmNode> root = new QmNode;
        QmNode* tagged = new QmNode;
        root->AddChild(tagged);
        if (c.second != nullptr)
            tagged->PrependExtraData(new QmStringExtraData(c.second));
        // Prepending puts the newest entry in front, so the row's second string has to be attached
        // before its first.
        tagged->PrependExtraData(new QmStringExtraData(c.first));
        QmTriShape* shape = makeQuad(0, 0, 10, 10, 0);
        tagged->AddChild(shape);
        root->UpdateBranch(0.0f, false);
        root->CreateWorldVertices();
        // A null grid is accepted: the triangle lists are still built on the shapes, just not
        // filed anywhere.
        VykCollision::addStaticGeometry(root, nullptr, true);
        EXPECT_EQ(listOf(shape) != nullptr, c.built) << c.first;
        VykCollision::releaseStaticGeometry(root, true);
        // No list may remain if the release took it or if none was built; otherwise it must still
        // be there.
        EXPECT_EQ(listOf(shape) == nullptr, c.released || !c.built) << c.first;
        // Release skipped this list, so the test frees the triangles and then the list, and clears
        // the pointer so the shape is not left with a dangling one.
        if (CollisionTriangleList* left = listOf(shape)) {
            for (CollisionTriangle* t : left->triangles)
                delete t;
            delete left;
            shape->SetCollisionData(nullptr);
        }
    }
}

TEST(StaticGeometry, GeometryUnderOtherNodeClassesIsMeasuredButNotBuilt) {
    QmRef<QmNode> root = new QmNode;
    QmBillboardNode* billboard = new QmBillboardNode;
    root->AddChild(billboard);
    QmTriShape* shape = makeQuad(-50, -20, 400, 30, 0);
    billboard->AddChild(shape);
    root->UpdateBranch(0.0f, false);
    root->CreateWorldVertices();
    float minX = 1e10f, maxX = -1e10f, minY = 1e10f, maxY = -1e10f;
    VykCollision::accumulateExtents(root, minX, maxX, minY, maxY);
    EXPECT_FLOAT_EQ(minX, -50.0f);
    EXPECT_FLOAT_EQ(maxY, 30.0f);
    VykCollision::addStaticGeometry(root, nullptr, true);
    EXPECT_EQ(listOf(shape), nullptr);
    // No triangle exists below the billboard to take an owner, and the call reports that with
    // false.
    EXPECT_FALSE(VykCollision::setTriangleOwner(root, nullptr));
}

// Three parallel floors at 0, 10 and 20 ft over the same square.
struct Floors {
    // Members are destroyed in reverse order, so the group goes before the scene it refers to. The
    // destructor body runs ahead of both and releases the triangles while the scene is intact.
    QmRef<QmNode> root = new QmNode;
    CollisionGroup group;
    Floors() {
        for (float z : {0.0f, 10.0f, 20.0f})
            root->AddChild(makeQuad(0, 0, 100, 100, z));
        root->UpdateBranch(0.0f, false);
        group.addObject(root, -1, 1);
        group.addObject(root, -1, 1);  // once only
        VykCollision::setTriangleCollision(root, QmAVObject::USE_TRIANGLES);
        // The triangles are built after the object joined the group, yet ground queries find them,
        // so the group does not depend on their being there at registration.
        VykCollision::addStaticGeometry(root, nullptr, true);
    }
    ~Floors() { VykCollision::releaseStaticGeometry(root, true); }
};

TEST(CollisionGroup, GroundHeightModesPickBelowAboveAndNearest) {
    Floors floors;
    EXPECT_EQ(floors.group.Obstacles().UsedTop(), 1u);
    // Mode 0 looks below the point, 1 above it, and 2 takes the nearer: from z = 16 the floor at
    // 20 is 4 away and the one at 10 is 6 away, so 20 wins.
    struct Case {
        QmPoint3 point;
        int mode;
        bool found;
        float height;
    };
    const Case cases[] = {
        {{50, 50, 12}, 0, true, 10.0f},  {{50, 50, 12}, 1, true, 20.0f}, {{50, 50, 16}, 2, true, 20.0f},
        {{50, 50, 10}, 0, true, 10.0f},  // on a surface: accepted below
        {{50, 50, 10}, 1, true, 10.0f},  // and above
        {{50, 50, -1}, 0, false, 0.0f},  {{50, 50, 25}, 1, false, 0.0f},
        {{500, 500, 5}, 2, false, 0.0f},  // outside every bound
    };
    for (const Case& c : cases) {
        // An impossible height is planted first, because a failed query must leave the caller's
        // value untouched.
        float height = -77.0f;
        EXPECT_EQ(floors.group.getGroundHeight(height, c.point, c.mode), c.found) << c.point.z << " mode " << c.mode;
        EXPECT_FLOAT_EQ(height, c.found ? c.height : -77.0f);
    }
}

TEST(CollisionGroup, RemovingTheMiddleBodyMovesTheLastIntoItsPlaceInAllArrays) {
    QmRef<QmNode> objects[3] = {new QmNode, new QmNode, new QmNode};  // outlive the group
    CollisionGroup group;
    VykCollision::NonResponsiveCBody bodies[3];
    for (int i = 0; i < 3; ++i)
        group.addBody(objects[i], &bodies[i], nullptr, -1, 1);
    QmSphereBV replacement;
    group.addBody(objects[0], &bodies[0], &replacement, -1, 1);  // same object: replaced in place
    EXPECT_EQ(group.bodyCount(), 3);
    // The group keeps the address it was given, not a copy, so a sphere has to stay alive as long
    // as the group may use it.
    EXPECT_EQ(group.sphereAt(0), &replacement);
    group.removeBody(objects[1]);
    ASSERT_EQ(group.bodyCount(), 2);
    // Movers, bodies and spheres share one index, so a removal has to move the same entry in all
    // of them. Here the third object and its body must both arrive at index 1.
    EXPECT_EQ(group.Movers().ItemAt(1)->m_pkObject, objects[2].Get());
    EXPECT_EQ(group.bodyAt(1), &bodies[2]);
    group.removeBody(objects[1]);  // not present: nothing
    EXPECT_EQ(group.bodyCount(), 2);
}

TEST(CollisionGroup, BodyCandidatesAreTheOtherBodiesWhoseSweptSpheresMeet) {
    QmRef<QmNode> objects[3] = {new QmNode, new QmNode, new QmNode};  // outlive the group
    CollisionGroup group;
    // Centres lie 5 and 50 from the first. Two radii of 1 reach only 2, a query of 4.5 reaches 5.5
    // and meets the second sphere alone, and one of 60 reaches 61 and meets both.
    QmSphereBV spheres[3] = {QmSphereBV(1.0f, QmPoint3(0, 0, 0)), QmSphereBV(1.0f, QmPoint3(5, 0, 0)),
                             QmSphereBV(1.0f, QmPoint3(0, 50, 0))};
    VykCollision::NonResponsiveCBody bodies[3];
    for (int i = 0; i < 3; ++i)
        group.addBody(objects[i], &bodies[i], &spheres[i], -1, 1);
    QmAVObject* outObjects[2] = {};
    VykCollision::CollisionBody* outBodies[2] = {};
    // Starting at -1 proves that the call writes a count even when it finds nothing.
    int count = -1;
    // Without sweep velocities the spheres 5 ft apart (radii 1) do not meet; a larger query
    // sphere does, and never finds its own object.
    group.findBodyCandidates(&bodies[0], objects[0], spheres[0], 1.0f / 60.0f, outObjects, outBodies, 2, count);
    EXPECT_EQ(count, 0);
    const QmSphereBV wide(4.5f, QmPoint3(0, 0, 0));
    group.findBodyCandidates(&bodies[0], objects[0], wide, 1.0f / 60.0f, outObjects, outBodies, 2, count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(outObjects[0], objects[1].Get());
    EXPECT_EQ(outBodies[0], &bodies[1]);
    const QmSphereBV huge(60.0f, QmPoint3(0, 0, 0));
    group.findBodyCandidates(&bodies[0], objects[0], huge, 1.0f / 60.0f, outObjects, outBodies, 1, count);
    EXPECT_EQ(count, 1);  // the second candidate is beyond the capacity
}

TEST(StaticGeometry, OwnerTagsReachEveryTriangle) {
    Floors floors;
    CollisionTriangleOwner owner{4};
    EXPECT_TRUE(VykCollision::setTriangleOwner(floors.root, &owner));
    for (std::uint32_t i = 0; i < 3; ++i) {
        // Owners are compared by address: the triangles store the pointer they were handed.
        for (CollisionTriangle* t : listOf(floors.root->GetAt(i))->triangles)
            EXPECT_EQ(t->getOwner(), &owner);
    }
}

TEST(BoxedGeometry, SegmentHitsTheFittedBoxOfARotatedGeometry) {
    QmRef<QmNode> root = new QmNode;
    QmMatrix3x3 rotation;
    rotation.MakeZRotation(QmMath::HalfPi);  // model x to world -y
    root->SetRotate(rotation);
    root->SetTranslate(QmPoint3(10.0f, 0.0f, 0.0f));
    QmTriShape* box = makeBoxShape(QmPoint3(-1, -2, -3), QmPoint3(3, 2, 3));  // centre (1, 0, 0)
    box->SetCollisionPropagate(QmAVObject::USE_OBBS);
    root->AddChild(box);
    QmTriShape* floor = makeQuad(-100, -100, 100, 100, -1);
    floor->SetCollisionPropagate(QmAVObject::USE_TRIANGLES);  // not a box: never tested here
    root->AddChild(floor);
    root->UpdateBranch(0.0f, false);

    // In the world the box spans x 8..12 (model y ±2), y -3..1 (model x -1..3), z -3..3.
    VykCollision::Detection::LineSeg segment(QmPoint3(10.0f, -1.0f, 0.0f), QmPoint3(0.0f, -1.0f, 0.0f));
    VykCollision::CollisionHit hit;
    VykCollision::NonResponsiveCBody owner;
    ASSERT_TRUE(segment.intersectBoxedGeometry(hit, root, &owner, false));
    // The segment travels from x = 0 to x = 10 and enters the face at x = 8, so the fraction is 8
    // / 10.
    EXPECT_NEAR(hit.fraction, 0.8f, 1e-5f);
    expectNear(hit.normal, QmPoint3(-1, 0, 0));
    expectNear(hit.point, QmPoint3(8.0f, -1.0f, 0.0f));
    expectNear(hit.bodyPoint, hit.point);
    // The hit names the object passed to the query, not the child geometry whose box was struck.
    EXPECT_EQ(hit.hitObject, root.Get());
    EXPECT_EQ(hit.hitBody, &owner);
    ASSERT_NE(box->GetModelBoundingVolume(), nullptr);  // the fitted box stays with the geometry
    const QmBox& fitted = static_cast<QmBoxBV*>(box->GetModelBoundingVolume())->GetBox();
    // The fit is in model space, untouched by the root's turn: x from -1 to 3 gives centre 1 and
    // half extent 2.
    expectNear(fitted.m_kCenter, QmPoint3(1, 0, 0));
    EXPECT_FLOAT_EQ(fitted.m_afExtent[0], 2.0f);
    EXPECT_FLOAT_EQ(fitted.m_afExtent[1], 2.0f);
    EXPECT_FLOAT_EQ(fitted.m_afExtent[2], 3.0f);

    VykCollision::Detection::LineSeg away(QmPoint3(0.0f, 20.0f, 0.0f), QmPoint3(0.0f, 10.0f, 0.0f));
    EXPECT_FALSE(away.intersectBoxedGeometry(hit, root, &owner, false));
    // A miss still writes to the hit: the earlier 0.8 is replaced by 1.1, a value past the
    // segment's end at 1. Test the return value before using the other fields.
    EXPECT_FLOAT_EQ(hit.fraction, 1.1f);
}

} // namespace
