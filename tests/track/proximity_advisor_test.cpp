/*
 * Checks which cars are reported ahead of and behind a given car on a closed course, and the
 * errors for a missing or second singleton and for a null car. Tests create the advisor through
 * CourseProximityAdvisor and query it through ProximityAdvisor. That instance is shared state, so
 * the fixture destroys it after each test.
 */
#include "track/course_proximity_advisor.h"

#include "dynamics/support/fake_car.h"
#include "support/error_text.h"
#include "track_world.h"

using VykTrack::CourseProximityAdvisor;
using VykTrack::ProximityAdvisor;

namespace {

class ProximityAdvisorTest : public TrackTest::TrackWorld {
protected:
    void TearDown() override {
        // A leftover instance would make the next test's createSingleton throw.
        ProximityAdvisor::destroySingleton();
        TrackTest::TrackWorld::TearDown();
    }
    VykDynamicsTest::FakeCar cars[4];
};

} // namespace

TEST_F(ProximityAdvisorTest, CarsAheadAndBehindWrapAroundTheCourse) {
    buildTrack();  // a 1200 ft course
    const float distances[] = {20.0f, 70.0f, 1170.0f, 20.0f};
    for (int i = 0; i < 4; ++i)
        cars[i].distance = distances[i];
    CourseProximityAdvisor::createSingleton({&cars[0], &cars[1], &cars[2], &cars[3]});
    ProximityAdvisor* advisor = ProximityAdvisor::getSingletonPtr();
    EXPECT_EQ(advisor->getCarsAhead(&cars[0], 60.0f), (ProximityAdvisor::CarList{&cars[1]}));
    EXPECT_EQ(advisor->getProximityDistance(&cars[1]), 50.0f);
    // 1170 ft lies 50 ft behind 20 ft across the line; the car itself and its twin are behind.
    EXPECT_EQ(advisor->getCarsBehind(&cars[0], 50.0f), (ProximityAdvisor::CarList{&cars[0], &cars[2], &cars[3]}));
    EXPECT_EQ(advisor->getProximityDistance(&cars[2]), 50.0f);
    // Across the line, 1200 - 1170 + 20 = 50 ft ahead; cars[1] at 70 ft is exactly 100 ft ahead,
    // so it is left out.
    EXPECT_EQ(advisor->getCarsAhead(&cars[2], 100.0f), (ProximityAdvisor::CarList{&cars[0], &cars[3]}));
    EXPECT_TRUE(advisor->getCarsAhead(&cars[0], 50.0f).empty()) << "the range is exclusive ahead";
}

TEST_F(ProximityAdvisorTest, SingletonAndNullCarErrors) {
    // Row order matters: the first needs no singleton, the second leaves one behind, and the last
    // two query it.
    const struct {
        std::function<void()> call;
        const char* error;
    } rows[] = {
        {[] { ProximityAdvisor::getSingletonPtr(); }, "ProximityAdvisor::getSingletonPtr: ProximityAdvisor singleton does not exist!"},
        {[] {
             CourseProximityAdvisor::createSingleton({});
             CourseProximityAdvisor::createSingleton({});
         },
         "ProximityAdvisor::_setSingletonPtr: ProximityAdvisor already exists!"},
        {[] { ProximityAdvisor::getSingletonPtr()->getCarsAhead(nullptr, 10.0f); },
         "ProximityAdvisor::getCarsAhead: No car pointer"},
        {[] { ProximityAdvisor::getSingletonPtr()->getCarsBehind(nullptr, 10.0f); },
         "ProximityAdvisor::getCarsBehind: No car pointer"},
    };
    for (const auto& row : rows) {
        try {
            row.call();
            // Reached only when the call did not throw; later rows still run.
            ADD_FAILURE() << row.error;
        } catch (const VykError::Error& e) {
            EXPECT_EQ(VykTest::errorText(e), row.error);
        }
    }
    // The refused second creation must leave the first instance in place.
    EXPECT_TRUE(ProximityAdvisor::exists());
}
