// The ground probe under a wheel through a responsive body: the highest static triangle at or
// below the probe point, its plane and its surface kind, on level, raised and sloped patches of
// two surfaces, and the probe of an overturned car.

#include "collision/responsive_body.h"
#include "collision/s2b_collision_analyzer.h"
#include "collision/surface_type.h"
#include "collision_scene_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Asphalt at z = 0 left of x = 0; a concrete pad raised 0.5 ft right of it; an asphalt ramp
// rising 1 ft in 10 along +y at x in [20, 30].
class ProbeGround : public ::testing::Test {
protected:
    void SetUp() override {
        asphalt = surfaces.addSurfaceType("Asphalt", QmRGBA());
        concrete = surfaces.addSurfaceType("Concrete", QmRGBA());
        QmTriShape* level = CollisionFixture::makeQuad(-10.0f, -10.0f, 0.0f, 10.0f, 0.0f);
        QmTriShape* pad = CollisionFixture::makeQuad(0.0f, -10.0f, 10.0f, 10.0f, 0.5f);
        QmTriShape* ramp = CollisionFixture::makeShape(
            {{20.0f, 0.0f, 0.0f}, {30.0f, 0.0f, 0.0f}, {30.0f, 10.0f, 1.0f},
             {20.0f, 0.0f, 0.0f}, {30.0f, 10.0f, 1.0f}, {20.0f, 10.0f, 1.0f}});
        level->PrependExtraData(new VykTrack::SurfaceTypeLink(asphalt.Get()));
        pad->PrependExtraData(new VykTrack::SurfaceTypeLink(concrete.Get()));
        ramp->PrependExtraData(new VykTrack::SurfaceTypeLink(asphalt.Get()));
        scene = new QmNode;
        for (QmTriShape* shape : {level, pad, ramp})
            scene->AddChild(shape);
        scene->UpdateBranch(0.0f, false);
        analyzer.setStaticScene(scene);
        body.setAnalyzer(&analyzer);
        body.setQueryCircle(10.0f, 0.0f, 25.0f);
    }
    void TearDown() override { body.setAnalyzer(nullptr); }

    VykTrack::SurfaceTypeResolver surfaces;
    QmRef<VykTrack::SurfaceType> asphalt, concrete;
    QmRef<QmNode> scene;
    VykCollision::S2BCollisionAnalyzer analyzer;
    VykCollision::ActiveRCBody body;
};

TEST_F(ProbeGround, FindsTheHighestGroundBelowWithItsPlaneAndSurface) {
    const QmPoint3 up(0.0f, 0.0f, 1.0f);
    const QmPoint3 down(0.0f, 0.0f, -1.0f);
    const float rampNormalZ = 1.0f / std::sqrt(1.01f);
    const struct {
        const char* name;
        QmPoint3 origin;
        QmPoint3 direction;
        bool upsideDown;
        bool found;
        float height;   // ft, of the plane below the origin
        float normalZ;
        const char* surface;
    } cases[] = {
        {"level asphalt", {-5.0f, 2.0f, 1.0f}, up, false, true, 0.0f, 1.0f, "Asphalt"},
        {"raised concrete pad", {5.0f, 2.0f, 1.0f}, up, false, true, 0.5f, 1.0f, "Concrete"},
        {"under the pad: nothing below", {5.0f, 2.0f, 0.3f}, up, false, false, 0.0f, 0.0f, ""},
        {"half way up the ramp", {25.0f, 5.0f, 2.0f}, up, false, true, 0.5f, rampNormalZ, "Asphalt"},
        {"off every patch", {15.0f, 0.0f, 1.0f}, up, false, false, 0.0f, 0.0f, ""},
        // An overturned car's wheel looks along its own up axis, into the ground: the flag turns
        // the direction up, without it the level ground faces away and is refused.
        {"overturned, flagged", {-5.0f, 2.0f, 1.0f}, down, true, true, 0.0f, 1.0f, "Asphalt"},
        {"overturned, unflagged", {-5.0f, 2.0f, 1.0f}, down, false, false, 0.0f, 0.0f, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VykMath::Plane3 plane;
        VykTrack::SurfaceType* surface = nullptr;
        const QmPoint3 previous = c.origin + QmPoint3(0.0f, 0.0f, 0.1f);
        ASSERT_EQ(body.probeGround(c.origin, previous, c.direction, c.upsideDown, plane, surface), c.found);
        if (!c.found) {
            EXPECT_EQ(surface, nullptr);
            continue;
        }
        EXPECT_NEAR(plane.n.z, c.normalZ, 1e-5f);
        EXPECT_NEAR(plane.n.Length(), 1.0f, 1e-5f);
        // The plane passes through the ground point under the origin.
        const float height = (plane.d - plane.n.x * c.origin.x - plane.n.y * c.origin.y) / plane.n.z;
        EXPECT_NEAR(height, c.height, 1e-5f);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->name, c.surface);
    }
}

// A probe point beyond the cached query circle still finds the ground there: the circle grows to
// reach it rather than reporting no ground.
TEST_F(ProbeGround, AProbeOutsideTheQueryCircleGrowsIt) {
    body.setQueryCircle(-5.0f, 0.0f, 1.0f);
    VykMath::Plane3 plane;
    VykTrack::SurfaceType* surface = nullptr;
    ASSERT_TRUE(body.probeGround(QmPoint3(5.0f, 0.0f, 1.0f), QmPoint3(5.0f, 0.0f, 1.0f), QmPoint3(0.0f, 0.0f, 1.0f),
                                 false, plane, surface));
    EXPECT_NEAR(plane.d, 0.5f, 1e-6f);
    EXPECT_EQ(surface, concrete.Get());
}

} // namespace
