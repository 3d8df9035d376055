#include "collision/grid.h"

#include "engine/bounds/qm_sphere_bv.h"
#include "engine/bounds/qm_volume_tests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>

namespace {

using VykCollision::Detection::Grid;

// x-y distance test of the query, written out directly: the brute-force reference.
bool nearXY(CollisionTriangle& triangle, float x, float y, float r) {
    if (triangle.containsXY(QmPoint3(x, y, 0.0f)))
        return true;
    for (int e = 0; e < 3; ++e) {
        const QmPoint3& a = triangle.vertex(e);
        const QmPoint3& b = triangle.vertex((e + 1) % 3);
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length = dx * dx + dy * dy;
        double t = length > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / length : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const double ex = a.x + t * dx - x, ey = a.y + t * dy - y;
        if (ex * ex + ey * ey < static_cast<double>(r) * r)
            return true;
    }
    return false;
}

struct Soup {
    std::vector<std::unique_ptr<CollisionTriangle>> triangles;
    CollisionTriangleList list;
};

std::unique_ptr<Soup> randomSoup(unsigned seed, int count, float extent, float size) {
    auto soup = std::make_unique<Soup>();
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> where(0.0f, extent);
    std::uniform_real_distribution<float> offset(-size, size);
    // Draws in named steps: the order of a call's arguments differs between compilers, and the
    // soup must be the same whichever built the test.
    auto point = [&](float x0, float y0, std::uniform_real_distribution<float>& step) {
        const float x = std::clamp(x0 + step(random), 0.0f, extent);
        const float y = std::clamp(y0 + step(random), 0.0f, extent);
        const float z = offset(random);
        return QmPoint3(x, y, z);
    };
    for (int i = 0; i < count; ++i) {
        const QmPoint3 a = point(0.0f, 0.0f, where);
        const QmPoint3 b = point(a.x, a.y, offset);
        const QmPoint3 c = point(a.x, a.y, offset);
        soup->triangles.push_back(std::make_unique<CollisionTriangle>(a, b, c));
        soup->list.triangles.push_back(soup->triangles.back().get());
    }
    return soup;
}

TEST(Grid, CircleQueriesMatchABruteForceSearchOnRandomSoups) {
    for (unsigned seed : {1u, 2u, 3u}) {
        const float size = seed == 3 ? 250.0f : 40.0f;  // seed 3: triangles spanning several cells
        auto soup = randomSoup(seed, 600, 1000.0f, size);
        Grid grid(0.0f, 1000.0f, 0.0f, 1000.0f, 100.0f);
        grid.insertTriangles(soup->list);
        std::mt19937 random(seed + 100);
        std::uniform_real_distribution<float> where(-50.0f, 1050.0f);
        std::uniform_real_distribution<float> radius(0.0f, 95.0f);  // below one cell
        std::vector<CollisionTriangle*> results;
        for (int q = 0; q < 400; ++q) {
            const float x = where(random);
        const float y = where(random);
        const float r = radius(random);
            int count = -1;
            grid.queryCircle(x, y, r, results, count);
            std::set<CollisionTriangle*> found(results.begin(), results.begin() + count);
            ASSERT_EQ(found.size(), static_cast<std::size_t>(count)) << "each triangle once";
            for (auto& triangle : soup->triangles)
                EXPECT_EQ(found.count(triangle.get()) == 1, nearXY(*triangle, x, y, r)) << seed << " " << q;
        }
    }
}

TEST(Grid, SweptSphereQueriesFindOnlyTouchedTrianglesAndAllInsideOneCell) {
    auto soup = randomSoup(9, 800, 1000.0f, 30.0f);
    Grid grid(0.0f, 1000.0f, 0.0f, 1000.0f, 100.0f);
    grid.insertTriangles(soup->list);
    std::mt19937 random(19);
    std::uniform_real_distribution<float> where(0.0f, 1000.0f);
    std::uniform_real_distribution<float> speed(-300.0f, 300.0f);
    std::vector<CollisionTriangle*> results;
    int compared = 0;
    for (int q = 0; q < 400; ++q) {
        const float cx = where(random);
        const float cy = where(random);
        const QmSphereBV sphere(3.0f, QmPoint3(cx, cy, 0.0f));
        const float vx = speed(random);
        const float vy = speed(random);
        const float vz = speed(random) * 0.1f;
        const QmPoint3 velocity(vx, vy, vz);
        const float dt = 1.0f / 60.0f;
        int count = -1;
        grid.querySweptSphere(sphere, velocity, dt, results, count);
        std::set<CollisionTriangle*> found(results.begin(), results.begin() + count);
        const QmPoint3 end = sphere.GetCenter() + velocity * dt;
        const float margin = 10.0f;  // the whole move stays well inside one cell
        const bool oneCell =
            std::floor((sphere.GetCenter().x - margin) / 100.0f) == std::floor((end.x + margin) / 100.0f) &&
            std::floor((end.x - margin) / 100.0f) == std::floor((sphere.GetCenter().x + margin) / 100.0f) &&
            std::floor((sphere.GetCenter().y - margin) / 100.0f) == std::floor((end.y + margin) / 100.0f) &&
            std::floor((end.y - margin) / 100.0f) == std::floor((sphere.GetCenter().y + margin) / 100.0f);
        for (auto& t : soup->triangles) {
            const bool touched =
                TestSphereTriangle(sphere, velocity, dt, t->vertex(0), t->vertex(1), t->vertex(2), QmPoint3::Zero);
            if (found.count(t.get()) != 0) {
                EXPECT_TRUE(touched);
            } else if (oneCell) {
                EXPECT_FALSE(touched) << q;
            }
        }
        compared += oneCell ? 1 : 0;
    }
    EXPECT_GT(compared, 100);
}

// The centre of the move lies in the upper half of its sub-row, so that row's mask was once cut
// to the chord at its upper edge: only the centre's own sub-column, not the triangle's a unit
// to the right, and the sphere passed through the triangle unreported.
TEST(Grid, SweptQueryFindsATriangleBesideTheCentreInTheCentresSubRow) {
    Soup soup;
    soup.triangles.push_back(std::make_unique<CollisionTriangle>(QmPoint3(225.90869f, 367.15842f, 0.15456391f),
                                                                 QmPoint3(229.56903f, 357.29929f, -6.2253056f),
                                                                 QmPoint3(249.91037f, 395.99430f, -10.293301f)));
    soup.list.triangles.push_back(soup.triangles.back().get());
    Grid grid(0.0f, 1000.0f, 0.0f, 1000.0f, 100.0f);
    grid.insertTriangles(soup.list);
    const QmSphereBV sphere(3.0f, QmPoint3(222.95367f, 365.25580f, 0.0f));
    const QmPoint3 velocity(187.54788f, -83.929520f, -22.861017f);
    const float dt = 1.0f / 60.0f;
    const CollisionTriangle& t = *soup.triangles.back();
    ASSERT_TRUE(TestSphereTriangle(sphere, velocity, dt, t.vertex(0), t.vertex(1), t.vertex(2), QmPoint3::Zero));
    std::vector<CollisionTriangle*> results;
    int count = 0;
    grid.querySweptSphere(sphere, velocity, dt, results, count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(results[0], &t);
}

// A triangle in the cells right of and above the query's cell, but not in that cell, used to be
// reported by both visits.
TEST(Grid, TriangleInTheRightAndUpperCellsIsReportedOnce) {
    Soup soup;
    soup.triangles.push_back(std::make_unique<CollisionTriangle>(QmPoint3(813.449f, 396.988f, 0), QmPoint3(825.368f, 399.649f, 0),
                                                                 QmPoint3(782.322f, 417.254f, 0)));
    soup.list.triangles.push_back(soup.triangles.back().get());
    Grid grid(0.0f, 1000.0f, 0.0f, 1000.0f, 100.0f);
    grid.insertTriangles(soup.list);
    std::vector<CollisionTriangle*> results;
    int count = 0;
    grid.queryCircle(721.658f, 394.09f, 84.5956f, results, count);
    EXPECT_EQ(count, 1);
}

TEST(Grid, ConstructionWidensToWholeCells) {
    const Grid grid(0.0f, 1234.5f, 10.0f, 210.0f, 100.0f);
    EXPECT_EQ(grid.getCellCountX(), 12);
    EXPECT_FLOAT_EQ(grid.getCellSizeX(), 103.0f);
    EXPECT_FLOAT_EQ(grid.getWidth(), 1236.0f);
    EXPECT_EQ(grid.getCellCountY(), 2);
    EXPECT_FLOAT_EQ(grid.getCellSizeY(), 100.0f);
    EXPECT_NE(grid.getTile(11, 1), nullptr);
    EXPECT_EQ(grid.getTile(12, 0), nullptr);
}

// A scene narrower than one cell used to get no cell at all (and a division by zero): it gets
// one cell each way and its triangles are found.
TEST(Grid, SceneNarrowerThanACellGetsOneCell) {
    Soup soup;
    soup.triangles.push_back(std::make_unique<CollisionTriangle>(QmPoint3(0, 0, 0), QmPoint3(30, 0, 0), QmPoint3(0, 0.5f, 0)));
    soup.list.triangles.push_back(soup.triangles.back().get());
    Grid grid(0.0f, 30.0f, 0.0f, 0.5f, 100.0f);
    EXPECT_EQ(grid.getCellCountX(), 1);
    EXPECT_EQ(grid.getCellCountY(), 1);
    EXPECT_GE(grid.getCellSizeY(), 1.0f);
    grid.insertTriangles(soup.list);
    std::vector<CollisionTriangle*> results;
    int count = 0;
    grid.queryCircle(10.0f, 0.2f, 1.0f, results, count);
    EXPECT_EQ(count, 1);
    const Grid empty(1e10f, -1e10f, 1e10f, -1e10f, 100.0f);  // a scene without triangles
    EXPECT_EQ(empty.getCellCountX(), 0);
    empty.queryCircle(0.0f, 0.0f, 5.0f, results, count);
    EXPECT_EQ(count, 0);
}

TEST(Grid, WallsEdgesAndResultReuse) {
    Soup soup;
    auto add = [&](QmPoint3 a, QmPoint3 b, QmPoint3 c) {
        soup.triangles.push_back(std::make_unique<CollisionTriangle>(a, b, c));
        soup.list.triangles.push_back(soup.triangles.back().get());
    };
    add({150, 20, 0}, {150, 380, 0}, {150, 20, 10});      // a wall along x = 150 over four rows
    add({400, 400, 0}, {380, 390, 0}, {400, 380, 0});     // a vertex on the grid's maximum x
    add({90, 50, 0}, {120, 50, 0}, {90, 60, 0});          // spans two cells
    Grid grid(0.0f, 400.0f, 0.0f, 400.0f, 100.0f);
    grid.insertTriangles(soup.list);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(grid.getTile(1, row)->_aEntryPtrArray.size(), row == 0 ? 2u : 1u) << row;
    EXPECT_EQ(grid.getTile(3, 3)->_aEntryPtrArray.size(), 1u);
    std::vector<CollisionTriangle*> results(5, nullptr);
    int count = 0;
    grid.queryCircle(151.0f, 300.0f, 2.0f, results, count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(results[0], soup.triangles[0].get());
    EXPECT_EQ(results.size(), 5u);  // reused, not shrunk
    grid.queryCircle(100.0f, 55.0f, 3.0f, results, count);  // touches both cells of the third
    ASSERT_EQ(count, 1);
    EXPECT_EQ(results[0], soup.triangles[2].get());
    results[1] = soup.triangles[1].get();
    grid.queryCircle(-500.0f, -500.0f, 3.0f, results, count);  // wholly outside
    EXPECT_EQ(count, 0);
    EXPECT_EQ(results[1], soup.triangles[1].get());  // stale slots stay
}

} // namespace
namespace {

// A paved quad 400 by 180 ft split along its diagonal, as the strip's turn-off road is, in a grid
// of 100 ft cells: each diagonal end lies on a row's top edge. Every circle query finds exactly
// the triangles the brute-force test finds; the diagonal's crossing at its upper end once came
// out a rounding beyond the edge and was dropped, and queries beside the diagonal in that row
// missed the upper triangle.
TEST(Grid, ALongEdgeEndingOnARowsTopEdgeKeepsItsCellsInThatRow) {
    CollisionTriangle lower(QmPoint3(-480, 2420, 0), QmPoint3(-80, 2420, 0), QmPoint3(-80, 2600, 0));
    CollisionTriangle upper(QmPoint3(-480, 2420, 0), QmPoint3(-80, 2600, 0), QmPoint3(-480, 2600, 0));
    CollisionTriangleList list;
    list.triangles.push_back(&lower);
    list.triangles.push_back(&upper);
    Grid grid(-700.0f, 400.0f, -800.0f, 4200.0f, 100.0f);
    grid.insertTriangles(list);
    std::vector<CollisionTriangle*> results;
    int wrong = 0;
    for (float x = -470.0f; x < -90.0f; x += 1.37f)
        for (float y = 2425.0f; y < 2595.0f; y += 1.41f) {
            constexpr float kRadius = 8.0f;
            int count = 0;
            grid.queryCircle(x, y, kRadius, results, count);
            const std::set<CollisionTriangle*> found(results.begin(), results.begin() + count);
            for (CollisionTriangle* triangle : {&lower, &upper})
                if ((found.count(triangle) == 1) != nearXY(*triangle, x, y, kRadius)) {
                    ADD_FAILURE() << (triangle == &lower ? "lower" : "upper") << " at " << x << ", " << y;
                    if (++wrong > 5)
                        return;
                }
        }
}

} // namespace
