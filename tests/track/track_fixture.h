#pragma once
// A collision subsystem whose first analyzer answers ground heights from a function, and the
// sector records the track tests build courses from.

#include "collision/collision_subsystem.h"
#include "files/scripts/sectors_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace TrackTest {

// Ground from a function of (x, y); where it answers nothing the analyzer finds no ground.
class GroundAnalyzer : public VykCollision::CollisionAnalyzer {
public:
    void analyze() override {}
    bool getGroundHeight(float& outHeight, const QmPoint3& point, int mode) override {
        modes.push_back(mode);
        if (!ground)
            return false;
        bool found = true;
        const float height = ground(point.x, point.y, found);
        if (found)
            outHeight = height;
        return found;
    }
    // Level ground at z = 0 everywhere.
    void flat() {
        ground = [](float, float, bool& found) {
            found = true;
            return 0.0f;
        };
    }
    std::function<float(float, float, bool&)> ground;
    std::vector<int> modes;
};

class TrackTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        VykCollision::CollisionSubsystem::createSingleton();
        VykCollision::CollisionSubsystem::getSingletonPtr()->addAnalyzer(&analyzer);
    }
    void TearDown() override {
        VykCollision::CollisionSubsystem::getSingletonPtr()->removeAnalyzer(&analyzer);
        VykCollision::CollisionSubsystem::destroySingleton();
    }
    GroundAnalyzer analyzer;
};

inline VykScript::SECPointRadius entry(float x, float y, float radius = 0.0f) {
    return VykScript::SECPointRadius(VykScript::SECXYZ(x, y, 0.0f), radius);
}

// A straight along +y from y0 to y1 at x = 0, track edges at x = +-edge, walls at x = +-wall.
inline VykScript::SECSector straight(float y0, float y1, float edge = 20.0f, float wall = 40.0f) {
    VykScript::SECSector s;
    s.start = VykScript::SECSegment(entry(-wall, y0), entry(-edge, y0), entry(edge, y0), entry(wall, y0));
    s.end = VykScript::SECSegment(entry(-wall, y1), entry(-edge, y1), entry(edge, y1), entry(wall, y1));
    return s;
}

// An arc around (cx, cy) from angle a0 to a1 (radians): the four boundaries at the given radii,
// listed left wall, left track edge, right track edge, right wall.
inline VykScript::SECSector arc(float cx, float cy, float a0, float a1, const float (&radii)[4]) {
    VykScript::SECSector s;
    s.centerPoint = VykScript::SECXYZ(cx, cy, 0.0f);
    auto at = [&](float a, float r) { return entry(cx + r * std::cos(a), cy + r * std::sin(a), r); };
    s.start = VykScript::SECSegment(at(a0, radii[0]), at(a0, radii[1]), at(a0, radii[2]), at(a0, radii[3]));
    s.end = VykScript::SECSegment(at(a1, radii[0]), at(a1, radii[1]), at(a1, radii[2]), at(a1, radii[3]));
    return s;
}

} // namespace TrackTest
